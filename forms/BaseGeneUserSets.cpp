// The user-defined condition sets: what is entered on the form, saved on the server under
// a code and a name (shared with every user of the company when a super user says so),
// listed in the panel USERPAN03, recalled with a double click, deleted, and the form
// cleared. The controls a set covers are found by walking the pages; each is saved and
// restored by its kind, the kinds tried in a fixed order (a TKvRadioButton is also a
// TRadioButton, so the module's own classes come first).
//
// The server's errors are not caught here: they reach the user as errors of the click.
#include <algorithm>
#include <exception>
#include <vector>

#include "controls/BtChkBox.h"
#include "controls/KvCheckBox.h"
#include "controls/KvRadioButton.h"
#include "controls/KvRadioGroup.h"
#include "forms/BaseGene.h"
#include "forms/UserDefOptCF.h"
#include "lib/LibStrs.h"
#include "platform/CodePage.h"
#include "platform/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonControls.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Grids.h"
#include "platform/ui/SpinEdit.h"

namespace krp {
namespace {

constexpr int kPanelWidth = 188;
constexpr char kSuperUserGroup[] = "000000";
// The periodic schedule's page: its settings belong to a job, not to the conditions.
constexpr char kPeriodPage[] = "tsPeriodOption";

constexpr char kRangeStyle[] = "sp_Range";
constexpr char kDiscreteStyle[] = "sp_Discrete";
constexpr char kUserChoiceStyle[] = "sp_UserChoice";

// Positions in an entry of a stored set, in a set of the server's list, and among the
// sub-items of a set's row in USERLV01 (the code is the row's caption).
enum TEntryField { ef_Name, ef_Value, ef_Style, ef_Choice };
enum TSetField { sf_Code, sf_Name, sf_Shared, sf_Owner };
enum TSetColumn { sc_Name, sc_Shared, sc_Owner };

AnsiString YesNo(bool value) {
  return value ? "Y" : "N";
}

// A value the server sent, as text: arrays, objects and unassigned values read as empty.
AnsiString TextOf(const Variant& value) {
  if (value.IsArray() || value.IsEmptyOrNull() || value.IsDispatch()) return {};
  return value.AsString();
}

// Element index of a one-dimensional array counted from its low bound; unassigned when
// the value is no such array or too short.
const Variant& ElementOf(const Variant& array, int index) {
  static const Variant kNone;
  if (!array.IsArray() || array.DimCount() != 1 || index < 0 ||
      index > array.HighBound() - array.LowBound()) {
    return kNone;
  }
  return array[array.LowBound() + index];
}

// How many items a reply [n, item 1, ..., item n] holds: n, but never more than the reply
// has; none for an unassigned or Null reply, or one whose count is no number.
int ReplyCount(const Variant& reply) {
  const Variant& first = ElementOf(reply, 0);
  int count = 0;
  if (first.IsEmptyOrNull() || !TryStrToInt(TextOf(first), count) || count < 0) return 0;
  return std::min(count, reply.HighBound() - reply.LowBound());
}

// A name is in a comma list when it is one of the list's entries: a control whose name is
// only part of a listed one (ed0 beside ed06) is not listed.
bool ListsName(const AnsiString& list, const AnsiString& name) {
  const AnsiString wanted = Trim(name);
  for (const AnsiString& entry : SplitNameList(list)) {
    if (SameText(entry, wanted)) return true;
  }
  return false;
}

AnsiString SubItemText(const TListItem& item, int index) {
  const TStrings& subItems = item.SubItems();
  return index < subItems.Count() ? subItems.Get(index) : AnsiString();
}

// ---------------------------------------------------------------- the controls of a set

bool IsSkippedInSets(const TControl& control) {
  return dynamic_cast<const TCustomLabel*>(&control) != nullptr ||
         dynamic_cast<const TF2Button*>(&control) != nullptr ||
         dynamic_cast<const TButton*>(&control) != nullptr;  // bit buttons too
}

void AddClearable(const TWinControl& container, TStringList& names) {
  for (int i = 0; i < container.ControlCount(); ++i) {
    TControl* control = container.Controls(i);
    if (dynamic_cast<TSelectPanel*>(control) != nullptr) {
      names.Add(control->Name());  // as one value: its parts are not visited
    } else if (dynamic_cast<TGroupBox*>(control) != nullptr ||
               dynamic_cast<TCustomPanel*>(control) != nullptr) {
      AddClearable(static_cast<TWinControl&>(*control), names);
    } else if (!IsSkippedInSets(*control)) {
      names.Add(control->Name());
    }
  }
}

// The controls of every page but the schedule's, once per form. A failed walk leaves the
// list empty, so that a later showing walks again instead of saving part of the form.
bool CollectClearableControls(TfrmBaseGene& form) {
  if (!form.ClearableControls) form.ClearableControls = std::make_unique<TStringList>();
  TStringList& names = *form.ClearableControls;
  if (names.Count() > 0) return true;
  try {
    for (int i = 0; i < form.ComponentCount(); ++i) {
      auto* page = dynamic_cast<TTabSheet*>(form.Components(i));
      if (page != nullptr && !SameText(page->Name(), kPeriodPage)) AddClearable(*page, names);
    }
    return true;
  } catch (const std::exception& error) {
    names.Clear();
    form.RecordExceptionText("(" + AnsiString(error.what()) + ")");
    return false;
  }
}

// ---------------------------------------------------------------- saving

// A date or year-month field's text as the set keeps it: "yyyymmdd" or "yyyymm".
AnsiString StoredText(TfrmBaseGene& form, const AnsiString& name, const AnsiString& text) {
  if (ListsName(form.DateFields, name)) return form.DateTextToYmd(text);
  if (ListsName(form.YearMonthFields, name)) return form.YearMonthTextToYm(text);
  return text;
}

AnsiString RangeValue(TfrmBaseGene& form, const TSelectPanel& panel) {
  return StoredText(form, panel.Name(), panel.edBegin().Text()) + "~" +
         StoredText(form, panel.Name(), panel.edFinal().Text());
}

// The list's rows, each [caption, sub-item, ...]; an empty text when it has none.
Variant ListValue(const TSelectPanel& panel) {
  const TListItems& items = panel.ListBox().Items();
  if (items.Count() == 0) return Variant(AnsiString());
  std::vector<Variant> rows;
  rows.reserve(static_cast<std::size_t>(items.Count()));
  for (int i = 0; i < items.Count(); ++i) {
    const TListItem& item = items[i];
    std::vector<Variant> cells{Variant(item.Caption())};
    for (const AnsiString& cell : item.SubItems().ToVector()) cells.emplace_back(cell);
    rows.push_back(Variant::ArrayOf(std::move(cells)));
  }
  return Variant::ArrayOf(std::move(rows));
}

// Column 1 below the fixed row, each cell followed by ";", as one wide string.
Variant GridValue(const TStringGrid& grid) {
  AnsiString text;
  if (grid.ColCount() > 1) {
    for (int row = 1; row < grid.RowCount(); ++row) text += grid.Cells(1, row) + ";";
  }
  return Variant(Variant(text).AsWideString());
}

// One entry of a stored set: [name, value, style text, user-choice flag].
Variant EncodeEntry(TfrmBaseGene& form, const AnsiString& name) {
  Variant value{AnsiString()};
  AnsiString style;
  AnsiString choice;
  TComponent* control = form.FindComponent(name);
  if (auto* edit = dynamic_cast<TEdit*>(control)) {
    value = edit->Text();
  } else if (auto* masked = dynamic_cast<TCustomMaskEdit*>(control)) {
    value = StoredText(form, masked->Name(), masked->Text());
  } else if (auto* group = dynamic_cast<TKvRadioGroup*>(control)) {
    value = IntToStr(group->ItemIndex());
  } else if (auto* radio = dynamic_cast<TKvRadioButton*>(control)) {
    value = YesNo(radio->Checked());
  } else if (auto* spin = dynamic_cast<TSpinEdit*>(control)) {
    value = IntToStr(spin->Value());
  } else if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
    switch (panel->Style()) {
      case sp_Range:
        style = kRangeStyle;
        value = RangeValue(form, *panel);
        break;
      case sp_Discrete:
        style = kDiscreteStyle;
        value = ListValue(*panel);
        break;
      case sp_UserChoice:
        style = kUserChoiceStyle;
        choice = YesNo(panel->UserChoice());
        value = panel->UserChoice() ? Variant(RangeValue(form, *panel)) : ListValue(*panel);
        break;
    }
  } else if (auto* combo = dynamic_cast<TComboBox*>(control)) {
    value = combo->ItemIndex() >= 0 ? IntToStr(combo->ItemIndex()) : combo->Text();
  } else if (auto* bitBox = dynamic_cast<TBitCheckBox*>(control)) {
    value = YesNo(bitBox->Checked());
  } else if (auto* box = dynamic_cast<TKvCheckBox*>(control)) {
    value = YesNo(box->Checked());
  } else if (auto* grid = dynamic_cast<TStringGrid*>(control)) {
    value = GridValue(*grid);
  }
  return Variant::ArrayOf({Variant(name), value, Variant(style), Variant(choice)});
}

// ---------------------------------------------------------------- recalling

void RecallMaskEdit(TfrmBaseGene& form, TCustomMaskEdit& edit, const AnsiString& value) {
  edit.Clear();
  AnsiString code;
  const bool date = ListsName(form.DateFields, edit.Name());
  const bool yearMonth = !date && ListsName(form.YearMonthFields, edit.Name());
  // The check on entering gives the field its date mask before the date is written in.
  if (date) form.CheckDateField(&edit, true, code);
  if (yearMonth) form.CheckYearMonthField(&edit, true, code);
  AnsiString text = value;
  if (date && !value.empty()) {
    text = FormatDateText(form.GetDateStyle(), form.GetDateSeparator(), ParseYmd(value));
  } else if (yearMonth && !value.empty()) {
    text =
        FormatYearMonthText(form.GetDateStyle(), form.GetDateSeparator(), ParseYmd(value + "01"));
  }
  edit.SetText(text);
  edit.OnExit(&edit);
}

void RecallRange(TfrmBaseGene& form, TSelectPanel& panel, const AnsiString& value) {
  panel.edBegin().Clear();
  panel.edFinal().Clear();
  // Cut where a character starts: a Big5 character may end in "~".
  const AnsiString begin = NthField(value, "~", 1);
  const AnsiString final = NthField(value, "~", 2);
  if (!begin.empty() || !final.empty()) panel.SetEnabled(true);
  AnsiString code;
  if (ListsName(form.DateFields, panel.Name())) {
    form.CheckDateField(&panel, true, code);
    const int style = form.GetDateStyle();
    const AnsiString separator = form.GetDateSeparator();
    if (!begin.empty()) panel.edBegin().SetText(FormatDateText(style, separator, ParseYmd(begin)));
    if (!final.empty()) panel.edFinal().SetText(FormatDateText(style, separator, ParseYmd(final)));
  } else if (ListsName(form.YearMonthFields, panel.Name())) {
    form.CheckYearMonthField(&panel, true, code);
    const int style = form.GetDateStyle();
    const AnsiString separator = form.GetDateSeparator();
    if (!begin.empty())
      panel.edBegin().SetText(FormatYearMonthText(style, separator, ParseYmd(begin + "01")));
    if (!final.empty())
      panel.edFinal().SetText(FormatYearMonthText(style, separator, ParseYmd(final + "01")));
  } else {
    panel.edBegin().SetText(begin);
    panel.edFinal().SetText(final);
  }
}

// Every saved row comes back, the one-column rows of a lookup that joins its parts too; a
// value that is no list of rows leaves the list empty.
void RecallRows(TSelectPanel& panel, const Variant& value) {
  TRezListView& list = panel.ListBox();
  list.Clear();
  if (!value.IsArray() || value.DimCount() != 1) return;
  std::vector<std::vector<AnsiString>> rows;
  rows.reserve(value.ElementCount());
  for (int i = value.LowBound(); i <= value.HighBound(); ++i) {
    const Variant& row = value[i];
    std::vector<AnsiString> cells;
    if (row.IsArray()) {
      for (int k = 0; k <= row.HighBound() - row.LowBound(); ++k)
        cells.push_back(TextOf(ElementOf(row, k)));
    } else if (!row.IsEmptyOrNull()) {
      cells.push_back(TextOf(row));
    }
    if (!cells.empty()) rows.push_back(std::move(cells));
  }
  list.AddItems(rows);
}

void RecallPanel(TfrmBaseGene& form, TSelectPanel& panel, const Variant& entry) {
  const Variant& value = ElementOf(entry, ef_Value);
  const AnsiString style = TextOf(ElementOf(entry, ef_Style));
  if (style == kRangeStyle) {
    RecallRange(form, panel, TextOf(value));
  } else if (style == kDiscreteStyle) {
    RecallRows(panel, value);
  } else if (style == kUserChoiceStyle) {
    if (TextOf(ElementOf(entry, ef_Choice)) != "Y") {
      panel.SetUserChoice(false);
      RecallRows(panel, value);
    } else {
      RecallRange(form, panel, TextOf(value));
      panel.SetUserChoice(true);
    }
  }
  panel.OnExit(&panel);
}

// Puts one entry of a stored set back into the control it names. An edit the form made
// read-only (a setting the user may not change) keeps what it shows; so does a control
// whose saved value cannot be its value (a radio group's index that is no number).
void RecallEntry(TfrmBaseGene& form, const Variant& entry) {
  TComponent* control = form.FindComponent(TextOf(ElementOf(entry, ef_Name)));
  const AnsiString value = TextOf(ElementOf(entry, ef_Value));
  int number = 0;
  if (auto* edit = dynamic_cast<TEdit*>(control)) {
    if (edit->ReadOnly()) return;
    edit->SetText(value);
    edit->OnExit(edit);
  } else if (auto* masked = dynamic_cast<TCustomMaskEdit*>(control)) {
    if (!masked->ReadOnly()) RecallMaskEdit(form, *masked, value);
  } else if (auto* group = dynamic_cast<TKvRadioGroup*>(control)) {
    if (!TryStrToInt(value, number)) return;
    group->SetItemIndex(number);
    group->OnClick(group);
  } else if (auto* radio = dynamic_cast<TKvRadioButton*>(control)) {
    radio->SetChecked(value == "Y");
    radio->OnClick(radio);
  } else if (auto* spin = dynamic_cast<TSpinEdit*>(control)) {
    if (TryStrToInt(value, number)) spin->SetValue(number);
  } else if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
    RecallPanel(form, *panel, entry);
  } else if (auto* combo = dynamic_cast<TComboBox*>(control)) {
    combo->SetItemIndex(0);
    combo->SetItemIndex(TryStrToInt(value, number) ? number : -1);
    if (combo->ItemIndex() == -1) combo->SetText(value);
    combo->OnChange(combo);
  } else if (auto* bitBox = dynamic_cast<TBitCheckBox*>(control)) {
    bitBox->SetChecked(value == "Y");
    bitBox->OnClick(bitBox);
    bitBox->OnExit(bitBox);
  } else if (auto* box = dynamic_cast<TKvCheckBox*>(control)) {
    box->SetChecked(value == "Y");
    box->OnClick(box);
    box->OnExit(box);
  } else if (auto* grid = dynamic_cast<TStringGrid*>(control)) {
    if (grid->ColCount() < 2) return;
    // Cut as every separated text is cut: the ";" after the last cell makes no extra row.
    AnsiString rest = value;
    for (int row = 1; !rest.empty(); ++row) {
      const AnsiString cell = CutField(rest, ";");
      if (row >= grid->RowCount()) grid->SetRowCount(row + 1);
      grid->SetCells(1, row, cell);
    }
  }
}

// ---------------------------------------------------------------- clearing

void ClearControl(TComponent* control) {
  if (auto* edit = dynamic_cast<TCustomEdit*>(control);
      edit != nullptr &&
      (dynamic_cast<TEdit*>(edit) != nullptr || dynamic_cast<TCustomMaskEdit*>(edit) != nullptr)) {
    if (edit->ReadOnly()) return;
    edit->Clear();
    edit->OnExit(edit);
  } else if (auto* group = dynamic_cast<TKvRadioGroup*>(control)) {
    group->SetItemIndex(0);
    group->OnClick(group);
  } else if (auto* spin = dynamic_cast<TSpinEdit*>(control)) {
    spin->SetValue(0);
  } else if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
    const bool range =
        panel->Style() == sp_Range || (panel->Style() == sp_UserChoice && panel->UserChoice());
    if (range) {
      panel->edBegin().Clear();
      panel->edFinal().Clear();
    } else {
      panel->ListBox().Clear();
    }
    panel->OnExit(panel);
  }
}

// ---------------------------------------------------------------- the list of sets

void CreateCounter(TfrmBaseGene& form) {
  if (form.Counter.IsEmpty()) form.Counter = form.Manager.Call("Com_Counter");
}

void LoadUserSets(TfrmBaseGene& form) {
  CreateCounter(form);
  const Variant reply = form.GetCounter(
      "GetUserDEFOption", Variant::ArrayOf({"1", form.CompanyID, form.UserID, form.ProgramID}));
  TListItems& items = form.USERLV01->Items();
  items.BeginUpdate();
  items.Clear();
  for (int k = 1, n = ReplyCount(reply); k <= n; ++k) {
    const Variant& set = ElementOf(reply, k);
    if (!set.IsArray()) continue;
    TListItem& item = items.Add();
    item.SetCaption(TextOf(ElementOf(set, sf_Code)));
    for (int field : {sf_Name, sf_Shared, sf_Owner})
      item.SubItems().Add(TextOf(ElementOf(set, field)));
  }
  items.EndUpdate();
}

// The set the list's focused item stands for; none when the list is empty or no item has
// the focus.
TListItem* FocusedSet(const TfrmBaseGene& form) {
  if (form.USERLV01->Items().Count() == 0) return nullptr;
  return form.USERLV01->ItemFocused();
}

}  // namespace

// ---------------------------------------------------------------- handlers

void TfrmBaseGene::USERBTN01Click(TObject*) {
  if (Panel1->CanFocus()) Panel1->SetFocus();
  pgOption->SetActivePageIndex(0);
  USERBTN01->Hide();
  USERBTN02->Show();
  SetWidth(Width() + kPanelWidth);
  USERPAN03->SetWidth(kPanelWidth);
  USERPAN03->Show();
  if (CollectClearableControls(*this)) LoadUserSets(*this);
}

void TfrmBaseGene::USERBTN02Click(TObject*) {
  if (pgOption->CanFocus()) pgOption->SetFocus();
  pgOption->SetActivePageIndex(0);
  USERBTN01->Show();
  USERBTN02->Hide();
  SetWidth(Width() - kPanelWidth);
  USERPAN03->SetWidth(0);
  USERPAN03->Hide();
}

void TfrmBaseGene::USERF201Click(TObject*) {
  Variant chosen;
  {
    // Whatever happens in the dialog, the user comes back to this form.
    struct BackToForm {
      ObjectRef<TfrmBaseGene> form;
      ~BackToForm() {
        Application().BringToFront();
        if (form) SetForegroundWindow(form->Handle());
      }
    } back{ObjectRef<TfrmBaseGene>(this)};
    auto& dialog = Create<TfrmUserDefOpt>(this);
    ObjectRef<TfrmUserDefOpt> opened(&dialog);
    Variant converter;
    GetConvertObject(converter);
    dialog.SetConvertObject(converter);
    dialog.OwnerGroup = UserGroupID;
    const TListItems& items = USERLV01->Items();
    if (items.Count() > 0) {
      std::vector<Variant> sets;
      sets.reserve(static_cast<std::size_t>(items.Count()));
      for (int i = 0; i < items.Count(); ++i)
        sets.push_back(Variant::ArrayOf({items[i].Caption(), SubItemText(items[i], sc_Name)}));
      dialog.ExistingSets = Variant::ArrayOf(std::move(sets));
    }
    try {
      dialog.ShowModal();
    } catch (...) {
      if (opened) opened->Free();
      throw;
    }
    if (opened) {
      chosen = opened->SetResult;
      opened->Free();
    }
  }
  if (IsEmptyOrNull(chosen) || !chosen.IsArray()) return;
  const AnsiString code = TextOf(ElementOf(chosen, 0));
  const AnsiString name = TextOf(ElementOf(chosen, 1));
  const AnsiString shared = TextOf(ElementOf(chosen, 2));

  TListItems& items = USERLV01->Items();
  auto ownSet = [&](const TListItem& item) {
    return Trim(item.Caption()) == Trim(code) && SubItemText(item, sc_Owner) == UserID;
  };
  bool overwrite = false;
  for (int i = 0; i < items.Count() && !overwrite; ++i) overwrite = ownSet(items[i]);
  if (overwrite) {
    auto screen = [this](const char* text) {
      return KvConverter->ConvertForScreen(Variant(Big5(text))).AsString();
    };
    const AnsiString question = screen("此條件代號:[") + code + screen("]已存在，是否覆蓋? ");
    if (ConvertedMessageDlg(question, mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  }

  CreateCounter(*this);
  std::vector<Variant> entries;
  if (ClearableControls) {
    for (const AnsiString& control : ClearableControls->ToVector())
      entries.push_back(EncodeEntry(*this, control));
  }
  GetCounter(
      "InsertUserDEFOption",
      Variant::ArrayOf({CompanyID, UserID, KvConverter->ConvertToDB(Variant(code)),
                        KvConverter->ConvertToDB(Variant(name)), ProgramID,
                        KvConverter->ConvertToDB(Variant::ArrayOf(std::move(entries))), shared}));

  if (overwrite) {
    for (int i = 0; i < items.Count(); ++i) {
      if (!ownSet(items[i])) continue;
      TStrings& subItems = items[i].SubItems();
      while (subItems.Count() <= sc_Owner) subItems.Add(AnsiString());
      subItems.Put(sc_Name, name);
      subItems.Put(sc_Shared, shared);
    }
  } else {
    TListItem& item = items.Add();
    item.SetCaption(code);
    for (const AnsiString& field : {name, shared, UserID}) item.SubItems().Add(field);
  }
}

void TfrmBaseGene::USERF202Click(TObject*) {
  TListItem* item = FocusedSet(*this);
  if (item == nullptr) return;
  auto screen = [this](const char* text) {
    return KvConverter->ConvertForScreen(Variant(Big5(text))).AsString();
  };
  const int index = item->Index();
  const AnsiString code = item->Caption();
  const Variant owner = KvConverter->ConvertToDB(Variant(SubItemText(*item, sc_Owner)));
  if (TextOf(owner) != UserID && UserGroupID != kSuperUserGroup) {
    ConvertedMessageDlg(screen("非此自定條件擁有者OR超級使用者，\r無法刪除此筆自訂資料!"), mtError,
                        {mbOK});
    return;
  }
  if (ConvertedMessageDlg(screen("確定要刪除此筆條件設定？"), mtConfirmation, {mbYes, mbNo}) !=
      mrYes) {
    return;
  }
  GetCounter(
      "DelUserDEFOption",
      Variant::ArrayOf({CompanyID, owner, KvConverter->ConvertToDB(Variant(code)), ProgramID}));
  TListItems& items = USERLV01->Items();
  if (index < items.Count() && &items[index] == item) items.Delete(index);
}

void TfrmBaseGene::USERLV01DblClick(TObject*) {
  TListItem* item = FocusedSet(*this);
  if (item == nullptr) return;
  const Variant reply =
      GetCounter("GetUserDEFOption",
                 Variant::ArrayOf({"2", CompanyID,
                                   KvConverter->ConvertToDB(Variant(SubItemText(*item, sc_Owner))),
                                   ProgramID, KvConverter->ConvertToDB(Variant(item->Caption()))}));
  const int count = ReplyCount(reply);
  if (count == 0) return;
  pgOption->SetActivePageIndex(0);
  ObjectRef<TfrmBaseGene> self(this);
  // A control's own handler may close and free the form on the way.
  for (int k = 1; k <= count && self; ++k) RecallEntry(*this, ElementOf(reply, k));
}

void TfrmBaseGene::USERF2004Click(TObject*) {
  if (!ClearableControls) return;
  ObjectRef<TfrmBaseGene> self(this);
  for (const AnsiString& name : ClearableControls->ToVector()) {
    if (!self) return;
    ClearControl(FindComponent(name));
  }
}

}  // namespace krp
