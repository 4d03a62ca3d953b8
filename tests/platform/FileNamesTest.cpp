/*
 * Tests the Windows-form file name helpers on ANSI strings, where the trail byte of a Big5
 * double-byte character can equal the backslash. Splitting and trailing-delimiter checks must step
 * by whole characters, so such a byte is never taken as a separator. A path that starts with "/"
 * splits at both "/" and "\", while one in Windows form splits only at "\" and after a drive's
 * ":".
 */
#include "platform/FileNames.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace krp {
namespace {

// 許 is B3 5C and 功 is A5 5C: both end in the byte of "\".
TEST(FileNames, SplitsWindowsFormPathsAtWholeCharacters) {
  // The folder ends in a real backslash that follows two characters whose trail bytes are also
  // backslashes.
  const AnsiString folder = Big5("D:\\許功\\");
  struct Case {
    AnsiString path, filePath, fileDir, fileName, ext;
  } cases[] = {
      {"D:\\App\\Log\\a.txt", "D:\\App\\Log\\", "D:\\App\\Log", "a.txt", ".txt"},
      {folder + "a.log", folder, Big5("D:\\許功"), "a.log", ".log"},
      {Big5("D:\\App\\許"), "D:\\App\\", "D:\\App", Big5("許"), ""},
      {"D:\\", "D:\\", "D:\\", "", ""},
      {"D:a.b", "D:", "D:", "a.b", ".b"},
      {"D:\\a.b\\c", "D:\\a.b\\", "D:\\a.b", "c", ""},
      {"\\\\srv\\share\\x.ini", "\\\\srv\\share\\", "\\\\srv\\share", "x.ini", ".ini"},
      {"Lib/x.dll", "", "", "Lib/x.dll", ".dll"},  // "/" is no separator in a Windows-form path
      {"/srv/krp\\Log/x.ini", "/srv/krp\\Log/", "/srv/krp\\Log", "x.ini", ".ini"},
      {"/", "/", "/", "", ""},
  };
  for (const auto& c : cases) {
    // The trace prints the path as UTF-8, so a failing Big5 case is readable.
    SCOPED_TRACE(AnsiToUtf8(c.path));
    EXPECT_EQ(ExtractFilePath(c.path), c.filePath);
    // ExtractFileDir drops the final delimiter, except at a root such as "D:\" or "/", where it
    // keeps it.
    EXPECT_EQ(ExtractFileDir(c.path), c.fileDir);
    EXPECT_EQ(ExtractFileName(c.path), c.fileName);
    // The extension is taken only from the file name, so a dot in a folder name such as "a.b"
    // gives none.
    EXPECT_EQ(ExtractFileExt(c.path), c.ext);
  }
}

TEST(FileNames, TrailingDelimiterIsAskedOfTheLastCharacter) {
  struct Case {
    AnsiString path, included, excluded;
  } cases[] = {
      {"D:\\App", "D:\\App\\", "D:\\App"},
      {"D:\\App\\", "D:\\App\\", "D:\\App"},
      {Big5("D:\\許"), Big5("D:\\許") + "\\", Big5("D:\\許")},
      {Big5("D:\\許\\"), Big5("D:\\許\\"), Big5("D:\\許")},
      {"/srv/krp", "/srv/krp/", "/srv/krp"},
      {"/srv/krp\\", "/srv/krp\\", "/srv/krp"},
      {"", "\\", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(AnsiToUtf8(c.path));
    // An empty path gets a lone backslash; a path of "/" form gets "/" instead.
    EXPECT_EQ(IncludeTrailingPathDelimiter(c.path), c.included);
    EXPECT_EQ(ExcludeTrailingPathDelimiter(c.path), c.excluded);
  }
}

TEST(FileNames, DrivesAndExtensions) {
  EXPECT_EQ(ExtractFileDrive("C:\\X"), "C:");
  EXPECT_EQ(ExtractFileDrive("\\\\srv\\share\\dir\\f"), "\\\\srv\\share");
  // A UNC drive is the server and share, or just the server when no share follows; a path that
  // starts with a single backslash has no drive.
  EXPECT_EQ(ExtractFileDrive("\\\\srv"), "\\\\srv");
  EXPECT_EQ(ExtractFileDrive("\\Lib"), "");
  EXPECT_EQ(ExtractFileDrive("/srv/krp"), "");
  EXPECT_EQ(ChangeFileExt("D:\\a\\KRPQ07C.dll", ".ini"), "D:\\a\\KRPQ07C.ini");
  EXPECT_EQ(ChangeFileExt("D:\\a.b\\c", ".ini"), "D:\\a.b\\c.ini");
  EXPECT_EQ(ChangeFileExt(Big5("D:\\許功"), ".emf"), Big5("D:\\許功") + ".emf");
  // npos means no delimiter was found: the trail bytes of both characters do not count as
  // backslashes.
  EXPECT_EQ(LastDelimiter("\\", Big5("許功")), std::string::npos);
}

}  // namespace
}  // namespace krp
