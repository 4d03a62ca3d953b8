// A user pastes a list of item numbers into the report's item panel through the real host:
// the item master is asked once, known items come in as the lookup window would have put
// them, unknown ones are named in one message, and the list goes into the request.
#include <algorithm>

#include "tests/scenarios/ScenarioSupport.h"

namespace krp::testing {
namespace {

using PanelPasteScenarioTest = ModuleScenarioTest;

std::string Warning(const std::string& text) {
  return R"({"event":"dialog","caption":")" + kTitle + R"(","kind":"warning","text":")" + text +
         R"(","buttons":["ok"],"answer":"ok"})";
}

// The rows of a dumped list, and every dialog and validator call, in order.
std::vector<std::string> Seen(const Outcome& outcome) {
  std::vector<std::string> seen;
  for (const std::string& line : outcome.Out) {
    auto has = [&line](const char* text) { return line.find(text) != std::string::npos; };
    if (has(R"("event":"dump")")) {
      const std::size_t rows = line.find(R"("rows":)");
      seen.push_back(line.substr(rows, line.find(R"(,"hint")", rows) - rows));
    } else if (has(R"("object":"validator")")) {
      const std::size_t name = line.find(R"("name")");
      // Up to the values asked; the rows found follow in the list's dump.
      seen.push_back(line.substr(name, line.find("}]},", name) + 4 - name));
    } else if (has(R"("event":"dialog")")) {
      seen.push_back(line);
    }
  }
  return seen;
}

TEST_F(PanelPasteScenarioTest, PastedItemNumbersAreCheckedAtOnceAndSentAsTheLookupWouldPickThem) {
  const std::string rows =
      R"("rows":[["1C0002","多功能鍵盤","含快捷鍵","個","N"],["2A0001","主機板","ATX B760","片","Y"],)"
      R"(["1A0001","桌上型電腦主機","ATX 直立式","台","Y"]])";
  Outcome outcome = Host(
      "controller\n" + kParams +
          "show\n"
          // As copied from a spreadsheet and an e-mail: the range in use gives way to the list.
          "paste sp01 \"1c0002\\r\\nNOPE1\\t2A0001, 1A0001;NOPE2\\r\\n1C0002\\r\\n\"\n"
          "dump sp01.ListBox\n"
          "get sp01 UserChoice\n"
          // A range panel has no list.
          "paste sp03 20260101\n"
          "set ed06 20260311\nclick btnOk\nrecord\n"
          // The same items picked in the lookup window.
          "controller\n" +
          kParams +
          "show\nclick sp01.chkChoice\nfocus sp01.ListBox\nf2pick 1C0002 2A0001 1A0001\n"
          "key F2\ndump sp01.ListBox\n",
      {"--trace", "--now", "2026-03-11 09:00:00"});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  std::vector<std::string> seen = Seen(outcome);
  // The start-up's own checks are not this scenario's.
  std::erase_if(seen, [](const std::string& line) {
    return line.find(R"("KRPMF")") == std::string::npos && line.find("rows") == std::string::npos &&
           line.find("dialog") == std::string::npos;
  });
  EXPECT_EQ(
      seen,
      (std::vector<std::string>{
          R"("name":"QueryData","args":[{"ansi":"KRPMF"},{"ansi":"02"},{"ansi":"SDTest"},{"lo":0,"items":[)"
          R"({"ansi":"1c0002"},{"ansi":"NOPE1"},{"ansi":"2A0001"},{"ansi":"1A0001"},)"
          R"({"ansi":"NOPE2"},{"ansi":"1C0002"}]},)",
          Warning("下列資料不存在或無法查核, 未加入:\\rNOPE1, NOPE2"), rows,
          Warning("[選擇建立日期] 只能輸入區間, 無法貼上多筆資料!"),
          R"({"event":"dialog","caption":")" + kTitle +
              R"(","kind":"information","text":"報表工作已送出, 工作編號: 00000001","buttons":["ok"],"answer":"ok"})",
          rows}));
  const auto userChoice =
      std::find(outcome.Out.begin(), outcome.Out.end(),
                R"({"event":"property","control":"sp01","name":"UserChoice","value":0})");
  EXPECT_NE(userChoice, outcome.Out.end());
  const auto record = std::find_if(outcome.Out.begin(), outcome.Out.end(), [](const auto& line) {
    return line.rfind(R"({"event":"record")", 0) == 0;
  });
  ASSERT_NE(record, outcome.Out.end());
  EXPECT_NE(
      record->find(R"({"caption":"選擇品號","control":"sp01","value":{"lo":0,"items":["\u0005",)"
                   R"({"lo":0,"items":["1C0002","多功能鍵盤","含快捷鍵","個","N"]},)"
                   R"({"lo":0,"items":["2A0001","主機板","ATX B760","片","Y"]},)"
                   R"({"lo":0,"items":["1A0001","桌上型電腦主機","ATX 直立式","台","Y"]}]}})"),
      std::string::npos)
      << *record;
}

}  // namespace
}  // namespace krp::testing
