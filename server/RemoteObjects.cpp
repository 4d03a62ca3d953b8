/*
 * Keeps programmatic names with their factories in the order added; Create scans them, matching
 * names without regard to case, and runs the factory of the match on each call, so every
 * connection gets an object of its own. ReportServerObjects adds the report server alone, bound to
 * one store.
 */
#include "server/RemoteObjects.h"

#include "partners/ReportServer.h"
#include "platform/TextCase.h"

namespace krp::server {

void RemoteObjects::Add(std::string progId, ClassFactory factory) {
  classes_.emplace_back(std::move(progId), std::move(factory));
}

DispatchPtr RemoteObjects::Create(std::string_view progId) const {
  for (const auto& [name, factory] : classes_) {
    // When two added names differ only in case, the one added first wins.
    if (SameTextOrdinal(name, progId)) return factory();
  }
  return nullptr;
}

std::vector<std::string> RemoteObjects::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : classes_) names.push_back(entry.first);
  return names;
}

RemoteObjects ReportServerObjects(partners::PartnerStore& store) {
  RemoteObjects objects;
  // Only the pointer is captured, so every report server made shares this one store.
  partners::PartnerStore* shared = &store;
  objects.Add(partners::kReportServerProgId,
              [shared] { return partners::NewReportServer(*shared); });
  return objects;
}

}  // namespace krp::server
