/*
 * Builds an item-number report form on tsOption1, on top of the report level. Its controls are an
 * item panel, a bonded-status combo, creation and modification date ranges, an effective date and
 * two check boxes. SetupFields sets seven conditions, makes ed06 required and marks the date
 * fields. GetConditionTexts and GetConditionValues fill positions 1 to 7 after the report level
 * has filled its own. F2 on sp01's edits opens the item lookup and PanelValueCheck sends sp01's
 * many-value check there, while F2 on a date field replaces its text through ShowInputDay.
 */
#include "forms/KRPQ07CF.h"

#include <exception>
#include <iterator>
#include <span>

#include "platform/CodePage.h"

namespace krp {

KRP_DEFINE_COMPONENT(TfrmKRPQ07, [](auto&) {})

namespace {

// Matches the seven positions written by GetConditionTexts and GetConditionValues.
constexpr int kOwnConditions = 7;
// The item master's lookup, and the database version it is made for.
constexpr char kItemLookup[] = "KRPMF";
constexpr char kLookupVersion[] = "ZQDB7.2.0000";
// The codes of cbo02's items, in item order.
constexpr const char* kBondedCodes[] = {"1", "2", "9"};

// Clears the given list, refills it with the Big5 forms of the words, and returns it, so one list
// is refilled for each setter call in SetUpPanel.
TStringList& Words(TStringList& list, std::span<const char* const> words) {
  list.Clear();
  for (const char* word : words) list.Add(Big5(word));
  return list;
}

constexpr const char* kBeginWords[] = {"起", "起"};
constexpr const char* kFinalWords[] = {"迄", "迄"};

// The settings sp01, sp03 and sp04 share.
void SetUpPanel(TSelectPanel& panel, const char* caption, TSelectStyle style, int glyph,
                std::span<const char* const> hints) {
  TStringList words;
  panel.SetCaption(Big5(caption));
  panel.SetStyle(style);
  panel.SetUserChoice(true);
  panel.SetValueType(vt_String);
  panel.SetGlyphIndex(glyph);
  panel.SetHintWord(Big5("區間選擇"));
  panel.SetBeginWords(Words(words, kBeginWords));
  panel.SetFinalWords(Words(words, kFinalWords));
  panel.SetChildHints(Words(words, hints));
  panel.SetCanOpenWin(true);
  panel.SetColumnsAutoSize(true);
  panel.SetShowColumnHeader(false);
  panel.SetHideSelection(false);
  panel.SetUseDiscard(false);
  panel.SetUseVertical(false);
  panel.SetDateSign("/");
}

// Both hint tables hold nine entries and are passed as the panel's child hints.
constexpr const char* kItemHints[9] = {
    "使用者自定輸入方式", "[F2]品號資料查詢",  "品號資料查詢",
    "[F2]品號資料查詢",   "品號資料查詢",      "[F2]品號資料查詢",
    "品號資料查詢",       "多選-刪除一筆資料", "多選-刪除己選資料"};
constexpr const char* kDateHints[9] = {
    "使用者自定輸入方式", "[F2]日期快手",  "日期快手",          "[F2]日期快手",     "日期快手",
    "多選-己選擇的資料",  "多選-資料開窗", "多選-刪除一筆資料", "多選-刪除己選資料"};

Variant Pair(const AnsiString& first, const AnsiString& second) {
  return Variant::ArrayOf({first, second});
}

// Check boxes go out as "Y" or "N" strings here, unlike the report level's Booleans.
AnsiString YesNo(const TBitCheckBox& box) {
  return box.Checked() ? "Y" : "N";
}

}  // namespace

TfrmKRPQ07::TfrmKRPQ07() {
  SetName("frmKRPQ07");
  // Enlarges the form and its inherited panels to hold GroupBox1; Panel1 starts at 531, just past
  // pgOption's width of 530.
  SetBounds(Left(), Top(), 627, 512);
  baseGeenPA01->SetBounds(baseGeenPA01->Left(), baseGeenPA01->Top(), 619, 485);
  pgOption->SetBounds(pgOption->Left(), pgOption->Top(), 530, 483);
  Panel1->SetBounds(531, Panel1->Top(), Panel1->Width(), 483);
  USERPAN03->SetBounds(619, USERPAN03->Top(), USERPAN03->Width(), 485);
  USERLV01->SetHeight(421);

  GroupBox1 = &AddComponent<TGroupBox>("GroupBox1", tsOption1);
  GroupBox1->SetCaption(Big5("主件品號"));
  GroupBox1->SetBounds(30, 12, 443, 420);

  sp01 = &AddComponent<TSelectPanel>("sp01", GroupBox1);
  SetUpPanel(*sp01, "選擇品號", sp_UserChoice, 68, kItemHints);
  sp01->SetOtherWidth(400);
  sp01->SetOtherHeight(70);
  sp01->SetBounds(23, 23, 218, 113);

  lbl02 = &AddComponent<TLabel>("lbl02", GroupBox1);
  lbl02->SetCaption(Big5("保稅品"));
  lbl02->SetAutoSize(false);
  lbl02->SetBounds(22, 148, 48, 16);
  cbo02 = &AddComponent<TComboBox>("cbo02", GroupBox1);
  cbo02->SetStyle(csDropDownList);
  for (const char* item : {"1.保稅品", "2.非保稅品", "9.全部"}) cbo02->Items().Add(Big5(item));
  cbo02->SetBounds(77, 143, 145, 24);
  lbl02->SetFocusControl(cbo02);

  struct DateRange {
    TSelectPanel*& panel;
    const char* name;
    const char* caption;
    int left, top;
  };
  // DateRange refers to the member pointer, so the loop assigns sp03 and sp04 directly.
  for (const DateRange& d : {DateRange{sp03, "sp03", "選擇建立日期", 25, 177},
                             DateRange{sp04, "sp04", "選擇修改日期", 26, 247}}) {
    d.panel = &AddComponent<TSelectPanel>(d.name, GroupBox1);
    SetUpPanel(*d.panel, d.caption, sp_Range, 9, kDateHints);
    d.panel->SetOtherWidth(185);
    d.panel->SetOtherHeight(102);
    d.panel->SetBounds(d.left, d.top, 353, 64);
  }

  lbl06 = &AddComponent<TLabel>("lbl06", GroupBox1);
  lbl06->SetCaption(Big5("選擇有效日期"));
  lbl06->SetAutoSize(false);
  lbl06->SetBounds(26, 325, 96, 16);
  ed06 = &AddComponent<TMaskEdit>("ed06", GroupBox1);
  ed06->SetHint(Big5("[F2]日期快手"));
  ed06->SetBounds(131, 322, 89, 24);
  btn06 = &AddComponent<TF2Button>("btn06", GroupBox1);
  btn06->SetHint(Big5("日期快手"));
  btn06->SetGlyphIndex(9);
  btn06->SetBounds(222, 322, 24, 24);
  btn06->SetF2Control(ed06);
  btn06->SetAutoAlign(true);
  btn06->SetFlat(true);

  chk05 = &AddComponent<TBitCheckBox>("chk05", GroupBox1);
  chk05->SetCaption(Big5("不同品號跳頁"));
  chk05->SetBounds(26, 359, 131, 17);
  chk07 = &AddComponent<TBitCheckBox>("chk07", GroupBox1);
  chk07->SetCaption(Big5("物料件也要印出"));
  chk07->SetBounds(26, 389, 141, 17);

  // Tab order follows the top-to-bottom layout, from 0 for sp01 to 6 for chk07.
  TWinControl* order[] = {sp01, cbo02, sp03, sp04, ed06, chk05, chk07};
  for (int i = 0; i < static_cast<int>(std::size(order)); ++i) order[i]->SetTabOrder(i);
}

bool TfrmKRPQ07::InitParams(const Variant& params) {
  // Read before the base call. A repeat call returns the base's result and keeps the user's
  // current choices.
  const bool taken = !CompanyID.empty();
  const bool result = TfrmBaseRpt::InitParams(params);
  if (taken) return result;
  const bool defaulted = Recorded([&] {
    // The bonded-status combo defaults to item 2, which sends the code "9".
    cbo02->SetItemIndex(2);
    sp01->edBegin().SetMaxLength(40);
    sp01->edFinal().SetMaxLength(40);
    // chk07 is added to PageEndControls only when that list exists.
    if (PageEndControls) PageEndControls->push_back(ObjectRef<TControl>(chk07));
  });
  return result && defaulted;
}

void TfrmKRPQ07::SetupFields() {
  // The report level's counts are set first; this form's seven conditions replace the count of 0
  // it sets.
  TfrmBaseRpt::SetupFields();
  SetConditionCount(kOwnConditions);
  SetRequiredFields("ed06");
  SetDateFields("sp03,sp04,ed06");
}

bool TfrmKRPQ07::GetConditionTexts(Variant& texts, int count) {
  if (!TfrmBaseRpt::GetConditionTexts(texts, count)) return false;
  return Recorded([&] {
    PutAt(texts, 1, Pair(sp01->Caption(), sp01->Name()));
    PutAt(texts, 2, Pair(lbl02->Caption(), cbo02->Name()));
    PutAt(texts, 3, Pair(sp03->Caption(), sp03->Name()));
    PutAt(texts, 4, Pair(sp04->Caption(), sp04->Name()));
    PutAt(texts, 5, Pair(chk05->Caption(), chk05->Name()));
    PutAt(texts, 6, Pair(lbl06->Caption(), ed06->Name()));
    PutAt(texts, 7, Pair(chk07->Caption(), chk07->Name()));
  });
}

bool TfrmKRPQ07::GetConditionValues(Variant& values, int count) {
  if (!TfrmBaseRpt::GetConditionValues(values, count)) return false;
  return Recorded([&] {
    GetPanelValue(*sp01, values, 1);
    // An index out of range, such as -1 with nothing selected, sends an empty code together with
    // the combo text.
    const int bonded = cbo02->ItemIndex();
    PutAt(values, 2,
          Pair(bonded >= 0 && bonded < static_cast<int>(std::size(kBondedCodes))
                   ? AnsiString(kBondedCodes[bonded])
                   : AnsiString(),
               cbo02->Text()));
    GetDateRangeValue(sp03->edBegin().Text(), sp03->edFinal().Text(), values, 3);
    GetDateRangeValue(sp04->edBegin().Text(), sp04->edFinal().Text(), values, 4);
    PutAt(values, 5, YesNo(*chk05));
    // The effective date is sent as DateTextToYmd's conversion of the edit text.
    PutAt(values, 6, DateTextToYmd(ed06->Text()));
    PutAt(values, 7, YesNo(*chk07));
  });
}

bool TfrmKRPQ07::PanelValueCheck(const TSelectPanel& panel, AnsiString& programID,
                                 AnsiString& conditionID) {
  // The base's panels are checked first. Only sp01 is redirected, with condition "02"; any other
  // panel gives false.
  if (TfrmBaseRpt::PanelValueCheck(panel, programID, conditionID)) return true;
  if (&panel != sp01) return false;
  // The item master's check of many item numbers at once; its rows are the lookup's.
  programID = kItemLookup;
  conditionID = "02";
  return true;
}

void TfrmKRPQ07::F2KeyDown(Word& key, TWinControl* control) {
  // The base runs first for every control, so edNoteID and edSignInID still open their pickers
  // before this form adds its own handling.
  TfrmBaseRpt::F2KeyDown(key, control);
  if (control == nullptr) return;
  // Any edit owned by sp01 opens the item lookup, seeded with its current text.
  if (control->Owner() == sp01) {
    PanelF2Lookup(control, kItemLookup, "01", control->Text(), kLookupVersion,
                  Variant::ArrayOf({AnsiString()}));
    return;
  }
  const bool dateField = control == ed06 || control == &sp03->edBegin() ||
                         control == &sp03->edFinal() || control == &sp04->edBegin() ||
                         control == &sp04->edFinal();
  // F2 on ed06 or on either end of sp03 and sp04 replaces the text with ShowInputDay's result.
  if (dateField) control->SetText(ShowInputDay(control->Text(), true));
}

}  // namespace krp
