/*
 * Tests the generic option form and the report form built on it, each form made through the
 * fixture's NewForm or Create. They check the frame's components and design settings, the button
 * column and system page layout, how the program id comes from the module's file name, and what
 * showing does: the caption's code page, the first focus and converting the texts once. Further
 * tests cover the exit check when leaving a page, the message hooks, releasing on close, and host
 * condition packages. SubmitForm counts OK clicks in place of a real submission, and Package
 * builds the nested variant the host sends.
 */
#include <gtest/gtest.h>

#include "controls/SelectPnl.h"
#include "lib/PropertyAccess.h"
#include "platform/VariantJson.h"
#include "platform/ui/Input.h"
#include "tests/forms/FormsTestSupport.h"
#include "tests/platform_ui/PropertyWalk.h"

namespace krp::testing {

namespace {

using GeneFormTest = FormsTest;

TEST_F(GeneFormTest, TheFrameHasItsComponentsWithTheirSettings) {
  auto& form = NewForm<TfrmBaseGene>();
  // One row per component: its name, class name, parent's name, caption and hint, with the texts
  // as UTF-8. An empty string means the control shows no caption or no hint.
  struct Expected {
    const char* Name;
    const char* Class;
    const char* Parent;
    const char* Text;  // caption, UTF-8
    const char* Hint;
  } table[] = {
      {"baseGeenPA01", "TPanel", "frmBaseGene", "", ""},
      {"pgOption", "TExtPageControl", "baseGeenPA01", "", "請輸入選項條件"},
      {"tsOption1", "TTabSheet", "pgOption", "基本選項", ""},
      {"tsOption2", "TTabSheet", "pgOption", "系統選項", ""},
      {"lblToday", "TLabel", "tsOption2", "製表日期", ""},
      {"edPrintDate", "TMaskEdit", "tsOption2", "", "[F2]日期快手"},
      {"btnPrintDate", "TF2Button", "tsOption2", "", "日期快手"},
      {"Panel1", "TPanel", "baseGeenPA01", "", ""},
      {"btnOk", "TBitBtn", "Panel1", "確定", ""},
      {"btnCancel", "TBitBtn", "Panel1", "取消", ""},
      {"USERBTN01", "TBitBtn", "Panel1", "自訂", "顯示使用者自訂條件式畫面"},
      {"USERBTN02", "TBitBtn", "Panel1", "隱藏", "隱藏使用者自訂條件式畫面"},
      {"USERPAN03", "TPanel", "frmBaseGene", "", ""},
      {"USERPAN01", "TPanel", "USERPAN03", "使用者自訂條件式", ""},
      {"USERPAN02", "TPanel", "USERPAN03", "", ""},
      {"USERF2004", "TF2Button", "USERPAN02", "", "清除畫面選項內容"},
      {"USERF201", "TF2Button", "USERPAN02", "", "儲存"},
      {"USERF202", "TF2Button", "USERPAN02", "", "刪除自訂"},
      {"USERLV01", "TListView", "USERPAN03", "",
       "查看此自訂條件選項值\r\n1.請用滑鼠點擊二下\r\n2.或按右鍵選擇\"顯示條件內容\""},
  };
  // A missing component stops the test through the ASSERT, since every later line of the row would
  // dereference it.
  for (const Expected& e : table) {
    auto* control = dynamic_cast<TControl*>(form.FindComponent(e.Name));
    ASSERT_NE(control, nullptr) << e.Name;
    EXPECT_EQ(control->ClassName(), e.Class) << e.Name;
    EXPECT_EQ(control->Parent()->Name(), e.Parent) << e.Name;
    EXPECT_EQ(Utf8(control->Caption()), e.Text) << e.Name;
    EXPECT_EQ(Utf8(control->Hint()), e.Hint) << e.Name;
  }
  // The non-visual components are checked only for being present.
  for (const char* name : {"MainMidas", "ObjBroker", "PopupMenu1", "N1", "N2", "ActionList1"})
    EXPECT_NE(form.FindComponent(name), nullptr) << name;

  EXPECT_EQ(form.Width(), 496);
  EXPECT_EQ(form.Height(), 276);
  // The set must hold biMaximize alone, so a border icon added or left out fails the check.
  EXPECT_EQ(form.BorderIcons(), TBorderIcons{biMaximize});
  EXPECT_EQ(Utf8(form.Font().Name()), "新細明體");
  EXPECT_TRUE(form.KeyPreview());
  EXPECT_EQ(form.Position(), poScreenCenter);
  EXPECT_EQ(form.KvConverter->DesignType(), dtClient);
  EXPECT_EQ(form.tsOption2->Font().Height(), -12);
  EXPECT_EQ(form.Panel1->Width(), 88);
  EXPECT_EQ(form.Panel1->Align(), alRight);
  EXPECT_FALSE(form.USERBTN02->Visible());
  EXPECT_FALSE(form.USERPAN03->Visible());
  EXPECT_EQ(form.btnCancel->Kind(), bkCancel);
  EXPECT_EQ(form.USERBTN01->TabOrder(), 0);
  EXPECT_EQ(form.USERBTN02->TabOrder(), 1);
  EXPECT_EQ(form.btnCancel->TabOrder(), 2);
  EXPECT_EQ(form.btnOk->TabOrder(), 3);
  EXPECT_TRUE(form.btnPrintDate->Flat());
  EXPECT_EQ(form.btnPrintDate->F2Control(), form.edPrintDate);
  EXPECT_EQ(form.btnPrintDate->GlyphIndex(), 9);
  EXPECT_EQ(form.USERF2004->GlyphIndex(), 47);
  EXPECT_EQ(form.USERF201->GlyphIndex(), 85);
  EXPECT_EQ(form.USERF202->GlyphIndex(), 4);
  EXPECT_EQ(form.USERF202->NumGlyphs(), 2);
  EXPECT_FALSE(form.MainMidas->SupportCallbacks());
  ASSERT_EQ(form.USERLV01->Columns().Count(), 4);
  EXPECT_EQ(Utf8(form.USERLV01->Columns()[3].Caption()), "擁有者");
  EXPECT_EQ(form.USERLV01->Columns()[2].Width(), 38);
  EXPECT_EQ(form.N2->ShortCut(), ShortCut(VK_DELETE, {ssCtrl}));
  EXPECT_EQ(form.ParentWindow(), GetDesktopWindow());

  // What the start leaves.
  EXPECT_EQ(form.VersionText, "870401-0.00.00");
  // Before any field has had the focus, the last focused control is the form itself.
  EXPECT_EQ(form.LastFocusedControl.Get(), &form);
  EXPECT_TRUE(form.NormalConfirm);
  EXPECT_FALSE(form.TextsConverted);
  EXPECT_EQ(Application().HintHidePause(), 500000);
  EXPECT_TRUE(GetEventProperty(&form, "OnDateFieldExit").Assigned());
  // OnRequiredExit is published but read-only, while OnDateFieldExit already has a handler.
  EXPECT_EQ(FindPropertyInfo(&form, "OnRequiredExit")->ReadOnly(), true);

  // The look every form of the module starts from, before the frame's own.
  auto& plain = Create<TKvForm>(nullptr);
  EXPECT_EQ(Utf8(plain.Font().Name()), "細明體");
  EXPECT_EQ(plain.Font().Height(), -16);
  EXPECT_EQ(plain.Font().Charset(), CHINESEBIG5_CHARSET);
  // Only the size is fixed, because the expected rectangle takes the form's own Left and Top.
  EXPECT_EQ(plain.BoundsRect(), Bounds(plain.Left(), plain.Top(), 400, 191));
  EXPECT_TRUE(plain.ShowHint());
  EXPECT_FALSE(plain.Scaled());

  // The report's form is larger, and its inherited parts grow with it.
  auto& report = NewForm();
  EXPECT_EQ(report.Name(), "frmKRPQ07");
  EXPECT_EQ(report.Width(), 627);
  EXPECT_EQ(report.Height(), 512);
  EXPECT_EQ(report.baseGeenPA01->Width(), 619);
  EXPECT_EQ(report.baseGeenPA01->Height(), 485);
  EXPECT_EQ(report.pgOption->Height(), 483);
  // The page control's right edge meets the button column's left edge, so the two touch with no
  // gap.
  EXPECT_EQ(report.pgOption->BoundsRect().Right, report.Panel1->Left());
  EXPECT_EQ(report.Panel1->Height(), 483);
  // USERPAN03 begins at 619, the main panel's width, so it starts just past baseGeenPA01.
  EXPECT_EQ(report.USERPAN03->Left(), 619);
  EXPECT_EQ(report.USERPAN03->Height(), 485);
  EXPECT_EQ(report.USERLV01->Height(), 421);
}

TEST_F(GeneFormTest, TheButtonColumnHoldsItsButtonsSideBySideInsideIt) {
  // The button's bounds are in the column's coordinates and are compared with the column's client
  // rectangle. The width and height checks catch a button collapsed to nothing, which would pass
  // the containment check on its own.
  auto inside = [](const TfrmBaseGene& form, const TControl& button) {
    const TRect column = form.Panel1->ClientRect();
    const TRect place = button.BoundsRect();
    EXPECT_TRUE(place.Left >= column.Left && place.Right <= column.Right &&
                place.Top >= column.Top && place.Bottom <= column.Bottom)
        << button.Name().c_str();
    EXPECT_GT(place.Width(), 0);
    EXPECT_GT(place.Height(), 0);
  };
  // The frame alone stacks them in tab order. Only one of the two condition-set buttons is
  // ever visible: they share a place.
  auto& frame = NewForm<TfrmBaseGene>();
  // USERBTN01 and USERBTN02 occupy the same rectangle.
  EXPECT_EQ(frame.USERBTN01->BoundsRect(), frame.USERBTN02->BoundsRect());
  // Ordered by the tab orders asserted in the first test: USERBTN02 (1), btnCancel (2), btnOk (3).
  // USERBTN01 is left out because it shares USERBTN02's place.
  const TBitBtn* stack[] = {frame.USERBTN02, frame.btnCancel, frame.btnOk};
  for (std::size_t i = 0; i < std::size(stack); ++i) {
    inside(frame, *stack[i]);
    if (i == 0) continue;
    EXPECT_LT(stack[i - 1]->TabOrder(), stack[i]->TabOrder());
    // Each button starts at or below the previous one's bottom, so no two overlap vertically.
    EXPECT_GE(stack[i]->Top(), stack[i - 1]->BoundsRect().Bottom) << stack[i]->Name().c_str();
  }

  // A report form puts OK, Cancel and the schedule's button first, in their places, and the
  // condition-set buttons below them.
  auto& report = NewForm();
  // Bounds(10, 5, 72, 26) spans 5..31 vertically, and Cancel starts at 45, a gap of 14. The
  // schedule's button at 85 leaves the same gap below Cancel, which ends at 71.
  EXPECT_EQ(report.btnOk->BoundsRect(), Bounds(10, 5, 72, 26));
  EXPECT_EQ(report.btnCancel->BoundsRect(), Bounds(10, 45, 72, 26));
  EXPECT_EQ(report.btnPeriod->BoundsRect(), Bounds(10, 85, 72, 26));
  EXPECT_EQ(report.USERBTN01->BoundsRect(), report.USERBTN02->BoundsRect());
  // USERBTN01 stands for the pair, since USERBTN02 was just shown to have the same bounds.
  const TControl* column[] = {report.btnOk, report.btnCancel, report.btnPeriod, report.USERBTN01};
  for (std::size_t i = 0; i < std::size(column); ++i) {
    inside(report, *column[i]);
    if (i > 0) {
      EXPECT_GE(column[i]->Top(), column[i - 1]->BoundsRect().Bottom);
    }
  }
}

TEST_F(GeneFormTest, EveryPublishedPropertyOfTheFormsReadsAndWritesBack) {
  auto& form = NewForm();
  // WalkProperties must find at least one published property on the report form.
  EXPECT_GT(WalkProperties(form, "frmKRPQ07"), 0);
  EXPECT_EQ(GetObjectProperty(&form, "KvConverter"), form.KvConverter);
}

TEST_F(GeneFormTest, TheProgramIdIsTheModuleFileNameWithoutItsLastCharacter) {
  struct Case {
    const char* File;
    bool Library;
    const char* Id;
  } cases[] = {
      {"KRPQ07C.dll", true, "KRPQ07"},
      {"C:\\TAV\\C_PKG\\KRPQ07C.DLL", true, "KRPQ07"},
      {"/opt/krp/bin/KRPQ07C.so", true, "KRPQ07"},
      {"KRPR21AC.dll", true, "KRPR21A"},
      {"KRP.dll", true, "KRP.dl"},  // shorter names still give six characters
      {"KRPQ07CT", false, "KRPQ07"},
      {"KRPQ07CT.exe", false, "KRPQ07"},
  };
  // By these cases, a library drops the last character of the name's stem (KRPR21AC.dll gives
  // KRPR21A) and a program drops two (KRPQ07CT gives KRPQ07). A stem under six characters gives
  // the first six characters of the whole name instead (KRP.dll gives KRP.dl).
  for (const Case& c : cases) EXPECT_EQ(ProgramIdFromFileName(c.File, c.Library), c.Id) << c.File;

  // The extension decides regardless of case. A trailing version (lib.so.1) or no extension counts
  // as a program.
  for (const char* library : {"/x/KRPQ07C.so", "/x/KRPQ07C.DLL", "C:\\x\\a.Dll"}) {
    // The override stays in force after the loop; the fixture's TearDown clears it.
    SetModuleFileNameOverride(AnsiString(library));
    EXPECT_TRUE(ModuleIsLibrary()) << library;
  }
  for (const char* program : {"/x/KRPQ07CT", "/x/KRPQ07CT.exe", "/x/lib.so.1"}) {
    SetModuleFileNameOverride(AnsiString(program));
    EXPECT_FALSE(ModuleIsLibrary()) << program;
  }
}

TEST_F(GeneFormTest, TheSystemPageIsLaidOutOnItsFirstShowingOnly) {
  auto& form = NewForm<TfrmBaseGene>();
  // A deliberately small size, so growing to 315 by 110 on the first switch shows that the
  // arrangement ran.
  form.SetBounds(0, 0, 200, 80);
  form.Show();
  EXPECT_FALSE(form.SystemPageArranged);
  ASSERT_TRUE(Input::ClickTab(*form.pgOption, 1));
  EXPECT_TRUE(form.SystemPageArranged);
  EXPECT_EQ(form.Width(), 315);
  EXPECT_EQ(form.Height(), 110);
  EXPECT_EQ(form.lblToday->Left(), 8);
  EXPECT_EQ(form.lblToday->Top(), 12);
  EXPECT_EQ(form.edPrintDate->BoundsRect(), Bounds(60, 8, 120, form.edPrintDate->Height()));
  EXPECT_EQ(form.btnPrintDate->Left(), 182);
  EXPECT_EQ(form.tsOption2->Font().Size(), 9);

  // After shrinking the form and moving the editor back to 0, a second visit leaves both alone,
  // because SystemPageArranged stays set.
  ASSERT_TRUE(Input::ClickTab(*form.pgOption, 0));
  form.SetBounds(0, 0, 200, 80);
  form.edPrintDate->SetLeft(0);
  ASSERT_TRUE(Input::ClickTab(*form.pgOption, 1));
  EXPECT_EQ(form.Width(), 200);
  EXPECT_EQ(form.edPrintDate->Left(), 0);
}

TEST_F(GeneFormTest, ShowingSetsTheCaptionConvertsTheTextsAndFocusesTheFirstField) {
  auto& form = NewForm<TGeneForm>();
  ASSERT_TRUE(form.InitParams(LoginParams()));
  auto& panel = Create<TSelectPanel>(&form);
  panel.SetName("sp01");
  panel.SetParent(form.tsOption1);
  auto& edit = Create<TEdit>(&form);
  edit.SetParent(form.tsOption1);
  edit.SetTabOrder(0);
  panel.SetTabOrder(1);
  edit.SetEnabled(false);       // tab order 0 is disabled: the next one is wanted
  panel.SetStyle(sp_Discrete);  // a list: focused through its list

  // Cleared so that the caption asserted after Show can only come from the showing.
  form.SetCaption("");
  form.Show();
  EXPECT_EQ(Utf8(form.Caption()), "主件品號結構表[測試公司]");
  EXPECT_EQ(form.pgOption->ActivePageIndex(), 0);
  // With the discrete style the focus lands on the panel's list box, not on the panel.
  EXPECT_EQ(form.ActiveControl(), &panel.ListBox());
  EXPECT_TRUE(form.TextsConverted);
  // The user-set buttons appear once the parameters have been taken; the test further down shows
  // them hidden otherwise.
  EXPECT_TRUE(form.USERBTN01->Visible());

  // The user's choice: the range while the choice is ticked, else the list.
  form.Hide();
  panel.SetStyle(sp_UserChoice);
  panel.SetUserChoice(true);
  form.Show();
  EXPECT_EQ(form.ActiveControl(), &panel.edBegin());
  form.Hide();
  panel.SetUserChoice(false);
  form.Show();
  EXPECT_EQ(form.ActiveControl(), &panel.ListBox());

  // With every child disabled the search runs out of tab orders and focuses nothing.
  form.Hide();
  panel.SetEnabled(false);
  // The active control is cleared so that nothing left from the earlier showings can pass the
  // check below.
  form.SetActiveControl(nullptr);
  form.Show();
  // This only requires the focus to be outside the first page, since the active control may be
  // null or a control elsewhere on the form.
  EXPECT_FALSE(form.tsOption1->ContainsControl(form.ActiveControl()));
}

// The caption joins the database's texts (the program's name, the company's suffix) with
// the form's own. On every showing it reaches the screen in the code page the system draws
// captions in, GB on a GB system and Big5 on any other, whatever the database holds.
TEST_F(GeneFormTest, TheCaptionIsInTheSystemsCodePageOnEveryShowing) {
  struct Case {
    int Acp;
    int Database;
    const char* Caption;
  } cases[] = {
      {CP_BIG5, CP_BIG5, "主件品號結構表[測試公司]"},
      {CP_GBK, CP_BIG5, "主件品号结构表[测试公司]"},
      {CP_BIG5, CP_GBK, "主件品號結構表[測試公司]"},
      {CP_GBK, CP_GBK, "主件品号结构表[测试公司]"},
  };
  for (const Case& c : cases) {
    // Both code pages appear in the label as numbers, so a failing case names its pair.
    const std::string label = std::to_string(c.Acp) + " on " + std::to_string(c.Database);
    // The partners answer in the database's code page, and the configuration says which.
    partners::UnregisterPartners();
    store.reset();
    // Each database code page has its own file, so a case starts from a file whose setting matches
    // it.
    const std::string data = temp / ("partners" + std::to_string(c.Database) + ".sqlite");
    // This temporary store writes the setting and is destroyed at the end of the statement, before
    // the registered store opens the same file.
    partners::PartnerStore(data).Execute(
        "UPDATE settings SET value = ? WHERE name = 'DatabaseCodePage'",
        {std::to_string(c.Database)});
    store = std::make_unique<partners::PartnerStore>(data);
    partners::RegisterPartners(*store);
    temp.Write("VantorC.ini", "[CodePage]\r\nDBCodePage=" + std::to_string(c.Database) + "\r\n");
    // The system code page is process-wide, so it goes back to Big5 after each case.
    SetACP(c.Acp);
    auto& form = NewForm();
    ASSERT_TRUE(form.InitParams(LoginParams())) << label;
    // Shown twice because the caption must come out the same on every showing, not only on the
    // first.
    for (int showing = 1; showing <= 2; ++showing) {
      form.Show();
      // The caption's bytes are decoded in the code page under test, so the expected text is the
      // one the system would draw.
      EXPECT_EQ(AnsiToUtf8(form.Caption(), c.Acp), c.Caption) << label << ", showing " << showing;
      form.Hide();
    }
    // Freed before the next case unregisters the partners, since the fixture notes that forms hold
    // partner objects.
    form.Free();
    SetACP(CP_BIG5);
  }
}

TEST_F(GeneFormTest, MovingOrResizingTheFormRepaintsTheHostsWindowAtOnce) {
  auto& host = Create<TForm>(nullptr);
  host.Show();
  auto& form = NewForm();
  // The host's window handle takes the fourth element, where LoginParams puts 0.
  ASSERT_TRUE(form.InitParams(
      Variant::ArrayOf({"KV", "SDTest", "SDTest", static_cast<std::int64_t>(host.Handle()), ""})));
  form.Show();
  // Counted after the form is shown. Each move or resize must add exactly one paint with no
  // message processing in between.
  int paints = host.PaintCount();
  form.SetLeft(form.Left() + 10);
  EXPECT_EQ(host.PaintCount(), ++paints);
  form.SetWidth(form.Width() + 10);
  EXPECT_EQ(host.PaintCount(), ++paints);
}

TEST_F(GeneFormTest, TheUserSetButtonsAreHiddenUntilTheParametersAreTaken) {
  auto& form = NewForm();
  form.Show();
  // No InitParams was called here, so the buttons that the earlier test saw visible stay hidden.
  EXPECT_FALSE(form.USERBTN01->Visible());
  EXPECT_FALSE(form.USERBTN02->Visible());
}

TEST_F(GeneFormTest, LeavingAPageRunsTheFieldsExitCheckQuietly) {
  auto& form = NewForm<TGeneForm>();
  auto& edit = Create<TEdit>(&form);
  edit.SetParent(form.tsOption1);
  bool quietDuringCheck = false;
  bool refuse = true;
  // Records whether quiet messages were on while the check ran, and fails the check while refuse
  // is set.
  edit.OnExit = [&](TObject*) {
    quietDuringCheck = form.QuietMessages;
    form.FieldCheckFailed = refuse;
  };
  form.Show();
  // The edit is the only field, so showing focuses it.
  ASSERT_EQ(form.ActiveControl(), &edit);
  bool allow = true;
  // The page control's changing handler is called directly; a failed exit check must veto the
  // change and then turn quiet messages off again.
  form.pgOptionChanging(form.pgOption, allow);
  EXPECT_FALSE(allow);
  EXPECT_TRUE(quietDuringCheck);
  EXPECT_FALSE(form.QuietMessages);

  refuse = false;
  // With the check passing, a real tab click goes through.
  ASSERT_TRUE(Input::ClickTab(*form.pgOption, 1));
  EXPECT_EQ(form.pgOption->ActivePageIndex(), 1);

  // In a selection panel the check is the panel's, whichever of its parts has the focus.
  auto& panel = Create<TSelectPanel>(&form);
  panel.SetParent(form.tsOption1);
  int panelChecks = 0, partChecks = 0;
  // Only the panel's exit handler may run, with the panel as sender, even though its begin editor
  // holds the focus.
  panel.OnExit = [&](TObject* sender) {
    EXPECT_EQ(sender, &panel);
    ++panelChecks;
    form.FieldCheckFailed = true;
  };
  panel.edBegin().OnExit = [&](TObject*) { ++partChecks; };
  ASSERT_TRUE(Input::ClickTab(*form.pgOption, 0));
  panel.edBegin().SetFocus();
  ASSERT_EQ(form.ActiveControl(), &panel.edBegin());
  form.pgOptionChanging(form.pgOption, allow);
  EXPECT_FALSE(allow);
  EXPECT_EQ(panelChecks, 1);
  EXPECT_EQ(partChecks, 0);
  form.Free();  // while the handlers' counters still exist
}

TEST_F(GeneFormTest, FormMessagesReachTheHooksAndTheFocusIsFollowed) {
  struct HookForm : TfrmBaseGene {
    std::vector<std::pair<Word, TWinControl*>> F2, F3;
    // The F2 hook calls the base handler, which focuses the field; the F3 hook records only.
    void F2KeyDown(Word& key, TWinControl* control) override {
      F2.emplace_back(key, control);
      TfrmBaseGene::F2KeyDown(key, control);
    }
    void F3KeyDown(Word& key, TWinControl* control) override { F3.emplace_back(key, control); }
  };
  auto& form = Create<HookForm>(nullptr);
  auto& edit = Create<TEdit>(&form);
  edit.SetParent(form.tsOption1);
  auto& other = Create<TEdit>(&form);
  other.SetParent(form.tsOption1);
  form.Show();
  other.SetFocus();
  EXPECT_EQ(form.LastFocusedControl.Get(), &other);

  SendMessage(form.Handle(), WM_F2KEYDOWN, 0, ObjectToLParam(&edit));
  // By the assertions below, this message reaches the F3 hook with VK_F3 as its key.
  SendMessage(form.Handle(), 1035, 0, ObjectToLParam(&other));
  ASSERT_EQ(form.F2.size(), 1u);
  EXPECT_EQ(form.F2[0], std::make_pair(Word{VK_F2}, static_cast<TWinControl*>(&edit)));
  // F2 moved the focus from other to edit, and the followed focus moved with it.
  EXPECT_EQ(form.ActiveControl(), &edit);  // F2 focuses its field
  EXPECT_EQ(form.LastFocusedControl.Get(), &edit);
  ASSERT_EQ(form.F3.size(), 1u);
  EXPECT_EQ(form.F3[0].first, VK_F3);
}

TEST_F(GeneFormTest, ClosingFreesTheFormAndReleasesWhatItHolds) {
  auto& form = NewForm<TGeneForm>();
  ASSERT_TRUE(form.InitParams(LoginParams()));
  // The reference turns false once the form is destroyed.
  ObjectRef<TGeneForm> alive(&form);
  std::vector<bool> heldAtDestroy;
  // The form's own destroy handler runs first; what is still held is recorded after it.
  form.OnDestroy = [&, previous = form.OnDestroy](TObject* sender) {
    previous(sender);
    heldAtDestroy = {form.SysInfoCache != nullptr, form.Validator.IsEmpty(), form.Manager.IsEmpty(),
                     form.AppServer.IsEmpty()};
  };
  form.Show();
  ASSERT_TRUE(Input::Click(*form.btnCancel));
  // Processing messages lets a release that the close queued take effect before the checks.
  Application().ProcessMessages();
  EXPECT_FALSE(alive);
  // In order: no system information cache, and an empty validator, manager and application server.
  EXPECT_EQ(heldAtDestroy, (std::vector<bool>{false, true, true, true}));
}

// A form whose OK handling is a stand-in: it counts the clicks and closes the form when the
// submission is to succeed, as the job-timing level does.
struct SubmitForm : TGeneForm {
  // Number of OK clicks received.
  int Submissions = 0;
  // Whether an OK click closes the form, that is, whether the submission succeeds.
  bool Succeeds = true;
  void btnOkClick(TObject*) override {
    ++Submissions;
    if (Succeeds) Close();
  }
};

// An array with no elements, used for empty value lists and empty packages.
Variant NoElements() {
  return Variant::ArrayOf(std::vector<Variant>{});
}

// A host's condition package: [mode, [generic flag, [[[caption, name], ...], values]]].
Variant Package(const Variant& mode, std::vector<const char*> controls, bool generic = true) {
  std::vector<Variant> names;
  // Each control is named in a pair after a fixed placeholder caption. For example, Package(1,
  // {"edPrintDate"}) gives [1, [true, [[["caption", "edPrintDate"]], []]]].
  for (const char* c : controls) names.push_back(Variant::ArrayOf({"caption", c}));
  return Variant::ArrayOf(
      {mode, Variant::ArrayOf(
                 {generic, Variant::ArrayOf({Variant::ArrayOf(std::move(names)), NoElements()})})});
}

TEST_F(GeneFormTest, HostPackagesDecideBetweenShowingAndSubmitting) {
  struct Case {
    const char* Name;
    Variant Package;
    bool ShownBefore;
    bool OkSucceeds;
    // After the package:
    bool NormalConfirm, AutoSubmit;
    int Submissions;
    bool Visible;
    const char* MessageCodes;
  };
  // An unassigned variant, which the cases keep apart from Variant::Null.
  const Variant none;
  // NormalConfirm follows the mode even when the rest of the package is missing. It stays true for
  // 0 and 1 (the text "1" included) and turns false for 2, 3, 4 and -7.
  const Case cases[] = {
      // Nothing to apply: not even the visibility changes.
      {"null", Variant::Null(), false, true, true, false, 0, false, "-"},
      {"unassigned, shown", none, true, true, true, false, 0, true, "-"},
      {"no elements, shown", NoElements(), true, true, true, false, 0, true, "-"},
      {"mode 0 shows", Package(0, {"edPrintDate", "edPrintDate"}), false, true, true, false, 0,
       true, ""},
      {"mode 1 submits", Package(1, {"edPrintDate"}), false, true, true, true, 1, false, ""},
      {"mode 2 submits silently", Package(2, {"edPrintDate"}), false, true, false, true, 1, false,
       ""},
      {"mode 1 read from a text", Package("1", {"edPrintDate"}), false, true, true, true, 1, false,
       ""},
      {"mode -7 submits silently", Package(-7, {"edPrintDate"}), false, true, false, true, 1, false,
       ""},
      // The form stays open: the user sees why.
      {"a failed submission shows", Package(2, {"edPrintDate"}), false, false, false, true, 1, true,
       ""},
      {"one control missing", Package(1, {"edPrintDate", "noSuch", "btnOk"}), false, true, true,
       false, 0, true, "-W;000014; "},
      {"no controls named", Package(1, {}), false, true, true, false, 0, true, "-W;000014; "},
      {"a page control has no value", Package(1, {"pgOption"}), false, true, true, false, 0, true,
       "-W;000014; "},
      {"element 1 unassigned", Variant::ArrayOf({3, none}), false, true, false, false, 0, true,
       "-"},
      {"element 1 null", Variant::ArrayOf({1, Variant::Null()}), false, true, true, false, 0, true,
       "-"},
      {"element 1 without elements", Variant::ArrayOf({4, NoElements()}), false, true, false, false,
       0, true, "-"},
      {"no values", Variant::ArrayOf({1, Variant::ArrayOf({true, NoElements()})}), false, true,
       true, false, 0, true, "-"},
      // No form of the module takes form-specific values.
      {"generic flag false", Package(1, {"edPrintDate"}, false), false, true, true, false, 0, true,
       "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto& form = NewForm<SubmitForm>();
    ASSERT_TRUE(form.InitParams(LoginParams()));
    form.Succeeds = c.OkSucceeds;
    if (c.ShownBefore) form.Show();
    // Reset to "-" so the expected column shows what applying this package leaves. Where nothing
    // was applied the "-" stays; where the package was applied the codes end up empty or carry the
    // warning.
    form.MessageCodes = "-";
    form.ApplyConditionPackage(c.Package);
    EXPECT_EQ(form.NormalConfirm, c.NormalConfirm);
    EXPECT_EQ(form.AutoSubmit, c.AutoSubmit);
    EXPECT_EQ(form.Submissions, c.Submissions);
    EXPECT_EQ(form.Visible(), c.Visible);
    EXPECT_EQ(form.MessageCodes, c.MessageCodes);
    // The package is stored as given in every case and compared through JSON.
    EXPECT_EQ(VariantToJson(form.ConditionPackage), VariantToJson(c.Package));
    // The texts are converted exactly when the form ended up visible or submitted at least once.
    EXPECT_EQ(form.TextsConverted, c.Visible || c.Submissions > 0);
    form.Free();
  }
}

TEST_F(GeneFormTest, AMalformedPackageRaisesAndLeavesTheFormAsItWas) {
  const Variant names = Variant::ArrayOf({Variant::ArrayOf({"caption", "edPrintDate"})});
  auto generic = [](const Variant& flag, const Variant& values) {
    return Variant::ArrayOf({2, Variant::ArrayOf({flag, values})});
  };
  // Among the malformed packages: a mode with no second element, a mode as a non-numeric text, a
  // flag with no lists, a flag that is not boolean, names that are not an array, and a name entry
  // without its caption.
  const Variant packages[] = {
      Variant::ArrayOf({2}),
      Variant::ArrayOf({"two", Package(1, {"edPrintDate"})[1]}),
      Variant::ArrayOf({2, Variant::ArrayOf({false})}),
      generic("perhaps", Variant::ArrayOf({names, NoElements()})),
      generic(true, Variant::ArrayOf({"edPrintDate", NoElements()})),
      generic(true, Variant::ArrayOf({Variant::ArrayOf({"edPrintDate"}), NoElements()})),
      generic(true,
              Variant::ArrayOf(
                  {Variant::ArrayOf({names[0], Variant::ArrayOf({"caption only"})}), Variant()})),
      generic(true, Variant::ArrayOf({Variant::ArrayOf({Variant::ArrayOf({"c", names})}), 0})),
  };
  auto& form = NewForm<SubmitForm>();
  ASSERT_TRUE(form.InitParams(LoginParams()));
  // A valid non-generic mode-0 package gives a known state first. NormalConfirm is then true and
  // PackageGeneric false, and every throw must leave both as they were.
  const Variant before = Package(0, {"edPrintDate"}, false);
  form.ApplyConditionPackage(before);
  form.Hide();
  form.MessageCodes = "-";
  for (const Variant& package : packages) {
    SCOPED_TRACE(VariantToJson(package));
    EXPECT_THROW(form.ApplyConditionPackage(package), Exception);
    EXPECT_TRUE(form.NormalConfirm);
    EXPECT_FALSE(form.AutoSubmit);
    EXPECT_FALSE(form.PackageGeneric);
    EXPECT_EQ(VariantToJson(form.ConditionPackage), VariantToJson(before));
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(form.MessageCodes, "-");
    EXPECT_EQ(form.Submissions, 0);
  }
}

TEST_F(GeneFormTest, TheControlsOfAPackageMayBeNumberedFromOne) {
  // The condition texts of a request record count from 1.
  auto& form = NewForm<SubmitForm>();
  ASSERT_TRUE(form.InitParams(LoginParams()));
  // The names array gets a lower bound of 1 instead of 0.
  const Variant names =
      Variant::ArrayOf(std::vector<Variant>{Variant::ArrayOf({"caption", "edPrintDate"})}, 1);
  form.ApplyConditionPackage(
      Variant::ArrayOf({1, Variant::ArrayOf({true, Variant::ArrayOf({names, NoElements()})})}));
  // One submission shows that the name at index 1 was found and the mode-1 package taken.
  EXPECT_EQ(form.Submissions, 1);
  form.Free();
}

TEST_F(GeneFormTest, AFailingCaptureStartIsReportedOnceAndTheFormIsUsable) {
  // The capture-start hook throws during the form's creation and is removed right after, so later
  // forms start without it.
  TKvForm::SetCaptureStart([](TCustomForm&) { throw Exception("no capture tool"); });
  auto& form = NewForm<TGeneForm>();
  TKvForm::SetCaptureStart(nullptr);
  // Exactly one message box, whose text carries the exception's message.
  ASSERT_EQ(Dialogs().Log().size(), 1u);
  EXPECT_EQ(Dialogs().Log()[0].Kind, TDialogKind::MessageBox);
  EXPECT_EQ(Dialogs().Log()[0].Text,
            "Marvik Call 'MarvikAdapterForm.init' Error[]:no capture tool");
  EXPECT_EQ(form.VersionText, "870401-0.00.00");  // the start went on
  EXPECT_TRUE(form.InitParams(LoginParams()));
}

TEST_F(GeneFormTest, TheTextsAreConvertedOnce) {
  auto converter = Scripted("Converter");
  // Two method spellings are scripted, each returning its first argument unchanged. Only the calls
  // to BIG5toGB are counted below.
  converter->On("BIG5toGB", [](std::span<Variant> args) { return Variant(args[0]); })
      .On("Big5ToGB", [](std::span<Variant> args) { return Variant(args[0]); });
  auto& form = NewForm<TGeneForm>();
  form.SetConvertObject(Variant(converter));
  form.KvConverter->UIConvertMode = kConvertBig5ToGB;
  form.ConvertFormTexts();
  const int calls = converter->calls["BIG5toGB"];
  EXPECT_GT(calls, 0);
  EXPECT_TRUE(form.TextsConverted);
  // The second conversion makes no further calls, because TextsConverted is already set.
  form.ConvertFormTexts();
  EXPECT_EQ(converter->calls["BIG5toGB"], calls);
}

}  // namespace
}  // namespace krp::testing
