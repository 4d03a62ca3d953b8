#pragma once
// The report server daemon's network side: it listens for socket connections, opens for
// each the object its first frame names (when the object table allows it), carries the
// connection's calls to that object and answers each (platform/Wire.h, docs/wire.md).
//
// Everything runs on the thread that calls Run, one call at a time: the partners' objects
// and their store are not made for concurrent calls, and a call is a few database
// statements. With a store, the calls that arrive together share one transaction, and
// their answers leave only after it has committed (group commit): a job number a client
// was told is on the disk, and one sync serves many clients.
//
// Faults stay with their connection: a frame that is empty, oversized, malformed or cut
// short by the client is logged and ends that connection only; a client that stops in the
// middle of a frame, or does not read its answer, is cut after StallTimeout. A connection
// must name its object within StallTimeout; afterwards it may stay idle as long as its
// form stays open.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "partners/PartnerStore.h"
#include "server/RemoteObjects.h"

namespace krp::server {

struct DaemonSettings {
  std::string ListenAddress = "0.0.0.0";
  int Port = 211;  // 0: any free port (see ReportDaemon::Port)
  std::chrono::milliseconds StallTimeout{10000};
  bool StopOnSignals = false;  // SIGTERM and SIGINT stop Run
};

// One line of the daemon's log, without its time stamp or line end.
using LogSink = std::function<void(std::string_view line)>;

class ReportDaemon {
 public:
  // Binds and listens at once, so that a wrong address or a taken port fails here, with a
  // std::runtime_error saying why. store may be null: every answer then leaves as soon as
  // its call returns.
  ReportDaemon(DaemonSettings settings, RemoteObjects objects, partners::PartnerStore* store,
               LogSink log);
  ~ReportDaemon();
  ReportDaemon(const ReportDaemon&) = delete;
  ReportDaemon& operator=(const ReportDaemon&) = delete;

  // The port listened on (the one the system chose when the settings said 0).
  int Port() const;
  // Serves until Stop (or a signal, when asked for): then stops accepting, commits what
  // has run, lets answers being written finish (within StallTimeout) and closes every
  // connection.
  void Run();
  // From any thread.
  void Stop();

 private:
  struct Impl;
  friend class Session;
  std::unique_ptr<Impl> impl_;
};

}  // namespace krp::server
