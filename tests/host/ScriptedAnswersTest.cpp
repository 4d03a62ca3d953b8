/*
 * Checks the scripted-answer commands f2, f2pick, inputday, phrase and refuse. They queue answers
 * that partner objects hand out when a module opens their windows. The fixture runs a script
 * through a HostSession and then plays the module's part by calling the partner objects directly.
 * Each answer goes to the next call of its kind, in order. An empty queue answers as if the window
 * were cancelled.
 */
#include "host/ScriptedAnswers.h"

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "platform/CodePage.h"
#include "platform/VariantJson.h"

namespace krp::host {
namespace {

using partners::PartnerScript;

class ScriptedAnswersTest : public testing::PartnersTest {
 protected:
  // Events written by the session go to events_, so tests can check that queuing is silent and
  // that bad lines become errors.
  ScriptedAnswersTest() : session_(HostEnvironment{}, events_.Writer()) {
    AddScriptedAnswerCommands(session_);
  }
  void RunScript(std::string_view text) { session_.RunAll(ReadScript(text)); }

  Variant Manager() { return CreateOleObject(partners::kWorkCenterManagerProgId); }
  // The item lookup, single choice, as a form asks the F2 window.
  Variant Lookup() {
    return Manager()
        .Call("Com_F2Window")
        .Call("F2GetData", Variant::ArrayOf({u"KRPMF", u"01", u"", false, u"", u"KV", u"SDTest", 0,
                                             Variant::Null(), Variant::Null(), true, true, u"1"}));
  }
  Variant InputDay() {
    return CreateOleObject(partners::kInputDayProgId)
        .Call("ShowInputDay", Variant::ArrayOf({false, u"20260101", u"SDTest"}));
  }
  std::string Phrase() {
    // The phrase picker returns code page 950 text, which is converted to UTF-8 for comparison.
    return AnsiToUtf8(
        Manager().Call("Com_Phrase").Call("GetPhrase", u"U01", u"SDTest", 0).AsString(), 950);
  }

  testing::CapturedEvents events_;
  HostSession session_;
};

TEST_F(ScriptedAnswersTest, EachAnswerIsTakenByTheNextWindowOfItsKind) {
  RunScript(
      "f2 [[\"A1\", \"x\"]]\n"
      "f2 null\n"
      "f2pick 1A0002\n"
      "inputday 20260102\n"
      "inputday \"\"\n"
      "phrase \"常用 片語\"\n"
      "refuse \"主機忙碌\"\n");
  // Queuing answers writes no events at all.
  EXPECT_TRUE(events_.Lines().empty());
  EXPECT_EQ(VariantToJson(Lookup()), R"({"lo":0,"items":[{"lo":0,"items":["A1","x"]}]})");
  EXPECT_TRUE(Lookup().IsNull());
  Variant picked = Lookup();
  ASSERT_TRUE(picked.IsArray());
  // f2pick answers with the row found for that code; the first row's second element is checked.
  EXPECT_EQ(AnsiToUtf8(picked[0][1].AsString(), 950), "筆記型電腦");
  EXPECT_TRUE(Lookup().IsNull());  // nothing queued: cancelled
  EXPECT_EQ(InputDay().AsWideString(), u"20260102");
  EXPECT_EQ(InputDay().AsWideString(), u"");
  EXPECT_EQ(Phrase(), "常用 片語");
  EXPECT_EQ(Phrase(), "");

  Variant server = CreateOleObject(partners::kReportServerProgId);
  // refuse makes the next Request answer "ERROR" and sets ErrorDescript to the queued text.
  EXPECT_EQ(server.Call("Request", Variant()).AsWideString(), u"ERROR");
  EXPECT_EQ(Utf16ToUtf8(server.Get("ErrorDescript").AsWideString()), "主機忙碌");
  // Every queued answer was consumed, so none leaks into later tests.
  EXPECT_EQ(PartnerScript::Pending(), 0u);
}

TEST_F(ScriptedAnswersTest, MalformedAnswersAreErrorsAndQueueNothing) {
  // Each line lacks its answer, has broken JSON or has too many words, so each gives one error
  // event tagged with its line number.
  RunScript(
      "f2\n"
      "f2 [1,\n"
      "f2pick\n"
      "inputday\n"
      "inputday 2026 0102\n"
      "phrase two words\n"
      "refuse\n");
  auto lines = events_.Lines();
  ASSERT_EQ(lines.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(lines[i].rfind(R"({"event":"error","line":)" + std::to_string(i + 1) + ",", 0), 0u)
        << lines[i];
  }
  EXPECT_NE(lines[5].find("quote a text with blanks"), std::string::npos) << lines[5];
  // All seven failures are counted, and nothing was queued.
  EXPECT_EQ(events_.Writer().FailedLines(), 7);
  EXPECT_EQ(PartnerScript::Pending(), 0u);
}

}  // namespace
}  // namespace krp::host
