/*
 * Checks the Windows-style library loader. LoadLibrary takes a drive-letter path, maps it through
 * the drive mappings, matches folder and file names without regard to case, and falls back from a
 * missing .dll to a .so of the same stem. GetProcAddress finds exports by exact name, and failures
 * answer null. SetUp maps drive T to a temporary folder and copies the one test library there
 * under both names; TearDown puts the mappings back.
 */
#include "platform/DynLib.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileSystem.h"
#include "platform/SystemInfo.h"
#include "tests/platform/TempFolder.h"

namespace krp {
namespace {

using ClickFunction = int (*)(int);
using AddressFunction = const void* (*)();

class DynLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing first leaves only the T mapping below in effect, whatever the environment holds.
    ClearPathMappings();
    SetDriveMapping('T', temp.Path());
    std::filesystem::create_directories(temp / "Bin/QuintaryDll");
    std::filesystem::copy_file(KRP_TEST_DYNLIB, temp / "Bin/QuintaryDll/Quintary.dll");
    std::filesystem::copy_file(KRP_TEST_DYNLIB, temp / "Bin/Pixbank.so");
  }
  void TearDown() override { ResetPathMappings(); }

  testing::TempFolder temp;
};

TEST_F(DynLibTest, LoadsByWindowsNameInAnyCaseAndResolvesByName) {
  HMODULE library = LoadLibrary("T:\\BIN\\quintarydll\\QUINTARY.DLL");
  ASSERT_NE(library, nullptr) << LastLibraryError();
  auto click = reinterpret_cast<ClickFunction>(GetProcAddress(library, "MyOnClick"));
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click(20), 41);
  EXPECT_EQ(GetProcAddress(library, "NoSuchFunction"), nullptr);
  EXPECT_EQ(GetProcAddress(library, "myonclick"), nullptr);  // function names keep their case

  auto address = reinterpret_cast<AddressFunction>(GetProcAddress(library, "AddressInLibrary"));
  ASSERT_NE(address, nullptr);
  // AddressInLibrary returns an address inside the loaded library, so GetModuleFileName of it
  // names the real file on disk, not the Windows-form path that was asked for.
  EXPECT_EQ(GetModuleFileName(address()), temp / "Bin/QuintaryDll/Quintary.dll");
  EXPECT_TRUE(FreeLibrary(library));
}

TEST_F(DynLibTest, ADllThatIsNotThereIsLookedForAsSo) {
  // There is no Pixbank.dll, only Pixbank.so, so the fallback must find it even though the stem is
  // written in another case.
  HMODULE library = LoadLibrary("T:\\Bin\\PIXBANK.dll");
  ASSERT_NE(library, nullptr) << LastLibraryError();
  EXPECT_NE(GetProcAddress(library, "MyOnClick"), nullptr);
  EXPECT_TRUE(FreeLibrary(library));
}

TEST_F(DynLibTest, ABareNameIsAlsoLookedForInTheDllDirectory) {
  // Not beside the test program, nor in the current folder: only where the host says.
  EXPECT_EQ(LoadLibrary("Quintary.dll"), nullptr);
  SetDllDirectory(temp.Path() + "/Bin/QuintaryDll");
  HMODULE library = LoadLibrary("Quintary.dll");
  SetDllDirectory("");
  ASSERT_NE(library, nullptr) << LastLibraryError();
  EXPECT_NE(GetProcAddress(library, "MyOnClick"), nullptr);
  EXPECT_TRUE(FreeLibrary(library));
  // With the DLL directory cleared again, the bare name is not found.
  EXPECT_EQ(LoadLibrary("Quintary.dll"), nullptr);
}

TEST_F(DynLibTest, FailuresAnswerNull) {
  EXPECT_EQ(LoadLibrary("T:\\Bin\\Missing.dll"), nullptr);
  EXPECT_NE(LastLibraryError().find("Missing.dll"), std::string::npos);
  // The library exists under T, but Q has no mapping, so this path cannot reach it.
  EXPECT_EQ(LoadLibrary("Q:\\Bin\\QuintaryDll\\Quintary.dll"), nullptr);  // unmapped drive
  EXPECT_EQ(LoadLibrary(""), nullptr);
  temp.Write("Bin/NotALibrary.dll", "plain text");
  // A file that exists but is no library fails at load time, and the error text is still filled
  // in.
  EXPECT_EQ(LoadLibrary("T:\\Bin\\NotALibrary.dll"), nullptr);
  EXPECT_FALSE(LastLibraryError().empty());
  EXPECT_EQ(GetProcAddress(nullptr, "MyOnClick"), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
}

}  // namespace
}  // namespace krp
