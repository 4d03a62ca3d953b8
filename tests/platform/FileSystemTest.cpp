#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/CodePage.h"
#include "tests/platform/TempFolder.h"

namespace krp {
namespace {

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearPathMappings();
    SetDriveMapping('d', temp.Path());
    temp.Write("App/Log/Alert.log", "x");
    temp.MakeFolder("App/Profile/bob");
  }
  void TearDown() override {
    ResetPathMappings();
    SetACP(CP_BIG5);
  }

  testing::TempFolder temp;
};

TEST_F(FileSystemTest, DriveLettersAndComponentsMatchWithoutRegardToCase) {
  struct Case {
    const char* path;
    std::string expected;
  } cases[] = {
      {"D:\\App\\Log\\Alert.log", temp / "App/Log/Alert.log"},
      {"d:\\APP\\log\\ALERT.LOG", temp / "App/Log/Alert.log"},
      {"D:\\app\\LOG\\", temp / "App/Log/"},
      {"D:/app/log", temp / "App/Log"},
      // The first missing component and all after it are kept as written.
      {"D:\\app\\New\\Sub\\x.TXT", temp / "App/New/Sub/x.TXT"},
      {"D:\\app\\.\\Log\\..\\..\\..\\App", temp / "App"},
      {"D:", temp.Path()},
  };
  for (const auto& c : cases) EXPECT_EQ(MapPath(c.path), c.expected) << c.path;
}

TEST_F(FileSystemTest, UnmappedDrivesAndSharesCannotBeReached) {
  EXPECT_EQ(MapPath("Q:\\App"), std::nullopt);
  EXPECT_EQ(MapPath("\\\\srv\\share\\App"), std::nullopt);
  EXPECT_EQ(MapPath("\\App"), std::nullopt);  // the current drive C: is not mapped
  EXPECT_EQ(MapPath(""), std::nullopt);
  EXPECT_FALSE(FileExists("Q:\\App\\Log\\Alert.log"));
  EXPECT_FALSE(ForceDirectories("Q:\\New"));
  EXPECT_FALSE(AppendFileBytes("Q:\\x.log", "x"));
}

TEST_F(FileSystemTest, SharesAndTheCurrentDriveMapThroughTheirMaps) {
  SetUncMapping("\\\\Srv\\Share", temp.Path());
  EXPECT_EQ(MapPath("\\\\SRV\\share\\app\\log"), temp / "App/Log");
  EXPECT_EQ(MapPath("\\\\srv\\share"), temp.Path());
  EXPECT_EQ(MapPath("\\\\srv\\other\\app"), std::nullopt);
  SetDriveMapping('C', temp.Path());
  EXPECT_EQ(MapPath("\\app\\log"), temp / "App/Log");
}

TEST_F(FileSystemTest, LocalPathsAreTakenAsTheyAreWithBackslashesAsSeparators) {
  EXPECT_EQ(MapPath(temp.Path() + "\\App\\Log\\Alert.log"), temp / "App/Log/Alert.log");
  EXPECT_EQ(MapPath(temp.Path() + "/app/log\\"), temp / "App/Log/");
  EXPECT_TRUE(FileExists(temp.Path() + "\\APP\\LOG\\alert.log"));
}

TEST_F(FileSystemTest, RelativePathsStartFromTheCurrentFolder) {
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(temp.Path());
  auto mapped = MapPath("app\\LOG");
  // ".." climbs above the current folder, as it does in any relative path of this machine
  // (a drive's folder, by contrast, is the top that a Windows path can reach).
  std::filesystem::current_path(temp / "App/Log");
  auto climbed = MapPath("../../app/log/alert.log");
  std::filesystem::current_path(previous);
  EXPECT_EQ(mapped, temp / "App/Log");
  EXPECT_EQ(climbed, temp / "App/Log/Alert.log");
  EXPECT_EQ(MapPath("D:\\..\\..\\app"), temp / "App");
}

// 許 (B3 5C) and 功 (A5 5C) end in the byte of "\": splitting byte-wise would look for a
// folder named B3 and another named A5.
TEST_F(FileSystemTest, Big5FolderWhoseTrailByteIsABackslash) {
  temp.Write("許功/Data.ini", "x");
  const AnsiString path = Big5("D:\\許功\\DATA.INI");
  EXPECT_EQ(MapPath(path), temp / "許功/Data.ini");
  EXPECT_TRUE(FileExists(path));
  EXPECT_TRUE(DirectoryExists(Big5("D:\\許功\\")));
  EXPECT_TRUE(ForceDirectories(Big5("D:\\許功\\許\\Log")));
  EXPECT_TRUE(std::filesystem::is_directory(temp / "許功/許/Log"));
}

TEST_F(FileSystemTest, FilesAndFolders) {
  EXPECT_TRUE(FileExists("D:\\app\\log\\alert.log"));
  EXPECT_FALSE(FileExists("D:\\app\\log"));  // a folder is no file
  EXPECT_TRUE(DirectoryExists("D:\\app\\log"));
  EXPECT_FALSE(DirectoryExists("D:\\app\\log\\alert.log"));
  EXPECT_FALSE(FileExists("D:\\app\\log\\missing.log"));

  // Existing folders are reused whatever their case; the rest is created as written.
  EXPECT_TRUE(ForceDirectories("D:\\APP\\profile\\Ann\\Sub\\"));
  EXPECT_TRUE(std::filesystem::is_directory(temp / "App/Profile/Ann/Sub"));
  EXPECT_FALSE(std::filesystem::exists(temp / "APP"));
  EXPECT_TRUE(ForceDirectories("D:\\App"));
  EXPECT_FALSE(ForceDirectories("D:\\App\\Log\\Alert.log\\Sub"));  // a file is in the way

  EXPECT_TRUE(AppendFileBytes("D:\\app\\log\\alert.log", "y"));
  EXPECT_TRUE(AppendFileBytes("D:\\app\\log\\new.log", "z"));
  std::string bytes;
  EXPECT_TRUE(ReadFileBytes("D:\\App\\Log\\Alert.log", bytes));
  EXPECT_EQ(bytes, "xy");
  EXPECT_EQ(temp.Read("App/Log/new.log"), "z");
  EXPECT_TRUE(WriteFileBytes("D:\\app\\log\\ALERT.log", "w"));
  EXPECT_EQ(temp.Read("App/Log/Alert.log"), "w");
  EXPECT_FALSE(ReadFileBytes("D:\\app\\log\\missing.log", bytes));
  EXPECT_TRUE(DeleteFile("D:\\app\\log\\new.LOG"));
  EXPECT_FALSE(DeleteFile("D:\\app\\log\\new.LOG"));
  EXPECT_FALSE(DeleteFile("D:\\app\\log"));
}

// Names mapped before are kept and checked with one stat; what changes on disk meanwhile is
// still seen. The files are dated long ago, as an installation's are, so that the kept
// answers are trusted.
TEST_F(FileSystemTest, AKeptMappingSeesFilesCreatedRenamedAndRemoved) {
  const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  temp.Write("App/VantorC.ini", "x");
  for (const char* path : {"App/VantorC.ini", "App"})
    std::filesystem::last_write_time(temp / path, longAgo);
  TFileStamp stamp;
  EXPECT_EQ(MapPathStamped("D:\\app\\vantorc.ini", stamp), temp / "App/VantorC.ini");
  EXPECT_TRUE(stamp.IsFile);
  EXPECT_FALSE(ChangedJustNow(stamp));
  EXPECT_FALSE(FileExists("D:\\app\\vantors.ini"));

  // Created after it was looked for; renamed to another case; removed.
  temp.Write("App/VANTORS.INI", "y");
  EXPECT_TRUE(FileExists("D:\\app\\vantors.ini"));
  std::filesystem::rename(temp / "App/VantorC.ini", temp / "App/vantorc.INI");
  EXPECT_EQ(MapPath("D:\\app\\vantorc.ini"), temp / "App/vantorc.INI");
  std::filesystem::remove(temp / "App/vantorc.INI");
  EXPECT_FALSE(FileExists("D:\\app\\vantorc.ini"));
  EXPECT_EQ(MapPath("D:\\app\\vantorc.ini"), temp / "App/vantorc.ini");

  // Another map for the drive is another answer.
  SetDriveMapping('D', (temp / "App").c_str());
  EXPECT_TRUE(FileExists("D:\\vantors.ini"));
  EXPECT_FALSE(FileExists("D:\\app\\vantors.ini"));
}

TEST_F(FileSystemTest, ListingAFolderGivesItsFilesOnly) {
  temp.Write("App/Resource/Report1.emf", "x");
  temp.Write("App/Resource/報表.emf", "x");
  temp.MakeFolder("App/Resource/Sub");
  std::vector<AnsiString> names;
  ASSERT_TRUE(ListFiles("D:\\app\\RESOURCE", names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<AnsiString>{"Report1.emf", Big5("報表.emf")}));
  EXPECT_TRUE(DeleteFile("D:\\app\\resource\\" + names[1]));  // the names find the files
  ASSERT_TRUE(ListFiles("D:\\app\\resource\\sub", names));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(ListFiles("D:\\app\\missing", names));
  EXPECT_FALSE(ListFiles("Q:\\app", names));
}

TEST_F(FileSystemTest, MappingsStartFromTheEnvironment) {
  testing::TempFolder other;
  ::setenv("KRP_PATH_MAP",
           ("x:=" + temp.Path() + ";\\\\srv\\share=" + other.Path() + ";junk;Y:=").c_str(), 1);
  ResetPathMappings();
  ::unsetenv("KRP_PATH_MAP");
  EXPECT_EQ(MapPath("X:\\app"), temp / "App");
  EXPECT_EQ(MapPath("\\\\SRV\\Share\\f"), other / "f");
  EXPECT_EQ(DriveMapping('Y'), std::nullopt);
  EXPECT_EQ(DriveMapping('D'), std::nullopt);
}

}  // namespace
}  // namespace krp
