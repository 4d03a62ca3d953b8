#pragma once
// TfrmUserDefOpt: the small dialog that names a user-defined condition set when the user
// saves one. It offers the codes of the sets already in the caller's list (picking one
// overwrites that set, keeping its code) or "[新增]" for a new code, a name, and the
// shared flag, which only a super user may tick. The caller reads SetResult afterwards:
// empty when the user cancelled.
#include "controls/BtChkBox.h"
#include "forms/KvForm.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panels.h"

namespace krp {

class TfrmUserDefOpt : public TKvForm {
  KRP_CLASS(TfrmUserDefOpt, TKvForm)
  TfrmUserDefOpt();

  // --- published components
  TLabel* Userlbl01 = nullptr;
  TComboBox* UserCbo01 = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  TLabel* Label1 = nullptr;
  TEdit* Usered01 = nullptr;
  TLabel* Userlbl02 = nullptr;
  TEdit* Usered02 = nullptr;
  TBitCheckBox* UserChk01 = nullptr;
  TBitBtn* UserbtnOk = nullptr;
  TBitBtn* UserbtnCancel = nullptr;

  // --- state
  // Empty until OK succeeds; then [code, name, shared flag "Y"/"N"], code and name as typed.
  Variant SetResult;
  // The caller's user group: "000000" (the super user) may share a set.
  AnsiString OwnerGroup;
  // [code, name] of every set in the caller's list, indexed from 0, or empty.
  Variant ExistingSets;

  // --- event handlers
  void FormCreate(TObject* sender) override;
  virtual void FormShow(TObject* sender);
  virtual void UserCbo01Change(TObject* sender);
  virtual void UserbtnOkClick(TObject* sender);
  virtual void UserbtnCancelClick(TObject* sender);

 private:
  // A fixed text of the dialog shown as an error with OK, then the focus on edit.
  void RefuseEmpty(const char* text, TEdit& edit);
};

}  // namespace krp
