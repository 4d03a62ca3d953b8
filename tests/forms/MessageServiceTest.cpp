/*
 * Tests ShowMessageCode and the related calls on a bare base form whose Manager is a scripted
 * object. GetMessage joins its two arguments into a "type-id" key, records it in lookups, and
 * returns the mapped template, or throws for an unknown key as a failing server call would. A code
 * reads "type;id;param;…": the form fetches the template, fills it with the params, shows a dialog
 * chosen by the type, and appends the code and the text to MessageCodes and MessageTexts, each
 * followed by "; ". Later cases cover negative ids, failed lookups, repeats, the parameter limit,
 * quiet mode, ShowMessageID, exception records and the GBK padding.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "tests/forms/FormsTestSupport.h"

namespace krp::testing {
namespace {

class MessageServiceTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    manager = Scripted("Manager");
    manager->On("GetMessage", [this](std::span<Variant> args) {
      const std::string key = args[0].AsString() + "-" + args[1].AsString();
      lookups.push_back(key);
      auto it = templates.find(key);
      // Throwing imitates the server refusing an unknown message; the form then works with an
      // empty template.
      if (it == templates.end()) throw EOleError("no message " + key);
      return Variant(it->second);
    });
    // The form has no parent, and its caption is what every dialog below is expected to carry.
    form = &Create<TfrmBaseGene>(nullptr);
    form->Manager = Variant(manager);
    form->SetCaption("KRPQ07[SDTest]");
  }

  const TDialogRecord& LastDialog() const {
    EXPECT_FALSE(Dialogs().Log().empty());
    return Dialogs().Log().back();
  }

  std::shared_ptr<ScriptedObject> manager;
  std::map<std::string, AnsiString> templates{
      {"E-000013", "Job failed: %s"},  {"E-000030", "Cannot read %s!"},
      {"W-000014", "No such control"}, {"I-000004", "Job number %s"},
      {"E-000005", "Bad value %d"},    {"D-000001", "Save %s?"},
  };
  std::vector<std::string> lookups;
  TfrmBaseGene* form = nullptr;
};

TEST_F(MessageServiceTest, ACodeIsFilledWithItsParametersAndShownAsItsTypeSays) {
  struct Case {
    const char* Code;
    const char* Text;
    TMsgDlgType Kind;
  } cases[] = {
      // One directive and nothing after the id's separator: the parameter is empty.
      {"E;000013;", "Job failed: ", mtError},
      {"E;000030;Item number", "Cannot read Item number!", mtError},
      {"W;000014", "No such control", mtWarning},
      {"I;000004;00000001", "Job number 00000001", mtInformation},
  };
  for (const Case& c : cases) {
    // An empty code clears what the previous case logged, so both logs hold just this code.
    form->ShowMessageCode("");
    Dialogs().ClearLog();
    form->ShowMessageCode(c.Code);
    ASSERT_EQ(Dialogs().Log().size(), 1u) << c.Code;
    EXPECT_EQ(LastDialog().Text, c.Text);
    EXPECT_EQ(LastDialog().Type, c.Kind);
    EXPECT_EQ(LastDialog().Buttons, TMsgDlgButtons{mbOK}) << c.Code;
    EXPECT_EQ(LastDialog().Caption, "KRPQ07[SDTest]");
    EXPECT_EQ(form->MessageCodes, std::string(c.Code) + "; ");
    EXPECT_EQ(form->MessageTexts, std::string(c.Text) + "; ");
  }
}

// A negative id is looked up without its sign, as E-000013, but logged as given, and no dialog is
// shown.
TEST_F(MessageServiceTest, ANegativeIdIsLookedUpWithoutItsSignAndRecordedButNeverShown) {
  form->ShowMessageCode("E;-000013;disk full");
  EXPECT_TRUE(Dialogs().Log().empty());
  EXPECT_EQ(lookups, std::vector<std::string>{"E-000013"});
  EXPECT_EQ(form->LastMessageKey, "E-000013");
  EXPECT_EQ(form->MessageCodes, "E;-000013;disk full; ");
  EXPECT_EQ(form->MessageTexts, "Job failed: disk full; ");
}

TEST_F(MessageServiceTest, AFailedLookupOrFillShowsTheTemplateAndTheParameters) {
  // A numeric directive gets a text: the template stays as it is, the parameters follow.
  form->ShowMessageCode("E;000005;abc");
  EXPECT_EQ(LastDialog().Text, "Bad value %d\rabc;");
  // The server knows no such message: an empty template; empty parameters are left out.
  form->ShowMessageCode("E;000099;a;;b");
  // "a;;b" yields the params a and b. The empty template is followed by "\r", then each param with
  // ";".
  EXPECT_EQ(LastDialog().Text, "\ra;b;");
  EXPECT_EQ(LastDialog().Type, mtError);
  // Without a manager every lookup gives the fallback template, and it is still shown.
  form->Manager = Variant();
  form->ShowMessageCode("E;000013;");
  // Each of the three calls shows a dialog, including this fallback that names the type and the
  // id.
  EXPECT_EQ(LastDialog().Text, "Can not Get Message\rType= E, ID= 000013 ");
  EXPECT_EQ(Dialogs().Log().size(), 3u);
}

// The code is logged for each call, but the second identical text is not appended to MessageTexts.
TEST_F(MessageServiceTest, TheSameMessageTwiceIsLoggedTwiceAsACodeButOnceAsAText) {
  form->ShowMessageCode("W;000014");
  form->ShowMessageCode("W;000014");
  EXPECT_EQ(Dialogs().Log().size(), 2u);
  EXPECT_EQ(form->MessageCodes, "W;000014; W;000014; ");
  EXPECT_EQ(form->MessageTexts, "No such control; ");
}

// Ten params fill the single %s with the first. An eleventh makes the call throw after the code is
// logged, before any lookup, text or dialog.
TEST_F(MessageServiceTest, MoreThanTenParametersAreRefusedAfterTheCodeIsRecorded) {
  form->ShowMessageCode("E;000013;1;2;3;4;5;6;7;8;9;10");  // ten: accepted
  EXPECT_EQ(LastDialog().Text, "Job failed: 1");
  form->ShowMessageCode("");
  Dialogs().ClearLog();
  lookups.clear();
  const std::string eleven = "E;000013;1;2;3;4;5;6;7;8;9;10;11";
  EXPECT_THROW(form->ShowMessageCode(eleven), Exception);
  EXPECT_EQ(form->MessageCodes, eleven + "; ");
  EXPECT_EQ(form->MessageTexts, "");
  EXPECT_TRUE(lookups.empty());
  EXPECT_TRUE(Dialogs().Log().empty());
}

TEST_F(MessageServiceTest, QuietMessagesShowOnlyErrorsAndErrorsGiveTheFocusBack) {
  form->SetBounds(0, 0, 400, 300);
  auto& first = Create<TEdit>(form);
  first.SetParent(form);
  auto& second = Create<TEdit>(form);
  second.SetParent(form);
  form->Show();
  first.SetFocus();
  // LastFocusedControl follows focus changes. Setting it back to first lets the test see that an
  // error returns the focus there while a quiet warning does not.
  EXPECT_EQ(form->LastFocusedControl.Get(), &first);  // focus changes are followed
  second.SetFocus();
  EXPECT_EQ(form->LastFocusedControl.Get(), &second);
  form->LastFocusedControl = &first;

  // In quiet mode warnings are only logged; errors are still shown.
  form->QuietMessages = true;
  form->ShowMessageCode("W;000014");
  EXPECT_TRUE(Dialogs().Log().empty());
  EXPECT_EQ(form->MessageCodes, "W;000014; ");
  EXPECT_EQ(form->ActiveControl(), &second);

  form->ShowMessageCode("E;000013;x");
  ASSERT_EQ(Dialogs().Log().size(), 1u);
  EXPECT_EQ(LastDialog().Type, mtError);
  EXPECT_EQ(form->ActiveControl(), &first);

  // A control that cannot take the focus now keeps the error from going anywhere else.
  form->Hide();
  // Hidden, the form cannot focus a control, yet the error is still shown and nothing escapes.
  EXPECT_NO_THROW(form->ShowMessageCode("E;000013;y"));
  EXPECT_EQ(Dialogs().Log().size(), 2u);
}

// ShowMessageID shows a dialog without logging anything. Type D gets a warning dialog with
// Yes/No/Cancel, W gets OK/Cancel, an explicit button set replaces the default, and the queued
// mrNo is returned.
TEST_F(MessageServiceTest, ShowMessageIDOffersTheTypesButtonsAndReturnsThePressedOne) {
  Dialogs().QueueAnswer(mrNo);
  EXPECT_EQ(form->ShowMessageID("D", "000001", {Variant("report")}), mrNo);
  EXPECT_EQ(LastDialog().Text, "Save report?");
  EXPECT_EQ(LastDialog().Type, mtWarning);
  EXPECT_EQ(LastDialog().Buttons, mbYesNoCancel);

  form->ShowMessageID("D", "000001", {Variant("x")}, {mbOK});
  EXPECT_EQ(LastDialog().Buttons, TMsgDlgButtons{mbOK});
  form->ShowMessageID("W", "000014", {});
  EXPECT_EQ(LastDialog().Buttons, mbOKCancel);
  // No fallback text here: a template that does not fit its arguments reaches the caller.
  EXPECT_THROW(form->ShowMessageID("E", "000005", {Variant("x")}), EConvertError);
  // Nothing of this goes to the logs.
  EXPECT_EQ(form->MessageCodes, "");
}

// Texts are trimmed before logging. The trimmed duplicate adds a code but no text, and a blank
// text leaves both logs empty.
TEST_F(MessageServiceTest, ExceptionTextsAreRecordedTrimmedAndNeverShown) {
  form->RecordExceptionText("  Socket error  ");
  form->RecordExceptionText("Socket error");
  EXPECT_EQ(form->MessageCodes, "E;-1; E;-1; ");
  EXPECT_EQ(form->MessageTexts, "Socket error; ");
  EXPECT_TRUE(Dialogs().Log().empty());
  form->RecordExceptionText(" ");
  EXPECT_EQ(form->MessageCodes, "");
  EXPECT_EQ(form->MessageTexts, "");
}

TEST_F(MessageServiceTest, ASimplifiedChineseSystemPadsTheDialogText) {
  // The format settings are saved and restored around the code-page switch, so later tests see the
  // settings they started with.
  const FormatSettings settings = ProcessFormatSettings();
  SetACP(CP_GBK);
  // Created under GBK, the form keeps padding its dialog text with trailing spaces even after the
  // code page returns to BIG5; MessageTexts still holds the plain text.
  auto& gb = Create<TfrmBaseGene>(nullptr);
  SetACP(CP_BIG5);
  ProcessFormatSettings() = settings;
  gb.Manager = Variant(manager);
  gb.ShowMessageCode("W;000014");
  EXPECT_EQ(LastDialog().Text, "No such control      ");
  EXPECT_EQ(gb.MessageTexts, "No such control; ");
}

}  // namespace
}  // namespace krp::testing
