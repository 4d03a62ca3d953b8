// Every published property of every class that can be created is read and written back,
// once, instead of a test per accessor.
#include <set>

#include "platform/ui/ClassInfo.h"
#include "platform/ui/Component.h"
#include "tests/platform_ui/PropertyWalk.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp::testing {
namespace {

using PropertyWalkTest = UiTest;

TEST_F(PropertyWalkTest, EveryPropertyOfEveryCreatableClassReadsAndWritesBack) {
  auto& host = Create<TForm>(nullptr);
  int visited = 0;
  std::set<std::string> walked;
  for (const TClassInfo* cls : TClassInfo::Registered()) {
    // CreateInstance returns a factory, and null means the class cannot be created this way, so it
    // is skipped. The factory is called with the host form as owner.
    if (cls->CreateInstance() == nullptr) continue;
    TComponent& component = cls->CreateInstance()(&host);
    EXPECT_EQ(&component.ClassInfo(), cls);
    // Controls other than forms are placed on the host so that parent-dependent properties can be
    // read.
    if (auto* control = dynamic_cast<TControl*>(&component);
        control != nullptr && !control->InheritsFrom("TCustomForm")) {
      control->SetParent(&host);
    }
    // The walk returns how many properties it visited, including one level into non-component
    // object values.
    visited += WalkProperties(component, cls->Name());
    walked.insert(cls->Name());
  }
  // This guards against a class silently dropping out of the registry, which would make it walk
  // nothing.
  for (const char* expected :
       {"TForm",     "TLabel",      "TEdit",        "TMaskEdit",    "TMemo",        "TComboBox",
        "TButton",   "TBitBtn",     "TSpeedButton", "TCheckBox",    "TRadioButton", "TRadioGroup",
        "TPanel",    "TGroupBox",   "TListView",    "TPageControl", "TTabSheet",    "TSpinEdit",
        "TDrawGrid", "TStringGrid", "TPopupMenu",   "TMenuItem",    "TActionList",  "TAction"}) {
    EXPECT_TRUE(walked.count(expected)) << expected << " was not walked";
  }
  EXPECT_GT(visited, 500);
}

}  // namespace
}  // namespace krp::testing
