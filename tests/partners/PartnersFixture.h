#pragma once
// A fresh in-memory store with the partners registered under their programmatic names,
// a fixed clock, and the scripted answers cleared after each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "partners/Partners.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"

namespace krp::partners {

class PartnersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = std::make_unique<PartnerStore>();
    FixClock(EncodeDateTime(DateParts{2004, 1, 2, 8, 30, 0, 0}));
    RegisterPartners(*store_);
  }
  void TearDown() override {
    UnregisterPartners();
    store_.reset();
    ReleaseClock();
  }

  Variant Manager() { return CreateOleObject(kWorkCenterManagerProgId); }
  // A text as the module sends it: Big5 bytes.
  static Variant B5(std::string_view utf8) { return Variant(Big5(utf8)); }
  // The UTF-8 of a database answer (Big5 bytes).
  static std::string Utf8(const Variant& answer) {
    EXPECT_TRUE(answer.IsAnsiString()) << Variant::TypeName(answer.VType());
    return AnsiToUtf8(answer.AsString(), CP_BIG5);
  }

  std::unique_ptr<PartnerStore> store_;
};

}  // namespace krp::partners
