/*
 * Tests TIniFile, the reader and writer of profile files reached through mapped drive paths. It
 * covers how sections and keys are found without regard to case, how blanks, quotes and malformed
 * lines are handled, decimal-only numbers, Big5 and byte-order-marked text, and writes that
 * replace the first entry or append one. It also covers warnings for lines no read can see, and
 * rereading of a file changed on disk unless the reader is pinned. The fixture maps D to a
 * temporary folder.
 */
#include "platform/IniFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/CodePage.h"
#include "platform/ConfigWarnings.h"
#include "platform/FileSystem.h"
#include "tests/platform/TempFolder.h"

namespace krp {
namespace {

class IniFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only D is mapped, so Q paths cannot be reached.
    ClearPathMappings();
    SetDriveMapping('D', temp.Path());
  }
  void TearDown() override { ResetPathMappings(); }

  // The path differs in case from the file written, so every test also exercises case-insensitive
  // path mapping.
  TIniFile Ini(std::string_view content) {
    temp.Write("App/VantorC.ini", content);
    return TIniFile("D:\\APP\\vantorc.INI");
  }

  testing::TempFolder temp;
};

TEST_F(IniFilesTest, MissingFileSectionOrKeyGivesTheDefault) {
  // A missing file and an unmapped drive both read as empty rather than raising.
  TIniFile missing("D:\\App\\Missing.ini");
  EXPECT_EQ(missing.ReadString("CodePage", "UICodePage", "950"), "950");
  EXPECT_EQ(missing.ReadInteger("Server Information", "ServerPort", 211), 211);
  EXPECT_TRUE(missing.ReadSection("WorkDLLPath").empty());
  EXPECT_FALSE(missing.SectionExists("CodePage"));
  TIniFile unmapped("Q:\\App\\VantorC.ini");
  EXPECT_EQ(unmapped.ReadString("CodePage", "UICodePage", "950"), "950");

  TIniFile ini = Ini("[CodePage]\r\nUICodePage=936\r\n");
  EXPECT_EQ(ini.ReadString("Other", "UICodePage", "950"), "950");
  EXPECT_EQ(ini.ReadString("CodePage", "DBCodePage", "950"), "950");
  EXPECT_EQ(ini.ReadString("CodePage", "DBCodePage", "x  "),
            "x");  // trailing blanks of a default go
}

TEST_F(IniFilesTest, ValuesAsTheProfileCallsReadThem) {
  TIniFile ini =
      Ini("; comment\r\n"
          "  [ Server Information ]  \r\n"
          "  ComputerName  =  host1;host2;  \r\n"
          "Quoted=\"  spaced  \"\r\n"
          "Single='x'\r\n"
          "Mixed=\"x'\r\n"
          "Lone=\"\r\n"
          "Empty=\r\n"
          "Inner=a=b\r\n"
          "\tTabbed\t=\tv\t\r\n");
  // Names and values lose the spaces and tabs around them and around "=", and only the first "="
  // splits, so Inner gives "a=b". Matching quotes of either kind are removed while the blanks
  // inside them stay; mismatched or lone quotes are kept.
  struct Case {
    const char* key;
    const char* expected;
  } cases[] = {
      {"computername", "host1;host2;"},
      {"  ComputerName ", "host1;host2;"},
      {"Quoted", "  spaced  "},
      {"Single", "x"},
      {"Mixed", "\"x'"},
      {"Lone", "\""},
      {"Empty", ""},
      {"Inner", "a=b"},
      {"Tabbed", "v"},
      {"Missing", "dflt"},
  };
  // The section is matched ignoring case and the blanks inside its brackets.
  for (const auto& c : cases)
    EXPECT_EQ(ini.ReadString("SERVER information", c.key, "dflt"), c.expected) << c.key;
}

TEST_F(IniFilesTest, FirstEntryOfAKeyAndFirstSectionOfANameWin) {
  TIniFile ini =
      Ini("[WorkDLLPath]\n"
          "Lib=C:\\X\n"
          "Other=\\Lib\n"
          "LIB=D:\\Second\n"
          "[workdllpath]\n"
          "Late=never seen\n");
  // LIB duplicates Lib and is not read; the second [workdllpath] is the same section by case and
  // is ignored entirely.
  EXPECT_EQ(ini.ReadString("WorkDLLPath", "lib", ""), "C:\\X");
  EXPECT_EQ(ini.ReadString("WorkDLLPath", "Late", "none"), "none");
  // ReadSection lists all three key lines, but ReadSectionValues looks each name up, so LIB shows
  // the first entry's value, C:\X.
  EXPECT_EQ(ini.ReadSection("WorkDLLPath"), (std::vector<AnsiString>{"Lib", "Other", "LIB"}));
  EXPECT_EQ(ini.ReadSectionValues("WorkDLLPath"),
            (std::vector<AnsiString>{"Lib=C:\\X", "Other=\\Lib", "LIB=C:\\X"}));
}

TEST_F(IniFilesTest, MalformedLinesAreNoKeys) {
  TIniFile ini =
      Ini("Before=any section\n"
          "[WorkDLLPath]\n"
          "NoEquals\n"
          ";Commented=x\n"
          "=no name\n"
          "[Unclosed\n"   // no "]" and no "=": neither section nor key
          "[Half=open\n"  // no "]": a key
          "Real=1\n"
          "\n"
          "[Next]\n");
  // Lines before any section, lines without "=", comments and empty names are dropped. "[Unclosed"
  // starts no section, so Real stays under WorkDLLPath, and "[Half" becomes a key name.
  EXPECT_EQ(ini.ReadSection("WorkDLLPath"), (std::vector<AnsiString>{"[Half", "Real"}));
  EXPECT_EQ(ini.ReadString("WorkDLLPath", "NoEquals", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("WorkDLLPath", "", "dflt"), "dflt");
  // Only closed headers make sections, so the line before the first one belongs to none.
  EXPECT_EQ(ini.ReadSections(), (std::vector<AnsiString>{"WorkDLLPath", "Next"}));
  EXPECT_TRUE(ini.SectionExists("next"));
  EXPECT_TRUE(ini.ValueExists("workdllpath", "REAL"));
  EXPECT_FALSE(ini.ValueExists("workdllpath", "NoEquals"));
}

TEST_F(IniFilesTest, NumbersAreDecimal) {
  TIniFile ini = Ini("[S]\nPort=212\nHex=0x1F\nDollar=$1F\nText=abc\nBlank= \nYes=1\nNo=0\n");
  EXPECT_EQ(ini.ReadInteger("S", "Port", 211), 212);
  // The 0x and $ forms, plain text and blanks all fall back to the default.
  EXPECT_EQ(ini.ReadInteger("S", "Hex", 211), 211);
  EXPECT_EQ(ini.ReadInteger("S", "Dollar", 211), 211);
  EXPECT_EQ(ini.ReadInteger("S", "Text", 211), 211);
  EXPECT_EQ(ini.ReadInteger("S", "Blank", 211), 211);
  // ReadBool takes 1 as true and 0 as false; a missing key gives the default.
  EXPECT_TRUE(ini.ReadBool("S", "Yes", false));
  EXPECT_FALSE(ini.ReadBool("S", "No", true));
  EXPECT_TRUE(ini.ReadBool("S", "Missing", true));
}

// 也 is A4 5D: its trail byte is "]"; 許 is B3 5C.
TEST_F(IniFilesTest, Big5NamesAndValuesAreWholeCharacters) {
  // The header's first trail byte is "]" and the value's is "\": reading by bytes would end the
  // header early or cut the value.
  TIniFile ini = Ini(Big5("[也設定]\r\n名稱=許功\r\n[α]\r\nK=v\r\n"));
  EXPECT_EQ(ini.ReadString(Big5("也設定"), Big5("名稱"), ""), Big5("許功"));
  EXPECT_EQ(ini.ReadString(Big5("Α"), "k", ""), "v");  // Greek capitals match small letters
}

TEST_F(IniFilesTest, FilesWithAByteOrderMarkAreConverted) {
  // The UTF-8 value after the mark comes out as the same bytes that Big5 gives for that text.
  TIniFile utf8 = Ini("\xEF\xBB\xBF[S]\nName=許功\n");
  EXPECT_EQ(utf8.ReadString("S", "Name", ""), Big5("許功"));
  // The length 16 must be given because the text holds NUL bytes; without it the string would stop
  // at the first one.
  TIniFile utf16 = Ini(std::string("\xFF\xFE[\0S\0]\0\n\0K\0=\0v\0", 16));
  EXPECT_EQ(utf16.ReadString("S", "K", ""), "v");
}

TEST_F(IniFilesTest, WritingReplacesTheFirstEntryOrAddsOne) {
  // The write matches section and key ignoring case, replaces only the first K and drops the
  // leading blank of " 3". A new key goes after the section's last entry, before its blank line. A
  // new section is added at the end after a blank line, all with CRLF.
  TIniFile ini = Ini("[A]\r\nK=1\r\nK=2\r\n\r\n[B]\r\nX=y\r\n");
  ini.WriteString("a", "k", " 3");
  ini.WriteString("A", "New", "n");
  ini.WriteString("C", "Z", "z");
  EXPECT_EQ(temp.Read("App/VantorC.ini"),
            "[A]\r\nK=3\r\nK=2\r\nNew=n\r\n\r\n[B]\r\nX=y\r\n\r\n[C]\r\nZ=z\r\n");
  TIniFile created("D:\\App\\New\\Created.ini");
  EXPECT_THROW(created.WriteString("S", "K", "v"), EIniFileException);  // its folder is missing
  TIniFile fresh("D:\\App\\Fresh.ini");
  // A file that does not yet exist is created when its folder exists, and the integer reads back.
  fresh.WriteInteger("S", "N", 7);
  EXPECT_EQ(fresh.ReadInteger("S", "N", 0), 7);
}

TEST_F(IniFilesTest, LinesNoReadCanSeeAreToldOnce) {
  std::vector<TConfigWarning> told;
  // Warnings go to this handler while it is in scope.
  ScopedConfigWarningHandler handler([&](const TConfigWarning& w) { told.push_back(w); });
  TIniFile ini =
      Ini("Early=1\r\n"              // 1
          "; comment\r\n"            // 2
          "[Server Information\r\n"  // 3
          "ComputerName=host\r\n"    // 4
          "just words\r\n"           // 5
          "=orphan\r\n"              // 6
          "[CodePage]\r\n"           // 7
          "UICodePage=936\r\n");     // 8
  EXPECT_EQ(ini.ReadString("CodePage", "UICodePage", ""), "936");
  // ComputerName sits under an unclosed header, so it counts as before any section and is not
  // found.
  EXPECT_EQ(ini.ReadString("Server Information", "ComputerName", "none"), "none");
  const std::vector<std::pair<int, std::string>> expected = {
      {1, "a key before the first section: Early=1"},
      {3, "a section without its closing \"]\": [Server Information"},
      {4, "a key before the first section: ComputerName=host"},
      {5, "neither a section, a key (no \"=\") nor a comment: just words"},
      {6, "a key without a name: =orphan"},
  };
  ASSERT_EQ(told.size(), expected.size());
  for (std::size_t i = 0; i < told.size(); ++i) {
    // The file is named by the path given to TIniFile, not by the mapped local path.
    EXPECT_EQ(told[i].File, "D:\\APP\\vantorc.INI");
    EXPECT_EQ(told[i].Line, expected[i].first);
    EXPECT_EQ(told[i].Reason, "skipped: " + expected[i].second);
  }
  // SectionLine and KeyLine count lines from 1 and give 0 for what is not found, including the
  // unclosed section.
  EXPECT_EQ(ini.SectionLine("codepage"), 7);
  EXPECT_EQ(ini.SectionLine("Server Information"), 0);
  EXPECT_EQ(ini.KeyLine("CodePage", "uicodepage"), 8);
  EXPECT_EQ(ini.KeyLine("CodePage", "DBCodePage"), 0);
}

TEST_F(IniFilesTest, AFileChangedOnDiskIsReadAgainAndAPinnedReaderKeepsWhatItRead) {
  // Written long ago, as an installation's configuration is: reads of it are kept.
  const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  TIniFile ini = Ini("[CodePage]\r\nUICodePage=936\r\n");
  // Dating the file an hour back lets readers keep what they parsed; a file changed just now would
  // not be trusted.
  std::filesystem::last_write_time(temp / "App/VantorC.ini", longAgo);
  EXPECT_EQ(ini.ReadString("CodePage", "UICodePage", ""), "936");
  TIniFile pinned("D:\\App\\VantorC.ini");
  // Pin holds on to the content as it is now, so later changes on disk do not reach this reader.
  pinned.Pin();

  // Rewritten with text of the same length, once and again within the clock's tick.
  for (const char* page : {"950", "932"}) {
    // Each text has the same length and lands within one timestamp tick, so a check by size and
    // time alone would miss it; the reader must still see each new value.
    temp.Write("App/VantorC.ini", std::string("[CodePage]\r\nUICodePage=") + page + "\r\n");
    EXPECT_EQ(ini.ReadString("CodePage", "UICodePage", ""), page);
  }
  EXPECT_EQ(pinned.ReadString("CodePage", "UICodePage", ""), "936");
  // Writing through it unpins it.
  pinned.WriteString("CodePage", "DBCodePage", "950");
  // After the write, the reader sees the current file, 932, not its pinned copy, and the other
  // reader sees the new key.
  EXPECT_EQ(pinned.ReadString("CodePage", "UICodePage", ""), "932");
  EXPECT_EQ(ini.ReadString("CodePage", "DBCodePage", ""), "950");
}

}  // namespace
}  // namespace krp
