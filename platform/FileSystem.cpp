#include "platform/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/CodePage.h"
#include "platform/TextCase.h"

namespace krp {
namespace {

char UpperDrive(char drive) {
  return (drive >= 'a' && drive <= 'z') ? static_cast<char>(drive - 'a' + 'A') : drive;
}
bool IsDriveLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

struct UncEntry {
  std::string Server;
  std::string Share;
  std::string Folder;
};

struct Mappings {
  std::map<char, std::string> Drives;
  std::vector<UncEntry> Shares;
};

// Splits at "\" and "/", stepping over double-byte characters; empty pieces are dropped.
std::vector<std::string> SplitComponents(std::string_view path) {
  const int codePage = GetACP();
  std::vector<std::string> parts;
  std::string current;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t length = CharLengthAt(path, i, codePage);
    if (length == 1 && IsSeparator(path[i])) {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current.append(path.substr(i, length));
    }
    i += length;
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

// "\\server\share" -> server and share; false when the prefix names no share.
bool SplitUnc(std::string_view unc, std::string& server, std::string& share,
              std::string_view* rest) {
  if (unc.size() < 2 || unc[0] != '\\' || unc[1] != '\\') return false;
  std::string_view body = unc.substr(2);
  const int codePage = GetACP();
  std::size_t separators[2] = {std::string_view::npos, std::string_view::npos};
  int found = 0;
  std::size_t i = 0;
  while (i < body.size() && found < 2) {
    std::size_t length = CharLengthAt(body, i, codePage);
    if (length == 1 && IsSeparator(body[i])) separators[found++] = i;
    i += length;
  }
  if (found == 0) return false;
  server = std::string(body.substr(0, separators[0]));
  std::size_t shareEnd = found == 2 ? separators[1] : body.size();
  share = std::string(body.substr(separators[0] + 1, shareEnd - separators[0] - 1));
  if (server.empty() || share.empty()) return false;
  if (rest) *rest = found == 2 ? body.substr(shareEnd) : std::string_view();
  return true;
}

void AddFromEnvironment(Mappings& mappings) {
  const char* text = std::getenv("KRP_PATH_MAP");
  if (!text) return;
  std::string_view all(text);
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find(';', start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view entry = all.substr(start, end - start);
    start = end + 1;
    std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view name = entry.substr(0, equals);
    std::string folder(entry.substr(equals + 1));
    if (folder.empty()) continue;
    if (name.size() == 2 && name[1] == ':' && IsDriveLetter(name[0])) {
      mappings.Drives[UpperDrive(name[0])] = folder;
    } else {
      UncEntry unc;
      if (SplitUnc(name, unc.Server, unc.Share, nullptr)) {
        unc.Folder = folder;
        mappings.Shares.push_back(std::move(unc));
      }
    }
  }
}

std::mutex& MappingMutex() {
  static std::mutex mutex;
  return mutex;
}

Mappings& TheMappings() {
  static Mappings mappings = [] {
    Mappings initial;
    AddFromEnvironment(initial);
    return initial;
  }();
  return mappings;
}

// Whether the last character (not the trail byte of a double-byte one) is a separator.
bool EndsWithSeparator(std::string_view path) {
  const int codePage = GetACP();
  std::size_t i = 0, last = 0;
  while (i < path.size()) {
    last = i;
    i += CharLengthAt(path, i, codePage);
  }
  return !path.empty() && last == path.size() - 1 && IsSeparator(path.back());
}

std::string JoinNative(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The entry of folder whose name equals name without regard to case; the smallest such name
// when a case-sensitive file system holds several, so that the answer does not vary.
std::optional<std::string> FindCaseless(const std::string& folder, const std::string& name) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                          ::closedir);
  if (!dir) return std::nullopt;
  const WideString wanted = Utf8ToUtf16(name);
  std::optional<std::string> best;
  while (dirent* entry = ::readdir(dir.get())) {
    std::string candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (!SameTextOrdinal(Utf8ToUtf16(candidate), wanted)) continue;
    if (!best || candidate < *best) best = candidate;
  }
  return best;
}

// A path of this machine a name resolved to. Complete: every component was found on disk;
// otherwise Witness is the deepest folder that was, below which nothing matched.
struct Resolution {
  std::string Path;
  bool Complete = true;
  std::string Witness;
};

// climbRoot: the root is a folder inside the file system (the current one), so ".." may
// leave it; a drive's or share's folder is the top of what the path can reach.
Resolution ResolveOnDisk(std::string root, std::string_view rest, bool trailingSeparator,
                         bool climbRoot = false) {
  std::vector<std::string> resolved;
  for (auto& part : SplitComponents(rest)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!resolved.empty()) {
        resolved.pop_back();
      } else if (climbRoot) {
        root = std::filesystem::path(root).parent_path().string();
      }
      continue;
    }
    resolved.push_back(AnsiToUtf8(part));
  }
  Resolution resolution;
  std::string current = std::move(root);
  for (const auto& part : resolved) {
    std::string exact = JoinNative(current, part);
    if (resolution.Complete && !Exists(exact)) {
      if (auto match = FindCaseless(current, part)) {
        current = JoinNative(current, *match);
        continue;
      }
      resolution.Complete = false;
      resolution.Witness = current.empty() ? "." : current;
    }
    current = std::move(exact);
  }
  if (current.empty()) current = ".";
  if (trailingSeparator && current.back() != '/') current.push_back('/');
  resolution.Path = std::move(current);
  return resolution;
}

TFileStamp StampOf(const std::string& path) {
  struct stat info;
  TFileStamp stamp;
  if (::stat(path.c_str(), &info) != 0) return stamp;
  stamp.Exists = true;
  stamp.IsFile = S_ISREG(info.st_mode);
  stamp.IsFolder = S_ISDIR(info.st_mode);
  stamp.Device = static_cast<std::uint64_t>(info.st_dev);
  stamp.Inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.Size = static_cast<std::int64_t>(info.st_size);
  stamp.ModifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                     static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  return stamp;
}

// File times are kept at the clock's coarse tick (one or two seconds on some file systems),
// so two changes within a tick leave the same time. A file or folder changed this
// recently proves nothing about the next change: it is not trusted until it is older.
constexpr std::int64_t kRacyNs = 2'000'000'000;

bool RecentlyChanged(const TFileStamp& stamp) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  return stamp.ModifiedNs > nowNs - kRacyNs;
}

// Resolutions made before, so that a name read again costs one stat instead of a walk
// down its folders. A complete one holds while its result is still the same file or
// folder (a file written meanwhile is still found there); an incomplete one while the
// deepest folder it found has not changed (a file or folder added, removed or renamed in
// it changes the folder's time).
struct CachedResolution {
  Resolution Made;
  TFileStamp Witness;
};

// Few names are read again and again (the configuration files); a run that maps many
// (dated log files) starts the cache afresh now and then instead of growing it.
constexpr std::size_t kMaxCachedResolutions = 512;

struct ResolutionCache {
  std::mutex Mutex;
  std::map<std::string, CachedResolution> Entries;
};

ResolutionCache& Resolutions() {
  static ResolutionCache cache;
  return cache;
}

void ForgetResolutions() {
  ResolutionCache& cache = Resolutions();
  std::lock_guard lock(cache.Mutex);
  cache.Entries.clear();
}

bool StillHolds(const CachedResolution& cached, TFileStamp& now) {
  if (cached.Made.Complete) {
    now = StampOf(cached.Made.Path);
    return now.Exists && now.Device == cached.Witness.Device && now.Inode == cached.Witness.Inode;
  }
  now = StampOf(cached.Made.Witness);
  return now == cached.Witness;
}

// Resolves through the cache; the stamp is the result's when the resolution is complete.
std::string ResolveCached(std::string key, std::string root, std::string_view rest,
                          bool trailingSeparator, bool climbRoot, TFileStamp& stamp) {
  ResolutionCache& cache = Resolutions();
  {
    std::lock_guard lock(cache.Mutex);
    auto found = cache.Entries.find(key);
    TFileStamp now;
    if (found != cache.Entries.end() && StillHolds(found->second, now)) {
      stamp = found->second.Made.Complete ? now : TFileStamp{};
      return found->second.Made.Path;
    }
  }
  CachedResolution made{ResolveOnDisk(std::move(root), rest, trailingSeparator, climbRoot), {}};
  made.Witness = StampOf(made.Made.Complete ? made.Made.Path : made.Made.Witness);
  stamp = made.Made.Complete ? made.Witness : TFileStamp{};
  std::string path = made.Made.Path;
  // A witness that cannot be seen, or a folder changed just now, proves nothing the next
  // time.
  if (made.Witness.Exists && (made.Made.Complete || !RecentlyChanged(made.Witness))) {
    std::lock_guard lock(cache.Mutex);
    if (cache.Entries.size() >= kMaxCachedResolutions) cache.Entries.clear();
    cache.Entries.insert_or_assign(std::move(key), std::move(made));
  }
  return path;
}

std::string CurrentDirectory() {
  std::error_code error;
  auto cwd = std::filesystem::current_path(error);
  return error ? std::string(".") : cwd.string();
}

bool WriteWithMode(std::string_view path, std::string_view bytes, const char* mode) {
  auto mapped = MapPath(path);
  if (!mapped) return false;
  std::FILE* file = std::fopen(mapped->c_str(), mode);
  if (!file) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed whatever happened; a failed close (the data never reached the disk)
  // is a failed write too.
  bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace

void SetDriveMapping(char drive, std::string_view localFolder) {
  ForgetResolutions();
  std::lock_guard lock(MappingMutex());
  TheMappings().Drives[UpperDrive(drive)] = std::string(localFolder);
}

void RemoveDriveMapping(char drive) {
  ForgetResolutions();
  std::lock_guard lock(MappingMutex());
  TheMappings().Drives.erase(UpperDrive(drive));
}

std::optional<std::string> DriveMapping(char drive) {
  std::lock_guard lock(MappingMutex());
  auto& drives = TheMappings().Drives;
  auto it = drives.find(UpperDrive(drive));
  if (it == drives.end()) return std::nullopt;
  return it->second;
}

void SetUncMapping(std::string_view uncPrefix, std::string_view localFolder) {
  UncEntry entry;
  if (!SplitUnc(uncPrefix, entry.Server, entry.Share, nullptr)) return;
  entry.Folder = std::string(localFolder);
  ForgetResolutions();
  std::lock_guard lock(MappingMutex());
  auto& shares = TheMappings().Shares;
  for (auto& existing : shares) {
    if (SameTextOrdinal(existing.Server, entry.Server) &&
        SameTextOrdinal(existing.Share, entry.Share)) {
      existing.Folder = entry.Folder;
      return;
    }
  }
  shares.push_back(std::move(entry));
}

void ClearPathMappings() {
  ForgetResolutions();
  std::lock_guard lock(MappingMutex());
  TheMappings() = Mappings{};
}

void ResetPathMappings() {
  ForgetResolutions();
  std::lock_guard lock(MappingMutex());
  Mappings fresh;
  AddFromEnvironment(fresh);
  TheMappings() = std::move(fresh);
}

std::optional<std::string> MapPath(std::string_view path) {
  TFileStamp stamp;
  return MapPathStamped(path, stamp);
}

std::optional<std::string> MapPathStamped(std::string_view path, TFileStamp& stamp) {
  stamp = TFileStamp{};
  if (path.empty()) return std::nullopt;
  const bool trailing = EndsWithSeparator(path);
  // The same bytes split differently in another code page.
  std::string key = std::to_string(GetACP()) + '\n';
  std::string root;
  std::string_view rest;
  if (path.front() == '/') {
    root = "/";
    rest = path.substr(1);
  } else if (path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0])) {
    auto folder = DriveMapping(path[0]);
    if (!folder) return std::nullopt;
    root = *folder;
    rest = path.substr(2);
  } else if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    std::string server, share;
    if (!SplitUnc(path, server, share, &rest)) return std::nullopt;
    std::lock_guard lock(MappingMutex());
    for (const auto& entry : TheMappings().Shares) {
      if (SameTextOrdinal(entry.Server, server) && SameTextOrdinal(entry.Share, share))
        root = entry.Folder;
    }
    if (root.empty()) return std::nullopt;
  } else if (IsSeparator(path.front())) {
    auto folder = DriveMapping('C');
    if (!folder) return std::nullopt;
    root = *folder;
    rest = path.substr(1);
  } else {
    // Relative to the current directory, which may have changed since.
    std::string cwd = CurrentDirectory();
    key += cwd + '\n';
    key += path;
    return ResolveCached(std::move(key), std::move(cwd), path, trailing, true, stamp);
  }
  key += path;
  return ResolveCached(std::move(key), std::move(root), rest, trailing, false, stamp);
}

bool ChangedJustNow(const TFileStamp& stamp) {
  return RecentlyChanged(stamp);
}

bool FileExists(std::string_view path) {
  TFileStamp stamp;
  return MapPathStamped(path, stamp) && stamp.IsFile;
}

bool DirectoryExists(std::string_view path) {
  TFileStamp stamp;
  return MapPathStamped(path, stamp) && stamp.IsFolder;
}

bool ForceDirectories(std::string_view path) {
  auto mapped = MapPath(path);
  if (!mapped) return false;
  std::error_code error;
  std::filesystem::create_directories(*mapped, error);
  return std::filesystem::is_directory(*mapped, error);
}

bool DeleteFile(std::string_view path) {
  auto mapped = MapPath(path);
  return mapped && FileExists(path) && ::unlink(mapped->c_str()) == 0;
}

bool ListFiles(std::string_view folder, std::vector<AnsiString>& names) {
  auto mapped = MapPath(folder);
  if (!mapped) return false;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(mapped->c_str()), ::closedir);
  if (!dir) return false;
  std::vector<AnsiString> found;
  while (dirent* entry = ::readdir(dir.get())) {
    struct stat info;
    if (::stat(JoinNative(*mapped, entry->d_name).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
      continue;
    found.push_back(Utf8ToAnsi(entry->d_name, GetACP()));
  }
  names = std::move(found);
  return true;
}

bool ReadFileBytes(std::string_view path, std::string& bytes) {
  auto mapped = MapPath(path);
  if (!mapped) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(mapped->c_str(), "rb"),
                                                       std::fclose);
  if (!file) return false;
  std::string content;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) content.append(buffer, n);
  if (std::ferror(file.get())) return false;
  bytes = std::move(content);
  return true;
}

bool WriteFileBytes(std::string_view path, std::string_view bytes) {
  return WriteWithMode(path, bytes, "wb");
}
bool AppendFileBytes(std::string_view path, std::string_view bytes) {
  return WriteWithMode(path, bytes, "ab");
}

}  // namespace krp
