// krpq07-server, the report server daemon: serves the reference report server to remote
// clients over the socket connection's wire (docs/wire.md), keeping every accepted job in
// its store before it answers the job's number. server/ServerOptions.h holds its command
// line; it logs to standard error and stops on SIGTERM.
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "partners/Partners.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "server/RemoteObjects.h"
#include "server/ReportDaemon.h"
#include "server/ServerOptions.h"

namespace krp::server {
namespace {

// "2026-01-02 08:30:00.123 text": the machine's own time, whatever --now says, since the
// log is read against other logs of the machine.
void WriteLog(std::string_view text) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[40];
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(stamp + length, sizeof stamp - length, ".%03d ", static_cast<int>(millis));
  std::string line = stamp + std::string(text) + "\n";
  // One write per line, so that lines of a log shared with others stay whole.
  std::fputs(line.c_str(), stderr);
}

// Every client holds a descriptor; the soft limit is often far below what the system allows.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

int RunServer(const ServerOptions& options) {
  SetACP(options.Acp);
  if (options.Now) FixClock(*options.Now);
  std::signal(SIGPIPE, SIG_IGN);
  RaiseDescriptorLimit();

  partners::PartnerStore store(options.Data);
  // The served objects may reach the other partners in-process; remote clients cannot.
  partners::RegisterPartners(store);
  DaemonSettings settings;
  settings.ListenAddress = options.Listen;
  settings.Port = options.Port;
  settings.StallTimeout = std::chrono::milliseconds(options.StallMs);
  settings.StopOnSignals = true;
  ReportDaemon daemon(settings, ReportServerObjects(store), &store, WriteLog);
  WriteLog("job store " + store.Path() +
           (store.Path() == partners::PartnerStore::kInMemory ? " (kept in memory only)" : ""));
  daemon.Run();
  partners::UnregisterPartners();
  WriteLog("stopped");
  return 0;
}

}  // namespace
}  // namespace krp::server

int main(int argc, char** argv) {
  using namespace krp::server;
  ServerOptions options;
  try {
    options = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const krp::EUsage& error) {
    std::fprintf(stderr, "krpq07-server: %s\n%s", error.what(), kServerUsage);
    return 2;
  }
  if (options.Help) {
    std::fputs(kServerUsage, stdout);
    return 0;
  }
  try {
    return RunServer(options);
  } catch (const std::exception& error) {
    WriteLog(std::string("cannot serve: ") + error.what());
    return 1;
  }
}
