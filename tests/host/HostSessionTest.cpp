/*
 * Tests the host session on the fake module's controller and the real partners: how script words
 * become variants, how a modal block runs with or without a wired modal driver, how bad words and
 * foreign exceptions become errors of their own lines, and which event comes last at exit. Each
 * HostSessionTest gets its environment from Environment(), writes its events into memory and
 * compares the JSON lines one by one. The environment's message pump only counts its calls, so a
 * test can check how often the session pumped.
 */
#include "host/HostSession.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "HostTestSupport.h"
#include "platform/VariantJson.h"

namespace krp::host {
namespace {

// Each case pairs a word and its quoted flag with the JSON its variant must print. Only an
// unquoted decimal integer with no plus sign, leading zero or fraction becomes a number. A quoted
// word, "007", "+1", "1.5", a lone "-", a non-ASCII word and a twenty-digit run past the 64-bit
// range all stay strings.
TEST(WordAsVariant, OnlyUnquotedJsonIntegersAreNumbers) {
  const std::pair<ScriptWord, const char*> cases[] = {
      {{"0", false}, "0"},
      {{"-12", false}, "-12"},
      {{"2147483648", false}, "2147483648"},
      {{"12", true}, R"("12")"},
      {{"007", false}, R"("007")"},  // a code keeps its zeros
      {{"+1", false}, R"("+1")"},
      {{"1.5", false}, R"("1.5")"},
      {{"-", false}, R"("-")"},
      {{"", true}, R"("")"},
      {{"99999999999999999999", false}, R"("99999999999999999999")"},
      {{"許", false}, R"("許")"},
  };
  // Streaming the word's text names the case that failed.
  for (const auto& [word, json] : cases)
    EXPECT_EQ(VariantToJson(WordAsVariant(word)), json) << word.Text;
  // -12 fits 32 bits and stays varInteger, while 2147483648 is one past the 32-bit maximum and so
  // must widen to varInt64.
  EXPECT_EQ(WordAsVariant({"-12", false}).ValueType(), varInteger);
  EXPECT_EQ(WordAsVariant({"2147483648", false}).ValueType(), varInt64);
}

// A session on the fake module, loaded into this process.
class HostSessionTest : public testing::PartnersTest {
 protected:
  // Each test builds a fresh environment: the fake module's entry, a manager created by the
  // partners' ProgID, and a pump that only increments loops_.
  HostEnvironment Environment() {
    HostEnvironment environment;
    environment.GetController = testing::FakeModuleEntry();
    environment.CreateManager = [] { return CreateOleObject(partners::kWorkCenterManagerProgId); };
    environment.ProcessMessages = [this] { ++loops_; };
    return environment;
  }
  testing::CapturedEvents events_;
  int loops_ = 0;
};

TEST_F(HostSessionTest, AWiredModalDriverRunsTheBlockInsideTheModalLoop) {
  HostEnvironment environment = Environment();
  std::vector<std::string> order;
  // The driver gets the form's showing and the block's actions as two functions. This one runs the
  // actions before it calls showFormModal and records both ends of the loop, so the order check
  // below proves the block ran between them.
  environment.RunModal = [&](const HostEnvironment::ShowModalFunc& showFormModal,
                             const std::function<void()>& userActions) {
    order.push_back("loop starts");
    userActions();
    Variant result = showFormModal();
    order.push_back("loop ends");
    return result;
  };
  HostSession session(std::move(environment), events_.Writer());
  session.RunAll(
      ReadScript("controller\n"
                 "params U01 KV SDTest\n"
                 "modal\n"
                 "  hostcall 9 []\n"
                 "  release\n"
                 "  controller\n"
                 "end\n"));
  // The driver was entered exactly once, for the one modal command.
  EXPECT_EQ(order, (std::vector<std::string>{"loop starts", "loop ends"}));
  // The block's errors carry their own script lines, 5 and 6. The notifications 272, 288 and 304
  // arrive after the block's commands and before the ShowFormModal result.
  EXPECT_EQ(
      events_.Lines(),
      (std::vector<std::string>{
          R"({"event":"result","op":"GetController","value":true})",
          R"({"event":"notify","code":256})",
          R"({"event":"result","op":"SetParams","value":0})",
          R"({"event":"result","op":"HostCall","value":0})",
          R"({"event":"error","line":5,"message":"the controller cannot be released inside its modal form"})",
          R"({"event":"error","line":6,"message":"the controller cannot change inside its modal form"})",
          R"({"event":"notify","code":272})",
          R"({"event":"notify","code":288})",
          R"({"event":"notify","code":304,"ResultCode":1,"ResultValue":"00000001"})",
          R"({"event":"result","op":"ShowFormModal","value":2})",
      }));
  // Once after every command, those inside the modal loop included.
  EXPECT_EQ(loops_, 6);
}

TEST_F(HostSessionTest, WithoutADriverTheBlockIsReportedAndTheFormStillRunsModally) {
  HostSession session(Environment(), events_.Writer());
  session.RunAll(
      ReadScript("controller\nparams U01\nmodal\nend\nparams U01\nmodal\n  hostcall 9 []\nend\n"));
  auto lines = events_.Lines();
  // Fourteen lines in all, so the indexes below point at fixed events.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[6],
            R"({"event":"result","op":"ShowFormModal","value":2})");  // empty block: no error
  EXPECT_EQ(lines[9].rfind(R"({"event":"error","line":7,"message":"not run: )", 0), 0u) << lines[9];
  EXPECT_EQ(lines[12], R"({"event":"notify","code":304,"ResultCode":1,"ResultValue":"00000002"})");
  EXPECT_EQ(lines[13], R"({"event":"result","op":"ShowFormModal","value":2})");
  EXPECT_EQ(events_.Writer().FailedLines(), 1);
}

// Integer words are checked strictly. A non-ASCII word, a quoted "7", "+7" and a value past the
// 32-bit range are each an error of their own line, while -7 reaches the host call. A command that
// throws something outside the standard classes becomes an error of its line, and the next command
// still runs.
TEST_F(HostSessionTest, BadIntegerWordsAndForeignExceptionsAreErrorsOfTheirLines) {
  HostSession session(Environment(), events_.Writer());
  // Throwing an int gives an exception that derives from no standard class.
  session.AddCommand("boom", [](const ScriptCommand&) { throw 42; });
  session.RunAll(
      ReadScript("controller\nhostcall 許功 null\nhostcall \"7\" null\nhostcall +7 null\n"
                 "hostcall 2147483648 null\nboom\nhostcall -7 null\nonnotify 272 close\n"
                 "onnotify x free\n"));
  auto lines = events_.Lines();
  // The first line, the controller's result, is skipped.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{
                R"({"event":"error","line":2,"message":"\"許功\" is no integer"})",
                R"({"event":"error","line":3,"message":"\"7\" is no integer"})",
                R"({"event":"error","line":4,"message":"\"+7\" is no integer"})",
                R"({"event":"error","line":5,"message":"\"2147483648\" is no integer"})",
                R"({"event":"error","line":6,"message":"an exception of no standard class"})",
                R"({"event":"result","op":"HostCall","value":-1})",
                R"({"event":"error","line":8,"message":"usage: onnotify CODE free|release"})",
                R"({"event":"error","line":9,"message":"\"x\" is no notification code"})",
            }));
}

TEST_F(HostSessionTest, ExitIsLastAndCarriesTheOutcomeOfTheLastForm) {
  {
    HostSession session(Environment(), events_.Writer());
    session.RunAll(ReadScript("free\ncontroller\nparams U01 KV SDTest\nfree\nparams U02\n"));
    session.WriteExit();
    events_.Writer().Close();
  }  // the session releases the controller with its second form open
  auto lines = events_.Lines();
  EXPECT_EQ(lines.front(),
            R"({"event":"error","line":1,"message":"no controller: run \"controller\" first"})");
  EXPECT_EQ(lines.back(), R"({"event":"exit","ResultCode":1,"ResultValue":"00000001"})");
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       R"({"event":"notify","code":304,"ResultCode":1,"ResultValue":"00000001"})"),
            1);
}

}  // namespace
}  // namespace krp::host
