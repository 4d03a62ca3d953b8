#pragma once
// Files named the Windows way, found on this machine. Configuration names folders such as
// "D:\App\Log" or "\\srv\share\x"; MapPath turns them into paths of this machine:
// - a drive letter goes through the drive map, a "\\server\share" prefix through the UNC
//   map; a drive or share that is not mapped cannot be reached (as a drive that does not
//   exist on Windows): MapPath answers nullopt and every file operation fails;
// - a path that begins with "/" is already one of this machine's; backslashes in it are
//   read as separators ("/srv/krp\Log" is /srv/krp/Log);
// - a path that begins with one "\" is on the current drive, which here is always C:;
//   any other path is relative to the current directory;
// - each component is matched against what exists on disk without regard to case, as
//   Windows does; the first component that does not exist, and all after it, are kept as
//   written; "." and ".." are resolved by name, never above the root.
// Paths passed in are bytes in the process ANSI code page (double-byte characters are
// stepped over when splitting at "\"); the answers are this machine's (UTF-8) paths.
//
// The maps start from the environment variable KRP_PATH_MAP, a ";"-separated list of
// "X:=/local/folder" and "\\server\share=/local/folder" entries (no drive is mapped when
// it is unset); hosts and tests change them with the setters below.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Strings.h"

namespace krp {

// localFolder is a path of this machine (UTF-8), used as given.
void SetDriveMapping(char drive, std::string_view localFolder);
void RemoveDriveMapping(char drive);
std::optional<std::string> DriveMapping(char drive);
// uncPrefix is "\\server\share" (matched without regard to case).
void SetUncMapping(std::string_view uncPrefix, std::string_view localFolder);
// Forgets every mapping; then nothing but "/" paths and relative paths can be reached.
void ClearPathMappings();
// Back to the mappings of KRP_PATH_MAP.
void ResetPathMappings();

std::optional<std::string> MapPath(std::string_view path);

// What a file is on disk now; a file written or replaced gets another stamp.
struct TFileStamp {
  bool Exists = false;
  bool IsFile = false;
  bool IsFolder = false;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::int64_t Size = 0;
  std::int64_t ModifiedNs = 0;
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};
// MapPath, and the stamp of what the path names (not Exists when nothing is there). A name
// mapped before costs one stat while nothing on its way has changed: resolutions are kept,
// and each is checked against the file it found, or the deepest folder it found when the
// rest was missing, so a file created, renamed or removed meanwhile is seen.
std::optional<std::string> MapPathStamped(std::string_view path, TFileStamp& stamp);
// True when the file or folder changed so recently that a change within the same tick of
// the file system's clock would leave its stamp as it is: a stamp that proves nothing yet.
bool ChangedJustNow(const TFileStamp& stamp);

bool FileExists(std::string_view path);       // an existing file (not a folder)
bool DirectoryExists(std::string_view path);  // an existing folder
// Creates the folder and any missing parents; true when the folder exists afterwards.
bool ForceDirectories(std::string_view path);
bool DeleteFile(std::string_view path);
// The names of the files in a folder (no folders), in the order the file system lists
// them, as bytes in the process ANSI code page; false when the folder cannot be read.
bool ListFiles(std::string_view folder, std::vector<AnsiString>& names);

// Whole-file reads and writes; false when the file cannot be opened, read or written.
bool ReadFileBytes(std::string_view path, std::string& bytes);
bool WriteFileBytes(std::string_view path, std::string_view bytes);   // creates or replaces
bool AppendFileBytes(std::string_view path, std::string_view bytes);  // creates when missing

}  // namespace krp
