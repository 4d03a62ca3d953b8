/*
 * Tests the reading of the client and server configuration. Each fixture test loads a registry
 * script holding the installation key and writes an INI file into a temporary folder mapped as
 * drive D:. It then constructs TVantorIniC or TVantorIniS, which does all its reading in the
 * constructor, and checks the fields. The Client and Server helpers write both the registry folder
 * value and the matching file, so a test calls one of them before constructing a reader. TearDown
 * undoes the registry, path mappings, user-name override and code page, so every test starts from
 * the same machine state. UnscramblePassword, ResolvePath and the configuration-warning messages
 * are checked as well.
 */
#include "lib/VantorINI.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/ConfigWarnings.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"
#include "tests/platform/TempFolder.h"

namespace krp {
namespace {

// A registry script (REGEDIT4, Big5) with the installation key and the given values.
std::string VantorKey(std::string_view values) {
  // Only the values are converted to Big5; the header and key name are plain ASCII, so a value
  // holding a Big5 folder name reaches the registry in the code page the reader decodes.
  return "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\TAV\\Vantor]\r\n" + Big5(values);
}

// Fixture for the reader tests; member temp owns the folder that drive D: points at for the whole
// test.
class VantorIniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearPathMappings();
    // Mapping D: onto the temporary folder is what lets registry values such as "D:\App\" resolve
    // to files this test writes.
    SetDriveMapping('D', temp.Path());
    temp.MakeFolder("App");
    // A fixed user name makes the per-user profile lookup reproducible on any machine.
    SetUserNameOverride("bob");
  }
  void TearDown() override {
    ClearRegistry();
    ResetPathMappings();
    SetUserNameOverride(std::nullopt);
    // Tests switch the system code page, and SystemCodePage and the conversion modes depend on it,
    // so Big5 is restored for the next test.
    SetACP(CP_BIG5);
  }
  void Registry(std::string_view values) { ASSERT_TRUE(LoadRegistryText(VantorKey(values))); }
  // ProfileType "1" makes the client look for a per-user file under Profile\; the default "0"
  // keeps the shared file.
  void Client(std::string_view ini, std::string_view profileType = "0") {
    Registry("\"ClientPath\"=\"D:\\\\App\\\\\"\r\n\"ProfileType\"=\"" + std::string(profileType) +
             "\"\r\n");
    temp.Write("App/VantorC.ini", Big5(ini));
  }
  void Server(std::string_view ini) {
    // The server folder is written without a trailing separator, so the reader's own appending of
    // one is exercised on every server test.
    Registry("\"ServerPath\"=\"D:\\\\App\"\r\n");
    temp.Write("App/VantorS.ini", Big5(ini));
  }

  testing::TempFolder temp;
};

// The file asks for code page 936, but with no key it is never read: UI and DB pages keep their
// 950 defaults while SystemCodePage follows the GBK system page, 936.
TEST_F(VantorIniTest, WithoutTheRegistryKeyNothingIsRead) {
  temp.Write("App/VantorC.ini", "[CodePage]\nUICodePage=936\n");
  SetACP(CP_GBK);
  TVantorIniC client;
  EXPECT_EQ(client.ErrorCode, "E;000015");
  EXPECT_EQ(client.UIConvertMode, 0);
  EXPECT_EQ(client.DBConvertMode, 0);
  EXPECT_TRUE(client.ServerList.IsEmpty());
  EXPECT_EQ(client.UICodePage, "950");
  EXPECT_EQ(client.DBCodePage, "950");
  EXPECT_EQ(client.SystemCodePage, "936");
  EXPECT_EQ(client.ProfileType, "0");
  EXPECT_EQ(client.ProfileName, "Default");
  EXPECT_EQ(client.IniFileName, "");
  EXPECT_TRUE(client.WorkDLLPaths.empty());

  TVantorIniS server;
  EXPECT_EQ(server.ErrorCode, "E;000015");
  EXPECT_TRUE(server.DBSettings.IsEmpty());
  EXPECT_EQ(server.UIConvertMode, 0);
  EXPECT_EQ(server.MainConnectionString, "");
}

TEST_F(VantorIniTest, AnEmptyInstallationFolderStopsReadingWithoutAnError) {
  // ProfileType is read before the folder, so it survives even though reading stops at the empty
  // folder.
  Registry("\"ProfileType\"=\"1\"\r\n");
  TVantorIniC client;
  EXPECT_EQ(client.ErrorCode, "");
  EXPECT_EQ(client.ProfileType, "1");
  EXPECT_EQ(client.ProfileName, "Default");
  EXPECT_EQ(client.ClientPath, "");
  EXPECT_TRUE(client.ServerList.IsEmpty());
  EXPECT_TRUE(client.WorkDLLPaths.empty());
  // A folder value of another type reads as empty too, instead of raising out of the reader.
  Registry("\"ClientPath\"=dword:00000001\r\n");
  EXPECT_EQ(TVantorIniC().ErrorCode, "");
}

// UI page 950 equals the system page 950, giving UI mode 0; DB page 936 differs from the UI page,
// giving DB mode 2. The host value " host1;host2; " is trimmed as a whole, then split on ";", and
// the empty piece after the last separator is dropped.
TEST_F(VantorIniTest, ClientFileReadInFull) {
  Client(
      "[Client Components]\r\nLangType=CHT\r\nPDMCOMPANY=PowerTech\r\n"
      "[ProductVersion]\r\nVersion=7.2\r\n"
      "[CodePage]\r\nUICodePage=950\r\nDBCodePage=936\r\n"
      "[Server Information]\r\nSupportCallBack=yes\r\nComputerName= host1;host2; "
      "\r\nServerPort=212\r\n");
  // When the company value names this company, its own registry key supplies the install folder
  // (EXE) and the data folder (ERPINTERFLOW).
  ASSERT_TRUE(
      ImportRegistryText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\PowerTech]\n"
                         "\"EXE\"=\"C:\\\\PDM\\\\\"\n\"ERPINTERFLOW\"=\"C:\\\\Flow\"\n"));
  TVantorIniC client;
  EXPECT_EQ(client.ErrorCode, "");
  EXPECT_EQ(client.ClientPath, "D:\\App\\");
  EXPECT_EQ(client.ProfilePath, "D:\\App\\");
  EXPECT_EQ(client.IniFileName, "D:\\App\\VantorC.ini");
  EXPECT_EQ(client.ProfileName, "Default");
  EXPECT_EQ(client.LangType, "CHT");
  EXPECT_EQ(client.Version, "7.2");
  EXPECT_EQ(client.UIConvertMode, 0);
  EXPECT_EQ(client.DBConvertMode, 2);
  EXPECT_TRUE(client.SupportCallBack);
  ASSERT_EQ(client.ServerList.DimCount(), 2);
  // ServerList is two-dimensional: row 0 holds the hosts and row 1 the ports, one column per host,
  // so two hosts give bounds {0,1} by {0,1}.
  EXPECT_EQ(client.ServerList.Bounds(), (std::vector<ArrayBound>{{0, 1}, {0, 1}}));
  EXPECT_EQ(client.ServerList.At({0, 0}), Variant(u"host1"));
  EXPECT_EQ(client.ServerList.At({0, 1}), Variant(u"host2"));
  // One ServerPort applies to every host, so both columns hold 212.
  EXPECT_EQ(client.ServerList.At({1, 0}), Variant(212));
  EXPECT_EQ(client.ServerList.At({1, 1}), Variant(212));
  // The file has no [WorkDLLPath] section, so the single default C_PKG folder under the client
  // folder is used.
  EXPECT_EQ(client.WorkDLLPaths, (std::vector<AnsiString>{"D:\\App\\C_PKG\\"}));
  EXPECT_EQ(client.PDMCompany, "PowerTech");
  EXPECT_EQ(client.PDMInstallPath, "C:\\PDM\\");
  EXPECT_EQ(client.PDMDataPath, "C:\\Flow");
}

TEST_F(VantorIniTest, ClientDefaults) {
  // With no file, every value below comes from the reader's built-in defaults.
  Registry("\"ClientPath\"=\"D:\\\\App\\\\\"\r\n");  // no file at all
  TVantorIniC client;
  EXPECT_EQ(client.ErrorCode, "");
  EXPECT_EQ(client.IniFileName, "D:\\App\\VantorC.ini");
  EXPECT_EQ(client.ProfileType, "");  // as the registry holds it: missing
  EXPECT_EQ(client.ProfileName, "Default");
  EXPECT_EQ(client.LangType, "ENG");
  EXPECT_EQ(client.Version, "");
  EXPECT_EQ(client.UICodePage, "950");
  EXPECT_EQ(client.DBCodePage, "950");
  EXPECT_FALSE(client.SupportCallBack);
  // One default host, so the host dimension spans only column 0.
  EXPECT_EQ(client.ServerList.Bounds(), (std::vector<ArrayBound>{{0, 1}, {0, 0}}));
  EXPECT_EQ(client.ServerList.At({0, 0}), Variant(u"127.0.0.1"));
  EXPECT_EQ(client.ServerList.At({1, 0}), Variant(211));
  EXPECT_EQ(client.PDMCompany, "SmartTerm");
  EXPECT_EQ(client.WorkDLLPaths, (std::vector<AnsiString>{"D:\\App\\C_PKG\\"}));
}

TEST_F(VantorIniTest, PerUserFilesAreReadWhenTheUserHasOne) {
  // The shared file and the per-user file carry different LangType values, so the result shows
  // which file was read.
  Client("[Client Components]\r\nLangType=SHARED\r\n", "1");
  temp.Write("App/Profile/BOB/vantorc.ini", "[Client Components]\r\nLangType=BOB\r\n");
  TVantorIniC own;
  // The file was written in upper-case folder and lower-case file names, yet it is found, and the
  // reported paths use the user name's own case and "VantorC.ini".
  EXPECT_EQ(own.ProfilePath, "D:\\App\\Profile\\bob\\");
  EXPECT_EQ(own.IniFileName, "D:\\App\\Profile\\bob\\VantorC.ini");
  EXPECT_EQ(own.ProfileName, "bob");
  EXPECT_EQ(own.LangType, "BOB");

  // A user without a file of their own falls back to the shared file, while ProfileName still
  // carries the user name.
  SetUserNameOverride("ann");
  TVantorIniC shared;
  EXPECT_EQ(shared.ProfilePath, "D:\\App\\");
  EXPECT_EQ(shared.IniFileName, "D:\\App\\VantorC.ini");
  EXPECT_EQ(shared.ProfileName, "ann");
  EXPECT_EQ(shared.LangType, "SHARED");

  // A name of 32 characters does not fit the 32-character buffer: it reads as empty, and
  // the folder "Profile\\" has no file of its own.
  SetUserNameOverride(AnsiString(32, 'x'));
  temp.Write("App/Profile/" + std::string(32, 'x') + "/VantorC.ini",
             "[Client Components]\r\nLangType=LONG\r\n");
  TVantorIniC longName;
  EXPECT_EQ(longName.ProfileName, "");
  EXPECT_EQ(longName.IniFileName, "D:\\App\\VantorC.ini");
  EXPECT_EQ(longName.LangType, "SHARED");
  // One character shorter fits the buffer, so the per-user file is found again.
  SetUserNameOverride(AnsiString(31, 'x'));
  temp.Write("App/Profile/" + std::string(31, 'x') + "/VantorC.ini",
             "[Client Components]\r\nLangType=FITS\r\n");
  EXPECT_EQ(TVantorIniC().LangType, "FITS");
}

TEST_F(VantorIniTest, HostList) {
  // An empty hosts list marks a case where reading must stop with the given error.
  struct Case {
    const char* line;  // the ComputerName line, or nothing
    std::vector<Variant> hosts;
    const char* error;
  } cases[] = {
      {"ComputerName=host1;host2;", {u"host1", u"host2"}, ""},
      {"", {u"127.0.0.1"}, ""},
      {"ComputerName=", {}, "E;000016"},
      {"ComputerName=  ;  ", {}, "E;000016"},
      {"ComputerName=a;;b;;", {u"a", u"", u"b", u""}, ""},
      {"ComputerName=a; b", {u"a", u" b"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The [WorkDLLPath] section after the host list shows whether reading went on past it.
    Client(std::string("[Server Information]\r\n") + c.line + "\r\n[WorkDLLPath]\r\nX=C:\\X\r\n");
    TVantorIniC client;
    EXPECT_EQ(client.ErrorCode, c.error);
    if (c.hosts.empty()) {
      EXPECT_TRUE(client.ServerList.IsEmpty());
      EXPECT_TRUE(client.WorkDLLPaths.empty());  // reading stopped before the folders
      continue;
    }
    // Dimension 2 is the host dimension, so its high bound is the host count minus one.
    ASSERT_EQ(client.ServerList.HighBound(2), static_cast<int>(c.hosts.size()) - 1);
    for (int i = 0; i < static_cast<int>(c.hosts.size()); ++i) {
      EXPECT_EQ(client.ServerList.At({0, i}), c.hosts[static_cast<std::size_t>(i)]);
      EXPECT_EQ(client.ServerList.At({1, i}), Variant(211));
    }
    EXPECT_EQ(client.WorkDLLPaths, (std::vector<AnsiString>{"C:\\X\\"}));
  }
}

// Both readers share one rule for the modes. UI mode is 0 only for UI page 950 on a 950 system, 3
// for UI page 950 on another system, and 1 whenever the UI page is not "950". DB mode is 1 for UI
// 936 with DB 950, 2 for UI 950 with DB 936, and otherwise 0.
TEST_F(VantorIniTest, ConversionModes) {
  struct Case {
    const char* ui;
    const char* db;
    int systemCodePage;
    int uiMode, dbMode;
  } cases[] = {
      {"950", "950", 950, 0, 0},  {"950", "950", 936, 3, 0}, {"936", "950", 950, 1, 1},
      {"950", "936", 950, 0, 2},  {"936", "936", 936, 1, 0}, {"437", "950", 950, 1, 0},
      {" 950", "950", 950, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ui) + "/" + c.db + " on " + std::to_string(c.systemCodePage));
    SetACP(c.systemCodePage);
    // The UI value is quoted: the quotes are stripped, but the space in " 950" is kept, so that
    // page counts as not 950.
    Client(std::string("[CodePage]\r\nUICodePage=\"") + c.ui + "\"\r\nDBCodePage=" + c.db + "\r\n");
    TVantorIniC client;
    EXPECT_EQ(client.UIConvertMode, c.uiMode);
    EXPECT_EQ(client.DBConvertMode, c.dbMode);
    Server(std::string("[CodePage]\r\nUICodePage=\"") + c.ui + "\"\r\nDBCodePage=" + c.db + "\r\n");
    TVantorIniS server;
    EXPECT_EQ(server.UIConvertMode, c.uiMode);
    EXPECT_EQ(server.DBConvertMode, c.dbMode);
  }
}

// Only yes, 1, Y and true in any case switch callbacks on; "on" and "2" do not.
TEST_F(VantorIniTest, CallBackSwitch) {
  struct Case {
    const char* value;
    bool on;
  } cases[] = {{"yes", true}, {"1", true},  {"Y", true},   {"true", true}, {"TRUE", true},
               {"on", false}, {"0", false}, {"no", false}, {"", false},    {"2", false}};
  for (const auto& c : cases) {
    Client(std::string("[Server Information]\r\nSupportCallBack=") + c.value + "\r\n");
    EXPECT_EQ(TVantorIniC().SupportCallBack, c.on) << c.value;
    // The server reads the same switch from [DBPasswordCtrl] rather than [Server Information].
    Server(std::string("[DBPasswordCtrl]\r\nSupportCallBack=") + c.value + "\r\n");
    EXPECT_EQ(TVantorIniS().SupportCallBack, c.on) << c.value;
  }
}

// C:\X stays absolute, while "\Lib" and "Lib" both land under the install folder. The repeated key
// A is listed again but resolves to its first value, C:\X, and a UNC share is kept.
TEST_F(VantorIniTest, WorkDLLFoldersAreAbsolute) {
  Client(
      "[WorkDLLPath]\r\nA=C:\\X\r\nB=\\Lib\r\nC=Lib\r\nA=ignored\r\nD=\\\\srv\\share\\dll\r\nE="
      "許\r\n");
  TVantorIniC client;
  EXPECT_EQ(client.WorkDLLPaths,
            (std::vector<AnsiString>{"C:\\X\\", "D:\\App\\Lib\\", "D:\\App\\Lib\\", "C:\\X\\",
                                     "\\\\srv\\share\\dll\\", Big5("D:\\App\\許\\")}));
  // A section that is present but holds no keys still yields the default folder.
  Client("[WorkDLLPath]\r\n\r\n[Other]\r\nA=1\r\n");
  EXPECT_EQ(TVantorIniC().WorkDLLPaths, (std::vector<AnsiString>{"D:\\App\\C_PKG\\"}));
  Server("");
  // The server's default folder is S_PKG under the server folder.
  EXPECT_EQ(TVantorIniS().WorkDLLPaths, (std::vector<AnsiString>{"D:\\App\\S_PKG\\"}));
}

// 許 is B3 5C: a folder named by it ends in the byte of "\" but not in a separator.
TEST_F(VantorIniTest, InstallationFolderGetsItsSeparator) {
  struct Case {
    const char* value;
    AnsiString folder;
  } cases[] = {
      {"D:\\\\App", "D:\\App\\"},
      {"D:\\\\許", Big5("D:\\許\\")},
      {"/srv/krp", "/srv/krp/"},
      {"/srv/krp/", "/srv/krp/"},
  };
  for (const auto& c : cases) {
    Registry(std::string("\"ClientPath\"=\"") + c.value + "\"\r\n");
    TVantorIniC client;
    EXPECT_EQ(client.ClientPath, c.folder) << c.value;
    EXPECT_EQ(client.IniFileName, c.folder + "VantorC.ini") << c.value;
  }
}

TEST_F(VantorIniTest, InstallationFolderOfThisMachine) {
  // A folder of this machine written with forward slashes, so the file is reached without any
  // drive mapping.
  Registry("\"ClientPath\"=\"" + temp.Path() + "/App\"\r\n");
  temp.Write("App/VantorC.ini",
             "[Client Components]\r\nLangType=LOCAL\r\n[WorkDLLPath]\r\nA=\\Lib\r\nB=/opt/dll\r\n");
  TVantorIniC client;
  EXPECT_EQ(client.LangType, "LOCAL");
  // A root-relative entry is appended after the folder's "/" and keeps its own backslash, giving
  // ".../App/Lib\". "/opt/dll" is absolute and only gains a "/".
  EXPECT_EQ(client.WorkDLLPaths,
            (std::vector<AnsiString>{temp.Path() + "/App/Lib\\", "/opt/dll/"}));
}

// For the default company, the install folder comes from a HomeDir key's default value, and the
// INI's PDMDataPath is ignored in favour of that folder. Two key spellings are looked up, and
// without either both folders stay empty.
TEST_F(VantorIniTest, ProductDataManagementFolders) {
  const char* smarteam =
      "[HKEY_LOCAL_MACHINE\\Software\\smarteam solutions\\smarteam\\HomeDir]\n@=\"C:\\\\Smart\"\n";
  struct Case {
    const char* ini;
    const char* registry;
    const char* install;
    const char* data;
  } cases[] = {
      // Another company (SmartTerm by default): the data folder is the program folder.
      {"PDMDataPath=E:\\Data", smarteam, "C:\\Smart", "C:\\Smart"},
      {"PDMDataPath=E:\\Data",
       "[HKEY_LOCAL_MACHINE\\Software\\SmarTeam\\HomeDir]\n@=\"C:\\\\First\"\n", "C:\\First",
       "C:\\First"},
      {"PDMDataPath=E:\\Data", "", "", ""},
      {"PDMInstallPath=F:\\Own\r\nPDMDataPath=E:\\Data", smarteam, "F:\\Own", "E:\\Data"},
      {"PDMCOMPANY=powertech\r\nPDMDataPath=E:\\Data",
       "[HKEY_LOCAL_MACHINE\\Software\\PowerTech]\n\"EXE\"=\"C:\\\\PT\"\n\"ERPINTERFLOW\"=\"C:"
       "\\\\Flow\"\n",
       "C:\\PT", "E:\\Data"},
      {"PDMCOMPANY=PowerTech", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    Client(std::string("[Client Components]\r\n") + c.ini + "\r\n");
    ASSERT_TRUE(ImportRegistryText(std::string("REGEDIT4\n") + c.registry));
    TVantorIniC client;
    EXPECT_EQ(client.PDMInstallPath, c.install);
    EXPECT_EQ(client.PDMDataPath, c.data);
  }
}

// DBSettings is a 5 by 7 table. Its rows hold the main database, the temp database, the
// password-control host with its ports and sort order, the Ect database, and the batch path.
TEST_F(VantorIniTest, ServerFileReadInFull) {
  // "secret" scrambled: each byte rotated right by its position.
  Server(
      "[ProductVersion]\r\nVersion=7.2\r\n"
      "[DBE "
      "Setting]\r\nMainUserName=erp\r\nXXXXXX=B9596C272BD1\r\nMainAlias=Main\r\nMainDBType="
      "oracle\r\n"
      "MainDBName=ERPDB\r\nMainServerName=dbhost\r\nTempAlias=Tmp\r\nTempUserName=tu\r\n"
      "TempPassword=tp\r\nTempDBType=MSSQL\r\nTempDBName=TMPDB\r\nTempDBKind=K\r\n"
      "DataBaseCodeOrder=Chinese_PRC_BIN\r\nEctAlias=E\r\nEctUserName=eu\r\nEctPassword=ep\r\n"
      "[DBPasswordCtrl]\r\nComputerName=  pwhost  \r\nServerPort=300\r\nClientSocketPort=2048\r\n"
      "[BATCH Setting]\r\nNiceShippingPath=N:\\NS\r\n");
  // ComputerName "  pwhost  " is trimmed to "pwhost" in row 2.
  TVantorIniS server;
  EXPECT_EQ(server.ErrorCode, "");
  EXPECT_EQ(server.ServerPath, "D:\\App\\");
  EXPECT_EQ(server.IniFileName, "D:\\App\\VantorS.ini");
  EXPECT_EQ(server.Version, "7.2");
  EXPECT_EQ(server.TempDBKind, "K");
  // A MainDBType of "oracle" gives engine 1, which also fills column 6 of row 0.
  EXPECT_EQ(server.MainDBEngine, 1);
  const Variant& s = server.DBSettings;
  EXPECT_EQ(s.Bounds(), (std::vector<ArrayBound>{{0, 4}, {0, 6}}));
  const Variant expected[5][7] = {
      {u"Main", u"erp", u"secret", u"oracle", u"ERPDB", u"dbhost", 1},
      {u"Tmp", u"tu", u"tp", u"MSSQL", u"TMPDB", {}, {}},
      {u"pwhost", 300, 2048, u"Chinese_PRC_BIN", {}, {}, {}},
      {u"E", u"eu", u"ep", {}, {}, {}, {}},
      {u"N:\\NS", {}, {}, {}, {}, {}, {}},
  };
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 7; ++column)
      EXPECT_EQ(s.At({row, column}), expected[row][column]) << row << "," << column;
  EXPECT_EQ(server.MainConnectionString,
            "Provider=SQLOLEDB.1;Persist Security Info=True;Data Source=dbhost;User "
            "ID=erp;Password=secret;"
            "Initial Catalog=ERPDB;Application Name=TAVServer;Auto Translate=False");
  // The temp string uses the temp alias as Data Source and the temp database name, but the main
  // user name and password.
  EXPECT_EQ(
      server.TempConnectionString,
      "Provider=SQLOLEDB.1;Persist Security Info=True;Data Source=Tmp;User ID=erp;Password=secret;"
      "Initial Catalog=TMPDB;Application Name=TAVServer;Auto Translate=False");
}

TEST_F(VantorIniTest, ServerDefaults) {
  Registry("\"ServerPath\"=\"D:\\\\App\\\\\"\r\n");  // no file at all
  TVantorIniS server;
  EXPECT_EQ(server.ErrorCode, "");
  // The password default is the unscrambled form of an empty stored value, as UnscramblePassword's
  // first case shows.
  const Variant expected[5][7] = {
      {u"Torvel", u"sa", u"JK_Ggz_Xjbxh_Wnu_Afhvsyfk", u"MSSQL", u"", u"", 1},
      {u"TorvelTemp", u"sa", u"", u"PARADOX", u"", {}, {}},
      {u"", 211, 1024, u"Chinese_Taiwan_Stroke_BIN", {}, {}, {}},
      {u"EDIDATA", u"sa", u"", {}, {}, {}, {}},
      {u"S_DATA\\NS", {}, {}, {}, {}, {}, {}},
  };
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 7; ++column)
      EXPECT_EQ(server.DBSettings.At({row, column}), expected[row][column]) << row << "," << column;
  // MainDBType MSSQL gives engine 0.
  EXPECT_EQ(server.MainDBEngine, 0);
  EXPECT_FALSE(server.SupportCallBack);
  struct Engine {
    const char* type;
    int engine;
  } engines[] = {{"ORACLE", 1}, {"Oracle", 1}, {"db2", 2}, {"DB2 ", 0}, {"MSSQL", 0}};
  for (const auto& e : engines) {
    Server(std::string("[DBE Setting]\r\nMainDBType=\"") + e.type + "\"\r\n");
    EXPECT_EQ(TVantorIniS().MainDBEngine, e.engine) << e.type;
  }
}

// The scrambled form: each byte rotated right by its position modulo 8, in hexadecimal.
std::string Scrambled(std::string_view plain) {
  // For byte k (counting from 1), the shift is k % 8, so every eighth byte is left as is. For
  // example, 'a' (0x61) at k=1 becomes 0x30 | 0x80 = 0xB0, written "B0".
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t k = 1; k <= plain.size(); ++k) {
    unsigned byte = static_cast<unsigned char>(plain[k - 1]);
    unsigned shift = k % 8;
    // With a shift of 0, the left shift by 8 is masked off entirely, so the byte passes through
    // unchanged.
    unsigned rotated = ((byte >> shift) | (byte << (8 - shift))) & 0xFFu;
    out += digits[rotated >> 4];
    out += digits[rotated & 15];
  }
  return out;
}

// An empty or one-character value yields one fixed default, and text that is not hexadecimal
// ("4G", "zz") yields another. Lower-case hex is accepted, and one particular scrambled plain text
// comes back empty.
TEST(UnscramblePassword, Cases) {
  struct Case {
    std::string stored;
    std::string plain;
  } cases[] = {
      {"", "JK_Ggz_Xjbxh_Wnu_Afhvsyfk"},
      {"4", "JK_Ggz_Xjbxh_Wnu_Afhvsyfk"},  // a last odd character is ignored
      {"4G", "LF_Rvl_Adneufyf_Useqv"},
      {Scrambled("ab") + "zz", "LF_Rvl_Adneufyf_Useqv"},
      {Scrambled("secret"), "secret"},
      {Scrambled("secret") + "F", "secret"},
      {Scrambled("passwords longer than eight"), "passwords longer than eight"},
      {"b9596c272bd1", "secret"},
      {Scrambled("BM_Rcf_IsEwmmPhkm_VkxJvaiNpefFxYdfat"), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UnscramblePassword(c.stored), c.plain) << c.stored;
}

// Drive-absolute, UNC and slash paths are kept; "\Lib\" and "Lib\" are placed under the base, and
// "" yields the base itself. The drive-relative "c:rel\" is kept unchanged.
TEST(ResolvePath, Cases) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\X\\", "C:\\X\\"},      {"\\Lib\\", "D:\\App\\Lib\\"},
      {"Lib\\", "D:\\App\\Lib\\"}, {"\\\\srv\\share\\", "\\\\srv\\share\\"},
      {"/opt/dll/", "/opt/dll/"},  {"", "D:\\App\\"},
      {"c:rel\\", "c:rel\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.path, "D:\\App\\"), c.expected) << c.path;
}

TEST_F(VantorIniTest, TheDefaultInstallationLeavesEveryDefault) {
  // A folder of this machine whose name ends in a Big5 character with a 0x5C trail byte.
  const std::string folder = temp.Path() + "/" + Big5("功");
  temp.MakeFolder(Big5("功"));
  // The default installation registry points both readers at this folder, so no INI values are
  // needed.
  ASSERT_TRUE(LoadRegistryText(DefaultInstallationRegistry(folder)));
  TVantorIniC client;
  EXPECT_EQ(client.ErrorCode, "");
  // The folder's last byte is a Big5 trail byte equal to "\", yet a "/" separator is still added.
  EXPECT_EQ(client.ClientPath, folder + "/");
  ASSERT_TRUE(client.ServerList.IsArray());
  EXPECT_EQ(client.ServerList.At({0, 0}).AsString(), "127.0.0.1");
  EXPECT_EQ(client.ServerList.At({1, 0}).AsInteger(), 211);
  EXPECT_EQ(client.UIConvertMode, 0);
  TVantorIniS server;
  EXPECT_EQ(server.ServerPath, folder + "/");
}

TEST_F(VantorIniTest, AConfigurationThatCannotWorkTellsWhy) {
  std::vector<std::string> told;
  ScopedConfigWarningHandler handler([&](const TConfigWarning& w) {
    told.push_back(w.File + ":" + std::to_string(w.Line) + ": " + w.Reason);
  });
  // No key at all: the registry's script is named.
  ASSERT_TRUE(LoadRegistryText("REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n", nullptr,
                               "site.reg"));
  // Constructing the reader alone triggers the warning.
  TVantorIniC noKey;
  EXPECT_EQ(told,
            std::vector<std::string>{
                "site.reg:0: the registry has no key HKEY_LOCAL_MACHINE\\Software\\TAV\\Vantor, "
                "which names the installation: nothing is configured"});

  // A misnamed folder value, a folder of another type, and one on a drive nobody mapped.
  const struct {
    const char* values;
    const char* reason;
  } cases[] = {
      {"\"ClientPth\"=\"D:\\\\App\"\r\n@=\"x\"\r\n",
       "the key HKEY_LOCAL_MACHINE\\Software\\TAV\\Vantor has no value \"ClientPath\", the "
       "installation folder (it has \"ClientPth\", @): nothing is configured"},
      {"\"ClientPath\"=dword:00000001\r\n",
       "the value \"ClientPath\" of the key HKEY_LOCAL_MACHINE\\Software\\TAV\\Vantor is no text: "
       "nothing is configured"},
      {"\"ClientPath\"=\"\"\r\n",
       "the value \"ClientPath\" of the key HKEY_LOCAL_MACHINE\\Software\\TAV\\Vantor is empty: "
       "nothing is configured"},
      {"\"ClientPath\"=\"Q:\\\\App\"\r\n",
       "the installation folder Q:\\App\\ (value \"ClientPath\") is on a drive or share that is "
       "not mapped (KRP_PATH_MAP): every setting takes its default"},
  };
  for (const auto& c : cases) {
    told.clear();
    ASSERT_TRUE(LoadRegistryText(VantorKey(c.values), nullptr, "site.reg"));
    TVantorIniC client;
    EXPECT_EQ(told, std::vector<std::string>{"site.reg:3: " + std::string(c.reason)}) << c.values;
  }
  told.clear();
  ASSERT_TRUE(
      LoadRegistryText(VantorKey("\"ClientPath\"=\"D:\\\\Gone\"\r\n"), nullptr, "site.reg"));
  TVantorIniC gone;
  ASSERT_EQ(told.size(), 1u);
  // The message gives both the registry form of the folder and the mapped local path that was
  // checked.
  EXPECT_EQ(told[0],
            "site.reg:3: the installation folder D:\\Gone\\ (value \"ClientPath\") does not "
            "exist (here: " +
                temp.Path() + "/Gone/): every setting takes its default");

  // Keys a section that is there lacks, and a number that is none; a section left out as
  // a whole, and a file that is not there, tell nothing.
  told.clear();
  Client(
      "[Server Information]\r\nComputerName=host\r\nServerPort=21x\r\n[CodePage]\r\n"
      "UICodePage=950\r\nDBCodePage=950\r\n");
  TVantorIniC client;
  // The bad port falls back to the default 211.
  EXPECT_EQ(client.ServerList.At({1, 0}).AsInteger(), 211);
  const std::string ini = "D:\\App\\VantorC.ini";
  EXPECT_EQ(told, (std::vector<std::string>{
                      ini + ":1: the section [Server Information] has no key \"SupportCallBack\": "
                            "\"0\" holds",
                      ini + ":3: the key \"ServerPort\" of [Server Information] is \"21x\", no "
                            "decimal number: 211 holds"}));
  told.clear();
  // Without the file, no line of it can be blamed, so no warning is raised.
  std::filesystem::remove(temp / "App/VantorC.ini");
  TVantorIniC defaults;
  EXPECT_TRUE(told.empty());
}

}  // namespace
}  // namespace krp
