#include "platform/IniFiles.h"

#include <optional>
#include <string>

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

std::string_view TrimSpace(std::string_view text) {
  while (!text.empty() && IsProfileSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsProfileSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Index of the first (or last) single-byte character c, stepping over double-byte
// characters whose second byte may equal c.
std::size_t FindChar(std::string_view text, char c, bool last) {
  const int codePage = GetACP();
  std::size_t found = std::string_view::npos;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t length = CharLengthAt(text, i, codePage);
    if (length == 1 && text[i] == c) {
      found = i;
      if (!last) break;
    }
    i += length;
  }
  return found;
}

struct Line {
  enum Kind { Blank, Section, Entry } Type = Blank;
  std::string Name;                  // section or key name, trimmed
  std::optional<std::string> Value;  // absent for a line without "="
};

struct Profile {
  std::vector<std::string> Raw;  // the lines as written, for rewriting
  std::vector<Line> Lines;

  // The line index range of the first section of that name: [first entry, end).
  bool FindSection(std::string_view section, std::size_t& begin, std::size_t& end) const {
    std::string_view wanted = TrimSpace(section);
    for (std::size_t i = 0; i < Lines.size(); ++i) {
      if (Lines[i].Type != Line::Section || !SameTextOrdinal(Lines[i].Name, wanted)) continue;
      begin = i + 1;
      end = begin;
      while (end < Lines.size() && Lines[end].Type != Line::Section) ++end;
      return true;
    }
    return false;
  }

  const Line* FindEntry(std::string_view section, std::string_view ident,
                        std::size_t* index = nullptr) const {
    std::size_t begin = 0, end = 0;
    std::string_view wanted = TrimSpace(ident);
    if (wanted.empty() || !FindSection(section, begin, end)) return nullptr;
    for (std::size_t i = begin; i < end; ++i) {
      const Line& line = Lines[i];
      if (line.Type == Line::Entry && line.Value && SameTextOrdinal(line.Name, wanted)) {
        if (index) *index = i;
        return &line;
      }
    }
    return nullptr;
  }
};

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

Line Parse(std::string_view raw) {
  Line line;
  std::string_view text = TrimSpace(raw);
  if (text.empty()) return line;
  if (text.front() == '[') {
    std::size_t close = FindChar(text, ']', true);
    if (close != std::string_view::npos) {
      line.Type = Line::Section;
      line.Name = std::string(TrimSpace(text.substr(1, close - 1)));
      return line;
    }
  }
  line.Type = Line::Entry;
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
const char* SkipReason(const Line& line, bool inSection) {
  if (line.Type != Line::Entry || (!line.Name.empty() && line.Name.front() == ';')) return nullptr;
  if (!line.Value) {
    return !line.Name.empty() && line.Name.front() == '['
               ? "a section without its closing \"]\""
               : "neither a section, a key (no \"=\") nor a comment";
  }
  if (line.Name.empty()) return "a key without a name";
  if (!inSection) return "a key before the first section";
  return nullptr;
}

Profile Load(std::string_view fileName) {
  Profile profile;
  std::string bytes;
  if (!ReadFileBytes(fileName, bytes)) return profile;
  bytes = AsAnsi(std::move(bytes));
  std::size_t start = 0;
  bool inSection = false;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string raw = bytes.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    Line line = Parse(raw);
    inSection = inSection || line.Type == Line::Section;
    if (const char* skipped = SkipReason(line, inSection)) {
      ReportConfigWarning(fileName, static_cast<int>(profile.Lines.size()) + 1,
                          "skipped: " + std::string(skipped) + ": " + std::string(TrimSpace(raw)));
    }
    profile.Lines.push_back(std::move(line));
    profile.Raw.push_back(std::move(raw));
    start = end + 1;
  }
  return profile;
}

// A value in a pair of the same quotes loses them.
std::string Unquoted(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::string WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

AnsiString TIniFile::ReadString(std::string_view section, std::string_view ident,
                                std::string_view fallback) const {
  Profile profile = Load(fileName_);
  if (const Line* entry = profile.FindEntry(section, ident)) return Unquoted(*entry->Value);
  return WithoutTrailingBlanks(fallback);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident,
                                   std::int32_t fallback) const {
  return StrToIntDef(ReadString(section, ident, ""), fallback);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool fallback) const {
  return ReadInteger(section, ident, fallback ? 1 : 0) != 0;
}

std::vector<AnsiString> TIniFile::ReadSection(std::string_view section) const {
  Profile profile = Load(fileName_);
  std::vector<AnsiString> names;
  std::size_t begin = 0, end = 0;
  if (!profile.FindSection(section, begin, end)) return names;
  for (std::size_t i = begin; i < end; ++i) {
    const Line& line = profile.Lines[i];
    if (line.Type != Line::Entry || !line.Value || line.Name.empty() || line.Name.front() == ';')
      continue;
    names.push_back(line.Name);
  }
  return names;
}

std::vector<AnsiString> TIniFile::ReadSections() const {
  Profile profile = Load(fileName_);
  std::vector<AnsiString> names;
  for (const auto& line : profile.Lines)
    if (line.Type == Line::Section && !line.Name.empty()) names.push_back(line.Name);
  return names;
}

std::vector<AnsiString> TIniFile::ReadSectionValues(std::string_view section) const {
  std::vector<AnsiString> lines;
  for (const auto& name : ReadSection(section))
    lines.push_back(name + "=" + ReadString(section, name, ""));
  return lines;
}

bool TIniFile::SectionExists(std::string_view section) const {
  Profile profile = Load(fileName_);
  std::size_t begin = 0, end = 0;
  return profile.FindSection(section, begin, end);
}

int TIniFile::SectionLine(std::string_view section) const {
  Profile profile = Load(fileName_);
  std::size_t begin = 0, end = 0;
  return profile.FindSection(section, begin, end) ? static_cast<int>(begin) : 0;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  return KeyLine(section, ident) != 0;
}

int TIniFile::KeyLine(std::string_view section, std::string_view ident) const {
  std::size_t index = 0;
  return Load(fileName_).FindEntry(section, ident, &index) ? static_cast<int>(index) + 1 : 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident,
                           std::string_view value) {
  Profile profile = Load(fileName_);
  std::string entry = std::string(TrimSpace(ident)) + "=" + std::string(TrimSpace(value));
  std::size_t index = 0, begin = 0, end = 0;
  if (const Line* existing = profile.FindEntry(section, ident, &index)) {
    profile.Raw[index] = existing->Name + "=" + std::string(TrimSpace(value));
  } else if (profile.FindSection(section, begin, end)) {
    // After the section's last non-blank line, so that a blank line before the next
    // section stays where it is.
    std::size_t at = end;
    while (at > begin && profile.Lines[at - 1].Type == Line::Blank) --at;
    profile.Raw.insert(profile.Raw.begin() + static_cast<std::ptrdiff_t>(at), entry);
  } else {
    if (!profile.Raw.empty() && !profile.Raw.back().empty()) profile.Raw.emplace_back();
    profile.Raw.push_back("[" + std::string(TrimSpace(section)) + "]");
    profile.Raw.push_back(entry);
  }
  std::string text;
  for (const auto& raw : profile.Raw) text += raw + "\r\n";
  if (!WriteFileBytes(fileName_, text)) throw EIniFileException("Unable to write to " + fileName_);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
  WriteString(section, ident, IntToStr(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

}  // namespace krp
