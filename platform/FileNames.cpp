/*
 * Splits and rebuilds file paths in two forms. A path starting with "/" is local and takes both
 * slash kinds as separators; any other path is Windows-form, with the backslash as separator and a
 * colon ending a drive. Every scan walks the path one character at a time under the process ANSI
 * code page through CharLengthAt. A trail byte equal to a separator therefore never counts as one.
 * LastDelimiter is the scan that the extract, change and trailing-separator routines all rely on.
 */
#include "platform/FileNames.h"

#include "platform/CodePage.h"

namespace krp {
namespace {

// Separators of a path's form, and the same with the drive colon for the routines that
// split a name off its folder.
std::string_view Separators(std::string_view path) {
  return IsLocalPathForm(path) ? "/\\" : "\\";
}
std::string_view SeparatorsAndDrive(std::string_view path) {
  return IsLocalPathForm(path) ? "/\\" : "\\:";
}

// True when index is the first byte of a character (never the trail byte of a double-byte one).
bool StartsCharacter(std::string_view text, std::size_t index) {
  // Walks from the start because double-byte characters cannot be told apart going backwards. The
  // cost grows with index.
  const int codePage = GetACP();
  std::size_t i = 0;
  while (i < index) i += CharLengthAt(text, i, codePage);
  return i == index;
}

bool IsDelimiterAt(std::string_view delimiters, std::string_view text, std::size_t index) {
  if (index >= text.size()) return false;
  return delimiters.find(text[index]) != std::string_view::npos && StartsCharacter(text, index);
}

}  // namespace

bool IsLocalPathForm(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

// Only one-byte characters are compared against the delimiters, so a two-byte character whose
// second byte equals '\\' is passed over whole.
std::size_t LastDelimiter(std::string_view delimiters, std::string_view path) {
  const int codePage = GetACP();
  std::size_t found = std::string_view::npos;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t length = CharLengthAt(path, i, codePage);
    if (length == 1 && delimiters.find(path[i]) != std::string_view::npos) found = i;
    i += length;
  }
  return found;
}

bool IsPathDelimiter(std::string_view path, std::size_t index) {
  return IsDelimiterAt(Separators(path), path, index);
}

AnsiString ExtractFilePath(std::string_view path) {
  std::size_t i = LastDelimiter(SeparatorsAndDrive(path), path);
  // The delimiter is kept: "C:\\dir\\a.txt" gives "C:\\dir\\", and "C:a.txt" gives "C:".
  return i == std::string_view::npos ? AnsiString() : AnsiString(path.substr(0, i + 1));
}

AnsiString ExtractFileDir(std::string_view path) {
  std::string_view delimiters = SeparatorsAndDrive(path);
  std::size_t i = LastDelimiter(delimiters, path);
  if (i == std::string_view::npos) return {};
  // Keep the separator of a root ("D:\", "/"), drop any other.
  if (i > 0 && path[i] != ':' && !IsDelimiterAt(delimiters, path, i - 1))
    return AnsiString(path.substr(0, i));
  return AnsiString(path.substr(0, i + 1));
}

AnsiString ExtractFileName(std::string_view path) {
  std::size_t i = LastDelimiter(SeparatorsAndDrive(path), path);
  return i == std::string_view::npos ? AnsiString(path) : AnsiString(path.substr(i + 1));
}

AnsiString ExtractFileExt(std::string_view path) {
  // Adding the dot to the separators makes a dot in a folder name lose to a later separator:
  // "C:\\v1.2\\readme" has no extension.
  std::string delimiters = "." + std::string(SeparatorsAndDrive(path));
  std::size_t i = LastDelimiter(delimiters, path);
  if (i == std::string_view::npos || path[i] != '.') return {};
  return AnsiString(path.substr(i));
}

AnsiString ExtractFileDrive(std::string_view path) {
  // Only an ASCII byte counts as a drive letter, so the lead byte of a double-byte character
  // followed by ':' is not a drive.
  if (path.size() >= 2 && path[1] == ':' && static_cast<unsigned char>(path[0]) < 0x80) {
    return AnsiString(path.substr(0, 2));
  }
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    // Server and share: up to (not including) the separator after the share.
    const int codePage = GetACP();
    int separators = 0;
    std::size_t i = 2;
    while (i < path.size()) {
      std::size_t length = CharLengthAt(path, i, codePage);
      // For "\\\\srv\\share\\x", the second separator after "\\\\" stops the scan, giving
      // "\\\\srv\\share". Without a second separator, the whole path is the drive.
      if (length == 1 && path[i] == '\\' && ++separators == 2) break;
      i += length;
    }
    return AnsiString(path.substr(0, i));
  }
  return {};
}

AnsiString ChangeFileExt(std::string_view path, std::string_view extension) {
  std::string delimiters = "." + std::string(SeparatorsAndDrive(path));
  std::size_t i = LastDelimiter(delimiters, path);
  // With no extension the new one is appended: "a" with ".so" gives "a.so", and "a.dll" also gives
  // "a.so".
  if (i == std::string_view::npos || path[i] != '.') i = path.size();
  return AnsiString(path.substr(0, i)) + AnsiString(extension);
}

AnsiString IncludeTrailingPathDelimiter(std::string_view path) {
  if (!path.empty() && IsPathDelimiter(path, path.size() - 1)) return AnsiString(path);
  // The separator follows the path's form: "/tmp" gives "/tmp/", "C:\\x" gives "C:\\x\\", and an
  // empty path gives "\\".
  return AnsiString(path) + (IsLocalPathForm(path) ? "/" : "\\");
}

AnsiString ExcludeTrailingPathDelimiter(std::string_view path) {
  // Only one trailing separator is removed: "C:\\x\\\\" gives "C:\\x\\".
  if (!path.empty() && IsPathDelimiter(path, path.size() - 1))
    return AnsiString(path.substr(0, path.size() - 1));
  return AnsiString(path);
}

}  // namespace krp
