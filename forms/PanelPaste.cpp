#include "forms/PanelPaste.h"

#include <unordered_map>
#include <unordered_set>

#include "forms/BaseGene.h"
#include "platform/CodePage.h"
#include "platform/SysUtils.h"
#include "platform/TextCase.h"
#include "platform/ui/Clipbrd.h"

namespace krp {
namespace {

// The message names this many of the values the server does not know, and counts them
// all: a pasted column of thousands must not make a dialog taller than the screen.
constexpr std::size_t kNamedUnknownValues = 30;

bool IsValueSeparator(char c) {
  return c == '\r' || c == '\n' || c == '\t' || c == ',' || c == ';';
}

AnsiString TextOf(const Variant& value) {
  if (value.IsArray() || value.IsEmptyOrNull() || value.IsDispatch()) return {};
  return value.AsString();
}

std::vector<AnsiString> RowTexts(const Variant& row) {
  std::vector<AnsiString> texts;
  texts.reserve(row.ElementCount());
  for (int i = row.LowBound(); i <= row.HighBound(); ++i) texts.push_back(TextOf(row[i]));
  return texts;
}

// The rows the validator answered, found by their first column. The server may match
// without regard to letter case (its check knows "1c0002" as "1C0002"); so does Find, when
// the exact text is not there.
class TRowIndex {
 public:
  // An array of rows, or one row.
  void Take(const Variant& result) {
    if (!result.IsArray() || result.DimCount() != 1 || result.ElementCount() == 0) return;
    if (!result[result.LowBound()].IsArray()) {
      Add(result);
      return;
    }
    exact_.reserve(result.ElementCount());
    for (int i = result.LowBound(); i <= result.HighBound(); ++i) Add(result[i]);
  }
  const Variant* Find(const AnsiString& value) {
    if (auto row = exact_.find(value); row != exact_.end()) return row->second;
    if (folded_.empty()) {
      for (const auto& [key, row] : exact_) folded_.emplace(AnsiUpperCase(key), row);
    }
    auto row = folded_.find(AnsiUpperCase(value));
    return row != folded_.end() ? row->second : nullptr;
  }

 private:
  void Add(const Variant& row) {
    if (row.IsArray() && row.DimCount() == 1 && row.ElementCount() > 0)
      exact_.emplace(Trim(TextOf(row[row.LowBound()])), &row);
  }
  std::unordered_map<AnsiString, const Variant*> exact_;
  std::unordered_map<AnsiString, const Variant*> folded_;
};

}  // namespace

std::vector<AnsiString> SplitPastedValues(std::string_view text) {
  std::vector<AnsiString> values;
  std::unordered_set<AnsiString> seen;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !IsValueSeparator(text[i])) continue;
    AnsiString value = Trim(text.substr(start, i - start));
    start = i + 1;
    if (!value.empty() && seen.insert(value).second) values.push_back(std::move(value));
  }
  return values;
}

bool TfrmBaseGene::PanelValueCheck(const TSelectPanel&, AnsiString&, AnsiString&) {
  return false;
}

bool TfrmBaseGene::PasteIntoFocusedPanel(TWinControl* focused) {
  if (focused == nullptr) return false;
  auto* panel = dynamic_cast<TSelectPanel*>(focused);
  if (panel == nullptr) {
    // In a range edit Ctrl+V stays the edit's own paste of one text.
    auto* owner = dynamic_cast<TSelectPanel*>(focused->Owner());
    if (owner == nullptr || (focused != &owner->ListBox() && focused != &owner->chkChoice()))
      return false;
    panel = owner;
  }
  PastePanelValues(*panel, Clipboard().AsText());
  return true;
}

void TfrmBaseGene::PastePanelValues(TSelectPanel& panel, const AnsiString& text) {
  const std::vector<AnsiString> values = SplitPastedValues(text);
  if (values.empty()) return;
  auto screen = [this](const char* fixed) {
    return KvConverter->ConvertForScreen(Variant(Big5(fixed))).AsString();
  };
  if (panel.Style() == sp_Range) {
    ConvertedMessageDlg(screen("[") + panel.Caption() + screen("] 只能輸入區間, 無法貼上多筆資料!"),
                        mtWarning, {mbOK});
    return;
  }
  if (panel.RangeInUse()) panel.SetUserChoice(false);

  std::vector<std::vector<AnsiString>> rows;
  rows.reserve(values.size());
  std::vector<AnsiString> unknown;
  AnsiString programID;
  AnsiString conditionID;
  if (!PanelValueCheck(panel, programID, conditionID)) {
    for (const AnsiString& value : values) rows.push_back({value});
  } else {
    Variant result;
    const bool found = QueryValidator(
        programID, conditionID, true,
        Variant::ArrayOf(std::vector<Variant>(values.begin(), values.end())), result);
    TRowIndex known;
    if (found) known.Take(result);
    std::unordered_set<const Variant*> added;
    for (const AnsiString& value : values) {
      const Variant* row = known.Find(value);
      if (row == nullptr) {
        unknown.push_back(value);
      } else if (!added.insert(row).second) {
        // Another spelling of a value already pasted (the server ignores letter case).
      } else if (panel.UseDiscard()) {
        rows.push_back({JoinWithDiscard(panel, *row)});
      } else {
        rows.push_back(RowTexts(*row));
      }
    }
  }
  panel.ListBox().AddItems(rows);
  if (unknown.empty()) return;

  AnsiString named;
  for (std::size_t i = 0; i < unknown.size() && i < kNamedUnknownValues; ++i)
    named += (i == 0 ? "" : ", ") + unknown[i];
  if (unknown.size() > kNamedUnknownValues)
    named +=
        screen(" ... 共 ") + IntToStr(static_cast<std::int64_t>(unknown.size())) + screen(" 筆");
  ConvertedMessageDlg(screen("下列資料不存在或無法查核, 未加入:") + "\r" + named, mtWarning,
                      {mbOK});
}

}  // namespace krp
