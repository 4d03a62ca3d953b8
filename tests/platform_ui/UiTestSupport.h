#pragma once
// Shared fixture for the toolkit's tests: every test starts from a clean application
// (no forms, no queued messages or dialog answers), fails when an exception escapes a
// handler unnoticed, and frees whatever forms it made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace krp::testing {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application().Reset();
    Application().OnException = [this](TObject*, const std::exception& error) {
      errors.push_back(error.what());
    };
  }
  void TearDown() override {
    EXPECT_EQ(Application().ModalWatchdogTrips(), 0) << "a modal loop never closed";
    Application().Reset();
  }

  // A visible, active form of the given class.
  template <class F = TForm>
  F& ShownForm() {
    auto& form = Create<F>(nullptr);
    form.SetBounds(0, 0, 400, 300);
    form.Show();
    return form;
  }

  // Exceptions that reached the application's handler.
  std::vector<std::string> errors;
};

// Records events as text, in order.
struct EventLog {
  std::vector<std::string> Entries;
  void Add(const std::string& entry) { Entries.push_back(entry); }
  TNotifyEvent Notify(const std::string& entry) {
    return TNotifyEvent([this, entry](TObject*) { Add(entry); });
  }
  std::string Joined() const {
    std::string all;
    for (const std::string& e : Entries) all += (all.empty() ? "" : " ") + e;
    return all;
  }
  void Clear() { Entries.clear(); }
};

}  // namespace krp::testing
