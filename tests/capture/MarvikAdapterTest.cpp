// The capture adapter: finding the tool, registering forms, the capture button and the
// call into the converter library (a stand-in built beside these tests).
#include "capture/MarvikAdapter.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Panels.h"
#include "tests/capture/CaptureTestSupport.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp::testing {
namespace {

// The registry line naming T:\Tarnwell as the tool folder. The doubled backslash is the registry
// text's escape, and it is escaped again for C++.
const std::string kToolPath = "\"TarnwellPath\"=\"T:\\\\Tarnwell\"";

// Maps drive T to a temporary folder and clears the registry before and after each test. The
// adapter member serves the tests that need only one module load.
class MarvikAdapterTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ClearPathMappings();
    SetDriveMapping('T', temp.Path());
    ClearRegistry();
  }
  void TearDown() override {
    UiTest::TearDown();  // frees the forms while the adapter is still there
    ClearRegistry();
    ResetPathMappings();
  }

  // ASSERT_TRUE in a void helper only leaves the helper: a failed load is recorded as a failure,
  // but the test carries on.
  static void Registry(const std::string& values) {
    ASSERT_TRUE(LoadRegistryText(
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\TAV\\Tarnwell]\r\n" + values + "\r\n"));
  }
  // The file on disk is named in another case than either name the adapter uses.
  void Settings(const std::string& lines) {
    temp.Write("Tarnwell/TARNWELL.INI", "[Capture Settings]\r\n" + lines + "\r\n");
  }
  // The installed state: the registry names the folder, the settings switch capture on, and
  // Resource exists.
  void InstallTool() {
    Registry(kToolPath);
    Settings("ENABLED=TRUE");
    temp.MakeFolder("Tarnwell/Resource");
  }
  std::string ConverterFile() const { return temp / "Tarnwell/Bin/QuintaryDll/Quintary.so"; }
  // Copies a built library to where the adapter looks for the converter. The overwrite lets one
  // case replace the library the previous case put there.
  void InstallConverter(const char* library) {
    std::filesystem::create_directories(temp / "Tarnwell/Bin/QuintaryDll");
    std::filesystem::copy_file(library, ConverterFile(),
                               std::filesystem::copy_options::overwrite_existing);
  }
  // RTLD_NOLOAD finds a library only if it is already loaded and never loads it, so this tells
  // whether the adapter left the converter loaded. The dlclose drops the reference the check
  // itself took.
  bool ConverterLoaded() const {
    void* handle = ::dlopen(ConverterFile().c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr) ::dlclose(handle);
    return handle != nullptr;
  }

  // The caption becomes part of the form's key.
  static TForm& Start(TMarvikAdapter& load, const AnsiString& caption) {
    auto& form = Create<TForm>(nullptr);
    form.SetCaption(caption);
    load.init(form);
    return form;
  }
  // nullptr when the form has no capture button.
  static TBitBtn* Button(TForm& form) {
    return dynamic_cast<TBitBtn*>(form.FindComponent("MarvikCaptureButton"));
  }
  static std::vector<AnsiString> Messages() {
    std::vector<AnsiString> texts;
    for (const TDialogRecord& record : Dialogs().Log()) texts.push_back(record.Text);
    return texts;
  }

  TempFolder temp;
  TMarvikAdapter adapter;  // one module load
};

// Each case rebuilds the registry and the settings and uses a fresh adapter. A tool left off adds
// no button, starts no lists, leaves OnDestroy alone and shows no message. A missing key, value,
// file or switch keeps it off, as does ENABLED reading false in either case shown; 0 and NO turn
// it on.
TEST_F(MarvikAdapterTest, OnlyASwitchThatReadsFalseKeepsAnInstalledToolOff) {
  struct {
    const char* What;
    std::string Registry;
    const char* Settings;
    bool On;
  } cases[] = {
      {"no registry key", "", "ENABLED=TRUE", false},
      {"no folder value", "\"Other\"=\"T:\\\\Tarnwell\"", "ENABLED=TRUE", false},
      {"no tarnwell.ini", kToolPath, nullptr, false},
      {"ENABLED missing", kToolPath, "OTHER=TRUE", false},
      {"false", kToolPath, "ENABLED=false", false},
      {"False", kToolPath, "ENABLED=False", false},
      {"0", kToolPath, "ENABLED=0", true},
      {"NO", kToolPath, "ENABLED=NO", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    ClearRegistry();
    if (!c.Registry.empty()) Registry(c.Registry);
    // remove returns false rather than raising when there is no file, so a case without settings
    // is simply left with none.
    std::filesystem::remove(temp / "Tarnwell/TARNWELL.INI");
    if (c.Settings != nullptr) Settings(c.Settings);
    TMarvikAdapter load;
    auto& form = Create<TForm>(nullptr);
    EventLog log;
    form.OnDestroy = log.Notify("own");
    const TNotifyEvent own = form.OnDestroy;
    load.init(form);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Button(form) != nullptr, c.On);
    EXPECT_EQ(load.FormList() != nullptr, c.On);
    // When the tool is on, init replaces OnDestroy, yet on Free the form's own handler still runs
    // exactly once.
    EXPECT_EQ(form.OnDestroy == own, !c.On);
    form.Free();
    EXPECT_EQ(log.Joined(), "own");
  }
}

// A DWORD where the folder string is expected gives one message. Only its fixed opening is
// checked, since rfind at 0 is a prefix test and the error text that follows is left open.
TEST_F(MarvikAdapterTest, ARegistryValueOfTheWrongTypeIsReportedAndTheToolStaysOff) {
  Registry("\"TarnwellPath\"=dword:00000001");
  Settings("ENABLED=TRUE");
  auto& form = Start(adapter, "A");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind(
                Big5("GetRegistryValue發生Exception, 請洽軟體代工人員! error message="), 0),
            0u);
  EXPECT_EQ(Button(form), nullptr);
}

// The first form has one child control and two owned components, and its key ends "1,2". The
// second has none and ends "0,0". The keys are taken before the button is added.
TEST_F(MarvikAdapterTest, FormsAreRegisteredWithTheirOwnButtonsAndTheFirstOneHoldsTheLists) {
  InstallTool();
  auto& first = Create<TForm>(nullptr);
  first.SetCaption("A");
  auto& panel = Place<TPanel>(first, first, "pnMain");
  Place<TEdit>(first, panel, "edName");  // owned by the form, but no child of it
  EventLog log;
  first.OnDestroy = log.Notify("own destroy");
  adapter.init(first);
  auto& second = Start(adapter, Big5("報表"));

  EXPECT_TRUE(Messages().empty());
  ASSERT_NE(adapter.FormList(), nullptr);
  EXPECT_EQ(adapter.FormKeys()->ToVector(),
            (std::vector<AnsiString>{"TForm,A,1,2", "TForm," + Big5("報表") + ",0,0"}));
  ASSERT_EQ(adapter.FormList()->Count(), 2);
  EXPECT_EQ(adapter.FormList()->Items(0), &first);
  EXPECT_EQ(adapter.FormList()->Items(1), &second);
  for (TForm* form : {&first, &second}) {
    TBitBtn* button = Button(*form);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Parent(), form);
    EXPECT_EQ(button->Caption(), Big5("開始擷取"));
    // Every form gets its button at the same place and size: left 0, top 22, 55 wide, 20 high.
    EXPECT_EQ((std::vector<int>{button->Left(), button->Top(), button->Width(), button->Height()}),
              (std::vector<int>{0, 22, 55, 20}));
    EXPECT_EQ(button->Font().Color(), clRed);
    EXPECT_TRUE(button->Visible());
    EXPECT_TRUE(button->OnClick == Bind(&adapter, &TMarvikAdapter::CaptureClick));
  }
  // An ordinary handler, so that a controller can chain in front of it.
  EXPECT_TRUE(first.OnDestroy == Bind(&adapter, &TMarvikAdapter::FormDestroyed));
  // Only the first form's OnDestroy is taken over, because freeing that form frees both lists.
  EXPECT_FALSE(second.OnDestroy.Assigned());

  second.Free();
  ASSERT_NE(adapter.FormList(), nullptr);
  // Freeing any other form only empties its slot, so the list keeps its count.
  EXPECT_EQ(adapter.FormList()->Items(1), nullptr);  // a freed form never dangles
  first.Free();
  EXPECT_EQ(adapter.FormList(), nullptr);
  EXPECT_EQ(adapter.FormKeys(), nullptr);
  EXPECT_EQ(log.Joined(), "own destroy");  // the form's own handler still ran
}

// A new form whose key is already known replaces the old form in its slot rather than adding one,
// and the old form keeps its button. Keys compare exactly, so "x" becomes a third key.
TEST_F(MarvikAdapterTest, AFormWithAKnownKeyTakesItsOldInstancesPlace) {
  InstallTool();
  auto& old = Start(adapter, "X");
  auto& other = Start(adapter, "Y");
  auto& again = Start(adapter, "X");
  auto& lower = Start(adapter, "x");  // keys compare exactly
  EXPECT_EQ(adapter.FormKeys()->ToVector(),
            (std::vector<AnsiString>{"TForm,X,0,0", "TForm,Y,0,0", "TForm,x,0,0"}));
  EXPECT_EQ(adapter.FormList()->Items(0), &again);
  EXPECT_EQ(adapter.FormList()->Items(1), &other);
  EXPECT_EQ(adapter.FormList()->Items(2), &lower);
  EXPECT_NE(Button(old), nullptr);
  EXPECT_NE(Button(again), nullptr);
}

TEST_F(MarvikAdapterTest, TheResourceFolderIsEmptiedOncePerLoad) {
  InstallTool();
  temp.Write("Tarnwell/Resource/a.emf", "x");
  temp.Write("Tarnwell/Resource/b.emf", "x");
  temp.Write("Tarnwell/Resource/Sub/c.emf", "x");
  auto& first = Start(adapter, "A");
  EXPECT_FALSE(std::filesystem::exists(temp / "Tarnwell/Resource/a.emf"));
  EXPECT_FALSE(std::filesystem::exists(temp / "Tarnwell/Resource/b.emf"));
  EXPECT_TRUE(std::filesystem::exists(temp / "Tarnwell/Resource/Sub/c.emf"));

  temp.Write("Tarnwell/Resource/d.emf", "x");
  Start(adapter, "B");
  first.Free();
  Start(adapter, "C");  // starts the lists anew, but not the folder
  EXPECT_TRUE(std::filesystem::exists(temp / "Tarnwell/Resource/d.emf"));
  EXPECT_TRUE(Messages().empty());
}

// Once the first form has freed the lists, C starts them with its key alone and takes over the
// OnDestroy that frees them. Its click then reaches the converter, and freeing C clears both lists
// and LastCapture.
TEST_F(MarvikAdapterTest, AFormStartedAfterTheListsWereFreedStartsThemAnew) {
  InstallTool();
  InstallConverter(KRP_TEST_QUINTARY);
  auto& first = Start(adapter, "A");
  Start(adapter, "B");
  first.Free();
  ASSERT_EQ(adapter.FormList(), nullptr);

  auto& later = Start(adapter, "C");
  EXPECT_TRUE(Messages().empty());
  ASSERT_NE(adapter.FormList(), nullptr);
  EXPECT_EQ(adapter.FormKeys()->ToVector(), std::vector<AnsiString>{"TForm,C,0,0"});
  EXPECT_TRUE(later.OnDestroy == Bind(&adapter, &TMarvikAdapter::FormDestroyed));
  Button(later)->Click();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Button(later)->Hint(), "sender MarvikCaptureButton\nform C\n");
  later.Free();
  EXPECT_EQ(adapter.FormList(), nullptr);
  EXPECT_EQ(adapter.LastCapture(), nullptr);
}

TEST_F(MarvikAdapterTest, AFailedStartIsReportedWithTheStepItReached) {
  InstallTool();
  auto& form = Start(adapter, "A");
  adapter.init(form);  // a second button of the same name
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind(
                Big5("init發生Exception, 請洽軟體代工群人員! bug number=30, error message="), 0),
            0u);
}

// The first form holds a report at Top 40 and a grid sitting on record 5. C is registered and then
// freed, so the capture sees only A and B.
TEST_F(MarvikAdapterTest, ACaptureHandsTheFormsAndTheirDataToTheConverterOncePerLoad) {
  InstallTool();
  InstallConverter(KRP_TEST_QUINTARY);
  auto& first = Create<TForm>(nullptr);
  first.SetCaption("A");
  auto& report = Place<TQuickRep>(first, first, "qrMain");
  report.SetTop(40);
  TTestDataSet items = TTestDataSet::Numbered(10);
  items.Current = 5;
  Place<TDBGrid>(first, first, "grdItems").Data = &items;
  adapter.init(first);
  auto& second = Start(adapter, "B");
  auto& gone = Start(adapter, "C");
  gone.Free();

  TBitBtn* button = Button(first);
  button->Click();
  EXPECT_TRUE(Messages().empty());
  // The grid's rows reach the converter as "row" lines in record order, 1 to 10, even though the
  // grid sat on record 5.
  std::string expected = "sender MarvikCaptureButton\nform A\nform B\ngrid grdItems\n";
  for (int record = 1; record <= 10; ++record)
    expected += "row ( ,, " + std::to_string(record) + ", Item" + std::to_string(record) + ")\n";
  EXPECT_EQ(button->Hint(), expected);  // the freed form is left out
  EXPECT_EQ(adapter.FormKeys()->ToVector(),
            (std::vector<AnsiString>{"TForm,A,2,2", "TForm,B,0,0"}));
  EXPECT_EQ(temp.Read("Tarnwell/Resource/qrMain.emf"), "EMF qrMain");
  EXPECT_EQ(report.Top(), 0);
  EXPECT_EQ(items.RecNo(), 5);
  // The clicked button shrinks to 1 by 1, while the other form's button keeps its width of 55, as
  // checked below.
  EXPECT_EQ(button->Width(), 1);
  EXPECT_EQ(button->Height(), 1);
  // The converter is unloaded again once the click has been handled.
  EXPECT_FALSE(ConverterLoaded());
  EXPECT_NE(adapter.LastCapture(), nullptr);

  // Every later click is refused, and the converter is not even looked for.
  std::filesystem::remove(ConverterFile());
  Button(second)->Click();
  button->Click();
  // Every click after the first capture gets this same message, whichever form's button is
  // clicked.
  const AnsiString refused = Big5("擷取功能只能使用一次, 請關閉作業重新擷取,\n\r 謝謝!!");
  EXPECT_EQ(Messages(), (std::vector<AnsiString>{refused, refused}));
  EXPECT_EQ(Button(second)->Width(), 55);
}

// Each case uses its own adapter. A failure shows one message, shrinks the button and leaves the
// converter unloaded. It still counts as the one capture, so a second click adds a second message.
TEST_F(MarvikAdapterTest, AFailedCaptureIsReportedAndTheConverterUnloaded) {
  InstallTool();
  struct {
    const char* What;
    const char* Library;
    AnsiString Caption;
    bool FailingReport;
    bool ListsFreed;
    AnsiString Message;
    std::string Received;
  } cases[] = {
      {"no converter", nullptr, "A", false, false, Big5("DLL載入失敗!, 請洽軟體代工群人員."), ""},
      {"no click function", KRP_TEST_QUINTARY_NOCLICK, "A", false, false,
       Big5("找不到dll中的click func!"), ""},
      {"converter raises", KRP_TEST_QUINTARY, "Raise", false, false,
       Big5("MyOnClick發生Exception, 請洽軟體代工群人員! error message=converter failed"), ""},
      {"report cannot be saved", KRP_TEST_QUINTARY, "A", true, false,
       Big5("get param出現問題, 請洽軟體代工人員! error message=") +
           "cannot save T:\\Tarnwell\\Resource\\qrMain.emf",
       "sender MarvikCaptureButton\nform A\nno result\n"},
      {"lists freed", KRP_TEST_QUINTARY, "A", false, true, Big5("錯誤, form list 為null!"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Removing the file first means the no-converter case finds none, while the other cases copy
    // theirs in again.
    std::filesystem::remove(ConverterFile());
    if (c.Library != nullptr) InstallConverter(c.Library);
    TMarvikAdapter load;
    // For "lists freed", a first form starts the lists and is freed after the second form's init,
    // so the click finds no lists.
    TForm* holder = c.ListsFreed ? &Start(load, "First") : nullptr;
    auto& form = Create<TForm>(nullptr);
    form.SetCaption(c.Caption);
    if (c.FailingReport) Place<TQuickRep>(form, form, "qrMain").Fail = true;
    load.init(form);
    if (holder != nullptr) holder->Free();
    // The log is emptied so that only the messages from the clicks are counted.
    Dialogs().ClearLog();

    TBitBtn* button = Button(form);
    ASSERT_NE(button, nullptr);
    button->Click();
    EXPECT_EQ(Messages(), std::vector<AnsiString>{c.Message});
    EXPECT_EQ(button->Hint(), c.Received);
    EXPECT_EQ(button->Width(), 1);
    EXPECT_FALSE(ConverterLoaded());
    button->Click();  // a failed capture was the one capture of this load
    EXPECT_EQ(Messages().size(), 2u);
    form.Free();
  }
}

}  // namespace
}  // namespace krp::testing
