#pragma once
// The installation's configuration: the registry key HKEY_LOCAL_MACHINE
// "Software\TAV\Vantor" names the installation folders, and the client ("VantorC.ini")
// or server ("VantorS.ini") configuration file, shared or one per Windows user, holds the
// rest. A reader does all its reading when it is constructed and reports nothing: a
// failure shows only in ErrorCode and in values left as they were before reading.
// Users create one, copy what they need, and let it go.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Strings.h"
#include "platform/Variant.h"

namespace krp {

class TRegistry;

// The installation's key under HKEY_LOCAL_MACHINE; the alert log finds its folder there too.
inline constexpr char kVantorKey[] = "Software\\TAV\\Vantor";
// A text value of reg's open key; "" when it is missing or of another type, since readers
// report nothing and a registry edited by hand must not stop the forms from starting.
AnsiString ReadRegString(const TRegistry& reg, std::string_view name);

class TVantorIniC {
 public:
  TVantorIniC();

  AnsiString ClientPath;               // ends in a separator once read
  AnsiString ProfilePath;              // folder whose VantorC.ini was read
  AnsiString ProfileType = "0";        // "" or "0": one shared file
  AnsiString ProfileName = "Default";  // or the Windows user name
  AnsiString UICodePage = "950";
  AnsiString DBCodePage = "950";
  AnsiString SystemCodePage;  // the process ANSI code page in decimal
  std::uint8_t UIConvertMode = 0;
  std::uint8_t DBConvertMode = 0;
  bool SupportCallBack = false;
  AnsiString IniFileName;
  // [0..1, 0..n-1]: row 0 the hosts (text), row 1 the port (integer) of each.
  Variant ServerList;
  AnsiString ErrorCode;  // "E;000015" without the registry key, "E;000016" without a host
  AnsiString LangType;
  std::vector<AnsiString> WorkDLLPaths;  // absolute folders, each ending in a separator
  AnsiString Version;
  AnsiString PDMInstallPath;
  AnsiString PDMCompany;
  AnsiString PDMDataPath;
};

class TVantorIniS {
 public:
  TVantorIniS();

  AnsiString ServerPath;
  AnsiString ProfilePath;
  AnsiString ProfileType = "0";
  AnsiString ProfileName = "Default";
  AnsiString UICodePage = "950";
  AnsiString DBCodePage = "950";
  AnsiString SystemCodePage;
  std::uint8_t UIConvertMode = 0;
  std::uint8_t DBConvertMode = 0;
  bool SupportCallBack = false;  // of the password-control server
  AnsiString IniFileName;
  // [0..4, 0..6]: main database, temporary database, password-control server, EDI
  // database, batch; cells that nothing fills stay unassigned.
  Variant DBSettings;
  AnsiString ErrorCode;
  std::vector<AnsiString> WorkDLLPaths;
  AnsiString MainConnectionString;
  AnsiString TempConnectionString;
  AnsiString TempDBKind;
  AnsiString Version;
  std::uint8_t MainDBEngine = 0;  // 1 Oracle, 2 DB2, 0 any other
};

// The plain text of a scrambled password (hexadecimal pairs).
AnsiString UnscramblePassword(std::string_view stored);
// An absolute folder for a configured one: a path with a drive (or share, or one of this
// machine's, beginning with "/") as it is; "\x" and "x" under base.
AnsiString ResolvePath(std::string_view path, std::string_view base);

// A registry script (REGEDIT4) naming folder, a folder of this machine, as the client and
// the server installation and configuring nothing else. A host without a registry of its
// own loads it, so that every configuration default holds: with no configuration file in
// the folder, the report server is the one at 127.0.0.1, port 211, reached in-process.
std::string DefaultInstallationRegistry(std::string_view folder);

}  // namespace krp
