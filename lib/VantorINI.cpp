/*
 * Reads the client or server installation settings. Locate finds the installation folder in the
 * registry and picks the per-user or shared configuration file, warning through
 * ReportConfigWarning when the key, value or folder is missing. Each constructor then reads its
 * file through ConfigFile, which warns about keys missing from sections that do exist. From those
 * values it derives conversion modes, server lists, connection strings and work folders. Locate
 * must run before any file is read, since the file name comes from it; on NoKey or NoFolder the
 * constructors stop with most fields at their declared defaults.
 */
#include "lib/VantorINI.h"

#include <string>

#include "platform/CodePage.h"
#include "platform/ConfigWarnings.h"
#include "platform/FileNames.h"
#include "platform/FileSystem.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"
#include "platform/SystemInfo.h"

namespace krp {
namespace {

constexpr std::uint32_t kUserNameBuffer = 32;

// NoKey and NoFolder both end reading early. Found is returned even when the folder itself does
// not exist, since that case only warns.
enum class Located { NoKey, NoFolder, Found };

// ProfileName keeps "Default" unless the profile type asks for per-user files.
struct Location {
  AnsiString Folder;
  AnsiString ProfileType;
  AnsiString ProfileName = "Default";
  AnsiString ProfilePath;
  AnsiString IniFileName;
};

AnsiString Quoted(std::string_view text) {
  return "\"" + AnsiString(text) + "\"";
}

// Why the installation cannot be found, told where the registry says it.
void WarnNoKey() {
  AnsiString sources;
  for (const auto& source : RegistrySources()) {
    if (!source.empty()) sources += (sources.empty() ? "" : "; ") + source;
  }
  ReportConfigWarning(sources, 0,
                      "the registry has no key HKEY_LOCAL_MACHINE\\" + AnsiString(kVantorKey) +
                          ", which names the installation: nothing is configured");
}

// Picks one of three reasons in order: the value is absent, it is of a non-text type, or it is
// text but empty. The warning goes to the file and line the registry gives for the key.
void WarnNoFolder(const TRegistry& reg, std::string_view folderValue) {
  AnsiString file;
  int line = 0;
  reg.KeySource(file, line);
  AnsiString where = "the key HKEY_LOCAL_MACHINE\\" + AnsiString(kVantorKey);
  AnsiString reason;
  if (!reg.ValueExists(folderValue)) {
    reason = where + " has no value " + Quoted(folderValue) + ", the installation folder";
    // When the value is absent, the key's value names are listed with the unnamed default shown as
    // @, so values "" and "Path" give (it has @, "Path").
    AnsiString names;
    for (const auto& name : reg.GetValueNames())
      names += (names.empty() ? "" : ", ") + (name.empty() ? AnsiString("@") : Quoted(name));
    reason += names.empty() ? " (it has no values)" : " (it has " + names + ")";
  } else if (reg.GetDataType(folderValue) != rdString &&
             reg.GetDataType(folderValue) != rdExpandString) {
    reason = "the value " + Quoted(folderValue) + " of " + where + " is no text";
  } else {
    reason = "the value " + Quoted(folderValue) + " of " + where + " is empty";
  }
  ReportConfigWarning(file, line, reason + ": nothing is configured");
}

void WarnMissingFolder(const TRegistry& reg, std::string_view folderValue,
                       const AnsiString& folder) {
  // Silent only when the folder maps to this machine and exists. An unmapped folder gives the
  // mapping reason; a mapped but missing one also shows the local path it was looked for under.
  auto mapped = MapPath(folder);
  if (mapped && DirectoryExists(folder)) return;
  AnsiString file;
  int line = 0;
  reg.KeySource(file, line);
  AnsiString what = "the installation folder " + folder + " (value " + Quoted(folderValue) + ")";
  ReportConfigWarning(file, line,
                      mapped ? what + " does not exist (here: " + Utf8ToAnsi(*mapped, GetACP()) +
                                   "): every setting takes its default"
                             : what + " is on a drive or share that is not mapped (KRP_PATH_MAP)" +
                                   ": every setting takes its default");
}

// The installation folder from the registry, and the configuration file: the user's own
// when files are per user and the user has one, else the installation's.
Located Locate(std::string_view folderValue, std::string_view fileName, Location& where) {
  {
    // The registry object lives only in this block, so the key is closed before any file lookup.
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(kVantorKey)) {
      WarnNoKey();
      return Located::NoKey;
    }
    where.Folder = ReadRegString(reg, folderValue);
    where.ProfileType = ReadRegString(reg, "ProfileType");
    // ReadRegString gives "" for a missing or non-text value, so this one test covers all three
    // cases WarnNoFolder tells apart.
    if (where.Folder.empty()) {
      WarnNoFolder(reg, folderValue);
      return Located::NoFolder;
    }
    // Asked of the last whole character: a Big5 folder name may end in the byte of "\".
    where.Folder = IncludeTrailingPathDelimiter(where.Folder);
    // Only warns: reading goes on, finds no file, and the defaults hold.
    WarnMissingFolder(reg, folderValue, where.Folder);
  }
  if (where.ProfileType.empty() || where.ProfileType == "0") {
    where.ProfilePath = where.Folder;
  } else {
    AnsiString user;
    GetUserName(user, kUserNameBuffer);  // a name that does not fit leaves it empty
    where.ProfilePath = where.Folder + "Profile\\" + user + "\\";
    where.ProfileName = user;
  }
  where.IniFileName = where.ProfilePath + AnsiString(fileName);
  if (!FileExists(where.IniFileName)) {
    where.ProfilePath = where.Folder;
    where.IniFileName = where.Folder + AnsiString(fileName);
  }
  return Located::Found;
}

// Case-insensitive, so "yes" and "True" are on, while "on", "2" or "" are off.
bool IsSwitchOn(std::string_view value) {
  AnsiString upper = UpperCase(value);
  return upper == "1" || upper == "Y" || upper == "YES" || upper == "TRUE";
}

// Any UI code page other than "950" gives 1. With "950", a "936" system gives 3 and any other
// system, such as "950", gives 0.
std::uint8_t UIConvertModeFor(std::string_view uiCodePage, std::string_view systemCodePage) {
  if (uiCodePage != "950") return 1;
  return systemCodePage == "936" ? 3 : 0;
}

// Only the two crossed pairs differ: UI "950" with DB "936" gives 2, UI "936" with DB "950" gives
// 1, and any other pair, equal ones included, gives 0.
std::uint8_t DBConvertModeFor(std::string_view uiCodePage, std::string_view dbCodePage) {
  if (uiCodePage == "950" && dbCodePage == "936") return 2;
  if (uiCodePage == "936" && dbCodePage == "950") return 1;
  return 0;
}

// The configuration file, read as the profile calls read it, telling a person which keys
// it looked for in vain. A section the file lacks as a whole is no news (defaults are the
// point of leaving it out), nor is a file that does not exist; a key missing from a
// section that is there, or a number that does not read, may well be a slip.
class ConfigFile {
 public:
  // The values a reader takes come from one reading of the file.
  explicit ConfigFile(const AnsiString& fileName) : ini_(fileName), exists_(FileExists(fileName)) {
    ini_.Pin();
  }

  AnsiString ReadString(std::string_view section, std::string_view key,
                        std::string_view fallback) const {
    // The fallback is quoted in any warning, so a missing key with fallback "950" reports that
    // "950" holds.
    Expect(section, key, Quoted(fallback));
    return ini_.ReadString(section, key, fallback);
  }
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t fallback) const {
    // A missing key or missing file returns the fallback without reading any text.
    if (!Expect(section, key, IntToStr(fallback))) return fallback;
    const AnsiString text = ini_.ReadString(section, key, "");
    std::int32_t value = 0;
    // TryStrToInt decides. A value such as "21a" is warned about at its own line, and the
    // fallback, e.g. 211, is returned.
    if (!TryStrToInt(text, value)) {
      ReportConfigWarning(ini_.FileName(), ini_.KeyLine(section, key),
                          "the key " + Quoted(key) + " of [" + AnsiString(section) + "] is " +
                              Quoted(text) + ", no decimal number: " + IntToStr(fallback) +
                              " holds");
      return fallback;
    }
    return value;
  }
  std::vector<AnsiString> ReadSection(std::string_view section) const {
    return ini_.ReadSection(section);
  }

 private:
  // True when the key is there.
  bool Expect(std::string_view section, std::string_view key, const AnsiString& fallback) const {
    // Returns false silently when the file is missing and true when the key is there; only in the
    // remaining case may it warn.
    if (!exists_ || ini_.ValueExists(section, key)) return exists_;
    // SectionLine gives 0 for an absent section, which keeps the whole-section case quiet.
    if (int line = ini_.SectionLine(section)) {
      ReportConfigWarning(ini_.FileName(), line,
                          "the section [" + AnsiString(section) + "] has no key " + Quoted(key) +
                              ": " + fallback + " holds");
    }
    return false;
  }

  TIniFile ini_;
  bool exists_;
};

std::vector<AnsiString> WorkDLLFolders(const ConfigFile& ini, const AnsiString& folder,
                                       std::string_view package) {
  std::vector<AnsiString> keys = ini.ReadSection("WorkDLLPath");
  if (keys.empty()) return {folder + AnsiString(package)};
  std::vector<AnsiString> folders;
  for (const auto& key : keys) {
    // Looked up by key, so a key written twice gives its first value twice.
    AnsiString value = IncludeTrailingPathDelimiter(ini.ReadString("WorkDLLPath", key, ""));
    folders.push_back(ResolvePath(value, folder));
  }
  return folders;
}

// Strings in the variant arrays are wide strings, as they reach automation partners.
Variant Text(std::string_view text) {
  return Variant(AnsiToUnicode(text));
}

AnsiString ConnectionString(std::string_view source, std::string_view user,
                            std::string_view password, std::string_view catalog) {
  // The four parts are inserted verbatim between fixed provider, security and application
  // settings.
  return "Provider=SQLOLEDB.1;Persist Security Info=True;Data Source=" + AnsiString(source) +
         ";User ID=" + AnsiString(user) + ";Password=" + AnsiString(password) +
         ";Initial Catalog=" + AnsiString(catalog) +
         ";Application Name=TAVServer;Auto Translate=False";
}

// Accepts either letter case; -1 marks any other character, which UnscramblePassword treats as a
// malformed pair.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

AnsiString ReadRegString(const TRegistry& reg, std::string_view name) {
  // Any ERegistryException from the read becomes "", which Locate and the constructors treat as
  // not configured.
  try {
    return reg.ReadString(name);
  } catch (const ERegistryException&) {
    return {};
  }
}

AnsiString UnscramblePassword(std::string_view stored) {
  AnsiString accumulated;
  // Reads the text as hexadecimal pairs, with k counting pairs from 1; an odd final character is
  // ignored.
  for (std::size_t k = 1; 2 * k <= stored.size(); ++k) {
    int high = HexDigit(stored[2 * k - 2]);
    int low = HexDigit(stored[2 * k - 1]);
    // A non-hex character in any pair ends decoding with a fixed result, whatever was decoded so
    // far.
    if (high < 0 || low < 0) return "LF_Rvl_Adneufyf_Useqv";
    const unsigned byte = static_cast<unsigned>(high * 16 + low);
    // Each byte is rotated left by its pair number modulo 8: for "41" with k=1, 0x41 becomes 0x82.
    // The eighth pair has shift 0 and stays as it is, because byte>>8 is then 0.
    const unsigned shift = k % 8;
    const unsigned rotated = ((byte << shift) | (byte >> (8 - shift))) & 0xFFu;
    accumulated.push_back(static_cast<char>(rotated));
  }
  // One particular decoded text maps to an empty password; input that decodes to nothing gives a
  // fixed text instead.
  if (accumulated == "BM_Rcf_IsEwmmPhkm_VkxJvaiNpefFxYdfat") return "";
  if (!accumulated.empty()) return accumulated;
  return "JK_Ggz_Xjbxh_Wnu_Afhvsyfk";
}

AnsiString ResolvePath(std::string_view path, std::string_view base) {
  // A folder of this machine is as absolute as one with a drive or share.
  if (!ExtractFileDrive(path).empty() || IsLocalPathForm(path)) return AnsiString(path);
  if (!path.empty() && path.front() == '\\') return AnsiString(base) + AnsiString(path.substr(1));
  return AnsiString(base) + AnsiString(path);
}

// SystemCodePage is set in the initializer so it is filled even when Locate ends reading early.
TVantorIniC::TVantorIniC() : SystemCodePage(IntToStr(GetACP())) {
  Location where;
  switch (Locate("ClientPath", "VantorC.ini", where)) {
    // Only ErrorCode changes; every other field keeps its declared default.
    case Located::NoKey:
      ErrorCode = "E;000015";
      return;
    // The profile type is still copied, though no file is read and ErrorCode stays empty.
    case Located::NoFolder:
      ProfileType = where.ProfileType;
      return;
    case Located::Found:
      break;
  }
  ClientPath = where.Folder;
  ProfileType = where.ProfileType;
  ProfileName = where.ProfileName;
  ProfilePath = where.ProfilePath;
  IniFileName = where.IniFileName;

  // The file is opened only after the paths are copied, since IniFileName names it.
  const ConfigFile ini(IniFileName);
  LangType = ini.ReadString("Client Components", "LangType", "ENG");
  Version = ini.ReadString("ProductVersion", "Version", "");
  UICodePage = ini.ReadString("CodePage", "UICodePage", "950");
  DBCodePage = ini.ReadString("CodePage", "DBCodePage", "950");
  SupportCallBack = IsSwitchOn(ini.ReadString("Server Information", "SupportCallBack", "0"));
  // Host and port are kept local and go only into ServerList below.
  const AnsiString computerName = ini.ReadString("Server Information", "ComputerName", "127.0.0.1");
  const std::int32_t serverPort = ini.ReadInteger("Server Information", "ServerPort", 211);
  PDMCompany = ini.ReadString("Client Components", "PDMCOMPANY", "SmartTerm");
  PDMInstallPath = ini.ReadString("Client Components", "PDMInstallPath", "");
  PDMDataPath = ini.ReadString("Client Components", "PDMDataPath", "");

  // The registry keys are consulted only when the file names no install path; a configured
  // PDMInstallPath skips all of this.
  if (PDMInstallPath.empty()) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // The company name is compared in upper case. For this company the data path comes from the
    // registry only when the file left it empty.
    if (UpperCase(PDMCompany) == "POWERTECH") {
      if (reg.OpenKeyReadOnly("Software\\PowerTech")) {
        PDMInstallPath = ReadRegString(reg, "EXE");
        if (PDMDataPath.empty()) PDMDataPath = ReadRegString(reg, "ERPINTERFLOW");
      }
    } else {
      // The second key is tried only when the first cannot be opened, and the key's unnamed
      // default value is read.
      if (reg.OpenKeyReadOnly("Software\\smarteam\\HomeDir") ||
          reg.OpenKeyReadOnly("Software\\smarteam solutions\\smarteam\\HomeDir")) {
        PDMInstallPath = ReadRegString(reg, "");
      }
      // For any other company the data path is overwritten with the install path, even one
      // configured in the file.
      PDMDataPath = PDMInstallPath;
    }
  }

  // Both modes are computed before the host check, so they are set even when ErrorCode becomes
  // E;000016.
  UIConvertMode = UIConvertModeFor(UICodePage, SystemCodePage);
  DBConvertMode = DBConvertModeFor(UICodePage, DBCodePage);

  // One trailing ";" is dropped after trimming, so "h1;h2;" splits into two hosts; only a value
  // left empty stops with E;000016.
  AnsiString hosts = Trim(computerName);
  if (!hosts.empty() && hosts.back() == ';') hosts.pop_back();
  if (hosts.empty()) {
    ErrorCode = "E;000016";
    return;
  }
  std::vector<AnsiString> names;
  std::size_t start = 0;
  while (true) {
    // Splitting keeps empty pieces, so "h1;;h2" gives three entries, the middle one empty.
    std::size_t end = hosts.find(';', start);
    names.push_back(hosts.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start));
    if (end == AnsiString::npos) break;
    start = end + 1;
  }
  const int count = static_cast<int>(names.size());
  // The array bounds are inclusive: rows 0..1 and columns 0..count-1, each column holding one host
  // with the same port.
  ServerList = Variant::CreateArray({{0, 1}, {0, count - 1}});
  for (int i = 0; i < count; ++i) {
    ServerList.At({0, i}) = Text(names[static_cast<std::size_t>(i)]);
    ServerList.At({1, i}) = Variant(serverPort);
  }

  // WorkDLLPaths stays empty when reading stops at the host check.
  WorkDLLPaths = WorkDLLFolders(ini, ClientPath, "C_PKG\\");
}

// Starts as TVantorIniC does, with ServerPath and VantorS.ini. NoKey and NoFolder leave DBSettings
// unassigned.
TVantorIniS::TVantorIniS() : SystemCodePage(IntToStr(GetACP())) {
  Location where;
  switch (Locate("ServerPath", "VantorS.ini", where)) {
    case Located::NoKey:
      ErrorCode = "E;000015";
      return;
    case Located::NoFolder:
      ProfileType = where.ProfileType;
      return;
    case Located::Found:
      break;
  }
  ServerPath = where.Folder;
  ProfileType = where.ProfileType;
  ProfileName = where.ProfileName;
  ProfilePath = where.ProfilePath;
  IniFileName = where.IniFileName;

  const ConfigFile ini(IniFileName);
  // Rows 0..4 and columns 0..6; only the cells assigned below get values.
  DBSettings = Variant::CreateArray({{0, 4}, {0, 6}});
  // cell returns a reference into DBSettings, so each assignment through it writes the array in
  // place.
  auto cell = [this](int row, int column) -> Variant& { return DBSettings.At({row, column}); };

  Version = ini.ReadString("ProductVersion", "Version", "");
  UICodePage = ini.ReadString("CodePage", "UICodePage", "950");
  DBCodePage = ini.ReadString("CodePage", "DBCodePage", "950");
  const AnsiString mainUserName = ini.ReadString("DBE Setting", "MainUserName", "sa");
  // The main password is stored scrambled and is unscrambled once here; the plain text is used
  // both in the array and in the connection strings.
  const AnsiString mainPassword = UnscramblePassword(ini.ReadString("DBE Setting", "XXXXXX", ""));
  cell(0, 1) = Text(mainUserName);
  cell(0, 2) = Text(mainPassword);
  cell(0, 0) = Text(ini.ReadString("DBE Setting", "MainAlias", "Torvel"));
  const AnsiString mainDBType = ini.ReadString("DBE Setting", "MainDBType", "MSSQL");
  cell(0, 3) = Text(mainDBType);
  const AnsiString mainDBName = ini.ReadString("DBE Setting", "MainDBName", "");
  cell(0, 4) = Text(mainDBName);
  const AnsiString mainServerName = ini.ReadString("DBE Setting", "MainServerName", "");
  cell(0, 5) = Text(mainServerName);
  // Column 6 of the main row is always the integer 1, not read from the file.
  cell(0, 6) = Variant(std::int32_t{1});
  const AnsiString tempAlias = ini.ReadString("DBE Setting", "TempAlias", "TorvelTemp");
  cell(1, 0) = Text(tempAlias);
  cell(1, 1) = Text(ini.ReadString("DBE Setting", "TempUserName", "sa"));
  cell(1, 2) = Text(ini.ReadString("DBE Setting", "TempPassword", ""));
  cell(1, 3) = Text(ini.ReadString("DBE Setting", "TempDBType", "PARADOX"));
  const AnsiString tempDBName = ini.ReadString("DBE Setting", "TempDBName", "");
  cell(1, 4) = Text(tempDBName);
  TempDBKind = ini.ReadString("DBE Setting", "TempDBKind", "");
  // The password-control server row takes its host trimmed, and its two ports as integers that
  // warn when they do not read.
  cell(2, 0) = Text(Trim(ini.ReadString("DBPasswordCtrl", "ComputerName", "")));
  cell(2, 1) = Variant(ini.ReadInteger("DBPasswordCtrl", "ServerPort", 211));
  cell(2, 2) = Variant(ini.ReadInteger("DBPasswordCtrl", "ClientSocketPort", 1024));
  SupportCallBack = IsSwitchOn(ini.ReadString("DBPasswordCtrl", "SupportCallBack", "0"));
  cell(2, 3) =
      Text(ini.ReadString("DBE Setting", "DataBaseCodeOrder", "Chinese_Taiwan_Stroke_BIN"));
  cell(3, 0) = Text(ini.ReadString("DBE Setting", "EctAlias", "EDIDATA"));
  cell(3, 1) = Text(ini.ReadString("DBE Setting", "EctUserName", "sa"));
  cell(3, 2) = Text(ini.ReadString("DBE Setting", "EctPassword", ""));
  cell(4, 0) = Text(ini.ReadString("BATCH Setting", "NiceShippingPath", "S_DATA\\NS"));

  // The connection strings are built from the same locals that were written into DBSettings, so
  // both hold the same values.
  MainConnectionString = ConnectionString(mainServerName, mainUserName, mainPassword, mainDBName);
  TempConnectionString = ConnectionString(tempAlias, mainUserName, mainPassword, tempDBName);

  UIConvertMode = UIConvertModeFor(UICodePage, SystemCodePage);
  DBConvertMode = DBConvertModeFor(UICodePage, DBCodePage);

  // Upper-cased first, so "oracle" and "Oracle" both give 1; "MSSQL", the default, and any unknown
  // type give 0.
  const AnsiString engine = UpperCase(mainDBType);
  MainDBEngine = engine == "ORACLE" ? 1 : (engine == "DB2" ? 2 : 0);

  WorkDLLPaths = WorkDLLFolders(ini, ServerPath, "S_PKG\\");
}

std::string DefaultInstallationRegistry(std::string_view folder) {
  // The script is read as characters, so a Big5 trail byte 0x5C is no backslash to escape.
  std::string escaped;
  // CharLengthAt measures each character in the process ANSI code page; only single-byte
  // backslashes and quotes are escaped, so C:\KRP becomes C:\\KRP in the script.
  const int codePage = GetACP();
  for (std::size_t i = 0; i < folder.size();) {
    const std::size_t length = CharLengthAt(folder, i, codePage);
    if (length == 1 && (folder[i] == '\\' || folder[i] == '"')) escaped += '\\';
    escaped += folder.substr(i, length);
    i += length;
  }
  // ClientPath and ServerPath name the same escaped folder, and nothing else is written under the
  // key.
  return "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\" + std::string(kVantorKey) +
         "]\r\n\"ClientPath\"=\"" + escaped + "\"\r\n\"ServerPath\"=\"" + escaped + "\"\r\n";
}

}  // namespace krp
