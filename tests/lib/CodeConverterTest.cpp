/*
 * Tests the code converter against a scripted conversion object inside a test UI: converting
 * values and arrays, the database direction, the font rule for each mode and system code page,
 * converting a form in each mode, the message box, and reading settings from the client
 * configuration. SetUp installs an invoke observer that writes every automation call into calls as
 * name(text), and TearDown removes it. Tests compare that log to see which texts reached the
 * object and under which member name. Converter builds the component on a form that the test has
 * already created and points ConvertObject at the shared scripted object.
 */
#include "lib/CodeConverter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Automation.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp {
namespace {

// A conversion object that marks what it converted. Member names are matched without
// regard to case, as automation matches them, so "Big5ToGB" reaches "BIG5toGB".
class ScriptedConverter : public DispatchObject {
 public:
  // Each registered method returns its own name, a colon and its first argument, so a result such
  // as BIG5toGB:a shows both the direction called and the text sent; the lambda captures the
  // literal's pointer by value.
  ScriptedConverter() : DispatchObject("Test.Converter") {
    for (const char* name : {"BIG5toGB", "GBtoBig5"}) {
      Method(name, [name](std::span<Variant> args) {
        return Variant(AnsiString(name) + ":" + Arg(args, 0).AsString());
      });
    }
  }
};

class CodeConverterTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Created before any Converter call, so every converter in a test talks to this one object.
    scripted = std::make_shared<ScriptedConverter>();
    // Every call as the converter named it, with its text.
    observer = AddInvokeObserver([this](const InvokeRecord& call) {
      // The name logged is the one the converter used, not the one registered, which is how tests
      // tell the value path (BIG5toGB) from the text path (Big5ToGB).
      calls.push_back(std::string(call.Name) + "(" + call.Args[0].AsString() + ")");
    });
  }
  void TearDown() override {
    // Removed before the base teardown because the observer's lambda captures this fixture and its
    // calls vector.
    RemoveInvokeObserver(observer);
    UiTest::TearDown();
  }

  // A form with a converter whose settings are given, and the scripted conversion object.
  TCodeConverter& Converter(TForm& form, std::uint8_t uiMode, std::string systemCodePage = "950") {
    // The settings below are assigned after creation, so they replace whatever the component read
    // from the configuration when it was created.
    auto& converter = Create<TCodeConverter>(&form);
    converter.UIConvertMode = uiMode;
    converter.SystemCodePage = systemCodePage;
    converter.ConvertObject = Variant(DispatchPtr(scripted));
    return converter;
  }

  std::shared_ptr<ScriptedConverter> scripted;
  // Tests clear this between steps so each check sees only that step's calls.
  std::vector<std::string> calls;
  // Handle from AddInvokeObserver, kept only so TearDown can remove the observer.
  int observer = 0;
};

// One dimension is walked element by element, nested arrays included, and the result keeps the
// shape: three elements give HighBound 2, and index 2 is still an array whose element 0 was
// converted.
TEST_F(CodeConverterTest, ArraysAreConvertedOneValueAtATimeAndKeepTheirShape) {
  TForm& form = Create<TForm>(nullptr);
  TCodeConverter& converter = Converter(form, 0);
  const Variant value = Variant::ArrayOf({"a", "b", Variant::ArrayOf({"c"})});
  const Variant converted = converter.ConvertValue(kConvertBig5ToGB, value);
  EXPECT_EQ(calls, (std::vector<std::string>{"BIG5toGB(a)", "BIG5toGB(b)", "BIG5toGB(c)"}));
  ASSERT_EQ(converted.HighBound(), 2);
  EXPECT_EQ(converted[0].AsString(), "BIG5toGB:a");
  EXPECT_EQ(converted[2][0].AsString(), "BIG5toGB:c");
  // In one dimension every element that is no array is sent, an unassigned one too.
  calls.clear();
  converter.ConvertValue(kConvertBig5ToGB, Variant::ArrayOf({Variant(), "d"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"BIG5toGB()", "BIG5toGB(d)"}));

  // Two dimensions go cell by cell through the single-value rule: empty cells are not sent.
  calls.clear();
  // Bounds {0,1},{0,0} make a grid of two cells; only (0,0) is set, so exactly one call is made
  // and (1,0) comes back empty.
  Variant grid = Variant::CreateArray({{0, 1}, {0, 0}});
  grid.At({0, 0}) = Variant("x");
  const Variant gridConverted = converter.ConvertValue(kConvertGBToBig5, grid);
  EXPECT_EQ(calls, (std::vector<std::string>{"GBtoBig5(x)"}));
  EXPECT_TRUE(gridConverted.At({1, 0}).IsEmpty());
  // Three dimensions are left as they are.
  calls.clear();
  Variant cube = Variant::CreateArray({{0, 0}, {0, 0}, {0, 0}});
  cube.At({0, 0, 0}) = Variant("y");
  EXPECT_EQ(converter.ConvertValue(kConvertBig5ToGB, cube).At({0, 0, 0}).AsString(), "y");
  EXPECT_TRUE(calls.empty());

  calls.clear();
  // Unassigned and null values pass through as themselves, and the fonts-only and none modes
  // return the text unchanged; none of these four reaches the object.
  EXPECT_TRUE(converter.ConvertValue(kConvertGBToBig5, Variant()).IsEmpty());
  EXPECT_TRUE(converter.ConvertValue(kConvertGBToBig5, Variant::Null()).IsNull());
  EXPECT_EQ(converter.ConvertValue(kConvertFontsOnly, "t").AsString(), "t");
  EXPECT_EQ(converter.ConvertValue(kConvertNone, "t").AsString(), "t");
  EXPECT_TRUE(calls.empty());
}

// ConvertFromDB runs the direction DBConvertMode names and ConvertToDB runs the reverse, so with
// kConvertBig5ToGB a write goes through GBtoBig5; kConvertNone returns the text as given.
TEST_F(CodeConverterTest, DatabaseDirectionAndMissingObject) {
  TForm& form = Create<TForm>(nullptr);
  TCodeConverter& converter = Converter(form, 0);
  converter.DBConvertMode = kConvertGBToBig5;  // a GB database seen from a Big5 screen
  EXPECT_EQ(converter.ConvertToDB("t").AsString(), "BIG5toGB:t");
  EXPECT_EQ(converter.ConvertFromDB("t").AsString(), "GBtoBig5:t");
  converter.DBConvertMode = kConvertBig5ToGB;
  EXPECT_EQ(converter.ConvertToDB("t").AsString(), "GBtoBig5:t");
  converter.DBConvertMode = kConvertNone;
  EXPECT_EQ(converter.ConvertToDB("t").AsString(), "t");
  EXPECT_EQ(converter.Big5TextToGB(""), "");
  // Big5TextToGB calls the member Big5ToGB, which the case-blind match sends to BIG5toGB, as the
  // log in the next line shows.
  EXPECT_EQ(converter.Big5TextToGB("k"), "BIG5toGB:k");
  EXPECT_EQ(calls.back(), "Big5ToGB(k)");

  // With no conversion object, every conversion returns its input and ConvertForm leaves the form
  // alone: the caption stays, and ShowHint is not toggled, whereas mode 0 toggles it twice.
  converter.ConvertObject = Variant();
  converter.DBConvertMode = kConvertBig5ToGB;
  EXPECT_EQ(converter.ConvertFromDB("t").AsString(), "t");
  EXPECT_EQ(converter.ConvertToDB("t").AsString(), "t");
  EXPECT_EQ(converter.Big5TextToGB("k"), "k");
  form.SetCaption("c");
  converter.ConvertForm(form);
  EXPECT_EQ(form.Caption(), "c");
  EXPECT_EQ(Application().ShowHintChanges(), 0);
}

TEST_F(CodeConverterTest, FontRuleByModeAndSystemCodePage) {
  struct Case {
    std::uint8_t mode;
    const char* system;
    AnsiString name;
    Byte charset;
  };
  const AnsiString kept = "Kept";
  // Each case starts from a font named Kept in ANSI charset, so a Kept result means the rule did
  // not rename it. Modes 0 and 2 set the Big5 charset, using the Big5 name on 950 and MingLiU on
  // 936; on 932 mode 0 still renames while mode 2 keeps the name. Mode 1 sets GB and keeps the
  // name only on 932. Mode 3 keeps the name on 950, and mode 4 changes nothing.
  const Case cases[] = {
      {0, "950", Big5("細明體"), CHINESEBIG5_CHARSET}, {0, "936", "MingLiU", CHINESEBIG5_CHARSET},
      {0, "932", "MingLiU", CHINESEBIG5_CHARSET},      {1, "950", "SimSun", GB2312_CHARSET},
      {1, "936", "\xCB\xCE\xCC\xE5", GB2312_CHARSET},  {1, "932", kept, GB2312_CHARSET},
      {2, "950", Big5("細明體"), CHINESEBIG5_CHARSET}, {2, "936", "MingLiU", CHINESEBIG5_CHARSET},
      {2, "932", kept, CHINESEBIG5_CHARSET},           {3, "950", kept, CHINESEBIG5_CHARSET},
      {3, "936", "MingLiU", CHINESEBIG5_CHARSET},      {4, "950", kept, ANSI_CHARSET},
  };
  TForm& form = Create<TForm>(nullptr);
  TCodeConverter& converter = Converter(form, 0);
  for (const Case& c : cases) {
    converter.SystemCodePage = c.system;
    // A fresh font for each case, so a rename made in one case cannot carry over into the next.
    TFont font;
    font.SetName(kept);
    font.SetCharset(ANSI_CHARSET);
    converter.ApplyFontRule(c.mode, font);
    EXPECT_EQ(font.Name(), c.name) << int{c.mode} << " on " << c.system;
    EXPECT_EQ(font.Charset(), c.charset) << int{c.mode} << " on " << c.system;
  }
}

// A small form with one control of each kind the conversion treats specially.
struct SampleForm {
  explicit SampleForm(TForm& f) : form(f) {
    form.SetCaption("Title");
    form.SetHint("FormHint");
    label = &Create<TLabel>(&form);
    label->SetParent(&form);
    label->SetCaption("Label");
    label->SetHint("LabelHint");
    edit = &Create<TEdit>(&form);
    edit->SetParent(&form);
    edit->SetText("Typed");
    combo = &Create<TComboBox>(&form);
    combo->SetParent(&form);
    combo->Items().Add("one");
    combo->Items().Add("two");
    memo = &Create<TMemo>(&form);
    memo->SetParent(&form);
    memo->Lines().Add("line");
    // Three columns against one row with a single sub-item give five list texts in all, which the
    // mode 1 test checks as the last five calls.
    list = &Create<TListView>(&form);
    list->SetParent(&form);
    list->Columns().Add().SetCaption("Col0");
    list->Columns().Add().SetCaption("Col1");
    list->Columns().Add().SetCaption("Col2");
    TListItem& row = list->Items().Add();
    row.SetCaption("r0");
    row.SubItems().Add("r0s0");  // no second sub-item: nothing to convert there
    // The menu has no items; only its OwnerDraw flag is checked.
    menu = &Create<TPopupMenu>(&form);
  }
  TForm& form;
  TLabel* label;
  TEdit* edit;
  TComboBox* combo;
  TMemo* memo;
  TListView* list;
  TPopupMenu* menu;
};

// Mode 0 changes only the global screen fonts and toggles ShowHint twice, leaving it true; form
// texts, control fonts, the combo style and the menu stay as built, and nothing is sent to the
// object.
TEST_F(CodeConverterTest, ModeZeroOnlySetsTheScreenFonts) {
  SampleForm sample(Create<TForm>(nullptr));
  TCodeConverter& converter = Converter(sample.form, 0);
  const AnsiString labelFont = sample.label->Font().Name();
  converter.ConvertForm(sample.form);
  EXPECT_EQ(Screen().HintFont().Name(), Big5("細明體"));
  EXPECT_EQ(Screen().IconFont().Charset(), CHINESEBIG5_CHARSET);
  EXPECT_EQ(Screen().MenuFont().Name(), Big5("細明體"));
  EXPECT_EQ(Application().ShowHintChanges(), 2);
  EXPECT_TRUE(Application().ShowHint());
  EXPECT_EQ(sample.form.Caption(), "Title");
  EXPECT_EQ(sample.label->Caption(), "Label");
  EXPECT_EQ(sample.label->Font().Name(), labelFont);
  EXPECT_EQ(sample.combo->Style(), csDropDown);
  EXPECT_FALSE(sample.menu->OwnerDraw());
  EXPECT_TRUE(calls.empty());
}

// In fonts-only mode on a 936 system, the form caption is the only text converted. Controls get
// MingLiU in the Big5 charset, as the font rule gives. Combos become owner drawn, a list-style
// combo fixed and a drop-down variable, and each keeps its selected index.
TEST_F(CodeConverterTest, ModeThreeOnAGbSystemChangesFontsAndStylesOnly) {
  SampleForm sample(Create<TForm>(nullptr));
  sample.combo->SetStyle(csDropDownList);
  sample.combo->SetItemIndex(1);
  auto& dropDown = Create<TComboBox>(&sample.form);
  dropDown.SetParent(&sample.form);
  TCodeConverter& converter = Converter(sample.form, kConvertFontsOnly, "936");
  converter.ConvertForm(sample.form);
  EXPECT_EQ(calls, (std::vector<std::string>{"BIG5toGB(Title)"}));
  EXPECT_EQ(sample.form.Caption(), "BIG5toGB:Title");
  EXPECT_EQ(sample.label->Caption(), "Label");
  EXPECT_EQ(sample.label->Font().Name(), "MingLiU");
  EXPECT_EQ(sample.edit->Font().Charset(), CHINESEBIG5_CHARSET);
  EXPECT_EQ(sample.combo->Style(), csOwnerDrawFixed);
  EXPECT_EQ(sample.combo->ItemIndex(), 1);
  EXPECT_EQ(dropDown.Style(), csOwnerDrawVariable);
  EXPECT_TRUE(sample.menu->OwnerDraw());
  EXPECT_EQ(sample.list->Columns()[0].Caption(), "Col0");
}

// Mode 1 on the default 950 system converts captions, hints, items, lines and list texts, but not
// edit text or the form caption.
TEST_F(CodeConverterTest, ModeOneConvertsEveryTextButTypedOnes) {
  SampleForm sample(Create<TForm>(nullptr));
  TCodeConverter& converter = Converter(sample.form, kConvertBig5ToGB);
  converter.ConvertForm(sample.form);
  EXPECT_EQ(sample.form.Caption(), "Title");  // the caption changes only on a GB system
  EXPECT_EQ(sample.form.Hint(), "BIG5toGB:FormHint");
  EXPECT_EQ(sample.label->Caption(), "BIG5toGB:Label");
  EXPECT_EQ(sample.label->Hint(), "BIG5toGB:LabelHint");
  EXPECT_EQ(sample.label->Font().Name(), "SimSun");
  EXPECT_EQ(sample.edit->Text(), "Typed");
  // Items and lines go to the server as one text each.
  EXPECT_EQ(sample.combo->Items()[0], "BIG5toGB:one");
  // The items travel as one joined text, so the scripted prefix lands only before the first item:
  // one and two come back as BIG5toGB:one and two.
  EXPECT_EQ(sample.combo->Items()[1], "two");
  EXPECT_EQ(sample.combo->Style(), csOwnerDrawFixed);
  EXPECT_EQ(sample.combo->ItemIndex(), 0);
  EXPECT_EQ(sample.memo->Lines()[0], "BIG5toGB:line");
  EXPECT_EQ(sample.list->Columns()[2].Caption(), "BIG5toGB:Col2");
  EXPECT_EQ(sample.list->Items()[0].Caption(), "BIG5toGB:r0");
  EXPECT_EQ(sample.list->Items()[0].SubItems()[0], "BIG5toGB:r0s0");
  // The list's texts go one by one through the text operation: columns, then their cells.
  const std::vector<std::string> listCalls(calls.end() - 5, calls.end());
  EXPECT_EQ(listCalls, (std::vector<std::string>{"Big5ToGB(Col0)", "Big5ToGB(r0)", "Big5ToGB(Col1)",
                                                  "Big5ToGB(r0s0)", "Big5ToGB(Col2)"}));
  EXPECT_TRUE(sample.menu->OwnerDraw());
}

// An empty text shows no dialog and returns 0. Otherwise the dialog takes the owner form's caption
// and the GB font for UICodePage 936, stays on top, pads the text with trailing blanks and returns
// the queued answer; the minimized owner is restored and the dialog is freed afterwards.
TEST_F(CodeConverterTest, MessageBoxTakesTheOwnersCaptionAndTheConvertersFont) {
  TForm& form = Create<TForm>(nullptr);
  form.SetCaption("Owner");
  form.SetWindowState(wsMinimized);
  TCodeConverter& converter = Converter(form, kConvertBig5ToGB);
  EXPECT_EQ(converter.ShowMessageBox("", mtError, {mbOK}), 0);
  EXPECT_TRUE(Dialogs().Log().empty());

  converter.UICodePage = "936";
  Dialogs().QueueAnswer(mrNo);
  EXPECT_EQ(converter.ShowMessageBox("Text", mtConfirmation, {mbYes, mbNo}), mrNo);
  const TDialogRecord* shown = Dialogs().Last();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Text, "Text      ");
  EXPECT_EQ(shown->Caption, "Owner");
  EXPECT_EQ(shown->FontName, "SimSun");
  EXPECT_EQ(shown->FontCharset, GB2312_CHARSET);
  EXPECT_TRUE(shown->StayOnTop);
  EXPECT_EQ(form.WindowState(), wsNormal);
  EXPECT_EQ(Screen().FormCount(), 1);  // the dialog is gone again
}

// Settings are read while the component is created; the registry and drive mappings are cleared
// right after, so the later checks prove the values came from that moment. UICodePage 936 against
// system 950 gives UIConvertMode Big5ToGB.
TEST_F(CodeConverterTest, SettingsComeFromTheClientConfiguration) {
  krp::testing::TempFolder temp;
  ClearPathMappings();
  SetDriveMapping('D', temp.Path());
  // Drive D maps to the temp folder, so the registry's ClientPath D:\App leads to this ini file.
  temp.Write("App/VantorC.ini", "[CodePage]\r\nUICodePage=936\r\nDBCodePage=950\r\n");
  ASSERT_TRUE(LoadRegistryText(
      "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\TAV\\Vantor]\r\n\"ClientPath\"=\"D:\\\\App\"\r\n"));
  TForm& form = Create<TForm>(nullptr);
  auto& converter = Create<TCodeConverter>(&form);
  ClearRegistry();
  ResetPathMappings();
  EXPECT_EQ(converter.DesignType(), dtClient);
  EXPECT_EQ(converter.UICodePage, "936");
  EXPECT_EQ(converter.DBCodePage, "950");
  EXPECT_EQ(converter.SystemCodePage, "950");
  EXPECT_EQ(converter.UIConvertMode, kConvertBig5ToGB);
}

}  // namespace
}  // namespace krp
