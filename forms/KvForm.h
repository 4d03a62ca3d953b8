#pragma once
// TKvForm: what every form of the module shares. The same look (font, centred, key
// preview), a code converter that re-encodes the form's texts for clients that run in
// another code page, the start of the screen-capture add-on, and a few reads of the
// converter's settings so that derived forms never touch the configuration themselves.
//
// Forms build their components in their constructors, as a form resource would: the
// constructors of every level run while the form is loading, and OnCreate follows once
// the whole chain has run (AfterConstruction). Handlers are virtual members bound to the
// form's events once; a derived level overrides a handler and calls inherited first.
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>

#include "lib/CodeConverter.h"
#include "platform/Strings.h"
#include "platform/Variant.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace krp {

class TKvForm : public TForm {
  KRP_CLASS(TKvForm, TForm)
  TKvForm();

  // --- published component
  TCodeConverter* KvConverter = nullptr;

  // --- state
  bool TextsConverted = false;

  // The OnCreate handler: starts the capture add-on; derived handlers call it first.
  virtual void FormCreate(TObject* sender);

  // Converts the form's texts once (later calls do nothing).
  void ConvertFormTexts();
  // A message dialog through the converter, captioned as this form.
  int ConvertedMessageDlg(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons);
  AnsiString GetSystemCodePage() const;
  AnsiString GetUICodePage() const;
  std::uint8_t GetUIConvertMode() const;
  void GetConvertObject(Variant& value) const;
  void SetConvertObject(const Variant& value);

  void AfterConstruction() override;

  // What starts the capture add-on for a form. A host or test that runs without the
  // add-on, or wants to see its failure handled, may replace it; an empty function puts
  // the add-on's own start back.
  using TCaptureStart = std::function<void(TCustomForm& form)>;
  static void SetCaptureStart(TCaptureStart start);

 protected:
  // Creates a component of this form as its resource would: owned by the form, named,
  // and (for controls) placed on parent.
  template <class T>
  T& AddComponent(std::string_view name, TWinControl* parent = nullptr) {
    T& component = Create<T>(this);
    component.SetName(AnsiString(name));
    if constexpr (std::is_base_of_v<TControl, T>) {
      if (parent != nullptr) component.SetParent(parent);
    }
    return component;
  }
};

}  // namespace krp
