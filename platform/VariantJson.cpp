/*
 * Converts variants to a tagged JSON text and back. Writing walks the variant recursively. Null,
 * Boolean, the integer kinds and wide strings become plain JSON values. Other kinds become
 * one-member objects tagged "empty", "double", "currency", "date", "ansi" or "object". Arrays
 * become objects holding "lo" or "bounds" plus nested "items", one JSON array per dimension.
 * Reading goes through two stages: Parser first builds a small Json tree, then ToVariant gives
 * that tree its meaning as a variant, checking each array's shape against its bounds before
 * anything is allocated. Both stages raise EJsonError carrying an offset into the text.
 */
#include "platform/VariantJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "platform/Automation.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace krp {
namespace {

// ---------------------------------------------------------------------------------------
// Writing

void AppendQuoted(std::string& out, std::string_view utf8) {
  out.push_back('"');
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

// NaN and the infinities have no JSON number form, so they are written as the quoted words that
// NumberOf maps back. to_chars with no precision gives the shortest text that reads back to the
// same double, e.g. 0.1 gives "0.1" and 2.0 gives "2".
std::string DoubleText(double value) {
  if (std::isnan(value)) return "\"NaN\"";
  if (std::isinf(value)) return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  // "-0" would read back as the integer 0, losing the sign.
  if (value == 0 && std::signbit(value)) return "-0.0";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Writes a fixed-width text with milliseconds, the fullest of the forms ParseDate accepts.
std::string DateText(TDateTime value) {
  DateParts p = DecodeDateTime(value);
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.Year, p.Month, p.Day, p.Hour,
                p.Minute, p.Second, p.Millisecond);
  return buffer;
}

void Write(std::string& out, const Variant& value);

// Writes one JSON array per dimension and recurses for every index; indices holds the current
// position and is filled in dimension by dimension before At is called on the last. Bounds
// [1,2]x[0,1] give [[(1,0),(1,1)],[(2,0),(2,1)]].
void WriteDimension(std::string& out, const VariantArray& array, std::vector<int>& indices, std::size_t dim) {
  const auto& bound = array.Bounds()[dim];
  out.push_back('[');
  // Counted in 64 bits: a high bound of INT_MAX has no successor.
  for (std::int64_t i = bound.Lo; i <= bound.Hi; ++i) {
    if (i != bound.Lo) out.push_back(',');
    // The narrowing cannot lose anything, since i lies between two int bounds.
    indices[dim] = static_cast<int>(i);
    if (dim + 1 == array.Bounds().size()) {
      Write(out, array.At(indices));
    } else {
      WriteDimension(out, array, indices, dim + 1);
    }
  }
  out.push_back(']');
}

void Write(std::string& out, const Variant& v) {
  // Arrays are handled before the switch because their type code carries the varArray bit and
  // would match no case below.
  if (const VariantArray* array = v.ArrayData()) {
    std::vector<int> indices(array->Bounds().size());
    // A one-dimensional array records only its low bound; on reading, the high bound follows from
    // the item count.
    if (array->DimCount() == 1) {
      out += "{\"lo\":" + std::to_string(array->Bounds()[0].Lo) + ",\"items\":";
    } else {
      out += "{\"bounds\":[";
      for (std::size_t d = 0; d < array->Bounds().size(); ++d) {
        if (d) out.push_back(',');
        out += "[" + std::to_string(array->Bounds()[d].Lo) + "," + std::to_string(array->Bounds()[d].Hi) + "]";
      }
      out += "],\"items\":";
    }
    WriteDimension(out, *array, indices, 0);
    out.push_back('}');
    return;
  }
  switch (v.ValueType()) {
    case varEmpty: out += "{\"empty\":true}"; return;
    case varNull: out += "null"; return;
    case varBoolean: out += v.AsBoolean() ? "true" : "false"; return;
    case varSingle:
    // Single is widened and tagged "double", so it reads back as varDouble.
    case varDouble: out += "{\"double\":" + DoubleText(v.AsDouble()) + "}"; return;
    case varCurrency: out += "{\"currency\":" + DoubleText(v.AsDouble()) + "}"; return;
    case varDate: out += "{\"date\":\"" + DateText(v.AsDateTime()) + "\"}"; return;
    // Wide strings are the only kind written as a bare JSON string, so a bare string reads back as
    // varOleStr.
    case varOleStr: AppendQuoted(out, Utf16ToUtf8(v.AsWideString())); return;
    // The bytes are taken as the process ANSI code page here; reading converts them back with
    // Utf8ToAnsi and GetACP.
    case varString:
      out += "{\"ansi\":";
      AppendQuoted(out, AnsiToUtf8(v.AsString()));
      out.push_back('}');
      return;
    // Only the class name is kept (empty for a null pointer); reading rejects the "object" tag.
    case varDispatch: {
      out += "{\"object\":";
      DispatchPtr object = v.AsDispatch();
      AppendQuoted(out, object ? object->ClassName() : std::string());
      out.push_back('}');
      return;
    }
    // Written as the decimal text AsString gives; on reading, values above the int64 range parse
    // as a double.
    case varUInt64: out += v.AsString(); return;
    default:
      // Ordinals are written as bare integers, and reading picks varInteger or varInt64 by range,
      // so the original integer kind is not kept. Kinds that are not ordinal fall back to the
      // Empty tag.
      if (v.IsOrdinal()) {
        out += std::to_string(v.AsInt64());
        return;
      }
      out += "{\"empty\":true}";
  }
}

// ---------------------------------------------------------------------------------------
// Reading: a small JSON tree first, then its meaning as a variant.

struct Json {
  // kind selects which field holds the value; position is the text offset of the node's first
  // character, used by Reject.
  enum Kind { Null, Bool, Integer, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  std::int64_t integer = 0;
  double number = 0;
  std::string text;  // UTF-8
  std::vector<Json> items;
  // An object's members in written order, names and values side by side: a pair holding a
  // Json would need the type complete where it is still being declared.
  std::vector<std::string> memberNames;
  std::vector<Json> memberValues;
  std::size_t position = 0;

  // Linear search; with duplicate names, the first one wins.
  const Json* Member(std::string_view name) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i)
      if (memberNames[i] == name) return &memberValues[i];
    return nullptr;
  }
};

// Recursive descent over a string_view, which must outlive the parser; pos_ only moves forward,
// and Fail reports it.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // The whole text must be one value, with only blanks after it.
  Json ParseDocument() {
    Json value = ParseValue(0);
    SkipBlanks();
    if (pos_ != text_.size()) Fail("unexpected text after the value");
    return value;
  }

 private:
  // Caps recursion so that deeply nested input raises EJsonError instead of exhausting the stack;
  // each container entered adds one level.
  static constexpr int kMaxDepth = 256;

  [[noreturn]] void Fail(const std::string& what) const { throw EJsonError("Invalid JSON: " + what, pos_); }

  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
      ++pos_;
  }

  // substr clamps at the end of the text, so a short tail simply fails to match.
  bool Consume(std::string_view word) {
    if (text_.substr(pos_, word.size()) == word) {
      pos_ += word.size();
      return true;
    }
    return false;
  }

  Json ParseValue(int depth) {
    if (depth > kMaxDepth) Fail("nesting too deep");
    SkipBlanks();
    if (pos_ >= text_.size()) Fail("unexpected end of text");
    Json value;
    value.position = pos_;
    char c = text_[pos_];
    if (c == '{') {
      value.kind = Json::Object;
      ++pos_;
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        return value;
      }
      while (true) {
        SkipBlanks();
        if (pos_ >= text_.size() || text_[pos_] != '"') Fail("expected a member name");
        // Keys are decoded like string values, and duplicates are all kept.
        std::string key = ParseString();
        SkipBlanks();
        if (pos_ >= text_.size() || text_[pos_] != ':') Fail("expected ':'");
        ++pos_;
        value.memberNames.push_back(std::move(key));
        value.memberValues.push_back(ParseValue(depth + 1));
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == ',') { ++pos_; continue; }
        if (pos_ < text_.size() && text_[pos_] == '}') { ++pos_; return value; }
        Fail("expected ',' or '}'");
      }
    }
    if (c == '[') {
      value.kind = Json::Array;
      ++pos_;
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        return value;
      }
      while (true) {
        value.items.push_back(ParseValue(depth + 1));
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == ',') { ++pos_; continue; }
        if (pos_ < text_.size() && text_[pos_] == ']') { ++pos_; return value; }
        Fail("expected ',' or ']'");
      }
    }
    if (c == '"') {
      value.kind = Json::String;
      value.text = ParseString();
      return value;
    }
    // Literals match as prefixes: "nullx" takes "null", and the stray 'x' then fails in the
    // caller.
    if (Consume("null")) return value;
    if (Consume("true")) { value.kind = Json::Bool; value.boolean = true; return value; }
    if (Consume("false")) { value.kind = Json::Bool; value.boolean = false; return value; }
    if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber();
    Fail("unexpected character");
  }

  // Text with no fraction or exponent is first tried as int64. When that is out of range, e.g.
  // 9223372036854775808, from_chars fails and the same text is read as a double instead.
  Json ParseNumber() {
    Json value;
    value.position = pos_;
    std::size_t start = pos_;
    bool isFloat = false;
    if (text_[pos_] == '-') ++pos_;
    auto digits = [&] {
      std::size_t from = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      if (pos_ == from) Fail("expected a digit");
    };
    digits();
    if (pos_ < text_.size() && text_[pos_] == '.') { isFloat = true; ++pos_; digits(); }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      isFloat = true;
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      digits();
    }
    std::string_view number = text_.substr(start, pos_ - start);
    if (!isFloat) {
      auto result = std::from_chars(number.data(), number.data() + number.size(), value.integer);
      if (result.ec == std::errc()) {
        value.kind = Json::Integer;
        return value;
      }
    }
    auto result = std::from_chars(number.data(), number.data() + number.size(), value.number);
    // For doubles, from_chars fails only on magnitudes like 1e400; pos_ is moved back so the error
    // points at the number's start.
    if (result.ec != std::errc()) { pos_ = start; Fail("number out of range"); }
    value.kind = Json::Number;
    return value;
  }

  // Accepts either case of hex digit; on a bad digit, pos_ steps back so the error points at it.
  unsigned ParseHex4() {
    if (pos_ + 4 > text_.size()) Fail("short \\u escape");
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      char h = text_[pos_++];
      code <<= 4;
      if (h >= '0' && h <= '9') code |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') code |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') code |= static_cast<unsigned>(h - 'A' + 10);
      else { --pos_; Fail("bad \\u escape"); }
    }
    return code;
  }

  std::string ParseString() {
    ++pos_;  // opening quote
    std::u16string wide;
    std::string out;
    auto flushWide = [&] {
      if (!wide.empty()) { out += Utf16ToUtf8(wide); wide.clear(); }
    };
    while (true) {
      if (pos_ >= text_.size()) Fail("unterminated string");
      char c = text_[pos_];
      if (c == '"') { ++pos_; break; }
      // JSON forbids raw control characters inside strings; AppendQuoted always escapes them.
      if (static_cast<unsigned char>(c) < 0x20) Fail("control character in string");
      if (c != '\\') {
        flushWide();
        out.push_back(c);
        ++pos_;
        continue;
      }
      ++pos_;
      if (pos_ >= text_.size()) Fail("unterminated escape");
      char e = text_[pos_++];
      switch (e) {
        case '"': flushWide(); out.push_back('"'); break;
        case '\\': flushWide(); out.push_back('\\'); break;
        case '/': flushWide(); out.push_back('/'); break;
        case 'b': flushWide(); out.push_back('\b'); break;
        case 'f': flushWide(); out.push_back('\f'); break;
        case 'n': flushWide(); out.push_back('\n'); break;
        case 'r': flushWide(); out.push_back('\r'); break;
        case 't': flushWide(); out.push_back('\t'); break;
        case 'u': wide.push_back(static_cast<char16_t>(ParseHex4())); break;  // pairs join in UTF-16
        default: --pos_; Fail("unknown escape");
      }
    }
    flushWide();
    return out;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Errors of meaning, as opposed to syntax, are reported at the offset of the offending node.
[[noreturn]] void Reject(const Json& at, const std::string& what) { throw EJsonError("Invalid variant JSON: " + what, at.position); }

Variant ToVariant(const Json& json);

// "YYYY-MM-DD", or with "hh:mm:ss" and ".zzz" after a blank; each field one digit up to
// its width, and nothing after the last.
bool ParseDate(std::string_view text, TDateTime& out) {
  // Fields start at zero, so a date-only text encodes midnight.
  int fields[7] = {};
  const int widths[7] = {4, 2, 2, 2, 2, 2, 3};
  const char before[7] = {0, '-', '-', ' ', ':', ':', '.'};
  std::size_t pos = 0;
  int count = 0;
  for (; count < 7 && pos < text.size(); ++count) {
    if (count > 0) {
      if (text[pos] != before[count]) return false;
      ++pos;
    }
    // Clamped to the remaining text, so the digit scan never reads past the end.
    const std::size_t width =
        std::min<std::size_t>(static_cast<std::size_t>(widths[count]), text.size() - pos);
    std::size_t digits = 0;
    while (digits < width && text[pos + digits] >= '0' && text[pos + digits] <= '9') ++digits;
    // Fewer digits than the width are allowed: "5" is accepted as a month.
    if (digits == 0) return false;
    // Cannot fail, since the span holds one to four decimal digits.
    std::from_chars(text.data() + pos, text.data() + pos + digits, fields[count]);
    pos += digits;
  }
  // count 3 is a date alone, 6 adds hh:mm:ss, and 7 adds milliseconds. Stopping at hours or
  // minutes (4 or 5) is rejected, and so is any leftover text.
  if (pos != text.size() || (count != 3 && count < 6)) return false;
  const auto [y, mo, d, h, mi, sec, ms] = fields;
  // Time fields cannot be negative, since only digits were read; IsValidDate checks the calendar
  // part.
  if (!IsValidDate(y, mo, d) || h > 23 || mi > 59 || sec > 59 || ms > 999) return false;
  out = EncodeDateTime(DateParts{y, mo, d, h, mi, sec, ms});
  return true;
}

// Accepts JSON integers and numbers, plus the three words DoubleText writes for values that are
// not finite.
double NumberOf(const Json& json) {
  if (json.kind == Json::Integer) return static_cast<double>(json.integer);
  if (json.kind == Json::Number) return json.number;
  if (json.kind == Json::String) {
    if (json.text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (json.text == "Infinity") return std::numeric_limits<double>::infinity();
    if (json.text == "-Infinity") return -std::numeric_limits<double>::infinity();
  }
  Reject(json, "expected a number");
}

// A bound must be a JSON integer within int range; 1.0 is a Number and is rejected.
int BoundOf(const Json& json) {
  if (json.kind != Json::Integer || json.integer < std::numeric_limits<int>::min() ||
      json.integer > std::numeric_limits<int>::max())
    Reject(json, "expected an integer bound");
  return static_cast<int>(json.integer);
}

// The items must have the shape of the bounds before anything is allocated: the bounds
// alone may describe more elements than memory holds.
void CheckShape(const std::vector<ArrayBound>& bounds, const Json& items, std::size_t dim) {
  // With bounds [[0,2]], items must hold exactly 3 entries; every nested level is checked the same
  // way against its own dimension.
  if (items.kind != Json::Array ||
      static_cast<std::int64_t>(items.items.size()) != bounds[dim].Count())
    Reject(items, "items do not match the bounds");
  if (dim + 1 == bounds.size()) return;
  for (const Json& item : items.items) CheckShape(bounds, item, dim + 1);
}

// Mirrors WriteDimension. The index Lo + i fits in int because CheckShape has already made the
// item count match the bounds.
void FillDimension(VariantArray& array, const Json& items, std::vector<int>& indices, std::size_t dim) {
  const auto& bound = array.Bounds()[dim];
  for (std::size_t i = 0; i < items.items.size(); ++i) {
    indices[dim] = static_cast<int>(bound.Lo + static_cast<std::int64_t>(i));
    const Json& item = items.items[i];
    if (dim + 1 == array.Bounds().size()) {
      // Each element is converted recursively, so nested objects become nested variants, arrays
      // included.
      array.At(indices) = ToVariant(item);
    } else {
      FillDimension(array, item, indices, dim + 1);
    }
  }
}

// "lo" is used when present, even if "bounds" is also given. With lo 5 and 3 items, high is 7.
// With no items, high is lo - 1, giving an empty array, and when lo is INT_MIN that lo - 1 falls
// out of range and is rejected.
Variant ArrayFrom(const Json& json) {
  std::vector<ArrayBound> bounds;
  const Json* items = json.Member("items");
  if (!items || items->kind != Json::Array) Reject(json, "an array needs \"items\"");
  if (const Json* lo = json.Member("lo")) {
    int low = BoundOf(*lo);
    const std::int64_t high =
        std::int64_t{low} + static_cast<std::int64_t>(items->items.size()) - 1;
    if (high < std::numeric_limits<int>::min() || high > std::numeric_limits<int>::max())
      Reject(*lo, "the items run past the last index");
    bounds.push_back({low, static_cast<int>(high)});
  } else if (const Json* list = json.Member("bounds")) {
    // At least one [lo, hi] pair is required.
    if (list->kind != Json::Array || list->items.empty()) Reject(*list, "\"bounds\" needs one pair per dimension");
    for (const Json& pair : list->items) {
      if (pair.kind != Json::Array || pair.items.size() != 2) Reject(pair, "a bound is a [lo, hi] pair");
      int low = BoundOf(pair.items[0]);
      int high = BoundOf(pair.items[1]);
      const ArrayBound bound{low, high};
      // hi == lo - 1 gives Count 0, an empty dimension, which is allowed; anything lower is
      // rejected.
      if (bound.Count() < 0) Reject(pair, "the high bound is below the low bound");
      if (bound.Count() > VariantArray::kMaxDimensionCount)
        Reject(pair, "the dimension has too many elements");
      bounds.push_back(bound);
    }
  } else {
    Reject(json, "an array needs \"lo\" or \"bounds\"");
  }
  CheckShape(bounds, *items, 0);
  // VariantArray can still raise EVariantError, for example when the total exceeds what memory can
  // address; that error is reported as an EJsonError at this node.
  try {
    VariantArray array(bounds);
    std::vector<int> indices(bounds.size());
    FillDimension(array, *items, indices, 0);
    return Variant::FromArray(std::move(array));
  } catch (const EVariantError& error) {
    Reject(json, error.what());
  }
}

// JSON integers within int32 become varInteger and larger ones varInt64; a plain JSON array
// becomes a 0-based one-dimensional array through ArrayOf.
Variant ToVariant(const Json& json) {
  switch (json.kind) {
    case Json::Null: return Variant::Null();
    case Json::Bool: return Variant(json.boolean);
    case Json::Integer:
      if (json.integer >= std::numeric_limits<std::int32_t>::min() && json.integer <= std::numeric_limits<std::int32_t>::max())
        return Variant(static_cast<std::int32_t>(json.integer));
      return Variant(static_cast<long long>(json.integer));
    case Json::Number: return Variant(json.number);
    case Json::String: return Variant(Utf8ToUtf16(json.text));
    case Json::Array: {
      std::vector<Variant> items;
      items.reserve(json.items.size());
      for (const Json& item : json.items) items.push_back(ToVariant(item));
      return Variant::ArrayOf(std::move(items));
    }
    case Json::Object: break;
  }
  if (json.memberNames.empty()) Reject(json, "an empty object means nothing");
  // Only the first member's name decides the kind. Members after it are ignored for the simple
  // tags, while ArrayFrom looks its members up by name, so their order is free.
  const std::string& tag = json.memberNames.front();
  const Json& payload = json.memberValues.front();
  if (tag == "empty") return Variant();
  if (tag == "double") return Variant(NumberOf(payload));
  if (tag == "currency") return Variant::FromCurrency(NumberOf(payload));
  if (tag == "date") {
    TDateTime date = 0;
    if (payload.kind != Json::String || !ParseDate(payload.text, date))
      Reject(payload, "a date is \"YYYY-MM-DD hh:mm:ss.zzz\"");
    return Variant::FromDate(date);
  }
  if (tag == "ansi") {
    if (payload.kind != Json::String) Reject(payload, "\"ansi\" needs a string");
    return Variant(Utf8ToAnsi(payload.text, GetACP()));
  }
  if (tag == "object") Reject(json, "an automation object cannot be read back");
  if (tag == "lo" || tag == "bounds" || tag == "items") return ArrayFrom(json);
  Reject(json, "unknown variant tag \"" + tag + "\"");
}

}  // namespace

// Public entry point for writing; it never raises, since every kind maps to some text.
std::string VariantToJson(const Variant& value) {
  std::string out;
  Write(out, value);
  return out;
}

// Parses the whole text, then interprets it; a syntax error or an error of meaning raises
// EJsonError.
Variant VariantFromJson(std::string_view json) { return ToVariant(Parser(json).ParseDocument()); }

// Uses the writer's escaping to quote text that is expected to be UTF-8.
std::string JsonQuote(std::string_view utf8) {
  std::string out;
  AppendQuoted(out, utf8);
  return out;
}

}  // namespace krp
