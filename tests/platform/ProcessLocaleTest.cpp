// The module runs in its host's process, whose C locale may write numbers with a decimal
// comma. Numbers the module reads or writes must not change with it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Format.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"
#include "platform/VariantJson.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Forms.h"
#include "platform/ui/SvgPicture.h"
#include "tests/platform/TempFolder.h"

namespace krp {
namespace {

using testing::TempFolder;

// A process whose numeric locale writes 1.5 as "1,5" and groups thousands with ".": a
// locale of our own, compiled with the C library's localedef, so that no installed locale
// is needed.
class DecimalCommaProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write(
        "comma.src",
        "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n");
    const std::string command = "localedef -c -i '" + (folder_ / "comma.src") + "' '" +
                                (folder_ / "comma") + "' >/dev/null 2>&1";
    // localedef warns of the categories the source leaves out and says so in its status.
    [[maybe_unused]] const int status = std::system(command.c_str());
    ::setenv("LOCPATH", folder_.Path().c_str(), 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "comma"), nullptr)
        << "localedef could not build the locale";
    char written[16];
    std::snprintf(written, sizeof written, "%.1f", 1.5);
    ASSERT_STREQ(written, "1,5") << "the locale is not in force";
  }
  void TearDown() override {
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
  }

 private:
  TempFolder folder_;
};

TEST_F(DecimalCommaProcess, NumbersAreReadAndWrittenWithAPoint) {
  double read = 0;
  EXPECT_TRUE(TryTextToFloat("1.5", read));
  EXPECT_EQ(read, 1.5);
  EXPECT_FALSE(TryTextToFloat("1,5", read));
  EXPECT_TRUE(TryTextToFloat("-2.5e-400", read));  // too small for a double: 0, as before
  EXPECT_EQ(read, 0.0);
  EXPECT_FALSE(TryTextToFloat("2.5e400", read));
  EXPECT_EQ(FloatToStr(1.5), "1.5");
  EXPECT_EQ(FloatToStr(1.5e20), "1.5E20");
  EXPECT_EQ(Variant(u"0.25").AsDouble(), 0.25);
  EXPECT_EQ(Variant(0.25).AsString(), "0.25");
  EXPECT_EQ(Format("%.2f|%e|%g|%n", {Variant(1.5), Variant(1.5), Variant(1.5), Variant(1234.5)}),
            "1.50|1.50000000000000E+000|1.5|1,234.50");
  EXPECT_EQ(VariantToJson(Variant(0.5)), R"({"double":0.5})");
  EXPECT_EQ(VariantFromJson(R"({"double":1.25})"), Variant(1.25));
  TBitmap bitmap;
  bitmap.LoadFromPixmap("2 1 1\no 00FF00\noo\n");
  EXPECT_EQ(bitmap.Width(), 2);
}

// A picture's half-pixel lines, drawn in such a process, are still an SVG of points.
TEST_F(DecimalCommaProcess, PicturesWriteTheirCoordinatesWithAPoint) {
  Application().Reset();
  {
    auto& form = Create<TForm>(nullptr);
    form.SetBounds(0, 0, 120, 80);
    form.Show();
    const std::string svg = ControlToSvg(form);
    EXPECT_NE(svg.find(".5\""), std::string::npos) << svg;
    EXPECT_EQ(svg.find(",5\""), std::string::npos) << svg;
  }
  Application().Reset();
}

}  // namespace
}  // namespace krp
