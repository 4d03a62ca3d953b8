/*
 * Checks WriteAlertLog, which appends a time-stamped line to a log file named from a name and a
 * period. The file goes in the Log folder under the installation's ClientPath registry value, then
 * ServerPath, then the executable's folder. The fixture maps drive D to a temporary folder, fixes
 * the clock and executable path, and loads registry text. TearDown undoes each of these, along
 * with the format settings, so no test leaks state into the next.
 */
#include "lib/AlertLog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/FormatSettings.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"
#include "tests/platform/TempFolder.h"

namespace krp {
namespace {

class AlertLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearPathMappings();
    SetDriveMapping('D', temp.Path());
    SetExeFileNameOverride(temp.Path() + "/Host/shell");
    // The fixed moment 2004-01-02 08:30:05.007 appears in each stamp as [2004/01/02 08:30:05:007].
    FixClock(EncodeDateTime({2004, 1, 2, 8, 30, 5, 7}));
  }
  void TearDown() override {
    ReleaseClock();
    ClearRegistry();
    ResetPathMappings();
    SetExeFileNameOverride(std::nullopt);
    ProcessFormatSettings() = FormatSettings{};
  }
  void Installation(std::string_view values) {
    ASSERT_TRUE(LoadRegistryText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\TAV\\Vantor]\n" +
                                 std::string(values)));
  }

  testing::TempFolder temp;
};

TEST_F(AlertLogTest, WritesADailyFileInTheClientLogFolder) {
  // ClientPath ends in a backslash, and the existing folder "app" receives the log, so the
  // folder's case need not match.
  Installation("\"ClientPath\"=\"D:\\\\App\\\\\"\n\"ServerPath\"=\"D:\\\\Srv\"\n");
  temp.MakeFolder("app");
  EXPECT_TRUE(WriteAlertLog("libstrs", Big5("轉換失敗"), "D"));
  EXPECT_EQ(temp.Read("app/Log/Alert_libstrs_20040102.log"),
            "[2004/01/02 08:30:05:007] " + Big5("轉換失敗") + "\r\n");
}

TEST_F(AlertLogTest, FileNamePerPeriodAndName) {
  Installation("\"ClientPath\"=\"D:\\\\App\"\n");
  // Periods "D", "d" and "" name a daily file, "M" a monthly file and "Y" a yearly file. A name
  // containing a dot gets no ".log" appended, and a ClientPath with no trailing backslash still
  // works.
  struct Case {
    const char* name;
    const char* period;
    const char* file;
  } cases[] = {
      {"libstrs", "D", "Alert_libstrs_20040102.log"},
      {"libstrs", "M", "Alert_libstrs_200401.log"},
      {"libstrs", "Y", "Alert_libstrs_2004.log"},
      {"libstrs", "d", "Alert_libstrs_20040102.log"},
      {"libstrs", "", "Alert_libstrs_20040102.log"},
      {"lib.strs", "D", "Alert_lib.strs_20040102"},
      {"x.txt", "Y", "Alert_x.txt_2004"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(WriteAlertLog(c.name, "line", c.period)) << c.file;
    EXPECT_TRUE(std::filesystem::is_regular_file(temp / ("App/Log/" + std::string(c.file))))
        << c.file;
  }
}

TEST_F(AlertLogTest, CallsOfOneDayAppendInOrder) {
  Installation("\"ClientPath\"=\"D:\\\\App\\\\\"\n");
  EXPECT_TRUE(WriteAlertLog("libstrs", "first", "D"));
  // The last millisecond of the day still appends to the same file, and midnight starts a new one.
  FixClock(EncodeDateTime({2004, 1, 2, 23, 59, 59, 999}));
  EXPECT_TRUE(WriteAlertLog("libstrs", "second", "D"));
  FixClock(EncodeDateTime({2004, 1, 3, 0, 0, 0, 0}));
  EXPECT_TRUE(WriteAlertLog("libstrs", "next day", "D"));
  EXPECT_EQ(temp.Read("App/Log/Alert_libstrs_20040102.log"),
            "[2004/01/02 08:30:05:007] first\r\n[2004/01/02 23:59:59:999] second\r\n");
  EXPECT_EQ(temp.Read("App/Log/Alert_libstrs_20040103.log"),
            "[2004/01/03 00:00:00:000] next day\r\n");
}

TEST_F(AlertLogTest, TimeStampUsesTheProcessSeparators) {
  Installation("\"ClientPath\"=\"D:\\\\App\\\\\"\n");
  // The stamp takes its separators from ProcessFormatSettings; TearDown resets them.
  ProcessFormatSettings().DateSeparator = '-';
  ProcessFormatSettings().TimeSeparator = '.';
  EXPECT_TRUE(WriteAlertLog("libstrs", "x", "D"));
  EXPECT_EQ(temp.Read("App/Log/Alert_libstrs_20040102.log"), "[2004-01-02 08.30.05.007] x\r\n");
}

TEST_F(AlertLogTest, FallsBackToTheServerFolderThenTheExecutableFolder) {
  // An empty ClientPath falls back to ServerPath.
  Installation("\"ClientPath\"=\"\"\n\"ServerPath\"=\"D:\\\\Srv\\\\\"\n");
  EXPECT_TRUE(WriteAlertLog("a", "x", "Y"));
  EXPECT_TRUE(std::filesystem::exists(temp / "Srv/Log/Alert_a_2004.log"));

  ClearRegistry();  // no key: beside the host executable, created on first use
  EXPECT_TRUE(WriteAlertLog("a", "x", "Y"));
  EXPECT_EQ(temp.Read("Host/Log/Alert_a_2004.log"), "[2004/01/02 08:30:05:007] x\r\n");
}

TEST_F(AlertLogTest, FailuresAnswerFalse) {
  // Each failure gives false rather than an exception: a missing drive, a folder where the log
  // file should be, and a file where the Log folder should be.
  Installation("\"ClientPath\"=\"Q:\\\\App\\\\\"\n");  // a drive that does not exist
  EXPECT_FALSE(WriteAlertLog("libstrs", "x", "D"));

  Installation("\"ClientPath\"=\"D:\\\\App\\\\\"\n");
  temp.MakeFolder("App/Log/Alert_dir_20040102.log");  // a folder where the file should be
  EXPECT_FALSE(WriteAlertLog("dir", "x", "D"));

  std::filesystem::remove_all(temp / "App/Log");
  temp.Write("App/Log", "a file where the folder should be");
  EXPECT_FALSE(WriteAlertLog("libstrs", "x", "D"));
}

TEST_F(AlertLogTest, FileNamesLongerThan255CharactersAreRefused) {
  Installation("\"ClientPath\"=\"D:\\\\App\\\\\"\n");
  // D:\App\Log\Alert_ is 17 characters, _20040102.log another 13.
  EXPECT_TRUE(WriteAlertLog(std::string(225, 'n'), "x", "D"));
  EXPECT_FALSE(WriteAlertLog(std::string(226, 'n'), "x", "D"));
  EXPECT_FALSE(
      std::filesystem::exists(temp / ("App/Log/Alert_" + std::string(226, 'n') + "_20040102.log")));
}

}  // namespace
}  // namespace krp
