/*
 * Tests the system queries a host module needs. GetUserName reports a name only when it fits the
 * given buffer, and GetModuleFileName gives the file of the code at an address, optionally cut to
 * a buffer size. Shell requests are recorded instead of being run. Overrides stand in for the user
 * name, module file and executable file, and TearDown clears each of them and the recorded
 * requests so later tests see real values again.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Shell.h"

namespace krp {
namespace {

class SystemInfoTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetUserNameOverride(std::nullopt);
    SetModuleFileNameOverride(std::nullopt);
    SetExeFileNameOverride(std::nullopt);
    ClearShellRequests();
  }
};

TEST_F(SystemInfoTest, UserNameMustFitItsBuffer) {
  struct Case {
    std::size_t length;
    std::uint32_t buffer;
    bool fits;
  } cases[] = {
      {0, 32, true},   {1, 32, true}, {31, 32, true}, {32, 32, false},
      {40, 32, false}, {5, 6, true},  {5, 5, false},
  };
  for (const auto& c : cases) {
    // The name fits only when its length is below the buffer, leaving room for a terminator: 31 in
    // 32 fits, 32 in 32 does not. On failure the name is emptied, not left as "previous".
    SetUserNameOverride(AnsiString(c.length, 'u'));
    AnsiString name = "previous";
    EXPECT_EQ(GetUserName(name, c.buffer), c.fits) << c.length << " in " << c.buffer;
    EXPECT_EQ(name, c.fits ? AnsiString(c.length, 'u') : AnsiString())
        << c.length << " in " << c.buffer;
  }
  // A Big5 name counts its bytes: 16 characters are 32 bytes.
  AnsiString wide;
  // Each Big5 character takes two bytes, so 16 of them make 32 bytes, which do not fit in 32.
  for (int i = 0; i < 16; ++i) wide += Big5("許");
  SetUserNameOverride(wide);
  AnsiString name;
  EXPECT_FALSE(GetUserName(name, 32));
}

TEST_F(SystemInfoTest, UserNameDefaultsToTheLoginName) {
  AnsiString name;
  ASSERT_TRUE(GetUserName(name, 256));
  EXPECT_FALSE(name.empty());
}

TEST_F(SystemInfoTest, ModuleAndExecutableFileNames) {
  // /proc/self/exe is canonicalized because the expected name is compared with symbolic links
  // resolved.
  const std::string exe = std::filesystem::canonical("/proc/self/exe").string();
  EXPECT_EQ(GetExeFileName(), exe);
  EXPECT_EQ(GetModuleFileName(nullptr), exe);
  static int inThisProgram = 0;
  EXPECT_EQ(GetModuleFileName(&inThisProgram), exe);
  // The platform is a shared library of its own.
  EXPECT_EQ(
      std::filesystem::path(GetModuleFileName(reinterpret_cast<const void*>(&Now))).filename(),
      "libkrp_platform.so");

  SetExeFileNameOverride("D:\\Host\\Shell.exe");
  EXPECT_EQ(GetModuleFileName(nullptr), "D:\\Host\\Shell.exe");
  SetModuleFileNameOverride("D:\\Host\\KRPQ07C.dll");
  EXPECT_EQ(GetModuleFileName(&inThisProgram), "D:\\Host\\KRPQ07C.dll");
  // A buffer of 8 keeps 7 characters plus the terminator: "D:\Host".
  EXPECT_EQ(GetModuleFileName(&inThisProgram, 8), "D:\\Host");
  SetModuleFileNameOverride("D:\\" + std::string(300, 'x') + ".dll");
  // A long override is cut to 259 characters.
  EXPECT_EQ(GetModuleFileName(&inThisProgram).size(), 259u);
}

TEST_F(SystemInfoTest, ShellRequestsAreRecorded) {
  // Each call is only recorded, in order with its verb, file and the number passed, and reports
  // success.
  EXPECT_TRUE(ShellExecuteVerb("properties", "D:\\Host\\KRPQ07C.dll", 12));
  EXPECT_TRUE(ShellExecuteVerb("open", "x", 0));
  EXPECT_EQ(ShellRequests(), (std::vector<ShellRequest>{{"properties", "D:\\Host\\KRPQ07C.dll", 12},
                                                        {"open", "x", 0}}));
  ClearShellRequests();
  EXPECT_TRUE(ShellRequests().empty());
}

}  // namespace
}  // namespace krp
