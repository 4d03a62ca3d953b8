/*
 * Tests the controller a host uses to drive one of the module's forms. GetController makes a
 * TDLLRPCtrller, the host sets Manager and OnNotify, and SetParams logs in and creates the form.
 * Visibility, modal showing, host calls and FreeForm then act on that form. HostView records each
 * notification together with the controller's outcome at that moment, and its OnCode hook lets a
 * test act from inside a notification, even freeing the form or the controller. The codes 256,
 * 272, 288 and 304 stand for the form being created, shown, hidden and destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "forms/KRPQ07CF.h"
#include "lib/VantorINI.h"
#include "module/DLLFunc.h"
#include "module/DLLRPCtrller.h"
#include "partners/Partners.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"
#include "platform/ui/Input.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp::testing {

// A form whose own show handling fails.
class TfrmFailingShow : public TfrmKRPQ07 {
  // The base FormShow runs first, so the form is fully shown before the exception leaves the
  // handler.
  KRP_CLASS(TfrmFailingShow, TfrmKRPQ07)
  void FormShow(TObject* sender) override {
    TfrmKRPQ07::FormShow(sender);
    throw Exception("show failed");
  }
};
KRP_DEFINE_COMPONENT(TfrmFailingShow, [](auto&) {})

namespace {

// What a host sees: the notifications, and the outcome the controller holds at each.
struct HostView {
  // A snapshot taken as each notification arrives, since the controller's state may change right
  // after it.
  struct Seen {
    std::int32_t Code;
    std::int32_t ResultCode;
    Variant ResultValue;
    bool Freed;
  };
  std::vector<Seen> Notifications;
  std::function<void(TDLLBaseController&, std::int32_t)> OnCode;

  // A static function matching the controller's callback signature; receiver is the HostView that
  // NewController registers.
  static void Notify(void* receiver, std::int32_t code, TDLLBaseController* sender) {
    auto& view = *static_cast<HostView*>(receiver);
    // The snapshot is recorded before OnCode runs, so it reflects the state before any freeing
    // that OnCode does.
    view.Notifications.push_back(
        {code, sender->ResultCode, sender->ResultValue, sender->FormFreed() == HOST_TRUE});
    if (view.OnCode) view.OnCode(*sender, code);
  }
  std::vector<std::int32_t> Codes() const {
    std::vector<std::int32_t> codes;
    for (const Seen& s : Notifications) codes.push_back(s.Code);
    return codes;
  }
};

class ControllerTest : public UiTest {
 protected:
  TempFolder installation;
  void SetUp() override {
    UiTest::SetUp();
    // The default installation registry gives the module's configuration readers a folder to read.
    LoadRegistryText(DefaultInstallationRegistry(installation.Path()));
    SetModuleFileNameOverride(AnsiString("/opt/krp/bin/KRPQ07C.so"));
    frmBaseGeneClass = &TfrmKRPQ07::StaticClassInfo();
    store = std::make_unique<partners::PartnerStore>();
    partners::RegisterPartners(*store);
  }
  void TearDown() override {
    // Controllers go first: one still holding a form notifies while it is destroyed, and its form
    // must be gone before the UI teardown.
    controllers.clear();
    UiTest::TearDown();
    partners::UnregisterPartners();
    store.reset();
    frmBaseGeneClass = nullptr;
    SetModuleFileNameOverride(std::nullopt);
    ClearRegistry();
  }

  // A controller as a host sets it up: manager and notification handler.
  TDLLRPCtrller& NewController(HostView& host) {
    // GetController returns a base pointer; the cast checks that the configured class is the
    // report controller.
    controllers.emplace_back(GetController());
    auto& controller = dynamic_cast<TDLLRPCtrller&>(*controllers.back());
    controller.Manager = CreateOleObject(partners::kWorkCenterManagerProgId);
    controller.OnNotify = {&host, &HostView::Notify};
    return controller;
  }
  // The login is a five-element array; its third element names the database.
  static Variant Login() { return Variant::ArrayOf({u"KV", u"SDTest", u"SDTest", 0, u""}); }

  std::unique_ptr<partners::PartnerStore> store;
  // The hosts' views outlive their controllers, which may still notify when they go.
  HostView view, second;
  std::vector<std::unique_ptr<TDLLBaseController>> controllers;
};

TEST_F(ControllerTest, AFormShownAndClosedNotifiesInOrderWithItsOutcomeBeforeTheLast) {
  TDLLRPCtrller& controller = NewController(view);
  // Before SetParams there is no form, and FormFreed already answers true.
  EXPECT_EQ(controller.FormFreed(), HOST_TRUE);
  ASSERT_EQ(controller.SetParams(Login()), 0);
  ASSERT_TRUE(controller.Form);
  EXPECT_TRUE(controller.Form->Manager == controller.Manager);
  EXPECT_EQ(controller.GetFormVisible(), HOST_FALSE);

  controller.SetFormVisible(1);
  EXPECT_EQ(controller.GetFormVisible(), HOST_TRUE);
  // The form's own show handling ran before the notification.
  EXPECT_EQ(AnsiToUtf8(controller.Form->Caption()), "主件品號結構表[測試公司]");
  EXPECT_EQ(controller.GetVersion(), u"870401-0.00.00");
  EXPECT_NE(controller.GetFormHandle(), 0);

  // Cancel after a submission that kept the form: the job number stays with the outcome.
  controller.Form->ResultCode = 1;
  controller.Form->ResultValue = Variant(u"00000001");
  ASSERT_TRUE(Input::Click(*controller.Form->btnCancel));
  // The form's release is posted, so messages must be processed before it is destroyed.
  Application().ProcessMessages();

  EXPECT_EQ(view.Codes(), (std::vector<std::int32_t>{256, 272, 288, 304}));
  const HostView::Seen& last = view.Notifications.back();
  EXPECT_EQ(last.ResultCode, 2);
  EXPECT_EQ(last.ResultValue, Variant(u"00000001"));
  EXPECT_EQ(controller.FormFreed(), HOST_TRUE);
  EXPECT_EQ(controller.ResultCode, 2);

  // The next SetParams makes a new form.
  EXPECT_EQ(controller.SetParams(Login()), 0);
  EXPECT_EQ(view.Codes().back(), 256);
}

TEST_F(ControllerTest, ASecondSetParamsIsDeclinedAndTheEventsStayChainedOnce) {
  TDLLRPCtrller& controller = NewController(view);
  ASSERT_EQ(controller.SetParams(Login()), 0);
  // The second SetParams is declined while a form exists, and showing afterwards notifies only
  // once, which shows the events were not chained twice.
  EXPECT_EQ(controller.SetParams(Login()), -1);
  controller.SetFormVisible(1);
  EXPECT_EQ(view.Codes(), (std::vector<std::int32_t>{256, 272}));
}

TEST_F(ControllerTest, ControllersAreIndependentAndAFailedStartIsMinusOne) {
  TDLLRPCtrller& a = NewController(view);
  TDLLRPCtrller& b = NewController(second);
  EXPECT_NE(&a, &b);
  ASSERT_EQ(a.SetParams(Login()), 0);
  EXPECT_EQ(b.FormFreed(), HOST_TRUE);
  // An old database: the form shows why, answers -1 and closes itself.
  EXPECT_EQ(b.SetParams(Variant::ArrayOf({u"KV", u"SDTest", u"SDOLD", 0, u""})), -1);
  Application().ProcessMessages();
  EXPECT_EQ(b.FormFreed(), HOST_TRUE);
  // The failed start creates and destroys its own form without showing it; the other controller's
  // form is unaffected.
  EXPECT_EQ(second.Codes(), (std::vector<std::int32_t>{256, 304}));
  EXPECT_EQ(a.FormFreed(), HOST_FALSE);
  EXPECT_EQ(view.Codes(), (std::vector<std::int32_t>{256}));
}

TEST_F(ControllerTest, MissingClassesRaiseTheModulesInternalErrors) {
  TDLLRPCtrller& controller = NewController(view);
  // Without a form class, SetParams raises before creating a form, so nothing is notified.
  frmBaseGeneClass = nullptr;
  try {
    controller.SetParams(Login());
    ADD_FAILURE() << "SetParams went on without a form class";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "TAV DLL Internal Error :\rNot Assign \"frmBaseGeneClass\" varible");
  }
  EXPECT_FALSE(controller.Form);
  EXPECT_TRUE(view.Notifications.empty());

  // The controller class is global, so it is restored for the rest of the test.
  const TDLLControllerClass saved = DLLControllerClass;
  DLLControllerClass = nullptr;
  try {
    // The result is deleted in case a controller is returned after all.
    delete GetController();
    ADD_FAILURE() << "GetController made a controller without a class";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(),
                 "TAV DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible");
  }
  DLLControllerClass = saved;
}

TEST_F(ControllerTest, WithoutAFormEveryOperationAnswersItsDefault) {
  TDLLRPCtrller& controller = NewController(view);
  Variant info(u"untouched");
  // Without a form, GetFormInfo answers -1 and leaves the caller's variant alone.
  EXPECT_EQ(controller.GetFormInfo(info), -1);
  EXPECT_EQ(info, Variant(u"untouched"));
  EXPECT_EQ(controller.GetVersion(), u"");
  EXPECT_EQ(controller.GetFormVisible(), HOST_FALSE);
  EXPECT_EQ(controller.GetFormHandle(), 0);
  // ShowFormModal answers 2 when there is no form to show.
  EXPECT_EQ(controller.ShowFormModal(), Variant(2));
  EXPECT_EQ(controller.SetConditions(Variant::ArrayOf({0, Variant()})), -1);
  EXPECT_EQ(controller.HostCall(5, Variant::ArrayOf({0, Variant()})), -1);
  controller.SetFormVisible(1);
  controller.FreeForm();
  EXPECT_TRUE(view.Notifications.empty());
}

TEST_F(ControllerTest, HostCallsHandOnlyPackagesOfKindsFiveAndNine) {
  TDLLRPCtrller& controller = NewController(view);
  ASSERT_EQ(controller.SetParams(Login()), 0);
  const Variant showPackage = Variant::ArrayOf({u"", Variant::ArrayOf({0, Variant()})});

  // Kind 7 is refused without showing, as are a package that is no array and a Null condition set.
  EXPECT_EQ(controller.HostCall(7, showPackage), -1);
  EXPECT_EQ(controller.GetFormVisible(), HOST_FALSE);
  EXPECT_EQ(controller.HostCall(5, Variant(u"no array")), -1);
  EXPECT_EQ(controller.SetConditions(Variant::Null()), -1);
  EXPECT_EQ(controller.HostCall(9, showPackage), 0);
  EXPECT_EQ(controller.GetFormVisible(), HOST_TRUE);
  controller.SetFormVisible(0);
  // SetConditions shows the hidden form again, giving the second 272.
  EXPECT_EQ(controller.SetConditions(showPackage), 0);
  EXPECT_EQ(controller.GetFormVisible(), HOST_TRUE);
  EXPECT_EQ(view.Codes(), (std::vector<std::int32_t>{256, 272, 288, 272}));
}

TEST_F(ControllerTest, FormInfoTellsWhoIsLoggedIntoWhichProgram) {
  TDLLRPCtrller& controller = NewController(view);
  ASSERT_EQ(controller.SetParams(Login()), 0);
  Variant info;
  ASSERT_EQ(controller.GetFormInfo(info), 0);
  EXPECT_EQ(info.LowBound(), 0);
  // Four entries: user, database, program and the program's caption.
  EXPECT_EQ(info.HighBound(), 3);
  EXPECT_EQ(info[0], Variant(u"KV"));
  EXPECT_EQ(info[1], Variant(u"SDTest"));
  EXPECT_EQ(info[2], Variant(u"KRPQ07"));
  EXPECT_EQ(AnsiToUtf8(info[3].AsString()), "主件品號結構表");
}

TEST_F(ControllerTest, FreeingDuringTheFormsDestructionDoesNothingMore) {
  TDLLRPCtrller& controller = NewController(view);
  view.OnCode = [](TDLLBaseController& sender, std::int32_t code) {
    // A FreeForm made from inside the destroyed notification must not free or notify again.
    if (code == NOTIFY_FORM_DESTROYED) sender.FreeForm();
  };
  ASSERT_EQ(controller.SetParams(Login()), 0);
  controller.FreeForm();
  EXPECT_EQ(view.Codes(), (std::vector<std::int32_t>{256, 304}));
  EXPECT_EQ(controller.FormFreed(), HOST_TRUE);

  // A controller freed with its form still open reports the form's end as it goes.
  TDLLRPCtrller& closing = NewController(second);
  ASSERT_EQ(closing.SetParams(Login()), 0);
  closing.SetFormVisible(1);
  // Destroying the controller with its form shown produces the hide and destroy notifications as
  // it goes.
  controllers.pop_back();
  EXPECT_EQ(second.Codes(), (std::vector<std::int32_t>{256, 272, 288, 304}));
}

// A host may free the form, or the controller with it, from inside any notification; the
// module's code that raised it must then touch neither. Shown modelessly (show, hide,
// free) and modally (a loop the user cancels), every notification that still has a form
// to report comes once, in order.
TEST_F(ControllerTest, AHostMayFreeTheFormOrTheControllerInAnyNotification) {
  enum What { kForm, kController };
  struct Case {
    std::int32_t FreedOn;
    What Freed;
    std::vector<std::int32_t> Codes;
  } cases[] = {
      // Freed while being created: the events were not chained yet.
      {NOTIFY_FORM_CREATED, kForm, {256}},
      {NOTIFY_FORM_CREATED, kController, {256}},
      {NOTIFY_FORM_SHOWN, kForm, {256, 272, 288, 304}},
      {NOTIFY_FORM_SHOWN, kController, {256, 272, 288, 304}},
      {NOTIFY_FORM_HIDDEN, kForm, {256, 272, 288, 304}},
      {NOTIFY_FORM_HIDDEN, kController, {256, 272, 288, 304}},
      {NOTIFY_FORM_DESTROYED, kForm, {256, 272, 288, 304}},
      {NOTIFY_FORM_DESTROYED, kController, {256, 272, 288, 304}},
  };
  // In the modal loop, the driver presses cancel so the loop ends without user input.
  Application().SetModalDriver(
      [](TCustomForm& form) { Input::Click(*static_cast<TfrmBaseGene&>(form).btnCancel); });
  for (bool modal : {false, true}) {
    for (const Case& c : cases) {
      const std::string label = std::to_string(c.FreedOn) +
                                (c.Freed == kForm ? " form" : " controller") +
                                (modal ? " modal" : " modeless");
      view.Notifications.clear();
      NewController(view);
      auto& controller = dynamic_cast<TDLLRPCtrller&>(*controllers.back());
      bool done = false;
      view.OnCode = [&](TDLLBaseController& sender, std::int32_t code) {
        // done makes only the first matching notification act.
        if (code != c.FreedOn || done) return;
        done = true;
        if (c.Freed == kForm) {
          sender.FreeForm();
        } else {
          // The controller is destroyed when this block ends, still inside the notification.
          const std::unique_ptr<TDLLBaseController> freed = std::move(controllers.back());
          controllers.pop_back();
        }
      };
      // controllers is checked first because the controller reference is invalid once its owner
      // has been destroyed.
      auto alive = [&] { return !controllers.empty() && controller.Form; };
      controller.SetParams(Login());
      if (modal) {
        if (alive()) controller.ShowFormModal();
      } else {
        if (alive()) controller.SetFormVisible(1);
        if (alive()) controller.SetFormVisible(0);
        if (alive()) controller.FreeForm();
      }
      Application().ProcessMessages();
      EXPECT_TRUE(done) << label;
      EXPECT_FALSE(alive()) << label;
      EXPECT_EQ(view.Codes(), c.Codes) << label;
      // errors collects what the UI layer reported; freeing from a notification must raise
      // nothing.
      EXPECT_TRUE(errors.empty()) << label << ": " << (errors.empty() ? "" : errors[0]);
      errors.clear();
      controllers.clear();
    }
  }
}

TEST_F(ControllerTest, AModalFormReturnsItsResultAndFreesItself) {
  TDLLRPCtrller& controller = NewController(view);
  ASSERT_EQ(controller.SetParams(Login()), 0);
  Application().SetModalDriver(
      [](TCustomForm& form) { Input::Click(*static_cast<TfrmBaseGene&>(form).btnCancel); });
  // The form's modal result is returned to the host as an integer.
  EXPECT_EQ(controller.ShowFormModal(), Variant(static_cast<std::int32_t>(mrCancel)));
  Application().ProcessMessages();
  EXPECT_EQ(controller.FormFreed(), HOST_TRUE);
  EXPECT_EQ(view.Codes(), (std::vector<std::int32_t>{256, 272, 288, 304}));
}

TEST_F(ControllerTest, WhatTheFormRaisesWhileShownIsReportedNotThrownIntoTheHost) {
  frmBaseGeneClass = &TfrmFailingShow::StaticClassInfo();
  TDLLRPCtrller& controller = NewController(view);
  ASSERT_EQ(controller.SetParams(Login()), 0);
  // The exception from the show handler is reported in errors and the form stays visible.
  EXPECT_NO_THROW(controller.SetFormVisible(1));
  EXPECT_EQ(errors, std::vector<std::string>{"show failed"});
  EXPECT_EQ(controller.GetFormVisible(), HOST_TRUE);
  controller.SetFormVisible(0);
  // A failing show handler is reported; with no one to act in the loop the host hears
  // "cancelled".
  EXPECT_EQ(controller.ShowFormModal(), Variant(static_cast<std::int32_t>(mrCancel)));
  // The modal show fails the same way, adding a second report, and the form ends hidden.
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(controller.GetFormVisible(), HOST_FALSE);
}

TEST_F(ControllerTest, ShowingAMinimisedFormRestoresIt) {
  TDLLRPCtrller& controller = NewController(view);
  ASSERT_EQ(controller.SetParams(Login()), 0);
  controller.Form->SetWindowState(wsMinimized);
  controller.SetFormVisible(1);
  EXPECT_EQ(controller.Form->WindowState(), wsNormal);
  // Showing also brings the form to the foreground.
  EXPECT_EQ(GetForegroundWindow(), controller.Form->Handle());
}

}  // namespace
}  // namespace krp::testing
