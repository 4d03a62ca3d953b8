/*
 * Reads and writes .ini profiles through TIniFile. Load maps the name, reads the file's bytes,
 * converts them to the ANSI code page with AsAnsi, and splits them with ParseProfile into parallel
 * raw and parsed lines plus a list of lines that no read can see. The parse is shared through a
 * process-wide cache keyed by mapped path and checked against the file's stamp and code page.
 * Reads go through Profile, which uses the pinned parse or loads afresh, and find names with
 * FindSection and FindEntry. Writes copy the parse, change its raw lines, write them all back and
 * drop the cache entry.
 */
#include "platform/IniFiles.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/CodePage.h"
#include "platform/ConfigWarnings.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"
#include "platform/TextCase.h"

namespace krp {
namespace {

// The profile calls count these as blanks: white space, and ^Z (an old end-of-file mark).
bool IsProfileSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x1A;
}

// Strips profile blanks from both ends; an all-blank text becomes empty.
std::string_view TrimSpace(std::string_view text) {
  while (!text.empty() && IsProfileSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsProfileSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Index of the first (or last) single-byte character c, stepping over double-byte
// characters whose second byte may equal c.
std::size_t FindChar(std::string_view text, char c, bool last) {
  // The ANSI code page is read on each call, so the next parse follows a change of code page.
  const int codePage = GetACP();
  std::size_t found = std::string_view::npos;
  std::size_t i = 0;
  while (i < text.size()) {
    // Matching only characters of length 1 keeps a lead or trail byte of a double-byte character
    // from being taken for c; with last true the scan runs to the end and keeps the final match.
    std::size_t length = CharLengthAt(text, i, codePage);
    if (length == 1 && text[i] == c) {
      found = i;
      if (!last) break;
    }
    i += length;
  }
  return found;
}

}  // namespace

// One parsed line; Blank means empty after trimming, since comments parse as entries whose name
// starts with ';'.
struct TIniLine {
  enum Kind { Blank, Section, Entry } Type = Blank;
  std::string Name;                  // section or key name, trimmed
  std::optional<std::string> Value;  // absent for a line without "="
};

struct TIniProfile {
  // Raw and Lines hold one element per line at the same index, which WriteString relies on when it
  // uses Lines to pick where to insert into Raw.
  std::vector<std::string> Raw;  // the lines as written, for rewriting
  std::vector<TIniLine> Lines;
  std::vector<std::pair<int, std::string>> Skipped;  // 1-based line, why no read sees it

  // The line index range of the first section of that name: [first entry, end).
  bool FindSection(std::string_view section, std::size_t& begin, std::size_t& end) const {
    // Names match caselessly after trimming; only the first matching header counts, and end stops
    // at the next header or at the end of the file.
    std::string_view wanted = TrimSpace(section);
    for (std::size_t i = 0; i < Lines.size(); ++i) {
      if (Lines[i].Type != TIniLine::Section || !SameTextOrdinal(Lines[i].Name, wanted)) continue;
      begin = i + 1;
      end = begin;
      while (end < Lines.size() && Lines[end].Type != TIniLine::Section) ++end;
      return true;
    }
    return false;
  }

  // Finds the first entry of the key in the first section of that name; a line without "=" never
  // matches, and an empty or all-blank ident finds nothing. index, when given, receives the
  // entry's 0-based line index.
  const TIniLine* FindEntry(std::string_view section, std::string_view ident,
                            std::size_t* index = nullptr) const {
    std::size_t begin = 0, end = 0;
    std::string_view wanted = TrimSpace(ident);
    if (wanted.empty() || !FindSection(section, begin, end)) return nullptr;
    for (std::size_t i = begin; i < end; ++i) {
      const TIniLine& line = Lines[i];
      if (line.Type == TIniLine::Entry && line.Value && SameTextOrdinal(line.Name, wanted)) {
        if (index) *index = i;
        return &line;
      }
    }
    return nullptr;
  }
};

namespace {

// A UTF-8 mark is dropped and the rest converted; after a UTF-16LE mark each byte pair is one
// little-endian unit, a final odd byte being dropped; anything else is taken as already ANSI.
std::string AsAnsi(std::string bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF"))
    return Utf8ToAnsi(std::string_view(bytes).substr(3), GetACP());
  if (bytes.starts_with("\xFF\xFE")) {
    WideString text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return UnicodeToAnsi(text);
  }
  return bytes;
}

// A line starting with '[' is a section only if a ']' follows, the last one closing the name, so
// "[a]x]" names "a]x"; otherwise it is an entry, as is every other non-blank line, split at the
// first '='.
TIniLine Parse(std::string_view raw) {
  TIniLine line;
  std::string_view text = TrimSpace(raw);
  if (text.empty()) return line;
  if (text.front() == '[') {
    std::size_t close = FindChar(text, ']', true);
    if (close != std::string_view::npos) {
      line.Type = TIniLine::Section;
      line.Name = std::string(TrimSpace(text.substr(1, close - 1)));
      return line;
    }
  }
  line.Type = TIniLine::Entry;
  std::size_t equals = FindChar(text, '=', false);
  if (equals == std::string_view::npos) {
    line.Name = std::string(text);
  } else {
    line.Name = std::string(TrimSpace(text.substr(0, equals)));
    line.Value = std::string(TrimSpace(text.substr(equals + 1)));
  }
  return line;
}

// Why no read can ever see the line, or null for a line that counts (or is blank or a
// comment).
const char* SkipReason(const TIniLine& line, bool inSection) {
  if (line.Type != TIniLine::Entry || (!line.Name.empty() && line.Name.front() == ';'))
    return nullptr;
  if (!line.Value) {
    return !line.Name.empty() && line.Name.front() == '['
               ? "a section without its closing \"]\""
               : "neither a section, a key (no \"=\") nor a comment";
  }
  if (line.Name.empty()) return "a key without a name";
  // inSection becomes true at the first header, so only keys above it are reported this way.
  if (!inSection) return "a key before the first section";
  return nullptr;
}

// The file's text, in the process ANSI code page.
TIniProfile ParseProfile(const std::string& bytes) {
  // Lines end at LF with one trailing CR removed, and a final LF adds no empty last line. Each
  // warning carries the 1-based number the line gets before it is appended, and stays in the
  // profile so that each Load can report it.
  TIniProfile profile;
  std::size_t start = 0;
  bool inSection = false;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string raw = bytes.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    TIniLine line = Parse(raw);
    inSection = inSection || line.Type == TIniLine::Section;
    if (const char* skipped = SkipReason(line, inSection)) {
      profile.Skipped.emplace_back(
          static_cast<int>(profile.Lines.size()) + 1,
          "skipped: " + std::string(skipped) + ": " + std::string(TrimSpace(raw)));
    }
    profile.Lines.push_back(std::move(line));
    profile.Raw.push_back(std::move(raw));
    start = end + 1;
  }
  return profile;
}

// A file of this machine, already mapped.
bool ReadLocalFile(const std::string& path, std::string& bytes) {
  // fclose closes the handle on every path; bytes is appended to, and false comes from a failed
  // open or a read error.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return false;
  char buffer[16384];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, n);
  return !std::ferror(file.get());
}

// Files read before, parsed, with the stamp they had: a file read again costs one stat
// until it changes on disk. Parsing depends on the code page, so that is kept too.
struct CachedProfile {
  TFileStamp Stamp;
  int CodePage = 0;
  std::shared_ptr<const TIniProfile> Parsed;
};

struct ProfileCache {
  std::mutex Mutex;
  std::map<std::string, CachedProfile> Entries;
};

ProfileCache& Profiles() {
  static ProfileCache cache;
  return cache;
}

// A run that reads many files starts the cache afresh now and then instead of growing it.
constexpr std::size_t kMaxCachedProfiles = 64;

std::shared_ptr<const TIniProfile> Load(std::string_view fileName) {
  // A name that does not map, or that maps to something other than a file, gives one shared empty
  // profile, so every read returns its fallback; an unreadable file does too.
  static const auto kNone = std::make_shared<const TIniProfile>();
  TFileStamp stamp;
  const std::optional<std::string> mapped = MapPathStamped(fileName, stamp);
  if (!mapped || !stamp.IsFile) return kNone;
  const int codePage = GetACP();
  ProfileCache& cache = Profiles();
  std::shared_ptr<const TIniProfile> profile;
  {
    // The lock covers only the lookup. Reading and parsing run unlocked, so two threads may parse
    // the same file, and the later insert_or_assign wins.
    std::lock_guard lock(cache.Mutex);
    auto found = cache.Entries.find(*mapped);
    if (found != cache.Entries.end() && found->second.Stamp == stamp &&
        found->second.CodePage == codePage) {
      profile = found->second.Parsed;
    }
  }
  if (!profile) {
    std::string bytes;
    if (!ReadLocalFile(*mapped, bytes)) return kNone;
    profile = std::make_shared<const TIniProfile>(ParseProfile(AsAnsi(std::move(bytes))));
    // A file changed just now may change again without its stamp showing it.
    if (!ChangedJustNow(stamp)) {
      std::lock_guard lock(cache.Mutex);
      // Reaching kMaxCachedProfiles empties the whole map; parses already handed out live on
      // through their shared pointers.
      if (cache.Entries.size() >= kMaxCachedProfiles) cache.Entries.clear();
      cache.Entries.insert_or_assign(*mapped, CachedProfile{stamp, codePage, profile});
    }
  }
  // Told on every read, as the file is read on every call; the warnings' handler tells
  // each once.
  for (const auto& [line, reason] : profile->Skipped) ReportConfigWarning(fileName, line, reason);
  return profile;
}

// Called after each write, so that the next Load reads the file again rather than finding the
// earlier parse.
void Forget(std::string_view fileName) {
  if (const std::optional<std::string> mapped = MapPath(fileName)) {
    ProfileCache& cache = Profiles();
    std::lock_guard lock(cache.Mutex);
    cache.Entries.erase(*mapped);
  }
}

// A value in a pair of the same quotes loses them.
std::string Unquoted(const std::string& value) {
  // A value wrapped in a pair of double quotes gives the text between them; a lone quote
  // character, or a value opened by " and closed by ', stays as written.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// Removes spaces at the end only; tabs stay.
std::string WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

// pinned_ keeps its parse alive, whatever later happens to the cache.
void TIniFile::Pin() {
  pinned_ = Load(fileName_);
}

// Without a pin each call loads again, which costs one stat when the cache holds the file.
std::shared_ptr<const TIniProfile> TIniFile::Profile() const {
  return pinned_ ? pinned_ : Load(fileName_);
}

AnsiString TIniFile::ReadString(std::string_view section, std::string_view ident,
                                std::string_view fallback) const {
  const auto profile = Profile();
  // A found value loses only its quotes here, its outer blanks having gone when the line was
  // parsed, so spaces inside quotes stay; the fallback loses its trailing spaces.
  if (const TIniLine* entry = profile->FindEntry(section, ident)) return Unquoted(*entry->Value);
  return WithoutTrailingBlanks(fallback);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident,
                                   std::int32_t fallback) const {
  // A missing key reads as "", which fails conversion, so the fallback comes back; so does any
  // value that StrToIntDef rejects.
  return StrToIntDef(ReadString(section, ident, ""), fallback);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool fallback) const {
  // A value such as "yes" is no integer and gives the fallback; "2" gives true.
  return ReadInteger(section, ident, fallback ? 1 : 0) != 0;
}

std::vector<AnsiString> TIniFile::ReadSection(std::string_view section) const {
  const auto profile = Profile();
  std::vector<AnsiString> names;
  std::size_t begin = 0, end = 0;
  if (!profile->FindSection(section, begin, end)) return names;
  for (std::size_t i = begin; i < end; ++i) {
    const TIniLine& line = profile->Lines[i];
    // Comment lines, lines without '=' and nameless entries are left out; duplicate keys stay.
    if (line.Type != TIniLine::Entry || !line.Value || line.Name.empty() ||
        line.Name.front() == ';')
      continue;
    names.push_back(line.Name);
  }
  return names;
}

std::vector<AnsiString> TIniFile::ReadSections() const {
  const auto profile = Profile();
  std::vector<AnsiString> names;
  // Unnamed headers such as "[]" are left out; a name that heads two sections is listed twice.
  for (const auto& line : profile->Lines)
    if (line.Type == TIniLine::Section && !line.Name.empty()) names.push_back(line.Name);
  return names;
}

std::vector<AnsiString> TIniFile::ReadSectionValues(std::string_view section) const {
  std::vector<AnsiString> lines;
  // Each ReadString loads the profile again unless the file is pinned, so a change on disk between
  // calls can show in later values.
  for (const auto& name : ReadSection(section))
    lines.push_back(name + "=" + ReadString(section, name, ""));
  return lines;
}

bool TIniFile::SectionExists(std::string_view section) const {
  std::size_t begin = 0, end = 0;
  return Profile()->FindSection(section, begin, end);
}

int TIniFile::SectionLine(std::string_view section) const {
  std::size_t begin = 0, end = 0;
  // begin, the index after the header, equals the header's 1-based line number.
  return Profile()->FindSection(section, begin, end) ? static_cast<int>(begin) : 0;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  return KeyLine(section, ident) != 0;
}

int TIniFile::KeyLine(std::string_view section, std::string_view ident) const {
  std::size_t index = 0;
  return Profile()->FindEntry(section, ident, &index) ? static_cast<int>(index) + 1 : 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident,
                           std::string_view value) {
  // The write works on a copy, so the shared cached parse is left untouched; for a missing file
  // the copy is empty and the file is created. Unpinning makes later reads see the written file.
  TIniProfile profile = *Load(fileName_);
  pinned_.reset();
  std::string entry = std::string(TrimSpace(ident)) + "=" + std::string(TrimSpace(value));
  std::size_t index = 0, begin = 0, end = 0;
  if (const TIniLine* existing = profile.FindEntry(section, ident, &index)) {
    // The existing line is rewritten whole, keeping the key's spelling from the file but not its
    // spacing or quotes.
    profile.Raw[index] = existing->Name + "=" + std::string(TrimSpace(value));
  } else if (profile.FindSection(section, begin, end)) {
    // After the section's last non-blank line, so that a blank line before the next
    // section stays where it is.
    std::size_t at = end;
    while (at > begin && profile.Lines[at - 1].Type == TIniLine::Blank) --at;
    profile.Raw.insert(profile.Raw.begin() + static_cast<std::ptrdiff_t>(at), entry);
  } else {
    // A missing section goes at the end of the file, after a blank line unless the file already
    // ends with one.
    if (!profile.Raw.empty() && !profile.Raw.back().empty()) profile.Raw.emplace_back();
    profile.Raw.push_back("[" + std::string(TrimSpace(section)) + "]");
    profile.Raw.push_back(entry);
  }
  std::string text;
  // Every line is written back with CRLF, whatever ending it had; the text is the converted one,
  // so a file read from UTF-8 or UTF-16 is written in the ANSI code page.
  for (const auto& raw : profile.Raw) text += raw + "\r\n";
  const bool written = WriteFileBytes(fileName_, text);
  // The cache entry is dropped before any exception, so even a failed write leaves the next read
  // to look at the file again.
  Forget(fileName_);
  if (!written) throw EIniFileException("Unable to write to " + fileName_);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
  WriteString(section, ident, IntToStr(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

}  // namespace krp
