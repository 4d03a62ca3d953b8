// Collecting a capture: report pictures into the resource folder, grid rows as texts.
#include "capture/CaptureData.h"

#include <filesystem>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Panels.h"
#include "tests/capture/CaptureTestSupport.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp::testing {
namespace {

// Maps drive T to a fresh temporary folder, so that "T:\Tool" names a real place. It also makes
// Tool/Resource, the folder the report pictures are written to. Mappings left over from elsewhere
// are cleared first, so they cannot redirect T.
class CaptureDataTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ClearPathMappings();
    SetDriveMapping('T', temp.Path());
    temp.MakeFolder("Tool/Resource");
  }
  void TearDown() override {
    UiTest::TearDown();
    ResetPathMappings();
  }
  // The forms go into the capture list in the order given, and that order decides the order of
  // GridNames and GridRows.
  std::unique_ptr<TCaptureData> Collect(std::initializer_list<TObject*> forms) {
    TCaptureList list;
    for (TObject* form : forms) list.Add(form);
    return CollectCaptureData(list, "T:\\Tool");
  }

  TempFolder temp;
};

// A row text is "( ," followed by ", " and then each field, closed by ")". So {"A","B"} gives "(
// ,, A, B)". An empty field still adds its ", ", giving "( ,, , X)", and no fields at all leave "(
// ,)".
TEST_F(CaptureDataTest, RowTextsListEveryFieldAfterALeadingComma) {
  struct {
    std::vector<AnsiString> Fields;
    AnsiString Expected;
  } cases[] = {{{"A", "B"}, "( ,, A, B)"},
               {{"7"}, "( ,, 7)"},
               {{"", Big5("許功")}, "( ,, , " + Big5("許功") + ")"},
               {{}, "( ,)"}};
  for (const auto& c : cases) {
    TTestDataSet data;
    data.Rows.push_back(c.Fields);
    EXPECT_EQ(CaptureRowText(data), c.Expected);
  }
}

TEST_F(CaptureDataTest, GridsAreReadWholeAndLeftOnTheirRecord) {
  // The grid starts on the first, a middle and the last record. In every case all 10 rows are read
  // from record 1, and the data set is put back on the record it had.
  for (int current : {1, 5, 10}) {
    SCOPED_TRACE(current);
    auto& form = Create<TForm>(nullptr);
    TTestDataSet data = TTestDataSet::Numbered(10);
    data.Current = current;
    Place<TDBGrid>(form, form, "grdItems").Data = &data;
    auto capture = Collect({&form});
    EXPECT_EQ(data.RecNo(), current);
    ASSERT_EQ(capture->GridNames.ToVector(), std::vector<AnsiString>{"grdItems"});
    ASSERT_EQ(capture->GridRows.Count(), 1);
    auto* rows = dynamic_cast<TStringList*>(capture->GridRows.Items(0));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->Count(), 10);
    EXPECT_EQ(rows->Get(0), "( ,, 1, Item1)");
    EXPECT_EQ(rows->Get(9), "( ,, 10, Item10)");
    form.Free();
  }
}

// The first form holds a report, a grid with data inside a panel, a grid with no data set and a
// grid of a derived class. Only grdTotals from it and grdItems from the second form are taken.
// grdNoData fails on its own, and grdSorted is not matched because its class name is its own.
TEST_F(CaptureDataTest, ComponentsAreTakenByClassNameFormByForm) {
  auto& first = Create<TForm>(nullptr);
  auto& second = Create<TForm>(nullptr);
  TTestDataSet items = TTestDataSet::Numbered(2), totals = TTestDataSet::Numbered(1),
               sorted = TTestDataSet::Numbered(3);
  auto& report = Place<TQuickRep>(first, first, "qrMain");
  report.SetTop(40);
  auto& panel = Place<TPanel>(first, first, "pnGrid");
  Place<TEdit>(first, panel, "edNote");
  Place<TFDBGrid>(first, panel, "grdTotals").Data = &totals;  // owned by the form, inside a panel
  Place<TDBGrid>(first, first, "grdNoData");                  // fails alone, the rest goes on
  Place<TSortedDBGrid>(first, first, "grdSorted").Data = &sorted;
  Place<TDBGrid>(second, second, "grdItems").Data = &items;

  auto capture = Collect({&first, &second});
  EXPECT_EQ(temp.Read("Tool/Resource/qrMain.emf"), "EMF qrMain");
  // The report sat at Top 40 before the capture and is found at 0 afterwards.
  EXPECT_EQ(report.Top(), 0);
  EXPECT_EQ(capture->GridNames.ToVector(), (std::vector<AnsiString>{"grdTotals", "grdItems"}));
  ASSERT_EQ(capture->GridRows.Count(), 2);
  EXPECT_EQ(dynamic_cast<TStrings&>(*capture->GridRows.Items(0)).ToVector(),
            std::vector<AnsiString>{"( ,, 1, Item1)"});
  EXPECT_EQ(dynamic_cast<TStrings&>(*capture->GridRows.Items(1)).Count(), 2);
  ASSERT_EQ(capture->Result.Count(), 2);
  // Result holds the two lists themselves, names first, not copies of them.
  EXPECT_EQ(capture->Result.Items(0), &capture->GridNames);
  EXPECT_EQ(capture->Result.Items(1), &capture->GridRows);
}

// Unlike a grid without data, a report that cannot be saved throws out of the whole capture. The
// same happens when the Resource path is a file.
TEST_F(CaptureDataTest, AReportThatCannotBeSavedFailsTheCapture) {
  auto& form = Create<TForm>(nullptr);
  auto& report = Place<TQuickRep>(form, form, "qrMain");
  report.Fail = true;
  EXPECT_THROW(Collect({&form}), Exception);
  report.Fail = false;
  // A report folder that cannot be written to fails it the same way.
  std::filesystem::remove_all(temp / "Tool/Resource");
  temp.Write("Tool/Resource", "a file in the folder's place");
  EXPECT_THROW(Collect({&form}), Exception);
}

}  // namespace
}  // namespace krp::testing
