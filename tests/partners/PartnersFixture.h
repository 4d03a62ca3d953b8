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
#include "platform/VariantJson.h"

namespace krp::partners {

// The record a fresh report form sends (every string wide, as the form re-encodes them):
// 14 header elements, its seven conditions and the frame's six, nothing filled in but the
// effective date; `user` as the user.
inline Variant FreshFormRecord(const char16_t* user = u"KV") {
  Variant record = VariantFromJson(
      R"({"lo":0,"items":[{"lo":1,"items":["KRPQ07",14,13,"SDTest","KV","SDTest",)"
      R"({"date":"2026-03-11 09:00:00.000"},"KRPQ07S.Class1","R",0,)"
      R"({"date":"2026-03-11 09:00:00.000"},1,1,""]},)"
      R"({"lo":1,"items":[["選擇品號","sp01"],["保稅品","cbo02"],["選擇建立日期","sp03"],)"
      R"(["選擇修改日期","sp04"],["不同品號跳頁","chk05"],["選擇有效日期","ed06"],)"
      R"(["物料件也要印出","chk07"],["簽核","grpSignIn"],["註記","grpNote"],)"
      R"(["日期型態","cboDateType"],["列印製表條件","chkPrintOption"],)"
      R"(["列印製表人 ","chkPrintUser"],["製表日期","edPrintDate"]]},)"
      R"({"lo":1,"items":[["\u0004","",""],["9","9.全部"],["\u0004","",""],)"
      R"(["\u0004","",""],"N","20260311","N",)"
      R"(["每頁列印簽核",false,"S01","製表:","審核:","核准:"],)"
      R"(["每頁列印註記",false,"N01","本報表僅供內部參考","",""],)"
      R"([1,"西元年 YYYYMMDD"],true,true,""]}]})");
  record[0][5] = Variant(user);
  return record;
}

// A record of a host-driven run that sends no conditions at all.
inline Variant RecordWithoutConditions(const char16_t* user = u"KV") {
  Variant record = FreshFormRecord(user);
  record[0][3] = Variant(std::int32_t{0});
  record[1] = Variant::CreateArray(1, 0);
  record[2] = Variant::CreateArray(1, 0);
  return record;
}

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
