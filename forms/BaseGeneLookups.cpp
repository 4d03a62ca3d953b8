// F2 lookups and the date quick-pick: the server's lookup window chooses master-data rows
// for an edit or a selection panel, the local quick-pick a date. Errors of the automation
// calls themselves go to the caller (the key or button that asked), as every handler's do.
#include <cstdint>
#include <vector>

#include "forms/BaseGene.h"
#include "lib/LibStrs.h"
#include "platform/Automation.h"
#include "platform/CodePage.h"
#include "platform/SysUtils.h"

namespace krp {
namespace {

// Position of each argument in the lookup array the lookup window takes.
enum TLookupArgument : int {
  la_ProgramID,
  la_ConditionID,
  la_Parameters,
  la_MultiSelect,
  la_Text,
  la_CompanyID,
  la_DatabaseID,
  la_Window,
  la_Spare1,
  la_Spare2,
  la_PowerFlag8,
  la_PowerFlag7,
  la_VersionText,
};

// The parts of a lookup row as texts; a value that is no array is a row of one part.
std::vector<AnsiString> RowTexts(const Variant& row) {
  std::vector<AnsiString> texts;
  if (!row.IsArray()) {
    texts.push_back(row.AsString());
    return texts;
  }
  texts.reserve(row.ElementCount());
  for (int i = row.LowBound(); i <= row.HighBound(); ++i) texts.push_back(row[i].AsString());
  return texts;
}

// The chosen row of a single choice: element 0 of an array of rows, else the result itself.
const Variant& ChosenRow(const Variant& result) {
  if (result.IsArray() && result.ElementCount() > 0) {
    const Variant& first = result[result.LowBound()];
    if (first.IsArray()) return first;
  }
  return result;
}

}  // namespace

void TfrmBaseGene::CallF2Window(const AnsiString& programID, const AnsiString& conditionID,
                                const Variant& params, const AnsiString& text, bool multiSelect,
                                const AnsiString& versionText, Variant& result) {
  LastF2WindowKey = programID + "-" + conditionID;
  if (F2Window.IsEmptyOrNull()) {
    result = Variant();
    return;
  }
  const Variant converted = KvConverter->ConvertToDB(params);
  const Variant convertedText = KvConverter->ConvertToDB(Variant(text));
  Variant lookup = Variant::CreateArray(la_ProgramID, la_VersionText);
  lookup[la_ProgramID] = programID;
  lookup[la_ConditionID] = conditionID;
  lookup[la_Parameters] = converted;
  lookup[la_MultiSelect] = multiSelect;
  lookup[la_Text] = convertedText;
  lookup[la_CompanyID] = CompanyID;
  lookup[la_DatabaseID] = DatabaseID;
  lookup[la_Window] = static_cast<std::int32_t>(Handle());
  lookup[la_Spare1] = Variant::Null();
  lookup[la_Spare2] = Variant::Null();
  lookup[la_PowerFlag8] = PowerFlag8;
  lookup[la_PowerFlag7] = PowerFlag7;
  lookup[la_VersionText] = versionText;
  result = F2Window.Call("F2GetData", lookup);
  if (TextsConverted) result = KvConverter->ConvertFromDB(result);
}

AnsiString TfrmBaseGene::JoinWithDiscard(const TSelectPanel& panel, const Variant& row) const {
  AnsiString joined;
  if (!panel.UseDiscard()) return joined;
  bool first = true;
  for (const AnsiString& part : RowTexts(row)) {
    if (!first) joined += panel.Discard();
    joined += part;
    first = false;
  }
  return joined;
}

void TfrmBaseGene::PanelF2Lookup(TWinControl* control, const AnsiString& programID,
                                 const AnsiString& conditionID, const AnsiString& text,
                                 const AnsiString& versionText, const Variant& params) {
  auto* panel = control != nullptr ? dynamic_cast<TSelectPanel*>(control->Owner()) : nullptr;
  if (panel == nullptr) {
    ConvertedMessageDlg(Big5("同學, 你嗎幫幫忙, 這個 Procedure 是專門給TSelectPanel元件用的!"),
                        mtError, {mbOK});
    return;
  }
  Variant result;
  if (control == &panel->ListBox()) {
    CallF2Window(programID, conditionID, params, text, true, versionText, result);
    const Variant& chosen = result;
    if (!chosen.IsArray()) return;
    // The rows go in together: a lookup of thousands of rows is an ordinary one.
    std::vector<std::vector<AnsiString>> rows;
    rows.reserve(chosen.ElementCount());
    for (int i = chosen.LowBound(), high = chosen.HighBound(); i <= high; ++i) {
      const Variant& row = chosen[i];
      if (panel->UseDiscard()) {
        rows.push_back({JoinWithDiscard(*panel, row)});
      } else if (row.IsArray()) {
        rows.push_back(RowTexts(row));
      }
    }
    panel->ListBox().AddItems(rows);
    return;
  }
  if (control != &panel->edBegin() && control != &panel->edFinal()) return;
  CallF2Window(programID, conditionID, params, text, false, versionText, result);
  if (result.IsEmptyOrNull()) return;
  const Variant& row = ChosenRow(result);
  AnsiString chosen;
  if (panel->UseDiscard()) {
    chosen = JoinWithDiscard(*panel, row);
  } else if (row.IsArray()) {
    chosen = row.ElementCount() > 0 ? row[row.LowBound()].AsString() : AnsiString();
  } else {
    chosen = row.AsString();
  }
  control->SetText(chosen);
}

AnsiString TfrmBaseGene::ShowInputDay(const AnsiString& text, bool fullDate) {
  // Without the quick-pick nothing is chosen: what the user typed stays.
  if (InputDay.IsEmptyOrNull()) return text;
  const int style = GetDateStyle();
  Variant request = Variant::ArrayOf({style == dt_YYMMDD || style == dt_YYYMMDD,
                                      text.size() == 8 ? text : TodayYmd(), DatabaseID});
  const AnsiString answer = Trim(InputDay.Call("ShowInputDay", request).AsString());
  if (answer.empty()) return text;
  const TDateTime date = ParseYmd(answer);
  // An answer that is no date chooses nothing either.
  if (date == 0) return text;
  const AnsiString separator = GetDateSeparator();
  return fullDate ? FormatDateText(style, separator, date)
                  : FormatYearMonthText(style, separator, date);
}

}  // namespace krp
