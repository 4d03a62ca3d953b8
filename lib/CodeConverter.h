#pragma once
// The bridge between the module's Big5 texts and clients or databases that use GB. It maps
// no characters itself: every conversion of a text is a call to an automation object that
// offers BIG5toGB, GBtoBig5 and Big5ToGB (the work-center manager the option form hands
// over). Without that object nothing is converted. Every form carries one, reading its
// code pages and conversion modes once from the configuration.
#include <cstdint>

#include "platform/Strings.h"
#include "platform/Variant.h"
#include "platform/ui/Component.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"

namespace krp {

class TCustomForm;

// Which configuration supplies the code pages: the client's or the server's.
enum TDesignType : std::uint8_t { dtClient, dtServer };

// Conversion types of ConvertValue; the conversion modes of the configuration double as them.
inline constexpr std::uint8_t kConvertNone = 0;
inline constexpr std::uint8_t kConvertBig5ToGB = 1;
inline constexpr std::uint8_t kConvertGBToBig5 = 2;
inline constexpr std::uint8_t kConvertFontsOnly = 3;

class TCodeConverter : public TComponent {
  KRP_CLASS(TCodeConverter, TComponent)
  // Reads the settings of the client configuration.
  TCodeConverter();
  ~TCodeConverter() override;

  Variant ConvertObject;
  AnsiString SystemCodePage = "950";
  AnsiString UICodePage = "950";
  AnsiString DBCodePage = "950";
  std::uint8_t UIConvertMode = 0;
  std::uint8_t DBConvertMode = 0;

  TDesignType DesignType() const { return designType_; }
  // Stored only; the settings were read when the converter was made (see the unit).
  void SetDesignType(TDesignType value) { designType_ = value; }

  // Copies the five settings from the configuration DesignType names.
  void LoadSettings();

  // Converts the texts and fonts of a whole form for the screen.
  void ConvertForm(TCustomForm& form);
  // The value converted by type (array elements one by one); errors of the conversion
  // object reach the caller.
  Variant ConvertValue(std::uint8_t type, const Variant& value);
  Variant ConvertForScreen(const Variant& value) { return ConvertValue(UIConvertMode, value); }
  Variant ConvertFromDB(const Variant& value) { return ConvertValue(DBConvertMode, value); }
  Variant ConvertToDB(const Variant& value);
  // The object's Big5ToGB of the text; an empty text, or no object, gives the text back.
  AnsiString Big5TextToGB(const AnsiString& text);
  // Face name and character set that can show the texts of a conversion mode.
  void ApplyFontRule(std::uint8_t mode, TFont& font) const;
  // A modal message dialog in the converter's fonts, captioned as the owner form; 0 and
  // nothing shown for an empty text.
  int ShowMessageBox(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons);

 private:
  void ConvertComponent(TComponent& component);
  TDesignType designType_ = dtClient;
};

}  // namespace krp
