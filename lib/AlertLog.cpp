/*
 * Writes one time-stamped alert line per call. The folder comes from the registry, or else from
 * the executable's path. The file name is built from the name and a period stamp. Any exception
 * becomes a false result.
 */
#include "lib/AlertLog.h"

#include <string>

#include "lib/VantorINI.h"
#include "platform/Clock.h"
#include "platform/FileNames.h"
#include "platform/FileSystem.h"
#include "platform/FormatSettings.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"

namespace krp {
namespace {

constexpr std::size_t kLongestFileName = 255;

AnsiString InstallationFolder() {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.OpenKeyReadOnly(kVantorKey);
  // Without the key both reads answer empty.
  AnsiString folder = ReadRegString(reg, "ClientPath");
  if (folder.empty()) folder = ReadRegString(reg, "ServerPath");
  if (folder.empty()) folder = ExtractFilePath(GetExeFileName());
  return folder;
}

// Only "M" and "Y" exactly pick the monthly or yearly stamp. Every other value, including "m", ""
// or "W", falls through to the daily stamp.
const char* StampPattern(std::string_view period) {
  if (period == "M") return "yyyymm";
  if (period == "Y") return "yyyy";
  return "yyyymmdd";
}

}  // namespace

bool WriteAlertLog(std::string_view name, std::string_view text, std::string_view period) {
  try {
    const TDateTime now = Now();
    // ExcludeTrailingPathDelimiter means a registry folder ending in a backslash does not produce
    // a doubled separator before Log.
    const AnsiString folder = ExcludeTrailingPathDelimiter(InstallationFolder()) + "\\Log";
    if (!DirectoryExists(folder)) ForceDirectories(folder);
    AnsiString fileName =
        folder + "\\Alert_" + AnsiString(name) + "_" + FormatDateTime(StampPattern(period), now);
    // Only the name is checked for a dot, so the name "a.txt" gives Alert_a.txt_<stamp> with no
    // extension added.
    if (name.find('.') == std::string_view::npos) fileName += ".log";
    // Longer names are refused rather than cut, which would write into another file.
    if (fileName.size() > kLongestFileName) return false;
    const AnsiString line =
        "[" + FormatDateTime("yyyy/mm/dd hh:nn:ss:zzz", now) + "] " + AnsiString(text) + "\r\n";
    return AppendFileBytes(fileName, line);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace krp
