// Form life cycle, window messages (sent and posted) and modal loops.
#include "platform/ui/ButtonControls.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiExceptions.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp::testing {
namespace {

// A message number of this test's own, answered by TOwnMessagesForm with Result 1, so the test can
// tell whether a sent or a posted copy reached the form.
constexpr UINT WM_F2_ON_CONTROL = WM_USER + 10;

// A form class that handles its own messages, as option forms do.
class TOwnMessagesForm : public TForm {
 public:
  // One "F2:<name>" entry per private message in arrival order, or "F2:none" when LParam no longer
  // yields a control.
  std::vector<std::string> Seen;
  // Set from ActiveControl at the moment CM_FOCUSCHANGED arrives, so it shows which control the
  // form thought was active then.
  TWinControl* LastFocused = nullptr;
  int Moves = 0;
  // The private message is consumed here and never reaches the inherited procedure; the focus and
  // move messages are only observed and then passed on, so the base form still handles them.
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_F2_ON_CONTROL) {
      // The test expects LParamTo to give null when the object behind LParam was freed between
      // posting and delivery.
      auto* control = LParamTo<TWinControl>(m.LParam);
      Seen.push_back("F2:" + (control != nullptr ? control->Name() : std::string("none")));
      m.Result = 1;
      return;
    }
    if (m.Msg == CM_FOCUSCHANGED) LastFocused = ActiveControl();
    if (m.Msg == WM_MOVE) ++Moves;
    inherited::WndProc(m);
  }
};

class FormsTest : public UiTest {};

// caFree defers the free: Close runs OnClose only, and hide and destroy follow when the message
// loop next runs.
TEST_F(FormsTest, LifeCycleEventsComeInOrderAndCloseActionFreeReleasesLater) {
  EventLog log;
  auto& form = Create<TForm>(nullptr);
  form.OnShow = log.Notify("show");
  form.OnHide = log.Notify("hide");
  form.OnDestroy = log.Notify("destroy");
  form.OnClose = [&](TObject*, TCloseAction& action) {
    log.Add("close");
    action = caFree;
  };
  // The reference turns false once the form is destroyed, so the test can see when the free
  // happens without touching the form.
  ObjectRef<TForm> ref(&form);
  form.Show();
  form.Close();
  EXPECT_EQ(log.Joined(), "show close");
  ASSERT_TRUE(ref);  // released, not yet freed
  // The queued release runs here; the expected log puts hide before destroy.
  Application().ProcessMessages();
  EXPECT_FALSE(ref);
  EXPECT_EQ(log.Joined(), "show close hide destroy");
  // A form count of zero shows the freed form also left the screen's list.
  EXPECT_EQ(Screen().FormCount(), 0);
}

// errors holds the text of each reported exception in order; none of them escapes Show or Free.
TEST_F(FormsTest, FailingShowAndHideHandlersAreReportedAndTheFormStillShowsHidesAndGoes) {
  auto& form = Create<TForm>(nullptr);
  // The throwing handler does not stop Show: the form is visible and active afterwards.
  form.OnShow = [](TObject*) { throw EConvertError("show failed"); };
  form.OnHide = [](TObject*) { throw EConvertError("hide failed"); };
  ObjectRef<TForm> ref(&form);
  form.Show();
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(Screen().ActiveForm(), &form);
  // Freeing hides the form first: the failure must not leave it half destroyed.
  form.Free();
  EXPECT_FALSE(ref);
  EXPECT_EQ(Screen().FormCount(), 0);
  EXPECT_EQ(errors, (std::vector<std::string>{"show failed", "hide failed"}));
}

TEST_F(FormsTest, OnCreateRunsAfterConstructionAndCloseActionsApply) {
  struct TCreating : TForm {
    // OnCreate is set inside the constructor, yet the test expects it to run afterwards and
    // overwrite "not yet" with the form's caption, which is empty.
    TCreating() {
      OnCreate = [this](TObject*) { created = Caption(); };
    }
    std::string created = "not yet";
  };
  auto& form = Create<TCreating>(nullptr);
  EXPECT_EQ(form.created, "");
  form.Show();
  // next picks the action each Close applies: caNone leaves the form shown, caMinimize sets
  // wsMinimized, caHide hides it.
  TCloseAction next = caNone;
  form.OnClose = [&](TObject*, TCloseAction& action) { action = next; };
  form.Close();
  EXPECT_TRUE(form.Visible());  // caNone keeps it
  next = caMinimize;
  form.Close();
  EXPECT_EQ(form.WindowState(), wsMinimized);
  next = caHide;
  form.Close();
  EXPECT_FALSE(form.Visible());
  bool canClose = false;
  // An OnCloseQuery that answers false vetoes the close, so the shown form stays visible.
  form.OnCloseQuery = [&](TObject*, bool& ok) { ok = canClose; };
  form.Show();
  form.Close();
  EXPECT_TRUE(form.Visible());
}

TEST_F(FormsTest, APostedCloseRequestTakesEffectWhenTheLoopRuns) {
  auto& form = ShownForm();
  int closes = 0;
  form.OnClose = [&](TObject*, TCloseAction&) { ++closes; };
  // PostMessage only queues WM_CLOSE; OnClose has not run when it returns.
  PostMessage(form.Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(form.Visible());
  // Exactly the one posted message waits in the queue.
  EXPECT_EQ(Application().PendingMessageCount(), 1);
  Application().ProcessMessages();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(form.Visible());
}

TEST_F(FormsTest, MessagesCarryControlsAndReachTheFormsWindowProcedure) {
  auto& form = ShownForm<TOwnMessagesForm>();
  auto& edit = Create<TEdit>(&form);
  edit.SetName("ed06");
  edit.SetParent(&form);
  // Sent: handled before SendMessage returns.
  EXPECT_EQ(SendMessage(form.Handle(), WM_F2_ON_CONTROL, 0, ObjectToLParam(&edit)), 1);
  EXPECT_EQ(form.Seen, (std::vector<std::string>{"F2:ed06"}));
  // Posted: handled by the loop; a control freed meanwhile arrives as null.
  PostMessage(form.Handle(), WM_F2_ON_CONTROL, 0, ObjectToLParam(&edit));
  // Freeing the edit after posting makes the queued LParam resolve to null on delivery.
  edit.Free();
  Application().ProcessMessages();
  EXPECT_EQ(form.Seen.back(), "F2:none");
  // The focus-changed notification and the move message.
  auto& other = Create<TEdit>(&form);
  other.SetName("other");
  other.SetParent(&form);
  // Focusing the new edit raises CM_FOCUSCHANGED with ActiveControl already pointing at it.
  other.SetFocus();
  EXPECT_EQ(form.LastFocused, &other);
  // Moving the form by 10 pixels produces exactly one WM_MOVE.
  form.SetLeft(form.Left() + 10);
  EXPECT_EQ(form.Moves, 1);
  // A message to a window that is gone is dropped.
  HWND handle = form.Handle();
  form.Free();
  // Both calls to the freed form's handle fail: PostMessage returns false and SendMessage 0.
  EXPECT_FALSE(PostMessage(handle, WM_CLOSE, 0, 0));
  EXPECT_EQ(SendMessage(handle, WM_CLOSE, 0, 0), 0);
}

// ShowModal hands the dialog to the driver set with SetModalDriver; the driver's click on the
// button whose ModalResult is mrOk ends the loop with mrOk.
TEST_F(FormsTest, ShowModalRunsTheDriverAndReturnsTheModalResult) {
  auto& owner = ShownForm();
  auto& dialog = Create<TForm>(&owner);
  auto& ok = Create<TButton>(&dialog);
  ok.SetName("OK");
  ok.SetParent(&dialog);
  ok.SetModalResult(mrOk);
  std::vector<std::string> seen;
  Application().SetModalDriver([&](TCustomForm& form) {
    seen.push_back("active:" + std::to_string(Screen().ActiveForm() == &form));
    // While the dialog is modal its owner accepts no input; the test expects input to return once
    // ShowModal ends.
    seen.push_back("owner takes input:" + std::to_string(Input::AcceptsInput(owner)));
    // FindComponent looks the button up by the name "OK" given above.
    Input::Click(*static_cast<TControl*>(form.FindComponent("OK")));
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(seen, (std::vector<std::string>{"active:1", "owner takes input:0"}));
  EXPECT_FALSE(dialog.Visible());
  EXPECT_EQ(Screen().ActiveForm(), &owner);
  EXPECT_TRUE(Input::AcceptsInput(owner));
  // ShowModal on a form that is already visible throws EInvalidOperation.
  EXPECT_THROW(
      {
        dialog.Show();
        dialog.ShowModal();
      },
      EInvalidOperation);
}

TEST_F(FormsTest, WithoutADriverAModalFormEndsAsCancelled) {
  auto& dialog = Create<TForm>(nullptr);
  EventLog log;
  dialog.OnShow = log.Notify("show");
  dialog.OnHide = log.Notify("hide");
  dialog.OnClose = [&](TObject*, TCloseAction& action) {
    log.Add("close");
    action = caFree;
  };
  ObjectRef<TForm> ref(&dialog);
  // With no driver the loop ends at once as mrCancel, running close and hide; caFree again waits
  // for the next loop.
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_EQ(log.Joined(), "show close hide");
  EXPECT_TRUE(ref);  // freed by the loop that runs next
  Application().ProcessMessages();
  EXPECT_FALSE(ref);
}

TEST_F(FormsTest, TheWatchdogEndsALoopThatNeverCloses) {
  auto& dialog = Create<TForm>(nullptr);
  int trips = 0;
  Application().OnModalWatchdog = [&](TCustomForm&) { ++trips; };
  // A driver that does nothing leaves the loop with no way to end, so the watchdog trips once and
  // ShowModal returns mrCancel.
  Application().SetModalDriver([](TCustomForm&) { /* a user who never answers */ });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_EQ(trips, 1);
  EXPECT_EQ(Application().ModalWatchdogTrips(), 1);
  // A loop kept busy by a message that reposts itself trips it as well.
  struct TBusy : TForm {
    // Each WM_USER posts another, so the queue never empties while the loop runs.
    void WndProc(TMessage& m) override {
      if (m.Msg == WM_USER) {
        PostMessage(Handle(), WM_USER, 0, 0);
        return;
      }
      inherited::WndProc(m);
    }
  };
  auto& busy = Create<TBusy>(nullptr);
  // With the limit at 5 the endlessly busy loop trips the watchdog a second time instead of
  // running forever.
  Application().ModalIterationLimit = 5;
  Application().SetModalDriver([](TCustomForm& f) { PostMessage(f.Handle(), WM_USER, 0, 0); });
  EXPECT_EQ(busy.ShowModal(), mrCancel);
  EXPECT_EQ(trips, 2);
  Application().Reset();  // the trips were expected here
}

TEST_F(FormsTest, ModalLoopsNestAndTheDriverSeesEachForm) {
  auto& outer = Create<TForm>(nullptr);
  outer.SetName("outer");
  auto& inner = Create<TForm>(&outer);
  inner.SetName("inner");
  std::vector<std::string> order;
  Application().SetModalDriver([&](TCustomForm& form) {
    // ModalLevel counts nested modal loops: 1 inside outer's, 2 inside inner's.
    order.push_back(form.Name() + "@" + std::to_string(Application().ModalLevel()));
    if (&form == &outer) {
      // inner's loop runs inside outer's driver; the test expects its mrNo to print as 7.
      order.push_back("inner gave " + std::to_string(inner.ShowModal()));
      // Setting the modal result after the inner loop ends the outer loop with mrYes.
      form.SetModalResult(mrYes);
    } else {
      form.SetModalResult(mrNo);
    }
  });
  EXPECT_EQ(outer.ShowModal(), mrYes);
  EXPECT_EQ(order, (std::vector<std::string>{"outer@1", "inner@2", "inner gave 7"}));
}

TEST_F(FormsTest, ExceptionsFromHandlersOfUserActionsGoToTheApplication) {
  auto& form = ShownForm();
  auto& button = Create<TButton>(&form);
  button.SetParent(&form);
  button.OnClick = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
  // An exception from a handler run through user input goes to Application's OnException and is
  // recorded in errors.
  Input::Click(button);
  EXPECT_EQ(errors, (std::vector<std::string>{"'x' is not a valid integer value"}));
  // Without a handler of its own the application shows the platform's error box.
  Application().OnException = nullptr;
  Input::Click(button);
  ASSERT_NE(Dialogs().Last(), nullptr);
  EXPECT_EQ(Dialogs().Last()->Kind, TDialogKind::MessageBox);
  EXPECT_EQ(Dialogs().Last()->Type, mtError);
  // The error box adds a full stop to the exception's message.
  EXPECT_EQ(Dialogs().Last()->Text, "'x' is not a valid integer value.");
  // Called directly, a handler's exception reaches the caller.
  EXPECT_THROW(button.Click(), EConvertError);
  // The silent exception ends the action and shows nothing.
  std::size_t shown = Dialogs().Log().size();
  // Abort raises the silent exception: the click ends and the dialog log does not grow.
  button.OnClick = [](TObject*) { Abort(); };
  Input::Click(button);
  EXPECT_EQ(Dialogs().Log().size(), shown);
}

}  // namespace
}  // namespace krp::testing
