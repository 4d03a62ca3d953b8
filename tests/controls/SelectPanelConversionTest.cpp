/*
 * Checks that a code converter set to turn Big5 into GB rewrites a selection panel's texts when it
 * converts the form. The object handed to the converter answers its one method by putting "GB:"
 * before the text it is given, so each expectation is the text read before the conversion with
 * that prefix added.
 */
#include <gtest/gtest.h>

#include "controls/SelectPnl.h"
#include "lib/CodeConverter.h"
#include "platform/Automation.h"
#include "platform/ui/Forms.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp {
namespace {

// Marks every text the converter sends; automation names match without regard to case,
// so the one member answers both BIG5toGB and Big5ToGB.
class MarkingConverter : public DispatchObject {
 public:
  MarkingConverter() : DispatchObject("Test.Converter") {
    Method("BIG5toGB", [](std::span<Variant> args) { return Variant("GB:" + Arg(args, 0).AsString()); });
  }
};

class SelectPanelConversionTest : public testing::UiTest {};

TEST_F(SelectPanelConversionTest, APanelsWordsHintsAndListAreConvertedOnAGbScreen) {
  TForm& form = Create<TForm>(nullptr);
  auto& panel = Create<TSelectPanel>(&form);
  panel.SetParent(&form);
  panel.SetName("sp01");
  panel.SetStyle(sp_UserChoice);
  panel.ListBox().AddItem({"A01", "name"});
  auto& converter = Create<TCodeConverter>(&form);
  converter.UIConvertMode = kConvertBig5ToGB;
  converter.ConvertObject = Variant(DispatchPtr(std::make_shared<MarkingConverter>()));

  // These are read before ConvertForm because afterwards they already carry the prefix and could
  // no longer serve as the expected base.
  const AnsiString hint1 = panel.ChildHints()[1];
  const AnsiString begin1 = panel.BeginWords()[1];
  const AnsiString hintWord = panel.HintWord();
  converter.ConvertForm(form);

  EXPECT_EQ(panel.ChildHints()[1], "GB:" + hint1);
  EXPECT_EQ(panel.edBegin().Hint(), "GB:" + hint1);  // the converted hints are applied again
  EXPECT_EQ(panel.BeginWords()[1], "GB:" + begin1);
  EXPECT_EQ(panel.lblBegin().Caption(), "GB:" + begin1);
  EXPECT_EQ(panel.HintWord(), "GB:" + hintWord);
  EXPECT_EQ(panel.chkChoice().Caption(), "GB:" + hintWord);
  // Data1 is the caption the list gave its first column when the first row was added.
  EXPECT_EQ(panel.ListBox().Columns()[0].Caption(), "GB:Data1");
  EXPECT_EQ(panel.ListBox().Items()[0].Caption(), "GB:A01");
  EXPECT_EQ(panel.ListBox().Items()[0].SubItems()[0], "GB:name");
}

}  // namespace
}  // namespace krp
