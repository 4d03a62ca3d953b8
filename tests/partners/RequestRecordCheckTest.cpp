// The report server's check of the records it is sent: a record as the forms build it
// passes, and each malformed one is refused with a description naming the element at
// fault, its meaning, what the format wants and what came.
#include "partners/RequestRecordCheck.h"

#include <gtest/gtest.h>

#include <functional>

#include "PartnersFixture.h"

namespace krp::partners {
namespace {

// The fields inside one entry string of element [4] are separated by this control character.
constexpr char16_t kField = u'\x03';

// Joins the fields with kField between them and none at either end, so {"a", "b"} gives "a\x03b".
std::u16string Entry(std::initializer_list<std::u16string_view> fields) {
  std::u16string entry;
  for (std::u16string_view field : fields) {
    if (!entry.empty()) entry += kField;
    entry += field;
  }
  return entry;
}

// The fresh form's record as a periodic job: monthly on the last Friday from 2026-03-11,
// the creation and modification dates and the effective date moving with each run.
Variant PeriodicRecord() {
  // A lowercase category and run mode 2 mark the record as periodic. It grows to [0..4]: element 3
  // is the four-part schedule, and element 4 is a count of 3 followed by three entries.
  Variant record = FreshFormRecord();
  record[0][9] = Variant(u"r");
  record[0][10] = Variant(std::int32_t{2});
  record.Redim(4);
  record[3] = Variant::ArrayOf(
      {Variant(u"Y"), Variant(u"08:05"),
       Variant::ArrayOf({Variant(std::int32_t{2}),
                         Variant::ArrayOf({Variant(std::int32_t{1}), Variant(u"1"),
                                           Variant(std::int32_t{4}), Variant(std::int32_t{5})})}),
       Variant::ArrayOf({Variant(u"20260311"), Variant(std::int32_t{0})})});
  // The ninth field of each entry must be the condition number of the field it names, 3 for sp03
  // and 6 for ed06. The fields from the third on hold the settings the check validates.
  record[4] =
      Variant::ArrayOf({Variant(std::int32_t{3}),
                        Variant(Entry({u"0", u"sp03", u"Y", u"-1", u"1", u"1", u"0", u"Y", u"-1",
                                       u"1", u"2", u"0", u"D", u"3"})),
                        Variant(Entry({u"0", u"sp04", u"N", u"0", u"0", u"0", u"0", u"N", u"0",
                                       u"0", u"0", u"0", u"D", u"4"})),
                        Variant(Entry({u"1", u"ed06", u"Y", u"0", u"1", u"2", u"0", u"D", u"6"}))});
  return record;
}

TEST(RequestRecordCheckTest, RecordsAsTheFormsBuildThemPass) {
  EXPECT_EQ(CheckRequestRecord(FreshFormRecord()), std::nullopt);
  EXPECT_EQ(CheckRequestRecord(RecordWithoutConditions()), std::nullopt);
  EXPECT_EQ(CheckRequestRecord(PeriodicRecord()), std::nullopt);
  // A list of items in place of the range, byte strings in place of wide ones.
  Variant record = FreshFormRecord();
  // Condition sp01 is sent as a list: a leading marker element and then item arrays of one or two
  // strings.
  record[2][1] =
      Variant::ArrayOf({Variant("\x05"), Variant::ArrayOf({Variant("1A0001"), Variant("PC")}),
                        Variant::ArrayOf({Variant("1A0002")})});
  // A byte string is accepted where the program id is usually wide.
  record[0][1] = Variant("KRPQ07");
  EXPECT_EQ(CheckRequestRecord(record), std::nullopt);
}

TEST(RequestRecordCheckTest, AMalformedRecordIsRefusedNamingTheElementAtFault) {
  using Spoil = std::function<void(Variant&)>;
  // set returns a change that walks the index path from the record's root and overwrites what it
  // reaches; {2, 8, 1} reaches record[2][8][1].
  auto set = [](std::vector<int> path, Variant value) -> Spoil {
    return [path, value](Variant& record) {
      Variant* element = &record;
      for (int index : path) element = &(*element)[index];
      *element = value;
    };
  };
  // periodic swaps the fresh record for PeriodicRecord before applying its change, so those cases
  // start from a valid periodic job.
  auto periodic = [](Spoil spoil) -> Spoil {
    return [spoil](Variant& record) {
      record = PeriodicRecord();
      if (spoil) spoil(record);
    };
  };
  const Variant none = Variant::Null();
  // Each case pairs one change to a valid record with the exact description expected. Setting
  // [0][3] to 12 makes the header promise twelve conditions while [1] holds thirteen names, so the
  // fault is reported at [1].
  struct Case {
    Spoil spoil;
    const char* description;
  } cases[] = {
      {[](Variant& r) { r = Variant(u"KRPQ07"); },
       "記錄: 應為 [0..2] 的陣列 (週期性工作為 [0..4]), 收到 字串 \"KRPQ07\""},
      {[](Variant& r) { r[0].Redim(8); },
       "[0] 表頭: 應為 [1..9]、[1..12] 或 [1..14] 的陣列, 收到 [1..8] 的陣列"},
      {set({0, 2}, Variant(std::int32_t{12})), "[0][2] 表頭元素個數: 應為 整數 14, 收到 整數 12"},
      {set({0, 3}, Variant(u"13")), "[0][3] 條件個數: 應為 0 到 100000 的整數, 收到 字串 \"13\""},
      {set({0, 5}, none), "[0][5] 使用者代號: 應為 字串, 收到 Null"},
      {set({0, 7}, Variant(u"2026/03/11")),
       "[0][7] 填寫時間: 應為 日期時間, 收到 字串 \"2026/03/11\""},
      {set({0, 9}, Variant(u"r")), "[0][9] 報表類別: 應為 一個大寫字母, 收到 字串 \"r\""},
      {set({0, 10}, Variant(std::int32_t{3})), "[0][10] 執行方式: 應為 0 到 2 的整數, 收到 整數 3"},
      {set({0, 12}, Variant(std::int32_t{0})), "[0][12] 通知方式: 應為 1 到 4 的整數, 收到 整數 0"},
      {set({0, 13}, Variant(std::int32_t{0})), "[0][13] 產生選項: 應為 1 到 7 的整數, 收到 整數 0"},
      {set({0, 3}, Variant(std::int32_t{12})),
       "[1] 條件文字: 應為 [1..12] 的陣列, 收到 [1..13] 的陣列"},
      {set({1, 3}, none), "[1][3] 條件文字: 應為 [0..1] 的陣列, 收到 Null"},
      {set({1, 13, 1}, Variant(u"edDate")),
       "[1][13][1] 條件欄位名稱: 應為 字串 \"edPrintDate\", 收到 字串 \"edDate\""},
      {set({2, 6}, none),
       "[2][6] 條件資料 (ed06): 應為 字串、整數、布林值或 [0..n] 的陣列, 收到 Null"},
      {set({2, 3}, Variant::ArrayOf({Variant(u"\x04"), Variant(u"20260101")})),
       "[2][3] 條件資料 (sp03): 應為 [0..2] 的陣列, 收到 [0..1] 的陣列"},
      {set({2, 1}, Variant::ArrayOf({Variant(u"\x05"), Variant(u"1A0001")})),
       "[2][1][1] 條件資料 (sp01) 第 1 筆: 應為 [0..n] 的陣列, 收到 字串 \"1A0001\""},
      {set({2, 2, 1}, Variant()),
       "[2][2][1] 條件資料 (cbo02): 應為 字串、整數或布林值, 收到 Empty"},
      {set({2, 8, 1}, Variant(u"N")),
       "[2][8][1] 條件資料 (grpSignIn): 應為 布林值, 收到 字串 \"N\""},
      {set({2, 10, 0}, Variant(std::int32_t{6})),
       "[2][10][0] 條件資料 (cboDateType): 應為 0 到 5 的整數, 收到 整數 6"},
      {set({2, 11}, Variant(u"Y")),
       "[2][11] 條件資料 (chkPrintOption): 應為 布林值, 收到 字串 \"Y\""},
      {[](Variant& r) { r.Redim(4); },
       "[0][9] 報表類別: 應為 一個小寫字母 (週期性工作), 收到 字串 \"R\""},
      {periodic(set({3}, Variant())), "[3] 排程: 應為 [0..3] 的陣列, 收到 Empty"},
      {periodic(set({0, 10}, Variant(std::int32_t{0}))),
       "[0][10] 執行方式: 應為 整數 2, 收到 整數 0"},
      {periodic(set({3, 1}, Variant(u"8:05"))),
       "[3][1] 執行時間: 應為 \"hh:mm\" 的字串, 收到 字串 \"8:05\""},
      {periodic(set({3, 2, 1, 2}, Variant(std::int32_t{5}))),
       "[3][2][1][2] 第幾個: 應為 0 到 4 的整數, 收到 整數 5"},
      {periodic(set({3, 3, 0}, Variant(u"2026/03/11"))),
       "[3][3][0] 開始日期: 應為 yyyymmdd 的日期字串, 收到 字串 \"2026/03/11\""},
      {periodic(set({4, 0}, Variant(std::int32_t{2}))),
       "[4][0] 變動欄位個數: 應為 整數 3, 收到 整數 2"},
      {periodic(
           set({4, 3}, Variant(Entry({u"1", u"ed06", u"Y", u"x", u"1", u"2", u"0", u"D", u"6"})))),
       "[4][3] 變動欄位: 應為 變動設定 (Y/N, -99..99, 0/1, 0..2, -999..999) 從第 3 個欄位起, 收到 "
       "字串 \"1\\x03ed06\\x03Y\\x03x\\x031\\x032\\x030\\x03D\\x036\""},
      {periodic(
           set({4, 3}, Variant(Entry({u"1", u"ed06", u"N", u"0", u"0", u"0", u"0", u"D", u"3"})))),
       "[4][3] 變動欄位: 應為 第 9 個欄位為欄位 ed06 的條件序號, 收到 字串 "
       "\"1\\x03ed06\\x03N\\x030\\x030\\x030\\x030\\x03D\\x033\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Every case starts from a fresh record, so the changes never pile up.
    Variant record = FreshFormRecord();
    c.spoil(record);
    // The check answers nullopt for a valid record and the description otherwise, and the
    // description must match the expected one word for word.
    EXPECT_EQ(CheckRequestRecord(record), std::optional<std::string>(c.description));
  }
}

}  // namespace
}  // namespace krp::partners
