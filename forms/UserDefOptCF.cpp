/*
 * Builds the naming dialog for user-defined sets in code and runs it. FormShow puts "[新增]" at
 * combo index 0, converts the dialog's texts, enables the shared box only for the super user
 * group, and then appends the code of each set in ExistingSets. Picking combo index k above 0
 * shows set ExistingSets[LowBound + k - 1] with its code locked, while index 0 clears both edits
 * for a new code. OK refuses an empty code or name, stores SetResult and closes; Cancel closes
 * without touching SetResult.
 */
#include "forms/UserDefOptCF.h"

#include "forms/BaseGeneU.h"
#include "lib/LibStrs.h"
#include "platform/CodePage.h"
#include "platform/SysUtils.h"

namespace krp {

KRP_DEFINE_COMPONENT(TfrmUserDefOpt, [](auto&) {})

namespace {

constexpr char kSuperUserGroup[] = "000000";

// The text of element index of an array, empty when there is none.
AnsiString ElementText(const Variant& array, int index) {
  // Empty for a non-array, an index outside the bounds, or an element that is itself an array.
  if (!array.IsArray() || index < array.LowBound() || index > array.HighBound()) return {};
  const Variant& element = array[index];
  return element.IsArray() ? AnsiString() : element.AsString();
}

}  // namespace

TfrmUserDefOpt::TfrmUserDefOpt() {
  SetName("frmUserDefOpt");
  SetCaption(Big5("使用者自訂條件"));
  SetBounds(Left(), Top(), 350, 235);
  SetPosition(poDesktopCenter);
  SetBorderIcons({biSystemMenu});
  OnShow = Bind(this, &TfrmUserDefOpt::FormShow);

  Userlbl01 = &AddComponent<TLabel>("Userlbl01", this);
  Userlbl01->SetCaption(Big5("自訂代號"));
  Userlbl01->SetBounds(16, 16, 64, 16);

  UserCbo01 = &AddComponent<TComboBox>("UserCbo01", this);
  UserCbo01->SetStyle(csDropDownList);
  UserCbo01->SetBounds(96, 12, 177, 24);
  UserCbo01->OnChange = Bind(this, &TfrmUserDefOpt::UserCbo01Change);

  GroupBox1 = &AddComponent<TGroupBox>("GroupBox1", this);
  GroupBox1->SetCaption(Big5("請輸入"));
  GroupBox1->SetBounds(8, 44, 326, 112);

  Label1 = &AddComponent<TLabel>("Label1", GroupBox1);
  Label1->SetCaption(Big5("自訂代號"));
  Label1->SetBounds(12, 24, 64, 16);

  Usered01 = &AddComponent<TEdit>("Usered01", GroupBox1);
  Usered01->SetMaxLength(20);
  Usered01->SetBounds(88, 20, 177, 24);

  Userlbl02 = &AddComponent<TLabel>("Userlbl02", GroupBox1);
  Userlbl02->SetCaption(Big5("自訂名稱"));
  Userlbl02->SetBounds(12, 52, 64, 16);

  Usered02 = &AddComponent<TEdit>("Usered02", GroupBox1);
  Usered02->SetMaxLength(30);
  Usered02->SetBounds(88, 48, 225, 24);

  UserChk01 = &AddComponent<TBitCheckBox>("UserChk01", GroupBox1);
  UserChk01->SetCaption(Big5("共用"));
  UserChk01->SetBounds(88, 80, 60, 17);

  UserbtnOk = &AddComponent<TBitBtn>("UserbtnOk", this);
  UserbtnOk->SetCaption(Big5("確定"));
  UserbtnOk->SetBounds(88, 168, 75, 25);
  UserbtnOk->OnClick = Bind(this, &TfrmUserDefOpt::UserbtnOkClick);

  UserbtnCancel = &AddComponent<TBitBtn>("UserbtnCancel", this);
  UserbtnCancel->SetKind(bkCancel);
  UserbtnCancel->SetCaption(Big5("取消"));
  UserbtnCancel->SetBounds(184, 168, 75, 25);
  UserbtnCancel->OnClick = Bind(this, &TfrmUserDefOpt::UserbtnCancelClick);
}

void TfrmUserDefOpt::FormCreate(TObject* sender) {
  TKvForm::FormCreate(sender);
  // Runs after the inherited handler, so the capture start comes before the colours.
  Usered01->SetColor(kRequiredColour);
  Usered02->SetColor(kRequiredColour);
}

void TfrmUserDefOpt::FormShow(TObject*) {
  UserCbo01->Items().Insert(0, Big5("[新增]"));
  // The texts are converted before the codes are added, so only the dialog's own texts go through
  // the converter.
  ConvertFormTexts();
  // An exact text comparison: only the group "000000" may tick the shared box.
  UserChk01->SetEnabled(OwnerGroup == kSuperUserGroup);
  UserCbo01->SetItemIndex(0);
  // With no sets, the combo holds only "[新增]" and the focus goes to the code edit.
  if (IsEmptyOrNull(ExistingSets) || !ExistingSets.IsArray()) {
    if (Usered01->CanFocus()) Usered01->SetFocus();
    return;
  }
  // The codes come from the caller's list, already in the screen's code page.
  for (int i = ExistingSets.LowBound(); i <= ExistingSets.HighBound(); ++i)
    UserCbo01->Items().Add(ElementText(ExistingSets[i], 0));
}

void TfrmUserDefOpt::UserCbo01Change(TObject*) {
  const int index = UserCbo01->ItemIndex();
  // Index 0 ("[新增]") and -1 (nothing picked) both start a new code.
  if (index <= 0) {
    Usered01->SetEnabled(true);
    if (Usered01->CanFocus()) Usered01->SetFocus();
    Usered01->Clear();
    Usered02->Clear();
    return;
  }
  // Combo index 2 with LowBound 0 gives at 1, the second set; "[新增]" takes index 0, hence the
  // minus one.
  const int at = ExistingSets.IsArray() ? ExistingSets.LowBound() + index - 1 : 0;
  // An index past HighBound yields an empty Variant, so both edits are filled with empty text.
  const Variant chosen =
      ExistingSets.IsArray() && at <= ExistingSets.HighBound() ? ExistingSets[at] : Variant();
  // Locked so that an overwritten set keeps its code.
  Usered01->SetEnabled(false);
  Usered01->SetText(ElementText(chosen, 0));
  if (Usered02->CanFocus()) Usered02->SetFocus();
  Usered02->SetText(ElementText(chosen, 1));
}

void TfrmUserDefOpt::RefuseEmpty(const char* text, TEdit& edit) {
  ConvertedMessageDlg(KvConverter->ConvertForScreen(Variant(Big5(text))).AsString(), mtError,
                      {mbOK});
  if (edit.CanFocus()) edit.SetFocus();
}

void TfrmUserDefOpt::UserbtnOkClick(TObject*) {
  // Only the check is trimmed; a code of spaces is refused, but SetResult keeps the text as typed.
  if (Trim(Usered01->Text()).empty()) {
    RefuseEmpty("[自訂代號] 欄位不可空白 !", *Usered01);
    return;
  }
  if (Trim(Usered02->Text()).empty()) {
    RefuseEmpty("[自訂名稱] 欄位不可空白 !", *Usered02);
    return;
  }
  SetResult = Variant::ArrayOf(
      {Usered01->Text(), Usered02->Text(), AnsiString(UserChk01->Checked() ? "Y" : "N")});
  Close();
}

void TfrmUserDefOpt::UserbtnCancelClick(TObject*) {
  Close();
}

}  // namespace krp
