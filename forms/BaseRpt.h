#pragma once
// TfrmBaseRpt: the report level of the option form, between the job-timing level and the
// concrete report. It adds to the system page what every printed report shares: the date
// style the report prints dates in, what the job produces (a report file to view, an HTML
// page, direct printing), three note lines and three sign-off lines with their codes,
// whether those repeat on every page, and whether the report prints its conditions and
// its maker. Defaults come from the program's report settings on the server; codes are
// looked up and checked there. Everything travels as request-header element 13 and as the
// report level's base conditions.
#include <cstdint>

#include "forms/BaseOpt.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"

namespace krp {

// The output options, a set of bits as request-header element 13 carries them.
enum TOutputOption : std::uint8_t { oo_View = 1, oo_HTML = 2, oo_DirectPrint = 4 };

// The font a report of kind "F" prints in, for the screen conversion mode and the system
// code page; empty when the combination names none.
AnsiString ReportFontNameFor(int uiConvertMode, std::string_view systemCodePage);

class TfrmBaseRpt : public TfrmBaseOpt {
  KRP_CLASS(TfrmBaseRpt, TfrmBaseOpt)
  TfrmBaseRpt();

  // --- published components (tsOption2)
  TLabel* lblDateType = nullptr;
  TComboBox* cboDateType = nullptr;
  TGroupBox* grpGenType = nullptr;
  TBitCheckBox* chkView = nullptr;
  TBitCheckBox* chkHTML = nullptr;
  TBitCheckBox* chkDirectPrint = nullptr;
  TGroupBox* grpNote = nullptr;
  TLabel* lblNoteID = nullptr;
  TEdit* edNoteID = nullptr;
  TF2Button* btnNote = nullptr;
  TLabel *lblNote1 = nullptr, *lblNote2 = nullptr, *lblNote3 = nullptr;
  TEdit *edNote1 = nullptr, *edNote2 = nullptr, *edNote3 = nullptr;
  TBitCheckBox* chkNoteEPPrint = nullptr;
  TGroupBox* grpSignIn = nullptr;
  TLabel* lblSignInID = nullptr;
  TEdit* edSignInID = nullptr;
  TF2Button* btnSignIn = nullptr;
  TLabel *lblSignIn1 = nullptr, *lblSignIn2 = nullptr, *lblSignIn3 = nullptr;
  TEdit *edSignIn1 = nullptr, *edSignIn2 = nullptr, *edSignIn3 = nullptr;
  TBitCheckBox* chkSignInEPPrint = nullptr;
  TBitCheckBox* chkPrintOption = nullptr;
  TBitCheckBox* chkPrintUser = nullptr;

  // --- state, in declared order
  std::uint8_t OutputOptions = 0;  // TOutputOption bits last accepted
  AnsiString RequestExtension;
  AnsiString ReportFontName;
  std::int32_t ReportFontSize = 0;
  std::int32_t PrintableWidth = 0;
  AnsiString EnteredID;

  // --- hooks of the levels above
  void ArrangeControls() override;
  void SetupFields() override;
  bool InitParams(const Variant& params) override;
  bool GetConditionValues(Variant& values, int count) override;
  void DirectPrint() override;
  bool FillRequestHeader(Variant& header, int count) override;
  bool GetConditionTexts(Variant& texts, int count) override;

  // --- event handlers
  void FormCreate(TObject* sender) override;
  virtual void chkViewClick(TObject* sender);
  virtual void edNoteIDEnter(TObject* sender);
  virtual void edNoteIDExit(TObject* sender);
  virtual void edSignInIDExit(TObject* sender);

 protected:
  void F2KeyDown(Word& key, TWinControl* control) override;
  std::vector<TInspectedField> InspectionTable() const override;

 private:
  // A code edit with its three lines and its lookup button: the notes (kind "1") or the
  // sign-off lines (kind "2"); nameID names the code in the message of an unknown one.
  struct TCodeLines {
    TEdit* Code;
    TEdit* Lines[3];
    TF2Button* Button;
    const char* Kind;
    const char* NameID;
  };
  TCodeLines Notes() const;
  TCodeLines SignOff() const;
  void LoadReportSettings();
  void PickCode(const TCodeLines& group);
  void CheckCode(const TCodeLines& group);
};

}  // namespace krp
