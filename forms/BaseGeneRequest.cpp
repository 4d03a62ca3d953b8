// The report request record: the header, the caption of every condition and its value,
// filled level by level through FillRequestHeader, GetConditionTexts and
// GetConditionValues, checked before anything is sent; and the generic level's own part
// of it (header elements 1 to 9, the print date as the last condition).
#include <exception>
#include <optional>

#include "forms/BaseGene.h"
#include "lib/LibStrs.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/SysUtils.h"
#include "platform/TextCase.h"

namespace krp {
namespace {

// These labels are converted with Big5 and named in the warnings, so the user sees which array
// failed its check.
const char* const kHeaderLabel = "環境設定";
const char* const kTextsLabel = "選擇條件文字";
const char* const kValuesLabel = "選擇條件資料";

// Elements are indexed from 1, and every one starts as Null. Anything a step leaves unfilled stays
// Null, and checked() reports it.
Variant NullArray(int count) {
  Variant array = Variant::CreateArray(1, count);
  for (int i = 1; i <= count; ++i) array[i] = Variant::Null();
  return array;
}

}  // namespace

void PutAt(Variant& array, int index, Variant value) {
  if (!array.IsArray() || index < array.LowBound() || index > array.HighBound()) return;
  array[index] = std::move(value);
}

bool TfrmBaseGene::BuildRequest() {
  return BuildRequestRecord(HeaderCount, ConditionCount, AutoSubmit);
}

bool TfrmBaseGene::BuildRequestRecord(int headerCount, int conditionCount, bool autoSubmit) {
  // A header count below 1 always fails. A condition count below 1 is allowed only with
  // autoSubmit.
  if (headerCount < 1 || (conditionCount < 1 && !autoSubmit)) {
    ShowMessageID("I", "000003", {Variant(AnsiString())});
    return false;
  }
  const int shownBefore = dialogsShown_;
  // Every failure tells the user once: a level that fails without a message of its own,
  // or raises, gets the general "cannot read the conditions" message.
  auto failed = [&] {
    if (dialogsShown_ == shownBefore) ShowMessageCode("E;000030");
    return false;
  };
  // The label, the expected size and the bound or index the check found wrong.
  auto checked = [&](const Variant& array, int count, const char* label) {
    // The arrays run from 1 to count, so a step that swapped in an array of another size fails
    // here.
    const int high = array.HighBound();
    if (high != count) {
      ShowMessageID("W", "000002", {Big5(label), IntToStr(count), IntToStr(high)});
      return false;
    }
    for (int i = 1; i <= count; ++i) {
      // For example, with 5 conditions and element 3 still Null, the warning gets the label, "5"
      // and "3".
      if (array[i].IsEmptyOrNull()) {
        ShowMessageID("W", "000003", {Big5(label), IntToStr(count), IntToStr(i)});
        return false;
      }
    }
    return true;
  };
  try {
    Variant header = NullArray(headerCount);
    Variant texts = NullArray(conditionCount);
    Variant values = NullArray(conditionCount);
    // own counts the derived level's conditions. The generic print date goes right after them:
    // with 6 conditions and a BaseConditionCount of 1, own is 5 and the date lands at index 6.
    const int own = conditionCount - BaseConditionCount;
    // The order matters: each array is filled and then checked. A failed check has already shown
    // its own warning, so it returns false without calling failed().
    if (!FillRequestHeader(header, headerCount)) return failed();
    if (!checked(header, headerCount, kHeaderLabel)) return false;
    if (!GetConditionTexts(texts, own)) return failed();
    if (!checked(texts, conditionCount, kTextsLabel)) return false;
    if (!GetConditionValues(values, own)) return failed();
    if (!checked(values, conditionCount, kValuesLabel)) return false;

    // RequestRecord is replaced only after every check passes. Its header stays as built, while
    // texts and values are converted to database form.
    Variant record = Variant::CreateArray(0, 2);
    record[0] = header;
    record[1] = KvConverter->ConvertToDB(texts);
    record[2] = KvConverter->ConvertToDB(values);
    RequestRecord = record;
    return true;
  } catch (const std::exception& error) {
    // The exception text is recorded, and failed() adds the general message only if no dialog
    // appeared.
    RecordExceptionText(error.what());
    return failed();
  }
}

bool TfrmBaseGene::FillRequestHeader(Variant& header, int count) {
  PutAt(header, 1, UpperCase(ProgramID));
  // Element 2 is the header count that was passed in. A count below 9 drops the later elements
  // through PutAt, while a larger count leaves elements past 9 as Null for derived levels to fill.
  PutAt(header, 2, static_cast<std::int32_t>(count));
  PutAt(header, 3, static_cast<std::int32_t>(ConditionCount));
  PutAt(header, 4, CompanyID);
  PutAt(header, 5, UserID);
  PutAt(header, 6, DatabaseID);
  PutAt(header, 7, Variant::FromDate(Now()));
  PutAt(header, 8, ServerClassName);
  PutAt(header, 9, UpperCase(ReportKind));
  return true;
}

bool TfrmBaseGene::GetConditionTexts(Variant& texts, int count) {
  AnsiString code;
  try {
    // Each condition text is a pair: the caption and the name of the control it describes.
    PutAt(texts, count + BaseConditionCount,
          Variant::ArrayOf({lblToday->Caption(), edPrintDate->Name()}));
  } catch (const std::exception& error) {
    RecordExceptionText(error.what());
    // The looked-up text becomes the first parameter of "E;000030", and its positive id makes the
    // code show a dialog.
    code = "E;000030;" + LookupMessage("I", "000011");
  }
  // An empty code on success clears the message lists.
  ShowMessageCode(code);
  return code.empty();
}

bool TfrmBaseGene::GetConditionValues(Variant& values, int count) {
  AnsiString code;
  try {
    const AnsiString text = Trim(edPrintDate->Text());
    const AnsiString separator = GetDateSeparator();
    // A date typed only in part begins or ends with the separator: it is no date yet.
    const bool partial = text.starts_with(separator) || text.ends_with(separator);
    PutAt(values, count + BaseConditionCount,
          text.empty() || partial ? AnsiString() : DateTextToYmd(text));
  } catch (const std::exception& error) {
    RecordExceptionText(error.what());
    code = "E;000030";
  }
  ShowMessageCode(code);
  return code.empty();
}

bool TfrmBaseGene::RangeInUse(const TSelectPanel& panel) const {
  // A panel counts as a range when its style is sp_Range, or when it is a user-choice panel with
  // UserChoice set.
  return panel.Style() == sp_Range || (panel.Style() == sp_UserChoice && panel.UserChoice());
}

void TfrmBaseGene::GetPanelValue(const TSelectPanel& panel, Variant& array, int index) const {
  Variant value;
  if (RangeInUse(panel)) {
    value = Variant::ArrayOf({kRangeMarker, panel.edBegin().Text(), panel.edFinal().Text()});
  } else {
    const TListItems& rows = panel.ListBox().Items();
    // Bounds 0..Count put the list marker at 0 and the rows at 1..Count. Two rows give bounds
    // 0..2.
    value = Variant::CreateArray(0, rows.Count());
    value[0] = kListMarker;
    for (int j = 1; j <= rows.Count(); ++j) {
      const TListItem& row = rows[j - 1];
      const TStrings& cells = row.SubItems();
      Variant texts = Variant::CreateArray(0, cells.Count());
      texts[0] = row.Caption();
      for (int k = 0; k < cells.Count(); ++k) texts[k + 1] = cells.Get(k);
      value[j] = std::move(texts);
    }
  }
  // A negative index replaces the whole array with the value.
  if (index < 0) {
    array = std::move(value);
  } else {
    PutAt(array, index, std::move(value));
  }
}

void TfrmBaseGene::GetDateRangeValue(const AnsiString& begin, const AnsiString& end, Variant& array,
                                     int index) {
  AnsiString from = DateTextToYmd(begin);
  AnsiString to = DateTextToYmd(end);
  // Both ends are "yyyymmdd" texts, so a text comparison orders them as dates. A begin later than
  // the end is swapped, but only when both ends are given.
  if (!from.empty() && !to.empty() && AnsiCompareText(from, to) > 0) std::swap(from, to);
  PutAt(array, index, Variant::ArrayOf({kRangeMarker, from, to}));
}

}  // namespace krp
