/*
 * Builds the options dialog of a report request: a timing group (real time, work queue, or a set
 * time), notification checks, a keep-frame check, a hidden periodic-schedule page that btnPeriod
 * opens, and an editor that sets how each date condition moves with the run date. The constructor
 * creates every control and binds its handlers, and InitParams loads the user's rights from the
 * report server. Each click on btnPeriod runs PreparePeriodPage. The cycle and range handlers
 * rebuild the required-field list through RegisterScheduleFields and SetRequiredFields. On
 * confirm, FillRequestHeader fills the timing slots, BuildRequest appends the schedule and the
 * moved dates, and btnOkClick converts the record and sends it. DynamicFields holds one entry per
 * item of cbocondition, at the same index, and the editor handlers read and write the selected
 * entry.
 */
#include "forms/BaseOpt.h"

#include <array>
#include <span>

#include "lib/JobTiming.h"
#include "lib/LibStrs.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/SysUtils.h"
#include "platform/ui/PageControl.h"

namespace krp {

KRP_DEFINE_COMPONENT(TfrmBaseOpt, [](auto&) {})

namespace {

// Name given to the socket connection in SetupConnection, as the server object the form's calls go
// to.
constexpr char kReportServer[] = "ZeredaVididuzS.dmZeredaVididuz";
// The report server reads the record's texts as Big5, whatever the client's code page.
constexpr int kRecordCodePage = 950;
// The date fields of the job-timing level and its schedule: F2 opens the quick-pick on them.
constexpr const char* kTimingDateFields[] = {"edDate", "meStartDate", "meEndDate"};

// The base levels' own date fields: they are the schedule's and the print date, never a
// condition that moves with the run date.
constexpr const char* kBaseDateFields[] = {"edDate", "meStartDate", "meEndDate", "edPrintDate"};
// Position 0 is Sunday: the item index that BuildCycleArray reads from cboDayofWeek and
// cbo2Month_M2 is the position in this list.
constexpr const char* kWeekdays[] = {"星期日", "星期一", "星期二", "星期三",
                                     "星期四", "星期五", "星期六"};

// Required fields of each cycle style and range.
constexpr char kEverydayFields[] = "meDay,meStartDate";
// Each list is comma-separated control names, and ChooseCycleStyle stores one of them in
// CycleRequiredFields.
constexpr char kEveryWeekFields[] = "meWeek,meStartDate";
// The day-of-month form needs both its month count and its day.
constexpr char kDayOfMonthFields[] = "meMonth_M1,meMonth_D,meStartDate";
// The n-th weekday form has no day field: its two combo boxes always hold a selection once
// PreparePeriodPage has set them.
constexpr char kNthWeekdayFields[] = "meMonth_M2,meStartDate";
constexpr char kHourMinFields[] = "meHour,meMin,meStartDate";

// SameText makes the match case-insensitive. RebuildDynamicFields uses it so that none of these
// fields is ever offered as a moving condition.
bool IsBaseDateField(const AnsiString& name) {
  for (const char* base : kBaseDateFields) {
    if (SameText(name, base)) return true;
  }
  return false;
}

// What the normalising exits accept: a whole number other than 0, blanks around it.
std::optional<std::int32_t> NonZeroNumber(const AnsiString& text) {
  // A text read as 0 is turned into an empty result, so every exit handler treats zero the same as
  // text that gives no number at all.
  std::optional<std::int32_t> value = ScheduleNumber(Trim(text));
  if (value && *value == 0) value.reset();
  return value;
}

// The drop-down list style lets the user only pick an item. Items are appended to whatever the
// list already holds, each converted with Big5 first.
void SetItems(TComboBox& combo, std::span<const char* const> items) {
  combo.SetStyle(csDropDownList);
  for (const char* item : items) combo.Items().Add(Big5(item));
}
// Lets a braced list of texts be passed directly. The span points into the initializer list's
// storage, which lives only for this call.
void SetItems(TComboBox& combo, std::initializer_list<const char*> items) {
  SetItems(combo, std::span<const char* const>(items.begin(), items.size()));
}

// An item index read from an entry's field: a field that is not a number raises.
int ItemOf(const AnsiString& field) {
  // The field is the text ReadMove made with IntToStr, so an unselected combo box stored as "-1"
  // loads back as -1.
  return StrToInt(field);
}

// The page a control sits on: its ancestor whose parent is a page control, or the form's
// direct child for a control outside the pages.
const TWinControl* PageOf(const TControl& control, const TCustomForm& form) {
  // The walk stops at the form, at a top-level control, or at a control whose parent is a page
  // control. For edDate it climbs pnlTime and grpGenTime and stops at the first ancestor placed
  // directly in a page control.
  const TControl* current = &control;
  while (current->Parent() != nullptr && current->Parent() != &form &&
         dynamic_cast<const TPageControl*>(current->Parent()) == nullptr) {
    current = current->Parent();
  }
  // Yields null when the control where the walk stopped is not a windowed control.
  return dynamic_cast<const TWinControl*>(current);
}

// One date's settings in the dynamic-date editor: moves or not, weeks or months, unit,
// day rule, days.
struct MoveEditor {
  TBitCheckBox* Check;
  TSpinEdit* Count;
  TComboBox* Unit;
  TComboBox* Rule;
  TSpinEdit* Days;
};

// The single-date editor lives on pnEdit, and the begin and end editors on pnSp. The pointers are
// the form's own controls, so an editor is valid only while the form is.
MoveEditor SingleDateEditor(const TfrmBaseOpt& form) {
  return {form.edChangeDate, form.seDay1, form.cboDay1, form.cboDay2, form.seDay2};
}
MoveEditor BeginDateEditor(const TfrmBaseOpt& form) {
  return {form.spChangeDate_B, form.seDay_B1, form.cboDay_B1, form.cboDay_B2, form.seDay_B2};
}
MoveEditor EndDateEditor(const TfrmBaseOpt& form) {
  return {form.spChangeDate_E, form.seDay_E1, form.cboDay_E1, form.cboDay_E2, form.seDay_E2};
}

// Item indices become text. For example, a unit combo box showing its second item gives "1", and a
// rule left unselected gives "-1". The count and days are taken as the spin edits' raw text.
TDateMove ReadMove(const MoveEditor& editor) {
  return TDateMove{editor.Check->Checked(), editor.Count->Text(),
                   IntToStr(editor.Unit->ItemIndex()), IntToStr(editor.Rule->ItemIndex()),
                   editor.Days->Text()};
}

// The check box is left to the caller, which runs its click handler after it.
void LoadMove(const MoveEditor& editor, const TDateMove& move) {
  editor.Count->SetText(move.Count);
  editor.Unit->SetItemIndex(ItemOf(move.Unit));
  editor.Rule->SetItemIndex(ItemOf(move.Rule));
  editor.Days->SetText(move.Days);
}

// A year-month moves by months only: its unit, rule and days stay as they are.
void FollowCheck(const MoveEditor& editor, const AnsiString& kind) {
  // For kind "M" the unit, rule and days keep whatever enabled state they had; only the count
  // follows the check box.
  const bool moves = editor.Check->Checked();
  editor.Count->SetEnabled(moves);
  if (kind == "M") return;
  editor.Unit->SetEnabled(moves);
  editor.Rule->SetEnabled(moves);
  editor.Days->SetEnabled(moves);
}

}  // namespace

// ---------------------------------------------------------------- construction

TfrmBaseOpt::TfrmBaseOpt() {
  // Each control is named and parented through AddComponent, and the timing group sits on
  // tsOption2.
  grpGenTime = &AddComponent<TGroupBox>("grpGenTime", tsOption2);
  grpGenTime->SetCaption(Big5("產生時間"));
  grpGenTime->SetBounds(8, 35, 220, 115);

  struct Timing {
    TKvRadioButton*& button;
    const char* name;
    const char* caption;
    const char* hint;
  };
  // The struct holds references to the form's pointer members, so one loop assigns all three
  // buttons. They all start at the same place, and ArrangeControls later spreads them to tops 12,
  // 28 and 43.
  for (const Timing& t :
       {Timing{rdoRealTime, "rdoRealTime", "即時產生資料", "資料需要立即產生"},
        Timing{rdoQueue, "rdoQueue", "置入工作佇列", "排入工作佇列等候執行"},
        Timing{rdoExceptTime, "rdoExceptTime", "依下列時程產生資料", "依設定時間產生報表"}}) {
    t.button = &AddComponent<TKvRadioButton>(t.name, grpGenTime);
    t.button->SetCaption(Big5(t.caption));
    t.button->SetHint(Big5(t.hint));
    t.button->SetBounds(5, 0, 200, 15);
  }
  // Checked before the handlers are bound: a form starts in the work queue, silently.
  rdoQueue->SetChecked(true);
  // Real time and queue share one handler: both disable pnlTime and clear the timing requirement.
  rdoRealTime->OnClick = Bind(this, &TfrmBaseOpt::rdoQueueClick);
  rdoQueue->OnClick = Bind(this, &TfrmBaseOpt::rdoQueueClick);
  rdoExceptTime->OnClick = Bind(this, &TfrmBaseOpt::rdoExceptTimeClick);

  pnlTime = &AddComponent<TPanel>("pnlTime", grpGenTime);
  pnlTime->SetBounds(15, 60, 200, 50);
  // The time panel stays disabled until rdoExceptTime is chosen.
  pnlTime->SetEnabled(false);

  edDate = &AddComponent<TMaskEdit>("edDate", pnlTime);
  edDate->SetHint(Big5("[F2]日期快手"));
  edDate->SetBounds(1, 1, 100, 22);
  edDate->OnEnter = Bind(this, &TfrmBaseOpt::edDateEnter);
  edDate->OnExit = Bind(this, &TfrmBaseOpt::edDateExit);

  // The F2 button is tied to edDate, the same field F2KeyDown opens the quick-pick for.
  btnDate = &AddDateButton("btnDate", pnlTime, edDate);

  struct TimeOfDay {
    TSpinEdit*& edit;
    const char* name;
    const char* hint;
    int maxValue;
    TLabel*& label;
    const char* labelName;
    const char* caption;
  };
  // The hour is capped at 23 and the minutes and seconds at 59. The labels are not placed here:
  // ArrangeControls positions both edits and labels.
  for (const TimeOfDay& t : {TimeOfDay{edHour, "edHour", "時間: 時", 23, lalHour, "lalHour", "時"},
                             TimeOfDay{edMin, "edMin", "時間: 分", 59, lblMin, "lblMin", "分"},
                             TimeOfDay{edSec, "edSec", "時間: 秒", 59, lblSec, "lblSec", "秒"}}) {
    t.edit = &AddComponent<TSpinEdit>(t.name, pnlTime);
    t.edit->SetHint(Big5(t.hint));
    t.edit->SetMinValue(0);
    t.edit->SetMaxValue(t.maxValue);
    t.edit->SetMaxLength(2);
    t.edit->SetValue(0);
    t.edit->SetBounds(0, 27, 42, 22);
    t.label = &AddComponent<TLabel>(t.labelName, pnlTime);
    t.label->SetCaption(Big5(t.caption));
  }

  grpAlarm = &AddComponent<TGroupBox>("grpAlarm", tsOption2);
  grpAlarm->SetCaption(Big5("通知方式"));
  grpAlarm->SetBounds(8, 155, 140, 50);
  chkAlarm = &AddComponent<TBitCheckBox>("chkAlarm", grpAlarm);
  chkAlarm->SetCaption(Big5("顯示訊息"));
  chkAlarm->SetBounds(8, 14, 120, 16);
  chkKvPager = &AddComponent<TBitCheckBox>("chkKvPager", grpAlarm);
  chkKvPager->SetCaption("B.B.CALL");
  chkKvPager->SetBounds(8, 30, 120, 16);

  chkKeepFrame = &AddComponent<TBitCheckBox>("chkKeepFrame", tsOption2);
  chkKeepFrame->SetCaption(Big5("執行畫面保留"));
  chkKeepFrame->SetBounds(15, 214, 150, 17);

  // Group index 2 with AllowAllUp lets the button stay down or come back up by itself. Down() is
  // read throughout as "the schedule is on".
  btnPeriod = &AddComponent<TSpeedButton>("btnPeriod", Panel1);
  btnPeriod->SetCaption(Big5("週期性"));
  btnPeriod->SetHint(Big5("週期性工作設定"));
  btnPeriod->SetGroupIndex(2);
  btnPeriod->SetAllowAllUp(true);

  // The tab stays hidden. InitParams and btnPeriodClick show it only while btnPeriod is down, and
  // they reach it as pgOption's last page.
  tsPeriodOption = &AddComponent<TTabSheet>("tsPeriodOption");
  tsPeriodOption->SetPageControl(pgOption);
  tsPeriodOption->SetCaption(Big5("週期性設定"));
  tsPeriodOption->Font().SetName(Big5("新細明體"));
  tsPeriodOption->Font().SetHeight(-12);
  tsPeriodOption->SetTabVisible(false);

  // Created before the editors are built. RebuildDynamicFields and SelectedDynamicField both check
  // it, since FormDestroy releases it.
  DynamicFields = std::make_unique<TStringList>();
  CreatePeriodPage();
  CreateDynamicFieldEditor();
}

TfrmBaseOpt::~TfrmBaseOpt() = default;

namespace {

// Returns the same control so that AddComponent and the placement fit in one expression.
template <class Control>
Control& Placed(Control& control, int left, int top, int width, int height) {
  control.SetBounds(left, top, width, height);
  return control;
}

}  // namespace

// Creates an F2 button parented with its edit. Pressing it works on the given edit.
TF2Button& TfrmBaseOpt::AddDateButton(const char* name, TWinControl* parent, TWinControl* edit) {
  TF2Button& button = AddComponent<TF2Button>(name, parent);
  button.SetGlyphIndex(9);
  button.SetHint(Big5("日期快手"));
  button.SetF2Control(edit);
  return button;
}

void TfrmBaseOpt::CreatePeriodPage() {
  btnPeriod->OnClick = Bind(this, &TfrmBaseOpt::btnPeriodClick);
  tsPeriodOption->OnShow = Bind(this, &TfrmBaseOpt::tsPeriodOptionShow);
  // Places a label by its left and top only, leaving its size to the control.
  auto label = [this](const char* name, TWinControl* parent, const char* caption, int left,
                      int top) -> TLabel& {
    TLabel& added = AddComponent<TLabel>(name, parent);
    added.SetCaption(Big5(caption));
    added.SetLeft(left);
    added.SetTop(top);
    return added;
  };
  // The pointer's own type picks the control class created, so the same helper serves edits whose
  // types differ. The height is always 22.
  auto spin = [this]<class Spin>(Spin*& edit, const char* name, TWinControl* parent, int low,
                                 int high, int value, int left, int top, int width) {
    edit = &AddComponent<Spin>(name, parent);
    edit->SetMinValue(low);
    edit->SetMaxValue(high);
    edit->SetValue(value);
    edit->SetBounds(left, top, width, 22);
  };
  auto radio = [this](TKvRadioButton*& button, const char* name, TWinControl* parent,
                      const char* caption, int left, int top, int width) {
    button = &AddComponent<TKvRadioButton>(name, parent);
    button->SetCaption(Big5(caption));
    button->SetBounds(left, top, width, 16);
  };

  lblPeriodTime = &label("lblPeriodTime", tsPeriodOption, "執行時間", 8, 12);
  spin(sePeriodHour, "sePeriodHour", tsPeriodOption, 0, 23, 0, 64, 8, 42);
  sePeriodHour->SetHint(Big5("時間: 時"));
  lblPeriodHour = &label("lblPeriodHour", tsPeriodOption, "時", 110, 12);
  spin(sePeriodMin, "sePeriodMin", tsPeriodOption, 0, 59, 0, 128, 8, 42);
  sePeriodMin->SetHint(Big5("時間: 分"));
  lblPeriodMin = &label("lblPeriodMin", tsPeriodOption, "分", 174, 12);
  // Leaving either run-time field blank or at 0 writes "0".
  for (TSpinEdit* edit : {sePeriodHour, sePeriodMin})
    edit->OnExit = Bind(this, &TfrmBaseOpt::sePeriodHourExit);

  // The cycle: four styles, each with its panel at one place.
  gbCycleStyle = &Placed(AddComponent<TGroupBox>("gbCycleStyle", tsPeriodOption), 8, 34, 418, 94);
  gbCycleStyle->SetCaption(Big5("循環模式"));
  radio(rdoHourMin, "rdoHourMin", gbCycleStyle, "時分", 8, 16, 60);
  radio(rdoEveryday, "rdoEveryday", gbCycleStyle, "每天", 8, 34, 60);
  radio(rdoEveryWeek, "rdoEveryWeek", gbCycleStyle, "每週", 8, 52, 60);
  radio(rdoEveryMonth, "rdoEveryMonth", gbCycleStyle, "每月", 8, 70, 60);
  // Every day is the default style, matching pnDay being the visible panel and the list
  // PreparePeriodPage sets in CycleRequiredFields.
  rdoEveryday->SetChecked(true);
  auto cyclePanel = [this](TPanel*& panel, const char* name) {
    // All four panels share one rectangle, and only the panel of the chosen style is made visible.
    panel = &Placed(AddComponent<TPanel>(name, gbCycleStyle), 76, 12, 334, 76);
    panel->SetBevelOuter(bvNone);
    panel->SetVisible(false);
  };
  cyclePanel(pnHourMin, "pnHourMin");
  label("lblHourMin1", pnHourMin, "每", 4, 8);
  spin(meHour, "meHour", pnHourMin, 0, 23, 0, 22, 4, 42);
  meHour->SetHint(Big5("時間: 時"));
  label("lblHourMin2", pnHourMin, "時", 68, 8);
  spin(meMin, "meMin", pnHourMin, 0, 59, 0, 86, 4, 42);
  meMin->SetHint(Big5("時間: 分"));
  label("lblHourMin3", pnHourMin, "分", 132, 8);

  cyclePanel(pnDay, "pnDay");
  pnDay->SetVisible(true);
  label("lblDay1", pnDay, "每", 4, 8);
  spin(meDay, "meDay", pnDay, 1, 999, 1, 22, 4, 50);
  label("lblDay2", pnDay, "天", 76, 8);

  cyclePanel(pnWeek, "pnWeek");
  label("lblWeek1", pnWeek, "重複於每", 4, 8);
  spin(meWeek, "meWeek", pnWeek, 1, 99, 1, 58, 4, 42);
  label("lblWeek2", pnWeek, "週的", 104, 8);
  cboDayofWeek = &Placed(AddComponent<TComboBox>("cboDayofWeek", pnWeek), 134, 4, 80, 22);
  SetItems(*cboDayofWeek, kWeekdays);

  cyclePanel(pnMonth, "pnMonth");
  radio(rdomonth_1, "rdomonth_1", pnMonth, "每", 4, 7, 38);
  rdomonth_1->SetChecked(true);
  spin(meMonth_M1, "meMonth_M1", pnMonth, 1, 99, 1, 44, 4, 42);
  label("lblMonth1", pnMonth, "個月的", 90, 8);
  spin(meMonth_D, "meMonth_D", pnMonth, 1, 31, 1, 132, 4, 42);
  label("lblMonth2", pnMonth, "日", 178, 8);
  radio(rdomonth_2, "rdomonth_2", pnMonth, "每", 4, 37, 38);
  spin(meMonth_M2, "meMonth_M2", pnMonth, 1, 99, 1, 44, 34, 42);
  label("lblMonth3", pnMonth, "個月的", 90, 38);
  cbo1Month_M2 = &Placed(AddComponent<TComboBox>("cbo1Month_M2", pnMonth), 132, 34, 70, 22);
  // Index 4 is the last weekday of the month; indices 0 to 3 are the first to fourth.
  SetItems(*cbo1Month_M2, {"第 1 個", "第 2 個", "第 3 個", "第 4 個", "最後"});
  cbo2Month_M2 = &Placed(AddComponent<TComboBox>("cbo2Month_M2", pnMonth), 206, 34, 80, 22);
  SetItems(*cbo2Month_M2, kWeekdays);

  rdoHourMin->OnClick = Bind(this, &TfrmBaseOpt::rdoHourMinClick);
  rdoEveryday->OnClick = Bind(this, &TfrmBaseOpt::rdoEverydayClick);
  rdoEveryWeek->OnClick = Bind(this, &TfrmBaseOpt::rdoEveryWeekClick);
  rdoEveryMonth->OnClick = Bind(this, &TfrmBaseOpt::rdoEveryMonthClick);
  rdomonth_1->OnClick = Bind(this, &TfrmBaseOpt::rdomonth_1Click);
  rdomonth_2->OnClick = Bind(this, &TfrmBaseOpt::rdomonth_2Click);
  meHour->OnExit = Bind(this, &TfrmBaseOpt::meHourExit);
  meMin->OnExit = Bind(this, &TfrmBaseOpt::meMinExit);
  // The four count fields share meDayExit, which puts "1" back when a field is left blank or at 0.
  // meCycleRang_2 is bound to it further down as well.
  for (TSpinEdit* edit : {static_cast<TSpinEdit*>(meDay), static_cast<TSpinEdit*>(meWeek),
                          static_cast<TSpinEdit*>(meMonth_M1), static_cast<TSpinEdit*>(meMonth_M2)})
    edit->OnExit = Bind(this, &TfrmBaseOpt::meDayExit);
  meMonth_D->OnExit = Bind(this, &TfrmBaseOpt::meMonth_DExit);

  // How long it repeats.
  gbCycleRang = &Placed(AddComponent<TGroupBox>("gbCycleRang", tsPeriodOption), 8, 132, 418, 90);
  gbCycleRang->SetCaption(Big5("循環範圍"));
  lblPeriod11 = &label("lblPeriod11", gbCycleRang, "開始日期", 8, 20);
  meStartDate = &Placed(AddComponent<TMaskEdit>("meStartDate", gbCycleRang), 62, 16, 96, 22);
  btnStartDate = &AddDateButton("btnStartDate", gbCycleRang, meStartDate);
  // No end date is the default, so RangeRequiredField starts empty and adds nothing to the
  // required list.
  radio(rbCycleRang_1, "rbCycleRang_1", gbCycleRang, "沒有結束日期", 196, 16, 110);
  rbCycleRang_1->SetChecked(true);
  radio(rbCycleRang_2, "rbCycleRang_2", gbCycleRang, "在反覆", 196, 41, 64);
  spin(meCycleRang_2, "meCycleRang_2", gbCycleRang, 1, 999, 1, 262, 38, 48);
  label("lblCycleRang_2", gbCycleRang, "次後結束", 314, 42);
  radio(rbCycleRang_3, "rbCycleRang_3", gbCycleRang, "結束日期", 196, 65, 76);
  meEndDate = &Placed(AddComponent<TMaskEdit>("meEndDate", gbCycleRang), 274, 62, 96, 22);
  btnEndDate = &AddDateButton("btnEndDate", gbCycleRang, meEndDate);
  rbCycleRang_1->OnClick = Bind(this, &TfrmBaseOpt::rbCycleRang_1Click);
  rbCycleRang_2->OnClick = Bind(this, &TfrmBaseOpt::rbCycleRang_2Click);
  rbCycleRang_3->OnClick = Bind(this, &TfrmBaseOpt::rbCycleRang_3Click);
  // Typing a run count or an end date checks that option's radio button, whose click handler then
  // registers the matching required field.
  meCycleRang_2->OnChange = Bind(this, &TfrmBaseOpt::meCycleRang_2Change);
  meCycleRang_2->OnExit = Bind(this, &TfrmBaseOpt::meDayExit);
  meEndDate->OnChange = Bind(this, &TfrmBaseOpt::meEndDateChange);
  // Both dates run the order check on exit, so leaving either one can report an end date that
  // comes before the start.
  meStartDate->OnExit = Bind(this, &TfrmBaseOpt::meEndDateExit);
  meEndDate->OnExit = Bind(this, &TfrmBaseOpt::meEndDateExit);
}

void TfrmBaseOpt::CreateDynamicFieldEditor() {
  gbDynamicFields =
      &Placed(AddComponent<TGroupBox>("gbDynamicFields", tsPeriodOption), 8, 226, 418, 136);
  gbDynamicFields->SetCaption(Big5("變動欄位"));
  lblCondition = &AddComponent<TLabel>("lblCondition", gbDynamicFields);
  lblCondition->SetCaption(Big5("條件:"));
  lblCondition->SetLeft(8);
  lblCondition->SetTop(20);
  cbocondition = &Placed(AddComponent<TComboBox>("cbocondition", gbDynamicFields), 48, 16, 180, 22);
  cbocondition->SetStyle(csDropDownList);
  cbocondition->OnChange = Bind(this, &TfrmBaseOpt::cboconditionChange);

  auto editorPanel = [this](TPanel*& panel, const char* name) {
    // pnEdit and pnSp share one rectangle: the single-date row is shown for a plain date, and the
    // begin and end rows for a range.
    panel = &Placed(AddComponent<TPanel>(name, gbDynamicFields), 8, 42, 402, 88);
    panel->SetBevelOuter(bvNone);
  };
  // One date's settings in a row below its check box.
  struct Names {
    const char* Check;
    const char* Caption;
    const char* Label;
    const char* Count;
    const char* Unit;
    const char* Rule;
    const char* Days;
    const char* DaysLabel;
  };
  // The count may range over ±99 and the days over ±999, with negative values moving backwards.
  // Both stay disabled until FollowCheck enables them for a ticked check box.
  auto row = [this](TPanel& panel, const Names& names, int top, TBitCheckBox*& check,
                    TSpinEdit*& count, TComboBox*& unit, TComboBox*& rule, TSpinEdit*& days) {
    check = &Placed(AddComponent<TBitCheckBox>(names.Check, &panel), 4, top, 110, 16);
    check->SetCaption(Big5(names.Caption));
    TLabel& runDay = AddComponent<TLabel>(names.Label, &panel);
    runDay.SetCaption(Big5("=預定執行日"));
    runDay.SetLeft(118);
    runDay.SetTop(top + 1);
    count = &Placed(AddComponent<TSpinEdit>(names.Count, &panel), 4, top + 19, 50, 22);
    count->SetMinValue(-99);
    count->SetMaxValue(99);
    count->SetMaxLength(3);
    count->SetValue(0);
    count->SetHint(Big5("可輸負數"));
    unit = &Placed(AddComponent<TComboBox>(names.Unit, &panel), 58, top + 19, 50, 22);
    SetItems(*unit, {"週", "月"});
    rule = &Placed(AddComponent<TComboBox>(names.Rule, &panel), 112, top + 19, 90, 22);
    SetItems(*rule, {"加/減", "第一天", "最後一天"});
    days = &Placed(AddComponent<TSpinEdit>(names.Days, &panel), 206, top + 19, 56, 22);
    days->SetMinValue(-999);
    days->SetMaxValue(999);
    days->SetMaxLength(4);
    days->SetValue(0);
    days->SetHint(Big5("天數:可輸負數"));
    TLabel& dayLabel = AddComponent<TLabel>(names.DaysLabel, &panel);
    dayLabel.SetCaption(Big5("天"));
    dayLabel.SetLeft(266);
    dayLabel.SetTop(top + 23);
    count->SetEnabled(false);
    days->SetEnabled(false);
  };

  editorPanel(pnEdit, "pnEdit");
  row(*pnEdit,
      {"edChangeDate", "變動日期", "lblChangeDate", "seDay1", "cboDay1", "cboDay2", "seDay2",
       "lblDay1Days"},
      2, edChangeDate, seDay1, cboDay1, cboDay2, seDay2);
  editorPanel(pnSp, "pnSp");
  pnSp->SetVisible(false);
  row(*pnSp,
      {"spChangeDate_B", "變動起始日期", "lblChangeDate_B", "seDay_B1", "cboDay_B1", "cboDay_B2",
       "seDay_B2", "lblDay_B2Days"},
      2, spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2);
  // The end row sits at top 46, beneath the begin row at top 2 on the same panel.
  row(*pnSp,
      {"spChangeDate_E", "變動截止日期", "lblChangeDate_E", "seDay_E1", "cboDay_E1", "cboDay_E2",
       "seDay_E2", "lblDay_E2Days"},
      46, spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2);

  edChangeDate->OnClick = Bind(this, &TfrmBaseOpt::edChangeDateClick);
  spChangeDate_B->OnClick = Bind(this, &TfrmBaseOpt::spChangeDate_BClick);
  spChangeDate_E->OnClick = Bind(this, &TfrmBaseOpt::spChangeDate_EClick);
  // The single editor's spin edits reuse seDay_B1Exit, which writes "0" into a blank field. Their
  // change handlers store into the entry only after the user has entered the editor.
  for (TSpinEdit* edit : {seDay1, seDay2}) {
    edit->OnChange = Bind(this, &TfrmBaseOpt::seDay1Change);
    edit->OnEnter = Bind(this, &TfrmBaseOpt::seDay1Enter);
    edit->OnExit = Bind(this, &TfrmBaseOpt::seDay_B1Exit);
  }
  cboDay1->OnChange = Bind(this, &TfrmBaseOpt::seDay1Change);
  // cboDay2 also enables or disables the days field, besides storing the entry.
  cboDay2->OnChange = Bind(this, &TfrmBaseOpt::cboDay2Change);
  for (TComboBox* combo : {cboDay1, cboDay2})
    combo->OnEnter = Bind(this, &TfrmBaseOpt::seDay1Enter);
  // The begin and end editors share one set of handlers. Each handler writes back the whole
  // selected entry, so it does not matter which field fired.
  for (TSpinEdit* edit : {seDay_B1, seDay_B2, seDay_E1, seDay_E2}) {
    edit->OnChange = Bind(this, &TfrmBaseOpt::seDay_B1Change);
    edit->OnEnter = Bind(this, &TfrmBaseOpt::seDay_B1Enter);
    edit->OnExit = Bind(this, &TfrmBaseOpt::seDay_B1Exit);
  }
  for (TComboBox* combo : {cboDay_B1, cboDay_E1})
    combo->OnChange = Bind(this, &TfrmBaseOpt::seDay_B1Change);
  cboDay_B2->OnChange = Bind(this, &TfrmBaseOpt::cboDay_B2Change);
  cboDay_E2->OnChange = Bind(this, &TfrmBaseOpt::cboDay_E2Change);
  for (TComboBox* combo : {cboDay_B1, cboDay_B2, cboDay_E1, cboDay_E2})
    combo->OnEnter = Bind(this, &TfrmBaseOpt::seDay_B1Enter);
}

// The three buttons stack at tops 5, 45 and 85, and SQLTypeCode is zero until InitParams reads the
// server's value.
void TfrmBaseOpt::FormCreate(TObject* sender) {
  TfrmBaseGene::FormCreate(sender);
  edDate->Clear();
  SQLTypeCode = 0;
  btnOk->SetBounds(10, 5, 72, 26);
  btnCancel->SetBounds(10, 45, 72, 26);
  btnPeriod->SetBounds(10, 85, 72, 26);
  // The condition-set buttons go below the three, in the place they share.
  for (TBitBtn* button : {USERBTN01, USERBTN02}) button->SetBounds(10, 125, 72, 26);
}

void TfrmBaseOpt::FormDestroy(TObject* sender) {
  TfrmBaseGene::FormDestroy(sender);
  // Released after the base class's teardown. Later calls into RebuildDynamicFields or
  // SelectedDynamicField see null and do nothing.
  DynamicFields.reset();
}

// ---------------------------------------------------------------- start

void TfrmBaseOpt::SetupFields() {
  TfrmBaseGene::SetupFields();
  // These are the names kBaseDateFields lists, which RebuildDynamicFields skips along with
  // edPrintDate.
  SetDateFields("edDate,meStartDate,meEndDate");
  HeaderCount = 12;
  ServerObjectFlags = 4;
}

void TfrmBaseOpt::SetupConnection(TSocketConnection& connection) {
  TfrmBaseGene::SetupConnection(connection);
  connection.SetServerName(kReportServer);
}

bool TfrmBaseOpt::InitParams(const Variant& params) {
  if (!TfrmBaseGene::InitParams(params)) return false;
  // What follows talks to the report server and the rights it keeps: a server that answers
  // something unreadable stops the form as any failed start does, instead of reaching the
  // host.
  const bool started = Recorded([&] {
    edDate->Clear();
    // Only the exact texts "Y" and "N" check or clear the box. Any other value, an empty one
    // included, leaves it grayed.
    if (KeepFrameSetting == "Y") {
      chkKeepFrame->SetState(cbChecked);
    } else if (KeepFrameSetting == "N") {
      chkKeepFrame->SetState(cbUnchecked);
    } else {
      chkKeepFrame->SetState(cbGrayed);
    }
    // Only the low byte is kept: a reply of 0x1203 gives 3.
    SQLTypeCode = static_cast<std::uint8_t>(AppServer.Get("SQLType").AsInteger() & 0xFF);
    LoadPower();
    // The form is shown here only when the module is not running as a library.
    if (!ModuleIsLibrary()) SetVisible(true);
    // The schedule tab's visibility follows btnPeriod at start.
    pgOption->Pages(pgOption->PageCount() - 1)->SetTabVisible(btnPeriod->Down());
    // Marks the schedule page for its first-time defaults, which PreparePeriodPage applies on the
    // first click of btnPeriod.
    PeriodPageFresh = true;
  });
  // A failed start asks for the form to close and reports false to the caller.
  if (!started) PostCloseRequest();
  return started;
}

void TfrmBaseOpt::LoadPower() {
  // The fourth argument is sent as an empty string. The rights are copied field by field before
  // AfterLoadPower runs, so that hook sees them already set.
  const Variant reply =
      AppServer.Call("GetPower", Variant::ArrayOf({DatabaseID, UserID, ProgramID, AnsiString()}));
  const TUserRights rights = ReadUserRights(reply);
  UserGroupID = rights.UserGroupID;
  PowerFlag2 = rights.PowerFlag2;
  PowerFlag3 = rights.PowerFlag3;
  PowerMask = rights.PowerMask;
  PowerItem5 = rights.PowerItem5;
  PowerItem6 = rights.PowerItem6;
  PowerText2 = rights.PowerText2;
  PowerText3 = rights.PowerText3;
  PowerFlag7 = rights.PowerFlag7;
  PowerFlag8 = rights.PowerFlag8;
  AfterLoadPower();
}

// ---------------------------------------------------------------- the schedule

void TfrmBaseOpt::btnPeriodClick(TObject*) {
  Recorded([&] {
    pnEdit->SetVisible(false);
    // pnEdit is hidden here and shown again when a condition is loaded.
    SetActiveControl(Panel1);
    const bool on = btnPeriod->Down();
    pgOption->Pages(pgOption->PageCount() - 1)->SetTabVisible(on);
    AnsiString code;
    if (on) {
      if (PeriodPageFresh) {
        // On the first opening, the required fields of that moment are saved, so that later style
        // and range choices keep them in the list.
        ScheduleBaseFields = RequiredFields;
        for (TPanel* panel : {pnHourMin, pnDay, pnWeek, pnMonth}) {
          panel->SetLeft(76);
          panel->SetTop(12);
        }
      }
      PreparePeriodPage();
      pgOption->SetActivePage(tsPeriodOption);
      grpGenTime->SetEnabled(false);
      rdoExceptTime->SetChecked(true);
      CheckDateField(edDate, true, code);
      // The timing date takes the schedule's start date, which PreparePeriodPage has just set to
      // today.
      edDate->SetText(meStartDate->Text());
      // The base fields saved above are not part of this list; ChooseCycleStyle and
      // ChooseCycleRange add them when they run.
      RegisterScheduleFields({&CycleRequiredFields, &RangeRequiredField, &TimingRequiredField});
    } else {
      pgOption->SetActivePageIndex(0);
      grpGenTime->SetEnabled(true);
      // Checking a button that is already checked would not fire its click, so the queue handler
      // is called directly in that case.
      if (rdoQueue->Checked()) {
        rdoQueueClick(rdoQueue);
      } else {
        rdoQueue->SetChecked(true);
      }
      RegisterScheduleFields({&TimingRequiredField});
    }
  });
}

void TfrmBaseOpt::PreparePeriodPage() {
  EditorTouched = false;
  try {
    // Counted as the request counts them, so that every level writes inside the array.
    Variant texts = Variant::CreateArray(1, ConditionCount);
    GetConditionTexts(texts, ConditionCount - BaseConditionCount);
    if (PeriodPageFresh) {
      // The first-time defaults are Sunday, "first", and the first unit and rule. The interval is
      // 0 hours 30 minutes, and each count and the day of the month are 1.
      for (TComboBox* combo : {cboDayofWeek, cbo1Month_M2, cbo2Month_M2, cboDay1, cboDay2,
                               cboDay_B1, cboDay_B2, cboDay_E1, cboDay_E2})
        combo->SetItemIndex(0);
      meHour->SetText("0");
      meMin->SetText("30");
      for (TSpinEdit* edit :
           std::initializer_list<TSpinEdit*>{meDay, meWeek, meMonth_M1, meMonth_D, meMonth_M2})
        edit->SetText("1");
    }
    RebuildDynamicFields(texts);
    // With no condition to move, the whole dynamic-field group is disabled.
    if (cbocondition->Items().Count() == 0) {
      gbDynamicFields->SetEnabled(false);
    } else {
      cbocondition->SetItemIndex(0);
      cboconditionChange(cbocondition);
      gbDynamicFields->SetEnabled(true);
    }
    AnsiString code;
    CheckDateField(meStartDate, true, code);
    // The start date is reset to today on every opening, not only the first.
    meStartDate->SetText(FormatDateText(GetDateStyle(), GetDateSeparator(), TodayDate()));
    // The style's fields are reset to every day. On a later opening, the handler of whichever
    // style is checked then replaces them and shows its panel.
    CycleRequiredFields = kEverydayFields;
    if (!PeriodPageFresh) {
      if (cbocondition->Items().Count() > 0) cboconditionChange(cbocondition);
      if (rdoEveryday->Checked()) {
        rdoEverydayClick(rdoEveryday);
      } else if (rdoEveryWeek->Checked()) {
        rdoEveryWeekClick(rdoEveryWeek);
      } else if (rdoEveryMonth->Checked()) {
        rdoEveryMonthClick(rdoEveryMonth);
        if (rdomonth_1->Checked()) {
          rdomonth_1Click(rdomonth_1);
        } else if (rdomonth_2->Checked()) {
          rdomonth_2Click(rdomonth_2);
        }
      } else if (rdoHourMin->Checked()) {
        rdoHourMinClick(rdoHourMin);
      }
    }
  } catch (const std::exception& error) {
    RecordExceptionText(error.what());
    if (cbocondition->Items().Count() > 0) cbocondition->SetItemIndex(0);
  }
  PeriodPageFresh = false;
}

// For example, every 2 weeks on Monday gives style cs_EveryWeeks, count "2" and weekday 1. The
// month branch's else covers rdomonth_2, and also the case where neither month form is checked.
void TfrmBaseOpt::BuildCycleArray() {
  Recorded([&] {
    TCycle cycle;
    if (rdoEveryday->Checked()) {
      cycle.Style = cs_EveryDays;
      cycle.Count = meDay->Text();
    } else if (rdoEveryWeek->Checked()) {
      cycle.Style = cs_EveryWeeks;
      cycle.Count = meWeek->Text();
      cycle.Weekday = cboDayofWeek->ItemIndex();
    } else if (rdoEveryMonth->Checked()) {
      cycle.Style = cs_EveryMonths;
      if (rdomonth_1->Checked()) {
        cycle.MonthForm = mf_DayOfMonth;
        cycle.Count = meMonth_M1->Text();
        cycle.Day = meMonth_D->Text();
      } else {
        cycle.MonthForm = mf_NthWeekday;
        cycle.Count = meMonth_M2->Text();
        cycle.Nth = cbo1Month_M2->ItemIndex();
        cycle.Weekday = cbo2Month_M2->ItemIndex();
      }
    } else if (rdoHourMin->Checked()) {
      cycle.Style = cs_HourMin;
      cycle.HourMin = HourMinText(meHour->Value(), meMin->Value());
    } else {
      // With no style checked, the style is -1.
      cycle.Style = -1;
    }
    CycleArray = krp::CycleArray(cycle);
  });
}

// Dates are handled as year-month-day text. CycleArray must already be built, as pgOptionChange
// and ScheduledStart do just before calling this.
AnsiString TfrmBaseOpt::FirstScheduledRun() {
  const AnsiString start = DateTextToYmd(meStartDate->Text());
  // Every so many hours and minutes runs from the start date itself.
  if (CycleArray.IsArray() && CycleArray[0].IsOrdinal() && CycleArray[0].AsInteger() == cs_HourMin)
    return start;
  return ComputeFirstRun(start, CycleArray);
}

// With "no end date" chosen, End is left at TCycleRange's default and only the start is set.
TCycleRange TfrmBaseOpt::CycleRange() {
  TCycleRange range;
  range.StartYmd = DateTextToYmd(meStartDate->Text());
  if (rbCycleRang_2->Checked()) {
    range.End = ce_AfterRuns;
    range.Runs = meCycleRang_2->Text();
  } else if (rbCycleRang_3->Checked()) {
    range.End = ce_EndDate;
    range.EndYmd = DateTextToYmd(meEndDate->Text());
  }
  return range;
}

void TfrmBaseOpt::ChooseCycleStyle(TPanel* panel, const char* requiredFields) {
  // A null panel keeps the visible panel as it is; the two month forms use this to change only the
  // required fields.
  if (panel != nullptr) {
    for (TPanel* each : {pnHourMin, pnDay, pnWeek, pnMonth}) each->SetVisible(each == panel);
  }
  CycleRequiredFields = requiredFields;
  // All four parts are joined in this order, and empty parts are skipped.
  RegisterScheduleFields(
      {&ScheduleBaseFields, &CycleRequiredFields, &RangeRequiredField, &TimingRequiredField});
}

void TfrmBaseOpt::ChooseCycleRange(const char* requiredField) {
  RangeRequiredField = requiredField;
  RegisterScheduleFields(
      {&ScheduleBaseFields, &CycleRequiredFields, &RangeRequiredField, &TimingRequiredField});
}

void TfrmBaseOpt::rdoHourMinClick(TObject*) {
  ChooseCycleStyle(pnHourMin, kHourMinFields);
}

void TfrmBaseOpt::rdoEverydayClick(TObject*) {
  ChooseCycleStyle(pnDay, kEverydayFields);
}

void TfrmBaseOpt::rdoEveryWeekClick(TObject*) {
  ChooseCycleStyle(pnWeek, kEveryWeekFields);
}

// For example, with rdomonth_2 checked the list becomes "meMonth_M2,meStartDate".
void TfrmBaseOpt::rdoEveryMonthClick(TObject*) {
  // The month's fields are those of the form it shows: a day of the month, or the n-th
  // weekday, whose day field is not used.
  ChooseCycleStyle(pnMonth, rdomonth_2->Checked() ? kNthWeekdayFields : kDayOfMonthFields);
}

void TfrmBaseOpt::rdomonth_1Click(TObject*) {
  ChooseCycleStyle(nullptr, kDayOfMonthFields);
}

void TfrmBaseOpt::rdomonth_2Click(TObject*) {
  ChooseCycleStyle(nullptr, kNthWeekdayFields);
}

void TfrmBaseOpt::rbCycleRang_1Click(TObject*) {
  // An empty text adds no range field to the required list.
  ChooseCycleRange("");
}

void TfrmBaseOpt::rbCycleRang_2Click(TObject*) {
  ChooseCycleRange("meCycleRang_2");
}

void TfrmBaseOpt::rbCycleRang_3Click(TObject*) {
  ChooseCycleRange("meEndDate");
}

void TfrmBaseOpt::meCycleRang_2Change(TObject*) {
  rbCycleRang_2->SetChecked(true);
}

void TfrmBaseOpt::meEndDateChange(TObject*) {
  rbCycleRang_3->SetChecked(true);
}

// Only with the schedule on: the timing date and time are recomputed from the first scheduled run
// each time the page changes, and the seconds are left as they are.
void TfrmBaseOpt::pgOptionChange(TObject* sender) {
  TfrmBaseGene::pgOptionChange(sender);
  if (!btnPeriod->Down()) return;
  BuildCycleArray();
  AnsiString code;
  CheckDateField(edDate, true, code);
  edDate->SetText(
      FormatDateText(GetDateStyle(), GetDateSeparator(), ParseYmd(FirstScheduledRun())));
  edHour->SetText(sePeriodHour->Text());
  edMin->SetText(sePeriodMin->Text());
}

void TfrmBaseOpt::tsPeriodOptionShow(TObject*) {
  // The form only grows to 538 by 424 and is never shrunk.
  if (Width() < 538) SetWidth(538);
  if (Height() < 424) SetHeight(424);
}

// ---------------------------------------------------------------- the schedule's exits

void TfrmBaseOpt::sePeriodHourExit(TObject* sender) {
  auto* edit = dynamic_cast<TCustomEdit*>(sender);
  // Text that reads as a nonzero number is left as typed, for example "07" stays "07".
  if (edit != nullptr && !NonZeroNumber(edit->Text())) edit->SetText("0");
}

void TfrmBaseOpt::meHourExit(TObject*) {
  // The hour is zeroed only when neither field holds a nonzero number. meMinExit then puts 30 in
  // the minutes, so 0:0 becomes 0:30 once the minutes are left.
  if (!NonZeroNumber(meHour->Text()) && !NonZeroNumber(meMin->Text())) meHour->SetText("0");
}

void TfrmBaseOpt::meMinExit(TObject*) {
  // No interval at all would run the job without pause: half an hour is the least asked.
  if (!NonZeroNumber(meHour->Text()) && !NonZeroNumber(meMin->Text())) meMin->SetText("30");
}

void TfrmBaseOpt::meDayExit(TObject* sender) {
  auto* edit = dynamic_cast<TCustomEdit*>(sender);
  if (edit != nullptr && !NonZeroNumber(edit->Text())) edit->SetText("1");
}

void TfrmBaseOpt::meMonth_DExit(TObject*) {
  // Blank or 0 becomes 1, and 32 or more becomes 31, for example 45 becomes 31. Other numbers are
  // kept as typed.
  const std::optional<std::int32_t> day = NonZeroNumber(meMonth_D->Text());
  if (!day) {
    meMonth_D->SetText("1");
  } else if (*day >= 32) {
    meMonth_D->SetText("31");
  }
}

void TfrmBaseOpt::meEndDateExit(TObject* sender) {
  // The flag is cleared on every exit and is set only when the order check below fails.
  FieldCheckFailed = false;
  if (!rbCycleRang_3->Checked()) return;
  // In calendar order, whatever the order the screen's date style writes.
  if (!EndDateBeforeStart(DateTextToYmd(meStartDate->Text()), DateTextToYmd(meEndDate->Text())))
    return;
  FieldCheckFailed = true;
  // The message code carries the two captions, separated by ";", so the text names the end date
  // option and the start date label.
  ShowMessageCode("E;100082;" + rbCycleRang_3->Caption() + ";" + lblPeriod11->Caption());
  // Focus goes back to the field that was just left, when it can take focus.
  if (auto* left = dynamic_cast<TWinControl*>(sender); left != nullptr && left->CanFocus())
    left->SetFocus();
}

// ---------------------------------------------------------------- dynamic date fields

void TfrmBaseOpt::RebuildDynamicFields(const Variant& conditionTexts) {
  if (!DynamicFields) return;  // the form is going
  // The list and the combo box's items are cleared together and then refilled in step, so an
  // item's index is its entry's index.
  DynamicFields->Clear();
  cbocondition->Items().Clear();
  const int own = ConditionCount - BaseConditionCount;
  auto add = [&](const AnsiString& name, const char* kind) {
    TComponent* control = FindComponent(name);
    TDynamicField field;
    field.Name = name;
    field.Kind = kind;
    // A select panel is a range with a begin and an end. Its caption becomes the item, and its
    // entry starts from the begin and end editors' current values.
    if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
      field.Range = true;
      field.Begin = ReadMove(BeginDateEditor(*this));
      field.End = ReadMove(EndDateEditor(*this));
      cbocondition->Items().Add(panel->Caption());
      DynamicFields->Add(DynamicFieldEntry(field));
    } else if (dynamic_cast<TCustomEdit*>(control) != nullptr) {
      field.Begin = ReadMove(SingleDateEditor(*this));
      for (int j = 1; j <= own; ++j) {
        const Variant& text = conditionTexts[j];
        if (!text.IsArray() || text[1].AsString() != name) continue;
        cbocondition->Items().Add(text[0].AsString());
        DynamicFields->Add(DynamicFieldEntry(field));
      }
    }
  };
  for (const AnsiString& name : SplitNameList(DateFields)) {
    // Base date fields are skipped; every other date field has kind "D".
    if (!IsBaseDateField(name)) add(name, "D");
  }
  for (const AnsiString& name : SplitNameList(YearMonthFields)) {
    // The unit combo boxes are set to months before each year-month field is read, so its entry
    // starts with unit "1".
    cboDay_B1->SetItemIndex(1);
    cboDay1->SetItemIndex(1);
    add(name, "M");
  }
}

std::optional<TDynamicField> TfrmBaseOpt::SelectedDynamicField() const {
  const int index = cbocondition->ItemIndex();
  // Nothing is returned when no item is selected, when the index runs past the list, or after the
  // list is released.
  if (!DynamicFields || index < 0 || index >= DynamicFields->Count()) return std::nullopt;
  return ReadDynamicFieldEntry(DynamicFields->Get(index));
}

void TfrmBaseOpt::cboconditionChange(TObject*) {
  try {
    // Cleared first, so that the values loaded below do not write back through the change
    // handlers.
    EditorTouched = false;
    const std::optional<TDynamicField> field = SelectedDynamicField();
    if (!field) return;
    if (!field->Range) {
      pnSp->SetVisible(false);
      edChangeDate->SetChecked(field->Begin.Moves);
      // The click handler is called with cbocondition as sender, so it only updates the enabled
      // state and does not store the entry.
      edChangeDateClick(cbocondition);
      LoadMove(SingleDateEditor(*this), field->Begin);
      // Runs the rule's handler so that the days field is enabled only when the rule is
      // "add/subtract".
      cboDay2Change(cbocondition);
    } else {
      pnSp->SetVisible(true);
      spChangeDate_B->SetChecked(field->Begin.Moves);
      spChangeDate_BClick(cbocondition);
      LoadMove(BeginDateEditor(*this), field->Begin);
      cboDay_B2Change(cbocondition);
      spChangeDate_E->SetChecked(field->End.Moves);
      spChangeDate_EClick(cbocondition);
      LoadMove(EndDateEditor(*this), field->End);
      cboDay_E2Change(cbocondition);
    }
    pnEdit->SetVisible(!pnSp->Visible());
    // Writes back what the editor now shows, which also normalises the entry to what the controls
    // hold.
    StoreDynamicField();
  } catch (const std::exception&) {
    // The editor shows what could be loaded.
  }
}

void TfrmBaseOpt::StoreDynamicField() {
  // The entry keeps its name, kind and range flag; only the moves are taken from the editor.
  const std::optional<TDynamicField> old = SelectedDynamicField();
  if (!old) return;
  TDynamicField field;
  field.Range = old->Range;
  field.Name = old->Name;
  field.Kind = old->Kind;
  if (field.Range) {
    field.Begin = ReadMove(BeginDateEditor(*this));
    field.End = ReadMove(EndDateEditor(*this));
  } else {
    field.Begin = ReadMove(SingleDateEditor(*this));
  }
  pnSp->SetVisible(field.Range);
  // Replaces the entry at the selected index, the same index SelectedDynamicField read.
  DynamicFields->Put(cbocondition->ItemIndex(), DynamicFieldEntry(field));
  pnEdit->SetVisible(!pnSp->Visible());
}

void TfrmBaseOpt::edChangeDateClick(TObject* sender) {
  const std::optional<TDynamicField> field = SelectedDynamicField();
  // With nothing selected, the editor is treated as a plain date of kind "D".
  FollowCheck(SingleDateEditor(*this), field ? field->Kind : AnsiString("D"));
  // Only a real click on the check box stores the entry; the calls from cboconditionChange pass
  // another sender.
  if (sender == edChangeDate) StoreDynamicField();
}

void TfrmBaseOpt::spChangeDate_BClick(TObject* sender) {
  const std::optional<TDynamicField> field = SelectedDynamicField();
  FollowCheck(BeginDateEditor(*this), field ? field->Kind : AnsiString("D"));
  if (sender == spChangeDate_B) StoreDynamicField();
}

void TfrmBaseOpt::spChangeDate_EClick(TObject* sender) {
  const std::optional<TDynamicField> field = SelectedDynamicField();
  const AnsiString kind = field ? field->Kind : AnsiString("D");
  FollowCheck(EndDateEditor(*this), kind);
  // A year-month's end date always moves by months: its unit is forced to index 1.
  if (kind == "M") cboDay_E1->SetItemIndex(1);
  if (sender == spChangeDate_E) StoreDynamicField();
}

void TfrmBaseOpt::cboDay2Change(TObject*) {
  // Days apply only to rule 0, "add/subtract"; "first day" and "last day" ignore them.
  seDay2->SetEnabled(cboDay2->ItemIndex() == 0);
  if (EditorTouched) StoreDynamicField();
}

void TfrmBaseOpt::cboDay_B2Change(TObject*) {
  seDay_B2->SetEnabled(cboDay_B2->ItemIndex() == 0);
  if (EditorTouched) StoreDynamicField();
}

void TfrmBaseOpt::cboDay_E2Change(TObject*) {
  seDay_E2->SetEnabled(cboDay_E2->ItemIndex() == 0);
  if (EditorTouched) StoreDynamicField();
}

void TfrmBaseOpt::seDay1Change(TObject*) {
  // Stores only after an Enter handler has marked the editor as touched by the user.
  if (EditorTouched) StoreDynamicField();
}

void TfrmBaseOpt::seDay_B1Change(TObject*) {
  if (EditorTouched) StoreDynamicField();
}

void TfrmBaseOpt::seDay1Enter(TObject*) {
  EditorTouched = true;
}

void TfrmBaseOpt::seDay_B1Enter(TObject*) {
  EditorTouched = true;
}

// A blank or 0 in any day or count field becomes "0".
void TfrmBaseOpt::seDay_B1Exit(TObject* sender) {
  auto* edit = dynamic_cast<TCustomEdit*>(sender);
  if (edit != nullptr && !NonZeroNumber(edit->Text())) edit->SetText("0");
}

// ---------------------------------------------------------------- layout

void TfrmBaseOpt::ArrangeControls() {
  TfrmBaseGene::ArrangeControls();
  // The form only grows to 340 by 275 and is never shrunk.
  if (Width() < 340) SetWidth(340);
  if (Height() < 275) SetHeight(275);
  edPrintDate->SetTabOrder(0);
  grpGenTime->SetBounds(8, 35, 220, 115);
  grpGenTime->SetTabOrder(1);
  rdoRealTime->SetBounds(5, 12, rdoRealTime->Width(), rdoRealTime->Height());
  rdoRealTime->SetTabOrder(0);
  rdoQueue->SetBounds(5, 28, rdoQueue->Width(), rdoQueue->Height());
  rdoQueue->SetTabOrder(1);
  rdoExceptTime->SetBounds(5, 43, rdoExceptTime->Width(), rdoExceptTime->Height());
  rdoExceptTime->SetTabOrder(2);
  pnlTime->SetBounds(15, 60, 200, 50);
  pnlTime->SetTabOrder(3);
  edDate->SetBounds(1, 1, edDate->Width(), edDate->Height());
  edDate->SetTabOrder(0);
  btnDate->SetAutoAlign(false);
  btnDate->SetAutoAlign(true);
  edHour->SetBounds(1, 27, edHour->Width(), edHour->Height());
  edHour->SetTabOrder(1);
  lalHour->SetBounds(45, 32, lalHour->Width(), lalHour->Height());
  edMin->SetBounds(64, 27, edMin->Width(), edMin->Height());
  edMin->SetTabOrder(2);
  lblMin->SetBounds(110, 32, lblMin->Width(), lblMin->Height());
  edSec->SetBounds(130, 27, edSec->Width(), edSec->Height());
  edSec->SetTabOrder(3);
  lblSec->SetBounds(175, 32, lblSec->Width(), lblSec->Height());
  grpAlarm->SetBounds(8, 155, 140, 50);
  grpAlarm->SetTabOrder(2);
  chkAlarm->SetBounds(8, 14, chkAlarm->Width(), chkAlarm->Height());
  chkAlarm->SetTabOrder(0);
  chkKvPager->SetBounds(8, 30, chkKvPager->Width(), chkKvPager->Height());
  chkKvPager->SetTabOrder(1);
  chkKeepFrame->SetBounds(15, 214, chkKeepFrame->Width(), chkKeepFrame->Height());
  chkKeepFrame->SetTabOrder(3);
}

// ---------------------------------------------------------------- timing

void TfrmBaseOpt::rdoQueueClick(TObject*) {
  // Clears the timing requirement and registers the cycle and range parts without the base fields
  // saved for the schedule.
  pnlTime->SetEnabled(false);
  TimingRequiredField.clear();
  RegisterScheduleFields({&CycleRequiredFields, &RangeRequiredField, &TimingRequiredField});
}

void TfrmBaseOpt::rdoExceptTimeClick(TObject*) {
  // Returns unless the button is now checked.
  if (!rdoExceptTime->Checked()) return;
  pnlTime->SetEnabled(true);
  // A set time needs edDate. With the schedule on, the cycle and range fields are registered
  // alongside it.
  TimingRequiredField = "edDate";
  if (btnPeriod->Down()) {
    RegisterScheduleFields({&CycleRequiredFields, &RangeRequiredField, &TimingRequiredField});
  } else {
    RegisterScheduleFields({&TimingRequiredField});
  }
}

// Bound to edDate, but empty.
void TfrmBaseOpt::edDateEnter(TObject*) {}

void TfrmBaseOpt::edDateExit(TObject*) {}

void TfrmBaseOpt::RegisterScheduleFields(std::initializer_list<const AnsiString*> parts) {
  // For example, the parts "meDay,meStartDate", "" and "edDate" give "meDay,meStartDate,edDate".
  AnsiString list;
  for (const AnsiString* part : parts) {
    if (part->empty()) continue;
    if (!list.empty()) list += ",";
    list += *part;
  }
  // Keeps UpdatingScheduleFields true for the duration of SetRequiredFields and clears it on the
  // way out, even when that call raises.
  struct Updating {
    bool& Flag;
    ~Updating() { Flag = false; }
  } updating{UpdatingScheduleFields};
  UpdatingScheduleFields = true;
  SetRequiredFields(list);
}

void TfrmBaseOpt::SetRequiredFields(const AnsiString& list) {
  // Builds the new list from the old one. When called through RegisterScheduleFields, old entries
  // on tsOption2 or tsPeriodOption are dropped in favour of the new list, and the others are kept
  // with their flags. Any other call keeps only the old entries from those two pages, without
  // flags. For example, while updating, an old list "edDate,F;X" with F on another page and a new
  // list "meDay" gives "meDay,F;X".
  AnsiString kept;
  std::vector<AnsiString> keptNames;
  for (const AnsiString& entry : SplitNameList(RequiredFields)) {
    const TRequiredItem item = ParseRequiredItem(entry);
    bool already = false;
    // A name already kept is skipped, so a duplicate entry appears only once.
    for (const AnsiString& name : keptNames) already = already || name == item.Name;
    auto* control = dynamic_cast<TWinControl*>(FindComponent(item.Name));
    // Entries whose name finds no windowed control are dropped.
    if (already || control == nullptr) continue;
    const TWinControl* page = PageOf(*control, *this);
    const bool timingPage = page == tsOption2 || page == tsPeriodOption;
    if (UpdatingScheduleFields) {
      if (timingPage) continue;
      kept += "," + item.Name;
      if (!item.Flag.empty()) kept += ";" + item.Flag;
    } else {
      if (!timingPage) continue;
      kept += "," + item.Name;
    }
    keptNames.push_back(item.Name);
  }
  TfrmBaseGene::SetRequiredFields(list + kept);
}

// ---------------------------------------------------------------- the request

std::optional<TDateTime> TfrmBaseOpt::ScheduledStart() {
  // With the schedule on, the date is the first run and the time is the schedule's hour and minute
  // with seconds "00". Otherwise the date is parsed from edDate in the screen's date style.
  TDateTime date = 0;
  if (btnPeriod->Down()) {
    BuildCycleArray();
    FirstRunDate = FirstScheduledRun();
    date = ParseYmd(FirstRunDate);
    edHour->SetText(sePeriodHour->Text());
    edMin->SetText(sePeriodMin->Text());
    edSec->SetText("00");
  } else {
    date = ParseDateText(edDate->Text(), GetDateStyle(), GetDateSeparator());
  }
  return StartTimeOf(date, edHour->Text(), edMin->Text(), edSec->Text());
}

bool TfrmBaseOpt::FillRequestHeader(Variant& header, int count) {
  bool result = TfrmBaseGene::FillRequestHeader(header, count);
  // Slot 9 carries the lower-cased report kind only for a periodic job.
  if (btnPeriod->Down()) PutAt(header, 9, LowerCase(ReportKind));
  // Slot 11 starts as the current time and is replaced by the start time when the job is timed.
  PutAt(header, 11, Variant::FromDate(Now()));
  // A periodic job runs at its schedule's first run, whatever has moved the timing buttons
  // since the schedule was switched on (a recalled condition set, a form's own code).
  const bool periodic = btnPeriod->Down();
  // Slot 10 is 0 for the queue and 1 for real time. Any timed or periodic job gets 2.
  if (rdoQueue->Checked() && !periodic) {
    PutAt(header, 10, std::int32_t{0});
  } else if (rdoRealTime->Checked() && !periodic) {
    PutAt(header, 10, std::int32_t{1});
  } else {
    PutAt(header, 10, std::int32_t{2});
    std::optional<TDateTime> start;
    // An exception in ScheduledStart is recorded, and it leaves start empty, the same as an
    // unusable time.
    Recorded([&] { start = ScheduledStart(); });
    if (start) {
      PutAt(header, 11, Variant::FromDate(*start));
    } else {
      // A job without a start it can be timed at is not sent.
      PutAt(header, 10, std::int32_t{0});
      ShowMessageCode("E;000005;" + LookupMessage("I", "000009") + ";" +
                      LookupMessage("I", "000010"));
      result = false;
    }
  }
  // Slot 12 is computed from the two notification checks.
  PutAt(header, 12,
        static_cast<std::int32_t>(NotificationMethod(chkAlarm->Checked(), chkKvPager->Checked())));
  return result;
}

bool TfrmBaseOpt::BuildRequest() {
  if (!TfrmBaseGene::BuildRequest()) return false;
  if (!btnPeriod->Down()) return true;
  // The record grows to positions 0 to 4. The first two are kept as they are, the third is
  // rewritten with the moved dates, and the schedule and the dynamic-field array are appended.
  const bool built = Recorded([&] {
    const Variant schedule = ScheduleArray(RunTimeText(sePeriodHour->Value(), sePeriodMin->Value()),
                                           CycleArray, CycleRangeArray(CycleRange()));
    // The entries sent carry their condition's index; the editor's own stay without it, so
    // that a screen confirmed again sends each index once.
    const std::vector<AnsiString> entries = DynamicFields->ToVector();
    const Variant dynamicFields = DynamicFieldArray(entries, RequestRecord[1]);
    Variant record = Variant::CreateArray(0, 4);
    record[0] = RequestRecord[0];
    record[1] = RequestRecord[1];
    // FirstRunDate is the value ScheduledStart set while the header was filled.
    record[2] = ApplyDynamicFields(RequestRecord[2], schedule, dynamicFields, FirstRunDate);
    record[3] = schedule;
    record[4] = dynamicFields;
    RequestRecord = record;
  });
  // Any exception while building reports error 000030 and stops the confirm.
  if (!built) ShowMessageCode("E;000030");
  return built;
}

void TfrmBaseOpt::btnOkClick(TObject* sender) {
  // The base handler runs first, before the request is built or sent.
  TfrmBaseGene::btnOkClick(sender);
  if (!BuildRequest()) return;
  AnsiString answer;
  // A call that fails is a refusal, told with the server's reason.
  if (!Recorded([&] {
        // The record stored on the form is replaced by its converted form before the call.
        RequestRecord = ConvertVariantToWide(RequestRecord, kRecordCodePage);
        answer = AppServer.Call("Request", RequestRecord).AsString();
      })) {
    answer = "ERROR";
  }
  // SameText makes the check case-insensitive, so an answer of "error" is treated as a refusal as
  // well.
  if (SameText(answer, "ERROR")) {
    // The user may put the screen right and confirm again.
    ShowMessageCode("E;000013;" + AppServer.Get("ErrorDescript").AsString());
    return;
  }
  // The confirmation shows the server's answer. NormalConfirm picks between two forms of message
  // 000004.
  ShowMessageCode((NormalConfirm ? "I;000004;" : "I;-000004;") + answer);
  // Code 1 marks a sent request, and code 2 a cancel. The answer is also returned as a Unicode
  // string.
  ResultCode = 1;
  ResultValue = Variant(AnsiToUnicode(answer));
  // The form stays open only when the keep-frame box is checked and the form is visible.
  if (!(chkKeepFrame->Checked() && Visible())) Close();
}

void TfrmBaseOpt::btnCancelClick(TObject* sender) {
  TfrmBaseGene::btnCancelClick(sender);
  // Set after the base cancel handler has run.
  ResultCode = 2;
}

// ---------------------------------------------------------------- keys

void TfrmBaseOpt::F2KeyDown(Word& key, TWinControl* control) {
  TfrmBaseGene::F2KeyDown(key, control);
  if (control == nullptr) return;
  // Only the timing date, start date and end date get the quick-pick here. The print date and the
  // conditions are left to the base handler.
  for (const char* name : kTimingDateFields) {
    if (control->Name() == name) control->SetText(ShowInputDay(control->Text(), true));
  }
}

// ---------------------------------------------------------------- inspection

std::vector<TfrmBaseGene::TInspectedField> TfrmBaseOpt::InspectionTable() const {
  // The base class's entries come first. Each of this form's entries is a name with a getter that
  // reads the current value when it is called, and a released DynamicFields gives an empty
  // Variant.
  std::vector<TInspectedField> fields = TfrmBaseGene::InspectionTable();
  auto text = [](const AnsiString& value) { return Variant(value); };
  const std::vector<TInspectedField> own = {
      {"SQLTypeCode", [this] { return Variant(static_cast<std::int32_t>(SQLTypeCode)); }},
      {"DynamicFields",
       [this] { return DynamicFields ? Variant(DynamicFields->Text()) : Variant(); }},
      {"ScheduleBaseFields", [=, this] { return text(ScheduleBaseFields); }},
      {"TimingRequiredField", [=, this] { return text(TimingRequiredField); }},
      {"CycleRequiredFields", [=, this] { return text(CycleRequiredFields); }},
      {"RangeRequiredField", [=, this] { return text(RangeRequiredField); }},
      {"CycleArray", [this] { return CycleArray; }},
      {"EditorTouched", [this] { return Variant(EditorTouched); }},
      {"UpdatingScheduleFields", [this] { return Variant(UpdatingScheduleFields); }},
      {"PeriodPageFresh", [this] { return Variant(PeriodPageFresh); }},
      {"FirstRunDate", [=, this] { return text(FirstRunDate); }},
  };
  fields.insert(fields.end(), own.begin(), own.end());
  return fields;
}

}  // namespace krp
