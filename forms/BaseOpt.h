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
// The schedule itself (the page's controls, switching it on and off, the cycle array, the
// first run and the dynamic dates) builds on the hooks PreparePeriodPage, BuildCycleArray
// and StoreDynamicField, which are empty at this level until it does.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>

#include "controls/BtChkBox.h"
#include "controls/F2Button.h"
#include "controls/KvRadioButton.h"
#include "forms/BaseGene.h"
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

 protected:
  void F2KeyDown(Word& key, TWinControl* control) override;
  std::vector<TInspectedField> InspectionTable() const override;

  // Calls SetRequiredFields with the parts given (empty ones left out) as the schedule's
  // own registration.
  void RegisterScheduleFields(std::initializer_list<const AnsiString*> parts);

 private:
  // The first run of the schedule as "yyyymmdd"; empty while there is no schedule to run.
  AnsiString FirstScheduledRun();
  // The start of a job timed by the user or by the schedule (element 11 of the header);
  // nothing when no start can be formed.
  std::optional<TDateTime> ScheduledStart();
};

}  // namespace krp
