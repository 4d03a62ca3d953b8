// The host's toolkit side on small forms built here: dialogs and their answers, the modal
// driver and its blocks, the user's actions and the inspection commands, through a
// session whose controller shows the test's form.
#include "host/HostToolkit.h"

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "interfaces/FormInspection.h"
#include "platform/CodePage.h"
#include "platform/SysUtils.h"
#include "platform/VariantJson.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonControls.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panels.h"

namespace krp::host {
namespace {

// The form the next controller shows; a controller keeps a weak link to it.
TCustomForm* gNextForm = nullptr;

// A controller that shows whatever form gNextForm pointed to when it was constructed. Once that
// form is gone, it reports handle 0 and a modal result of 2, which the tests read as "the
// controller showed no form modally".
class FormController : public TDLLBaseController {
 public:
  HostWindowHandle GetFormHandle() override { return form_ ? form_->Handle() : 0; }
  Variant ShowFormModal() override {
    // With no form the result is 2, the same value the tests expect from a form closed as
    // cancelled.
    if (!form_) return Variant(2);
    return Variant(static_cast<std::int32_t>(form_->ShowModal()));
  }

 private:
  // Captured at construction, so UseForm must set gNextForm before it runs the controller command.
  ObjectRef<TCustomForm> form_{gNextForm};
};

// Serves as the environment's GetController, so each controller command gets a new controller
// bound to the current gNextForm.
TDLLBaseController* NewFormController() {
  return new FormController;
}

// A form that shows its state, as the option form does.
class InspectedForm : public TForm, public IFormInspection {
 public:
  // Names are compared with SameText, so "state resultcode" finds ResultCode. An unknown name
  // returns false and leaves value untouched.
  bool InspectField(std::string_view name, Variant& value) const override {
    if (SameText(name, "ProgramID"))
      value = Variant(AnsiString("KRPQ07"));
    else if (SameText(name, "ResultCode"))
      value = Variant(std::int32_t{2});
    else if (SameText(name, "RequestRecord"))
      value = Variant::ArrayOf({u"A", 1});
    else
      return false;
    return true;
  }
  // A bare state command lists the fields in this order.
  std::vector<std::string> InspectableFields() const override {
    return {"ProgramID", "ResultCode", "RequestRecord"};
  }
};

class HostToolkitTest : public ::testing::Test {
 protected:
  // Application state is reset before each test. The toolkit wires the environment before it is
  // moved into the session, and then adds its commands to that session.
  void SetUp() override {
    Application().Reset();
    toolkit_ = std::make_unique<HostToolkit>(events_.Writer());
    HostEnvironment environment;
    environment.GetController = &NewFormController;
    toolkit_->Wire(environment);
    session_ = std::make_unique<HostSession>(std::move(environment), events_.Writer());
    toolkit_->AddCommands(*session_);
  }
  void TearDown() override {
    // The session is destroyed before the toolkit, the reverse of creation order. gNextForm is
    // cleared so that no later controller can bind to a form from this test.
    session_.reset();
    toolkit_.reset();
    gNextForm = nullptr;
    Application().Reset();
  }

  // Forms are created without an owner, at the origin, 400 by 300.
  template <class F = TForm>
  F& MakeForm(const char* name) {
    auto& form = Create<F>(nullptr);
    form.SetName(name);
    form.SetBounds(0, 0, 400, 300);
    return form;
  }
  // A control is owned by its parent's form unless an owner is given. A panel that owns its
  // control makes it reachable as "sp01.edBegin"; a control owned by the form keeps its bare name.
  // Every control gets left 8, width 120 and height 24, and top places it.
  template <class T>
  T& Add(TWinControl& parent, const char* name, int top, TComponent* owner = nullptr) {
    auto& control = Create<T>(owner != nullptr ? owner : GetParentForm(&parent));
    control.SetName(name);
    control.SetParent(&parent);
    control.SetBounds(8, top, 120, 24);
    return control;
  }
  // The controller command on a controller showing form.
  void UseForm(TCustomForm& form) {
    // Binds the form first and then marks every line written so far as seen, so the controller's
    // own result never shows up in Run.
    gNextForm = &form;
    session_->RunAll(ReadScript("controller\n"));
    seen_ = events_.Lines().size();
  }
  // Runs a script; returns the lines it wrote.
  std::vector<std::string> Run(const std::string& script) {
    session_->RunAll(ReadScript(script));
    std::vector<std::string> lines = events_.Lines();
    // Only the lines after seen_ are returned. Each Run therefore checks just its own events, and
    // the line numbers in errors count from 1 within that script.
    std::vector<std::string> fresh(lines.begin() + static_cast<std::ptrdiff_t>(seen_), lines.end());
    seen_ = lines.size();
    return fresh;
  }
  // Builds the exact error line the session writes, with the message JSON-quoted.
  static std::string Error(int line, const std::string& message) {
    return R"({"event":"error","line":)" + std::to_string(line) + R"(,"message":)" +
           JsonQuote(message) + "}";
  }

  testing::CapturedEvents events_;
  std::unique_ptr<HostToolkit> toolkit_;
  std::unique_ptr<HostSession> session_;
  std::size_t seen_ = 0;
};

// ---------------------------------------------------------------- dialogs

TEST_F(HostToolkitTest, DialogsAreEventsInOrderAnsweredByTheScript) {
  auto& form = MakeForm("frmTest");
  std::vector<int> answers;
  auto& ask = Add<TButton>(form, "btnAsk", 8);
  ask.OnClick = [&](TObject*) {
    answers.push_back(MessageDlg(Big5("要覆蓋嗎?"), mtConfirmation, mbYesNoCancel));
    answers.push_back(MessageDlg("Saved", mtInformation, {mbOK}));
  };
  form.Show();
  UseForm(form);
  // The queued "no" goes to the first dialog, which offers it. The second dialog, with no answer
  // left in the queue, presses OK. The Big5 text comes out as the original characters.
  EXPECT_EQ(
      Run("answer no\n"
          "click btnAsk\n"),
      (std::vector<std::string>{
          R"({"event":"dialog","caption":"Confirm","kind":"confirmation","text":"要覆蓋嗎?","buttons":["yes","no","cancel"],"answer":"no"})",
          R"({"event":"dialog","caption":"Information","kind":"information","text":"Saved","buttons":["ok"],"answer":"ok"})",
      }));
  // The code that showed the dialogs got mrNo and mrOk back.
  EXPECT_EQ(answers, (std::vector<int>{mrNo, mrOk}));
  // An unknown answer and a missing answer are both usage errors.
  EXPECT_EQ(Run("answer maybe\nanswer\n"),
            (std::vector<std::string>{Error(1, "usage: answer ok|cancel|yes|no"),
                                      Error(2, "usage: answer ok|cancel|yes|no")}));
}

TEST_F(HostToolkitTest, UnansweredDialogsPressTheirFirstButtonAndRefusedAnswersAreErrors) {
  auto& form = MakeForm("frmTest");
  std::vector<int> answers;
  auto& ask = Add<TButton>(form, "btnAsk", 8);
  ask.OnClick = [&](TObject*) {
    // The toolkit alone would press Retry here, and Retry in the box too.
    answers.push_back(MessageDlg("Disk", mtError, mbAbortRetryIgnore));
    answers.push_back(MessageBox("Again?", "Box", MB_RETRYCANCEL | MB_ICONWARNING));
    answers.push_back(MessageDlg("Sure?", mtWarning, mbOKCancel));
  };
  form.Show();
  UseForm(form);
  EXPECT_EQ(
      Run("click btnAsk\n"
          "answer yes\n"
          "answer cancel\n"
          "click btnAsk\n"),
      (std::vector<std::string>{
          R"({"event":"dialog","caption":"Error","kind":"error","text":"Disk","buttons":["abort","retry","ignore"],"answer":"abort"})",
          R"({"event":"dialog","caption":"Box","kind":"warning","text":"Again?","buttons":["retry","cancel"],"answer":"retry"})",
          R"({"event":"dialog","caption":"Warning","kind":"warning","text":"Sure?","buttons":["ok","cancel"],"answer":"ok"})",
          R"({"event":"dialog","caption":"Error","kind":"error","text":"Disk","buttons":["abort","retry","ignore"],"answer":"abort"})",
          Error(
              2,
              "answer yes: the dialog offers only abort, retry, ignore, so it was answered abort"),
          R"({"event":"dialog","caption":"Box","kind":"warning","text":"Again?","buttons":["retry","cancel"],"answer":"cancel"})",
          R"({"event":"dialog","caption":"Warning","kind":"warning","text":"Sure?","buttons":["ok","cancel"],"answer":"ok"})",
      }));
  // MessageBox returns Windows button IDs, while MessageDlg returns modal results.
  EXPECT_EQ(answers, (std::vector<int>{mrAbort, IDRETRY, mrOk, mrAbort, IDCANCEL, mrOk}));
}

// ---------------------------------------------------------------- modal loops

TEST_F(HostToolkitTest, AModalBlockActsInsideShowFormModal) {
  auto& form = MakeForm("frmTest");
  auto& name = Add<TEdit>(form, "edName", 8);
  Add<TButton>(form, "btnOk", 40).SetModalResult(mrOk);
  UseForm(form);
  // Inside the modal loop, set types into the edit, and state fails because a plain TForm has no
  // inspection. Clicking the mrOk button closes the form, so ShowFormModal returns 1.
  EXPECT_EQ(Run("modal\n"
                "  set edName abc\n"
                "  state\n"
                "  click btnOk\n"
                "end\n"),
            (std::vector<std::string>{
                Error(3, "the form \"frmTest\" shows no state"),
                R"({"event":"result","op":"ShowFormModal","value":1})",
            }));
  EXPECT_EQ(name.Text(), "abc");
  // Closing the modal loop hid the form.
  EXPECT_FALSE(form.Visible());
}

TEST_F(HostToolkitTest, OndialogBlocksActInTheirFormsLoopsAndTheirControlsComeFirst) {
  auto& form = MakeForm("frmTest");
  auto& name = Add<TEdit>(form, "edName", 8);
  Add<TButton>(form, "btnOk", 40).SetModalResult(mrOk);
  std::vector<int> picks;
  auto& pick = Add<TButton>(form, "btnPick", 72);
  pick.OnClick = [&](TObject*) {
    auto& dialog = MakeForm("frmPick");
    auto& edit = Add<TEdit>(dialog, "edName", 8);
    Add<TButton>(dialog, "btnOk", 40).SetModalResult(mrOk);
    picks.push_back(dialog.ShowModal());
    // Copies the dialog's edit into the form's edit, so the test can see that the block's set
    // reached the dialog.
    if (picks.back() == mrOk) name.SetText(edit.Text());
    dialog.Free();
  };
  UseForm(form);
  EXPECT_EQ(Run("ondialog FRMPICK\n"
                "  set edName 許功蓋\n"
                "  click btnPick\n"
                "  click btnOk\n"
                "end\n"
                "modal\n"
                "  click btnPick\n"
                "  click btnPick\n"
                "  click btnOk\n"
                "end\n"),
            (std::vector<std::string>{
                Error(3, "\"btnPick\" cannot be clicked now: its form waits for a modal form"),
                R"({"event":"result","op":"ShowFormModal","value":1})",
            }));
  // The first showing took the block, the second had none and was cancelled at once.
  EXPECT_EQ(picks, (std::vector<int>{mrOk, mrCancel}));
  EXPECT_EQ(name.Text(), Big5("許功蓋"));
  // While a dialog of the form's own is open, the code that opened it is still running:
  // neither the form nor the controller may go.
  form.Show();
  // Here frmTest is shown without a modal loop, and the dialog comes from clicking btnPick. Inside
  // the dialog, free, release and controller are each refused, and btnOk still closes it with
  // mrOk.
  EXPECT_EQ(Run("ondialog frmPick\n"
                "  free\n"
                "  release\n"
                "  controller\n"
                "  click btnOk\n"
                "end\n"
                "click btnPick\n"),
            (std::vector<std::string>{
                Error(2, "the form cannot be freed while a dialog of its own is open"),
                Error(3, "the controller cannot be released inside its modal form"),
                Error(4, "the controller cannot change inside its modal form"),
            }));
  EXPECT_EQ(picks.back(), mrOk);
  EXPECT_EQ(Application().ModalWatchdogTrips(), 0);
}

TEST_F(HostToolkitTest, AFormLeftOpenOrNoModalLoopForTheBlockIsAnError) {
  auto& form = MakeForm("frmTest");
  Add<TEdit>(form, "edName", 8);
  UseForm(form);
  // Actions that end with the form still open are an error on the modal command's own line, and
  // ShowFormModal then returns 2.
  EXPECT_EQ(Run("modal\n"
                "  set edName abc\n"
                "end\n"),
            (std::vector<std::string>{
                Error(1,
                      "the modal form \"frmTest\" was still open when its actions had ended: "
                      "it was closed as cancelled"),
                R"({"event":"result","op":"ShowFormModal","value":2})",
            }));
  form.Free();
  // After the form is freed, FormController shows nothing. The block is reported as not run
  // against its first action's line, the result is FormController's 2, and dump finds no form.
  EXPECT_EQ(Run("modal\n"
                "  set edName abc\n"
                "end\n"
                "dump\n"),
            (std::vector<std::string>{
                Error(2,
                      "not run: no modal loop took these actions: the controller showed no "
                      "form modally"),
                R"({"event":"result","op":"ShowFormModal","value":2})",
                R"({"event":"error","line":4,"message":"no form: the controller holds none"})",
            }));
}

// ---------------------------------------------------------------- inspection

TEST_F(HostToolkitTest, DumpWritesTheControlAndItsChildren) {
  auto& form = MakeForm("frmDump");
  form.SetCaption(Big5("報表"));
  auto& panel = Add<TPanel>(form, "pnTop", 0);
  panel.SetCaption("");
  Add<TLabel>(panel, "lblName", 4).SetCaption(Big5("名稱"));
  auto& date = Add<TMaskEdit>(panel, "meDate", 30);
  // The mask's middle field 0 keeps the literals out of Text: Text reads 20260102, while editText
  // shows 2026/01/02.
  date.SetEditMask("9999/99/99;0;_");
  date.SetText("20260102");
  date.SetHint("[F2]");
  auto& kind = Add<TComboBox>(form, "cboKind", 60);
  kind.SetStyle(csDropDownList);
  kind.Items().Add("A");
  kind.Items().Add(Big5("乙"));
  kind.SetItemIndex(1);
  auto& flag = Add<TCheckBox>(form, "chkFlag", 90);
  flag.SetChecked(true);
  flag.SetEnabled(false);
  form.Show();
  // Only meDate holds the focus, so it alone dumps "focused":true.
  date.SetFocus();
  UseForm(form);
  // A named dump writes that one control, and a bare dump writes the form with every child nested
  // inside. Tab orders count within each parent: meDate is 0 inside pnTop, while cboKind and
  // chkFlag are 1 and 2 on the form. The label dumps no tabOrder or focused field.
  EXPECT_EQ(
      Run("dump meDate\ndump\ndump nothing\n"),
      (std::vector<std::string>{
          R"({"event":"dump","class":"TMaskEdit","name":"meDate","text":"20260102","editText":"2026/01/02","visible":true,"enabled":true,"left":8,"top":30,"width":120,"height":24,"colour":-2147483643,"hint":"[F2]","tabOrder":0,"focused":true,"children":[]})",
          R"({"event":"dump","class":"TForm","name":"frmDump","caption":"報表","visible":true,"enabled":true,"left":0,"top":0,"width":400,"height":300,"colour":-2147483633,"hint":"","tabOrder":-1,"focused":false,"children":[)"
          R"({"class":"TPanel","name":"pnTop","caption":"","visible":true,"enabled":true,"left":8,"top":0,"width":120,"height":24,"colour":-2147483633,"hint":"","tabOrder":0,"focused":false,"children":[)"
          R"({"class":"TLabel","name":"lblName","caption":"名稱","visible":true,"enabled":true,"left":8,"top":4,"width":24,"height":11,"colour":-2147483633,"hint":"","children":[]},)"
          R"({"class":"TMaskEdit","name":"meDate","text":"20260102","editText":"2026/01/02","visible":true,"enabled":true,"left":8,"top":30,"width":120,"height":24,"colour":-2147483643,"hint":"[F2]","tabOrder":0,"focused":true,"children":[]}]},)"
          R"({"class":"TComboBox","name":"cboKind","text":"乙","visible":true,"enabled":true,"left":8,"top":60,"width":120,"height":24,"colour":-2147483643,"itemIndex":1,"items":["A","乙"],"hint":"","tabOrder":1,"focused":false,"children":[]},)"
          R"({"class":"TCheckBox","name":"chkFlag","caption":"","visible":true,"enabled":false,"left":8,"top":90,"width":120,"height":24,"colour":-2147483633,"checked":true,"hint":"","tabOrder":2,"focused":false,"children":[]}]})",
          Error(3, "no control \"nothing\" on the form \"frmDump\""),
      }));
}

TEST_F(HostToolkitTest, GetAndPropGoThroughPublishedProperties) {
  auto& form = MakeForm("frmTest");
  form.SetCaption("Options");
  auto& name = Add<TEdit>(form, "edName", 8);
  int changes = 0;
  name.OnChange = [&](TObject*) { ++changes; };
  auto& kind = Add<TComboBox>(form, "cboKind", 40);
  kind.Items().Add("A");
  auto& panel = Add<TPanel>(form, "sp01", 70);
  Add<TEdit>(panel, "edBegin", 0, &panel);
  form.Show();
  UseForm(form);
  // Property names match regardless of case but are reported in the published spelling. Booleans
  // read as 1 and 0, an event reads as whether a handler is set, an object reads as its class, an
  // unset reference reads as null, and a string list reads as an array. Each failing line is an
  // error of its own.
  EXPECT_EQ(
      Run("get frmTest Caption\n"
          "prop edName text 許\n"
          "get edName Enabled\n"
          "prop edName Enabled false\n"
          "get edName Color\n"
          "get edName OnChange\n"
          "get edName OnExit\n"
          "get cboKind Items\n"
          "get edName Font\n"
          "get edName PopupMenu\n"
          "prop sp01.edBegin Text x\n"
          "get edName Bogus\n"
          "prop edName Enabled maybe\n"
          "prop edName Font x\n"
          "prop edName Text 😀\n"
          "get sp01.edNone Text\n"),
      (std::vector<std::string>{
          R"({"event":"property","control":"frmTest","name":"Caption","value":"Options"})",
          R"({"event":"property","control":"edName","name":"Text","value":"許"})",
          R"({"event":"property","control":"edName","name":"Enabled","value":1})",
          R"({"event":"property","control":"edName","name":"Enabled","value":0})",
          R"({"event":"property","control":"edName","name":"Color","value":-2147483643})",
          R"({"event":"property","control":"edName","name":"OnChange","value":true})",
          R"({"event":"property","control":"edName","name":"OnExit","value":false})",
          R"({"event":"property","control":"cboKind","name":"Items","value":["A"]})",
          R"({"event":"property","control":"edName","name":"Font","value":{"class":"TFont"}})",
          R"({"event":"property","control":"edName","name":"PopupMenu","value":null})",
          R"({"event":"property","control":"sp01.edBegin","name":"Text","value":"x"})",
          Error(12, "\"edName\" (TEdit) has no published property \"Bogus\""),
          Error(13, "\"maybe\" is no integer (nor true or false)"),
          Error(14, "\"Font\" holds an object, which a script cannot write"),
          Error(15, "\"😀\" cannot be typed: code page 950 lacks some of its characters"),
          Error(16, "no control \"sp01.edNone\" on the form \"frmTest\""),
      }));
  EXPECT_EQ(name.Text(), Big5("許"));
  EXPECT_FALSE(name.Enabled());
  EXPECT_EQ(changes, 1);
}

TEST_F(HostToolkitTest, StateReadsTheFormsInspection) {
  auto& form = MakeForm<InspectedForm>("frmKRPQ07");
  form.Show();
  UseForm(form);
  // A named state reports the form's spelling of the field even when the script asks for it in
  // another case. A bare state lists every field in InspectableFields order.
  EXPECT_EQ(Run("state resultcode\n"
                "state ProgramID\n"
                "state Nothing\n"
                "state\n"),
            (std::vector<std::string>{
                R"({"event":"state","name":"ResultCode","value":2})",
                R"({"event":"state","name":"ProgramID","value":"KRPQ07"})",
                Error(3, "the form has no state field \"Nothing\""),
                R"({"event":"state","name":"ProgramID","value":"KRPQ07"})",
                R"({"event":"state","name":"ResultCode","value":2})",
                R"({"event":"state","name":"RequestRecord","value":{"lo":0,"items":["A",1]}})",
            }));
}

// ---------------------------------------------------------------- user actions

TEST_F(HostToolkitTest, TypingReplacesTheTextAsAUserWould) {
  auto& form = MakeForm("frmTest");
  auto& name = Add<TEdit>(form, "edName", 8);
  name.SetText("old text");
  std::vector<std::string> seen;
  name.OnChange = [&](TObject*) { seen.push_back(name.Text()); };
  auto& date = Add<TMaskEdit>(form, "meDate", 40);
  date.SetEditMask("9999/99/99;0;_");
  date.SetText("20250101");
  auto& kind = Add<TComboBox>(form, "cboKind", 70);
  for (const char* item : {"AB", "XYZ"}) kind.Items().Add(item);
  kind.SetText("AB");
  auto& panel = Add<TPanel>(form, "sp01", 100);
  auto& begin = Add<TEdit>(panel, "edBegin", 0, &panel);
  form.Show();
  UseForm(form);
  // set types into its named control, including a quoted text with blanks. focus and then type act
  // on the focused control, and an empty quoted text still counts as a TEXT. Only the unencodable
  // text and the bare type fail.
  EXPECT_EQ(Run("set edName ab\n"
                "set meDate 2026x0102\n"
                "set cboKind xyz\n"
                "set sp01.edBegin \"a b\"\n"
                "focus edName\n"
                "type \"\"\n"
                "type 😀\n"
                "type\n"),
            (std::vector<std::string>{
                Error(7, "\"😀\" cannot be typed: code page 950 lacks some of its characters"),
                Error(8, "usage: type TEXT (quote a text with blanks)"),
            }));
  // Typed one character at a time over the selected old text, then cleared with Delete.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "ab", ""}));
  EXPECT_EQ(date.Text(), "20260102");  // the mask refused the x
  EXPECT_EQ(kind.Text(), "xyz");
  // Typing xyz selected item 1, XYZ, so the match against item text ignores case.
  EXPECT_EQ(kind.ItemIndex(), 1);  // typing the text of an item selects it
  EXPECT_EQ(begin.Text(), "a b");
}

TEST_F(HostToolkitTest, SetTypesNothingWhenAHandlerKeepsTheFocus) {
  auto& form = MakeForm("frmTest");
  auto& first = Add<TEdit>(form, "edFirst", 8);
  auto& second = Add<TEdit>(form, "edSecond", 40);
  first.OnExit = [&](TObject*) { first.SetFocus(); };
  form.Show();
  first.SetFocus();
  UseForm(form);
  EXPECT_EQ(Run("set edSecond abc\nfocus edSecond\n"),
            (std::vector<std::string>{
                Error(1,
                      "nothing typed: the focus did not move to \"edSecond\", it is on "
                      "\"edFirst\""),
            }));
  EXPECT_EQ(second.Text(), "");
  EXPECT_TRUE(first.Focused());
}

TEST_F(HostToolkitTest, KeysArePressedInTurnOnceEveryNameIsKnown) {
  auto& form = MakeForm("frmTest");
  form.SetKeyPreview(true);
  std::vector<std::pair<Word, TShiftState>> pressed;
  form.OnKeyDown = [&](TObject*, Word& key, TShiftState shift) { pressed.push_back({key, shift}); };
  Add<TEdit>(form, "edName", 8);
  form.Show();
  UseForm(form);
  EXPECT_EQ(Run("key F2 Bogus\n"
                "key\n"
                "key F2 Ctrl+Right shift+f2\n"),
            (std::vector<std::string>{
                Error(1, "\"Bogus\" is no key name"),
                Error(2, "usage: key KEY... (F2, Enter, Ctrl+Right, ...)"),
            }));
  EXPECT_EQ(pressed, (std::vector<std::pair<Word, TShiftState>>{
                         {VK_F2, {}}, {VK_RIGHT, {ssCtrl}}, {VK_F2, {ssShift}}}));
  form.Hide();
  // Once the form is hidden, no form has the focus to take a key.
  EXPECT_EQ(Run("key Enter\n"), (std::vector<std::string>{Error(1, "no form has the focus")}));
}

TEST_F(HostToolkitTest, ClicksPicksAndPagesActAsAUserOrSayWhyNot) {
  auto& form = MakeForm("frmTest");
  std::vector<std::string> log;
  auto& ok = Add<TButton>(form, "btnOk", 8);
  ok.OnClick = [&](TObject*) { log.push_back("click"); };
  Add<TButton>(form, "btnHidden", 40).Hide();
  auto& panel = Add<TPanel>(form, "pnOff", 70);
  panel.SetEnabled(false);
  Add<TButton>(panel, "btnInside", 0);
  auto& kind = Add<TComboBox>(form, "cboKind", 100);
  kind.SetStyle(csDropDownList);
  for (const char* item : {"A", "B", "C"}) kind.Items().Add(item);
  kind.OnSelect = [&](TObject*) { log.push_back("select " + std::to_string(kind.ItemIndex())); };
  auto& rows = Add<TListView>(form, "lvRows", 130);
  rows.SetViewStyle(vsReport);
  rows.SetBounds(8, 130, 200, 80);
  rows.Columns().Add().SetWidth(100);
  for (const char* caption : {"r0", "r1"}) rows.Items().Add().SetCaption(caption);
  auto& pages = Add<TPageControl>(form, "pgOption", 220);
  pages.SetBounds(150, 8, 200, 100);
  for (const char* caption : {"one", "two"}) {
    auto& sheet = Create<TTabSheet>(&form);
    sheet.SetPageControl(&pages);
    sheet.SetCaption(caption);
  }
  pages.OnChange = [&](TObject*) {
    log.push_back("page " + std::to_string(pages.ActivePageIndex()));
  };
  form.Show();
  UseForm(form);
  // click refuses a hidden control and a control inside a disabled parent. pnOff.btnInside is not
  // found because the form owns the button. select takes a zero-based index and names the valid
  // range when it fails. page names no control and acts on pgOption.
  EXPECT_EQ(Run("click btnOk\n"
                "click btnHidden\n"
                "click pnOff.btnInside\n"
                "click btnInside\n"
                "select cboKind 2\n"
                "select cboKind 3\n"
                "select lvRows 1\n"
                "select btnOk 0\n"
                "page 1\n"
                "page 2\n"
                "select cboKind x\n"),
            (std::vector<std::string>{
                Error(2, "\"btnHidden\" cannot be clicked now: it is not showing"),
                Error(3, "no control \"pnOff.btnInside\" on the form \"frmTest\""),
                Error(4, "\"btnInside\" cannot be clicked now: it is on a disabled TPanel"),
                Error(6, "\"cboKind\" has no item 3: it has 3 (0 to 2)"),
                Error(8,
                      "\"btnOk\" is a TButton: select picks combo items, list rows, grid rows "
                      "and page tabs"),
                Error(10, "\"pgOption\" has no tab 2: it has 2 (0 to 1)"),
                Error(11, "\"x\" is no index"),
            }));
  // The list row has no handler to log, so its pick shows only in Selected.
  EXPECT_EQ(log, (std::vector<std::string>{"click", "select 2", "page 1"}));
  EXPECT_EQ(rows.Selected(), &rows.Items()[1]);
}

TEST_F(HostToolkitTest, DoubleClicksAndPastesActAsAUserOrSayWhyNot) {
  auto& form = MakeForm("frmTest");
  form.SetKeyPreview(true);
  std::vector<std::string> log;
  auto& rows = Add<TListView>(form, "lvRows", 8);
  rows.SetViewStyle(vsReport);
  rows.SetBounds(8, 8, 200, 80);
  rows.Columns().Add().SetWidth(100);
  for (const char* caption : {"r0", "r1"}) rows.Items().Add().SetCaption(caption);
  rows.OnDblClick = [&](TObject*) {
    log.push_back("dblclick " + (rows.ItemFocused() ? rows.ItemFocused()->Caption() : "-"));
  };
  auto& first = Add<TEdit>(form, "edFirst", 100);
  Add<TEdit>(form, "edSecond", 130);
  form.OnKeyDown = [&](TObject*, Word& key, TShiftState shift) {
    // Only Ctrl alone with V logs, naming the active control and the clipboard's text.
    if (key == 'V' && shift == TShiftState{ssCtrl})
      log.push_back("Ctrl+V in " + form.ActiveControl()->Name() + ": " + Clipboard().AsText());
  };
  form.Show();
  UseForm(form);
  // dblclick focuses the row before OnDblClick runs, so the handler sees r1. paste puts the text
  // on the clipboard and presses Ctrl+V in the control, which the form sees through KeyPreview.
  // The escaped \r\n in a quoted word becomes a real line break.
  EXPECT_EQ(Run("dblclick lvRows 1\n"
                "dblclick edFirst 0\n"
                "dblclick lvRows 2\n"
                "dblclick\n"
                "paste edFirst \"A1\\r\\nA2\"\n"
                "paste edSecond 許\n"
                "paste edFirst\n"),
            (std::vector<std::string>{
                Error(2, "\"edFirst\" is a TEdit: only a list view has rows to double-click"),
                Error(3, "\"lvRows\" has no row 2: it has 2 (0 to 1)"),
                Error(4, "usage: dblclick CONTROL [ROW]"),
                Error(7, "usage: paste CONTROL TEXT (quote a text with blanks or line breaks)"),
            }));
  EXPECT_EQ(log, (std::vector<std::string>{"dblclick r1", "Ctrl+V in edFirst: A1\r\nA2",
                                           "Ctrl+V in edSecond: " + Big5("許")}));

  // A handler that keeps the focus elsewhere: nothing goes on the clipboard.
  first.OnExit = [&](TObject*) { first.SetFocus(); };
  first.SetFocus();
  log.clear();
  EXPECT_EQ(
      Run("paste edSecond B\n"),
      (std::vector<std::string>{Error(
          1, "nothing pasted: the focus did not move to \"edSecond\", it is on \"edFirst\"")}));
  EXPECT_TRUE(log.empty());
  // The clipboard still holds the text from the earlier paste into edSecond.
  EXPECT_EQ(Clipboard().AsText(), Big5("許"));
}

}  // namespace
}  // namespace krp::host
