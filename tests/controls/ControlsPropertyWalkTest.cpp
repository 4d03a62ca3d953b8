// Every published property of every class that can be created, the module's controls among
// them, is read and written back once; property access by name rests on these tables.
#include <set>
#include <string>

#include "controls/BtChkBox.h"
#include "controls/ExtPage.h"
#include "controls/F2Button.h"
#include "controls/GSpdBtn.h"
#include "controls/KvCheckBox.h"
#include "controls/KvRadioButton.h"
#include "controls/KvRadioGroup.h"
#include "controls/KvSpin.h"
#include "lib/PropertyAccess.h"
#include "tests/controls/BasicControlsFixture.h"
#include "tests/platform_ui/PropertyWalk.h"

namespace krp::testing {
namespace {

using ControlsPropertyWalkTest = BasicControlsTest;

// CreateInstance returns a factory, or null for a class that cannot be made. It is called once to
// test for null and once to build the component, owned by the form. Controls other than forms get
// the form as their parent before the walk.
TEST_F(ControlsPropertyWalkTest, EveryPropertyOfTheModulesControlsReadsAndWritesBack) {
  std::set<std::string> walked;
  for (const TClassInfo* cls : TClassInfo::Registered()) {
    if (cls->CreateInstance() == nullptr) continue;
    TComponent& component = cls->CreateInstance()(form);
    if (auto* control = dynamic_cast<TControl*>(&component);
        control != nullptr && !control->InheritsFrom("TCustomForm")) {
      control->SetParent(form);
    }
    WalkProperties(component, cls->Name());
    walked.insert(cls->Name());
  }
  // The walk covers the whole registry, so only these eight module classes are checked by name.
  for (const char* expected : {"TGSpeedButton", "TF2Button", "TBitCheckBox", "TKvRadioButton",
                               "TKvRadioGroup", "TKvCheckBox", "TExtPageControl", "TKvSpinEdit"}) {
    EXPECT_TRUE(walked.count(expected)) << expected << " was not walked";
  }
  // A group's buttons are made by the group only.
  auto& group = Add<TKvRadioGroup>();
  group.Items().SetCommaText("A,B");
  WalkProperties(*group.Buttons(0), "TKvGroupButton");
  EXPECT_TRUE(Dialogs().Log().empty());
}

// Property names match regardless of case ("f2control", "glyphindex"). Ordinal writes go through
// the same setters: Checked = 1 gives cbChecked, and Value = 12 sets the text to "12".
TEST_F(ControlsPropertyWalkTest, TheFormServicesReachTheControlsPropertiesByName) {
  auto& edit = Add<TEdit>();
  auto& button = Add<TF2Button>();
  SetObjectProperty(&button, "f2control", &edit);
  EXPECT_EQ(button.F2Control(), &edit);
  SetOrdinalProperty(&button, "GlyphIndex", 9);
  EXPECT_EQ(GetOrdinalProperty(&button, "glyphindex"), 9);
  EXPECT_EQ(FindPropertyInfo(&button, "Gap")->TypeName(), "Byte");

  auto& box = Add<TBitCheckBox>();
  SetOrdinalProperty(&box, "Checked", 1);
  EXPECT_EQ(box.State(), cbChecked);
  EXPECT_TRUE(HasPropertyOfType(&box, "CheckedGlyph", "TBitmap"));
  EXPECT_TRUE(HasProperty(&box, "OnClick"));
  EXPECT_FALSE(HasProperty(&box, "Text"));  // it takes its caption as Caption

  auto& group = Add<TKvRadioGroup>();
  SetStringProperty(&group, "Caption", "Mode");
  EXPECT_TRUE(HasPropertyOfType(&group, "Items", "TStrings"));
  auto& spin = Add<TKvSpinEdit>();
  SetOrdinalProperty(&spin, "Value", 12);
  EXPECT_EQ(spin.Text(), "12");
  auto& pages = Add<TExtPageControl>();
  EXPECT_TRUE(HasPropertyOfType(&pages, "OnDrawTab", "TDrawTabEvent"));
}

}  // namespace
}  // namespace krp::testing
