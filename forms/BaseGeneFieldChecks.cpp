// Date and required fields. A form names them in comma lists; the checks are put in front
// of the controls' own enter, exit and click handlers, which are saved under the control's
// name and called once the check has passed. Controls are found by name and reached by
// property name, so any control class with the properties takes part.
#include <functional>

#include "forms/BaseGene.h"
#include "lib/LibStrs.h"
#include "lib/PropertyAccess.h"
#include "platform/CodePage.h"
#include "platform/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MaskEdit.h"

namespace krp {
namespace {

constexpr char kRequiredButtons[][10] = {"btnOk", "btnPeriod"};

// The controls whose colours are saved, with their keys: the three parts of a selection
// panel under "panel.part", every windowed control without children (a spin edit counts as
// one) that has a colour under its name. Containers count through their children.
void ForEachColourKey(TWinControl& container,
                      const std::function<void(TControl&, const AnsiString&)>& visit) {
  for (int i = 0; i < container.ControlCount(); ++i) {
    auto* control = dynamic_cast<TWinControl*>(container.Controls(i));
    if (control == nullptr) continue;
    if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
      visit(panel->edBegin(), panel->Name() + ".edBegin");
      visit(panel->edFinal(), panel->Name() + ".edFinal");
      visit(panel->ListBox(), panel->Name() + ".ListBox");
    } else if (control->ControlCount() > 0 && !control->InheritsFrom("TKvSpinEdit")) {
      ForEachColourKey(*control, visit);
    } else if (HasProperty(control, "Color")) {
      visit(*control, control->Name());
    }
  }
}

// Whether a comma list holds this name as one of its items.
bool ListsName(const std::vector<AnsiString>& names, const AnsiString& name) {
  for (const AnsiString& listed : names) {
    if (SameText(listed, name)) return true;
  }
  return false;
}

AnsiString JoinNames(const std::vector<AnsiString>& names) {
  AnsiString list;
  for (const AnsiString& name : names) list += (list.empty() ? "" : ",") + name;
  return list;
}

// The runtime's Pos: an empty text is never found.
bool Contains(const AnsiString& text, const AnsiString& part) {
  return !part.empty() && text.find(part) != AnsiString::npos;
}

void CallNotify(const TMethod& handler, TObject* sender) {
  if (std::optional<TNotifyEvent> event = TNotifyEvent::FromMethod(handler)) (*event)(sender);
}

}  // namespace

// ---------------------------------------------------------------- saved handlers

TMethod TSavedHandlers::Find(std::string_view key) const {
  for (const auto& [name, handler] : entries_) {
    if (SameText(name, key)) return handler;
  }
  return {};
}

bool TSavedHandlers::Contains(std::string_view key) const {
  for (const auto& entry : entries_) {
    if (SameText(entry.first, key)) return true;
  }
  return false;
}

TMethod TfrmBaseGene::FindSavedHandler(const TSavedHandlers& list, const TComponent* control,
                                       const AnsiString& event) const {
  if (control == nullptr) return {};
  return list.Find(control->Name() + "." + event);
}

void TfrmBaseGene::HookEvent(TComponent& control, const char* event, TSavedHandlers& saved,
                             const TMethod& check) {
  if (!HasProperty(&control, event)) return;
  const TMethod current = GetEventProperty(&control, event);
  // The check itself is never kept as the control's own handler: called after the check,
  // it would run the check again without end.
  if (current.Assigned() && !(current == check)) saved.Add(control.Name() + "." + event, current);
  SetEventProperty(&control, event, check);
}

void TfrmBaseGene::UnhookEvent(TComponent& control, const char* event,
                               const TSavedHandlers& saved) {
  if (!HasProperty(&control, event)) return;
  // A control that had no handler of its own keeps the one it has: clearing it could leave
  // btnOk without its submission when an earlier registration hooked nothing.
  const AnsiString key = control.Name() + "." + event;
  if (saved.Contains(key)) SetEventProperty(&control, event, saved.Find(key));
}

// ---------------------------------------------------------------- colours

void TfrmBaseGene::SaveColours(TWinControl& container) {
  if (!SavedColours) return;
  ForEachColourKey(container, [this](TControl& control, const AnsiString& key) {
    SavedColours->Add(key + "=" + IntToStr(GetOrdinalProperty(&control, "Color")));
  });
}

void TfrmBaseGene::RestoreColours(TWinControl& container) {
  if (!SavedColours) return;
  ForEachColourKey(container, [this](TControl& control, const AnsiString& key) {
    int colour = 0;
    const AnsiString value = Trim(SavedColours->Values(key));
    if (!value.empty() && TryStrToInt(value, colour)) SetOrdinalProperty(&control, "Color", colour);
  });
}

// ---------------------------------------------------------------- date fields

void TfrmBaseGene::SetDateFields(const AnsiString& list) {
  std::vector<AnsiString> names;
  for (const AnsiString& name : SplitNameList(list)) {
    if (!ListsName(names, name)) names.push_back(name);
  }
  // The print date, which the frame registers first, stays registered behind the form's
  // own fields; so does every field registered before, once.
  if (!Contains(Trim(list), "edPrintDate")) {
    for (const AnsiString& name : SplitNameList(DateFields)) {
      if (!ListsName(names, name)) names.push_back(name);
    }
  }
  const AnsiString fields = JoinNames(names);
  if (fields == DateFields) return;
  if (!DateFields.empty()) UnhookDateFields(DateFields);
  DateFields = fields;
  HookDateFields(DateFields);
}

void TfrmBaseGene::HookDateFields(const AnsiString& list) {
  if (!DateFieldList) return;
  const TMethod enter = GetEventProperty(this, "OnDateFieldEnter");
  const TMethod exit = GetEventProperty(this, "OnDateFieldExit");
  for (const AnsiString& name : SplitNameList(list)) {
    TComponent* component = FindComponent(name);
    if (component == nullptr) continue;
    HookEvent(*component, "OnEnter", *DateFieldList, enter);
    HookEvent(*component, "OnExit", *DateFieldList, exit);
    if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
      panel->SetValueType(vt_Date);
      panel->SetDateSign(GetDateSeparator());
      const int style = GetDateStyle();
      panel->SetDateType(style >= dt_YYYYMMDD && style <= dt_YYYMMDD ? static_cast<TDateType>(style)
                                                                     : dt_NoneCare);
    }
  }
}

void TfrmBaseGene::UnhookDateFields(const AnsiString& list) {
  if (!DateFieldList) return;
  for (const AnsiString& name : SplitNameList(list)) {
    if (TComponent* component = FindComponent(name)) {
      UnhookEvent(*component, "OnEnter", *DateFieldList);
      UnhookEvent(*component, "OnExit", *DateFieldList);
    }
  }
}

void TfrmBaseGene::DateFieldEnterCheck(TObject* sender) {
  FieldCheckFailed = false;
  if (auto* control = dynamic_cast<TWinControl*>(sender)) DispatchFieldEvent(control, "OnEnter");
}

void TfrmBaseGene::DateFieldExitCheck(TObject* sender) {
  FieldCheckFailed = false;
  if (auto* control = dynamic_cast<TWinControl*>(sender)) DispatchFieldEvent(control, "OnExit");
}

void TfrmBaseGene::DispatchFieldEvent(TWinControl* control, const AnsiString& event) {
  if (control == nullptr) return;
  const bool entering = event == "OnEnter";
  AnsiString code;
  // A plain substring search, as the lists were always searched: a name that is part of a
  // registered one (ed0 of ed06) is checked too.
  if (Contains(DateFields, control->Name())) {
    const bool passed = CheckDateField(control, entering, code);
    ShowMessageCode(code);
    if (!passed) FieldCheckFailed = true;
  } else if (Contains(YearMonthFields, control->Name())) {
    const bool passed = CheckYearMonthField(control, entering, code);
    ShowMessageCode(code);
    if (!passed) FieldCheckFailed = true;
  }
  if (!FieldCheckFailed && DateFieldList)
    CallNotify(FindSavedHandler(*DateFieldList, control, event), control);
}

bool TfrmBaseGene::CheckDateField(TWinControl* control, bool entering, AnsiString& code) {
  return CheckDateKindField(control, entering, true, code);
}

bool TfrmBaseGene::CheckYearMonthField(TWinControl* control, bool entering, AnsiString& code) {
  return CheckDateKindField(control, entering, false, code);
}

bool TfrmBaseGene::CheckDateKindField(TWinControl* control, bool entering, bool fullDate,
                                      AnsiString& code) {
  code.clear();
  std::vector<TCustomEdit*> edits;
  if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
    if (entering) {
      panel->SetEditMask(fullDate ? GetDateMask() : GetYearMonthMask());
      return true;
    }
    edits = {&panel->edBegin(), &panel->edFinal()};
  } else if (dynamic_cast<TCustomMaskEdit*>(control) != nullptr ||
             dynamic_cast<TEdit*>(control) != nullptr) {
    edits = {static_cast<TCustomEdit*>(control)};
  } else {
    // A form registered a control of another kind: the programmer is told, plainly.
    const AnsiString text = fullDate ? Big5(
                                           "判斷日期的函數第一個參數錯誤, 只能傳下列三種物件:\r"
                                           "TSelectPanel, TMaskedit, TEdit")
                                     : Big5(
                                           "判斷年月的函數第一個參數錯誤, 只能傳下列三種物件:\r"
                                           "TSelectPanel, TMaskedit, TEdit");
    ShowMessage(KvConverter->ConvertForScreen(Variant(text)).AsString());
    return false;
  }

  if (entering) {
    for (TCustomEdit* edit : edits) {
      if (auto* masked = dynamic_cast<TCustomMaskEdit*>(edit)) {
        masked->SetEditMask(fullDate ? GetDateMask() : GetYearMonthMask());
      } else if (Trim(edit->Text()).empty()) {
        // Only an empty edit shows the blank date: a date already typed stays.
        edit->SetText(fullDate ? GetBlankDate() : GetBlankYearMonth());
      }
    }
    return true;
  }

  TCustomEdit* firstFailed = nullptr;
  for (TCustomEdit* edit : edits) {
    const AnsiString text = edit->Text();
    bool failed = false;
    if (fullDate) {
      const AnsiString ymd = DateTextToYmd(text);
      failed = !ymd.empty() && !IsValidYmd(ymd);
    } else if (Trim(text) != GetDateSeparator()) {
      failed = !IsValidYmd(YearMonthTextToYm(text) + "01");
    }
    if (failed && firstFailed == nullptr) firstFailed = edit;
  }
  if (firstFailed == nullptr) return true;
  code = "E;000005";
  if (firstFailed->CanFocus()) firstFailed->SetFocus();
  return false;
}

// ---------------------------------------------------------------- required fields

void TfrmBaseGene::SetRequiredFields(const AnsiString& list) {
  const AnsiString fields = Trim(list);
  if (!RequiredFields.empty()) {
    RestoreColours(*this);
    UnhookRequiredButtons();
  }
  RequiredFields = fields;
  for (const AnsiString& entry : SplitNameList(fields)) {
    const TRequiredItem item = ParseRequiredItem(entry);
    TComponent* component = FindComponent(item.Name);
    if (component == nullptr) continue;
    if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
      const int part = item.Part >= 0 && item.Part <= 3 ? item.Part : 0;
      if (part == 0 || part == 1) panel->edBegin().SetColor(kRequiredColour);
      if (part == 0 || part == 2) panel->edFinal().SetColor(kRequiredColour);
      if (part == 0 || part == 3) panel->ListBox().SetColor(kRequiredColour);
    } else if (HasProperty(component, "Color")) {
      SetOrdinalProperty(component, "Color", kRequiredColour);
    }
    HookRequiredButtons();
  }
}

void TfrmBaseGene::HookRequiredButtons() {
  if (!HookList) return;
  const TMethod check = GetEventProperty(this, "OnRequiredExit");
  for (const char* name : kRequiredButtons) {
    if (TComponent* button = FindComponent(name)) HookEvent(*button, "OnClick", *HookList, check);
  }
}

void TfrmBaseGene::UnhookRequiredButtons() {
  if (!HookList) return;
  for (const char* name : kRequiredButtons) {
    if (TComponent* button = FindComponent(name)) UnhookEvent(*button, "OnClick", *HookList);
  }
}

void TfrmBaseGene::RequiredFieldCheck(TObject* sender) {
  FieldCheckFailed = false;
  if (auto* control = dynamic_cast<TControl*>(sender)) RequiredClick(control);
}

void TfrmBaseGene::RequiredClick(TControl* sender) {
  TComponent* period = FindComponent("btnPeriod");
  const bool check =
      sender == btnOk || (period != nullptr && GetOrdinalProperty(period, "Down") != 0);
  if (check && CheckRequiredFields(RequiredFields)) FieldCheckFailed = true;
  if (!FieldCheckFailed) {
    // The button's own work, such as submitting: it may close and free the form.
    if (HookList) CallNotify(FindSavedHandler(*HookList, sender, "OnClick"), sender);
    return;
  }
  if (period == nullptr || pgOption->PageCount() == 0) return;
  TTabSheet* schedule = pgOption->Pages(pgOption->PageCount() - 1);
  if (pgOption->ActivePage() != schedule) {
    SetOrdinalProperty(period, "Down", 0);
    schedule->SetTabVisible(false);
  }
}

bool TfrmBaseGene::CheckRequiredFields(const AnsiString& list) {
  for (const AnsiString& entry : SplitNameList(list)) {
    const TRequiredItem item = ParseRequiredItem(entry);
    if (!item.Checked()) continue;
    auto* control = dynamic_cast<TControl*>(FindComponent(item.Name));
    if (control == nullptr) continue;
    bool empty = false;
    auto* target = dynamic_cast<TWinControl*>(control);
    if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
      if (RangeInUse(*panel)) {
        empty = IsEmptyText(&panel->edBegin()) || IsEmptyText(&panel->edFinal());
        target = &panel->edBegin();
      } else {
        empty = panel->ListBox().Items().Count() == 0;
        target = &panel->ListBox();
      }
    } else {
      empty = IsEmptyText(control);
    }
    if (!empty) continue;

    ShowMessageCode("E;000037");
    for (TControl* parent = control; parent != nullptr; parent = parent->Parent()) {
      if (auto* page = dynamic_cast<TTabSheet*>(parent)) {
        if (TPageControl* pages = page->PageControl()) pages->SetActivePage(page);
        break;
      }
    }
    if (control->Enabled() && target != nullptr && target->CanFocus()) target->SetFocus();
    return true;
  }
  return false;
}

bool TfrmBaseGene::IsEmptyText(TControl* control) {
  if (control == nullptr || !HasProperty(control, "Text")) return false;
  const AnsiString text = GetStringProperty(control, "Text");
  // A mask that keeps its literals shows them in an empty field: that look is empty too.
  // The mask engine gives it without emptying the control, so no change event runs.
  AnsiString emptyText;
  if (HasProperty(control, "EditMask")) {
    const AnsiString mask = GetStringProperty(control, "EditMask");
    if (NthField(mask, ";", 2) == "1") {
      const TEditMask engine(mask);
      emptyText = engine.TextOf(engine.EmptyEditText());
    }
  }
  return Trim(text) == Trim(emptyText);
}

// ---------------------------------------------------------------- list items

bool TRequiredItem::Checked() const {
  int number = 0;
  return !TryStrToInt(Flag, number) && !SameText(Flag, "N");
}

TRequiredItem ParseRequiredItem(std::string_view item) {
  TRequiredItem parsed;
  parsed.Name = Trim(NthField(item, ";", 1));
  parsed.Flag = Trim(NthField(item, ";", 2));
  if (!TryStrToInt(Trim(NthField(item, ";", 3)), parsed.Part)) parsed.Part = 0;
  return parsed;
}

std::vector<AnsiString> SplitNameList(std::string_view list) {
  std::vector<AnsiString> names;
  AnsiString rest(list);
  while (!rest.empty()) {
    AnsiString name = Trim(CutField(rest, ","));
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace krp
