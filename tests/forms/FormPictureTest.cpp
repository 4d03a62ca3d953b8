// The pictures of the concrete form, page by page, read back by an XML parser: whatever
// pages and controls the form has, each visible control shows its caption and text where
// the control is on screen. No stored image: the check is structural.
#include <functional>

#include "lib/PropertyAccess.h"
#include "platform/SysUtils.h"
#include "platform/ui/Input.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SvgPicture.h"
#include "tests/forms/FormsTestSupport.h"
#include "tests/platform_ui/SvgTree.h"

namespace krp::testing {
namespace {

class FormPictureTest : public FormsTest {
 protected:
  // Looks for each visible control's texts in the picture, at its visible place: the part
  // of its bounds that every parent's client area leaves showing (picture coordinates).
  void Check(TControl& control, TRect bounds, TRect visible, const std::string& page) {
    visible = visible.Intersect(bounds);
    const std::string name = AnsiToUtf8(control.Name());
    for (const AnsiString& text : ShownTexts(control)) {
      const std::string shown = Utf8(text);
      bool found = false;
      for (const PlacedText& placed : texts_) {
        const SvgElement* group = placed.Element->Control();
        found = found ||
                (placed.Text == shown && group != nullptr && group->Attr("data-name") == name &&
                 visible.Contains({static_cast<int>(placed.X), static_cast<int>(placed.Y) - 1}));
      }
      EXPECT_TRUE(found) << page << ": \"" << shown << "\" of " << control.ClassName() << " "
                         << name << " is not shown at its place";
      ++checked_;
    }
    auto* container = dynamic_cast<TWinControl*>(&control);
    if (container == nullptr) return;
    // A form's client area lies inside its frame, any other control's is the control.
    TPoint origin{bounds.Left, bounds.Top};
    TRect client = bounds;
    if (auto* form = dynamic_cast<TCustomForm*>(&control)) {
      origin = {form->ClientOrigin().X - form->Left(), form->ClientOrigin().Y - form->Top()};
      client = Bounds(origin.X, origin.Y, form->ClientWidth(), form->ClientHeight());
    }
    for (int i = 0; i < container->ControlCount(); ++i) {
      TControl& child = *container->Controls(i);
      if (!child.Visible()) continue;
      Check(child, child.BoundsRect().Offset(origin.X, origin.Y), visible.Intersect(client), page);
    }
  }

  // What the control writes on screen: a masked edit its edit text, a page control the
  // captions of its tabs (the sheets have none of their own to show), any other control
  // its published caption or text, accelerator marks taken out; blank texts show nothing.
  static std::vector<AnsiString> ShownTexts(TControl& control) {
    std::vector<AnsiString> texts;
    if (auto* pages = dynamic_cast<TPageControl*>(&control)) {
      for (int tab = 0; TTabSheet* sheet = pages->PageForTab(tab); ++tab)
        texts.push_back(sheet->Caption());
    } else if (auto* masked = dynamic_cast<TCustomMaskEdit*>(&control)) {
      texts.push_back(masked->EditText());
    } else if (dynamic_cast<TTabSheet*>(&control) == nullptr) {
      for (const char* property : {"Caption", "Text"}) {
        const TPropInfo* info = FindPropertyInfo(&control, property);
        if (info == nullptr || info->Kind != TPropKind::Text) continue;
        AnsiString text = info->GetText(control);
        texts.push_back(dynamic_cast<TCustomEdit*>(&control) ? text : StripAccelerator(text));
        break;
      }
    }
    std::erase_if(texts, [](const AnsiString& t) { return Trim(t).empty(); });
    return texts;
  }

  std::vector<PlacedText> texts_;
  int checked_ = 0;
};

// The form with every page's tab showing: its schedule switched on (which the effective
// date, a required field, must allow).
void ShowEveryPage(TfrmKRPQ07& form) {
  form.Show();
  form.ed06->SetText("2026/03/11");
  ASSERT_TRUE(Input::Click(*form.btnPeriod));
  ASSERT_TRUE(form.btnPeriod->Down());
}

TEST_F(FormPictureTest, EveryPageShowsEachVisibleControlsCaptionAndTextAtItsPlace) {
  auto& form = NewForm();
  ASSERT_TRUE(form.InitParams(LoginParams()));
  Application().ProcessMessages();
  ShowEveryPage(form);
  int pages = 0;
  while (form.pgOption->PageForTab(pages) != nullptr) ++pages;
  ASSERT_GE(pages, 3);  // the conditions, the system options and the schedule at least
  for (int tab = 0; tab < pages; ++tab) {
    ASSERT_TRUE(Input::ClickTab(*form.pgOption, tab));
    const std::string page = "page " + std::to_string(tab);
    std::string error;
    auto root = ParseSvg(ControlToSvg(form), &error);
    ASSERT_NE(root, nullptr) << page << ": " << error;
    EXPECT_EQ(root->Attr("width"), std::to_string(form.Width()));
    EXPECT_EQ(root->Attr("height"), std::to_string(form.Height()));
    texts_ = PlacedTexts(*root);
    const TRect whole = Bounds(0, 0, form.Width(), form.Height());
    checked_ = 0;
    Check(form, whole, whole, page);
    // The caption, the tabs and the button column at least.
    EXPECT_GE(checked_, 6) << page;
  }
}

// The form's own controls (a selection panel lays out its parts itself) each lie inside their
// parent's client area, and no two visible ones beside each other overlap.
TEST_F(FormPictureTest, EveryPageHasItsControlsSideBySideInsideTheirParents) {
  auto& form = NewForm();
  ASSERT_TRUE(form.InitParams(LoginParams()));
  ShowEveryPage(form);
  int tab = 0;
  std::function<void(TWinControl&)> check = [&](TWinControl& parent) {
    if (dynamic_cast<TSelectPanel*>(&parent) != nullptr) return;
    const TRect client = parent.ClientRect();
    std::vector<TControl*> shown;
    for (int i = 0; i < parent.ControlCount(); ++i) {
      TControl* child = parent.Controls(i);
      if (!child->Visible() || child->Align() != alNone) continue;
      const TRect place = child->BoundsRect();
      EXPECT_TRUE(place.Left >= client.Left && place.Top >= client.Top &&
                  place.Right <= client.Right && place.Bottom <= client.Bottom)
          << "page " << tab << ": " << AnsiToUtf8(child->Name()) << " leaves "
          << AnsiToUtf8(parent.Name());
      for (TControl* other : shown) {
        EXPECT_TRUE(place.Intersect(other->BoundsRect()).Width() <= 0 ||
                    place.Intersect(other->BoundsRect()).Height() <= 0)
            << "page " << tab << ": " << AnsiToUtf8(child->Name()) << " lies on "
            << AnsiToUtf8(other->Name());
      }
      shown.push_back(child);
      if (auto* container = dynamic_cast<TWinControl*>(child)) check(*container);
    }
  };
  for (; form.pgOption->PageForTab(tab) != nullptr; ++tab) {
    ASSERT_TRUE(Input::ClickTab(*form.pgOption, tab));
    check(*form.pgOption->ActivePage());
    check(*form.Panel1);
  }
  // The schedule's page with each cycle's panel, and the single date's editor.
  --tab;
  for (TKvRadioButton* cycle : {form.rdoHourMin, form.rdoEveryWeek, form.rdoEveryMonth}) {
    ASSERT_TRUE(Input::Click(*cycle));
    check(*form.tsPeriodOption);
  }
  form.cbocondition->SelectByUser(2);
  ASSERT_TRUE(form.pnEdit->Visible());
  check(*form.tsPeriodOption);
}

}  // namespace
}  // namespace krp::testing
