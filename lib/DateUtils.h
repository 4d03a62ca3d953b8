#pragma once
// Dates as the suite shows and exchanges them. On screen a date follows the company's
// style (three Western orders, or a Republic-of-China year = Gregorian year - 1911) with
// the company's separator; between forms, the request record and the server it is the
// text "yyyymmdd" ("yyyymm" for a year-month). A date value is a TDateTime whose whole
// part counts the days; 0 means "no date" here, never 30 December 1899.
//
// Nothing in this unit raises: bad input gives 0, the empty text or the input unchanged,
// as each operation says. DaysInMonth, IsLeapYear and the encoders live in
// platform/DateTime.h.
#include <string_view>

#include "platform/DateTime.h"
#include "platform/Strings.h"
#include "platform/Variant.h"

namespace krp {

// The screen style of a date. Stored as a plain number in the company's settings and in
// the forms (DateStyle), so every operation takes an int and treats unknown numbers as
// "no style".
enum TDateType : int {
  dt_NoneCare = 0,
  dt_YYYYMMDD = 1,
  dt_MMDDYYYY = 2,
  dt_DDMMYYYY = 3,
  dt_YYMMDD = 4,   // ROC year; on the screen written and masked with three digits, as style 5
  dt_YYYMMDD = 5,  // ROC year, at least three digits
};

// Screen text of a date: the separator is the first character of `separator`, a whole
// double-byte one included (none when it is empty). Both ROC styles write the year with at least
// three digits ("093/01/02"), so that every year fits the date fields' "999" year mask. Date 0, a
// value outside the years 1 to 9999 or an unknown style give "".
AnsiString FormatDateText(int style, std::string_view separator, TDateTime date);
// Year and month only: "yyyy/mm", "mm/yyyy" (styles 2 and 3), ROC "yyy/mm" (styles 4 and 5).
AnsiString FormatYearMonthText(int style, std::string_view separator, TDateTime date);

// Reads a screen date cut at the whole separator text. A day beyond the month's end runs
// into the following month (2004/02/30 is 1 March 2004). 0 when the text is empty, a field
// is not a positive number, the style is unknown or the year or month is impossible.
TDateTime ParseDateText(std::string_view text, int style, std::string_view separator);

// Exactly eight characters "yyyymmdd" forming a real date, else 0.
TDateTime ParseYmd(std::string_view text);
// The empty text is valid (no date); otherwise it must be eight characters forming a real
// date.
bool IsValidYmd(std::string_view text);
// "yyyymmdd" of a date value; "" for date 0 or a value outside the years 1 to 9999.
AnsiString FormatYmd(TDateTime date);

// Moves a date by `count` units and writes it as "yyyymmdd". Unit "Y", "M" or "D" in
// either case. A month or year move keeps the day, or lowers it to the target month's
// last day (31 January + 1 month is the end of February). A year move that would leave
// the years 1 to 9999 keeps the date; a month or day move that would leave them gives "".
// The date is a "yyyymmdd" text or a date value; any other variant kind, date 0, an
// unreadable text or an unknown unit gives "".
AnsiString ShiftDate(const Variant& date, std::string_view unit, int count);
AnsiString ShiftDate(TDateTime date, std::string_view unit, int count);
AnsiString ShiftDate(const AnsiString& ymd, std::string_view unit, int count);
inline AnsiString ShiftDate(const char* ymd, std::string_view unit, int count) {
  return ShiftDate(AnsiString(ymd), unit, count);
}

// The company's date settings as the system information gives them: "Sys001" read as a
// decimal number (missing or not a number: style 1), "Sys002" ("" gives "/").
int DateStyleFromSysInfo(std::string_view sys001);
AnsiString DateSeparatorFromSysInfo(std::string_view sys002);

// A company's date style and separator, and the edit masks, blank texts and conversions
// the forms' date fields derive from them. The forms build one from the system
// information each time they need it, so a changed setting takes effect at once.
struct DateFormat {
  int DateStyle = dt_YYYYMMDD;
  AnsiString Separator = "/";

  // Edit masks ending in ";1; " (literals kept in the text, blanks in empty positions),
  // e.g. "9999/99/99;1; ". Both ROC styles have a three-digit year position ("999").
  AnsiString GetDateMask() const;
  AnsiString GetYearMonthMask() const;
  // What an empty field shows: the blanks of the mask's positions and the separators.
  AnsiString GetBlankDate() const;
  AnsiString GetBlankYearMonth() const;

  // Screen date to "yyyymmdd" (year without leading zeros). A blank field gives ""; a text
  // with a field that is not a number comes back unchanged, so the field check rejects it.
  AnsiString DateTextToYmd(std::string_view text) const;
  // Screen year-month to "yyyymm". Each field is taken as an unsigned 16-bit number, so a
  // field that is not a number reads as 65535; a field of 0 gives the text back unchanged.
  AnsiString YearMonthTextToYm(std::string_view text) const;
};

// Today's date value (whole days) and its "yyyymmdd", from the process clock, so that a
// fixed clock fixes them too.
TDateTime TodayDate();
AnsiString TodayYmd();

}  // namespace krp
