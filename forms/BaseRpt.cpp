/*
 * Builds the report level of the option form and carries its values into the request. It places a
 * date-style combo, three output-option boxes and two code-plus-three-lines groups (notes and
 * sign-off) on tsOption2, then lays them out. It loads their defaults from the program's report
 * settings row and writes them into the request header and the base conditions. Notes() and
 * SignOff() bundle each group's code edit, lines, lookup button, kind and message ID, so loading,
 * checking, picking and sending run the same way for both. EnteredID holds the code as it was on
 * entry or after a pick, which lets CheckCode skip an unchanged code; ReportKind "F" adds three
 * font conditions.
 */
#include "forms/BaseRpt.h"

#include <exception>

#include "lib/LibStrs.h"
#include "platform/CodePage.h"
#include "platform/SysUtils.h"

namespace krp {

KRP_DEFINE_COMPONENT(TfrmBaseRpt, [](auto&) {})

namespace {

// The database version the code lookups are made for.
constexpr char kLookupVersion[] = "ZQDB7.2.0000";
// A kind and a code select one row of this lookup. CheckCode reads that row's columns 1 to 3 as
// the lines, while a row chosen in the F2 window gives them at 2 to 4.
constexpr char kCodeLookup[] = "HXNMS";

// Two-element Variant array: a condition's caption and control name in the texts, or a caption and
// empty string for the font entries.
Variant Pair(const AnsiString& first, const AnsiString& second) {
  return Variant::ArrayOf({first, second});
}

// A check box of the report level goes into the record as a Boolean.
Variant Checked(const TBitCheckBox& box) {
  return Variant(box.Checked());
}

}  // namespace

// Chooses by uiConvertMode and tests only whether the code page is exactly "950" or "936". For
// example, mode 2 with "936" gives "MingLiU", with "950" the Big5 name, and with any other page an
// empty string. Modes outside 0 to 3 are also empty.
AnsiString ReportFontNameFor(int uiConvertMode, std::string_view systemCodePage) {
  const bool big5 = systemCodePage == "950";
  const bool gb = systemCodePage == "936";
  switch (uiConvertMode) {
    case 0:
      return big5 ? Big5("細明體") : AnsiString("MingLiU");
    case 1:
      // Song in GB2312, whatever the code page the source is read in.
      return big5 ? AnsiString("SimSun") : gb ? AnsiString("\xCB\xCE\xCC\xE5") : AnsiString();
    case 2:
      return big5 ? Big5("細明體") : gb ? AnsiString("MingLiU") : AnsiString();
    case 3:
      // Mode 3 names a font only on code page 936; on 950 it is empty.
      return gb ? AnsiString("MingLiU") : AnsiString();
    default:
      return {};
  }
}

// ---------------------------------------------------------------- construction

TfrmBaseRpt::TfrmBaseRpt() {
  // Every control comes from AddComponent and is kept in a published pointer that later methods
  // dereference without null checks, so these must exist before any other method of this level
  // runs.
  lblDateType = &AddComponent<TLabel>("lblDateType", tsOption2);
  lblDateType->SetCaption(Big5("日期型態"));
  cboDateType = &AddComponent<TComboBox>("cboDateType", tsOption2);
  cboDateType->SetStyle(csDropDownList);
  // Item order matters. InitParams may delete items 3 and 4, SetupFields selects item
  // GetDateStyle()-1, and GetConditionValues sends ItemIndex()+1 as the style number.
  for (const char* item : {"西元年 YYYYMMDD", "西元年 MMDDYYYY", "西元年 DDMMYYYY", "民國年 YYMMDD",
                           "民國年 YYYMMDD"}) {
    cboDateType->Items().Add(Big5(item));
  }

  grpGenType = &AddComponent<TGroupBox>("grpGenType", tsOption2);
  grpGenType->SetCaption(Big5("報表產生選項"));
  grpGenType->SetHint(Big5("資料產生的類型"));
  // Output holds a reference to the member pointer, so assigning o.box inside the loop sets
  // chkView, chkHTML or chkDirectPrint themselves.
  struct Output {
    TBitCheckBox*& box;
    const char* name;
    const char* caption;
    const char* hint;
  };
  for (const Output& o : {Output{chkView, "chkView", "可供報表檢視", "產生報表檔"},
                          Output{chkHTML, "chkHTML", "可供網頁瀏灠", "直接產生HTML"},
                          Output{chkDirectPrint, "chkDirectPrint", "直接列印", ""}}) {
    o.box = &AddComponent<TBitCheckBox>(o.name, grpGenType);
    o.box->SetCaption(Big5(o.caption));
    if (*o.hint != '\0') o.box->SetHint(Big5(o.hint));
    o.box->SetBounds(8, 0, 130, 14);
    // All three boxes share one handler, which rebuilds OutputOptions from the state of all three.
    o.box->OnClick = Bind(this, &TfrmBaseRpt::chkViewClick);
  }
  // A checked view box matches the oo_View default that SetupFields puts in OutputOptions; direct
  // print starts disabled.
  chkView->SetChecked(true);
  chkDirectPrint->SetEnabled(false);

  // The notes and the sign-off lines: a code with its lookup, three lines, every page.
  struct Group {
    TGroupBox*& box;
    const char* prefix;
    const char* caption;
    TLabel*& codeLabel;
    TEdit*& code;
    const char* codeHint;
    TF2Button*& button;
    const char* buttonHint;
    TLabel** labels;
    TEdit** lines;
    const char* const* lineCaptions;
    TBitCheckBox*& everyPage;
    const char* everyPageName;
    const char* everyPageCaption;
  };
  static const char* const kNoteCaptions[] = {"註記一", "註記二", "註記三"};
  static const char* const kSignCaptions[] = {"簽核一", "簽核二", "簽核三"};
  // Group points its labels and lines at these local arrays. They are copied to the named members
  // once the loop ends.
  TLabel* noteLabels[3];
  TEdit* noteLines[3];
  TLabel* signLabels[3];
  TEdit* signLines[3];
  for (const Group& g :
       {Group{grpNote, "Note", "註記", lblNoteID, edNoteID, "[F2]註記資料查詢", btnNote,
              "註記資料查詢", noteLabels, noteLines, kNoteCaptions, chkNoteEPPrint,
              "chkNoteEPPrint", "每頁列印註記"},
        Group{grpSignIn, "SignIn", "簽核", lblSignInID, edSignInID, "[F2]簽核資料查詢", btnSignIn,
              "簽核資料查詢", signLabels, signLines, kSignCaptions, chkSignInEPPrint,
              "chkSignInEPPrint", "每頁列印簽核"}}) {
    const AnsiString prefix = g.prefix;
    // Names come from the prefix: "Note" gives grpNote, lblNoteID, edNoteID, btnNote, lblNote1 to
    // 3 and edNote1 to 3.
    g.box = &AddComponent<TGroupBox>("grp" + prefix, tsOption2);
    g.box->SetCaption(Big5(g.caption));
    g.codeLabel = &AddComponent<TLabel>("lbl" + prefix + "ID", g.box);
    g.codeLabel->SetCaption(Big5("代號"));
    g.code = &AddComponent<TEdit>("ed" + prefix + "ID", g.box);
    g.code->SetHint(Big5(g.codeHint));
    // Codes take at most 6 characters and lines at most 255; SetupFields sets the 255 limit again.
    g.code->SetMaxLength(6);
    g.code->SetBounds(49, 12, 65, 20);
    g.button = &AddComponent<TF2Button>("btn" + prefix, g.box);
    g.button->SetGlyphIndex(81);
    g.button->SetHint(Big5(g.buttonHint));
    g.button->SetF2Control(g.code);
    for (int i = 0; i < 3; ++i) {
      const AnsiString number = IntToStr(i + 1);
      g.labels[i] = &AddComponent<TLabel>("lbl" + prefix + number, g.box);
      g.labels[i]->SetCaption(Big5(g.lineCaptions[i]));
      g.lines[i] = &AddComponent<TEdit>("ed" + prefix + number, g.box);
      g.lines[i]->SetMaxLength(255);
      g.lines[i]->SetBounds(49, 34 + 20 * i, 365, 20);
    }
    g.everyPage = &AddComponent<TBitCheckBox>(g.everyPageName, g.box);
    g.everyPage->SetCaption(Big5(g.everyPageCaption));
    g.everyPage->SetBounds(235, 12, 129, 17);
  }
  lblNote1 = noteLabels[0], lblNote2 = noteLabels[1], lblNote3 = noteLabels[2];
  edNote1 = noteLines[0], edNote2 = noteLines[1], edNote3 = noteLines[2];
  lblSignIn1 = signLabels[0], lblSignIn2 = signLabels[1], lblSignIn3 = signLabels[2];
  edSignIn1 = signLines[0], edSignIn2 = signLines[1], edSignIn3 = signLines[2];
  // Both code edits share the enter handler, which records the text of whichever TEdit sent the
  // event. The exit handlers differ only in the group they check.
  edNoteID->OnEnter = Bind(this, &TfrmBaseRpt::edNoteIDEnter);
  edNoteID->OnExit = Bind(this, &TfrmBaseRpt::edNoteIDExit);
  edSignInID->OnEnter = Bind(this, &TfrmBaseRpt::edNoteIDEnter);
  edSignInID->OnExit = Bind(this, &TfrmBaseRpt::edSignInIDExit);

  chkPrintOption = &AddComponent<TBitCheckBox>("chkPrintOption", tsOption2);
  chkPrintOption->SetCaption(Big5("列印製表條件"));
  chkPrintOption->SetWidth(150);
  chkPrintUser = &AddComponent<TBitCheckBox>("chkPrintUser", tsOption2);
  chkPrintUser->SetCaption(Big5("列印製表人 "));
  chkPrintUser->SetWidth(150);
}

// Runs after the base level's creation and clears RequestExtension and EnteredID, so a new form
// has no leftover code to compare against.
void TfrmBaseRpt::FormCreate(TObject* sender) {
  TfrmBaseOpt::FormCreate(sender);
  RequestExtension.clear();
  EnteredID.clear();
}

// Built fresh on each call from the member pointers. "1" is the kind sent to the code lookup, and
// "100235" is the message entry naming the code in the unknown-code warning.
TfrmBaseRpt::TCodeLines TfrmBaseRpt::Notes() const {
  return {edNoteID, {edNote1, edNote2, edNote3}, btnNote, "1", "100235"};
}

TfrmBaseRpt::TCodeLines TfrmBaseRpt::SignOff() const {
  return {edSignInID, {edSignIn1, edSignIn2, edSignIn3}, btnSignIn, "2", "100236"};
}

// ---------------------------------------------------------------- start

void TfrmBaseRpt::SetupFields() {
  TfrmBaseOpt::SetupFields();
  // Fixed counts of this level. A concrete report then sets its own count with SetConditionCount,
  // as KRPQ07 does with 7.
  HeaderCount = 14;
  BaseConditionCount = 6;
  SetConditionCount(0);
  ReportKind = "R";
  OutputOptions = oo_View;
  // Date styles are 1-based and items 0-based, so style 3 selects item 2. A style past the list,
  // or style 0, selects nothing (-1).
  const int item = GetDateStyle() - 1;
  cboDateType->SetItemIndex(item < cboDateType->Items().Count() ? item : -1);
  for (const TCodeLines& group : {Notes(), SignOff()}) {
    for (TEdit* line : group.Lines) line->SetMaxLength(255);
  }
}

bool TfrmBaseRpt::InitParams(const Variant& params) {
  // Parameters taken once already: the form keeps what the user has since changed.
  const bool taken = !CompanyID.empty();
  // The base runs on every call, before the repeat guard.
  bool result = TfrmBaseOpt::InitParams(params);
  if (taken) return result;
  // A settings row shorter than its columns, or a server that cannot answer: the form cannot
  // start, as any failed start.
  const bool started = Recorded([&] {
    LoadReportSettings();
    if (ReportKind == "F") {
      // Kind "F" gains the three font conditions, which GetConditionTexts and GetConditionValues
      // put at n-8 to n-6.
      SetConditionCount(ConditionCount + 3);
      BaseConditionCount += 3;
    }
    if (GetSysInfo("SYS026") == "2") {
      // The company writes no Republic-of-China years.
      cboDateType->Items().Delete(4);
      // Deletion goes from the higher index down. Deleting 3 first would shift the old item 4 to
      // index 3, and the second delete would then miss it.
      cboDateType->Items().Delete(3);
    }
    ReportFontName = ReportFontNameFor(GetUIConvertMode(), GetSystemCodePage());
  });
  // On a failed start the form asks to close, and the result is false even when the base
  // succeeded.
  if (!started) PostCloseRequest();
  return result && started;
}

void TfrmBaseRpt::LoadReportSettings() {
  // Both buttons start enabled, so with no settings row both groups stay editable. A row leaves a
  // button enabled only where its flag column is "Y".
  btnNote->SetEnabled(true);
  btnSignIn->SetEnabled(true);
  Variant row;
  if (QueryValidator("HXNMT", "01", false, Variant::ArrayOf({ProgramID}), row) &&
      !IsEmptyOrNull(row)) {
    // The row is keyed by ProgramID alone and is converted from the database's code page before
    // its columns are read as strings.
    row = KvConverter->ConvertFromDB(row);
    // Columns are read by position. Columns 0-1 and 3-5 are the note code, its flag and its lines;
    // 6-7 and 9-11 are the same for sign-off; 15-18 are the four check boxes. Other columns are
    // not read.
    auto column = [&row](int i) { return row[i].AsString(); };
    edNoteID->SetText(column(0));
    btnNote->SetEnabled(column(1) == "Y");
    edNote1->SetText(column(3));
    edNote2->SetText(column(4));
    edNote3->SetText(column(5));
    edSignInID->SetText(column(6));
    btnSignIn->SetEnabled(column(7) == "Y");
    edSignIn1->SetText(column(9));
    edSignIn2->SetText(column(10));
    edSignIn3->SetText(column(11));
    chkNoteEPPrint->SetChecked(column(15) == "Y");
    chkSignInEPPrint->SetChecked(column(16) == "Y");
    chkPrintOption->SetChecked(column(17) == "Y");
    chkPrintUser->SetChecked(column(18) == "Y");
  }
  // Runs whether or not a row was found. A group with a disabled button gets a read-only code and
  // read-only lines, so its code can be neither typed nor picked.
  for (const TCodeLines& group : {Notes(), SignOff()}) {
    const bool locked = !group.Button->Enabled();
    group.Code->SetReadOnly(locked);
    for (TEdit* line : group.Lines) line->SetReadOnly(locked);
  }
}

// ---------------------------------------------------------------- layout

void TfrmBaseRpt::ArrangeControls() {
  TfrmBaseOpt::ArrangeControls();
  // Grows the form to at least 538 by 468 but never shrinks it.
  if (Width() < 538) SetWidth(538);
  if (Height() < 468) SetHeight(468);
  // Moves a control while keeping its current width and height.
  auto place = [](TControl& control, int left, int top) {
    control.SetBounds(left, top, control.Width(), control.Height());
  };
  place(*lblToday, 8, 9);
  edPrintDate->SetBounds(60, 5, 120, edPrintDate->Height());
  edPrintDate->SetTabOrder(0);
  btnPrintDate->SetAutoAlign(false);
  btnPrintDate->SetAutoAlign(true);
  place(*lblDateType, 228, 9);
  place(*cboDateType, 280, 5);
  cboDateType->SetTabOrder(1);
  grpGenTime->SetBounds(grpGenTime->Left(), 31, 225, grpGenTime->Height());
  grpGenTime->SetTabOrder(2);
  grpGenType->SetBounds(242, 31, 146, 62);
  grpGenType->SetTabOrder(3);
  place(*chkView, 8, 13);
  place(*chkHTML, 8, 27);
  place(*chkDirectPrint, 8, 43);
  grpAlarm->SetBounds(242, 96, 146, grpAlarm->Height());
  grpAlarm->SetTabOrder(4);
  // Per-group positions. The sign-off box sits 102 below the notes box, and its labels use their
  // own lefts.
  struct GroupPlace {
    TGroupBox* box;
    int top;
    int order;
    TLabel* codeLabel;
    TEdit* code;
    TF2Button* button;
    TLabel* labels[3];
    int labelLefts[3];
    TEdit* lines[3];
    TBitCheckBox* everyPage;
  };
  for (const GroupPlace& g : {GroupPlace{grpNote,
                                         148,
                                         5,
                                         lblNoteID,
                                         edNoteID,
                                         btnNote,
                                         {lblNote1, lblNote2, lblNote3},
                                         {10, 10, 10},
                                         {edNote1, edNote2, edNote3},
                                         chkNoteEPPrint},
                              GroupPlace{grpSignIn,
                                         250,
                                         6,
                                         lblSignInID,
                                         edSignInID,
                                         btnSignIn,
                                         {lblSignIn1, lblSignIn2, lblSignIn3},
                                         {12, 11, 12},
                                         {edSignIn1, edSignIn2, edSignIn3},
                                         chkSignInEPPrint}}) {
    g.box->SetBounds(8, g.top, 420, 99);
    g.box->SetTabOrder(g.order);
    place(*g.codeLabel, 22, 16);
    g.code->SetBounds(49, 12, 65, g.code->Height());
    place(*g.button, 116, 12);
    g.button->SetAutoAlign(false);
    g.button->SetAutoAlign(true);
    for (int i = 0; i < 3; ++i) {
      // Label tops are 39, 59 and 79 in the notes box, and 38, 58 and 78 in the sign-off box.
      place(*g.labels[i], g.labelLefts[i], g.box == grpNote ? 39 + 20 * i : 38 + 20 * i);
      g.lines[i]->SetBounds(49, 34 + 20 * i, 365, g.lines[i]->Height());
    }
    place(*g.everyPage, 235, 12);
  }
  chkNoteEPPrint->SetWidth(129);
  // The tab order continues the sequence set above: date 0, date type 1, timing 2, output 3, alarm
  // 4, notes 5, sign-off 6, then 7 to 9 for these boxes.
  place(*chkKeepFrame, 8, 352);
  chkKeepFrame->SetTabOrder(7);
  place(*chkPrintOption, 8, 370);
  chkPrintOption->SetTabOrder(8);
  place(*chkPrintUser, 8, 388);
  chkPrintUser->SetTabOrder(9);
}

// ---------------------------------------------------------------- the request

bool TfrmBaseRpt::FillRequestHeader(Variant& header, int count) {
  // The base fills the header first. This level then writes OutputOptions as a 32-bit integer at
  // 13 and RequestExtension at 14, and returns the base's result.
  const bool result = TfrmBaseOpt::FillRequestHeader(header, count);
  PutAt(header, 13, static_cast<std::int32_t>(OutputOptions));
  PutAt(header, 14, RequestExtension);
  return result;
}

// Adds this level's entries only when the base succeeded.
bool TfrmBaseRpt::GetConditionTexts(Variant& texts, int count) {
  if (!TfrmBaseOpt::GetConditionTexts(texts, count)) return false;
  return Recorded([&] {
    // Positions count from the end of the report's own entries. With count 7 and
    // BaseConditionCount 6, n is 13 and sign-off to print user land at 8 to 12. With kind "F",
    // BaseConditionCount is 9, so n is 16: the font entries go to 8 to 10 and the rest to 11 to
    // 15.
    const int n = count + BaseConditionCount;
    PutAt(texts, n - 5, Pair(grpSignIn->Caption(), grpSignIn->Name()));
    PutAt(texts, n - 4, Pair(grpNote->Caption(), grpNote->Name()));
    PutAt(texts, n - 3, Pair(lblDateType->Caption(), cboDateType->Name()));
    PutAt(texts, n - 2, Pair(chkPrintOption->Caption(), chkPrintOption->Name()));
    PutAt(texts, n - 1, Pair(chkPrintUser->Caption(), chkPrintUser->Name()));
    if (ReportKind == "F") {
      // Captions of the module's own, which the whole array's conversion to the
      // database's code page expects in the screen's.
      PutAt(texts, n - 8, KvConverter->ConvertFromDB(Pair(Big5("字型"), AnsiString())));
      PutAt(texts, n - 7, KvConverter->ConvertFromDB(Pair(Big5("字型大小"), AnsiString())));
      PutAt(texts, n - 6, KvConverter->ConvertFromDB(Pair(Big5("報表可印寬度"), AnsiString())));
    }
  });
}

bool TfrmBaseRpt::GetConditionValues(Variant& values, int count) {
  if (!TfrmBaseOpt::GetConditionValues(values, count)) return false;
  return Recorded([&] {
    const int n = count + BaseConditionCount;
    // Each group is sent as six values: the every-page caption, its Boolean, the code, and the
    // three lines.
    auto lines = [](const TBitCheckBox& everyPage, const TCodeLines& group) {
      return Variant::ArrayOf({everyPage.Caption(), Checked(everyPage), group.Code->Text(),
                               group.Lines[0]->Text(), group.Lines[1]->Text(),
                               group.Lines[2]->Text()});
    };
    PutAt(values, n - 5, lines(*chkSignInEPPrint, SignOff()));
    PutAt(values, n - 4, lines(*chkNoteEPPrint, Notes()));
    // The date style goes out as a 1-based number with the shown text. With no item selected, the
    // number is 0.
    PutAt(values, n - 3,
          Variant::ArrayOf(
              {static_cast<std::int32_t>(cboDateType->ItemIndex() + 1), cboDateType->Text()}));
    PutAt(values, n - 2, Checked(*chkPrintOption));
    PutAt(values, n - 1, Checked(*chkPrintUser));
    if (ReportKind == "F") {
      // ReportFontSize and PrintableWidth are not assigned in this file, so they keep their
      // default of 0 unless set elsewhere.
      PutAt(values, n - 8, ReportFontName);
      PutAt(values, n - 7, ReportFontSize);
      PutAt(values, n - 6, PrintableWidth);
    }
  });
}

void TfrmBaseRpt::DirectPrint() {
  ClickBitCheckBox(chkDirectPrint, 0, 0);
}

// ---------------------------------------------------------------- output options

void TfrmBaseRpt::chkViewClick(TObject*) {
  // Bits combine: view and HTML checked gives 1|2 = 3, and all three give 7.
  const std::uint8_t chosen = (chkView->Checked() ? oo_View : 0) |
                              (chkHTML->Checked() ? oo_HTML : 0) |
                              (chkDirectPrint->Checked() ? oo_DirectPrint : 0);
  if (chosen != 0) {
    OutputOptions = chosen;
  } else {
    // The box stays unchecked; the request carries the options last accepted.
    ShowMessageID("I", "000005", {Variant(AnsiString())});
  }
}

// ---------------------------------------------------------------- note and sign-off codes

void TfrmBaseRpt::edNoteIDEnter(TObject* sender) {
  // Remembers the code as it was on entry. A sender that is not a TEdit leaves EnteredID as it
  // was.
  if (auto* edit = dynamic_cast<TEdit*>(sender)) EnteredID = edit->Text();
}

void TfrmBaseRpt::edNoteIDExit(TObject*) {
  CheckCode(Notes());
}

void TfrmBaseRpt::edSignInIDExit(TObject*) {
  CheckCode(SignOff());
}

// Runs when a code edit loses focus. An unchanged code keeps its lines. Otherwise the code and
// lines are cleared first, so an empty or unknown code leaves the whole group empty.
void TfrmBaseRpt::CheckCode(const TCodeLines& group) {
  const AnsiString code = group.Code->Text();
  if (code == EnteredID) return;
  group.Code->Clear();
  for (TEdit* line : group.Lines) line->Clear();
  if (code.empty()) return;
  Variant row;
  // For a known code, the code is written back and the lines are taken from row columns 1 to 3.
  if (QueryValidator(kCodeLookup, "01", false, Variant::ArrayOf({AnsiString(group.Kind), code}),
                     row) &&
      !IsEmptyOrNull(row)) {
    group.Code->SetText(code);
    for (int i = 0; i < 3; ++i) group.Lines[i]->SetText(row[i + 1].AsString());
    return;
  }
  // For an unknown code, the warning names the group through its message entry, and focus returns
  // to the code edit when it can take focus.
  ShowMessageID("W", "000004", {Variant(LookupMessage("R", group.NameID))});
  if (group.Code->CanFocus()) group.Code->SetFocus();
}

void TfrmBaseRpt::PickCode(const TCodeLines& group) {
  // Does nothing when the group's button is disabled; LoadReportSettings sets that from the
  // settings row.
  if (!group.Button->Enabled()) return;
  Variant result;
  CallF2Window(kCodeLookup, "01", Variant::ArrayOf({AnsiString(group.Kind)}), AnsiString(), false,
               kLookupVersion, result);
  if (IsEmptyOrNull(result)) return;
  // The first row chosen: [code, name, line 1, line 2, line 3].
  const Variant& first = result.IsArray() ? result[result.LowBound()] : result;
  // A result holding a single flat row is read as that row itself.
  const Variant& row = first.IsArray() ? first : result;
  group.Code->SetText(row[0].AsString());
  // EnteredID takes the picked code, so the exit check that follows sees no change and keeps the
  // picked lines.
  EnteredID = group.Code->Text();
  for (int i = 0; i < 3; ++i) group.Lines[i]->SetText(row[i + 2].AsString());
}

// Only the two code edits are handled here; F2 on any other control goes to the base level.
void TfrmBaseRpt::F2KeyDown(Word& key, TWinControl* control) {
  if (control == edNoteID) {
    PickCode(Notes());
  } else if (control == edSignInID) {
    PickCode(SignOff());
  } else {
    TfrmBaseOpt::F2KeyDown(key, control);
  }
}

// ---------------------------------------------------------------- inspection

std::vector<TfrmBaseGene::TInspectedField> TfrmBaseRpt::InspectionTable() const {
  // Appends this level's six state fields after the base's. Each field is read through its lambda
  // when inspected.
  std::vector<TInspectedField> fields = TfrmBaseOpt::InspectionTable();
  auto text = [](const AnsiString& value) { return Variant(value); };
  const std::vector<TInspectedField> own = {
      {"OutputOptions", [this] { return Variant(static_cast<std::int32_t>(OutputOptions)); }},
      {"RequestExtension", [=, this] { return text(RequestExtension); }},
      {"ReportFontName", [=, this] { return text(ReportFontName); }},
      {"ReportFontSize", [this] { return Variant(ReportFontSize); }},
      {"PrintableWidth", [this] { return Variant(PrintableWidth); }},
      {"EnteredID", [=, this] { return text(EnteredID); }},
  };
  fields.insert(fields.end(), own.begin(), own.end());
  return fields;
}

}  // namespace krp
