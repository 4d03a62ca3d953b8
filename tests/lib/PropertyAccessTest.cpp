/*
 * Checks the by-name property routines on platform controls and on a plain TObject subclass. It
 * covers which properties each control publishes, and reading and writing string, ordinal, event
 * and object properties with names matched without regard to case. It also covers missing objects,
 * empty names, read-only events and values of the wrong kind or type. Each test starts from a
 * reset application and a new form, adds named controls to it, and checks the results through the
 * controls' own accessors.
 */
#include "lib/PropertyAccess.h"

#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/ButtonControls.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/SpinEdit.h"

namespace krp {

// An object that is no component, with a published read-only event as the option forms have.
class TFieldChecks : public TObject {
  KRP_CLASS(TFieldChecks, TObject)
  TFieldChecks() { dateEnter_ = Bind(this, &TFieldChecks::DateFieldEnterCheck); }
  TNotifyEvent DateFieldEnter() const { return dateEnter_; }
  void DateFieldEnterCheck(TObject* sender) {
    // Records the sender's component name; the sender must be a TComponent, as the edits passed to
    // it are.
    checked.push_back(static_cast<TComponent*>(sender)->Name());
  }
  TNotifyEvent OnCheck;
  std::vector<std::string> checked;

 private:
  TNotifyEvent dateEnter_;
};

// OnDateFieldEnter is published through a getter alone, which makes it read-only, and OnCheck as a
// writable field, so the routines can be tried on both kinds.
KRP_DEFINE_CLASS(TFieldChecks, [](auto& p) {
  p.EventReadOnly("OnDateFieldEnter", &TFieldChecks::DateFieldEnter);
  p.Event("OnCheck", &TFieldChecks::OnCheck);
})

namespace {

class PropertyAccessTest : public ::testing::Test {
 protected:
  // Resetting the application before and after keeps one test's components out of the next; the
  // form is created with no owner.
  void SetUp() override {
    Application().Reset();
    form = &Create<TForm>(nullptr);
  }
  void TearDown() override { Application().Reset(); }
  template <class T>
  T& Add(const char* name) {
    auto& c = Create<T>(form);
    c.SetName(name);
    c.SetParent(form);
    return c;
  }
  TForm* form = nullptr;
};

TEST_F(PropertyAccessTest, EachKindOfControlPublishesWhatThePlatformPublishes) {
  Add<TLabel>("lbl");
  Add<TEdit>("ed");
  Add<TMaskEdit>("me");
  Add<TMemo>("memo");
  Add<TComboBox>("cbo");
  Add<TCheckBox>("chk");
  Add<TRadioButton>("rdo");
  Add<TSpeedButton>("spd");
  Add<TBitBtn>("btn");
  Add<TSpinEdit>("se");
  struct {
    const char* Component;
    const char* Property;
    bool Has;
  } cases[] = {{"lbl", "Caption", true},   {"lbl", "Text", false},         {"lbl", "Color", true},
               {"lbl", "OnEnter", false},  {"ed", "Text", true},           {"ed", "Caption", false},
               {"ed", "EditMask", false},  {"ed", "OnExit", true},         {"me", "EditMask", true},
               {"me", "Text", true},       {"memo", "Lines", true},        {"memo", "Text", false},
               {"cbo", "ItemIndex", true}, {"cbo", "Text", true},          {"chk", "Checked", true},
               {"chk", "OnClick", true},   {"rdo", "Checked", true},       {"spd", "Color", false},
               {"spd", "OnClick", true},   {"btn", "Color", false},        {"se", "Text", false},
               {"se", "Value", true},      {"ed", "Font", true},           {"ed", "Hint", true},
               {"ed", "", false},          {"ed", "NoSuchProperty", false}};
  // Has is false where the platform leaves a property unpublished, such as Color on the speed and
  // bit buttons, and for empty or unknown names.
  for (const auto& c : cases) {
    EXPECT_EQ(HasProperty(form->FindComponent(c.Component), c.Property), c.Has)
        << c.Component << "." << c.Property;
  }
  EXPECT_FALSE(HasProperty(nullptr, "Text"));
}

TEST_F(PropertyAccessTest, TextPropertiesAreFoundWithoutRegardToCase) {
  auto& edit = Add<TEdit>("ed06");
  auto& label = Add<TLabel>("lbl06");
  SetStringProperty(&edit, "tEXT", "20040105");
  EXPECT_EQ(edit.Text(), "20040105");
  EXPECT_EQ(GetStringProperty(&edit, "TEXT"), "20040105");
  EXPECT_EQ(GetStringProperty(&edit, "Name"), "ed06");
  // A label publishes Caption only: Text reads empty and writing it does nothing.
  label.SetCaption("caption");
  EXPECT_EQ(GetStringProperty(&label, "Text"), "");
  SetStringProperty(&label, "Text", "changed");
  EXPECT_EQ(label.Caption(), "caption");
  EXPECT_EQ(GetStringProperty(&label, "caption"), "caption");
  // Another kind of property reads as nothing; missing objects and names are ignored.
  EXPECT_EQ(GetStringProperty(&edit, "Color"), "");
  EXPECT_EQ(GetStringProperty(nullptr, "Text"), "");
  SetStringProperty(nullptr, "Text", "x");
  SetStringProperty(&edit, "", "x");
  EXPECT_EQ(edit.Text(), "20040105");
  auto& mask = Add<TMaskEdit>("meDate");
  SetStringProperty(&mask, "EditMask", "9999/99/99;1; ");
  // The mask stores its literals in the text and blanks the digit places, so an empty mask edit
  // reads back with only the slashes.
  EXPECT_EQ(GetStringProperty(&mask, "Text"), "    /  /  ");
}

TEST_F(PropertyAccessTest, OrdinalsCoverColoursBooleansAndEnumerations) {
  auto& edit = Add<TEdit>("ed06");
  EXPECT_EQ(GetOrdinalProperty(&edit, "Color"), -2147483643);  // clWindow, a system colour
  SetOrdinalProperty(&edit, "COLOR", 0x00AFFFFF);
  EXPECT_EQ(edit.Color(), 0x00AFFFFF);
  // No colour to set: nothing changes and nothing is raised.
  auto& speed = Add<TSpeedButton>("spd");
  const TColor before = speed.Color();
  SetOrdinalProperty(&speed, "Color", 0x00AFFFFF);
  EXPECT_EQ(speed.Color(), before);
  // A speed button publishes no Color, so reading it as an ordinal gives 0.
  EXPECT_EQ(GetOrdinalProperty(&speed, "Color"), 0);
  auto& check = Add<TCheckBox>("chk05");
  int clicks = 0;
  check.OnClick = [&](TObject*) { ++clicks; };
  SetOrdinalProperty(&check, "Checked", 1);
  EXPECT_TRUE(check.Checked());
  EXPECT_EQ(GetOrdinalProperty(&check, "Checked"), 1);
  EXPECT_EQ(clicks, 1);  // as writing Checked does on the platform
  auto& combo = Add<TComboBox>("cbo02");
  combo.Items().SetCommaText("1,2,9");
  SetOrdinalProperty(&combo, "ItemIndex", 2);
  EXPECT_EQ(combo.Text(), "9");
  SetOrdinalProperty(&combo, "Style", csDropDownList);
  EXPECT_EQ(combo.Style(), csDropDownList);
  EXPECT_TRUE(HasPropertyOfType(&combo, "Style", "TComboBoxStyle"));
  // Text is a string property, so reading it as an ordinal gives 0.
  EXPECT_EQ(GetOrdinalProperty(&combo, "Text"), 0);
}

TEST_F(PropertyAccessTest, EventsAreReadSwappedAndClearedByName) {
  auto& edit = Add<TEdit>("ed06");
  TFieldChecks checks;
  // No handler reads as no handler.
  EXPECT_FALSE(GetEventProperty(&edit, "OnExit").Assigned());
  // A form's own check goes in front of the field's handler, which is kept to be called later.
  TNotifyEvent own = [](TObject*) {};
  edit.OnEnter = own;
  // The saved TMethod is what lets the field's own handler be put back after the check has been
  // swapped in.
  TMethod saved = GetEventProperty(&edit, "OnEnter");
  EXPECT_EQ(saved, own.ToMethod());
  SetEventProperty(&edit, "onenter", GetEventProperty(&checks, "OnDateFieldEnter"));
  // The data pointer being the checks object shows its bound handler is installed, not a copy of
  // the old one.
  EXPECT_EQ(GetEventProperty(&edit, "OnEnter").Data(), &checks);
  edit.OnEnter(&edit);
  EXPECT_EQ(checks.checked, (std::vector<std::string>{"ed06"}));
  SetEventProperty(&edit, "OnEnter", saved);
  EXPECT_TRUE(edit.OnEnter == own);
  // Writing no handler clears the event.
  SetEventProperty(&edit, "OnEnter", TMethod());
  EXPECT_FALSE(edit.OnEnter.Assigned());
  // A read-only event, a handler of other parameters and a missing object change nothing.
  SetEventProperty(&checks, "OnDateFieldEnter", TMethod());
  EXPECT_TRUE(GetEventProperty(&checks, "OnDateFieldEnter").Assigned());
  // OnKeyPress takes other parameters than a notify event, so the notify handler is refused and
  // the event stays empty.
  SetEventProperty(&edit, "OnKeyPress", own.ToMethod());
  EXPECT_FALSE(edit.OnKeyPress.Assigned());
  SetEventProperty(nullptr, "OnEnter", own.ToMethod());
  // The routines work on objects that are not components.
  SetEventProperty(&checks, "OnCheck", own.ToMethod());
  EXPECT_TRUE(checks.OnCheck == own);
}

TEST_F(PropertyAccessTest, ObjectPropertiesAreReachedWithTheirType) {
  auto& memo = Add<TMemo>("memo");
  auto& label = Add<TLabel>("lbl");
  // The object returned is the memo's own Lines, so adding to it changes the memo.
  auto* lines = dynamic_cast<TStrings*>(GetObjectProperty(&memo, "Lines"));
  ASSERT_NE(lines, nullptr);
  lines->Add("first");
  EXPECT_EQ(memo.Lines()[0], "first");
  EXPECT_TRUE(HasPropertyOfType(&memo, "Lines", "TStrings"));
  EXPECT_TRUE(HasPropertyOfType(&memo, "Font", "TFont"));
  EXPECT_FALSE(HasPropertyOfType(&memo, "Lines", "TFont"));
  EXPECT_FALSE(HasPropertyOfType(&label, "Items", "TStrings"));
  // Writing copies a value in (fonts) or links to it (a label's focus control).
  TFont font;
  font.SetName("MingLiU");
  SetObjectProperty(&label, "Font", &font);
  EXPECT_EQ(label.Font().Name(), "MingLiU");
  SetObjectProperty(&label, "FocusControl", &memo);
  EXPECT_EQ(label.FocusControl(), &memo);
  // FocusControl takes only a control; a font is refused and the earlier link stays.
  SetObjectProperty(&label, "FocusControl", &font);  // of another class: nothing
  EXPECT_EQ(label.FocusControl(), &memo);
  SetObjectProperty(&label, "FocusControl", nullptr);
  EXPECT_EQ(label.FocusControl(), nullptr);
}

}  // namespace
}  // namespace krp
