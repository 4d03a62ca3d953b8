#pragma once
// The runtime's file-name routines, on byte strings in the process ANSI code page.
// They step over double-byte characters: in Big5 the second byte of a character may be
// 0x5C, so "ends in a backslash" or "the last backslash" is asked of whole characters.
//
// Two forms of path reach them. A Windows-form path ("D:\App\Log", "\\srv\share\x",
// "Lib\X.dll") has "\" as its separator and "X:" as its drive, exactly as on Windows;
// a path of this machine begins with "/" ("/srv/krp/client") and has "/" or "\" as its
// separator, so that a folder named in a configuration file can be joined Windows-style.
#include <cstddef>
#include <string_view>

#include "platform/Strings.h"

namespace krp {

// True when the path is one of this machine's, i.e. begins with "/".
bool IsLocalPathForm(std::string_view path);

// The index of the last single-byte character of path that is one of delimiters, or npos.
std::size_t LastDelimiter(std::string_view delimiters, std::string_view path);
// True when path[index] is a single-byte character that is a path separator of its form.
bool IsPathDelimiter(std::string_view path, std::size_t index);

// Folder part including its final separator: "D:\App\Log\a.txt" -> "D:\App\Log\".
AnsiString ExtractFilePath(std::string_view path);
// Folder part without its final separator, unless that separator is the root's: "D:\".
AnsiString ExtractFileDir(std::string_view path);
AnsiString ExtractFileName(std::string_view path);
// ".txt", or empty when the name has no dot.
AnsiString ExtractFileExt(std::string_view path);
// "X:" or "\\server\share", empty when the path has neither.
AnsiString ExtractFileDrive(std::string_view path);
// Replaces (or adds) the extension; extension includes its dot.
AnsiString ChangeFileExt(std::string_view path, std::string_view extension);
// Appends "\" ("/" for a path of this machine) unless the path already ends in a separator.
AnsiString IncludeTrailingPathDelimiter(std::string_view path);
AnsiString ExcludeTrailingPathDelimiter(std::string_view path);

}  // namespace krp
