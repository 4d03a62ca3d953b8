#include "forms/BaseOpt.h"

#include "lib/JobTiming.h"
#include "lib/LibStrs.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/SysUtils.h"
#include "platform/ui/PageControl.h"

namespace krp {

KRP_DEFINE_COMPONENT(TfrmBaseOpt, [](auto&) {})

namespace {

constexpr char kReportServer[] = "ZeredaVididuzS.dmZeredaVididuz";
// The report server reads the record's texts as Big5, whatever the client's code page.
constexpr int kRecordCodePage = 950;
// The date fields of the job-timing level and its schedule: F2 opens the quick-pick on them.
constexpr const char* kTimingDateFields[] = {"edDate", "meStartDate", "meEndDate"};

// The page a control sits on: its ancestor whose parent is a page control, or the form's
// direct child for a control outside the pages.
const TWinControl* PageOf(const TControl& control, const TCustomForm& form) {
  const TControl* current = &control;
  while (current->Parent() != nullptr && current->Parent() != &form &&
         dynamic_cast<const TPageControl*>(current->Parent()) == nullptr) {
    current = current->Parent();
  }
  return dynamic_cast<const TWinControl*>(current);
}

}  // namespace

// ---------------------------------------------------------------- construction

TfrmBaseOpt::TfrmBaseOpt() {
  grpGenTime = &AddComponent<TGroupBox>("grpGenTime", tsOption2);
  grpGenTime->SetCaption(Big5("產生時間"));
  grpGenTime->SetBounds(8, 35, 220, 115);

  struct Timing {
    TKvRadioButton*& button;
    const char* name;
    const char* caption;
    const char* hint;
  };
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
  rdoRealTime->OnClick = Bind(this, &TfrmBaseOpt::rdoQueueClick);
  rdoQueue->OnClick = Bind(this, &TfrmBaseOpt::rdoQueueClick);
  rdoExceptTime->OnClick = Bind(this, &TfrmBaseOpt::rdoExceptTimeClick);

  pnlTime = &AddComponent<TPanel>("pnlTime", grpGenTime);
  pnlTime->SetBounds(15, 60, 200, 50);
  pnlTime->SetEnabled(false);

  edDate = &AddComponent<TMaskEdit>("edDate", pnlTime);
  edDate->SetHint(Big5("[F2]日期快手"));
  edDate->SetBounds(1, 1, 100, 22);
  edDate->OnEnter = Bind(this, &TfrmBaseOpt::edDateEnter);
  edDate->OnExit = Bind(this, &TfrmBaseOpt::edDateExit);

  btnDate = &AddComponent<TF2Button>("btnDate", pnlTime);
  btnDate->SetGlyphIndex(9);
  btnDate->SetHint(Big5("日期快手"));
  btnDate->SetF2Control(edDate);

  struct TimeOfDay {
    TSpinEdit*& edit;
    const char* name;
    const char* hint;
    int maxValue;
    TLabel*& label;
    const char* labelName;
    const char* caption;
  };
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

  btnPeriod = &AddComponent<TSpeedButton>("btnPeriod", Panel1);
  btnPeriod->SetCaption(Big5("週期性"));
  btnPeriod->SetHint(Big5("週期性工作設定"));
  btnPeriod->SetGroupIndex(2);
  btnPeriod->SetAllowAllUp(true);

  tsPeriodOption = &AddComponent<TTabSheet>("tsPeriodOption");
  tsPeriodOption->SetPageControl(pgOption);
  tsPeriodOption->SetCaption(Big5("週期性設定"));
  tsPeriodOption->Font().SetName(Big5("新細明體"));
  tsPeriodOption->Font().SetHeight(-12);
  tsPeriodOption->SetTabVisible(false);

  DynamicFields = std::make_unique<TStringList>();
}

TfrmBaseOpt::~TfrmBaseOpt() = default;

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
  DynamicFields.reset();
}

// ---------------------------------------------------------------- start

void TfrmBaseOpt::SetupFields() {
  TfrmBaseGene::SetupFields();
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
    if (KeepFrameSetting == "Y") {
      chkKeepFrame->SetState(cbChecked);
    } else if (KeepFrameSetting == "N") {
      chkKeepFrame->SetState(cbUnchecked);
    } else {
      chkKeepFrame->SetState(cbGrayed);
    }
    SQLTypeCode = static_cast<std::uint8_t>(AppServer.Get("SQLType").AsInteger() & 0xFF);
    LoadPower();
    if (!ModuleIsLibrary()) SetVisible(true);
    pgOption->Pages(pgOption->PageCount() - 1)->SetTabVisible(btnPeriod->Down());
    PeriodPageFresh = true;
  });
  if (!started) PostCloseRequest();
  return started;
}

void TfrmBaseOpt::LoadPower() {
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

// ---------------------------------------------------------------- the schedule's hooks

void TfrmBaseOpt::PreparePeriodPage() {}

void TfrmBaseOpt::BuildCycleArray() {}

void TfrmBaseOpt::StoreDynamicField() {}

AnsiString TfrmBaseOpt::FirstScheduledRun() {
  // The schedule's start date and cycle make the first run; without them a periodic job has
  // no start, and is not sent.
  return {};
}

// ---------------------------------------------------------------- layout

void TfrmBaseOpt::ArrangeControls() {
  TfrmBaseGene::ArrangeControls();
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
  pnlTime->SetEnabled(false);
  TimingRequiredField.clear();
  RegisterScheduleFields({&CycleRequiredFields, &RangeRequiredField, &TimingRequiredField});
}

void TfrmBaseOpt::rdoExceptTimeClick(TObject*) {
  if (!rdoExceptTime->Checked()) return;
  pnlTime->SetEnabled(true);
  TimingRequiredField = "edDate";
  if (btnPeriod->Down()) {
    RegisterScheduleFields({&CycleRequiredFields, &RangeRequiredField, &TimingRequiredField});
  } else {
    RegisterScheduleFields({&TimingRequiredField});
  }
}

void TfrmBaseOpt::edDateEnter(TObject*) {}

void TfrmBaseOpt::edDateExit(TObject*) {}

void TfrmBaseOpt::RegisterScheduleFields(std::initializer_list<const AnsiString*> parts) {
  AnsiString list;
  for (const AnsiString* part : parts) {
    if (part->empty()) continue;
    if (!list.empty()) list += ",";
    list += *part;
  }
  struct Updating {
    bool& Flag;
    ~Updating() { Flag = false; }
  } updating{UpdatingScheduleFields};
  UpdatingScheduleFields = true;
  SetRequiredFields(list);
}

void TfrmBaseOpt::SetRequiredFields(const AnsiString& list) {
  AnsiString kept;
  std::vector<AnsiString> keptNames;
  for (const AnsiString& entry : SplitNameList(RequiredFields)) {
    const TRequiredItem item = ParseRequiredItem(entry);
    bool already = false;
    for (const AnsiString& name : keptNames) already = already || name == item.Name;
    auto* control = dynamic_cast<TWinControl*>(FindComponent(item.Name));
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
  TDateTime date = 0;
  if (btnPeriod->Down()) {
    BuildCycleArray();
    FirstRunDate = FirstScheduledRun();
    date = ParseYmd(FirstRunDate);
  } else {
    date = ParseDateText(edDate->Text(), GetDateStyle(), GetDateSeparator());
  }
  return StartTimeOf(date, edHour->Text(), edMin->Text(), edSec->Text());
}

bool TfrmBaseOpt::FillRequestHeader(Variant& header, int count) {
  bool result = TfrmBaseGene::FillRequestHeader(header, count);
  if (btnPeriod->Down()) PutAt(header, 9, LowerCase(ReportKind));
  PutAt(header, 11, Variant::FromDate(Now()));
  if (rdoQueue->Checked()) {
    PutAt(header, 10, std::int32_t{0});
  } else if (rdoRealTime->Checked()) {
    PutAt(header, 10, std::int32_t{1});
  } else {
    PutAt(header, 10, std::int32_t{2});
    std::optional<TDateTime> start;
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
  PutAt(header, 12,
        static_cast<std::int32_t>(NotificationMethod(chkAlarm->Checked(), chkKvPager->Checked())));
  return result;
}

void TfrmBaseOpt::btnOkClick(TObject* sender) {
  TfrmBaseGene::btnOkClick(sender);
  if (!BuildRequest()) return;
  AnsiString answer;
  // A call that fails is a refusal, told with the server's reason.
  if (!Recorded([&] {
        RequestRecord = ConvertVariantToWide(RequestRecord, kRecordCodePage);
        answer = AppServer.Call("Request", RequestRecord).AsString();
      })) {
    answer = "ERROR";
  }
  if (SameText(answer, "ERROR")) {
    // The user may put the screen right and confirm again.
    ShowMessageCode("E;000013;" + AppServer.Get("ErrorDescript").AsString());
    return;
  }
  ShowMessageCode((NormalConfirm ? "I;000004;" : "I;-000004;") + answer);
  ResultCode = 1;
  ResultValue = Variant(AnsiToUnicode(answer));
  if (!(chkKeepFrame->Checked() && Visible())) Close();
}

void TfrmBaseOpt::btnCancelClick(TObject* sender) {
  TfrmBaseGene::btnCancelClick(sender);
  ResultCode = 2;
}

// ---------------------------------------------------------------- keys

void TfrmBaseOpt::F2KeyDown(Word& key, TWinControl* control) {
  TfrmBaseGene::F2KeyDown(key, control);
  if (control == nullptr) return;
  for (const char* name : kTimingDateFields) {
    if (control->Name() == name) control->SetText(ShowInputDay(control->Text(), true));
  }
}

// ---------------------------------------------------------------- inspection

std::vector<TfrmBaseGene::TInspectedField> TfrmBaseOpt::InspectionTable() const {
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
