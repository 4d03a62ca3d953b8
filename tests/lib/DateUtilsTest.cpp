#include "lib/DateUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/Variant.h"

namespace krp {
namespace {

TDateTime D(int y, int m, int d) {
  return EncodeDate(y, m, d);
}

// One row per style and separator: how a date shows, and that the screen text reads back
// to the same date and to the same "yyyymmdd"/"yyyymm".
struct StyleCase {
  int style;
  const char* separator;
  int y, m, d;
  const char* text;
  const char* yearMonth;
};

const StyleCase kStyleCases[] = {
    {dt_YYYYMMDD, "/", 2004, 1, 2, "2004/01/02", "2004/01"},
    {dt_YYYYMMDD, "-", 2026, 12, 31, "2026-12-31", "2026-12"},
    {dt_MMDDYYYY, "/", 2004, 1, 2, "01/02/2004", "01/2004"},
    {dt_MMDDYYYY, ".", 1999, 11, 30, "11.30.1999", "11.1999"},
    {dt_DDMMYYYY, "/", 2004, 1, 2, "02/01/2004", "01/2004"},
    {dt_DDMMYYYY, "-", 2026, 3, 11, "11-03-2026", "03-2026"},
    // Style 4 writes three digits, as its year mask holds them.
    {dt_YYMMDD, "/", 2004, 1, 2, "093/01/02", "093/01"},
    {dt_YYMMDD, "/", 1912, 1, 1, "001/01/01", "001/01"},
    {dt_YYMMDD, "/", 2010, 12, 31, "099/12/31", "099/12"},
    {dt_YYMMDD, "/", 2011, 3, 5, "100/03/05", "100/03"},
    {dt_YYMMDD, ".", 2026, 12, 11, "115.12.11", "115.12"},
    {dt_YYYMMDD, "/", 2004, 1, 2, "093/01/02", "093/01"},
    {dt_YYYMMDD, "/", 1912, 6, 30, "001/06/30", "001/06"},
    {dt_YYYMMDD, "-", 2026, 12, 11, "115-12-11", "115-12"},
};

TEST(DateStyles, FormatAndReadBack) {
  for (const auto& c : kStyleCases) {
    SCOPED_TRACE(c.text);
    const TDateTime date = D(c.y, c.m, c.d);
    const DateFormat format{c.style, c.separator};
    char ymd[40];
    std::snprintf(ymd, sizeof ymd, "%04d%02d%02d", c.y, c.m, c.d);
    const std::string ym = std::string(ymd, 6);

    EXPECT_EQ(FormatDateText(c.style, c.separator, date), c.text);
    EXPECT_EQ(FormatYearMonthText(c.style, c.separator, date), c.yearMonth);
    EXPECT_EQ(ParseDateText(c.text, c.style, c.separator), date);
    EXPECT_EQ(format.DateTextToYmd(c.text), ymd);
    EXPECT_TRUE(IsValidYmd(format.DateTextToYmd(c.text)));
    EXPECT_EQ(format.YearMonthTextToYm(c.yearMonth), ym);
    EXPECT_EQ(FormatYmd(date), ymd);
    EXPECT_EQ(ParseYmd(ymd), date);
  }
}

TEST(DateStyles, FormatWithoutDateOrStyle) {
  const TDateTime date = D(2004, 1, 2);
  EXPECT_EQ(FormatDateText(dt_YYYYMMDD, "", date), "20040102");
  EXPECT_EQ(FormatYearMonthText(dt_YYYYMMDD, "", date), "200401");
  // Only the first character of a longer separator is written, though reading cuts at the
  // whole of it, so such a text does not read back.
  EXPECT_EQ(FormatDateText(dt_YYYYMMDD, "-.", date), "2004-01-02");
  EXPECT_EQ(ParseDateText("2004-01-02", dt_YYYYMMDD, "-."), 0);
  // A Chinese separator is one character of two bytes (年 is A6 7E): half of it would leave a
  // lead byte that swallows the next digit.
  const AnsiString nian = Big5("年");
  EXPECT_EQ(FormatDateText(dt_YYYYMMDD, Big5("年月"), date), "2004" + nian + "01" + nian + "02");
  EXPECT_EQ(FormatYearMonthText(dt_YYMMDD, nian, date), "093" + nian + "01");
  EXPECT_EQ(ParseDateText(FormatDateText(dt_YYYYMMDD, nian, date), dt_YYYYMMDD, nian), date);
  // The time of day plays no part.
  EXPECT_EQ(FormatDateText(dt_YYYYMMDD, "/", date + 0.75), "2004/01/02");
  for (int style = dt_NoneCare; style <= dt_YYYMMDD + 1; ++style) {
    EXPECT_EQ(FormatDateText(style, "/", 0), "") << style;
    EXPECT_EQ(FormatYearMonthText(style, "/", 0), "") << style;
  }
  EXPECT_EQ(FormatDateText(dt_NoneCare, "/", date), "");
  EXPECT_EQ(FormatDateText(6, "/", date), "");
  EXPECT_EQ(FormatYearMonthText(-1, "/", date), "");
  // Values no calendar conversion can show are no date rather than garbage.
  EXPECT_EQ(FormatDateText(dt_YYYYMMDD, "/", 1e10), "");
  EXPECT_EQ(FormatDateText(dt_YYYYMMDD, "/", std::nan("")), "");
  EXPECT_EQ(FormatYmd(0), "");
  EXPECT_EQ(FormatYmd(-1e10), "");
}

TEST(DateStyles, MasksAndBlanks) {
  struct Case {
    int style;
    const char* separator;
    const char* dateMask;
    const char* yearMonthMask;
    const char* blankDate;
    const char* blankYearMonth;
  } cases[] = {
      {dt_YYYYMMDD, "/", "9999/99/99;1; ", "9999/99;1; ", "    /  /  ", "    /  "},
      {dt_MMDDYYYY, "/", "99/99/9999;1; ", "99/9999;1; ", "  /  /    ", "  /    "},
      {dt_DDMMYYYY, "-", "99-99-9999;1; ", "99-9999;1; ", "  -  -    ", "  -    "},
      {dt_YYMMDD, "/", "999/99/99;1; ", "999/99;1; ", "   /  /  ", "   /  "},
      {dt_YYYMMDD, ".", "999.99.99;1; ", "999.99;1; ", "   .  .  ", "   .  "},
      {dt_NoneCare, "/", "/99/99;1; ", "/99;1; ", "/  /  ", "/  "},
      {9, "/", "/99/99;1; ", "/99;1; ", "/  /  ", "/  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dateMask);
    const DateFormat format{c.style, c.separator};
    EXPECT_EQ(format.GetDateMask(), c.dateMask);
    EXPECT_EQ(format.GetYearMonthMask(), c.yearMonthMask);
    EXPECT_EQ(format.GetBlankDate(), c.blankDate);
    EXPECT_EQ(format.GetBlankYearMonth(), c.blankYearMonth);
  }
}

TEST(DateStyles, SettingsFromSystemInformation) {
  EXPECT_EQ(DateStyleFromSysInfo("5"), dt_YYYMMDD);
  EXPECT_EQ(DateStyleFromSysInfo("0"), dt_NoneCare);
  for (const char* text : {"", "x", "4x", "$4", "0x4"}) {
    EXPECT_EQ(DateStyleFromSysInfo(text), dt_YYYYMMDD) << text;
  }
  EXPECT_EQ(DateSeparatorFromSysInfo(""), "/");
  EXPECT_EQ(DateSeparatorFromSysInfo("-"), "-");
  const DateFormat defaults;
  EXPECT_EQ(defaults.DateStyle, dt_YYYYMMDD);
  EXPECT_EQ(defaults.Separator, "/");
}

TEST(ParseDateText, Cases) {
  struct Case {
    const char* text;
    int style;
    const char* separator;
    TDateTime expected;
  } cases[] = {
      {"93/1/2", dt_YYMMDD, "/", D(2004, 1, 2)},
      {"115/1/2", dt_YYMMDD, "/", D(2026, 1, 2)},
      {" 2004 / 2 / 3 ", dt_YYYYMMDD, "/", D(2004, 2, 3)},
      {"2004--01--02", dt_YYYYMMDD, "--", D(2004, 1, 2)},
      // A day beyond the month's end runs into the following month.
      {"2004/02/30", dt_YYYYMMDD, "/", D(2004, 3, 1)},
      {"2004/12/32", dt_YYYYMMDD, "/", D(2005, 1, 1)},
      {"02/30/2004", dt_MMDDYYYY, "/", D(2004, 3, 1)},
      {"30/02/2004", dt_DDMMYYYY, "/", D(2004, 3, 1)},
      {"100/02/29", dt_YYYMMDD, "/", D(2011, 3, 1)},
      // The text is cut three times; whatever follows the third field is not read.
      {"2004/01/02/09", dt_YYYYMMDD, "/", D(2004, 1, 2)},
      {"2004/13/01", dt_YYYYMMDD, "/", 0},
      {"2004/257/01", dt_YYYYMMDD, "/", 0},
      {"2004/00/01", dt_YYYYMMDD, "/", 0},
      {"2004/01/00", dt_YYYYMMDD, "/", 0},
      {"2004/-1/01", dt_YYYYMMDD, "/", 0},
      {"2004/01", dt_YYYYMMDD, "/", 0},
      {"2004/ab/01", dt_YYYYMMDD, "/", 0},
      {"2004-01-02", dt_YYYYMMDD, "/", 0},
      {"20040102", dt_YYYYMMDD, "", 0},
      {"", dt_YYYYMMDD, "/", 0},
      {"   ", dt_YYYYMMDD, "/", 0},
      {"2004/01/02", dt_NoneCare, "/", 0},
      {"2004/01/02", 6, "/", 0},
      {"10000/01/01", dt_YYYYMMDD, "/", 0},
      {"8089/01/01", dt_YYMMDD, "/", 0},
      {"9999/12/32", dt_YYYYMMDD, "/", 0},
      {"9999/12/2147483647", dt_YYYYMMDD, "/", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseDateText(c.text, c.style, c.separator), c.expected)
        << "'" << c.text << "' style " << c.style;
  }
}

TEST(Ymd, ParseAndValidate) {
  struct Case {
    const char* text;
    TDateTime parsed;
    bool valid;
  } cases[] = {
      {"20040102", D(2004, 1, 2), true},
      {"20000229", D(2000, 2, 29), true},
      {"19000229", 0, false},
      {"20040230", 0, false},
      {"20041301", 0, false},
      {"00000101", 0, false},
      {"2004010x", 0, false},
      {"", 0, true},
      // A date text must be eight characters: a typed three-digit year makes 2040102 and a
      // five-digit one 200410101, neither of which may pass as 2 October 2040.
      {"2004022", 0, false},
      {"2040102", 0, false},
      {"200410101", 0, false},
      // Day 0 of the runtime is a real date, but here 0 means "no date".
      {"18991230", 0, true},
      {"18991231", D(1899, 12, 31), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseYmd(c.text), c.parsed) << c.text;
    EXPECT_EQ(IsValidYmd(c.text), c.valid) << c.text;
  }
}

TEST(DaysInMonth, GregorianLeapYears) {
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2004, 2), 29);
  EXPECT_EQ(DaysInMonth(2026, 4), 30);
  EXPECT_EQ(DaysInMonth(2026, 12), 31);
  EXPECT_EQ(DaysInMonth(2026, 13), 0);
  EXPECT_EQ(DaysInMonth(2026, 0), 0);
  // Years beyond the calendar's written range follow the same rule.
  EXPECT_EQ(DaysInMonth(70100, 2), 28);
  EXPECT_EQ(DaysInMonth(40000, 2), 29);
  EXPECT_EQ(DaysInMonth(-100, 2), 28);
}

TEST(ShiftDate, Cases) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* date;
    const char* unit;
    int count;
    const char* expected;
  } cases[] = {
      {"20040229", "Y", 1, "20050228"},
      {"20040229", "y", 4, "20080229"},
      {"20040229", "Y", -1, "20030228"},
      {"20040229", "M", 12, "20050228"},
      {"20040229", "m", -12, "20030228"},
      {"20040229", "M", 48, "20080229"},
      {"20040131", "M", 1, "20040229"},
      {"20030131", "M", 1, "20030228"},
      {"20040331", "M", -1, "20040229"},
      {"20040531", "M", 1, "20040630"},
      {"20041215", "M", 1, "20050115"},
      {"20040101", "M", -1, "20031201"},
      {"20040101", "M", -13, "20021201"},
      {"20041231", "M", -12, "20031231"},
      {"20040115", "M", 0, "20040115"},
      {"20040101", "D", -1, "20031231"},
      {"20040228", "d", 1, "20040229"},
      {"20040101", "D", 366, "20050101"},
      {"18991231", "D", 1, "19000101"},
      // Unreadable dates and unknown units.
      {"2004013", "D", 1, ""},
      {"20040230", "D", 1, ""},
      {"", "D", 1, ""},
      {"abcdefgh", "M", 1, ""},
      {"18991230", "D", 1, ""},
      {"20040101", "X", 1, ""},
      {"20040101", "", 1, ""},
      {"20040101", "MM", 1, ""},
      // At the ends of the calendar a year move keeps the date; others give nothing.
      {"99990101", "Y", 1, "99990101"},
      {"00010101", "Y", -1, "00010101"},
      {"20040101", "Y", kMax, "20040101"},
      {"99991201", "M", 1, ""},
      {"00010101", "M", -1, ""},
      {"20040101", "M", kMax, ""},
      {"20040101", "M", kMin, ""},
      {"99991231", "D", 1, ""},
      {"00010101", "D", -1, ""},
      {"20040101", "D", kMin, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShiftDate(c.date, c.unit, c.count), c.expected)
        << c.date << " " << c.unit << " " << c.count;
  }
}

TEST(ShiftDate, TakesTextOrDateValue) {
  EXPECT_EQ(ShiftDate(D(2004, 1, 31) + 0.5, "M", 1), "20040229");
  EXPECT_EQ(ShiftDate(TDateTime{0}, "D", 1), "");
  EXPECT_EQ(ShiftDate(Variant::FromDate(D(2004, 1, 31)), "M", 1), "20040229");
  EXPECT_EQ(ShiftDate(Variant("20040131"), "M", 1), "20040229");
  EXPECT_EQ(ShiftDate(Variant(u"20040131"), "M", 1), "20040229");
  EXPECT_EQ(ShiftDate(Variant::FromDate(0), "D", 1), "");
  for (const Variant& other : {Variant(), Variant::Null(), Variant(20040131), Variant(true)}) {
    EXPECT_EQ(ShiftDate(other, "D", 1), "") << Variant::TypeName(other.VType());
  }
}

// What the date field check does with a screen text: convert it, then accept it when the
// result is empty or a real "yyyymmdd".
TEST(DateTextToYmd, Cases) {
  struct Case {
    int style;
    const char* separator;
    const char* text;
    const char* expected;
    bool accepted;
  } cases[] = {
      {dt_DDMMYYYY, "-", "02-01-2004", "20040102", true},
      {dt_DDMMYYYY, "-", "ab-01-2004", "ab-01-2004", false},
      {dt_YYYYMMDD, "/", " 2004 / 1 / 2 ", "20040102", true},
      {dt_YYMMDD, "/", "93/1/2", "20040102", true},
      {dt_YYYMMDD, "/", "115/12/11", "20261211", true},
      {dt_YYYYMMDD, "/", "    /  /  ", "", true},
      {dt_YYYMMDD, ".", "   .  .  ", "", true},
      {dt_YYYYMMDD, "/", "", "", true},
      // Partly typed: a field is not a number, so the text comes back as it was.
      {dt_YYYYMMDD, "/", "2004/  /  ", "2004/  /  ", false},
      {dt_YYYYMMDD, "/", "2004/02/30", "20040230", false},
      // The year keeps no leading zeros, so short years cannot pass.
      {dt_YYYYMMDD, "/", "04/01/02", "40102", false},
      {dt_YYYYMMDD, "/", "204/1/2", "2040102", false},
      {dt_YYYYMMDD, "/", "20041/1/1", "200410101", false},
      {dt_YYYYMMDD, "/", "2004/01/101", "200401101", false},
      {dt_YYMMDD, "/", "2147483647/1/1",
       "2147485558"
       "0101",
       false},
      {dt_NoneCare, "/", "2004/01/02", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const AnsiString ymd = DateFormat{c.style, c.separator}.DateTextToYmd(c.text);
    EXPECT_EQ(ymd, c.expected);
    EXPECT_EQ(ymd.empty() || IsValidYmd(ymd), c.accepted);
  }
}

// The year-month check appends "01" to the converted text; a field that is not a number
// is 65535 in sixteen bits, and a field of 0 returns the text unchanged.
TEST(YearMonthTextToYm, Cases) {
  struct Case {
    int style;
    const char* separator;
    const char* text;
    const char* expected;
    bool accepted;
  } cases[] = {
      {dt_YYYYMMDD, "/", "2004/05", "200405", true},
      {dt_MMDDYYYY, "/", "05/2004", "200405", true},
      {dt_DDMMYYYY, "-", "5-2004", "200405", true},
      {dt_YYMMDD, "/", "93/05", "200405", true},
      {dt_YYMMDD, "/", "115/5", "202605", true},
      {dt_YYYMMDD, "/", "093/05", "200405", true},
      {dt_YYYYMMDD, "/", "    /  ", "", true},
      {dt_YYYYMMDD, "/", " / ", "", true},
      {dt_YYYYMMDD, "/", "2004/00", "2004/00", false},
      {dt_YYYYMMDD, "/", "2004/13", "200413", false},
      {dt_YYYYMMDD, "/", "2004/ab", "200465535", false},
      {dt_YYYYMMDD, "/", "2004", "200465535", false},
      {dt_YYYYMMDD, "/", "2004/65537", "200401", true},
      {dt_YYYYMMDD, "/", "2004/-65535", "200401", true},
      {dt_YYYYMMDD, "/", "2004/65536", "2004/65536", false},
      {dt_NoneCare, "/", "2004/05", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const AnsiString ym = DateFormat{c.style, c.separator}.YearMonthTextToYm(c.text);
    EXPECT_EQ(ym, c.expected);
    EXPECT_EQ(ym.empty() || IsValidYmd(ym + "01"), c.accepted);
  }
}

TEST(Today, ComesFromTheProcessClock) {
  ScopedFixedClock fixed(EncodeDate(2026, 3, 11) + 0.75);
  EXPECT_EQ(TodayDate(), EncodeDate(2026, 3, 11));
  EXPECT_EQ(TodayYmd(), "20260311");
  EXPECT_EQ(FormatDateText(dt_YYMMDD, "/", TodayDate()), "115/03/11");
}

}  // namespace
}  // namespace krp
