// The company's date style and separator as the forms' date fields use them: masks, blank
// texts and the conversions between screen text and "yyyymmdd".
#include "forms/BaseGene.h"

namespace krp {
namespace {

DateFormat CompanyDateFormat(TfrmBaseGene& form) {
  return DateFormat{form.GetDateStyle(), form.GetDateSeparator()};
}

}  // namespace

int TfrmBaseGene::GetDateStyle() {
  DateStyle = DateStyleFromSysInfo(GetSysInfo("Sys001"));
  return DateStyle;
}

AnsiString TfrmBaseGene::GetDateSeparator() {
  DateSeparatorText = DateSeparatorFromSysInfo(GetSysInfo("Sys002"));
  return DateSeparatorText;
}

AnsiString TfrmBaseGene::GetDateMask() {
  return CompanyDateFormat(*this).GetDateMask();
}

AnsiString TfrmBaseGene::GetYearMonthMask() {
  return CompanyDateFormat(*this).GetYearMonthMask();
}

AnsiString TfrmBaseGene::GetBlankDate() {
  return CompanyDateFormat(*this).GetBlankDate();
}

AnsiString TfrmBaseGene::GetBlankYearMonth() {
  return CompanyDateFormat(*this).GetBlankYearMonth();
}

AnsiString TfrmBaseGene::DateTextToYmd(const AnsiString& text) {
  return CompanyDateFormat(*this).DateTextToYmd(text);
}

AnsiString TfrmBaseGene::YearMonthTextToYm(const AnsiString& text) {
  return CompanyDateFormat(*this).YearMonthTextToYm(text);
}

}  // namespace krp
