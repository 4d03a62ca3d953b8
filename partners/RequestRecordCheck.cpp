/*
 * Checks a request record's shape element by element. At the first fault it throws Refused, which
 * CheckRequestRecord turns into the returned text. RecordCheck::Run checks the outer bounds, then
 * the header, which fixes the condition count N and whether the record is periodic. The texts and
 * values are then checked against N, and the schedule and dynamic fields only for a five-element
 * record. Place carries the path and the meaning down as each check descends, so a message names
 * the element where checking stopped. Other exceptions raised while reading the Variant are
 * reported as an unreadable record.
 */
#include "partners/RequestRecordCheck.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"

namespace krp::partners {
namespace {

// The first fault found; it ends the check.
struct Refused {
  std::string Text;
};

bool IsBoolean(const Variant& v) {
  return v.ValueType() == varBoolean;
}
bool IsInteger(const Variant& v) {
  // Booleans are ordinal Variants, so they must be excluded by hand for a value to count as an
  // integer.
  return v.IsOrdinal() && !IsBoolean(v);
}
bool IsOneDim(const Variant& v) {
  return v.IsArray() && v.DimCount() == 1;
}

std::string Utf8Of(const Variant& text) {
  // Wide strings come from UTF-16 and others are treated as ANSI bytes, so both kinds compare as
  // the same UTF-8.
  return text.IsWideString() ? Utf16ToUtf8(text.AsWideString()) : AnsiToUtf8(text.AsString());
}

// What a value is, for the description of a fault.
std::string Describe(const Variant& v) {
  if (v.IsEmpty()) return "Empty";
  if (v.IsNull()) return "Null";
  if (v.IsString()) {
    std::string shown;
    int characters = 0;
    for (char c : Utf8Of(v)) {
      // Counts characters by skipping UTF-8 continuation bytes (10xxxxxx). At the start of a 25th
      // character it appends "..." and stops, so at most 24 characters are shown.
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > 24) {
        shown += "...";
        break;
      }
      // Control bytes are shown as \xNN so that a separator such as character 3 is visible in a
      // message; bytes of multi-byte characters are 0x80 or above and pass through.
      if (static_cast<unsigned char>(c) < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(c));
        shown += escaped;
      } else {
        shown += c;
      }
    }
    return "字串 \"" + shown + "\"";
  }
  if (IsInteger(v)) return "整數 " + std::to_string(v.AsInt64());
  if (IsBoolean(v)) return v.AsBoolean() ? "布林值 true" : "布林值 false";
  if (v.IsDate()) return "日期時間";
  if (v.IsFloat()) return "數值";
  if (IsOneDim(v)) {
    return "[" + std::to_string(v.LowBound()) + ".." + std::to_string(v.HighBound()) + "] 的陣列";
  }
  if (v.IsArray()) return std::to_string(v.DimCount()) + " 維陣列";
  return "型態 " + std::to_string(v.ValueType()) + " 的值";
}

// A place in the record: "[0][10]" and what the element means there.
struct Place {
  std::string Path;
  std::string Meaning;
  // The child keeps the parent's meaning unless a new one is given, so nested elements of a named
  // condition still carry its name. Example: {"[0]", m}.At(10, n) gives path "[0][10]" with
  // meaning n.
  Place At(int index, std::string meaning = {}) const {
    return {Path + "[" + std::to_string(index) + "]", meaning.empty() ? Meaning : meaning};
  }
  [[noreturn]] void Refuse(const std::string& wanted, const Variant& got) const {
    throw Refused{Path + (Meaning.empty() ? "" : " " + Meaning) + ": 應為 " + wanted + ", 收到 " +
                  Describe(got)};
  }
};

void WantText(const Place& place, const Variant& v) {
  if (!v.IsString()) place.Refuse("字串", v);
}
void WantInteger(const Place& place, const Variant& v, long long low, long long high) {
  if (!IsInteger(v) || v.AsInt64() < low || v.AsInt64() > high) {
    // When low equals high the message asks for that one value; the header's own element count is
    // checked this way.
    place.Refuse(low == high ? "整數 " + std::to_string(low)
                             : std::to_string(low) + " 到 " + std::to_string(high) + " 的整數",
                 v);
  }
}
void WantBoolean(const Place& place, const Variant& v) {
  if (!IsBoolean(v)) place.Refuse("布林值", v);
}
void WantDate(const Place& place, const Variant& v) {
  if (!v.IsDate()) place.Refuse("日期時間", v);
}
// A one-dimensional array [low..high]; any high bound from `high` on when `open`.
void WantArray(const Place& place, const Variant& v, int low, int high, bool open = false) {
  // With open set, [low..n] passes for any n of at least high. Example: WantArray(p, v, 0, 0,
  // true) accepts every non-empty array starting at 0.
  if (IsOneDim(v) && v.LowBound() == low &&
      (v.HighBound() == high || (open && v.HighBound() >= high)))
    return;
  place.Refuse("[" + std::to_string(low) + ".." + (open ? "n" : std::to_string(high)) + "] 的陣列",
               v);
}
void WantTextEqual(const Place& place, const Variant& v, std::string_view wanted) {
  if (!v.IsString() || Utf8Of(v) != wanted) place.Refuse("字串 \"" + std::string(wanted) + "\"", v);
}

// A whole number in a text, within bounds.
bool IsNumberText(std::string_view text, long long low, long long high) {
  // One leading '+' is stripped, since from_chars rejects it while parsing '-' itself. The whole
  // text must be consumed, so "12a" and "" both fail.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
         value >= low && value <= high;
}

// One marker character (4: a range follows, 5: a list).
bool IsMarker(const Variant& v, char marker) {
  return v.IsString() && Utf8Of(v) == std::string(1, marker);
}

// The meanings of the header's elements, 1 to 14.
constexpr std::array<const char*, 15> kHeaderMeanings = {
    "",           "程式代號",   "表頭元素個數", "條件個數",   "公司代號",
    "使用者代號", "資料庫代號", "填寫時間",     "伺服器類別", "報表類別",
    "執行方式",   "執行時間",   "通知方式",     "產生選項",   "延伸資料"};

class RecordCheck {
 public:
  explicit RecordCheck(const Variant& record) : record_(record) {}

  void Run() {
    const Place top{"記錄", ""};
    // Only [0..2] and [0..4] pass; the high bound alone sets periodic_, which every later check
    // reads.
    if (!IsOneDim(record_) || record_.LowBound() != 0 ||
        (record_.HighBound() != 2 && record_.HighBound() != 4)) {
      top.Refuse("[0..2] 的陣列 (週期性工作為 [0..4])", record_);
    }
    periodic_ = record_.HighBound() == 4;
    CheckHeader();
    CheckTexts();
    CheckValues();
    if (periodic_) {
      CheckSchedule();
      CheckDynamicFields();
    }
  }

 private:
  void CheckHeader() {
    const Place place{"[0]", "表頭"};
    const Variant& header = record_[0];
    if (!IsOneDim(header) || header.LowBound() != 1 ||
        (header.HighBound() != 9 && header.HighBound() != 12 && header.HighBound() != 14)) {
      place.Refuse("[1..9]、[1..12] 或 [1..14] 的陣列", header);
    }
    headerCount_ = header.HighBound();
    auto at = [&](int i) { return place.At(i, kHeaderMeanings[static_cast<std::size_t>(i)]); };
    WantText(at(1), header[1]);
    // An empty program id, or one of only spaces, is refused even though it is a string.
    if (Utf8Of(header[1]).find_first_not_of(' ') == std::string::npos)
      at(1).Refuse("程式代號", header[1]);
    // Element 2 must repeat the header's own high bound, so 9, 12 or 14.
    WantInteger(at(2), header[2], headerCount_, headerCount_);
    WantInteger(at(3), header[3], 0, 100000);
    // This is read only after WantInteger passed, so N is 0..100000 and fixes the sizes of the
    // condition arrays.
    conditions_ = static_cast<int>(header[3].AsInt64());
    for (int i : {4, 5, 6, 8}) WantText(at(i), header[i]);
    WantDate(at(7), header[7]);
    // The report kind must be one ASCII letter whose case matches periodic_: lower case for a
    // five-element record, upper case otherwise. Example: "a" in a [0..2] record is refused.
    const std::string kind = header[9].IsString() ? Utf8Of(header[9]) : std::string();
    const bool letter = kind.size() == 1 && std::isalpha(static_cast<unsigned char>(kind[0]));
    const bool lower = letter && std::islower(static_cast<unsigned char>(kind[0]));
    if (!letter || lower != periodic_) {
      at(9).Refuse(periodic_ ? "一個小寫字母 (週期性工作)" : "一個大寫字母", header[9]);
    }
    if (headerCount_ < 12) {
      // A header without timing cannot carry a schedule.
      if (periodic_) place.Refuse("[1..12] 或 [1..14] 的陣列 (週期性工作)", header);
      return;
    }
    // A periodic record needs timing mode 2; any other record accepts 0 to 2.
    WantInteger(at(10), header[10], periodic_ ? 2 : 0, 2);
    WantDate(at(11), header[11]);
    WantInteger(at(12), header[12], 1, 4);
    if (headerCount_ < 14) return;
    WantInteger(at(13), header[13], 1, 7);
    WantText(at(14), header[14]);
  }

  void CheckTexts() {
    const Place place{"[1]", "條件文字"};
    const Variant& texts = record_[1];
    // The texts array must be exactly [1..N], with N from the header, so N = 0 requires bounds
    // [1..0].
    WantArray(place, texts, 1, conditions_);
    for (int i = 1; i <= conditions_; ++i) {
      const Place item = place.At(i);
      WantArray(item, texts[i], 0, 1);
      WantText(item.At(0, "條件標題"), texts[i][0]);
      WantText(item.At(1, "條件欄位名稱"), texts[i][1]);
    }
    // The generic level's print date closes the array. The report level's conditions are
    // told by their controls' names wherever they stand (their values have shapes of their
    // own, CheckValues).
    if (conditions_ >= 1) {
      WantTextEqual(place.At(conditions_).At(1, "條件欄位名稱"), texts[conditions_][1],
                    "edPrintDate");
    }
  }

  // This is called only after CheckTexts passed, so [1][i][1] exists and is a string.
  std::string NameOf(int i) const { return Utf8Of(record_[1][i][1]); }

  void CheckValues() {
    const Place place{"[2]", "條件資料"};
    const Variant& values = record_[2];
    WantArray(place, values, 1, conditions_);
    for (int i = 1; i <= conditions_; ++i) {
      const std::string name = NameOf(i);
      const Place item = place.At(
          i, "條件資料 (" + (name.empty() ? "第 " + std::to_string(i) + " 個" : name) + ")");
      const Variant& value = values[i];
      // The shape is chosen by the control name from the texts array, which is why CheckTexts must
      // run first.
      if (name == "grpSignIn" || name == "grpNote") {
        WantArray(item, value, 0, 5);
        WantText(item.At(0), value[0]);
        WantBoolean(item.At(1), value[1]);
        for (int k = 2; k <= 5; ++k) WantText(item.At(k), value[k]);
      } else if (name == "cboDateType") {
        WantArray(item, value, 0, 1);
        WantInteger(item.At(0), value[0], 0, 5);
        WantText(item.At(1), value[1]);
      } else if (name == "chkPrintOption" || name == "chkPrintUser") {
        WantBoolean(item, value);
      } else if (name == "edPrintDate") {
        WantText(item, value);
      } else {
        CheckValue(item, value);
      }
    }
  }

  // A value of a condition of the form's own.
  static void CheckValue(const Place& place, const Variant& value) {
    // Strings, integers and Booleans pass as scalars; a date or float value falls through to the
    // array test and is refused.
    if (value.IsString() || IsInteger(value) || IsBoolean(value)) return;
    if (!IsOneDim(value) || value.LowBound() != 0 || value.HighBound() < 0) {
      place.Refuse("字串、整數、布林值或 [0..n] 的陣列", value);
    }
    // Marker 4 fixes the array at exactly [marker, begin, end], with both ends as text.
    if (IsMarker(value[0], '\x04')) {
      WantArray(place, value, 0, 2);
      WantText(place.At(1, place.Meaning + " 起"), value[1]);
      WantText(place.At(2, place.Meaning + " 迄"), value[2]);
      return;
    }
    // After marker 5, each row must be a non-empty [0..n] array of texts; a list holding only the
    // marker passes.
    if (IsMarker(value[0], '\x05')) {
      for (int j = 1; j <= value.HighBound(); ++j) {
        const Place row = place.At(j, place.Meaning + " 第 " + std::to_string(j) + " 筆");
        WantArray(row, value[j], 0, 0, true);
        for (int k = 0; k <= value[j].HighBound(); ++k) WantText(row.At(k), value[j][k]);
      }
      return;
    }
    // An array without a marker is a flat run of scalars, element 0 included.
    for (int k = 0; k <= value.HighBound(); ++k) {
      const Variant& part = value[k];
      if (!part.IsString() && !IsInteger(part) && !IsBoolean(part))
        place.At(k).Refuse("字串、整數或布林值", part);
    }
  }

  void CheckSchedule() {
    const Place place{"[3]", "排程"};
    const Variant& schedule = record_[3];
    WantArray(place, schedule, 0, 3);
    WantTextEqual(place.At(0, "週期性旗標"), schedule[0], "Y");
    const Place time = place.At(1, "執行時間");
    WantText(time, schedule[1]);
    const std::string hhmm = Utf8Of(schedule[1]);
    // Example: "7:05" fails on length and "24:00" on the hour range; "07:05" passes.
    if (hhmm.size() != 5 || hhmm[2] != ':' || !IsNumberText(hhmm.substr(0, 2), 0, 23) ||
        !IsNumberText(hhmm.substr(3), 0, 59)) {
      time.Refuse("\"hh:mm\" 的字串", schedule[1]);
    }

    const Place cyclePlace = place.At(2, "循環模式");
    const Variant& cycle = schedule[2];
    WantArray(cyclePlace, cycle, 0, 1);
    WantInteger(cyclePlace.At(0), cycle[0], 0, 3);
    const Place parameter = cyclePlace.At(1, "循環參數");
    const Variant& p = cycle[1];
    // Mode 0 is every N days, 1 weekly, 2 monthly and 3 hour-and-minute. Counts are number texts,
    // while weekdays and positions are integers.
    switch (cycle[0].AsInt64()) {
      case 0:
        WantNumberText(parameter, p, 1, 999);
        break;
      case 1:
        WantArray(parameter, p, 0, 1);
        WantNumberText(parameter.At(0, "週數"), p[0], 1, 99);
        WantInteger(parameter.At(1, "星期"), p[1], 0, 6);
        break;
      case 2:
        // Element 0 is checked first because it decides which of the two lengths applies; a
        // non-integer there is refused before AsInt64 reads it.
        if (!IsOneDim(p) || p.LowBound() != 0 || p.HighBound() < 0 || !IsInteger(p[0]) ||
            (p[0].AsInt64() != 0 && p[0].AsInt64() != 1)) {
          parameter.Refuse("[0, 月數, 日] 或 [1, 月數, 第幾個, 星期] 的陣列", p);
        }
        if (p[0].AsInt64() == 0) {
          WantArray(parameter, p, 0, 2);
          WantNumberText(parameter.At(1, "月數"), p[1], 1, 99);
          WantNumberText(parameter.At(2, "日"), p[2], 1, 31);
        } else {
          WantArray(parameter, p, 0, 3);
          WantNumberText(parameter.At(1, "月數"), p[1], 1, 99);
          WantInteger(parameter.At(2, "第幾個"), p[2], 0, 4);
          WantInteger(parameter.At(3, "星期"), p[3], 0, 6);
        }
        break;
      default: {
        WantText(parameter, p);
        const std::string hhmm2 = Utf8Of(p);
        if (hhmm2.size() != 4 || !IsNumberText(hhmm2.substr(0, 2), 0, 23) ||
            !IsNumberText(hhmm2.substr(2), 0, 59) || hhmm2 == "0000") {
          parameter.Refuse("\"hhmm\" 的字串 (不為 0000)", p);
        }
      }
    }

    const Place rangePlace = place.At(3, "循環範圍");
    const Variant& range = schedule[3];
    // The open check runs first so range[1] can be read; the end mode then fixes the exact length.
    WantArray(rangePlace, range, 0, 1, true);
    WantYmd(rangePlace.At(0, "開始日期"), range[0]);
    WantInteger(rangePlace.At(1, "結束方式"), range[1], 0, 2);
    // Example: [start, 1, "5"] ends after five runs, while [start, 0] has no end and must have no
    // third element.
    switch (range[1].AsInt64()) {
      case 0:
        WantArray(rangePlace, range, 0, 1);
        break;
      case 1:
        WantArray(rangePlace, range, 0, 2);
        WantNumberText(rangePlace.At(2, "反覆次數"), range[2], 1, 999);
        break;
      default:
        WantArray(rangePlace, range, 0, 2);
        WantYmd(rangePlace.At(2, "結束日期"), range[2]);
    }
  }

  void CheckDynamicFields() {
    const Place place{"[4]", "變動欄位"};
    const Variant& fields = record_[4];
    WantArray(place, fields, 0, 0, true);
    // Element 0 must equal the array's own high bound, which is the number of entries after it.
    WantInteger(place.At(0, "變動欄位個數"), fields[0], fields.HighBound(), fields.HighBound());
    for (int i = 1; i <= fields.HighBound(); ++i) {
      const Place entry = place.At(i, "變動欄位");
      WantText(entry, fields[i]);
      CheckEntry(entry, fields[i]);
    }
  }

  // An entry: fields separated by character 3. A range: "0", name, then the begin and
  // the end as [moves Y/N, count, unit, rule, days], kind D/M, condition index; a single
  // date: "1", name, one such set, kind, index.
  void CheckEntry(const Place& place, const Variant& text) const {
    std::vector<std::string> parts;
    const std::string entry = Utf8Of(text);
    // Splits at every character 3 and keeps empty fields; text without a separator gives one part.
    for (std::size_t start = 0;;) {
      const std::size_t end = entry.find('\x03', start);
      parts.push_back(entry.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    auto refuse = [&](const std::string& wanted) { place.Refuse(wanted, text); };
    const bool range = !parts.empty() && parts[0] == "0";
    if (parts.empty() || (parts[0] != "0" && parts[0] != "1"))
      refuse("以 \"0\" (日期區間) 或 \"1\" (單一日期) 開始的變動欄位");
    // A range entry has 14 fields: type, name, two sets of five, kind and index. A single date has
    // 9. Fields beyond these are not examined.
    const std::size_t wanted = range ? 14 : 9;
    if (parts.size() < wanted) refuse(std::to_string(wanted) + " 個以字元 3 分隔的欄位");
    // Checks five fields from at: a Y/N flag, a count -99..99, 0/1, 0..2, and days -999..999. For
    // a range, the begin set starts at index 2 and the end set at index 7.
    auto moves = [&](std::size_t at) {
      if ((parts[at] != "Y" && parts[at] != "N") || !IsNumberText(parts[at + 1], -99, 99) ||
          (parts[at + 2] != "0" && parts[at + 2] != "1") ||
          (parts[at + 3] != "0" && parts[at + 3] != "1" && parts[at + 3] != "2") ||
          !IsNumberText(parts[at + 4], -999, 999)) {
        refuse("變動設定 (Y/N, -99..99, 0/1, 0..2, -999..999) 從第 " + std::to_string(at + 1) +
               " 個欄位起");
      }
    };
    moves(2);
    if (range) moves(7);
    const std::size_t kind = range ? 12 : 7;
    if (parts[kind] != "D" && parts[kind] != "M")
      refuse("第 " + std::to_string(kind + 1) + " 個欄位為 D 或 M");
    // The index of the condition, which names the same control in the condition texts.
    const std::string& index = parts[kind + 1];
    // The index must be 1..N, and that condition must name the same control as field 2. Example:
    // name X with index 3 passes only if [1][3][1] is X. stoi only runs after IsNumberText passed.
    if (!IsNumberText(index, 1, conditions_) || NameOf(std::stoi(index)) != parts[1]) {
      refuse("第 " + std::to_string(kind + 2) + " 個欄位為欄位 " + parts[1] + " 的條件序號");
    }
  }

  static void WantNumberText(const Place& place, const Variant& v, long long low, long long high) {
    if (!v.IsString() || !IsNumberText(Utf8Of(v), low, high)) {
      place.Refuse(std::to_string(low) + " 到 " + std::to_string(high) + " 的數字字串", v);
    }
  }
  static void WantYmd(const Place& place, const Variant& v) {
    const std::string ymd = v.IsString() ? Utf8Of(v) : std::string();
    // Only the length and the numeric bounds are checked here; ScheduledJobs checks the start and
    // end as dates when it reads the range.
    if (ymd.size() != 8 || !IsNumberText(ymd, 10000101, 99991231))
      place.Refuse("yyyymmdd 的日期字串", v);
  }

  const Variant& record_;
  // These are set by Run and CheckHeader and read by every later check.
  bool periodic_ = false;
  int headerCount_ = 0;
  int conditions_ = 0;
};

}  // namespace

std::optional<std::string> CheckRequestRecord(const Variant& record) {
  try {
    // Each call builds a fresh RecordCheck, so its fields start at their defaults.
    RecordCheck(record).Run();
  } catch (const Refused& refused) {
    return refused.Text;
  } catch (const std::exception& error) {
    // A value the checks could not read is as malformed as one they refused.
    return std::string("記錄無法讀取: ") + error.what();
  }
  return std::nullopt;
}

}  // namespace krp::partners
