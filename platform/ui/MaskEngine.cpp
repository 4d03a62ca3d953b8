/*
 * Parses an edit mask into one Position per shown byte, either a literal or an input with its case
 * rule, and into settings from the directives and trailing fields: reverse_, saveLiterals_ and
 * blank_. FormatText and RemoveFormat convert between typed characters and the shown text.
 * PadInputLiterals lays out text that already holds literals, and TextOf and EditTextOf choose
 * between these by saveLiterals_. Validate finds the first unfilled required position, and Accept
 * checks one typed character against its position. Each byte of a double-byte literal is its own
 * literal position.
 */
#include "platform/ui/MaskEngine.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace krp {
namespace {

enum class CharType { None, Literal, Directive, Mask, MaskOpt, FieldSeparator, Field };

// The kind of each byte of a mask: 0 single-byte, 1 lead byte, 2 trail byte.
std::vector<int> ByteKinds(std::string_view mask) {
  std::vector<int> kinds(mask.size(), 0);
  int cp = GetACP();
  for (std::size_t i = 0; i < mask.size(); ++i) {
    // A lead byte claims the next byte as its trail; a lead byte in the last place has no trail
    // and stays 0.
    if (IsLeadByte(static_cast<unsigned char>(mask[i]), cp) && i + 1 < mask.size()) {
      kinds[i] = 1;
      kinds[i + 1] = 2;
      ++i;
    }
  }
  return kinds;
}

// The type of mask[i]; the trailing fields count only among the last four characters.
CharType TypeAt(std::string_view mask, const std::vector<int>& kinds, std::size_t i) {
  std::size_t n = mask.size();
  if (i >= n) return CharType::None;
  if (kinds[i] != 0) return CharType::Literal;
  char c = mask[i];
  // Only one single-byte backslash escapes; a character after two backslashes is not escaped.
  bool escaped = i >= 1 && mask[i - 1] == '\\' && kinds[i - 1] == 0 &&
                 !(i >= 2 && mask[i - 2] == '\\' && kinds[i - 2] == 0);
  if (escaped) return CharType::Literal;
  // Example: n = 10 puts i = 6 to 9 in the tail; masks shorter than four bytes have no fields.
  bool inTail = n >= 4 && i + 4 >= n;  // 1-based offset > n - 4
  if (c == ';' && inTail) return CharType::FieldSeparator;
  // A byte right after a tail ';' is a field value; this is tested before the switch, so a '0' or
  // '1' there is not read as a mask character.
  if (inTail && i >= 1 && mask[i - 1] == ';' &&
      !(i >= 2 && mask[i - 2] == '\\' && kinds[i - 2] != 2)) {
    return CharType::Field;
  }
  // An unescaped backslash is a directive and makes no position.
  switch (c) {
    case '!':
    case '>':
    case '<':
    case '\\':
      return CharType::Directive;
    case 'l':
    case 'a':
    case 'c':
    case '9':
    case '#':
      return CharType::MaskOpt;
    case 'L':
    case 'A':
    case 'C':
    case '0':
      return CharType::Mask;
    default:
      return CharType::Literal;
  }
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

TEditMask::TEditMask(std::string_view editMask) : mask_(editMask) {
  std::vector<int> kinds = ByteKinds(editMask);
  std::size_t n = editMask.size();
  std::vector<CharType> types(n);
  for (std::size_t i = 0; i < n; ++i) types[i] = TypeAt(editMask, kinds, i);

  // Save flag: the character after the first of the (at most two) trailing separators.
  int sep1 = -1;
  int sep2 = -1;
  // Scans at most the last five bytes from the end. For "!99/99;1;_" the separators are found at 8
  // (sep1) and 6 (sep2); the byte after 6 is '1', so literals are saved. With one separator, its
  // own next byte decides; with none, saveLiterals_ keeps its default.
  for (std::size_t k = 0; k < n && k < 5; ++k) {
    std::size_t i = n - 1 - k;
    if (types[i] == CharType::FieldSeparator) {
      if (sep1 < 0) {
        sep1 = static_cast<int>(i);
      } else if (sep2 < 0) {
        sep2 = static_cast<int>(i);
      }
    }
  }
  if (sep2 < 0) sep2 = sep1;
  if (sep2 >= 0 && static_cast<std::size_t>(sep2) + 1 < n)
    saveLiterals_ = editMask[static_cast<std::size_t>(sep2) + 1] != '0';
  // Blank: the last character, when the mask ends in ";save;blank" (the save field may be
  // empty: ";;blank").
  if (n >= 4 && types[n - 2] == CharType::FieldSeparator &&
      (types[n - 3] == CharType::FieldSeparator || types[n - 4] == CharType::FieldSeparator)) {
    blank_ = editMask[n - 1];
  }

  // caseMode 1 upper-cases and 2 lower-cases; '>' right after '<' turns case off. Each input
  // position keeps the mode in force where it appears.
  int caseMode = 0;
  for (std::size_t i = 0; i < n; ++i) {
    char c = editMask[i];
    switch (types[i]) {
      case CharType::Directive:
        if (c == '!') reverse_ = true;
        if (c == '>') caseMode = (i >= 1 && editMask[i - 1] == '<') ? 0 : 1;
        if (c == '<') caseMode = 2;
        break;
      case CharType::Literal:
        positions_.push_back({true, c, 0});
        break;
      case CharType::Mask:
      case CharType::MaskOpt:
        positions_.push_back({false, c, caseMode});
        break;
      // Separators and field values make no position.
      default:
        break;
    }
  }
}

AnsiString TEditMask::FormatText(std::string_view raw, char blank) const {
  AnsiString result(raw);
  // Example: positions "(000)", raw "12", blank '_': '(' is inserted to give "(12", the third
  // digit position is past the end and appends '_', then ')' goes at offset 4, giving "(12_)".
  if (!reverse_) {
    std::size_t offset = 0;
    for (const Position& p : positions_) {
      if (p.Literal) {
        result.insert(std::min(offset, result.size()), 1, p.Ch);
      } else if (offset >= result.size()) {
        result += blank;
      }
      ++offset;
    }
    return result;
  }
  // Reverse fills from the right: with positions "(000)" and raw "5", ')' goes after the 5, one
  // digit consumes it, two blanks go in front, then '(' gives "(__5)".
  std::size_t offset = result.size();
  for (auto it = positions_.rbegin(); it != positions_.rend(); ++it) {
    if (it->Literal) {
      result.insert(offset, 1, it->Ch);
    } else if (offset < 1) {
      result.insert(result.begin(), blank);
    } else {
      --offset;
    }
  }
  return result;
}

// Example: "(12_)" loses '(' at offset 0 and ')' at offset 3, giving "12_"; the trailing blank is
// then trimmed, giving "12".
AnsiString TEditMask::RemoveFormat(std::string_view editText) const {
  AnsiString result(editText);
  std::size_t offset = 0;
  for (const Position& p : positions_) {
    if (p.Literal) {
      if (offset < result.size()) result.erase(offset, 1);
    } else {
      ++offset;
    }
  }
  if (reverse_) {
    std::size_t first = 0;
    while (first < result.size() && result[first] == blank_) ++first;
    result.erase(0, first);
  } else {
    while (!result.empty() && result.back() == blank_) result.pop_back();
  }
  // Blanks left inside the text become spaces.
  if (blank_ != ' ') std::replace(result.begin(), result.end(), blank_, ' ');
  return result;
}

// Example: positions "99/99", text "1/23": the first part stops at '/' and pads to "1_", the '/'
// is written and skipped in the text, and the second part takes "23", giving "1_/23".
AnsiString TEditMask::PadInputLiterals(std::string_view text) const {
  AnsiString result;
  std::size_t vi = 0;
  std::size_t i = 0;
  while (i < positions_.size()) {
    // A part: the mask positions up to the next literal.
    std::size_t count = 0;
    while (i + count < positions_.size() && !positions_[i + count].Literal) ++count;
    std::size_t literalAt = i + count;
    bool hasLiteral = literalAt < positions_.size();
    std::size_t take = count;
    if (hasLiteral) {
      std::size_t found = text.find(positions_[literalAt].Ch, vi);
      // The literal ends the part only when found within count characters; otherwise the part
      // takes count characters.
      if (found != std::string_view::npos && found - vi <= count) take = found - vi;
    }
    AnsiString part(text.substr(std::min(vi, text.size()), take));
    vi += part.size();
    part.resize(count, blank_);
    result += part;
    if (hasLiteral) {
      result += positions_[literalAt].Ch;
      if (vi < text.size() && text[vi] == positions_[literalAt].Ch) ++vi;
      i = literalAt + 1;
    } else {
      i = literalAt;
    }
  }
  return result;
}

AnsiString TEditMask::TextOf(std::string_view editText) const {
  if (!IsMasked()) return AnsiString(editText);
  AnsiString raw = RemoveFormat(editText);
  return saveLiterals_ ? FormatText(raw, ' ') : raw;
}

AnsiString TEditMask::EditTextOf(std::string_view text) const {
  if (!IsMasked()) return AnsiString(text);
  AnsiString edit = saveLiterals_ ? PadInputLiterals(text) : FormatText(text, blank_);
  // The result never exceeds the number of positions.
  if (edit.size() > positions_.size()) edit.resize(positions_.size());
  return edit;
}

bool TEditMask::Validate(std::string_view editText, int& position) const {
  // Empty text passes. Otherwise a Required position fails when it holds a blank, or a space
  // unless its mask character is 'C'. Text shorter than the mask counts as blank past its end.
  if (editText.empty()) return true;
  for (std::size_t i = 0; i < positions_.size(); ++i) {
    const Position& p = positions_[i];
    if (!p.Required()) continue;
    char c = i < editText.size() ? editText[i] : blank_;
    if (c == blank_ || (c == ' ' && p.Ch != 'C')) {
      position = static_cast<int>(i);
      return false;
    }
  }
  return true;
}

char TEditMask::Accept(int position, char ch) const {
  if (position < 0 || position >= Size()) return 0;
  const Position& p = positions_[static_cast<std::size_t>(position)];
  if (p.Literal) return ch == p.Ch ? ch : 0;
  bool ok = false;
  switch (p.Ch) {
    case '0':
    case '9':
      ok = IsDigit(ch);
      break;
    case '#':
      ok = IsDigit(ch) || ch == '+' || ch == '-' || ch == ' ';
      break;
    case 'L':
    case 'l':
      ok = IsAsciiLetter(ch);
      break;
    case 'A':
    case 'a':
      ok = IsAsciiLetter(ch) || IsDigit(ch);
      break;
    case 'C':
    case 'c':
      ok = static_cast<unsigned char>(ch) >= 32;
      break;
    default:
      break;
  }
  if (!ok) return 0;
  // Case conversion covers ASCII letters only; the other accepted bytes pass unchanged.
  if (p.Case == 1 && ch >= 'a' && ch <= 'z') return static_cast<char>(ch - 'a' + 'A');
  if (p.Case == 2 && ch >= 'A' && ch <= 'Z') return static_cast<char>(ch - 'A' + 'a');
  return ch;
}

}  // namespace krp
