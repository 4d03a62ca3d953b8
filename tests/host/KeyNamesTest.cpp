/*
 * Checks that ParseKeyName turns a key name into a virtual key and a set of shift states, and that
 * it rejects every other text. Names match in any case, several spellings can share one key, and
 * modifiers may come in any order.
 */
#include "host/KeyNames.h"

#include <gtest/gtest.h>

#include "platform/ui/Messages.h"

namespace krp::host {
namespace {

TEST(ParseKeyName, NamesModifiersAndCase) {
  // Letters give their upper-case key code, so "a" gives 'A'. "Control" counts as Ctrl, and
  // "alt+ctrl+v" gives the same shift set as "Ctrl+Alt+I".
  const std::pair<const char*, KeyStroke> cases[] = {
      {"F2", {VK_F2, {}}},
      {"f12", {VK_F12, {}}},
      {"F1", {VK_F1, {}}},
      {"Enter", {VK_RETURN, {}}},
      {"return", {VK_RETURN, {}}},
      {"Esc", {VK_ESCAPE, {}}},
      {"ESCAPE", {VK_ESCAPE, {}}},
      {"Tab", {VK_TAB, {}}},
      {"Space", {VK_SPACE, {}}},
      {"Backspace", {VK_BACK, {}}},
      {"Delete", {VK_DELETE, {}}},
      {"Del", {VK_DELETE, {}}},
      {"Insert", {VK_INSERT, {}}},
      {"Home", {VK_HOME, {}}},
      {"End", {VK_END, {}}},
      {"PageUp", {VK_PRIOR, {}}},
      {"PgDn", {VK_NEXT, {}}},
      {"Left", {VK_LEFT, {}}},
      {"Up", {VK_UP, {}}},
      {"Down", {VK_DOWN, {}}},
      {"a", {'A', {}}},
      {"Z", {'Z', {}}},
      {"0", {'0', {}}},
      {"9", {'9', {}}},
      {"Ctrl+Right", {VK_RIGHT, {ssCtrl}}},
      {"Ctrl+Alt+I", {'I', {ssCtrl, ssAlt}}},
      {"alt+ctrl+v", {'V', {ssCtrl, ssAlt}}},
      {"Shift+F2", {VK_F2, {ssShift}}},
      {"Control+Shift+Right", {VK_RIGHT, {ssCtrl, ssShift}}},
  };
  for (const auto& [name, expected] : cases) {
    std::optional<KeyStroke> stroke = ParseKeyName(name);
    // ASSERT ends the whole test at the first name that fails to parse, so the dereferences below
    // never touch an empty optional.
    ASSERT_TRUE(stroke.has_value()) << name;
    EXPECT_EQ(stroke->Key, expected.Key) << name;
    EXPECT_EQ(stroke->Shift, expected.Shift) << name;
  }
}

// Refused: F keys outside 1–12 or with a leading zero, a modifier with no key, empty or doubled
// '+', a repeated or unknown modifier, blanks anywhere, several characters and non-ASCII text.
TEST(ParseKeyName, WhatIsNoKey) {
  for (const char* name :
       {"", "F0", "F13", "F01", "F+1", "Ctrl", "Ctrl+", "+F2", "Ctrl++", "Ctrl+Ctrl+A", "Hyper+A",
        "Enterr", "ab", "!", " F2", "F2 ", "Ctrl +A", "許"}) {
    EXPECT_FALSE(ParseKeyName(name).has_value()) << '"' << name << '"';
  }
}

}  // namespace
}  // namespace krp::host
