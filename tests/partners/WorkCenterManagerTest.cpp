/*
 * Tests for the work center manager's message lookup, plain operations, help calls and system
 * information. GetMessage returns a stored template as Big5 bytes, and the tests compare it,
 * decoded, with the store's text. DirectiveCount and Fill copy how the forms fill a template's %s
 * directives from a message code's parameters. CallHelp is checked through the rows it writes to
 * the store. GetSysInfo answers a two-row array of names and values by company.
 */
#include "partners/WorkCenterManager.h"

#include <gtest/gtest.h>

#include <map>

#include "PartnersFixture.h"
#include "platform/Exceptions.h"

namespace krp::partners {
namespace {

using WorkCenterManagerTest = PartnersTest;

// Counts "%s" directives. After each "%" the search resumes two characters later, so "%%" is
// skipped as an escape. For example, "a%%sb%s" counts 1. A lone "%" at the very end fails the
// check.
std::size_t DirectiveCount(const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2)) {
    EXPECT_LT(at + 1, text.size()) << text;
    if (at + 1 < text.size() && text[at + 1] == 's') ++count;
  }
  return count;
}

// Fills %s directives in order, as the forms do with a message code's ten parameters
// (those the code does not carry are empty).
std::string Fill(std::string text, std::vector<std::string> params) {
  // Pads with empty texts or cuts to exactly ten parameters, as the forms pass.
  params.resize(10);
  std::size_t next = 0;
  for (const auto& param : params) {
    next = text.find("%s", next);
    if (next == std::string::npos) break;
    text.replace(next, 2, param);
    // Resumes after the inserted text, so a parameter that itself holds "%s" is never filled in
    // turn.
    next += param.size();
  }
  return text;
}

// Every message the module shows or looks up, with the number of parameters its callers pass.
TEST_F(WorkCenterManagerTest, EveryMessageTheModuleShowsHasABig5TemplateForItsParameters) {
  // Params is the number of parameters the callers pass, which must equal the template's directive
  // count.
  struct Case {
    const char* Type;
    const char* Id;
    std::size_t Params;
  };
  const Case cases[] = {
      {"E", "000005", 2}, {"E", "000006", 0}, {"E", "000013", 1}, {"E", "000015", 0},
      {"E", "000016", 0}, {"E", "000030", 1}, {"E", "000036", 0}, {"E", "000037", 0},
      {"E", "000038", 0}, {"E", "000438", 1}, {"E", "100082", 2}, {"I", "000003", 1},
      {"I", "000004", 1}, {"I", "000005", 1}, {"I", "000009", 0}, {"I", "000010", 0},
      {"I", "000011", 0}, {"W", "000002", 3}, {"W", "000003", 3}, {"W", "000004", 1},
      {"W", "000014", 0}, {"R", "100235", 0}, {"R", "100236", 0},
  };
  Variant manager = Manager();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Type) + ";" + c.Id);
    std::string stored = MessageTemplate(*store_, c.Type, c.Id);
    // The template must be present in the store, not the fallback text for a missing message.
    ASSERT_EQ(stored.find("找不到訊息"), std::string::npos);
    Variant reply = manager.Call("GetMessage", c.Type, c.Id);
    // Big5 bytes that decode to the stored text: nothing was lost to "?".
    EXPECT_EQ(Utf8(reply), stored);
    EXPECT_EQ(DirectiveCount(stored), c.Params);
  }
  // Texts the forms append to a message code as parameters must not hold its separator.
  for (const char* id : {"000009", "000010", "000011"})
    EXPECT_EQ(MessageTemplate(*store_, "I", id).find(';'), std::string::npos);

  EXPECT_EQ(Fill(MessageTemplate(*store_, "E", "000438"), {"ZQDB7.2.0000"}),
            "資料庫版本不符, 本程式需要 ZQDB7.2.0000 以上版本的資料庫!");
  // Two stored texts joined into one parameter fill the single directive of E-000005.
  EXPECT_EQ(
      Fill(MessageTemplate(*store_, "E", "000005"),
           {MessageTemplate(*store_, "I", "000009") + MessageTemplate(*store_, "I", "000010")}),
      "日期或時間資料不正確!請檢查指定產生的日期與時間(時:分:秒)是否正確。");
  EXPECT_EQ(
      Fill(MessageTemplate(*store_, "W", "000004"), {MessageTemplate(*store_, "R", "100235")}),
      "註記代號不存在, 請重新輸入!");
}

TEST_F(WorkCenterManagerTest, MessageIdsAreReadAsNumbersAndMissingOnesAreNamed) {
  Variant manager = Manager();
  // The type is matched in either case and the id as a number, so "38" finds 000038 and
  // surrounding spaces are ignored.
  EXPECT_EQ(Utf8(manager.Call("GetMessage", "e", "38")), MessageTemplate(*store_, "E", "000038"));
  EXPECT_EQ(Utf8(manager.Call("GetMessage", "I", " 000004 ")),
            MessageTemplate(*store_, "I", "000004"));
  // A missing message gives a fallback naming the type and the id as given.
  EXPECT_EQ(Utf8(manager.Call("GetMessage", "E", "999999")), "找不到訊息 [E-999999]");
  // A caller's "%" must not become a directive of the fallback text.
  EXPECT_EQ(Utf8(manager.Call("GetMessage", "E", "5%s")), "找不到訊息 [E-5%%s]");
  // With no arguments, both parts of the fallback are empty.
  EXPECT_EQ(Utf8(manager.Call("GetMessage")), "找不到訊息 [-]");
}

TEST_F(WorkCenterManagerTest, ManagerAnswersItsPlainOperations) {
  Variant manager = Manager();
  EXPECT_TRUE(manager.Call("Connect").IsEmpty());
  EXPECT_TRUE(manager.Get("Connected").AsBoolean());
  Variant versionType = manager.Get("VersionType");
  // VersionType must be an integer variant, not just a value that converts to 1.
  EXPECT_EQ(versionType.ValueType(), varInteger);
  EXPECT_EQ(versionType.AsInteger(), 1);
  for (const char* name :
       {"Com_VarManager", "Com_Validator", "Com_F2Window", "Com_Counter", "Com_Phrase"})
    EXPECT_TRUE(manager.Call(name).IsDispatch()) << name;
}

TEST_F(WorkCenterManagerTest, CallHelpIsRecordedAndMalformedTopicsAreRefused) {
  Variant manager = Manager();
  EXPECT_TRUE(manager.Call("CallHelp", Variant::ArrayOf({"KRP", "12210000"})).IsEmpty());
  // The topic array may also be based at 1.
  manager.Call("CallHelp", Variant::ArrayOf({Variant(u"KRP"), Variant(u"63050000")}, 1));
  auto calls = HelpCalls(*store_);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Prefix, "KRP");
  EXPECT_EQ(calls[0].Topic, "12210000");
  // Each call is stored with the fixture clock's time.
  EXPECT_EQ(calls[0].CalledAt, "2004-01-02 08:30:00.000");
  EXPECT_EQ(calls[1].Topic, "63050000");
  EXPECT_THROW(manager.Call("CallHelp", "KRP"), EOleError);
  EXPECT_THROW(manager.Call("CallHelp", Variant::ArrayOf({"KRP"})), EOleError);
  // The two refused calls, a plain string and a one-element array, recorded nothing.
  EXPECT_EQ(HelpCalls(*store_).size(), 2u);
}

TEST_F(WorkCenterManagerTest, SystemInformationIsATwoRowArrayOfNamesAndValues) {
  Variant vars = Manager().Call("Com_VarManager");
  Variant company(u"SDTest");
  Variant reply = vars.Call("GetSysInfo", Variant::ByRef(company));
  // Row 0 holds the names and row 1 the values, with one column per setting. HighBound(2) is the
  // last column.
  ASSERT_EQ(reply.DimCount(), 2);
  EXPECT_EQ(reply.Bounds(), (std::vector<ArrayBound>{{0, 1}, {0, 3}}));
  std::map<std::string, std::string> values;
  for (int i = 0; i <= reply.HighBound(2); ++i)
    values[Utf8(reply.At({0, i}))] = Utf8(reply.At({1, i}));
  EXPECT_EQ(values,
            (std::map<std::string, std::string>{
                {"TAV002", "測試公司"}, {"Sys001", "1"}, {"Sys002", "/"}, {"SYS026", "1"}}));

  // The company may also be passed as a plain string. SDCN's values are read by column position.
  Variant cn = vars.Call("GetSysInfo", "SDCN");
  EXPECT_EQ(Utf8(cn.At({1, 2})), "-");
  EXPECT_EQ(Utf8(cn.At({1, 3})), "2");
  // A company nobody set up: no columns at all, so a loop to the high bound reads nothing.
  Variant none = vars.Call("GetSysInfo", "NOBODY");
  // A high bound of -1 in the second dimension means zero columns.
  EXPECT_EQ(none.Bounds(), (std::vector<ArrayBound>{{0, 1}, {0, -1}}));
}

}  // namespace
}  // namespace krp::partners
