#pragma once
// TfrmKRPQ07: the option form of the report KRPQ07 (the main items' structure), the one
// form class that knows the report. Its conditions, all on the conditions page inside
// GroupBox1: which main items (by item number, a range or a list), bonded items or not,
// ranges of creation and modification dates, an effective date, and two printing
// switches. The frame classes add the report level's conditions and the print date after
// its seven. The module's start-up hands this class to the controller.
#include "forms/BaseRpt.h"

namespace krp {

class TfrmKRPQ07 : public TfrmBaseRpt {
  KRP_CLASS(TfrmKRPQ07, TfrmBaseRpt)
  TfrmKRPQ07();

  // --- published components (tsOption1)
  TGroupBox* GroupBox1 = nullptr;
  TSelectPanel* sp01 = nullptr;
  TLabel* lbl02 = nullptr;
  TComboBox* cbo02 = nullptr;
  TSelectPanel* sp03 = nullptr;
  TSelectPanel* sp04 = nullptr;
  TLabel* lbl06 = nullptr;
  TMaskEdit* ed06 = nullptr;
  TF2Button* btn06 = nullptr;
  TBitCheckBox* chk05 = nullptr;
  TBitCheckBox* chk07 = nullptr;

  bool InitParams(const Variant& params) override;
  void SetupFields() override;
  bool GetConditionValues(Variant& values, int count) override;
  bool GetConditionTexts(Variant& texts, int count) override;
  bool PanelValueCheck(const TSelectPanel& panel, AnsiString& programID,
                       AnsiString& conditionID) override;

 protected:
  void F2KeyDown(Word& key, TWinControl* control) override;
};

}  // namespace krp
