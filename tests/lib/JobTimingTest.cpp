// The start of a job timed by the user, and the user's rights as the report server answers
// them.
#include "lib/JobTiming.h"

#include <gtest/gtest.h>

#include "platform/DateTime.h"
#include "platform/Exceptions.h"

namespace krp {
namespace {

TEST(JobTiming, AStartNeedsADateAndATimeOfDayThatExists) {
  const TDateTime day = EncodeDate(2026, 3, 12);
  struct Case {
    TDateTime date;
    const char *hour, *minute, *second;
    std::optional<TDateTime> start;
  } cases[] = {
      {day, "8", "30", "0", day + EncodeTime(8, 30, 0, 0)},
      {day, "08", "05", "00", day + EncodeTime(8, 5, 0, 0)},
      {day, " 23", "59 ", "59", day + EncodeTime(23, 59, 59, 0)},
      {day + 0.75, "0", "0", "0", day},  // the date's own time of day is not kept
      {day, "", "30", "0", std::nullopt},
      {day, "24", "0", "0", std::nullopt},
      {day, "8", "60", "0", std::nullopt},
      {day, "8", "0", "-1", std::nullopt},
      {day, "8h", "0", "0", std::nullopt},
      {0, "8", "30", "0", std::nullopt},  // no date: never 30 December 1899
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hour) + ":" + c.minute + ":" + c.second);
    EXPECT_EQ(StartTimeOf(c.date, c.hour, c.minute, c.second), c.start);
  }
}

TEST(JobTiming, TheNotificationMethodCountsMessageAndPager) {
  EXPECT_EQ(NotificationMethod(false, false), 1);
  EXPECT_EQ(NotificationMethod(true, false), 2);
  EXPECT_EQ(NotificationMethod(false, true), 3);
  EXPECT_EQ(NotificationMethod(true, true), 4);
}

TEST(JobTiming, RightsAreCutAtCommasAndTheMaskGivesTheLookupFlags) {
  auto reply = [](const char* rights) {
    return Variant::ArrayOf({u"KV", Variant(rights), u"Text two", u"Text three"});
  };
  TUserRights all = ReadUserRights(reply("000000,Y,N,YYYYYYNY,I5,I6"));
  EXPECT_EQ(all.UserGroupID, "000000");
  EXPECT_TRUE(all.PowerFlag2);
  EXPECT_FALSE(all.PowerFlag3);
  EXPECT_EQ(all.PowerMask, "YYYYYYNY");
  EXPECT_EQ(all.PowerItem5, "I5");
  EXPECT_EQ(all.PowerItem6, "I6");
  EXPECT_EQ(all.PowerText2, "Text two");
  EXPECT_EQ(all.PowerText3, "Text three");
  EXPECT_FALSE(all.PowerFlag7);
  EXPECT_TRUE(all.PowerFlag8);

  // Fields that are not there are empty; a short mask leaves both flags set.
  TUserRights few = ReadUserRights(reply("000200,y,Y,YYYY"));
  EXPECT_FALSE(few.PowerFlag2);  // only "Y" is yes
  EXPECT_TRUE(few.PowerFlag3);
  EXPECT_EQ(few.PowerItem5, "");
  EXPECT_TRUE(few.PowerFlag7);
  EXPECT_TRUE(few.PowerFlag8);
  TUserRights none = ReadUserRights(reply(""));
  EXPECT_EQ(none.UserGroupID, "");
  EXPECT_TRUE(none.PowerFlag7 && none.PowerFlag8);

  // A reply without its elements is the server's fault, told as the variant's error.
  EXPECT_THROW(ReadUserRights(Variant::ArrayOf({u"KV"})), Exception);
  EXPECT_THROW(ReadUserRights(Variant(u"KV")), Exception);
}

}  // namespace
}  // namespace krp
