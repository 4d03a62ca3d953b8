// F2 lookups into edits and selection panels, against the reference lookup window on the
// item master and against scripted windows where the argument array itself is the point;
// the date quick-pick's start date, its answers and its absence.
#include <gtest/gtest.h>

#include "partners/PartnerScript.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "tests/forms/FormsTestSupport.h"

namespace krp::testing {
namespace {

class LookupsTest : public FormsTest {
 protected:
  // PartnerScript::Clear empties what PushF2Pick queued, so no test's picks reach the next one.
  void TearDown() override {
    partners::PartnerScript::Clear();
    FormsTest::TearDown();
  }
  // company becomes the second login parameter and chooses the date style in the quick-pick test.
  // A panel named sp01 is placed on the conditions page as the target of the panel lookups.
  TGeneForm& StartedForm(const char* company = "SDTest") {
    auto& form = NewForm<TGeneForm>();
    EXPECT_TRUE(form.InitParams(Variant::ArrayOf({"KV", company, "SDTest", 0, ""})));
    panel = &Create<TSelectPanel>(&form);
    panel->SetName("sp01");
    panel->SetParent(form.tsOption1);
    Dialogs().ClearLog();
    return form;
  }
  // A lookup window that answers `reply` and keeps the argument array it got.
  Variant ScriptedWindow(Variant reply) {
    auto window = Scripted("F2Window");
    // reply is copied into the handler, and each call's first argument, the whole argument array,
    // is appended to lookups.
    window->On("F2GetData", [this, reply](std::span<Variant> args) {
      lookups.push_back(args[0]);
      return reply;
    });
    return Variant(window);
  }
  static std::vector<std::string> RowsOf(const TSelectPanel& panel) {
    return ListRows(panel.ListBox());
  }

  TSelectPanel* panel = nullptr;
  std::vector<Variant> lookups;
};

TEST_F(LookupsTest, TheLookupWindowGetsThe13ArgumentsAndTheKeyIsKept) {
  auto& form = StartedForm();
  form.F2Window = ScriptedWindow(Variant::Null());
  form.PowerFlag8 = true;
  Variant result;
  // Passes the window key parts, a parameter array, a start value "A0", the multiple flag, and the
  // version; result receives the window's reply.
  form.CallF2Window("KRPMF", "01", Variant::ArrayOf({"p"}), "A0", true, "ZQDB7.2.0000", result);
  EXPECT_TRUE(result.IsNull());
  // The key is recorded as "KRPMF-01" even though the window chose nothing.
  EXPECT_EQ(form.LastF2WindowKey, "KRPMF-01");
  ASSERT_EQ(lookups.size(), 1u);
  const Variant& args = lookups[0];
  // Indexes 0 to 12 hold the key parts, the parameter array, the multiple flag, the start value,
  // company and database, the form's handle, two nulls, PowerFlag8, PowerFlag7, and the version.
  ASSERT_EQ(args.LowBound(), 0);
  ASSERT_EQ(args.HighBound(), 12);
  EXPECT_EQ(args[0].AsString(), "KRPMF");
  EXPECT_EQ(args[1].AsString(), "01");
  EXPECT_EQ(args[2][0].AsString(), "p");
  EXPECT_EQ(args[3].AsBoolean(), true);
  EXPECT_EQ(args[4].AsString(), "A0");
  EXPECT_EQ(args[5].AsString(), "SDTest");
  EXPECT_EQ(args[6].AsString(), "SDTest");
  EXPECT_EQ(args[7].AsInteger(), static_cast<int>(form.Handle()));
  EXPECT_TRUE(args[8].IsNull());
  EXPECT_TRUE(args[9].IsNull());
  EXPECT_EQ(args[10].AsBoolean(), true);   // PowerFlag8
  EXPECT_EQ(args[11].AsBoolean(), false);  // PowerFlag7
  EXPECT_EQ(args[12].AsString(), "ZQDB7.2.0000");

  // Without the window nothing is chosen and nothing changes.
  form.F2Window = Variant();
  panel->edBegin().SetText("kept");
  // With F2Window empty no window is called: the edit keeps its text and LastF2WindowKey stays
  // from the previous call.
  form.PanelF2Lookup(&panel->edBegin(), "KRPMF", "01", "kept", "", Variant());
  EXPECT_EQ(panel->edBegin().Text(), "kept");
  EXPECT_EQ(form.LastF2WindowKey, "KRPMF-01");
  form.Free();
}

TEST_F(LookupsTest, AMultipleLookupAddsTheItemMastersRowsToThePanelsList) {
  auto& form = StartedForm();
  // InitParams gave the form the reference lookup window, which reads the item master; PushF2Pick
  // queues the keys it returns as chosen.
  ASSERT_TRUE(form.F2Window.IsDispatch());  // the reference lookup window
  partners::PartnerScript::PushF2Pick({"2A0001", "1A0002", "NOSUCH"});
  form.PanelF2Lookup(&panel->ListBox(), "KRPMF", "01", "", "ZQDB7.2.0000", Variant());
  // NOSUCH has no item master row and is left out; each added row is the master's columns joined
  // by "|".
  EXPECT_EQ(RowsOf(*panel), (std::vector<std::string>{"2A0001|主機板|ATX B760|片|Y",
                                                      "1A0002|筆記型電腦|14吋 輕薄型|台|Y"}));

  // With UseDiscard each row is one column, its parts joined by Discard; the list keeps
  // its own sort and duplicate rules.
  panel->ListBox().Clear();
  panel->SetUseDiscard(true);
  panel->SetDiscard("-");
  // The list compares rows case-insensitively, so "a001-b" repeats "A001-B" and is dropped.
  // "plain", which is not an array, goes in as it is, and the rows come out sorted.
  panel->SetCheckDuplicate(cd_CaseInsensitive);
  form.F2Window = ScriptedWindow(
      Variant::ArrayOf({Variant::ArrayOf({"B002", "x"}), Variant::ArrayOf({"A001", "B"}), "plain",
                        Variant::ArrayOf({"a001", "b"})}));
  form.PanelF2Lookup(&panel->ListBox(), "KRPMF", "01", "", "", Variant());
  EXPECT_EQ(RowsOf(*panel), (std::vector<std::string>{"A001-B", "B002-x", "plain"}));
  // A list box target sends the multiple flag, args[3], as true.
  EXPECT_TRUE(lookups.back()[3].AsBoolean());
  // Cancelled: the list stays.
  form.F2Window = ScriptedWindow(Variant::Null());
  form.PanelF2Lookup(&panel->ListBox(), "KRPMF", "01", "", "", Variant());
  // A Null reply leaves the three rows alone.
  EXPECT_EQ(RowsOf(*panel).size(), 3u);
  form.Free();
}

TEST_F(LookupsTest, ASingleLookupPutsTheChosenRowIntoTheEdit) {
  auto& form = StartedForm();
  partners::PartnerScript::PushF2Pick({"3A0002"});
  form.PanelF2Lookup(&panel->edFinal(), "KRPMF", "01", "", "ZQDB7.2.0000", Variant());
  EXPECT_EQ(panel->edFinal().Text(), "3A0002");  // the first column of the first row

  // For an edit, a reply of rows gives the first column of the first row, or that row's parts
  // joined by Discard when UseDiscard is on. A flat array counts as one row, a plain value is
  // taken whole, and Null leaves the text alone.
  struct Case {
    const char* what;
    Variant reply;
    bool useDiscard;
    const char* text;
  } cases[] = {
      {"rows", Variant::ArrayOf({Variant::ArrayOf({"A001", "Bolt"})}), false, "A001"},
      {"rows joined", Variant::ArrayOf({Variant::ArrayOf({"A001", "B"})}), true, "A001-B"},
      {"one row flat", Variant::ArrayOf({"A001", "B"}), true, "A001-B"},
      {"a plain value", Variant("Z9"), false, "Z9"},
      {"a plain value joined", Variant("Z9"), true, "Z9"},
      {"nothing chosen", Variant::Null(), false, "before"},
  };
  panel->SetDiscard("-");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    panel->SetUseDiscard(c.useDiscard);
    panel->edBegin().SetText("before");
    form.F2Window = ScriptedWindow(c.reply);
    form.PanelF2Lookup(&panel->edBegin(), "KRPMF", "01", "before", "", Variant());
    EXPECT_EQ(panel->edBegin().Text(), c.text);
    // An edit target sends the multiple flag as false.
    EXPECT_FALSE(lookups.back()[3].AsBoolean());
  }

  // Only a selection panel's parts take a panel lookup.
  form.PanelF2Lookup(form.edPrintDate, "KRPMF", "01", "", "", Variant());
  ASSERT_EQ(Dialogs().Log().size(), 1u);
  EXPECT_EQ(Utf8(Dialogs().Log()[0].Text),
            "同學, 你嗎幫幫忙, 這個 Procedure 是專門給TSelectPanel元件用的!");
  EXPECT_EQ(Dialogs().Log()[0].Type, mtError);
  form.Free();
}

// The quick-pick receives [ROC flag, start date as yyyymmdd, database id] and answers yyyymmdd.
// The start is the field's text only when it reads as a plain yyyymmdd date, as "20040105" does;
// otherwise it is today. An answer that is not a full date leaves the field as typed.
TEST_F(LookupsTest, TheQuickPickStartsAtTheFieldsDateOrTodayAndWritesTheCompanysStyle) {
  // Today is fixed, so every fallback start is 20260311.
  ScopedFixedClock fixed(EncodeDate(2026, 3, 11));
  std::vector<Variant> requests;
  auto quickPick = [&](AnsiString answer) {
    auto object = Scripted("InputDay");
    object->On("ShowInputDay", [&requests, answer](std::span<Variant> args) {
      requests.push_back(args[0]);
      return Variant(answer);
    });
    return Variant(object);
  };
  // ROC companies write year minus 1911 in three digits: 2004 gives 093 and 2026 gives 115. With
  // fullDate false only year and month come back, and SDCN writes the date with dashes.
  struct Case {
    const char* company;
    const char* text;
    const char* answer;
    bool fullDate;
    bool roc;
    const char* start;
    const char* result;
  } cases[] = {
      {"SDTest", "2004/01/05", "20040102", true, false, "20260311", "2004/01/02"},
      {"SDTest", "20040105", " 20040102 ", true, false, "20040105", "2004/01/02"},
      {"SDTest", "2004/01/05", "", true, false, "20260311", "2004/01/05"},  // cancelled
      {"SDTest", "x", "2004013", true, false, "20260311", "x"},  // no date: nothing chosen
      {"SDTest", "", "20040102", false, false, "20260311", "2004/01"},
      {"SDCN", "", "20040102", true, false, "20260311", "2004-01-02"},
      {"SDOLD", "093/01/05", "20040102", true, true, "20260311", "093/01/02"},
      {"SDROC", "093/01/05", "20261213", true, true, "20260311", "115/12/13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.company) + " " + c.text);
    auto& form = StartedForm(c.company);
    form.InputDay = quickPick(c.answer);
    requests.clear();
    EXPECT_EQ(form.ShowInputDay(c.text, c.fullDate), c.result);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].LowBound(), 0);
    EXPECT_EQ(requests[0].HighBound(), 2);
    EXPECT_EQ(requests[0][0].AsBoolean(), c.roc);
    EXPECT_EQ(requests[0][1].AsString(), c.start);
    // The third element is the database id, which stays SDTest while the company varies.
    EXPECT_EQ(requests[0][2].AsString(), "SDTest");
    form.Free();
  }
  // Without a quick-pick what the user typed stays.
  auto& form = StartedForm();
  // With no quick-pick object, ShowInputDay returns the text unchanged.
  form.InputDay = Variant();
  EXPECT_EQ(form.ShowInputDay("2004/01/05", true), "2004/01/05");
  form.Free();
}

}  // namespace
}  // namespace krp::testing
