#pragma once
// What the job-timing level of the option form computes without a form: the moment a job
// timed by the user starts, the notification method, and the user's rights as the report
// server answers them.
#include <optional>
#include <string_view>

#include "platform/DateTime.h"
#include "platform/Strings.h"
#include "platform/Variant.h"

namespace krp {

// The start of a job run at a set time: the day of `date` at the time of day the three
// texts give. Each text is a whole number, blanks around it allowed (hours 0..23, minutes
// and seconds 0..59). Nothing when the date is 0 (no date: a job timed at 30 December
// 1899 is no job) or a text is empty, not a number or out of its range.
std::optional<TDateTime> StartTimeOf(TDateTime date, std::string_view hour, std::string_view minute,
                                     std::string_view second);

// How the user is told the job has run: 1 not at all, 2 by a message, 3 by pager, 4 both.
int NotificationMethod(bool message, bool pager);

// The user's rights for a program, as the report server's GetPower answers them: element 1
// "group,flag2,flag3,mask,item5,item6" (fields may be missing, then empty), elements 2
// and 3 two texts.
struct TUserRights {
  AnsiString UserGroupID;  // "000000" is the super user
  bool PowerFlag2 = false, PowerFlag3 = false;
  AnsiString PowerMask, PowerItem5, PowerItem6;
  AnsiString PowerText2, PowerText3;
  // Characters 7 and 8 of the mask are not "N"; a shorter mask leaves them true.
  bool PowerFlag7 = true, PowerFlag8 = true;
};
// Raises the variant's error when the reply has no elements 1 to 3.
TUserRights ReadUserRights(const Variant& reply);

}  // namespace krp
