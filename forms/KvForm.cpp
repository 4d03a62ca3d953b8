/*
 * Gives every form of the module its shared set-up and its reads of the code converter. The
 * constructor opens loading, sets the common look and creates KvConverter; AfterConstruction ends
 * loading before the base class's own AfterConstruction runs. FormCreate then starts the capture
 * add-on, through the function given to SetCaptureStart if there is one and through
 * MarvikAdapterForm otherwise, and shows any std::exception in a message box instead of letting it
 * escape. The remaining methods only forward to KvConverter.
 */
#include "forms/KvForm.h"

#include <exception>
#include <utility>

#include "capture/MarvikAdapter.h"
#include "platform/CodePage.h"
#include "platform/ui/Application.h"

namespace krp {

KRP_DEFINE_COMPONENT(TKvForm, [](auto& p) {
  p.Object("KvConverter", [](const TKvForm& f) { return f.KvConverter; });
})

namespace {

void StartCaptureAddOn(TCustomForm& form) {
  MarvikAdapterForm().init(form);
}

// A function-local static, so the hook exists on first use; while it holds an empty std::function,
// FormCreate takes the add-on's own start.
TKvForm::TCaptureStart& CaptureStart() {
  static TKvForm::TCaptureStart start;
  return start;
}

}  // namespace

void TKvForm::SetCaptureStart(TCaptureStart start) {
  CaptureStart() = std::move(start);
}

TKvForm::TKvForm() {
  // Every level builds its components while the form loads; AfterConstruction ends it.
  BeginLoading();
  TFont& font = Font();
  font.SetName(Big5("細明體"));
  font.SetHeight(-16);
  font.SetCharset(CHINESEBIG5_CHARSET);
  font.SetColor(clWindowText);
  SetKeyPreview(true);
  SetPosition(poScreenCenter);
  SetScaled(false);
  SetShowHint(true);
  SetBounds(Left(), Top(), 400, 191);
  OnCreate = Bind(this, &TKvForm::FormCreate);

  KvConverter = &AddComponent<TCodeConverter>("KvConverter");
  KvConverter->SetDesignType(dtClient);
}

void TKvForm::AfterConstruction() {
  // Loading must end before the base class's AfterConstruction, since every level's constructor
  // has run by now.
  EndLoading();
  TForm::AfterConstruction();
}

void TKvForm::FormCreate(TObject*) {
  try {
    if (CaptureStart()) {
      CaptureStart()(*this);
    } else {
      StartCaptureAddOn(*this);
    }
  } catch (const std::exception& error) {
    MessageBox("Marvik Call 'MarvikAdapterForm.init' Error[" + Caption() + "]:" + error.what(),
               Application().Title(), MB_OK);
  }
  // Reset after the capture start, so the first ConvertFormTexts after creation does convert.
  TextsConverted = false;
}

void TKvForm::ConvertFormTexts() {
  // The flag is set on every call, so a second call never converts the texts twice.
  if (!TextsConverted) KvConverter->ConvertForm(*this);
  TextsConverted = true;
}

int TKvForm::ConvertedMessageDlg(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  return KvConverter->ShowMessageBox(text, type, buttons);
}

AnsiString TKvForm::GetSystemCodePage() const {
  return KvConverter->SystemCodePage;
}
AnsiString TKvForm::GetUICodePage() const {
  return KvConverter->UICodePage;
}
std::uint8_t TKvForm::GetUIConvertMode() const {
  return KvConverter->UIConvertMode;
}
void TKvForm::GetConvertObject(Variant& value) const {
  value = KvConverter->ConvertObject;
}
void TKvForm::SetConvertObject(const Variant& value) {
  KvConverter->ConvertObject = value;
}

}  // namespace krp
