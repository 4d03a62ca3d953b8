/*
 * Tests the registry that is loaded from exported registry scripts and then read only through
 * TRegistry. LoadRegistryText or LoadRegistryFile replaces the whole registry, ImportRegistryText
 * merges into it, and ClearRegistry empties it. A TRegistry then chooses a root key, opens a key
 * by a path relative to the open key or to the root, and reads typed values; lookups ignore case.
 * Scripts may be UTF-16LE, UTF-8 or REGEDIT4 in the ANSI code page. Lines that cannot be parsed
 * are skipped and reported, with their file and line, through the config-warning handler.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/ConfigWarnings.h"
#include "platform/FileSystem.h"
#include "tests/platform/TempFolder.h"

namespace krp {
namespace {

// A UTF-8 text as the bytes of a UTF-16LE file with a byte-order mark, as the registry
// editor exports it.
std::string Utf16LeFile(std::string_view utf8, bool bom = true) {
  // The FF FE mark is added only when asked for; EncodingsOfScripts also needs a UTF-16LE file
  // without it.
  std::string bytes = bom ? "\xFF\xFE" : "";
  for (char16_t c : Utf8ToUtf16(utf8)) {
    // Each UTF-16 unit is written low byte first, so the unit 0x1234 becomes the bytes 0x34, 0x12.
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// One key holds every value kind the reader handles: escaped backslashes, a non-ASCII name, the
// default value "@", dword, hex(7) multi-string, hex(2) expandable string, and binary continued
// onto a second line by a trailing backslash. Its subkeys are listed Zeta before alpha so that the
// order of GetKeyNames shows.
const char kVantor[] =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TAV\\Vantor]\r\n"
    "\"ClientPath\"=\"D:\\\\App\\\\\"\r\n"
    "\"ProfileType\"=\"1\"\r\n"
    "\"客戶\"=\"許功\"\r\n"
    "@=\"default\"\r\n"
    "\"Port\"=dword:000000d3\r\n"
    "\"Dirs\"=hex(7):41,00,00,00,42,00,43,00,00,00,00,00\r\n"
    "\"Home\"=hex(2):25,00,58,00,25,00,00,00\r\n"
    "\"Blob\"=hex:01,02,\\\r\n"
    "  03,04\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TAV\\Vantor\\Zeta]\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TAV\\Vantor\\alpha]\r\n"
    "[HKEY_CURRENT_USER\\Software\\TAV]\r\n"
    "\"User\"=\"cu\"\r\n";

class RegistryTest : public ::testing::Test {
 protected:
  // Clearing before and after each test means a test sees only the scripts it loads itself, as the
  // first test, which opens nothing, requires.
  void SetUp() override { ClearRegistry(); }
  void TearDown() override { ClearRegistry(); }
};

TEST_F(RegistryTest, EmptyUntilLoadedAndMissingKeysFailToOpen) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // No script has been loaded, so even a key that kVantor defines fails to open.
  EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\TAV\\Vantor"));
  EXPECT_FALSE(reg.ValueExists("ClientPath"));
  EXPECT_EQ(reg.ReadString("ClientPath"), "");  // nothing open: empty, as callers rely on
  EXPECT_TRUE(reg.GetValueNames().empty());
}

TEST_F(RegistryTest, ReadsVersion5ScriptsInUtf16WithKeysAndValuesInAnyCase) {
  ASSERT_TRUE(LoadRegistryText(Utf16LeFile(kVantor)));
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // The path's case differs from the script's "SOFTWARE\TAV\Vantor", and the key still opens.
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\tav\\VANTOR"));
  EXPECT_EQ(reg.ReadString("clientpath"), "D:\\App\\");
  EXPECT_EQ(reg.ReadString("PROFILETYPE"), "1");
  // Names and texts come back in the ANSI code page, so the test compares them with their Big5
  // bytes.
  EXPECT_EQ(reg.ReadString(Big5("客戶")), Big5("許功"));
  // The empty name reads the value written as "@".
  EXPECT_EQ(reg.ReadString(""), "default");
  EXPECT_EQ(reg.ReadString("Home"), "%X%");  // expandable strings come unexpanded
  // dword:000000d3 is hexadecimal: 0xd3 = 13*16 + 3 = 211.
  EXPECT_EQ(reg.ReadInteger("port"), 211);
  // The bytes 41 00 | 00 00 | 42 00 43 00 | 00 00 | 00 00 are UTF-16LE "A", NUL, "BC", NUL, NUL;
  // each NUL ends a string and the empty string ends the list.
  EXPECT_EQ(reg.ReadMultiString("Dirs"), (std::vector<AnsiString>{"A", "BC"}));
  EXPECT_EQ(reg.GetDataType("Blob"), rdBinary);
  EXPECT_EQ(reg.GetDataType("Home"), rdExpandString);
  EXPECT_EQ(reg.GetDataType("Missing"), rdUnknown);
  EXPECT_TRUE(reg.ValueExists("PORT"));
  EXPECT_FALSE(reg.ValueExists("Missing"));
  EXPECT_EQ(reg.ReadString("Missing"), "");
  // Value names keep the order and the case they have in the script.
  EXPECT_EQ(reg.GetValueNames(), (std::vector<AnsiString>{"ClientPath", "ProfileType", Big5("客戶"),
                                                          "", "Port", "Dirs", "Home", "Blob"}));
  // Subkeys sort without regard to case: "alpha" comes before "Zeta", although a plain byte order
  // would put "Z" before "a".
  EXPECT_EQ(reg.GetKeyNames(), (std::vector<AnsiString>{"alpha", "Zeta"}));
  // CurrentPath keeps the case the script used, not the case passed to OpenKeyReadOnly.
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\TAV\\Vantor");
}

TEST_F(RegistryTest, ReadsOfTheWrongTypeRaise) {
  ASSERT_TRUE(LoadRegistryText(Utf16LeFile(kVantor)));
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\TAV\\Vantor"));
  EXPECT_THROW(reg.ReadString("Port"), ERegistryException);
  EXPECT_THROW(reg.ReadString("Dirs"), ERegistryException);
  EXPECT_THROW(reg.ReadInteger("ClientPath"), ERegistryException);
  // A missing value raises for ReadInteger, while ReadString of a missing value returns "".
  EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
  try {
    reg.ReadString("Port");
  } catch (const Exception& error) {
    // The message names the value as it was asked for.
    EXPECT_EQ(error.Message(), "Invalid data type for 'Port'");
  }
}

TEST_F(RegistryTest, EncodingsOfScripts) {
  const std::string body = "\r\n[HKEY_LOCAL_MACHINE\\Software\\K]\r\n\"V\"=\"許功\"\r\n";
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"UTF-16LE without mark",
       Utf16LeFile(std::string("Windows Registry Editor Version 5.00") + body, false)},
      {"UTF-8 with mark", "\xEF\xBB\xBFWindows Registry Editor Version 5.00" + body},
      {"UTF-8 without mark", "Windows Registry Editor Version 5.00" + body},
      {"REGEDIT4 in the ANSI code page", "REGEDIT4" + Big5(body)},
  };
  // Each case loads its own script, and that load replaces the one before, so no case can pass on
  // the data of an earlier one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(LoadRegistryText(c.bytes));
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\K"));
    EXPECT_EQ(reg.ReadString("V"), Big5("許功"));
  }
}

TEST_F(RegistryTest, ExpandableStringsOfRegedit4AreAnsi) {
  // In REGEDIT4, hex(2) data is one byte per character: 25 58 25 00 is "%X%" with its closing NUL.
  ASSERT_TRUE(LoadRegistryText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"E\"=hex(2):25,58,25,00\n"));
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("K"));
  EXPECT_EQ(reg.ReadString("E"), "%X%");
}

TEST_F(RegistryTest, MalformedLinesAreSkipped) {
  const char* script =
      "REGEDIT4\n"
      "\"Orphan\"=\"before any key\"\n"
      "[HKEY_LOCAL_MACHINE\\K]\n"
      "\"Good\"=\"1\"\n"
      "\"Unterminated\"=\"abc\n"
      "\"Trailing\"=\"abc\" junk\n"
      "\"BadDword\"=dword:xyz\n"
      "\"LongDword\"=dword:123456789\n"
      "\"BadHex\"=hex:1,zz\n"
      "\"NoEquals\" \"x\"\n"
      "\"Unknown\"=text\n"
      "Garbage line\n"
      "; a comment\\\n"
      "\"AfterComment\"=\"2\"\n"
      "[HKEY_NOWHERE\\X]\n"
      "\"Lost\"=\"x\"\n"
      "[HKEY_LOCAL_MACHINE\\A\\\\B]\n"
      "\"AlsoLost\"=\"x\"\n"
      "[HKEY_LOCAL_MACHINE\\K\n"
      "\"StillLost\"=\"x\"\n"
      "[HKEY_LOCAL_MACHINE\\K]\n"
      "\"Escaped\"=\"a\\\"b\\\\c\\d\"\n";
  ASSERT_TRUE(LoadRegistryText(script));
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("K"));
  // Only three lines survive. The orphan value has no key, a comment's trailing backslash does not
  // carry on to the next line, and values under a bad key line are dropped. The second "[...\K]"
  // line opens K again and adds to it.
  EXPECT_EQ(reg.GetValueNames(), (std::vector<AnsiString>{"Good", "AfterComment", "Escaped"}));
  EXPECT_EQ(reg.ReadString("Escaped"), "a\"b\\c\\d");
  // The key path with an empty name is not created, and neither is its first part "A".
  EXPECT_FALSE(reg.KeyExists("\\A"));
}

TEST_F(RegistryTest, ImportsMergeAndDeleteLoadsReplace) {
  ASSERT_TRUE(LoadRegistryText(Utf16LeFile(kVantor)));
  // "[-key]" deletes Zeta, "=-" deletes ProfileType, and ClientPath is replaced; everything the
  // import does not name stays as it was.
  ASSERT_TRUE(
      ImportRegistryText("REGEDIT4\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\TAV\\Vantor\\Zeta]\n"
                         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TAV\\Vantor]\n\"ProfileType\"=-"
                         "\n\"ClientPath\"=\"E:\\\\\"\n"));
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\TAV\\Vantor"));
  EXPECT_EQ(reg.ReadString("ClientPath"), "E:\\");
  EXPECT_FALSE(reg.ValueExists("ProfileType"));
  EXPECT_EQ(reg.GetKeyNames(), (std::vector<AnsiString>{"alpha"}));

  // A file that is no registry script changes nothing.
  std::string error;
  // Without a version header the text is refused: the call returns false, fills the error text,
  // and leaves the registry loaded before it in place.
  EXPECT_FALSE(LoadRegistryText("[HKEY_LOCAL_MACHINE\\X]\n", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(reg.KeyExists("\\Software\\TAV\\Vantor"));

  // A header with nothing after it is a valid script, and loading it replaces everything with an
  // empty registry.
  ASSERT_TRUE(LoadRegistryText("REGEDIT4\n"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\TAV\\Vantor"));
  // The key opened before the new registry was loaded still reads what it read.
  EXPECT_EQ(reg.ReadString("ClientPath"), "E:\\");
}

TEST_F(RegistryTest, KeyPathsAreRelativeToTheOpenKeyUnlessTheyStartWithABackslash) {
  ASSERT_TRUE(LoadRegistryText(Utf16LeFile(kVantor)));
  TRegistry reg;
  // With no SetRootKey, a TRegistry starts at HKEY_CURRENT_USER.
  EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\TAV"));
  EXPECT_EQ(reg.ReadString("User"), "cu");
  reg.SetRootKey(HKEY_LOCAL_MACHINE);  // closes the key
  EXPECT_FALSE(reg.ValueExists("User"));
  // A leading backslash makes the path start from the root, not from the open key.
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\TAV"));
  EXPECT_TRUE(reg.KeyExists("Vantor\\Alpha"));
  // A trailing backslash on the path is accepted.
  EXPECT_TRUE(reg.KeyExists("\\Software\\TAV\\Vantor\\"));
  // A key that cannot be opened leaves the open one open.
  EXPECT_FALSE(reg.OpenKeyReadOnly("Missing"));
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\TAV");
  ASSERT_TRUE(reg.OpenKeyReadOnly("Vantor"));
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\TAV\\Vantor");
  EXPECT_EQ(reg.ReadString("ClientPath"), "D:\\App\\");
  EXPECT_TRUE(reg.HasSubKeys());
  reg.CloseKey();
  EXPECT_FALSE(reg.ValueExists("ClientPath"));
  // The registry is read only: even with the create flag set, opening a missing key fails.
  EXPECT_FALSE(reg.OpenKey("Software\\New", true));  // nothing is ever created
}

TEST_F(RegistryTest, LoadsFilesNamedTheWindowsWay) {
  testing::TempFolder temp;
  temp.Write("Config/Vantor.reg", Utf16LeFile(kVantor));
  ClearPathMappings();
  // Mapping drive D to the temporary folder lets a Windows path reach the file written under it.
  SetDriveMapping('D', temp.Path());
  // The path's case differs from "Config/Vantor.reg" on disk, and the file is still found.
  EXPECT_TRUE(LoadRegistryFile("D:\\CONFIG\\vantor.REG"));
  std::string error;
  // The error text names the file that was missing.
  EXPECT_FALSE(LoadRegistryFile("D:\\Config\\Missing.reg", &error));
  ResetPathMappings();
  EXPECT_NE(error.find("Missing.reg"), std::string::npos);
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(reg.OpenKeyReadOnly("Software\\TAV\\Vantor"));
}

TEST_F(RegistryTest, SkippedLinesAreToldWithTheirLineAndWhy) {
  std::vector<TConfigWarning> told;
  ScopedConfigWarningHandler handler([&](const TConfigWarning& w) { told.push_back(w); });
  const char script[] =
      "REGEDIT4\r\n"                                     // 1
      "\r\n"                                             // 2
      "[HKEY_LOCAL_MACHINE\\Software\\TAV\\Vantor]\r\n"  // 3
      "\"ClientPath\"=\"D:\\\\App\\\\\"\r\n"             // 4: taken
      "ProfileType=1\r\n"                                // 5
      "\"Port\"=dword:1234567890\r\n"                    // 6
      "\"Open=x\r\n"                                     // 7
      "\"Text\"=\"x\" y\r\n"                             // 8
      "\"Blob\"=hex:1,zz\r\n"                            // 9
      "\"Kind\"=binary:00\r\n"                           // 10
      "; a comment\r\n"                                  // 11
      "[HKEY_NOWHERE\\Software]\r\n"                     // 12
      "\"Lost\"=\"x\"\r\n"                               // 13
      "[HKEY_LOCAL_MACHINE\\Software\r\n"                // 14
      "[HKEY_LOCAL_MACHINE\\A\\\\B]\r\n";                // 15
  // The third argument names the file in the warnings and in KeySource. Lines are counted from 1,
  // blank lines included, so the numbers in the comments of script are the ones reported.
  ASSERT_TRUE(LoadRegistryText(script, nullptr, "vantor.reg"));
  const std::vector<std::pair<int, std::string>> expected = {
      {5, "neither a key, a value nor a comment: ProfileType=1"},
      {6, "a dword is one to eight hexadecimal digits: \"Port\"=dword:1234567890"},
      {7, "the value's name has no closing quote: \"Open=x"},
      {8, "something follows the text's closing quote: \"Text\"=\"x\" y"},
      {9, "hexadecimal data is bytes of two digits separated by \",\": \"Blob\"=hex:1,zz"},
      {10, "the data is no \"text\", dword:, hex: or hex(n):: \"Kind\"=binary:00"},
      {12,
       "no such root key (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, ...): "
       "[HKEY_NOWHERE\\Software]"},
      {13, "a value of a key line that was skipped: \"Lost\"=\"x\""},
      {14, "a key without its closing \"]\": [HKEY_LOCAL_MACHINE\\Software"},
      {15, "a key path with an empty name in it: [HKEY_LOCAL_MACHINE\\A\\\\B]"},
  };
  ASSERT_EQ(told.size(), expected.size());
  for (std::size_t i = 0; i < told.size(); ++i) {
    EXPECT_EQ(told[i].File, "vantor.reg");
    EXPECT_EQ(told[i].Line, expected[i].first);
    EXPECT_EQ(told[i].Reason, "skipped: " + expected[i].second);
  }
  // What was taken still reads, and the key knows the line that wrote it.
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\TAV\\Vantor"));
  EXPECT_EQ(reg.ReadString("ClientPath"), "D:\\App\\");
  AnsiString file;
  int line = 0;
  // KeySource gives the line of the key's header, 3, not the line of a value under it.
  ASSERT_TRUE(reg.KeySource(file, line));
  EXPECT_EQ(file, "vantor.reg");
  EXPECT_EQ(line, 3);
  EXPECT_EQ(RegistrySources(), std::vector<AnsiString>{"vantor.reg"});
  // The same script loaded again tells nothing new.
  ASSERT_TRUE(LoadRegistryText(script, nullptr, "vantor.reg"));
  EXPECT_EQ(told.size(), expected.size());
}

}  // namespace
}  // namespace krp
