#pragma once
// Call events: every automation call that reaches the report server, and with tracing every
// call that reaches any partner, written as
//   {"event":"call","object":NAME,"name":MEMBER,"args":[...],"reply":VALUE}
// once the call has returned, so by-reference arguments show what the partner wrote into
// them. A call that raised carries "error":MESSAGE in place of "reply".
#include <string>

#include "host/EventWriter.h"
#include "platform/Automation.h"

namespace krp::host {

// The stable name a partner object goes by in call events: "manager", "variable manager",
// "validator", "F2 window", "counter", "phrase", "date quick-pick", "report server".
// Any other object goes by its class name.
std::string PartnerObjectName(const AutomationObject& object);
bool IsReportServer(const AutomationObject& object);

EventLine CallEvent(const InvokeRecord& record);

// Writes call events for as long as it lives.
class CallTracer {
 public:
  // everyPartner: all calls (--trace); otherwise only those to the report server.
  CallTracer(EventWriter& events, bool everyPartner);
  ~CallTracer();
  CallTracer(const CallTracer&) = delete;
  CallTracer& operator=(const CallTracer&) = delete;

 private:
  int observer_;
};

}  // namespace krp::host
