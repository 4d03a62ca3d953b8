/*
 * Base of the report-option forms: it builds the shared window (an option page control, a system
 * page with a print date, the OK/Cancel column and the saved condition-set panel), then takes a
 * host's login in InitParams, reads the program and database rows, and connects to the report
 * server. FormCreate resets the state and, in a stand-alone program, logs in with a test login.
 * Lookup requests from selection panels arrive as WM_F2KEYDOWN and are routed through CallDynamic
 * to the F2/F3 hooks. Page changes run the exit checks of the focused control first.
 * ApplyConditionPackage lets a host fill and submit the form without the user, and InspectionTable
 * exposes the form's state by name.
 */
#include "forms/BaseGene.h"

#include <exception>

#include "controls/SelectPnl.h"
#include "lib/LibStrs.h"
#include "lib/PropertyAccess.h"
#include "platform/Automation.h"
#include "platform/CodePage.h"
#include "platform/FileNames.h"
#include "platform/FormatSettings.h"
#include "platform/SysUtils.h"
#include "platform/SystemInfo.h"
#include "platform/ui/Application.h"

namespace krp {

// Publishes the three field-check events as read-only properties; FormCreate binds each of them to
// this form's own check method.
KRP_DEFINE_COMPONENT(TfrmBaseGene, [](auto& p) {
  p.EventReadOnly("OnDateFieldEnter", [](const TfrmBaseGene& f) { return f.OnDateFieldEnter; });
  p.EventReadOnly("OnDateFieldExit", [](const TfrmBaseGene& f) { return f.OnDateFieldExit; });
  p.EventReadOnly("OnRequiredExit", [](const TfrmBaseGene& f) { return f.OnRequiredExit; });
})

TfrmBaseGeneClass frmBaseGeneClass = nullptr;

namespace {

// Any byte of the forms' code: its address names the module the forms were linked into.
const char kModuleAnchor = 0;

// The lowest database version the forms accept; SetupFields also takes it as DBVersion when the
// database does not report one, so that the version check in InitParams then passes.
constexpr char kRequiredDBVersion[] = "ZQDB7.2.0000";

}  // namespace

// The address of a byte defined here lies inside whichever executable or library these forms were
// linked into, so the name returned is that module's file and not the host program's.
AnsiString ModuleFileName() {
  return GetModuleFileName(&kModuleAnchor);
}

bool ModuleIsLibrary() {
  const AnsiString ext = ExtractFileExt(ModuleFileName());
  return SameText(ext, ".dll") || SameText(ext, ".so");
}

// Cuts the extension and then one more character (library) or two (program) from the file name,
// keeping at least six. Example: "KRPQ07C.dll" is 11 characters, the extension 4, so 11 - 4 - 1 =
// 6 and the result is "KRPQ07".
AnsiString ProgramIdFromFileName(std::string_view fileName, bool library) {
  const AnsiString name = ExtractFileName(fileName);
  const AnsiString ext = ExtractFileExt(name);
  int n = static_cast<int>(name.size()) - static_cast<int>(ext.size()) - (library ? 1 : 2);
  if (n < 6) n = 6;
  return name.substr(0, static_cast<std::size_t>(n));
}

// ---------------------------------------------------------------- construction

TfrmBaseGene::TfrmBaseGene() {
  SetName("frmBaseGene");
  SetBounds(Left(), Top(), 496, 276);
  SetBorderIcons({biMaximize});
  Font().SetName(Big5("新細明體"));
  Font().SetHeight(-16);
  Font().SetCharset(CHINESEBIG5_CHARSET);
  SetKeyPreview(true);
  SetPosition(poScreenCenter);
  SetScaled(false);
  // A top-level window of its own, never a child of a host window.
  SetParentWindow(GetDesktopWindow());
  // The handlers are bound before any child exists; FormShow and FormResize touch controls created
  // below, which exist by the time the form can be shown or sized.
  OnClose = Bind(this, &TfrmBaseGene::FormClose);
  OnDestroy = Bind(this, &TfrmBaseGene::FormDestroy);
  OnKeyDown = Bind(this, &TfrmBaseGene::FormKeyDown);
  OnKeyPress = Bind(this, &TfrmBaseGene::FormKeyPress);
  OnResize = Bind(this, &TfrmBaseGene::FormResize);
  OnShow = Bind(this, &TfrmBaseGene::FormShow);

  // The client panel holds both the page control and the right-hand button column, while
  // USERPAN03, owned by the form itself, docks beside it.
  baseGeenPA01 = &AddComponent<TPanel>("baseGeenPA01", this);
  baseGeenPA01->SetAlign(alClient);

  pgOption = &AddComponent<TExtPageControl>("pgOption", baseGeenPA01);
  pgOption->SetAlign(alClient);
  pgOption->SetHint(Big5("請輸入選項條件"));
  pgOption->OnChange = Bind(this, &TfrmBaseGene::pgOptionChange);
  pgOption->OnChanging = Bind(this, &TfrmBaseGene::pgOptionChanging);

  // The tab sheets are placed by SetPageControl rather than by a parent argument; tsOption1 comes
  // first, so it is page index 0 that FormShow activates and tsOption2 is page 1.
  tsOption1 = &AddComponent<TTabSheet>("tsOption1");
  tsOption1->SetPageControl(pgOption);
  tsOption1->SetCaption(Big5("基本選項"));

  tsOption2 = &AddComponent<TTabSheet>("tsOption2");
  tsOption2->SetPageControl(pgOption);
  tsOption2->SetCaption(Big5("系統選項"));
  tsOption2->Font().SetName(Big5("新細明體"));
  tsOption2->Font().SetHeight(-12);
  tsOption2->OnShow = Bind(this, &TfrmBaseGene::tsOption2Show);

  lblToday = &AddComponent<TLabel>("lblToday", tsOption2);
  lblToday->SetCaption(Big5("製表日期"));

  edPrintDate = &AddComponent<TMaskEdit>("edPrintDate", tsOption2);
  edPrintDate->SetHint(Big5("[F2]日期快手"));

  btnPrintDate = &AddComponent<TF2Button>("btnPrintDate", tsOption2);
  btnPrintDate->SetGlyphIndex(9);
  btnPrintDate->SetHint(Big5("日期快手"));
  // Ties the button to the edit, so that the button's lookup acts on edPrintDate.
  btnPrintDate->SetF2Control(edPrintDate);
  btnPrintDate->SetFlat(true);

  Panel1 = &AddComponent<TPanel>("Panel1", baseGeenPA01);
  Panel1->SetAlign(alRight);
  Panel1->SetWidth(88);
  Panel1->SetBevelOuter(bvNone);

  btnOk = &AddComponent<TBitBtn>("btnOk", Panel1);
  btnOk->SetCaption(Big5("確定"));
  btnOk->OnClick = Bind(this, &TfrmBaseGene::btnOkClick);

  btnCancel = &AddComponent<TBitBtn>("btnCancel", Panel1);
  btnCancel->SetCaption(Big5("取消"));
  btnCancel->SetKind(bkCancel);
  btnCancel->OnClick = Bind(this, &TfrmBaseGene::btnCancelClick);

  USERBTN01 = &AddComponent<TBitBtn>("USERBTN01", Panel1);
  USERBTN01->SetCaption(Big5("自訂"));
  USERBTN01->SetHint(Big5("顯示使用者自訂條件式畫面"));
  USERBTN01->OnClick = Bind(this, &TfrmBaseGene::USERBTN01Click);

  USERBTN02 = &AddComponent<TBitBtn>("USERBTN02", Panel1);
  USERBTN02->SetCaption(Big5("隱藏"));
  USERBTN02->SetHint(Big5("隱藏使用者自訂條件式畫面"));
  USERBTN02->SetVisible(false);
  USERBTN02->OnClick = Bind(this, &TfrmBaseGene::USERBTN02Click);

  // USERBTN01 and USERBTN02 share tab places 0 and 1 and the same bounds, while only one is
  // visible at a time.
  USERBTN01->SetTabOrder(0);
  USERBTN02->SetTabOrder(1);
  btnCancel->SetTabOrder(2);
  btnOk->SetTabOrder(3);
  // The column reads top to bottom in tab order. USERBTN01 and USERBTN02 share the top
  // place: showing the condition-set panel swaps one for the other.
  for (TBitBtn* button : {USERBTN01, USERBTN02}) button->SetBounds(6, 8, 75, 25);
  btnCancel->SetBounds(6, 40, 75, 25);
  btnOk->SetBounds(6, 72, 75, 25);

  USERPAN03 = &AddComponent<TPanel>("USERPAN03", this);
  USERPAN03->SetAlign(alRight);
  USERPAN03->SetWidth(188);
  USERPAN03->SetVisible(false);

  USERPAN01 = &AddComponent<TPanel>("USERPAN01", USERPAN03);
  USERPAN01->SetAlign(alTop);
  USERPAN01->SetHeight(32);
  USERPAN01->SetBevelOuter(bvLowered);
  USERPAN01->SetCaption(Big5("使用者自訂條件式"));
  USERPAN01->SetParentFont(false);
  USERPAN01->Font().SetHeight(-13);

  USERPAN02 = &AddComponent<TPanel>("USERPAN02", USERPAN03);
  USERPAN02->SetAlign(alTop);
  USERPAN02->SetHeight(30);

  USERF2004 = &AddComponent<TF2Button>("USERF2004", USERPAN02);
  USERF2004->SetLeft(2);
  USERF2004->SetGlyphIndex(47);
  USERF2004->SetHint(Big5("清除畫面選項內容"));
  USERF2004->OnClick = Bind(this, &TfrmBaseGene::USERF2004Click);

  USERF201 = &AddComponent<TF2Button>("USERF201", USERPAN02);
  USERF201->SetLeft(26);
  USERF201->SetGlyphIndex(85);
  USERF201->SetHint(Big5("儲存"));
  USERF201->OnClick = Bind(this, &TfrmBaseGene::USERF201Click);

  USERF202 = &AddComponent<TF2Button>("USERF202", USERPAN02);
  USERF202->SetLeft(50);
  USERF202->SetGlyphIndex(4);
  USERF202->SetNumGlyphs(2);
  USERF202->SetHint(Big5("刪除自訂"));
  USERF202->OnClick = Bind(this, &TfrmBaseGene::USERF202Click);

  USERLV01 = &AddComponent<TListView>("USERLV01", USERPAN03);
  USERLV01->SetAlign(alClient);
  USERLV01->SetViewStyle(vsReport);
  USERLV01->SetReadOnly(true);
  USERLV01->SetRowSelect(true);
  USERLV01->SetParentFont(false);
  USERLV01->Font().SetHeight(-13);
  USERLV01->OnDblClick = Bind(this, &TfrmBaseGene::USERLV01DblClick);
  // The column captions are stored as source text and converted with Big5 when added, like every
  // other caption here.
  const std::pair<const char*, int> columns[] = {
      {"代號", 45}, {"名稱", 55}, {"共用", 38}, {"擁有者", 60}};
  for (const auto& [caption, width] : columns) {
    TListColumn& column = USERLV01->Columns().Add();
    column.SetCaption(Big5(caption));
    column.SetWidth(width);
  }

  MainMidas = &AddComponent<TSocketConnection>("MainMidas");
  MainMidas->SetSupportCallbacks(false);
  ObjBroker = &AddComponent<TSimpleObjectBroker>("ObjBroker");

  PopupMenu1 = &AddComponent<TPopupMenu>("PopupMenu1");
  N1 = &AddComponent<TMenuItem>("N1");
  N1->SetCaption(Big5("顯示條件內容"));
  // The menu items reuse the handlers of the list's double click and of the delete button, so both
  // routes behave the same way.
  N1->OnClick = Bind(this, &TfrmBaseGene::USERLV01DblClick);
  N2 = &AddComponent<TMenuItem>("N2");
  N2->SetCaption(Big5("刪 除"));
  N2->SetShortCut(ShortCut(VK_DELETE, {ssCtrl}));
  N2->OnClick = Bind(this, &TfrmBaseGene::USERF202Click);
  PopupMenu1->Items().Add(*N1);
  PopupMenu1->Items().Add(*N2);
  USERLV01->SetPopupMenu(PopupMenu1);
  // The hint quotes N1's caption as it has been set, so the hint and the menu always name the same
  // entry.
  USERLV01->SetHint(Big5("查看此自訂條件選項值\r\n1.請用滑鼠點擊二下\r\n2.或按右鍵選擇\"") +
                    N1->Caption() + "\"");

  ActionList1 = &AddComponent<TActionList>("ActionList1");
}

TfrmBaseGene::~TfrmBaseGene() = default;

// AfterConstruction runs once every constructor in the form's hierarchy has finished, so the loop
// also reaches lookup buttons that derived forms created; it walks the components owned by the
// form, not the control tree.
void TfrmBaseGene::AfterConstruction() {
  // Every lookup button of every level is flat, whatever its resource says.
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* button = dynamic_cast<TF2Button*>(Components(i))) button->SetFlat(true);
  }
  TKvForm::AfterConstruction();
}

// ---------------------------------------------------------------- start

void TfrmBaseGene::FormCreate(TObject* sender) {
  TKvForm::FormCreate(sender);
  // Only under the simplified-Chinese code page is the date separator taken from the thread's
  // locale, and '/' is used when the locale reports none.
  if (GetSystemCodePage() == "936") {
    const char separator = ThreadLocaleDateSeparator();
    ProcessFormatSettings().DateSeparator = separator != 0 ? separator : '/';
  }
  Application().SetHintHidePause(500000);
  VersionText = "870401-0.00.00";
  // Leaves the form with no parent control, so that the desktop parent set in the constructor
  // keeps it a separate window.
  SetParent(nullptr);
  CompanyID.clear();
  ProgramID.clear();
  ProgramName.clear();
  KeepFrameSetting.clear();
  RequiredFields.clear();
  DateFields.clear();
  YearMonthFields.clear();
  OnDateFieldEnter = Bind(this, &TfrmBaseGene::DateFieldEnterCheck);
  OnDateFieldExit = Bind(this, &TfrmBaseGene::DateFieldExitCheck);
  OnRequiredExit = Bind(this, &TfrmBaseGene::RequiredFieldCheck);
  FieldCheckFailed = false;
  SystemPageArranged = false;
  LastFocusedControl = this;
  QuietMessages = false;
  NormalConfirm = true;

  // Only an executable logs itself in here; a library waits for its host to call InitParams. Any
  // failure of the stand-alone log-in is swallowed, leaving the form without a company.
  if (!ModuleIsLibrary()) {
    // Stand-alone: the form is its own host, with the test login.
    try {
      Manager = CreateOleObject("TorvelWorkCenter.Manager");
      Manager.Call("Connect");
      InitParams(Variant::ArrayOf({"KV", "SDTest", "SDTest", 0, ""}));
    } catch (const std::exception&) {
    }
  }
}

bool TfrmBaseGene::InitParams(const Variant& params) {
  // CompanyID is set only by a successful read of the parameters, so only the first call with a
  // company does the set-up; any later call returns false and changes nothing.
  if (!CompanyID.empty()) return false;
  bool result = true;
  try {
    SysInfoCache = std::make_unique<TStringList>();
    PageEndControls = std::make_unique<TControlList>();
    SavedColours = std::make_unique<TStringList>();
    DateFieldList = std::make_unique<TSavedHandlers>();
    HookList = std::make_unique<TSavedHandlers>();
    VarManager = F2Window = InputDay = Validator = Counter = Phrase = Variant();
    BaseConditionCount = 1;
    // A message left in the log would stop the connection set-up.
    RecordExceptionText("");
    edPrintDate->Clear();
    ConditionPackage = Variant::Null();
    PackageGeneric = true;
    AutoSubmit = false;
    UserSetsEnabled = true;

    // Parameters are read by position: 0 user, 1 company, 2 database, 3 host window, 4 extra
    // value. Without index 4 a message is shown and a close is posted, but the set-up continues.
    const int high = params.HighBound();
    HostWindow = high >= 3 ? static_cast<HWND>(params[3].AsInt64()) : 0;
    if (high >= 4) {
      HostExtra = params[4];
    } else {
      ShowMessageCode("E;000038");
      // PostMessage only queues WM_CLOSE, so the form closes when the host next runs its message
      // loop, not during this call.
      PostCloseRequest();
    }
    SetVisible(false);
    try {
      if (high >= 0) UserID = params[0].AsString();
      if (high >= 1) CompanyID = params[1].AsString();
      if (high >= 2) DatabaseID = params[2].AsString();
    } catch (const Exception&) {
      // A parameter that is no text ends the reading; the form works with what it has.
    }

    // AfterInit needs DatabaseID and the manager already set, since it reads the database version
    // and the program row through the validator.
    AfterInit();

    // A positive comparison means the database is older than the forms require; the required
    // version text is appended to the message code.
    if (CompareVersions(RequiredDBVersion, DBVersion) > 0) {
      ShowMessageCode("E;000438;" + RequiredDBVersion);
      PostCloseRequest();
    }

    // Characters 3 to 5 of the form's name must match the first three of the program ID, compared
    // without regard to case. Example: a form named "frmKRPQ07" gives "KRP", which matches
    // ProgramID "KRPQ07".
    const AnsiString subsystem = Name().size() > 3 ? Name().substr(3, 3) : AnsiString();
    if (!SameText(subsystem, ProgramID.substr(0, 3))) {
      ShowMessageCode("E;000036");
      PostCloseRequest();
    } else {
      MainMidas->Close();
      bool ok = false;
      // The connection is tried only when the socket set-up succeeds and leaves a server name; any
      // failure shows the message, closes the form and makes the result false.
      if (SetupSocketConnection(*MainMidas, *ObjBroker)) {
        SetupConnection(*MainMidas);
        if (!MainMidas->ServerName().empty()) ok = ConnectAppServer();
      }
      if (!ok) {
        ShowMessageCode("E;000006");
        result = false;
        PostCloseRequest();
      }
    }
    // Created last, so a set-up that threw before this point leaves ClearableControls unset.
    ClearableControls = std::make_unique<TStringList>();
  } catch (const Exception& error) {
    // Exceptions are recorded, not shown; only a connection failure or an exception makes the
    // result false, while the other refusals above post a close and still return true.
    RecordExceptionText(error.Message());
    result = false;
  }
  return result;
}

// The order matters: validators exist before SetupFields queries them, RequiredDBVersion is set
// before InitParams compares it, and the lookup objects are made last.
void TfrmBaseGene::AfterInit() {
  SaveColours(*this);
  CallDynamic(dh_CreateValidators);
  VersionType = Manager.Get("VersionType").AsInteger();
  RequiredDBVersion = kRequiredDBVersion;
  SetupFields();
  CallDynamic(dh_CreateF2Objects);
}

void TfrmBaseGene::SetupFields() {
  ReportKind = "R";
  HeaderCount = 9;
  ServerObjectFlags = 0;
  const bool library = ModuleIsLibrary();
  const AnsiString id = ProgramIdFromFileName(ModuleFileName(), library);

  try {
    Variant row;
    // The database version comes from the validator's row; a missing or empty row, or a failed
    // query, gives the required version, so only a reported older version can close the form.
    if (QueryValidator("TAVME", "01", false, Variant::ArrayOf({"ZQ", DatabaseID}), row) &&
        !IsEmptyOrNull(row)) {
      DBVersion = row[0].AsString();
    } else {
      DBVersion = kRequiredDBVersion;
    }
  } catch (const std::exception&) {
    DBVersion = kRequiredDBVersion;
  }

  SetDateFields("edPrintDate");

  // ProgramID is the upper-cased file-name stem, and the server class name is formed from it.
  ProgramID = UpperCase(id);
  ServerClassName = ProgramID + "S.Class1";
  try {
    Variant row;
    // When the program row lacks the fields read here the catch below uses the ID as the name;
    // when there is no row at all the name stays empty.
    if (QueryValidator("ZURMB", "01", false, Variant::ArrayOf({ProgramID}), row)) {
      ProgramName = row[0].AsString();
      KeepFrameSetting = row[4].AsString();
    } else {
      ProgramName.clear();
    }
  } catch (const std::exception&) {
    // A program row the validator answered but that lacks its fields.
    ProgramName = ProgramID;
  }
  ProgramTitle = DatabaseTextAsBig5(ProgramName);
  // A stand-alone program marks its caption, so the two builds can be told apart on screen.
  if (!library) ProgramTitle += Big5("[您現在執行的是Exe版本!]");
  SetCaption(ScreenCaption());

  SetConditionCount(0);
}

// Adds BaseConditionCount to n only while ConditionCount does not exceed it. Example: with
// ConditionCount 0 and the base 1 set by InitParams, SetConditionCount(0) gives 1.
void TfrmBaseGene::SetConditionCount(int n) {
  ConditionCount = ConditionCount > BaseConditionCount ? n : n + BaseConditionCount;
}

bool TfrmBaseGene::ConnectAppServer() {
  try {
    AppServer = Variant();
    if (MainMidas->Connected()) MainMidas->Close();
    // A server on this machine is created in-process from the server name; a remote one is reached
    // through the socket. Either way an exception is recorded and gives false.
    LocalServer = IsLocalHost(MainMidas->Address());
    if (LocalServer) {
      AppServer = CreateOleObject(MainMidas->ServerName());
    } else {
      MainMidas->Open();
      if (MainMidas->Connected()) AppServer = MainMidas->AppServer();
    }
    return true;
  } catch (const Exception& error) {
    RecordExceptionText(error.Message());
    return false;
  }
}

void TfrmBaseGene::PostCloseRequest() {
  PostMessage(Handle(), WM_CLOSE, 0, 0);
}

// ---------------------------------------------------------------- dynamic hooks

void TfrmBaseGene::CallDynamic(TDynamicHook hook) {
  // The hooks that take no key get a local zero key and no control.
  Word key = 0;
  CallDynamic(hook, key, nullptr);
}

void TfrmBaseGene::CallDynamic(TDynamicHook hook, Word& key, TWinControl* control) {
  switch (hook) {
    case dh_F2KeyDown:
      F2KeyDown(key, control);
      break;
    case dh_F3KeyDown:
      F3KeyDown(key, control);
      break;
    case dh_CreateValidators:
      CreateValidators();
      break;
    case dh_CreateF2Objects:
      CreateF2Objects();
      break;
  }
}

// ---------------------------------------------------------------- messages

void TfrmBaseGene::WndProc(TMessage& message) {
  switch (message.Msg) {
    // A selection panel sends this message with its target control in LParam; the message is
    // consumed here and not passed to the base window procedure.
    case WM_F2KEYDOWN: {
      Word key = VK_F2;
      CallDynamic(dh_F2KeyDown, key, LParamTo<TWinControl>(message.LParam));
      return;
    }
    case WM_F3KEYDOWN: {
      Word key = VK_F3;
      CallDynamic(dh_F3KeyDown, key, LParamTo<TWinControl>(message.LParam));
      return;
    }
    case WM_MOVE:
      TKvForm::WndProc(message);
      // The host's window must not keep traces of this one.
      if (HostWindow != 0) UpdateWindow(HostWindow);
      return;
    // Records the new focus and then lets the base handle the message; with no active control the
    // form itself is recorded.
    case CM_FOCUSCHANGED: {
      TWinControl* active = ActiveControl();
      LastFocusedControl = active != nullptr ? active : this;
      break;
    }
    default:
      break;
  }
  TKvForm::WndProc(message);
}

// ---------------------------------------------------------------- showing and pages

// The program's name and the company's suffix were read before the form's texts were
// converted, so they are still the database's: a GB database's texts join the form's Big5
// ones as Big5.
AnsiString TfrmBaseGene::DatabaseTextAsBig5(const AnsiString& text) {
  // Only a database under code page 936 needs converting; a failed conversion keeps the text
  // unchanged.
  if (KvConverter->DBCodePage != "936") return text;
  try {
    return KvConverter->ConvertValue(kConvertGBToBig5, Variant(text)).AsString();
  } catch (const std::exception&) {
    return text;  // a caption the server cannot convert is shown as it is
  }
}

// The caption is drawn in the system's code page: the first showing converts it with the
// form's texts, and a later one, which sets it again, converts it the same way.
AnsiString TfrmBaseGene::ScreenCaption() {
  AnsiString caption = ProgramTitle + "[" + DatabaseTextAsBig5(CaptionSuffix) + "]";
  // Before the form's texts are converted, or outside code page 936, the caption stays as built.
  if (!TextsConverted || GetSystemCodePage() != "936") return caption;
  try {
    return KvConverter->ConvertValue(kConvertBig5ToGB, Variant(caption)).AsString();
  } catch (const std::exception&) {
    return caption;
  }
}

void TfrmBaseGene::FormShow(TObject*) {
  SetCaption(ScreenCaption());
  // Always opens on the first page and focuses it as a page change would; ConvertFormTexts runs
  // after the caption is set.
  pgOption->SetActivePageIndex(0);
  pgOptionChange(pgOption);
  ConvertFormTexts();
  if (!UserSetsEnabled) {
    USERBTN01->Hide();
    USERBTN02->Hide();
  }
}

// A selection panel takes the focus in the part in use: its begin edit for a range, its list
// otherwise.
TWinControl* TfrmBaseGene::PageFocusTarget(TWinControl& child) const {
  auto* panel = dynamic_cast<TSelectPanel*>(&child);
  if (panel == nullptr) return &child;
  if (panel->RangeInUse()) return &panel->edBegin();
  return &panel->ListBox();
}

void TfrmBaseGene::pgOptionChange(TObject*) {
  TTabSheet* page = pgOption->ActivePage();
  if (page == nullptr) return;
  // Looks for tab orders 0, 1, 2 and so on among the page's direct windowed children, and stops at
  // the first order no child has. Example: children with orders 0 (disabled) and 1 (enabled) give
  // the focus to order 1; orders 0 (disabled) and 2 give it to nobody.
  for (int wanted = 0;; ++wanted) {
    TWinControl* found = nullptr;
    for (int i = 0; i < page->ControlCount() && found == nullptr; ++i) {
      auto* child = dynamic_cast<TWinControl*>(page->Controls(i));
      if (child != nullptr && child->TabOrder() == wanted) found = child;
    }
    if (found == nullptr) return;
    if (found->Enabled()) {
      TWinControl* target = PageFocusTarget(*found);
      if (target->CanFocus()) target->SetFocus();
      return;
    }
  }
}

void TfrmBaseGene::pgOptionChanging(TObject*, bool& allowChange) {
  // Messages stay quiet while the exit checks run; the guard clears the flag when the method
  // leaves, even by an exception.
  QuietMessages = true;
  struct Loud {
    bool& Quiet;
    ~Loud() { Quiet = false; }
  } loud{QuietMessages};
  FieldCheckFailed = false;
  if (TWinControl* active = ActiveControl()) {
    // The parts of a selection panel are checked as the panel.
    if (auto* panel = dynamic_cast<TSelectPanel*>(active->Owner())) {
      panel->OnExit(panel);
    } else {
      active->OnExit(active);
    }
  }
  // A check that sets FieldCheckFailed during the exit handler keeps the current page.
  allowChange = !FieldCheckFailed;
}

void TfrmBaseGene::tsOption2Show(TObject*) {
  // Arranged only at the first showing of the system page, since controls of derived forms may
  // already sit there.
  if (SystemPageArranged) return;
  ArrangeControls();
  SystemPageArranged = true;
}

void TfrmBaseGene::ArrangeControls() {
  tsOption2->Font().Assign(tsOption2->Parent()->Font());
  tsOption2->Font().SetSize(9);
  // Grows the form to at least 315 by 110 so that the system page's controls fit; a larger size is
  // kept.
  if (Height() < 110) SetHeight(110);
  if (Width() < 315) SetWidth(315);
  lblToday->SetLeft(8);
  lblToday->SetTop(12);
  lblToday->SetAutoSize(true);
  edPrintDate->SetBounds(60, 8, 120, edPrintDate->Height());
  // Switching the alignment off and on puts the button beside the edit's new place.
  btnPrintDate->SetAutoAlign(false);
  btnPrintDate->SetAutoAlign(true);
}

void TfrmBaseGene::FormResize(TObject*) {
  if (HostWindow != 0) UpdateWindow(HostWindow);
}

// ---------------------------------------------------------------- buttons and closing

void TfrmBaseGene::btnOkClick(TObject*) {
  // The submission belongs to the job-timing level.
}

void TfrmBaseGene::btnCancelClick(TObject*) {
  Close();
}

// closing_ lets ApplyConditionPackage know the submission closed the form; caFree makes the form
// free itself after closing.
void TfrmBaseGene::FormClose(TObject*, TCloseAction& action) {
  closing_ = true;
  try {
    MainMidas->Close();
  } catch (const std::exception&) {
  }
  action = caFree;
}

void TfrmBaseGene::FormDestroy(TObject*) {
  SysInfoCache.reset();
  PageEndControls.reset();
  SavedColours.reset();
  DateFieldList.reset();
  HookList.reset();
  ClearableControls.reset();
  VarManager = F2Window = InputDay = Validator = Counter = Phrase = Variant();
  // A local server was never opened through the socket, so only a remote one is closed; the
  // variants are cleared last, after the close.
  if (!LocalServer) {
    try {
      MainMidas->Close();
    } catch (const std::exception&) {
    }
  }
  AppServer = Variant();
  Manager = Variant();
}

// ---------------------------------------------------------------- host-driven runs

namespace {

// An array with something in it: unassigned, Null, a scalar and an array without elements
// all mean "nothing here".
bool HasElements(const Variant& value) {
  return value.IsArray() && value.ElementCount() > 0;
}

}  // namespace

void TfrmBaseGene::ApplyConditionPackage(const Variant& package) {
  if (!HasElements(package)) {
    ConditionPackage = package;
    return;
  }
  // Everything the package is read for is read before anything changes: a package of the
  // wrong shape raises here and leaves the form as it was.
  const int mode = package[0].AsInteger();
  const Variant& check = package[1];
  const bool hasCheck = HasElements(check);
  const bool generic = hasCheck ? check[0].AsBoolean() : PackageGeneric;
  const bool hasValues = hasCheck && HasElements(check[1]);
  // Reading the names here is done only for its exceptions, so a badly shaped package fails before
  // any field of the form changes.
  if (hasValues && generic) PackageControlNames(check[1]);

  ConditionPackage = package;
  // Mode 0 shows the form after the check; any other submits an accepted package, and
  // only modes 0 and 1 confirm the submission to the user.
  NormalConfirm = mode == 0 || mode == 1;
  AutoSubmit = false;
  if (hasCheck) {
    PackageGeneric = generic;
    bool accepted = false;
    if (hasValues) {
      // A generic package is checked against the form's controls; any other is handed to
      // ApplyConditionValues, which accepts nothing in this base class.
      accepted = PackageGeneric ? CheckPackageControls(check[1]) : ApplyConditionValues(check[1]);
    }
    // Example: mode 2 with a generic package whose controls all exist gives AutoSubmit true, so OK
    // is clicked below; mode 0 never submits.
    AutoSubmit = accepted && mode != 0;
  }
  // Clicking OK can close and free the form, so the reference is checked before the form is
  // touched again.
  ObjectRef<TfrmBaseGene> self(this);
  if (!TextsConverted) ConvertFormTexts();
  if (AutoSubmit) btnOk->Click();
  if (!self) return;
  // A submission that did not go through leaves the form open: the user is told why, and
  // must be able to see the form to put it right.
  SetVisible(!AutoSubmit || !closing_);
}

std::vector<AnsiString> TfrmBaseGene::PackageControlNames(const Variant& values) {
  const Variant& names = values[0];
  if (!names.IsArray()) throw Exception("the controls of a condition package are no array");
  std::vector<AnsiString> result;
  result.reserve(names.ElementCount());
  for (int i = names.LowBound(); i <= names.HighBound(); ++i) {
    // Each entry of the list is itself an array whose element 1 names the control; a name given as
    // an array raises rather than being converted.
    const Variant& name = names[i][1];
    if (name.IsArray()) throw Exception("a control of a condition package is named by an array");
    result.push_back(name.AsString());
  }
  return result;
}

bool TfrmBaseGene::CheckPackageControls(const Variant& values) {
  const std::vector<AnsiString> names = PackageControlNames(values);
  // An empty list fails; otherwise each name must find a component that is a selection panel, a
  // combo box, or has one of the listed value properties.
  bool passed = !names.empty();
  for (const AnsiString& name : names) {
    TComponent* control = FindComponent(name);
    passed = passed && control != nullptr &&
             (control->InheritsFrom("TSelectPanel") || control->InheritsFrom("TComboBox") ||
              HasProperty(control, "ItemIndex") || HasProperty(control, "Checked") ||
              HasProperty(control, "Text") || HasProperty(control, "Lines"));
  }
  // A failing package shows the warning; a passing one passes an empty code.
  ShowMessageCode(passed ? "" : "W;000014");
  return passed;
}

// ---------------------------------------------------------------- hooks with empty bases

void TfrmBaseGene::SpareHook() {}

// Base of the non-generic package path; a derived form that applies its own values overrides it.
bool TfrmBaseGene::ApplyConditionValues(const Variant&) {
  return false;
}

void TfrmBaseGene::DirectPrint() {}

void TfrmBaseGene::AfterLoadPower() {}

void TfrmBaseGene::SetupConnection(TSocketConnection&) {}

// ---------------------------------------------------------------- inspection

std::vector<TfrmBaseGene::TInspectedField> TfrmBaseGene::InspectionTable() const {
  auto text = [](const AnsiString& value) { return Variant(value); };
  auto list = [](const std::unique_ptr<TStringList>& value) {
    return value ? Variant(value->Text()) : Variant();
  };
  // The table is rebuilt on each call and its readers capture this, so they may be used only while
  // the form exists. A list not created yet reads as an empty variant.
  return {
      {"TextsConverted", [this] { return Variant(TextsConverted); }},
      {"Manager", [this] { return Manager; }},
      {"VarManager", [this] { return VarManager; }},
      {"F2Window", [this] { return F2Window; }},
      {"InputDay", [this] { return InputDay; }},
      {"Validator", [this] { return Validator; }},
      {"Counter", [this] { return Counter; }},
      {"Phrase", [this] { return Phrase; }},
      {"DateStyle", [this] { return Variant(DateStyle); }},
      {"DateSeparatorText", [=, this] { return text(DateSeparatorText); }},
      {"ServerObjectFlags", [this] { return Variant(ServerObjectFlags); }},
      {"UserID", [=, this] { return text(UserID); }},
      {"PowerText2", [=, this] { return text(PowerText2); }},
      {"PowerText3", [=, this] { return text(PowerText3); }},
      {"CompanyID", [=, this] { return text(CompanyID); }},
      {"CaptionSuffix", [=, this] { return text(CaptionSuffix); }},
      {"DatabaseID", [=, this] { return text(DatabaseID); }},
      {"VersionText", [=, this] { return text(VersionText); }},
      {"SysInfoCache", [=, this] { return list(SysInfoCache); }},
      {"ServerClassName", [=, this] { return text(ServerClassName); }},
      {"HeaderCount", [this] { return Variant(HeaderCount); }},
      {"ProgramTitle", [=, this] { return text(ProgramTitle); }},
      {"ConditionCount", [this] { return Variant(ConditionCount); }},
      {"ProgramID", [=, this] { return text(ProgramID); }},
      {"ProgramName", [=, this] { return text(ProgramName); }},
      {"KeepFrameSetting", [=, this] { return text(KeepFrameSetting); }},
      {"ReportKind", [=, this] { return text(ReportKind); }},
      {"BaseConditionCount", [this] { return Variant(BaseConditionCount); }},
      {"RequestRecord", [this] { return RequestRecord; }},
      {"MessageCodes", [=, this] { return text(MessageCodes); }},
      {"MessageTexts", [=, this] { return text(MessageTexts); }},
      {"ConditionPackage", [this] { return ConditionPackage; }},
      {"PackageGeneric", [this] { return Variant(PackageGeneric); }},
      {"AutoSubmit", [this] { return Variant(AutoSubmit); }},
      {"HostWindow", [this] { return Variant(static_cast<long long>(HostWindow)); }},
      {"SavedColours", [=, this] { return list(SavedColours); }},
      {"DateFields", [=, this] { return text(DateFields); }},
      {"YearMonthFields", [=, this] { return text(YearMonthFields); }},
      {"FieldCheckFailed", [this] { return Variant(FieldCheckFailed); }},
      {"PowerFlag7", [this] { return Variant(PowerFlag7); }},
      {"PowerFlag8", [this] { return Variant(PowerFlag8); }},
      {"UserGroupID", [=, this] { return text(UserGroupID); }},
      {"PowerFlag2", [this] { return Variant(PowerFlag2); }},
      {"PowerFlag3", [this] { return Variant(PowerFlag3); }},
      {"PowerMask", [=, this] { return text(PowerMask); }},
      {"PowerItem5", [=, this] { return text(PowerItem5); }},
      {"PowerItem6", [=, this] { return text(PowerItem6); }},
      {"LastFocusedControl",
       [this] {
         // The stored control is read through its reference, and a control that no longer exists
         // reads as an empty variant instead of a name.
         TWinControl* control = LastFocusedControl.Get();
         return control != nullptr ? Variant(control->Name()) : Variant();
       }},
      {"QuietMessages", [this] { return Variant(QuietMessages); }},
      {"ResultValue", [this] { return ResultValue; }},
      {"ResultCode", [this] { return Variant(ResultCode); }},
      {"SystemPageArranged", [this] { return Variant(SystemPageArranged); }},
      {"AppServer", [this] { return AppServer; }},
      {"LocalServer", [this] { return Variant(LocalServer); }},
      {"HostExtra", [this] { return HostExtra; }},
      {"VersionType", [this] { return Variant(VersionType); }},
      {"NormalConfirm", [this] { return Variant(NormalConfirm); }},
      {"LastF2WindowKey", [=, this] { return text(LastF2WindowKey); }},
      {"LastCheckValueKey", [=, this] { return text(LastCheckValueKey); }},
      {"LastMessageKey", [=, this] { return text(LastMessageKey); }},
      {"ClearableControls", [=, this] { return list(ClearableControls); }},
      {"UserSetsEnabled", [this] { return Variant(UserSetsEnabled); }},
      {"DBVersion", [=, this] { return text(DBVersion); }},
      {"RequiredDBVersion", [=, this] { return text(RequiredDBVersion); }},
      {"RequiredFields", [=, this] { return text(RequiredFields); }},
  };
}

// Names match without regard to case, and the first entry that matches wins; an unknown name
// leaves value untouched and returns false.
bool TfrmBaseGene::InspectField(std::string_view name, Variant& value) const {
  for (const TInspectedField& field : InspectionTable()) {
    if (SameText(field.Name, name)) {
      value = field.Read();
      return true;
    }
  }
  return false;
}

// The names come back in the table's order, as written there.
std::vector<std::string> TfrmBaseGene::InspectableFields() const {
  std::vector<std::string> names;
  for (const TInspectedField& field : InspectionTable()) names.emplace_back(field.Name);
  return names;
}

}  // namespace krp
