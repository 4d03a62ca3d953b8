// The edit-mask engine (a table of masks and texts) and masked edits driven by the user.
#include "platform/CodePage.h"
#include "platform/FormatSettings.h"
#include "platform/ui/Input.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MaskEngine.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp::testing {
namespace {

struct MaskCase {
  const char* Mask;
  const char* Written;   // Text written to the edit
  const char* EditText;  // what the edit then shows
  const char* Text;      // Text read back
};

void PrintTo(const MaskCase& c, std::ostream* os) {
  *os << '"' << c.Mask << "\" <- \"" << c.Written << '"';
}

class MaskEngineTable : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskEngineTable, WrittenTextIsShownAndReadBack) {
  const MaskCase& c = GetParam();
  TEditMask mask(c.Mask);
  AnsiString edit = mask.EditTextOf(c.Written);
  EXPECT_EQ(edit, c.EditText) << c.Mask << " <- '" << c.Written << "'";
  EXPECT_EQ(mask.TextOf(edit), c.Text) << c.Mask << " <- '" << c.Written << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Masks, MaskEngineTable,
    ::testing::Values(
        // Literals kept, blank shown as a space: the empty text keeps the separators.
        MaskCase{"9999/99/99;1; ", "", "    /  /  ", "    /  /  "},
        MaskCase{"9999/99/99;1;_", "", "____/__/__", "    /  /  "},
        MaskCase{"9999/99/99;1;_", "2004/1/5", "2004/1_/5_", "2004/1 /5 "},
        MaskCase{"9999/99/99;1;_", "20040105", "2004/01/05", "2004/01/05"},
        MaskCase{"9999/99/99;1; ", "2004/01/05", "2004/01/05", "2004/01/05"},
        // ";0" drops the literals and the trailing blanks from Text.
        MaskCase{"9999/99/99;0;_", "20040105", "2004/01/05", "20040105"},
        MaskCase{"9999/99/99;0;_", "2004", "2004/__/__", "2004"},
        MaskCase{"9999/99/99;0; ", "", "    /  /  ", ""},
        // "!" aligns to the right: leading blanks go, trailing ones stay.
        MaskCase{"!999;0;_", "5", "__5", "5"}, MaskCase{"!CCCCC;0;_", "AB   ", "AB   ", "AB   "},
        // Escaped mask characters are literals; the blank needs both trailing fields (the
        // save field may be empty).
        MaskCase{"\\99;1;_", "", "9_", "9 "}, MaskCase{"99/99;1", "", "__/__", "  /  "},
        MaskCase{"99/99;;*", "1", "1*/**", "1 /  "}, MaskCase{"99;0", "12", "12", "12"},
        // Time masks: ":" is a literal as written.
        MaskCase{"90:00;1;_", "9:05", "9_:05", "9 :05"},
        // No mask: the text as it is.
        MaskCase{"", "free text", "free text", "free text"}));

TEST(MaskEngine, LiteralsAreShownExactlyAsWritten) {
  FormatSettings saved = ProcessFormatSettings();
  ProcessFormatSettings().DateSeparator = '-';
  ProcessFormatSettings().TimeSeparator = '.';
  EXPECT_EQ(TEditMask("9999/99/99;1;_").EmptyEditText(), "____/__/__");
  EXPECT_EQ(TEditMask("00:00;1;_").EmptyEditText(), "__:__");
  ProcessFormatSettings() = saved;
  // Each byte of a double-byte literal is a literal position of its own.
  TEditMask chinese(Big5("9999年99月;1;_"));
  EXPECT_EQ(chinese.Size(), 10);
  EXPECT_EQ(chinese.EmptyEditText(), Big5("____年__月"));
}

TEST(MaskEngine, TypedCharactersMustFitTheirPosition) {
  TEditMask mask(">L<l0#9AaCc");
  struct {
    int Position;
    char Typed;
    char Expected;
  } cases[] = {{0, 'a', 'A'}, {0, '1', 0},   {1, 'B', 'b'}, {2, '7', '7'},
               {2, 'x', 0},   {3, '-', '-'}, {3, ' ', ' '}, {4, '+', 0},
               {5, '9', '9'}, {6, '_', 0},   {7, '%', '%'}, {8, ' ', ' '}};
  for (const auto& c : cases) {
    EXPECT_EQ(mask.Accept(c.Position, c.Typed), c.Expected)
        << "position " << c.Position << " '" << c.Typed << "'";
  }
  EXPECT_EQ(TEditMask("<>l").Accept(0, 'Q'), 'Q');
}

TEST(MaskEngine, ValidateRejectsABlankRequiredPosition) {
  TEditMask mask("0000/00/00;1;_");
  int position = -1;
  EXPECT_TRUE(mask.Validate("2004/01/05", position));
  EXPECT_FALSE(mask.Validate("2004/01/_5", position));
  EXPECT_EQ(position, 8);
  EXPECT_FALSE(mask.Validate("2004/ 1/05", position));
  EXPECT_EQ(position, 5);
  EXPECT_TRUE(TEditMask("9999/99/99;1;_").Validate("____/__/__", position));  // optional digits
  EXPECT_TRUE(TEditMask("CC;1;_").Validate("a ", position));  // a blank is a character
  EXPECT_FALSE(TEditMask("CC;1;_").Validate("a_", position));
}

class MaskEditTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form = &ShownForm();
    edit = &Create<TMaskEdit>(form);
    edit->SetParent(form);
    next = &Create<TMaskEdit>(form);
    next->SetParent(form);
    edit->OnChange = [this](TObject*) { ++changes; };
    edit->OnExit = [this](TObject*) { ++exits; };
  }
  TForm* form = nullptr;
  TMaskEdit* edit = nullptr;
  TMaskEdit* next = nullptr;
  int changes = 0;
  int exits = 0;
};

TEST_F(MaskEditTest, TypingFillsPositionsAndSkipsLiterals) {
  edit->SetEditMask("9999/99/99;1;_");
  EXPECT_EQ(edit->EditText(), "____/__/__");
  EXPECT_EQ(edit->MaxLength(), 10);
  edit->SetFocus();
  edit->SetSelStart(0);
  Input::TypeText("2004x0105");  // the letter is refused
  EXPECT_EQ(edit->EditText(), "2004/01/05");
  EXPECT_EQ(edit->Text(), "2004/01/05");
  EXPECT_TRUE(edit->Modified());
  Input::PressKey(VK_BACK);
  EXPECT_EQ(edit->EditText(), "2004/01/0_");
  edit->SetSelStart(4);
  Input::TypeChar('/');  // typing the literal under the caret steps over it
  Input::TypeChar('9');
  EXPECT_EQ(edit->EditText(), "2004/91/0_");
  edit->SetText("");
  EXPECT_EQ(edit->EditText(), "____/__/__");
  EXPECT_FALSE(edit->Modified());
}

TEST_F(MaskEditTest, ChangingTheMaskKeepsTheTypedCharacters) {
  edit->SetText("20040105");
  edit->SetEditMask("9999/99/99;1; ");
  EXPECT_EQ(edit->Text(), "2004/01/05");
  // The empty look of a save-literals mask, found as the form services find it: switch the
  // mask to ";0", empty the field, switch back and read what it shows.
  AnsiString kept = edit->Text();
  edit->SetEditMask("9999/99/99;0; ");
  edit->SetText("");
  edit->SetEditMask("9999/99/99;1; ");
  EXPECT_EQ(edit->Text(), "    /  /  ");
  edit->SetText(kept);
  EXPECT_EQ(edit->Text(), "2004/01/05");
  int before = changes;
  edit->SetText("2004/01/05");  // the same text: no change
  EXPECT_EQ(changes, before);
}

TEST_F(MaskEditTest, LeavingAnIncompleteRequiredFieldIsRefusedUntilEscape) {
  edit->SetEditMask("0000/00/00;1;_");
  edit->SetFocus();
  edit->SetSelStart(0);
  Input::TypeText("2004");
  Input::PressKey(VK_TAB);
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(exits, 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Invalid input value.  Use escape key to abandon changes");
  EXPECT_EQ(edit->SelStart(), 5);
  Input::PressKey(VK_ESCAPE);
  EXPECT_EQ(edit->EditText(), "____/__/__");
  Input::PressKey(VK_TAB);
  EXPECT_TRUE(next->Focused());
  EXPECT_EQ(exits, 1);
  // A text written by the program is not checked.
  edit->SetText("2004");
  edit->SetFocus();
  next->SetFocus();
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace krp::testing
