#pragma once
// The report request record as integrators read it, and the jobs the report server kept:
//
//   record   the last record the module sent the report server, as
//            {"event":"record","header":{"program":…,"headerCount":14,…},
//             "conditions":[{"caption":…,"control":…,"value":…},…]}
//            with "schedule" and "dynamicFields" for a periodic job
//   jobs     one {"event":"job","job":"00000001","program":…,"company":…,"user":…,
//            "database":…,"submittedAt":"yyyy-mm-dd hh:nn:ss.zzz","record":…} per request
//            the report server accepted and kept, in job-number order
//
// Texts are UTF-8 strings; values (the header's times, each condition's value, the
// schedule) are in the typed JSON of variants.
#include "host/EventWriter.h"
#include "host/HostSession.h"
#include "partners/PartnerStore.h"
#include "platform/Variant.h"

namespace krp::host {

// The record event: every header element under its meaning, every condition with its
// caption and control.
EventLine RecordEvent(const Variant& record);

// Watches the calls to the report server for as long as it lives and adds the commands.
class RecordCommands {
 public:
  RecordCommands(HostSession& session, const partners::PartnerStore& store);
  ~RecordCommands();
  RecordCommands(const RecordCommands&) = delete;
  RecordCommands& operator=(const RecordCommands&) = delete;

 private:
  int observer_;
  Variant last_;
};

}  // namespace krp::host
