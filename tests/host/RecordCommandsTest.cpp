// The record event integrators read: every header element under its meaning, as far as the
// header goes, the conditions with their captions and controls, and a periodic job's
// schedule; anything that is no record is shown as it came.
#include "host/RecordCommands.h"

#include <gtest/gtest.h>

#include "platform/DateTime.h"

namespace krp::host {
namespace {

Variant Header(int count) {
  std::vector<Variant> elements = {u"KRPQ07",
                                   count,
                                   1,
                                   u"SDTest",
                                   u"KV",
                                   u"SDTest",
                                   Variant::FromDate(EncodeDate(2026, 3, 11)),
                                   u"KRPQ07S.Class1",
                                   u"r",
                                   2,
                                   Variant::FromDate(EncodeDate(2026, 3, 27)),
                                   1,
                                   1,
                                   u""};
  elements.resize(static_cast<std::size_t>(count));
  return Variant::ArrayOf(std::move(elements), 1);
}

Variant Conditions(Variant item) {
  return Variant::ArrayOf({std::move(item)}, 1);
}

TEST(RecordEvent, EachHeaderElementGoesUnderItsMeaning) {
  const Variant texts = Conditions(Variant::ArrayOf({u"製表日期", u"edPrintDate"}));
  const Variant values = Conditions(Variant(u"20260311"));
  EXPECT_EQ(RecordEvent(Variant::ArrayOf({Header(9), texts, values})).Json(),
            R"({"event":"record","header":{"program":"KRPQ07","headerCount":9,)"
            R"("conditionCount":1,"company":"SDTest","user":"KV","database":"SDTest",)"
            R"("filledAt":{"date":"2026-03-11 00:00:00.000"},"serverClass":"KRPQ07S.Class1",)"
            R"("reportKind":"r"},"conditions":[{"caption":"製表日期","control":"edPrintDate",)"
            R"("value":"20260311"}]})");

  // A periodic job's record has five elements: the schedule and the dynamic fields follow.
  Variant periodic = Variant::ArrayOf(
      {Header(14), texts, values, Variant::ArrayOf({u"Y"}), Variant::ArrayOf({0})});
  const std::string json = RecordEvent(periodic).Json();
  EXPECT_NE(json.find(R"("timing":2,"startAt":{"date":"2026-03-27 00:00:00.000"},)"
                      R"("notification":1,"output":1,"extension":""})"),
            std::string::npos)
      << json;
  EXPECT_NE(
      json.find(R"(,"schedule":{"lo":0,"items":["Y"]},"dynamicFields":{"lo":0,"items":[0]}})"),
      std::string::npos)
      << json;
}

TEST(RecordEvent, WhatIsNoRecordIsShownAsItCame) {
  EXPECT_EQ(RecordEvent(Variant(u"ERROR")).Json(), R"({"event":"record","value":"ERROR"})");
  EXPECT_EQ(RecordEvent(Variant::ArrayOf({1, 2})).Json(),
            R"({"event":"record","value":{"lo":0,"items":[1,2]}})");
}

}  // namespace
}  // namespace krp::host
