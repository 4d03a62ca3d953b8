#pragma once
// The work-center manager "TorvelWorkCenter.Manager": message templates, help, the service
// objects (Com_VarManager, Com_Validator, Com_F2Window, Com_Counter, Com_Phrase) and the
// Big5/GB conversions of the module's code converter.
#include <string>
#include <vector>

#include "partners/PartnerStore.h"
#include "platform/Automation.h"

namespace krp::partners {

inline constexpr const char* kWorkCenterManagerProgId = "TorvelWorkCenter.Manager";

DispatchPtr NewWorkCenterManager(PartnerStore& store);

// The message template stored under a type letter and an id (UTF-8), or a text that names
// the missing message. Ids of digits only are read as numbers, so "38" finds "000038".
std::string MessageTemplate(const PartnerStore& store, const std::string& type,
                            const std::string& id);

// Every CallHelp the manager received, oldest first.
struct HelpCall {
  std::string Prefix;
  std::string Topic;
  std::string CalledAt;  // "yyyy-mm-dd hh:nn:ss.zzz"
};
std::vector<HelpCall> HelpCalls(const PartnerStore& store);

}  // namespace krp::partners
