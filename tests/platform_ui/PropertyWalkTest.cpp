// Every published property of every class that can be created is read and written back,
// once, instead of a test per accessor.
#include <set>

#include "platform/ui/ClassInfo.h"
#include "platform/ui/Component.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp::testing {
namespace {

class PropertyWalkTest : public UiTest {
 protected:
  // Reads each property, writes the value back and checks it reads the same; a read-only
  // property has no way to be written. Object values are walked one level down.
  void Walk(TObject& object, const std::string& path, int depth) {
    for (const TPropInfo* p : object.ClassInfo().Properties()) {
      std::string where = path + "." + p->Name;
      EXPECT_FALSE(p->TypeName().empty()) << where;
      ++visited;
      switch (p->Kind) {
        case TPropKind::Text: {
          AnsiString value = p->GetText(object);
          if (p->SetText) p->SetText(object, value);
          EXPECT_EQ(p->GetText(object), value) << where;
          break;
        }
        case TPropKind::Ordinal: {
          int value = p->GetOrdinal(object);
          if (p->SetOrdinal) p->SetOrdinal(object, value);
          EXPECT_EQ(p->GetOrdinal(object), value) << where;
          break;
        }
        case TPropKind::Event: {
          TMethod before = p->GetEvent(object);
          if (!p->SetEvent) break;
          EXPECT_TRUE(p->SetEvent(object, before)) << where;
          EXPECT_EQ(p->GetEvent(object), before) << where;
          TNotifyEvent handler = [](TObject*) {};
          bool notify = p->EventSignature == std::type_index(typeid(void(TObject*)));
          EXPECT_EQ(p->SetEvent(object, handler.ToMethod()), notify) << where;
          EXPECT_EQ(p->GetEvent(object) == handler.ToMethod(), notify) << where;
          EXPECT_TRUE(p->SetEvent(object, TMethod())) << where;
          EXPECT_FALSE(p->GetEvent(object).Assigned()) << where;
          EXPECT_TRUE(p->SetEvent(object, before)) << where;
          break;
        }
        case TPropKind::Object: {
          TObject* value = p->GetObject(object);
          if (value != nullptr) {
            EXPECT_TRUE(value->InheritsFrom(*p->ObjectClass())) << where;
          }
          if (p->SetObject) p->SetObject(object, value);
          EXPECT_EQ(p->GetObject(object), value) << where;
          if (value != nullptr && depth == 0 && dynamic_cast<TComponent*>(value) == nullptr) {
            Walk(*value, where, depth + 1);
          }
          break;
        }
      }
    }
  }
  int visited = 0;
};

TEST_F(PropertyWalkTest, EveryPropertyOfEveryCreatableClassReadsAndWritesBack) {
  auto& host = Create<TForm>(nullptr);
  std::set<std::string> walked;
  for (const TClassInfo* cls : TClassInfo::Registered()) {
    if (cls->CreateInstance() == nullptr) continue;
    TComponent& component = cls->CreateInstance()(&host);
    EXPECT_EQ(&component.ClassInfo(), cls);
    if (auto* control = dynamic_cast<TControl*>(&component);
        control != nullptr && !control->InheritsFrom("TCustomForm")) {
      control->SetParent(&host);
    }
    Walk(component, cls->Name(), 0);
    walked.insert(cls->Name());
  }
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
