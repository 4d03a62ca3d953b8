#pragma once
// The date quick-pick "RidurUreZ.Class1", a local object the module creates itself:
// ShowInputDay([ROC calendar wanted, start date "yyyymmdd", database id]) answers the
// chosen date as "yyyymmdd", or the empty text when the user cancelled. In headless use
// the calendar window is played by PartnerScript::PushInputDay.
#include "platform/Automation.h"

namespace krp::partners {

inline constexpr const char* kInputDayProgId = "RidurUreZ.Class1";

DispatchPtr NewInputDay();

}  // namespace krp::partners
