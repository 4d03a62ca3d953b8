/*
 * Holds an in-memory registry built from .reg scripts and lets TRegistry read it. ScriptReader
 * decodes a script, checks its REGEDIT4 or version 5.00 header, and turns key and value lines into
 * RegistryNode trees under the roots of a RegistryHive, collecting a warning for each line it
 * rejects. The process keeps one unchanging hive behind a shared pointer: Apply builds a new hive,
 * empty or copied from the current one, reads into it, and swaps it in under the mutex. A
 * TRegistry holds the snapshot its open key came from, so a later load never moves or frees the
 * nodes it points into.
 */
#include "platform/Registry.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

#include "platform/CodePage.h"
#include "platform/ConfigWarnings.h"
#include "platform/FileSystem.h"
#include "platform/TextCase.h"

namespace krp {

namespace {
// Value type numbers as the Windows registry defines them; hex(n) stores n directly, so other
// numbers can occur too.
constexpr std::uint32_t REG_NONE = 0;
constexpr std::uint32_t REG_SZ = 1;
constexpr std::uint32_t REG_EXPAND_SZ = 2;
constexpr std::uint32_t REG_BINARY = 3;
constexpr std::uint32_t REG_DWORD = 4;
constexpr std::uint32_t REG_MULTI_SZ = 7;
}  // namespace

// Name is empty for a key's default value, written "@" in a script.
struct RegistryValue {
  WideString Name;
  std::uint32_t Kind = REG_NONE;
  std::vector<std::uint8_t> Data;  // as the registry stores it: strings in UTF-16LE
};

struct RegistryNode {
  WideString Name;
  std::vector<RegistryValue> Values;  // in the order they were written
  std::vector<RegistryNode> SubKeys;  // in the registry's order: by upper-cased name
  // The script line that last opened the key, so that a value looked for in vain can be
  // traced to where the key is written.
  AnsiString SourceFile;
  int SourceLine = 0;

  // Names match caselessly; the first match wins.
  RegistryNode* FindSubKey(std::u16string_view name) {
    for (auto& key : SubKeys)
      if (SameTextOrdinal(key.Name, name)) return &key;
    return nullptr;
  }
  const RegistryNode* FindSubKey(std::u16string_view name) const {
    // The const lookup reuses the non-const one and changes nothing.
    return const_cast<RegistryNode*>(this)->FindSubKey(name);
  }
  // An existing key is returned as it is, keeping its first spelling; a new one goes before the
  // first key whose upper-cased name is greater, so adding "Gamma" to "Alpha" and "beta" puts it
  // last.
  RegistryNode& SubKey(std::u16string_view name) {
    if (auto* found = FindSubKey(name)) return *found;
    WideString upper = WideUpperCase(name);
    auto at = std::find_if(SubKeys.begin(), SubKeys.end(), [&](const RegistryNode& key) {
      return WideUpperCase(key.Name) > upper;
    });
    RegistryNode created;
    created.Name = WideString(name);
    return *SubKeys.insert(at, std::move(created));
  }
  // Removes the key with its whole subtree; a missing name is no error.
  void RemoveSubKey(std::u16string_view name) {
    std::erase_if(SubKeys,
                  [&](const RegistryNode& key) { return SameTextOrdinal(key.Name, name); });
  }
  const RegistryValue* FindValue(std::u16string_view name) const {
    for (const auto& value : Values)
      if (SameTextOrdinal(value.Name, name)) return &value;
    return nullptr;
  }
  // A value of the same name, in any case, is replaced where it stands, so values keep the order
  // of their first writing; a new name is appended.
  void SetValue(RegistryValue value) {
    for (auto& existing : Values) {
      if (SameTextOrdinal(existing.Name, value.Name)) {
        existing = std::move(value);
        return;
      }
    }
    Values.push_back(std::move(value));
  }
  void RemoveValue(std::u16string_view name) {
    std::erase_if(Values,
                  [&](const RegistryValue& value) { return SameTextOrdinal(value.Name, name); });
  }
};

class RegistryHive {
 public:
  // Root creates an empty tree for a root on first use. FindRoot never returns null, giving an
  // empty node for a root never written, so a path walk can start from it unchecked.
  RegistryNode& Root(HKEY root) { return roots_[root]; }
  const RegistryNode* FindRoot(HKEY root) const {
    auto it = roots_.find(root);
    return it == roots_.end() ? &empty_ : &it->second;
  }
  // The scripts the registry was loaded from, in order.
  std::vector<AnsiString> Sources;

 private:
  std::map<HKEY, RegistryNode> roots_;
  RegistryNode empty_;
};

namespace {

// ---------------------------------------------------------------------------------------
// Reading registry scripts

const char16_t kHeader4[] = u"REGEDIT4";
const char16_t kHeader5[] = u"Windows Registry Editor Version 5.00";

bool StartsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

// Fails on ill-formed UTF-8, so that DecodeScript can fall back to ANSI. One UTF-16 unit per input
// byte is always room enough, as a UTF-8 sequence of n bytes gives at most n units.
std::optional<WideString> StrictUtf8(std::string_view bytes) {
  if (bytes.empty()) return WideString();
  WideString out(bytes.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

// Pairs bytes into units in the given byte order; an odd last byte is dropped.
WideString Utf16(std::string_view bytes, bool bigEndian) {
  WideString out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    auto a = static_cast<unsigned char>(bytes[i]);
    auto b = static_cast<unsigned char>(bytes[i + 1]);
    out.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
  }
  return out;
}

// The script's text: a byte-order mark decides; without one, zero high bytes mean UTF-16LE,
// the version-5 header means UTF-8 (ANSI when the bytes are not UTF-8), anything else ANSI.
WideString DecodeScript(std::string_view bytes) {
  if (StartsWith(bytes, "\xFF\xFE")) return Utf16(bytes.substr(2), false);
  if (StartsWith(bytes, "\xFE\xFF")) return Utf16(bytes.substr(2), true);
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return Utf8ToUtf16(bytes.substr(3));
  if (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0) return Utf16(bytes, false);
  // Only the header's first words are checked here; ScriptReader::Read checks the exact header.
  if (StartsWith(bytes, "Windows Registry Editor")) {
    if (auto utf8 = StrictUtf8(bytes)) return *utf8;
  }
  return AnsiToUnicode(bytes);
}

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && (IsBlank(text.front()) || text.front() == u'\r')) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == u'\r')) text.remove_suffix(1);
  return text;
}

// CR, LF and CRLF each end a line, and empty lines are kept, so an index plus one is the line's
// number in the decoded text; a last line without an ending is kept only when it is not empty.
std::vector<WideString> SplitLines(std::u16string_view text) {
  std::vector<WideString> lines;
  WideString current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.push_back(std::move(current));
      current.clear();
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

// Long and short root names match in any case, so "hkcu" is HKEY_CURRENT_USER.
std::optional<HKEY> RootNamed(std::u16string_view name) {
  struct Root {
    const char16_t* Long;
    const char16_t* Short;
    HKEY Key;
  } static const roots[] = {
      {u"HKEY_LOCAL_MACHINE", u"HKLM", HKEY_LOCAL_MACHINE},
      {u"HKEY_CURRENT_USER", u"HKCU", HKEY_CURRENT_USER},
      {u"HKEY_CLASSES_ROOT", u"HKCR", HKEY_CLASSES_ROOT},
      {u"HKEY_USERS", u"HKU", HKEY_USERS},
      {u"HKEY_CURRENT_CONFIG", u"HKCC", HKEY_CURRENT_CONFIG},
  };
  for (const auto& root : roots)
    if (SameTextOrdinal(name, root.Long) || SameTextOrdinal(name, root.Short)) return root.Key;
  return std::nullopt;
}

// "a\b\c" -> {a, b, c}; nullopt when a piece between separators is empty. A trailing
// separator is allowed.
std::optional<std::vector<WideString>> SplitKeyPath(std::u16string_view path) {
  std::vector<WideString> parts;
  // An empty path gives no parts and stands for the root itself; a doubled separator, as in a\\b,
  // or a lone separator fails.
  if (path.empty()) return parts;
  if (path.back() == u'\\') path.remove_suffix(1);
  std::size_t start = 0;
  while (true) {
    std::size_t end = path.find(u'\\', start);
    std::u16string_view part =
        path.substr(start, end == std::u16string_view::npos ? end : end - start);
    if (part.empty()) return std::nullopt;
    parts.emplace_back(part);
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// Low byte first, as the registry stores UTF-16.
void AppendUtf16Le(std::vector<std::uint8_t>& data, std::u16string_view text) {
  for (char16_t c : text) {
    data.push_back(static_cast<std::uint8_t>(c & 0xFF));
    data.push_back(static_cast<std::uint8_t>(c >> 8));
  }
}

// Adds one zero unit, so "ab" becomes the six bytes 61 00 62 00 00 00.
std::vector<std::uint8_t> StringData(std::u16string_view text) {
  std::vector<std::uint8_t> data;
  AppendUtf16Le(data, text);
  AppendUtf16Le(data, std::u16string_view(u"\0", 1));
  return data;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

std::optional<std::uint32_t> ParseHexNumber(std::u16string_view text, std::size_t maxDigits) {
  // maxDigits keeps the result within 32 bits: eight hex digits at most, or two for a byte. An
  // empty text fails.
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (char16_t c : text) {
    int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

// "01,02, ff" -> bytes; an empty list is allowed.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  text = TrimBlanks(text);
  if (text.empty()) return bytes;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(u',', start);
    std::u16string_view piece =
        TrimBlanks(text.substr(start, end == std::u16string_view::npos ? end : end - start));
    // Pieces are trimmed, so "01, 02," gives 01 02; an empty piece other than the last, as in
    // "01,,02", fails.
    if (piece.empty() && end == std::u16string_view::npos) break;  // a trailing comma
    auto value = ParseHexNumber(piece, 2);
    if (!value) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*value));
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return bytes;
}

// A quoted text with \\ and \" escapes, starting at text[pos] == '"'; pos ends after the
// closing quote. Any other backslash is kept as written.
std::optional<WideString> ParseQuoted(std::u16string_view text, std::size_t& pos) {
  if (pos >= text.size() || text[pos] != u'"') return std::nullopt;
  WideString out;
  for (std::size_t i = pos + 1; i < text.size(); ++i) {
    char16_t c = text[i];
    // Only a backslash before a backslash or a quote escapes it; a backslash before any other
    // character stays with that character. Without a closing quote the result is nullopt and pos
    // is unchanged.
    if (c == u'\\' && i + 1 < text.size() && (text[i + 1] == u'\\' || text[i + 1] == u'"')) {
      out.push_back(text[++i]);
    } else if (c == u'"') {
      pos = i + 1;
      return out;
    } else {
      out.push_back(c);
    }
  }
  return std::nullopt;
}

bool StartsWithCaseless(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && SameTextOrdinal(text.substr(0, prefix.size()), prefix);
}

// Strings inside hex(2) and hex(7) data: UTF-16LE in version-5 scripts, ANSI in REGEDIT4.
std::vector<std::uint8_t> StringBytesAsUtf16(const std::vector<std::uint8_t>& raw, bool ansi) {
  // Version-5 data passes through unchanged. REGEDIT4 data is split at zero bytes, each piece
  // converted from ANSI and each zero put back as a zero unit, so "ab" and a zero become a, b and
  // one zero unit in UTF-16LE. The loop runs once more at start == size to take the text after the
  // last zero, which is empty when the data ends in one.
  if (!ansi) return raw;
  std::string bytes(raw.begin(), raw.end());
  std::vector<std::uint8_t> data;
  // Each zero-terminated piece converted on its own keeps the terminators.
  std::size_t start = 0;
  while (start <= bytes.size()) {
    std::size_t end = bytes.find('\0', start);
    std::string_view piece =
        std::string_view(bytes).substr(start, end == std::string::npos ? end : end - start);
    AppendUtf16Le(data, AnsiToUnicode(piece));
    if (end == std::string::npos) break;
    AppendUtf16Le(data, std::u16string_view(u"\0", 1));
    start = end + 1;
  }
  return data;
}

// Reads a script into a hive. A line a registry import would reject is skipped and
// reported with the reason, so that a person can mend the script.
class ScriptReader {
 public:
  ScriptReader(RegistryHive& hive, std::string_view source) : hive_(hive), source_(source) {}

  // The lines skipped, to be reported once the registry is no longer locked.
  std::vector<TConfigWarning> Skipped;

  // Fails only over the header: an empty or all-blank text, or a first non-blank line that is not
  // exactly one of the two headers. Every other problem skips a line and is collected in Skipped.
  bool Read(std::string_view bytes, std::string* error) {
    std::vector<WideString> lines = SplitLines(DecodeScript(bytes));
    std::size_t i = 0;
    while (i < lines.size() && TrimBlanks(lines[i]).empty()) ++i;
    if (i == lines.size()) return Fail(error, "empty file, not a registry script");
    std::u16string_view header = TrimBlanks(lines[i]);
    if (header == kHeader4) {
      // ansi_ decides how hex(2) and hex(7) strings are read for the rest of the script.
      ansi_ = true;
    } else if (header == kHeader5) {
      ansi_ = false;
    } else {
      return Fail(error, "not a registry script (no REGEDIT4 or version 5.00 header)");
    }
    for (++i; i < lines.size(); ++i) {
      // A continued entry is numbered and reported by its first line. Comment lines are never
      // joined, and a backslash on the script's last line stays.
      const int number = static_cast<int>(i) + 1;
      WideString line(TrimBlanks(lines[i]));
      // Long data is continued on the next line after a final backslash.
      while (!line.empty() && line.front() != u';' && line.back() == u'\\' &&
             i + 1 < lines.size()) {
        line.pop_back();
        line += TrimBlanks(lines[++i]);
      }
      if (const char* skipped = Line(line, number))
        Skipped.push_back(
            {source_, number, "skipped: " + std::string(skipped) + ": " + UnicodeToAnsi(line)});
    }
    return true;
  }

 private:
  // Writes the reason only when error is given.
  static bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
  }

  // Null when the line was taken (or is blank or a comment); else why it was skipped.
  const char* Line(std::u16string_view line, int number) {
    // Blank lines and ';' comments are taken silently; the first character picks the kind of line.
    if (line.empty() || line.front() == u';') return nullptr;
    if (line.front() == u'[') return KeyLine(line, number);
    if (line.front() == u'"' || line.front() == u'@') return ValueLine(line);
    return "neither a key, a value nor a comment";
  }

  const char* KeyLine(std::u16string_view line, int number) {
    // current_ is cleared first, so values after a rejected key line never land in the previous
    // key; keySkipped_ lets ValueLine tell that case apart.
    current_ = nullptr;
    keySkipped_ = true;
    // The last ']' closes the path; anything after it is ignored.
    std::size_t close = line.rfind(u']');
    if (close == std::u16string_view::npos || close == 0) return "a key without its closing \"]\"";
    std::u16string_view path = line.substr(1, close - 1);
    // A leading '-' deletes the key: a line naming HKEY_CURRENT_USER, A and B with a '-' removes B
    // and its subtree from A, and a missing A or B does nothing. After a deletion current_ stays
    // null, so the values that follow are reported as before any key.
    bool remove = !path.empty() && path.front() == u'-';
    if (remove) path.remove_prefix(1);
    std::size_t separator = path.find(u'\\');
    auto root = RootNamed(path.substr(0, separator));
    if (!root) return "no such root key (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, ...)";
    // With no separator the key is the root itself, and values go straight into it.
    auto parts = SplitKeyPath(separator == std::u16string_view::npos ? std::u16string_view()
                                                                     : path.substr(separator + 1));
    if (!parts) return "a key path with an empty name in it";
    keySkipped_ = false;
    RegistryNode* node = &hive_.Root(*root);
    if (remove) {
      if (parts->empty()) return "a root key cannot be deleted";
      for (std::size_t k = 0; k + 1 < parts->size() && node; ++k)
        node = node->FindSubKey((*parts)[k]);
      if (node) node->RemoveSubKey(parts->back());
      return nullptr;
    }
    // Missing keys along the path are created; the source recorded is that of this line, the last
    // one to open the key.
    for (const auto& part : *parts) node = &node->SubKey(part);
    node->SourceFile = source_;
    node->SourceLine = number;
    current_ = node;
    return nullptr;
  }

  const char* ValueLine(std::u16string_view line) {
    // Values need an open key from a key line that was taken.
    if (!current_) {
      return keySkipped_ ? "a value of a key line that was skipped" : "a value before any key";
    }
    RegistryValue value;
    std::size_t pos = 0;
    // "@" names the default value, which keeps an empty name.
    if (line.front() == u'@') {
      pos = 1;
    } else {
      auto name = ParseQuoted(line, pos);
      if (!name) return "the value's name has no closing quote";
      value.Name = std::move(*name);
    }
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos >= line.size() || line[pos] != u'=') return "no \"=\" after the value's name";
    ++pos;
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    std::u16string_view data = line.substr(pos);
    // "=-" deletes the value; a missing value is no error.
    if (data == u"-") {
      current_->RemoveValue(value.Name);
      return nullptr;
    }
    if (!data.empty() && data.front() == u'"') {
      std::size_t end = 0;
      auto text = ParseQuoted(data, end);
      if (!text) return "the text has no closing quote";
      // Only blanks may follow the closing quote.
      if (!TrimBlanks(data.substr(end)).empty())
        return "something follows the text's closing quote";
      value.Kind = REG_SZ;
      value.Data = StringData(*text);
    } else if (StartsWithCaseless(data, u"dword:")) {
      // "dword:a" gives 10, stored low byte first as 0a 00 00 00; more than eight digits fail.
      auto number = ParseHexNumber(TrimBlanks(data.substr(6)), 8);
      if (!number) return "a dword is one to eight hexadecimal digits";
      value.Kind = REG_DWORD;
      for (int shift = 0; shift < 32; shift += 8)
        value.Data.push_back(static_cast<std::uint8_t>(*number >> shift));
    } else if (StartsWithCaseless(data, u"hex:")) {
      auto bytes = ParseHexBytes(data.substr(4));
      if (!bytes) return "hexadecimal data is bytes of two digits separated by \",\"";
      value.Kind = REG_BINARY;
      value.Data = std::move(*bytes);
    } else if (StartsWithCaseless(data, u"hex(")) {
      std::size_t close = data.find(u"):");
      if (close == std::u16string_view::npos) return "hex( without its \"):\"";
      auto kind = ParseHexNumber(data.substr(4, close - 4), 8);
      auto bytes = ParseHexBytes(data.substr(close + 2));
      // Both parts are parsed before either is checked, so a bad type is reported ahead of bad
      // bytes.
      if (!kind) return "the type of hex(...) is no hexadecimal number";
      if (!bytes) return "hexadecimal data is bytes of two digits separated by \",\"";
      value.Kind = *kind;
      // Only expandable strings and multi-strings are converted, since REGEDIT4 writes them in
      // ANSI.
      value.Data = (*kind == REG_EXPAND_SZ || *kind == REG_MULTI_SZ)
                       ? StringBytesAsUtf16(*bytes, ansi_)
                       : std::move(*bytes);
    } else {
      return "the data is no \"text\", dword:, hex: or hex(n):";
    }
    current_->SetValue(std::move(value));
    return nullptr;
  }

  RegistryHive& hive_;
  AnsiString source_;
  RegistryNode* current_ = nullptr;
  bool keySkipped_ = false;
  bool ansi_ = false;
};

// ---------------------------------------------------------------------------------------
// The process's registry

struct ProcessRegistry {
  std::mutex Mutex;
  // Never null: it starts empty, and every change puts a new hive in its place instead of changing
  // one, so a snapshot handed out stays as it was.
  std::shared_ptr<const RegistryHive> Hive = std::make_shared<RegistryHive>();
};

ProcessRegistry& TheRegistry() {
  static ProcessRegistry registry;
  return registry;
}

// Copies the pointer under the lock; the hive itself is then read without the lock, since no hive
// is changed once published.
std::shared_ptr<const RegistryHive> Snapshot() {
  auto& registry = TheRegistry();
  std::lock_guard lock(registry.Mutex);
  return registry.Hive;
}

bool Apply(std::string_view bytes, std::string_view source, std::string* error, bool replace) {
  std::vector<TConfigWarning> skipped;
  {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.Mutex);
    // An import reads into a copy of the current hive and a load into an empty one; the copy's
    // nodes are new objects, so open TRegistry objects keep pointing into the old hive they hold.
    auto hive =
        replace ? std::make_shared<RegistryHive>() : std::make_shared<RegistryHive>(*registry.Hive);
    ScriptReader reader(*hive, source);
    // On a failed header the registry stays as it was and no warnings are reported.
    if (!reader.Read(bytes, error)) return false;
    // An import adds its source to those before it; a load starts the list afresh with its own.
    hive->Sources.emplace_back(source);
    registry.Hive = std::move(hive);
    skipped = std::move(reader.Skipped);
  }
  // A warning handler may read the registry.
  for (const auto& warning : skipped)
    ReportConfigWarning(warning.File, warning.Line, warning.Reason);
  return true;
}

bool ApplyFile(std::string_view path, std::string* error, bool replace) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) {
    if (error) *error = "cannot read " + std::string(path);
    return false;
  }
  return Apply(bytes, path, error, replace);
}

// An odd last byte is dropped.
WideString DecodeUtf16Le(const std::vector<std::uint8_t>& data) {
  WideString out;
  for (std::size_t i = 0; i + 1 < data.size(); i += 2)
    out.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  return out;
}

// Replaces the first %s of pattern with the name; every pattern passed here has one.
[[noreturn]] void Raise(const char* pattern, std::string_view name) {
  std::string message = pattern;
  message.replace(message.find("%s"), 2, std::string(name));
  throw ERegistryException(message);
}

}  // namespace

// The Load functions replace the whole registry; the Import functions merge into it, a later value
// overwriting an earlier one of the same name.
bool LoadRegistryFile(std::string_view path, std::string* error) {
  return ApplyFile(path, error, true);
}
bool LoadRegistryText(std::string_view bytes, std::string* error, std::string_view source) {
  return Apply(bytes, source, error, true);
}
bool ImportRegistryFile(std::string_view path, std::string* error) {
  return ApplyFile(path, error, false);
}
bool ImportRegistryText(std::string_view bytes, std::string* error, std::string_view source) {
  return Apply(bytes, source, error, false);
}

std::vector<AnsiString> RegistrySources() {
  return Snapshot()->Sources;
}

// Open TRegistry objects keep the hive they opened from until they close.
void ClearRegistry() {
  auto& registry = TheRegistry();
  std::lock_guard lock(registry.Mutex);
  registry.Hive = std::make_shared<RegistryHive>();
}

// ---------------------------------------------------------------------------------------
// TRegistry

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

// Changing the root closes the open key, as a relative path would otherwise still start from a key
// under the old root.
void TRegistry::SetRootKey(HKEY root) {
  CloseKey();
  root_ = root;
}

// Resolves a path given in the ANSI code page: with a leading backslash, or no open key, it starts
// from the root in the newest snapshot; otherwise from the open key in the snapshot that key came
// from. Path is built from the names as stored, so the stored spelling wins whatever case the
// caller used. An empty path resolves to the starting key itself; a bad path or a missing key
// gives an empty Target.
TRegistry::Target TRegistry::Resolve(std::string_view key) const {
  Target target;
  WideString wide = AnsiToUnicode(key);
  std::u16string_view rest = wide;
  const bool absolute = !rest.empty() && rest.front() == u'\\';
  if (absolute) rest.remove_prefix(1);
  auto parts = SplitKeyPath(rest);
  if (!parts) return target;
  // From the root the newest registry is read; from an open key, the snapshot it belongs to.
  const bool relative = current_ && !absolute;
  target.Hive = relative ? hive_ : Snapshot();
  const RegistryNode* node = relative ? current_ : target.Hive->FindRoot(root_);
  std::string path = relative ? currentPath_ : std::string();
  for (const auto& part : *parts) {
    node = node->FindSubKey(part);
    if (!node) return Target{};
    if (!path.empty()) path += "\\";
    path += UnicodeToAnsi(node->Name);
  }
  target.Node = node;
  target.Path = std::move(path);
  return target;
}

bool TRegistry::OpenKeyReadOnly(std::string_view key) {
  // A key that cannot be opened leaves the open one open, as the runtime's reader does.
  Target target = Resolve(key);
  if (!target.Node) return false;
  // Taking the target's hive keeps the nodes that current_ points into alive.
  hive_ = std::move(target.Hive);
  current_ = target.Node;
  currentPath_ = std::move(target.Path);
  return true;
}

bool TRegistry::OpenKey(std::string_view key, bool /*canCreate*/) {
  // Behaves as OpenKeyReadOnly whatever canCreate says, so only existing keys open.
  return OpenKeyReadOnly(key);
}

void TRegistry::CloseKey() {
  current_ = nullptr;
  currentPath_.clear();
  hive_.reset();
}

bool TRegistry::KeyExists(std::string_view key) const {
  return Resolve(key).Node != nullptr;
}

bool TRegistry::KeySource(AnsiString& file, int& line) const {
  // SourceLine stays 0 for a root and for keys created only as part of a longer path, so those
  // give false.
  if (!current_ || current_->SourceLine == 0) return false;
  file = current_->SourceFile;
  line = current_->SourceLine;
  return true;
}

bool TRegistry::HasSubKeys() const {
  return current_ && !current_->SubKeys.empty();
}

bool TRegistry::ValueExists(std::string_view name) const {
  return current_ && current_->FindValue(AnsiToUnicode(name)) != nullptr;
}

TRegDataType TRegistry::GetDataType(std::string_view name) const {
  const RegistryValue* value = current_ ? current_->FindValue(AnsiToUnicode(name)) : nullptr;
  // REG_MULTI_SZ and any hex(n) type other than the four below give rdUnknown, as do a missing
  // value and no open key.
  if (!value) return rdUnknown;
  switch (value->Kind) {
    case REG_SZ:
      return rdString;
    case REG_EXPAND_SZ:
      return rdExpandString;
    case REG_DWORD:
      return rdInteger;
    case REG_BINARY:
      return rdBinary;
    default:
      return rdUnknown;
  }
}

AnsiString TRegistry::ReadString(std::string_view name) const {
  const RegistryValue* value = current_ ? current_->FindValue(AnsiToUnicode(name)) : nullptr;
  // A missing value, or no open key, gives an empty string rather than an exception; a value of
  // another type raises.
  if (!value) return {};
  if (value->Kind != REG_SZ && value->Kind != REG_EXPAND_SZ)
    Raise("Invalid data type for '%s'", name);
  WideString text = DecodeUtf16Le(value->Data);
  // The text ends at the first zero unit, dropping the terminator and anything after it.
  if (auto zero = text.find(u'\0'); zero != WideString::npos) text.resize(zero);
  return UnicodeToAnsi(text);
}

std::int32_t TRegistry::ReadInteger(std::string_view name) const {
  const RegistryValue* value = current_ ? current_->FindValue(AnsiToUnicode(name)) : nullptr;
  if (!value) Raise("Failed to get data for '%s'", name);
  // hex(4) data counts only with exactly four bytes.
  if (value->Kind != REG_DWORD || value->Data.size() != 4)
    Raise("Invalid data type for '%s'", name);
  std::uint32_t number = 0;
  // Bytes are assembled from the last down, so 0a 00 00 00 gives 10; numbers above 0x7FFFFFFF come
  // back negative.
  for (int k = 3; k >= 0; --k) number = (number << 8) | value->Data[static_cast<std::size_t>(k)];
  return static_cast<std::int32_t>(number);
}

std::vector<AnsiString> TRegistry::ReadMultiString(std::string_view name) const {
  const RegistryValue* value = current_ ? current_->FindValue(AnsiToUnicode(name)) : nullptr;
  if (!value) Raise("Failed to get data for '%s'", name);
  if (value->Kind != REG_MULTI_SZ) Raise("Invalid data type for '%s'", name);
  std::vector<AnsiString> strings;
  WideString text = DecodeUtf16Le(value->Data);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(u'\0', start);
    // An empty string ends the list even in the middle, so a, b, an empty string and c give only a
    // and b; data without a final zero still yields its last string.
    if (end == start) break;  // the empty string that ends the list
    strings.push_back(UnicodeToAnsi(
        std::u16string_view(text).substr(start, end == WideString::npos ? end : end - start)));
    if (end == WideString::npos) break;
    start = end + 1;
  }
  return strings;
}

std::vector<AnsiString> TRegistry::GetValueNames() const {
  std::vector<AnsiString> names;
  // Names come in the order the values were first written.
  if (current_)
    for (const auto& value : current_->Values) names.push_back(UnicodeToAnsi(value.Name));
  return names;
}

std::vector<AnsiString> TRegistry::GetKeyNames() const {
  std::vector<AnsiString> names;
  // Sub-key names come in upper-cased name order, as SubKey keeps them.
  if (current_)
    for (const auto& key : current_->SubKeys) names.push_back(UnicodeToAnsi(key.Name));
  return names;
}

}  // namespace krp
