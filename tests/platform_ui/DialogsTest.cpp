// The dialog service records every dialog and answers from scripted answers.
#include "platform/CodePage.h"
#include "platform/ui/Dialogs.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp::testing {
namespace {

class DialogsTest : public UiTest {};

TEST_F(DialogsTest, DialogsAreRecordedAndAnsweredFromTheQueue) {
  // Queued answers are used first in, first out, one per dialog.
  Dialogs().QueueAnswer(mrNo);
  Dialogs().QueueAnswer(mrCancel);
  EXPECT_EQ(MessageDlg("Overwrite?", mtConfirmation, {mbYes, mbNo}), mrNo);
  EXPECT_EQ(MessageDlg("Really?", mtWarning, mbYesNoCancel), mrCancel);
  EXPECT_EQ(Dialogs().PendingAnswers(), 0);
  ASSERT_EQ(Dialogs().Log().size(), 2u);
  const TDialogRecord& first = Dialogs().Log()[0];
  EXPECT_EQ(first.Kind, TDialogKind::MessageDialog);
  EXPECT_EQ(first.Type, mtConfirmation);
  EXPECT_EQ(first.Text, "Overwrite?");
  // A dialog without a caption gets one from its type: Confirm for mtConfirmation and Warning for
  // mtWarning.
  EXPECT_EQ(first.Caption, "Confirm");
  EXPECT_EQ(first.Buttons, (TMsgDlgButtons{mbYes, mbNo}));
  EXPECT_EQ(first.Answer, mrNo);
  EXPECT_EQ(Dialogs().Log()[1].Caption, "Warning");
  // Each MessageDlg frees its form once it has its answer.
  EXPECT_EQ(Screen().FormCount(), 0);  // the dialog forms are gone
}

TEST_F(DialogsTest, WithoutAnAnswerTheDefaultButtonIsPressed) {
  struct {
    TMsgDlgButtons Buttons;
    int Expected;
  } cases[] = {{{mbOK, mbCancel}, mrOk},
               {{mbYes, mbNo, mbCancel}, mrYes},
               {{mbAbort, mbRetry, mbIgnore}, mrRetry},
               {{mbNo, mbCancel}, mrNo},
               {{}, mrCancel}};
  // With no answer queued, the default button answers: OK before Cancel, Yes first in
  // Yes/No/Cancel, Retry in Abort/Retry/Ignore, No when there is no Yes, and mrCancel when there
  // are no buttons.
  for (const auto& c : cases) EXPECT_EQ(MessageDlg("?", mtCustom, c.Buttons), c.Expected);
  EXPECT_EQ(MessageBox("?", "Box", MB_YESNO | MB_ICONQUESTION), IDYES);
  // MB_DEFBUTTON2 selects the second button. MB_DEFBUTTON3 with only two buttons still ends on
  // Cancel.
  EXPECT_EQ(MessageBox("?", "Box", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBox("?", "Box", MB_OKCANCEL | MB_DEFBUTTON3), IDCANCEL);
  // The five MessageDlg calls fill entries 0 to 4, so the first MessageBox is entry 5. Its
  // MB_YESNO | MB_ICONQUESTION is logged as a confirmation with Yes and No.
  EXPECT_EQ(Dialogs().Log()[5].Type, mtConfirmation);
  EXPECT_EQ(Dialogs().Log()[5].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
  // A responder answers when nothing is queued.
  Dialogs().Responder = [](const TDialogRecord& r) -> std::optional<int> {
    return r.Text == "keep?" ? std::optional<int>(mrNo) : std::nullopt;
  };
  // The responder runs only when the queue is empty. When it returns nullopt, the default button
  // answers, which here is Yes.
  EXPECT_EQ(MessageDlg("keep?", mtConfirmation, {mbYes, mbNo}), mrNo);
  EXPECT_EQ(MessageDlg("other", mtConfirmation, {mbYes, mbNo}), mrYes);
}

TEST_F(DialogsTest, ADialogFormCanBeGivenItsCaptionAndFontBeforeItIsShown) {
  TMessageForm& dialog =
      CreateMessageDialog(Big5("確定要刪除此筆條件設定？"), mtConfirmation, {mbYes, mbNo});
  ASSERT_NE(dialog.FindComponent("Yes"), nullptr);
  dialog.SetCaption(Big5("報表選項"));
  dialog.Font().SetName(Big5("細明體"));
  dialog.Font().SetCharset(CHINESEBIG5_CHARSET);
  dialog.SetFormStyle(fsStayOnTop);
  Dialogs().QueueAnswer(mrYes);
  EXPECT_EQ(dialog.ShowModal(), mrYes);
  dialog.Free();
  // The record is made when the dialog is shown, so it holds the caption, font and style set
  // before ShowModal, and it outlives Free.
  const TDialogRecord& r = *Dialogs().Last();
  EXPECT_EQ(r.Caption, Big5("報表選項"));
  EXPECT_EQ(r.Text, Big5("確定要刪除此筆條件設定？"));
  EXPECT_EQ(r.FontName, Big5("細明體"));
  EXPECT_EQ(r.FontCharset, CHINESEBIG5_CHARSET);
  EXPECT_TRUE(r.StayOnTop);
}

TEST_F(DialogsTest, PlainMessagesCarryTheApplicationTitle) {
  Application().SetTitle("KRP");
  ShowMessage("done");
  // ShowMessage takes its caption from the application title.
  EXPECT_EQ(Dialogs().Last()->Caption, "KRP");
  EXPECT_EQ(Dialogs().Last()->Type, mtCustom);
  EXPECT_EQ(Dialogs().Last()->Buttons, (TMsgDlgButtons{mbOK}));
}

}  // namespace
}  // namespace krp::testing
