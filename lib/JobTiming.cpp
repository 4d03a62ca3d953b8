/*
 * Turns a date and three time-of-day texts into a job's start moment, maps two notification
 * choices to a method number, and unpacks the report server's rights reply into TUserRights,
 * splitting its first element with NthField.
 */
#include "lib/JobTiming.h"

#include "lib/LibStrs.h"
#include "platform/SysUtils.h"

namespace krp {
namespace {

// A whole number below `limit`, blanks around it allowed; nothing otherwise.
std::optional<int> TimeField(std::string_view text, int limit) {
  const AnsiString trimmed = Trim(text);
  // Nine digits at most keep value below 1,000,000,000, so the sum below cannot overflow an int.
  if (trimmed.empty() || trimmed.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : trimmed) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value >= limit) return std::nullopt;
  return value;
}

}  // namespace

std::optional<TDateTime> StartTimeOf(TDateTime date, std::string_view hour, std::string_view minute,
                                     std::string_view second) {
  const auto h = TimeField(hour, 24);
  const auto m = TimeField(minute, 60);
  const auto s = TimeField(second, 60);
  if (static_cast<long long>(date) == 0 || !h || !m || !s) return std::nullopt;
  // Only the whole part of the date is kept, so a date of 45000.7 with 8, 30 and 0 gives 45000
  // plus 8.5/24 of a day.
  return static_cast<TDateTime>(static_cast<long long>(date)) + EncodeTime(*h, *m, *s, 0);
}

int NotificationMethod(bool message, bool pager) {
  return 1 + (message ? 1 : 0) + (pager ? 2 : 0);
}

TUserRights ReadUserRights(const Variant& reply) {
  TUserRights rights;
  const AnsiString fields = reply[1].AsString();
  rights.UserGroupID = NthField(fields, ",", 1);
  rights.PowerFlag2 = NthField(fields, ",", 2) == "Y";
  rights.PowerFlag3 = NthField(fields, ",", 3) == "Y";
  rights.PowerMask = NthField(fields, ",", 4);
  rights.PowerItem5 = NthField(fields, ",", 5);
  rights.PowerItem6 = NthField(fields, ",", 6);
  rights.PowerText2 = reply[2].AsString();
  rights.PowerText3 = reply[3].AsString();
  // Indices 6 and 7 are the mask's seventh and eighth characters; a mask of "YYYYYYN" gives
  // PowerFlag7 false and PowerFlag8 true.
  auto notN = [&](std::size_t at) {
    return at >= rights.PowerMask.size() || rights.PowerMask[at] != 'N';
  };
  rights.PowerFlag7 = notN(6);
  rights.PowerFlag8 = notN(7);
  return rights;
}

}  // namespace krp
