#pragma once
// Reads every published property of an object and writes the value back, checking it reads
// the same (a read-only property has no way to be written); events are also set to a
// handler, cleared and put back. Object values are walked one level down. Shared by the
// toolkit's and the controls' property walks, instead of a test per accessor.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ClassInfo.h"
#include "platform/ui/Component.h"

namespace krp::testing {

// Returns how many properties were visited.
inline int WalkProperties(TObject& object, const std::string& path, int depth = 0) {
  int visited = 0;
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
          visited += WalkProperties(*value, where, depth + 1);
        }
        break;
      }
    }
  }
  return visited;
}

}  // namespace krp::testing
