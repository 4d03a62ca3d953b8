#pragma once
// Shared fixture for the tests of the module's small controls: a clean application with a
// shown form to put controls on, and the picture library back in place after each test.
#include "controls/GSpdBtn.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp::testing {

class BasicControlsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form = &ShownForm();
  }
  void TearDown() override {
    SetGlyphStore({});
    UiTest::TearDown();
  }
  template <class T>
  T& Add(TWinControl* parent = nullptr) {
    auto& c = Create<T>(form);
    c.SetParent(parent != nullptr ? parent : form);
    return c;
  }
  TForm* form = nullptr;
};

}  // namespace krp::testing
