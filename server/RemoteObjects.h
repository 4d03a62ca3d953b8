#pragma once
// The objects the daemon creates for remote clients, by programmatic name (matched without
// regard to case, as the class registry matches them). Only a name added here can be
// opened over the connection: the process's own class registry is never asked, so a
// partner registered for in-process use stays out of a remote client's reach.
#include <string>
#include <string_view>
#include <vector>

#include "partners/PartnerStore.h"
#include "platform/Automation.h"

namespace krp::server {

class RemoteObjects {
 public:
  void Add(std::string progId, ClassFactory factory);
  // A new object for one connection; null for a name nobody added.
  DispatchPtr Create(std::string_view progId) const;
  std::vector<std::string> Names() const;

 private:
  std::vector<std::pair<std::string, ClassFactory>> classes_;
};

// What krpq07-server serves: the report server, on the given store (which must outlive
// every object handed out).
RemoteObjects ReportServerObjects(partners::PartnerStore& store);

}  // namespace krp::server
