#pragma once
// TfrmBaseOpt: the job-timing level of the option form. It decides when and how a report
// job runs (at once, in the work queue, or at a set date and time), how the user is told
// it has run, and whether the form stays open after it is sent; it owns the submission:
// OK builds the request record, sends it to the report server, shows the job number or
// the server's reason, and closes or keeps the form. It also names the report server as
// the connection's server object, loads the user's rights and the server's SQL type when
// the form starts, and carries the periodic schedule's page (tsPeriodOption, the last
// page) and its state.
//
// The schedule's page: btnPeriod switches it on (the page shows, the job is timed at the
// schedule's first run) and off; its controls make the schedule array and, through the
// editor of gbDynamicFields, the dynamic field entries that move the date conditions from
// run to run. What the schedule computes (the cycle array, the first run, moving dates)
// is lib/PeriodicSchedule's; the form reads its controls into it.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>

#include "controls/BtChkBox.h"
#include "controls/F2Button.h"
#include "controls/KvRadioButton.h"
#include "controls/KvSpin.h"
#include "forms/BaseGene.h"
#include "lib/PeriodicSchedule.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/SpinEdit.h"

namespace krp {

class TfrmBaseOpt : public TfrmBaseGene {
  KRP_CLASS(TfrmBaseOpt, TfrmBaseGene)
  TfrmBaseOpt();
  ~TfrmBaseOpt() override;

  // --- published components (tsOption2, the button column, the schedule's page)
  TGroupBox* grpGenTime = nullptr;
  TKvRadioButton* rdoRealTime = nullptr;
  TKvRadioButton* rdoQueue = nullptr;
  TKvRadioButton* rdoExceptTime = nullptr;
  TPanel* pnlTime = nullptr;
  TMaskEdit* edDate = nullptr;
  TF2Button* btnDate = nullptr;
  TSpinEdit* edHour = nullptr;
  TLabel* lalHour = nullptr;
  TSpinEdit* edMin = nullptr;
  TLabel* lblMin = nullptr;
  TSpinEdit* edSec = nullptr;
  TLabel* lblSec = nullptr;
  TGroupBox* grpAlarm = nullptr;
  TBitCheckBox* chkAlarm = nullptr;
  TBitCheckBox* chkKvPager = nullptr;
  TBitCheckBox* chkKeepFrame = nullptr;
  TSpeedButton* btnPeriod = nullptr;
  TTabSheet* tsPeriodOption = nullptr;
  TLabel* lblPeriodTime = nullptr;
  TSpinEdit* sePeriodHour = nullptr;
  TLabel* lblPeriodHour = nullptr;
  TSpinEdit* sePeriodMin = nullptr;
  TLabel* lblPeriodMin = nullptr;
  TGroupBox* gbCycleStyle = nullptr;
  TKvRadioButton* rdoHourMin = nullptr;
  TKvRadioButton* rdoEveryday = nullptr;
  TKvRadioButton* rdoEveryWeek = nullptr;
  TKvRadioButton* rdoEveryMonth = nullptr;
  TPanel* pnHourMin = nullptr;
  TSpinEdit* meHour = nullptr;
  TSpinEdit* meMin = nullptr;
  TPanel* pnDay = nullptr;
  TKvSpinEdit* meDay = nullptr;
  TPanel* pnWeek = nullptr;
  TKvSpinEdit* meWeek = nullptr;
  TComboBox* cboDayofWeek = nullptr;
  TPanel* pnMonth = nullptr;
  TKvRadioButton* rdomonth_1 = nullptr;
  TKvSpinEdit* meMonth_M1 = nullptr;
  TKvSpinEdit* meMonth_D = nullptr;
  TKvRadioButton* rdomonth_2 = nullptr;
  TKvSpinEdit* meMonth_M2 = nullptr;
  TComboBox* cbo1Month_M2 = nullptr;
  TComboBox* cbo2Month_M2 = nullptr;
  TGroupBox* gbCycleRang = nullptr;
  TLabel* lblPeriod11 = nullptr;
  TMaskEdit* meStartDate = nullptr;
  TF2Button* btnStartDate = nullptr;
  TKvRadioButton* rbCycleRang_1 = nullptr;
  TKvRadioButton* rbCycleRang_2 = nullptr;
  TKvSpinEdit* meCycleRang_2 = nullptr;
  TKvRadioButton* rbCycleRang_3 = nullptr;
  TMaskEdit* meEndDate = nullptr;
  TF2Button* btnEndDate = nullptr;
  TGroupBox* gbDynamicFields = nullptr;
  TLabel* lblCondition = nullptr;
  TComboBox* cbocondition = nullptr;
  TPanel* pnEdit = nullptr;
  TBitCheckBox* edChangeDate = nullptr;
  TSpinEdit* seDay1 = nullptr;
  TComboBox* cboDay1 = nullptr;
  TComboBox* cboDay2 = nullptr;
  TSpinEdit* seDay2 = nullptr;
  TPanel* pnSp = nullptr;
  TBitCheckBox* spChangeDate_B = nullptr;
  TSpinEdit* seDay_B1 = nullptr;
  TComboBox* cboDay_B1 = nullptr;
  TComboBox* cboDay_B2 = nullptr;
  TSpinEdit* seDay_B2 = nullptr;
  TBitCheckBox* spChangeDate_E = nullptr;
  TSpinEdit* seDay_E1 = nullptr;
  TComboBox* cboDay_E1 = nullptr;
  TComboBox* cboDay_E2 = nullptr;
  TSpinEdit* seDay_E2 = nullptr;

  // --- state, in declared order
  std::uint8_t SQLTypeCode = 0;
  std::unique_ptr<TStringList> DynamicFields;
  AnsiString ScheduleBaseFields;
  AnsiString TimingRequiredField;
  AnsiString CycleRequiredFields;
  AnsiString RangeRequiredField;
  Variant CycleArray;
  bool EditorTouched = false;
  bool UpdatingScheduleFields = false;
  bool PeriodPageFresh = false;
  AnsiString FirstRunDate;

  // --- virtual hooks this level adds, in slot order
  virtual void LoadPower();
  virtual void PreparePeriodPage();
  virtual void BuildCycleArray();
  virtual void StoreDynamicField();

  // --- hooks of the generic level
  void ArrangeControls() override;
  // A periodic job's record also carries the schedule and the dynamic field entries, and
  // its conditions as the first run sees them.
  bool BuildRequest() override;
  void SetupFields() override;
  // Merges: the schedule's registrations replace the required fields of the system and
  // schedule pages and keep the condition pages' ones; a form's own registration does the
  // opposite.
  void SetRequiredFields(const AnsiString& list) override;
  bool InitParams(const Variant& params) override;
  bool FillRequestHeader(Variant& header, int count) override;
  void SetupConnection(TSocketConnection& connection) override;

  // --- event handlers
  void FormCreate(TObject* sender) override;
  void FormDestroy(TObject* sender) override;
  void btnOkClick(TObject* sender) override;
  void btnCancelClick(TObject* sender) override;
  virtual void rdoQueueClick(TObject* sender);
  virtual void rdoExceptTimeClick(TObject* sender);
  virtual void edDateEnter(TObject* sender);
  virtual void edDateExit(TObject* sender);
  void pgOptionChange(TObject* sender) override;
  // The schedule's page and its controls.
  virtual void btnPeriodClick(TObject* sender);
  virtual void tsPeriodOptionShow(TObject* sender);
  virtual void rdoHourMinClick(TObject* sender);
  virtual void rdoEverydayClick(TObject* sender);
  virtual void rdoEveryWeekClick(TObject* sender);
  virtual void rdoEveryMonthClick(TObject* sender);
  virtual void rdomonth_1Click(TObject* sender);
  virtual void rdomonth_2Click(TObject* sender);
  virtual void rbCycleRang_1Click(TObject* sender);
  virtual void rbCycleRang_2Click(TObject* sender);
  virtual void rbCycleRang_3Click(TObject* sender);
  virtual void meCycleRang_2Change(TObject* sender);
  virtual void meEndDateChange(TObject* sender);
  virtual void sePeriodHourExit(TObject* sender);
  virtual void meHourExit(TObject* sender);
  virtual void meMinExit(TObject* sender);
  virtual void meDayExit(TObject* sender);
  virtual void meMonth_DExit(TObject* sender);
  virtual void meEndDateExit(TObject* sender);
  // The dynamic-date editor.
  virtual void cboconditionChange(TObject* sender);
  virtual void edChangeDateClick(TObject* sender);
  virtual void spChangeDate_BClick(TObject* sender);
  virtual void spChangeDate_EClick(TObject* sender);
  virtual void cboDay2Change(TObject* sender);
  virtual void cboDay_B2Change(TObject* sender);
  virtual void cboDay_E2Change(TObject* sender);
  virtual void seDay1Change(TObject* sender);
  virtual void seDay_B1Change(TObject* sender);
  virtual void seDay1Enter(TObject* sender);
  virtual void seDay_B1Enter(TObject* sender);
  virtual void seDay_B1Exit(TObject* sender);

 protected:
  void F2KeyDown(Word& key, TWinControl* control) override;
  std::vector<TInspectedField> InspectionTable() const override;

  // Calls SetRequiredFields with the parts given (empty ones left out) as the schedule's
  // own registration.
  void RegisterScheduleFields(std::initializer_list<const AnsiString*> parts);

 private:
  // The date quick-pick's button beside a date edit.
  TF2Button& AddDateButton(const char* name, TWinControl* parent, TWinControl* edit);
  void CreatePeriodPage();
  void CreateDynamicFieldEditor();
  // The first run of the schedule as "yyyymmdd" from the start date and the cycle array
  // last built; empty while there is no schedule to run.
  AnsiString FirstScheduledRun();
  // The cycle style's required fields and panel, then the schedule's registration.
  void ChooseCycleStyle(TPanel* panel, const char* requiredFields);
  void ChooseCycleRange(const char* requiredField);
  void RebuildDynamicFields(const Variant& conditionTexts);
  // The entry of the condition cbocondition shows; nothing when none is selected.
  std::optional<TDynamicField> SelectedDynamicField() const;
  TCycleRange CycleRange();
  // The start of a job timed by the user or by the schedule (element 11 of the header);
  // nothing when no start can be formed.
  std::optional<TDateTime> ScheduledStart();
};

}  // namespace krp
