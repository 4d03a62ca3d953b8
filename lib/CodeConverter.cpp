/*
 * Converts a form's texts between Big5 and GB through the conversion object held in ConvertObject,
 * and sets fonts to match. At construction, settings are read from the server or client
 * configuration reader, chosen by designType_. ConvertForm converts the form's caption and hint
 * and the screen fonts, then passes each owned component to ConvertComponent. ConvertComponent
 * converts fonts, texts, item lists and styles by property name, then applies at most one class
 * rule. ConvertValue recurses through variant arrays, while Big5TextToGB and ShowMessageBox handle
 * single texts and dialogs.
 */
#include "lib/CodeConverter.h"

#include <memory>

#include "lib/PropertyAccess.h"
#include "lib/VantorINI.h"
#include "platform/CodePage.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StringList.h"

namespace krp {

// Publishes DesignType as an ordinal of type TDesignType, so property access reads and writes it
// through DesignType and SetDesignType.
KRP_DEFINE_COMPONENT(TCodeConverter, [](auto& p) {
  p.Ordinal("DesignType", "TDesignType", &TCodeConverter::DesignType, &TCodeConverter::SetDesignType);
})

namespace {

// Six blanks keep the last GB characters of a dialog text clear of the dialog's edge,
// which GB fonts of the same height draw wider than Big5 ones.
constexpr char kGbDialogPadding[] = "      ";

// The conversion object is only ever handed single values.
Variant CallConversion(const Variant& object, std::uint8_t type, const Variant& value) {
  // Any type other than kConvertBig5ToGB calls GBtoBig5, so callers pass only the two conversion
  // types.
  return object.Call(type == kConvertBig5ToGB ? "BIG5toGB" : "GBtoBig5", value);
}

// Reader is TVantorIniS or TVantorIniC. One instance supplies all five settings.
template <class Reader>
void CopySettings(TCodeConverter& converter) {
  const Reader reader;
  converter.SystemCodePage = reader.SystemCodePage;
  converter.UICodePage = reader.UICodePage;
  converter.DBCodePage = reader.DBCodePage;
  converter.UIConvertMode = reader.UIConvertMode;
  converter.DBConvertMode = reader.DBConvertMode;
}

void ConvertListView(TCodeConverter& converter, TListView& list) {
  TListItems& rows = list.Items();
  // Each column's caption is converted first. Column 0 then maps to each row's caption and column
  // c to subitem c-1. With three columns and a row holding one subitem, column 2 maps to the
  // missing subitem 1, so that row is skipped for it.
  for (int c = 0; c < list.Columns().Count(); ++c) {
    TListColumn& column = list.Columns()[c];
    column.SetCaption(converter.Big5TextToGB(column.Caption()));
    for (int r = 0; r < rows.Count(); ++r) {
      TListItem& row = rows[r];
      if (c == 0) {
        row.SetCaption(converter.Big5TextToGB(row.Caption()));
      } else if (c - 1 < row.SubItems().Count()) {
        row.SubItems().Put(c - 1, converter.Big5TextToGB(row.SubItems()[c - 1]));
      }
    }
  }
}

// A word list written back as a new list, so that the panel re-applies its captions.
void ConvertWordList(TCodeConverter& converter, TComponent& panel, std::string_view name) {
  // When the property yields no TStrings, nothing is written back.
  auto* words = dynamic_cast<TStrings*>(GetObjectProperty(&panel, name));
  if (words == nullptr) return;
  TStringList converted;
  for (int i = 0; i < words->Count(); ++i) converted.Add(converter.Big5TextToGB((*words)[i]));
  SetObjectProperty(&panel, name, &converted);
}

void ConvertSelectPanel(TCodeConverter& converter, TComponent& panel) {
  // ChildHints is converted in place, whereas the word lists are assigned anew.
  if (auto* hints = dynamic_cast<TStrings*>(GetObjectProperty(&panel, "ChildHints"))) {
    for (int i = 0; i < hints->Count(); ++i) hints->Put(i, converter.Big5TextToGB((*hints)[i]));
  }
  ConvertWordList(converter, panel, "BeginWords");
  ConvertWordList(converter, panel, "FinalWords");
  SetStringProperty(&panel, "HintWord", converter.Big5TextToGB(GetStringProperty(&panel, "HintWord")));
  // Only a child named ListBox that is a list view has its columns and rows converted.
  if (auto* list = dynamic_cast<TListView*>(panel.FindComponent("ListBox"))) ConvertListView(converter, *list);
}

// Owner-drawn styles let the screen draw the converted texts in the converter's fonts.
void ConvertStyle(TComponent& component, int itemIndexBefore) {
  // A dropdown becomes owner-draw variable and a dropdown list becomes owner-draw fixed; other
  // combo styles stay. ItemIndex is put back to the value read before any texts changed, but only
  // when the list has items and the value differs.
  if (HasPropertyOfType(&component, "Style", "TComboBoxStyle")) {
    const int style = GetOrdinalProperty(&component, "Style");
    if (style == csDropDown) SetOrdinalProperty(&component, "Style", csOwnerDrawVariable);
    if (style == csDropDownList) SetOrdinalProperty(&component, "Style", csOwnerDrawFixed);
    auto* items = dynamic_cast<TStrings*>(GetObjectProperty(&component, "Items"));
    if (items != nullptr && items->Count() > 0 && HasProperty(&component, "ItemIndex") &&
        GetOrdinalProperty(&component, "ItemIndex") != itemIndexBefore) {
      SetOrdinalProperty(&component, "ItemIndex", itemIndexBefore);
    }
  } else if (HasPropertyOfType(&component, "Style", "TListBoxStyle")) {
    constexpr int lbStandard = 0;
    constexpr int lbOwnerDrawFixed = 1;
    if (GetOrdinalProperty(&component, "Style") == lbStandard) {
      SetOrdinalProperty(&component, "Style", lbOwnerDrawFixed);
    }
  }
}

}  // namespace

TCodeConverter::TCodeConverter() { LoadSettings(); }

// Releases the held conversion object.
TCodeConverter::~TCodeConverter() { ConvertObject = Variant(); }

void TCodeConverter::LoadSettings() {
  // Any design type other than dtServer reads the client configuration.
  if (designType_ == dtServer) {
    CopySettings<TVantorIniS>(*this);
  } else {
    CopySettings<TVantorIniC>(*this);
  }
}

Variant TCodeConverter::ConvertValue(std::uint8_t type, const Variant& value) {
  Variant result = value.Deref();
  if (ConvertObject.IsEmpty() || type == kConvertNone || result.IsEmptyOrNull()) return result;
  // In a one-dimensional array, nested arrays recurse. Scalar elements are converted only for the
  // two conversion types. Two-dimensional arrays recurse cell by cell. Arrays of three or more
  // dimensions come back unchanged.
  if (result.IsArray()) {
    if (result.DimCount() == 1) {
      for (int i = result.LowBound(1); i <= result.HighBound(1); ++i) {
        Variant& element = result[i];
        if (element.IsArray()) {
          element = ConvertValue(type, element);
        } else if (type == kConvertBig5ToGB || type == kConvertGBToBig5) {
          element = CallConversion(ConvertObject, type, element);
        }
      }
    } else if (result.DimCount() == 2) {
      for (int i = result.LowBound(1); i <= result.HighBound(1); ++i) {
        for (int j = result.LowBound(2); j <= result.HighBound(2); ++j) {
          Variant& cell = result.At({i, j});
          cell = ConvertValue(type, cell);
        }
      }
    }
    return result;
  }
  // A scalar with any other type comes back unchanged.
  if (type == kConvertBig5ToGB || type == kConvertGBToBig5) return CallConversion(ConvertObject, type, result);
  return result;
}

Variant TCodeConverter::ConvertToDB(const Variant& value) {
  // The direction is inverted. With DBConvertMode kConvertBig5ToGB the value is converted GB to
  // Big5, and the reverse for kConvertGBToBig5. Any other mode returns the dereferenced value.
  if (DBConvertMode == kConvertBig5ToGB) return ConvertValue(kConvertGBToBig5, value);
  if (DBConvertMode == kConvertGBToBig5) return ConvertValue(kConvertBig5ToGB, value);
  return value.Deref();
}

AnsiString TCodeConverter::Big5TextToGB(const AnsiString& text) {
  // Without a conversion object nothing is converted, by this routine as by the others.
  if (text.empty() || ConvertObject.IsEmpty()) return text;
  // The whole text is converted Big5 to GB whatever UIConvertMode says.
  return ConvertObject.Call("Big5ToGB", text).AsString();
}

void TCodeConverter::ApplyFontRule(std::uint8_t mode, TFont& font) const {
  // The code page is compared as text. Only "950" and "936" name fonts in modes 1 to 3; on any
  // other system those modes set just the charset. Mode 0 on any system other than 950 uses
  // MingLiU.
  const bool system950 = SystemCodePage == "950";
  const bool system936 = SystemCodePage == "936";
  // Modes above 3 leave the font untouched.
  switch (mode) {
    case 0:
      font.SetName(system950 ? Big5("細明體") : AnsiString("MingLiU"));
      font.SetCharset(CHINESEBIG5_CHARSET);
      break;
    case 1:
      // The GB name of the SimSun face, as a GB system lists it.
      if (system950) font.SetName("SimSun");
      if (system936) font.SetName(AnsiString("\xCB\xCE\xCC\xE5"));
      font.SetCharset(GB2312_CHARSET);
      break;
    case 2:
      if (system950) font.SetName(Big5("細明體"));
      if (system936) font.SetName("MingLiU");
      font.SetCharset(CHINESEBIG5_CHARSET);
      break;
    case 3:
      if (system936) font.SetName("MingLiU");
      font.SetCharset(CHINESEBIG5_CHARSET);
      break;
    default:
      break;
  }
}

void TCodeConverter::ConvertForm(TCustomForm& form) {
  if (ConvertObject.IsEmpty()) return;
  // The caption is converted Big5 to GB only on a 936 system, regardless of UIConvertMode, while
  // the hint follows UIConvertMode.
  if (SystemCodePage == "936") form.SetCaption(ConvertValue(kConvertBig5ToGB, form.Caption()).AsString());
  form.SetHint(ConvertValue(UIConvertMode, form.Hint()).AsString());
  ApplyFontRule(UIConvertMode, Screen().HintFont());
  ApplyFontRule(UIConvertMode, Screen().IconFont());
  ApplyFontRule(UIConvertMode, Screen().MenuFont());
  // Toggling the switch rebuilds the hint window with the new hint font.
  Application().SetShowHint(!Application().ShowHint());
  Application().SetShowHint(!Application().ShowHint());
  // Under kConvertNone the fonts and the hint window are still updated, but no component is
  // visited.
  if (UIConvertMode == kConvertNone) return;
  for (int i = 0; i < form.ComponentCount(); ++i) ConvertComponent(*form.Components(i));
}

void TCodeConverter::ConvertComponent(TComponent& component) {
  const std::uint8_t mode = UIConvertMode;
  // Font and TitleFont follow the same rule. A property that is absent or is not a font is
  // skipped.
  for (const char* fontName : {"Font", "TitleFont"}) {
    if (auto* font = dynamic_cast<TFont*>(GetObjectProperty(&component, fontName))) ApplyFontRule(mode, *font);
  }
  for (const char* textName : {"Caption", "Hint"}) {
    // Components without this property are skipped, and empty texts are left as they are.
    if (FindPropertyInfo(&component, textName) == nullptr) continue;
    const AnsiString text = GetStringProperty(&component, textName);
    if (!text.empty()) SetStringProperty(&component, textName, ConvertValue(mode, text).AsString());
  }
  // Read before Items is rewritten, so the selection can be restored here and in ConvertStyle.
  const int itemIndexBefore = GetOrdinalProperty(&component, "ItemIndex");
  if (HasPropertyOfType(&component, "Items", "TStrings")) {
    auto& items = *static_cast<TStrings*>(GetObjectProperty(&component, "Items"));
    // The items are converted as one joined text, and SetText splits it back into items.
    items.SetText(ConvertValue(mode, items.Text()).AsString());
    if (HasProperty(&component, "ItemIndex")) SetOrdinalProperty(&component, "ItemIndex", itemIndexBefore);
  }
  if (HasPropertyOfType(&component, "Lines", "TStrings")) {
    auto& lines = *static_cast<TStrings*>(GetObjectProperty(&component, "Lines"));
    lines.SetText(ConvertValue(mode, lines.Text()).AsString());
  }
  ConvertStyle(component, itemIndexBefore);

  // The first class rule that applies.
  if (component.InheritsFrom("TListView")) {
    if (mode == kConvertBig5ToGB) ConvertListView(*this, static_cast<TListView&>(component));
  } else if (component.InheritsFrom("TSelectPanel")) {
    if (mode == kConvertBig5ToGB) ConvertSelectPanel(*this, component);
  } else if (component.InheritsFrom("TMenu")) {
    static_cast<TMenu&>(component).SetOwnerDraw(true);
  } else if (component.InheritsFrom("TComboBox")) {
    auto& combo = static_cast<TComboBox&>(component);
    if (mode == kConvertBig5ToGB) {
      if (combo.Style() != csSimple) combo.SetStyle(csOwnerDrawFixed);
      // A combo with items and no selection gets item 0 selected.
      if (combo.Items().Count() > 0 && combo.ItemIndex() < 0) combo.SetItemIndex(0);
    }
  }
}

int TCodeConverter::ShowMessageBox(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  // Empty text shows no dialog and answers 0.
  if (text.empty()) return 0;
  AnsiString shown = text;
  // Padding is added when either the UI or the system code page is 936.
  if (UICodePage == "936" || SystemCodePage == "936") shown += kGbDialogPadding;
  TMessageForm& dialog = CreateMessageDialog(shown, type, buttons);
  auto* ownerForm = dynamic_cast<TCustomForm*>(Owner());
  // A minimized owner form is restored first, and its caption becomes the dialog's. Without an
  // owner form the dialog keeps its own caption.
  if (ownerForm != nullptr && ownerForm->WindowState() == wsMinimized) ownerForm->SetWindowState(wsNormal);
  if (ownerForm != nullptr) dialog.SetCaption(ownerForm->Caption());
  ApplyFontRule(UIConvertMode, dialog.Font());
  dialog.SetFormStyle(fsStayOnTop);
  int result = 0;
  // The dialog is freed whether ShowModal returns or raises, and the exception passes on.
  try {
    result = dialog.ShowModal();
  } catch (...) {
    dialog.Free();
    throw;
  }
  dialog.Free();
  return result;
}

}  // namespace krp
