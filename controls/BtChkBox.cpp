/*
 * A check box that draws its caption and one of three pictures: checked, grayed, or unchecked for
 * any other state. Each picture may hold a second, disabled image beside the first. Defaults come
 * from built-in pixmaps that are decoded once and copied into each box. The glyph setters copy a
 * given bitmap or reload the default, work out the image count from the width and height, and
 * repaint. A mouse click, the space key and the caption's accelerator all toggle the state.
 * ClickBitCheckBox fakes a mouse press and release.
 */
#include "controls/BtChkBox.h"

#include <iterator>
#include <memory>
#include <vector>

#include <algorithm>
#include <string_view>

namespace krp {
namespace {

// The module's own pictures, by resource name: a 12 x 12 box, light grey with a white
// upper-left and a dark grey lower-right edge, on olive (the bottom-left pixel, left out
// when drawn). The tick's upper end reaches out of the box's upper-right corner.
struct BitmapResource {
  // Compared exactly with the resource name that SetGlyph passes in.
  std::string_view Name;
  const char* Pixmap;
};

// Index i here is index i of the decoded pictures, so the two must keep the same order.
constexpr BitmapResource kResources[] = {
    {"UNCHECKED",
     "19 14 5\n"
     "o 808000\n"
     "w FFFFFF\n"
     "s C0C0C0\n"
     "g 808080\n"
     "b 0000FF\n"
     "ooooooooooooooooooo\n"
     "owwwwwwwwwwwgoooooo\n"
     "owssssssssssgoooooo\n"
     "owssssssssssgoooooo\n"
     "owssssssssssgoooooo\n"
     "owssssssssssgoooooo\n"
     "owssssssssssgoooooo\n"
     "owssssssssssgoooooo\n"
     "owssssssssssgoooooo\n"
     "owssssssssssgoooooo\n"
     "owssssssssssgoooooo\n"
     "owssssssssssgoooooo\n"
     "oggggggggggggoooooo\n"
     "ooooooooooooooooooo\n"},
    {"CHECKED",
     "19 14 5\n"
     "o 808000\n"
     "w FFFFFF\n"
     "s C0C0C0\n"
     "g 808080\n"
     "b 0000FF\n"
     "ooooooooooooooobooo\n"
     "owwwwwwwwwwwgobbgoo\n"
     "owssssssssssgbbggoo\n"
     "owssssssssssbbggooo\n"
     "owsssssssssbbggoooo\n"
     "owssssssssbbggooooo\n"
     "owsbsssssbbggoooooo\n"
     "owsbbsssbbgggoooooo\n"
     "owssbbsbbggsgoooooo\n"
     "owsssbbbggssgoooooo\n"
     "owssssbggsssgoooooo\n"
     "owsssssgssssgoooooo\n"
     "oggggggggggggoooooo\n"
     "ooooooooooooooooooo\n"},
    {"GRAYED",
     "19 14 5\n"
     "o 808000\n"
     "w FFFFFF\n"
     "s C0C0C0\n"
     "g 808080\n"
     "b 0000FF\n"
     "ooooooooooooooooooo\n"
     "owwwwwwwwwwwgoooooo\n"
     "owsssbbbbsssgoooooo\n"
     "owssbbssbbssgoooooo\n"
     "owssssssbbssgoooooo\n"
     "owsssssbbsssgoooooo\n"
     "owssssbbssssgoooooo\n"
     "owssssbbssssgoooooo\n"
     "owssssssssssgoooooo\n"
     "owssssbbssssgoooooo\n"
     "owssssbbssssgoooooo\n"
     "owssssssssssgoooooo\n"
     "oggggggggggggoooooo\n"
     "ooooooooooooooooooo\n"},
};

// Copies the named default picture into bitmap; an unknown name loads nothing and calls Dormant on
// the bitmap instead of raising.
void LoadBitmapResource(TBitmap& bitmap, std::string_view name) {
  // Decoded once: every box of every form starts with these pictures.
  static const std::vector<std::unique_ptr<TBitmap>> decoded = [] {
    std::vector<std::unique_ptr<TBitmap>> pictures;
    for (const BitmapResource& r : kResources) {
      pictures.push_back(std::make_unique<TBitmap>());
      pictures.back()->LoadFromPixmap(r.Pixmap);
    }
    return pictures;
  }();
  for (std::size_t i = 0; i < std::size(kResources); ++i) {
    if (kResources[i].Name == name) {
      bitmap.Assign(*decoded[i]);
      return;
    }
  }
  bitmap.Dormant();
}

}  // namespace

// Binds each property name to the same getters and setters used in code, so CheckedGlyph set by
// name still goes through SetCheckedGlyph and its image count.
KRP_DEFINE_COMPONENT(TBitCheckBox, [](auto& p) {
  p.Ordinal("Alignment", "TLeftRight", &TBitCheckBox::Alignment, &TBitCheckBox::SetAlignment);
  p.Boolean("AllowGrayed", &TBitCheckBox::AllowGrayed, &TBitCheckBox::SetAllowGrayed);
  p.Text("Caption", &TBitCheckBox::Caption, &TBitCheckBox::SetCaption);
  p.Boolean("Checked", &TBitCheckBox::Checked, &TBitCheckBox::SetChecked);
  p.Object("CheckedGlyph", &TBitCheckBox::CheckedGlyph, &TBitCheckBox::SetCheckedGlyph);
  p.Integer("CheckedNumGlyphs", &TBitCheckBox::CheckedNumGlyphs,
            &TBitCheckBox::SetCheckedNumGlyphs);
  p.Ordinal("Color", "TColor", &TBitCheckBox::Color, &TBitCheckBox::SetColor);
  p.Boolean("Ctl3D", &TBitCheckBox::Ctl3D, &TBitCheckBox::SetCtl3D);
  p.Boolean("Enabled", &TBitCheckBox::Enabled, &TBitCheckBox::SetEnabled);
  p.Object("Font", &TBitCheckBox::Font, &TBitCheckBox::SetFont);
  p.Object("GrayedGlyph", &TBitCheckBox::GrayedGlyph, &TBitCheckBox::SetGrayedGlyph);
  p.Integer("GrayedNumGlyphs", &TBitCheckBox::GrayedNumGlyphs, &TBitCheckBox::SetGrayedNumGlyphs);
  p.Boolean("ParentColor", &TBitCheckBox::ParentColor, &TBitCheckBox::SetParentColor);
  p.Boolean("ParentCtl3D", &TBitCheckBox::ParentCtl3D, &TBitCheckBox::SetParentCtl3D);
  p.Boolean("ParentFont", &TBitCheckBox::ParentFont, &TBitCheckBox::SetParentFont);
  p.Boolean("ParentShowHint", &TBitCheckBox::ParentShowHint, &TBitCheckBox::SetParentShowHint);
  p.Object("PopupMenu", &TBitCheckBox::PopupMenu, &TBitCheckBox::SetPopupMenu);
  p.Boolean("ShowHint", &TBitCheckBox::ShowHint, &TBitCheckBox::SetShowHint);
  p.Ordinal("State", "TCheckBoxState", &TBitCheckBox::State, &TBitCheckBox::SetState);
  p.Integer("TabOrder", &TBitCheckBox::TabOrder, &TBitCheckBox::SetTabOrder);
  p.Boolean("TabStop", &TBitCheckBox::TabStop, &TBitCheckBox::SetTabStop);
  p.Object("UncheckedGlyph", &TBitCheckBox::UncheckedGlyph, &TBitCheckBox::SetUncheckedGlyph);
  p.Integer("UncheckedNumGlyphs", &TBitCheckBox::UncheckedNumGlyphs,
            &TBitCheckBox::SetUncheckedNumGlyphs);
  p.Boolean("Visible", &TBitCheckBox::Visible, &TBitCheckBox::SetVisible);
  p.Event("OnClick", &TBitCheckBox::OnClick);
  p.Event("OnEnter", &TBitCheckBox::OnEnter);
  p.Event("OnExit", &TBitCheckBox::OnExit);
  p.Event("OnKeyDown", &TBitCheckBox::OnKeyDown);
  p.Event("OnKeyPress", &TBitCheckBox::OnKeyPress);
  p.Event("OnKeyUp", &TBitCheckBox::OnKeyUp);
  p.Event("OnMouseDown", &TBitCheckBox::OnMouseDown);
  p.Event("OnMouseMove", &TBitCheckBox::OnMouseMove);
  p.Event("OnMouseUp", &TBitCheckBox::OnMouseUp);
})

TBitCheckBox::TBitCheckBox()
    : checkedGlyph_(std::make_unique<TBitmap>()),
      uncheckedGlyph_(std::make_unique<TBitmap>()),
      grayedGlyph_(std::make_unique<TBitmap>()) {
  // Clicks, but no double clicks.
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csSetCaption});
  // Default size is 97 by 17.
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
  // A picture changed in place, not through a setter, still repaints the box.
  for (TBitmap* glyph : {checkedGlyph_.get(), uncheckedGlyph_.get(), grayedGlyph_.get()}) {
    glyph->OnChange = TNotifyEvent([this](TObject*) { Invalidate(); }, this);
  }
  // A null value loads each default picture. The counts are then set to 1 explicitly, whatever
  // SetGlyph derived.
  SetCheckedGlyph(nullptr);
  SetGrayedGlyph(nullptr);
  SetUncheckedGlyph(nullptr);
  checkedNumGlyphs_ = 1;
  grayedNumGlyphs_ = 1;
  uncheckedNumGlyphs_ = 1;
}

TBitCheckBox::~TBitCheckBox() = default;

// The image count is derived only when the width is a whole multiple of a nonzero height: 32x16
// gives 2, 48x16 gives 3 clamped to 2, and 20x16 keeps the old count.
void TBitCheckBox::SetGlyph(TBitmap& glyph, int& numGlyphs, const TBitmap* value,
                            const char* resource) {
  if (value == nullptr) {
    LoadBitmapResource(glyph, resource);
  } else if (value != &glyph) {
    glyph.Assign(*value);
  }
  if (glyph.Height() > 0 && glyph.Width() % glyph.Height() == 0) {
    numGlyphs = std::clamp(glyph.Width() / glyph.Height(), 1, 2);
  }
  Invalidate();
}

void TBitCheckBox::SetCheckedGlyph(const TBitmap* value) {
  SetGlyph(*checkedGlyph_, checkedNumGlyphs_, value, "CHECKED");
}

void TBitCheckBox::SetUncheckedGlyph(const TBitmap* value) {
  SetGlyph(*uncheckedGlyph_, uncheckedNumGlyphs_, value, "UNCHECKED");
}

void TBitCheckBox::SetGrayedGlyph(const TBitmap* value) {
  SetGlyph(*grayedGlyph_, grayedNumGlyphs_, value, "GRAYED");
}

// Clamped to 1..2, so 0 becomes 1 and 5 becomes 2; Paint divides by this count.
void TBitCheckBox::SetCheckedNumGlyphs(int value) {
  checkedNumGlyphs_ = std::clamp(value, 1, 2);
  Invalidate();
}

void TBitCheckBox::SetUncheckedNumGlyphs(int value) {
  uncheckedNumGlyphs_ = std::clamp(value, 1, 2);
  Invalidate();
}

void TBitCheckBox::SetGrayedNumGlyphs(int value) {
  grayedNumGlyphs_ = std::clamp(value, 1, 2);
  Invalidate();
}

void TBitCheckBox::SetAlignment(TAlignment value) {
  // An unchanged value skips the repaint.
  if (alignment_ == value) return;
  alignment_ = value;
  Invalidate();
}

void TBitCheckBox::SetState(TCheckBoxState value) {
  if (state_ == value) return;
  state_ = value;
  Invalidate();
}

// The platform's cycle, through this box's own SetState, which raises no OnClick.
void TBitCheckBox::Toggle() {
  SetState(ToggledState(state_, allowGrayed_));
}

// Toggle runs first, so OnClick already sees the new state. OnClick may free the box; self then
// reads null, and SetFocus is skipped.
void TBitCheckBox::Click() {
  ObjectRef<TBitCheckBox> self(this);
  Toggle();
  inherited::Click();
  if (self && CanFocus()) SetFocus();
}

void TBitCheckBox::KeyPress(char& key) {
  inherited::KeyPress(key);
  // Checked after the inherited handling, which may change key, so only a space that survives it
  // clicks.
  if (key == ' ') Click();
}

void TBitCheckBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_DIALOGCHAR:
      // The box toggles only if focus actually arrived. Result 1 marks the key as handled, and the
      // early return skips the inherited handling.
      if (IsAccel(message.WParam, Caption()) && Enabled() && CanFocus()) {
        SetFocus();
        if (Focused()) Toggle();
        message.Result = 1;
        return;
      }
      break;
    case WM_SETFOCUS:
    // A focus change repaints, so the focus rectangle is drawn or erased.
    case WM_KILLFOCUS:
      Invalidate();
      break;
    default:
      break;
  }
  inherited::WndProc(message);
}

void TBitCheckBox::Paint() {
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = Color();
  canvas.FillRect(client);

  const TBitmap& picture = state_ == cbChecked  ? *checkedGlyph_
                           : state_ == cbGrayed ? *grayedGlyph_
                                                : *uncheckedGlyph_;
  const int numGlyphs = state_ == cbChecked  ? checkedNumGlyphs_
                        : state_ == cbGrayed ? grayedNumGlyphs_
                                             : uncheckedNumGlyphs_;
  // The picture is split evenly among its images: a 32-wide picture holding two images gives 16.
  const int imageWidth = picture.Width() / numGlyphs;

  canvas.Font().Assign(Font());
  const AnsiString caption = Caption();
  const int textHeight = canvas.TextHeight(caption);
  int textWidth = canvas.TextWidth(caption);
  // The accelerator mark takes no room.
  if (caption.find('&') != AnsiString::npos) textWidth -= canvas.TextWidth("&");
  TRect text;
  // Right-justified, the picture sits at the left and the text starts 4 pixels after it, for
  // example at 20 for a 16-wide image. Otherwise the text starts at 1 and the picture goes to the
  // right edge.
  text.Left = alignment_ == taRightJustify ? imageWidth + 4 : 1;
  text.Right = text.Left + textWidth;
  // For a 17-high client and 13-high text, Top = (17-13)/2-2 = 0 and Bottom = 16.
  text.Top = (client.Height() - textHeight) / 2 - 2;
  text.Bottom = text.Top + textHeight + 3;
  text = text.Intersect(client);

  canvas.Brush().Style = bsClear;
  const unsigned flags = DT_SINGLELINE | DT_VCENTER;
  if (Enabled()) {
    TRect r = text;
    canvas.DrawText(caption, r, flags);
  } else {
    // Disabled with Ctl3D, a highlight copy is drawn one pixel down and right, underneath the grey
    // text.
    if (Ctl3D()) {
      TRect raised = text.Offset(1, 1);
      canvas.Font().SetColor(clBtnHighlight);
      canvas.DrawText(caption, raised, flags);
    }
    TRect r = text;
    canvas.Font().SetColor(clGrayText);
    canvas.DrawText(caption, r, flags);
  }
  if (Focused()) canvas.DrawFocusRect(text.Inflated(1, 1).Intersect(client));

  // An empty picture draws nothing.
  if (imageWidth > 0) {
    const int left = alignment_ == taRightJustify ? 0 : client.Width() - imageWidth;
    const int top = (client.Height() - picture.Height()) / 2;
    // The second image is used only when the box is disabled and the picture holds two images. A
    // disabled 32-wide two-image picture is copied from x = 16.
    const int image = (!Enabled() && numGlyphs == 2) ? 1 : 0;
    canvas.BrushCopy(Bounds(left, top, imageWidth, picture.Height()), picture,
                     Bounds(image * imageWidth, 0, imageWidth, picture.Height()),
                     picture.TransparentColor());
  }
}

// A null box is ignored. The release is sent only if the press left the box alive.
void ClickBitCheckBox(TBitCheckBox* box, WPARAM first, LPARAM second) {
  if (box == nullptr) return;
  ObjectRef<TBitCheckBox> target(box);
  box->Perform(WM_LBUTTONDOWN, first, second);
  if (target) target->Perform(WM_LBUTTONUP, first, second);
}

}  // namespace krp
