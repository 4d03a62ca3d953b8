#pragma once
// TfrmBaseGene: the frame every report option form is built on. It owns what is the same
// for all reports: the page control with the conditions page (tsOption1, filled by the
// concrete form) and the system page (tsOption2), the OK and Cancel buttons, the panel of
// user-defined condition sets, the host's login parameters, the connection to the report
// server, the service objects of the work-center manager, the program's identity, and the
// order in which all of this is set up.
//
// What differs per level or per report is plugged in through the virtual hooks below, in
// their fixed slot order, and through four dynamic hooks called by number (CallDynamic).
// An overriding hook calls the inherited one first and adds its own steps; a Boolean hook
// returns false as soon as the inherited one does. Event handlers are virtual too and
// bound once, so a derived level overrides e.g. btnOkClick and calls inherited::btnOkClick.
// Derived levels add their components in their constructors (AddComponent), and read the
// state below directly: the fields are the form's state in declared order.
//
// The form services it offers derived forms (messages and service objects, dates, lookups,
// field checks, the request record, keys) are declared below and live in the files that
// BaseGeneU.h lists; BaseGene.cpp holds the form's life: creation, start-up, pages and
// closing. Nothing here raises to a host: failures are shown as message codes and recorded
// in MessageCodes / MessageTexts.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/ExtPage.h"
#include "controls/F2Button.h"
#include "controls/SelectPnl.h"
#include "forms/BaseGeneU.h"
#include "forms/KvForm.h"
#include "lib/DateUtils.h"
#include "platform/SocketConnection.h"
#include "platform/Strings.h"
#include "platform/Variant.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panels.h"
#include "platform/ui/StringList.h"

#include "interfaces/FormInspection.h"

namespace krp {

// The dynamic hooks of the generic option form, by number. F2 and F3 on a control also
// arrive as the messages WM_F2KEYDOWN (1034) and WM_F3KEYDOWN (1035), which F2 buttons and
// selection panels send their form.
enum TDynamicHook : int {
  dh_F2KeyDown = 1,         // F2 pressed on a control (also message 1034)
  dh_F3KeyDown = 2,         // F3 pressed on a control (also message 1035)
  dh_CreateValidators = 3,  // creates VarManager and Validator, loads the system information
  dh_CreateF2Objects = 4,   // creates F2Window, InputDay, Counter, Phrase as the flags ask
};

// Controls on which Enter moves to the next page; the list does not own them.
using TControlList = std::vector<ObjectRef<TControl>>;

class TfrmBaseGene : public TKvForm, public IFormInspection {
  KRP_CLASS(TfrmBaseGene, TKvForm)
  TfrmBaseGene();
  ~TfrmBaseGene() override;

  // --- published components, by nesting
  TPanel* baseGeenPA01 = nullptr;
  TExtPageControl* pgOption = nullptr;
  TTabSheet* tsOption1 = nullptr;
  TTabSheet* tsOption2 = nullptr;
  TLabel* lblToday = nullptr;
  TMaskEdit* edPrintDate = nullptr;
  TF2Button* btnPrintDate = nullptr;
  TPanel* Panel1 = nullptr;
  TBitBtn* btnOk = nullptr;
  TBitBtn* btnCancel = nullptr;
  TBitBtn* USERBTN01 = nullptr;
  TBitBtn* USERBTN02 = nullptr;
  TPanel* USERPAN03 = nullptr;
  TPanel* USERPAN01 = nullptr;
  TPanel* USERPAN02 = nullptr;
  TF2Button* USERF2004 = nullptr;
  TF2Button* USERF201 = nullptr;
  TF2Button* USERF202 = nullptr;
  TListView* USERLV01 = nullptr;
  TSocketConnection* MainMidas = nullptr;
  TSimpleObjectBroker* ObjBroker = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* N2 = nullptr;
  TActionList* ActionList1 = nullptr;

  // --- state, in declared order
  Variant Manager;
  Variant VarManager, F2Window, InputDay, Validator, Counter, Phrase;
  std::int32_t DateStyle = 0;
  AnsiString DateSeparatorText;
  std::uint8_t ServerObjectFlags = 0;
  AnsiString UserID;
  AnsiString PowerText2, PowerText3;
  AnsiString CompanyID;
  AnsiString CaptionSuffix;
  AnsiString DatabaseID;
  AnsiString VersionText;
  std::unique_ptr<TStringList> SysInfoCache;
  AnsiString ServerClassName;
  std::int32_t HeaderCount = 0;
  AnsiString ProgramTitle;
  std::int32_t ConditionCount = 0;
  AnsiString ProgramID;
  AnsiString ProgramName;
  AnsiString KeepFrameSetting;
  std::unique_ptr<TControlList> PageEndControls;
  AnsiString ReportKind;
  std::int32_t BaseConditionCount = 0;
  Variant RequestRecord;
  AnsiString MessageCodes, MessageTexts;
  Variant ConditionPackage;
  bool PackageGeneric = false;
  bool AutoSubmit = false;
  HWND HostWindow = 0;
  std::unique_ptr<TStringList> SavedColours;
  AnsiString DateFields, YearMonthFields;
  std::unique_ptr<TSavedHandlers> DateFieldList;
  TNotifyEvent OnDateFieldEnter, OnDateFieldExit;
  std::unique_ptr<TSavedHandlers> HookList;
  TNotifyEvent OnRequiredExit;
  bool FieldCheckFailed = false;
  bool PowerFlag7 = false, PowerFlag8 = false;
  AnsiString UserGroupID;
  bool PowerFlag2 = false, PowerFlag3 = false;
  AnsiString PowerMask, PowerItem5, PowerItem6;
  ObjectRef<TWinControl> LastFocusedControl;
  bool QuietMessages = false;
  Variant ResultValue;
  std::int32_t ResultCode = 0;
  bool SystemPageArranged = false;
  Variant AppServer;
  bool LocalServer = false;
  Variant HostExtra;
  std::int32_t VersionType = 0;
  bool NormalConfirm = true;
  AnsiString LastF2WindowKey, LastCheckValueKey, LastMessageKey;
  std::unique_ptr<TStringList> ClearableControls;
  bool UserSetsEnabled = false;
  AnsiString DBVersion;
  AnsiString RequiredDBVersion;
  AnsiString RequiredFields;

  // --- virtual hooks, in slot order
  virtual void ArrangeControls();                               // 1
  virtual bool BuildRequest();                                  // 2
  virtual void SetupFields();                                   // 3
  virtual void PickPhrase(TControl* control);                   // 4
  virtual void SetRequiredFields(const AnsiString& list);       // 5
  virtual void AfterInit();                                     // 6
  virtual bool InitParams(const Variant& params);               // 7
  virtual void SpareHook();                                     // 8
  virtual bool GetConditionValues(Variant& values, int count);  // 9
  virtual bool ApplyConditionValues(const Variant& values);     // 10
  virtual void DirectPrint();                                   // 11
  virtual bool FillRequestHeader(Variant& header, int count);   // 12
  virtual bool GetConditionTexts(Variant& texts, int count);    // 13
  virtual void AfterLoadPower();                                // 14
  virtual void CallF2Window(const AnsiString& programID, const AnsiString& conditionID,
                            const Variant& params, const AnsiString& text, bool multiSelect,
                            const AnsiString& versionText, Variant& result);  // 15
  virtual void SetupConnection(TSocketConnection& connection);                // 16

  // --- dynamic hooks: CallDynamic dispatches by number to the overridable members below;
  // the key hooks may swallow the key (set it to 0).
  void CallDynamic(TDynamicHook hook);
  void CallDynamic(TDynamicHook hook, Word& key, TWinControl* control);

  // --- event handlers
  void FormCreate(TObject* sender) override;
  virtual void FormShow(TObject* sender);
  virtual void FormClose(TObject* sender, TCloseAction& action);
  virtual void FormDestroy(TObject* sender);
  virtual void FormResize(TObject* sender);
  virtual void FormKeyDown(TObject* sender, Word& key, TShiftState shift);
  virtual void FormKeyPress(TObject* sender, char& key);
  virtual void pgOptionChange(TObject* sender);
  virtual void pgOptionChanging(TObject* sender, bool& allowChange);
  virtual void tsOption2Show(TObject* sender);
  virtual void btnOkClick(TObject* sender);
  virtual void btnCancelClick(TObject* sender);
  virtual void USERBTN01Click(TObject* sender);
  virtual void USERBTN02Click(TObject* sender);
  virtual void USERF201Click(TObject* sender);
  virtual void USERF202Click(TObject* sender);
  virtual void USERF2004Click(TObject* sender);
  virtual void USERLV01DblClick(TObject* sender);

  // --- operations for derived forms
  void SetConditionCount(int n);
  bool ConnectAppServer();
  // Host-driven runs: the package the controller hands over, and the generic check.
  void ApplyConditionPackage(const Variant& package);
  bool CheckPackageControls(const Variant& values);
  // Asks the form's own window to close once the message loop runs.
  void PostCloseRequest();

  // --- pasting a list of values into a selection panel (PanelPaste.cpp)
  // The validator check that knows the values of a panel with an F2 lookup: QueryData with
  // [value, value, ...] answers a row [value, description, ...] for every value it knows.
  // The base knows none, so a pasted value goes into a panel's list as it is.
  virtual bool PanelValueCheck(const TSelectPanel& panel, AnsiString& programID,
                               AnsiString& conditionID);
  // Adds the values of a pasted text as rows of the panel's list (PanelPaste.h).
  void PastePanelValues(TSelectPanel& panel, const AnsiString& text);
  // Ctrl+V: the clipboard's text into the selection panel that holds the focus (the panel
  // itself, its list or its choice box); false when the focus is anywhere else.
  bool PasteIntoFocusedPanel(TWinControl* focused);

  // --- message service (BaseGeneMessages.cpp)
  AnsiString LookupMessage(const AnsiString& type, const AnsiString& id);
  void ShowMessageCode(const AnsiString& code);
  void RecordExceptionText(const AnsiString& text);
  int ShowMessageID(const AnsiString& type, const AnsiString& id, const std::vector<Variant>& args,
                    TMsgDlgButtons buttons = {});
  int ShowDialog(const AnsiString& text, TMsgDlgType kind, TMsgDlgButtons buttons);

  // --- service objects (BaseGeneMessages.cpp)
  AnsiString GetSysInfo(const AnsiString& name);
  bool QueryValidator(const AnsiString& programID, const AnsiString& conditionID, bool query,
                      const Variant& params, Variant& result);
  Variant GetCounter(const AnsiString& operation, const Variant& args);

  // --- connection set-up (BaseGeneMessages.cpp)
  bool SetupSocketConnection(TSocketConnection& connection, TSimpleObjectBroker& broker);

  // --- the company's dates (BaseGeneDates.cpp). Each call reads the system information
  // again, so a changed setting takes effect at once; GetDateStyle and GetDateSeparator
  // keep what they read in DateStyle and DateSeparatorText.
  int GetDateStyle();
  AnsiString GetDateSeparator();
  AnsiString GetDateMask();
  AnsiString GetYearMonthMask();
  AnsiString GetBlankDate();
  AnsiString GetBlankYearMonth();
  AnsiString DateTextToYmd(const AnsiString& text);
  AnsiString YearMonthTextToYm(const AnsiString& text);

  // --- F2 lookups and the date quick-pick (BaseGeneLookups.cpp)
  // Runs the lookup for an inner control of a selection panel and puts its result in: rows
  // added to the panel's list (multi-select), or the text of its begin or final edit.
  void PanelF2Lookup(TWinControl* control, const AnsiString& programID,
                     const AnsiString& conditionID, const AnsiString& text,
                     const AnsiString& versionText, const Variant& params);
  // The parts of a lookup row joined by the panel's Discard text ("" unless UseDiscard).
  AnsiString JoinWithDiscard(const TSelectPanel& panel, const Variant& row) const;
  // The date quick-pick started at the field's date; the chosen date in the company's
  // style (fullDate false: its year and month), or text itself when nothing was chosen.
  AnsiString ShowInputDay(const AnsiString& text, bool fullDate);

  // --- field registration and checks (BaseGeneFieldChecks.cpp)
  // Records the colours the controls have before any required colouring, and puts them back.
  void SaveColours(TWinControl& container);
  void RestoreColours(TWinControl& container);
  // Registers date fields: their own enter and exit handlers run after the date checks.
  void SetDateFields(const AnsiString& list);
  void HookDateFields(const AnsiString& list);
  void UnhookDateFields(const AnsiString& list);
  void DateFieldEnterCheck(TObject* sender);
  void DateFieldExitCheck(TObject* sender);
  void DispatchFieldEvent(TWinControl* control, const AnsiString& event);
  // True when the field is acceptable; code is the message code to show ("" when none).
  bool CheckDateField(TWinControl* control, bool entering, AnsiString& code);
  bool CheckYearMonthField(TWinControl* control, bool entering, AnsiString& code);
  void HookRequiredButtons();
  void UnhookRequiredButtons();
  void RequiredFieldCheck(TObject* sender);
  void RequiredClick(TControl* sender);
  // True when an empty required field was found (shown, its page active, focused).
  bool CheckRequiredFields(const AnsiString& list);
  bool IsEmptyText(TControl* control);
  TMethod FindSavedHandler(const TSavedHandlers& list, const TComponent* control,
                           const AnsiString& event) const;

  // --- the request record and the generic collectors (BaseGeneRequest.cpp)
  bool BuildRequestRecord(int headerCount, int conditionCount, bool autoSubmit);
  bool RangeInUse(const TSelectPanel& panel) const;
  // The panel's value at index (a negative index replaces the whole target).
  void GetPanelValue(const TSelectPanel& panel, Variant& array, int index) const;
  // An ordered range of two screen dates, as yyyymmdd, at index.
  void GetDateRangeValue(const AnsiString& begin, const AnsiString& end, Variant& array, int index);

  // --- keys (BaseGeneKeys.cpp)
  void ShowHelpTopic();
  void ShowModuleProperties();
  void ShowDiagnosticDialog();

  // --- IFormInspection
  bool InspectField(std::string_view name, Variant& value) const override;
  std::vector<std::string> InspectableFields() const override;

  void AfterConstruction() override;
  void WndProc(TMessage& message) override;

 protected:
  virtual void F2KeyDown(Word& key, TWinControl* control);
  virtual void F3KeyDown(Word& key, TWinControl* control);
  virtual void CreateValidators();
  virtual void CreateF2Objects();

  // A field of the state a host may read by name; derived levels append theirs.
  struct TInspectedField {
    const char* Name;
    std::function<Variant()> Read;
  };
  virtual std::vector<TInspectedField> InspectionTable() const;

  // The control a page's focus goes to for a direct child of the page.
  TWinControl* PageFocusTarget(TWinControl& child) const;

  // Runs a step of the form's own: an exception it raises is recorded (RecordExceptionText)
  // and makes the result false instead of going on to the caller.
  template <class Step>
  bool Recorded(Step&& step) {
    try {
      step();
      return true;
    } catch (const std::exception& error) {
      RecordExceptionText(error.what());
      return false;
    }
  }

 private:
  // A text of the database in the form's own Big5, and the caption for the screen.
  AnsiString DatabaseTextAsBig5(const AnsiString& text);
  AnsiString ScreenCaption();
  // Enter on a control at the end of its page (FormKeyPress).
  bool IsPageEndControl(const TWinControl& control) const;
  void SelectNextPageUnlessLast();
  // Puts a check in front of a control's event; unhooking puts back only a saved handler.
  void HookEvent(TComponent& control, const char* event, TSavedHandlers& saved,
                 const TMethod& check);
  void UnhookEvent(TComponent& control, const char* event, const TSavedHandlers& saved);
  bool CheckDateKindField(TWinControl* control, bool entering, bool fullDate, AnsiString& code);
  // The names a generic package's check looks for; raises when the package is not shaped
  // as one (an element that is not an array where one is expected).
  static std::vector<AnsiString> PackageControlNames(const Variant& values);
  // Dialogs shown so far: tells a failed request build that left the user uninformed.
  int dialogsShown_ = 0;
  // Set once the form has agreed to close: its release is on its way.
  bool closing_ = false;
};

// The form class the controller creates: set once by the module's start-up.
using TfrmBaseGeneClass = const TClassInfo*;
extern TfrmBaseGeneClass frmBaseGeneClass;

// The file of the module the forms are part of: the library the host loaded, or the
// stand-alone executable.
AnsiString ModuleFileName();
// True when that file is a library (".dll" or ".so", any letter case); false in the
// stand-alone executable, where a form is its own host.
bool ModuleIsLibrary();
// The program id a module file name stands for: "KRPQ07C.dll" and "KRPQ07C.so" give
// "KRPQ07"; a name shorter than that still gives its first six characters.
AnsiString ProgramIdFromFileName(std::string_view fileName, bool library);

}  // namespace krp
