// The remote report server over loopback, each figure beside a reference measured in the
// same run:
//   - RequestRoundTrip: one Request through the socket connection to the daemon, against a
//     raw echo of the same bytes over the same kind of connection (an Asio server echoing
//     on a thread of this process, as the daemon here serves on one). It must stay at most
//     1.5 x the echo (ratio <= 1.5). The daemon's store is in memory, so that the figure is
//     the wire's and the server's, not the disk's; DurableRequestRoundTrip gives the same
//     with a database file synced at every commit, for information.
//   - ThousandClients: krpq07-server as its own process with a database file; 1,000
//     concurrent connections each submit 10 requests, one after another. Every request
//     must be answered with its own job number and be in the store afterwards (the run
//     fails otherwise); the throughput is printed beside that of 1,000 clients echoing the
//     same bytes, and the daemon's peak memory beside its peak before the load.
// Traffic goes only to 127.0.0.4, on ports the system picks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "partners/Partners.h"
#include "platform/SocketConnection.h"
#include "platform/Wire.h"
#include "server/ReportDaemon.h"

extern char** environ;

namespace krp {
namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;
constexpr const char* kLoopback = "127.0.0.4";

// A report request as the forms send it, with a list condition of a few dozen rows.
Variant Record() {
  Variant header = Variant::CreateArray(1, 14);
  const Variant items[] = {u"KRPQ07",
                           14,
                           2,
                           u"SDTest",
                           u"KV",
                           u"SDTest",
                           Variant::FromDate(46000.5),
                           u"KRPQ07S.Class1",
                           u"R",
                           1,
                           Variant::FromDate(46000.5),
                           1,
                           5,
                           u""};
  for (int i = 1; i <= 14; ++i) header[i] = items[i - 1];
  std::vector<Variant> rows{Variant(u"\u0005")};
  for (int i = 0; i < 40; ++i)
    rows.push_back(
        Variant::ArrayOf({Variant(u"A-" + std::u16string(3, static_cast<char16_t>(u'0' + i % 10))),
                          Variant(u"螺絲 M3")}));
  Variant texts = Variant::CreateArray(1, 2);
  texts[1] = Variant::ArrayOf({u"選擇品號", u"sp01"});
  texts[2] = Variant::ArrayOf({u"製表日期", u"edPrintDate"});
  Variant values = Variant::CreateArray(1, 2);
  values[1] = Variant::ArrayOf(std::move(rows));
  values[2] = u"20260102";
  return Variant::ArrayOf({header, texts, values});
}

wire::Bytes RequestFrame() {
  return wire::EncodeFrame(wire::CallMessage{InvokeKind::Method, "Request", {{Record(), false}}});
}

// ------------------------------------------------------------------ echo server

// Echoes every byte it gets, on its own thread, with the daemon's kind of event loop.
class EchoServer {
 public:
  EchoServer() : acceptor_(io_, tcp::endpoint(asio::ip::make_address(kLoopback), 0)) {
    Accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~EchoServer() {
    asio::post(io_, [this] { io_.stop(); });
    thread_.join();
  }
  int Port() const { return acceptor_.local_endpoint().port(); }

 private:
  struct Session : std::enable_shared_from_this<Session> {
    explicit Session(tcp::socket s) : socket(std::move(s)) {}
    void Read() {
      socket.async_read_some(asio::buffer(data),
                             [self = shared_from_this()](asio::error_code ec, std::size_t n) {
                               if (ec) return;
                               asio::async_write(self->socket, asio::buffer(self->data, n),
                                                 [self](asio::error_code written, std::size_t) {
                                                   if (!written) self->Read();
                                                 });
                             });
    }
    tcp::socket socket;
    std::array<std::uint8_t, 64 * 1024> data;
  };
  void Accept() {
    acceptor_.async_accept([this](asio::error_code ec, tcp::socket socket) {
      if (ec) return;
      socket.set_option(tcp::no_delay(true));
      std::make_shared<Session>(std::move(socket))->Read();
      Accept();
    });
  }
  asio::io_context io_{1};
  tcp::acceptor acceptor_;
  std::thread thread_;
};

// A blocking client of the echo: sends the bytes and reads as many back.
class EchoClient {
 public:
  explicit EchoClient(int port) : socket_(io_) {
    socket_.connect(
        tcp::endpoint(asio::ip::make_address(kLoopback), static_cast<unsigned short>(port)));
    socket_.set_option(tcp::no_delay(true));
  }
  void RoundTrip(const wire::Bytes& bytes) {
    asio::write(socket_, asio::buffer(bytes));
    back_.resize(bytes.size());
    asio::read(socket_, asio::buffer(back_));
  }

 private:
  asio::io_context io_;
  tcp::socket socket_;
  wire::Bytes back_;
};

// ------------------------------------------------------------------ round trips

// The daemon's network side on a thread of this process, serving the report server.
class InProcessDaemon {
 public:
  explicit InProcessDaemon(const std::string& data)
      : store_(data),
        daemon_(server::DaemonSettings{kLoopback, 0, std::chrono::seconds(60), false},
                server::ReportServerObjects(store_), &store_, [](std::string_view) {}),
        thread_([this] { daemon_.Run(); }) {}
  ~InProcessDaemon() {
    daemon_.Stop();
    thread_.join();
  }
  int Port() const { return daemon_.Port(); }

 private:
  partners::PartnerStore store_;
  server::ReportDaemon daemon_;
  std::thread thread_;
};

void RoundTrips(benchmark::State& state, const std::string& data) {
  EchoServer echo;
  EchoClient echoClient(echo.Port());
  InProcessDaemon daemon(data);
  TSocketConnection& connection = Create<TSocketConnection>(nullptr);
  connection.SetAddress(kLoopback);
  connection.SetPort(daemon.Port());
  connection.SetServerName(partners::kReportServerProgId);
  connection.Open();
  Variant server = connection.AppServer();
  // The same call in-process, on a store of the same kind, committed as the daemon commits:
  // what the report server itself costs, wherever it runs.
  partners::PartnerStore localStore(data == partners::PartnerStore::kInMemory ? data
                                                                              : data + ".local");
  Variant local(partners::NewReportServer(localStore));
  const Variant record = Record();
  const wire::Bytes frame = RequestFrame();

  std::vector<double> echoTimes, requestTimes, localTimes;
  auto micros = [](Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
  };
  for (auto _ : state) {
    auto start = Clock::now();
    echoClient.RoundTrip(frame);
    auto echoed = Clock::now();
    Variant number = server.Call("Request", record);
    auto answered = Clock::now();
    localStore.BeginBatch();
    local.Call("Request", record);
    localStore.CommitBatch();
    auto end = Clock::now();
    if (number.AsString() == "ERROR") state.SkipWithError("the report server refused the request");
    echoTimes.push_back(micros(start, echoed));
    requestTimes.push_back(micros(echoed, answered));
    localTimes.push_back(micros(answered, end));
  }
  // Medians: on a machine shared with other work, a few stalled round trips would
  // otherwise decide the figures.
  auto median = [](std::vector<double>& times) {
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2),
                     times.end());
    return times[times.size() / 2];
  };
  const double echoUs = median(echoTimes), requestUs = median(requestTimes),
               localUs = median(localTimes);
  state.counters["echo_us"] = echoUs;
  state.counters["request_us"] = requestUs;
  state.counters["in_process_us"] = localUs;
  // The goal: ratio <= 1.5. wire_ratio leaves out what the call costs in-process too.
  state.counters["ratio"] = requestUs / echoUs;
  state.counters["wire_ratio"] = (requestUs - localUs) / echoUs;
  state.counters["bytes"] = static_cast<double>(frame.size());
  connection.Free();
}

void RequestRoundTrip(benchmark::State& state) {
  RoundTrips(state, partners::PartnerStore::kInMemory);
}
BENCHMARK(RequestRoundTrip)->Iterations(5000)->Unit(benchmark::kMicrosecond);

void DurableRequestRoundTrip(benchmark::State& state) {
  const std::string data = std::filesystem::temp_directory_path() /
                           ("krp-bench-" + std::to_string(getpid()) + ".sqlite");
  RoundTrips(state, data);
  for (const std::string& file : {data, data + ".local"})
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
}
BENCHMARK(DurableRequestRoundTrip)->Iterations(200)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------------ 1,000 clients

// krpq07-server as its own process, its log in a file.
class DaemonProcess {
 public:
  explicit DaemonProcess(const std::string& folder)
      : data_(folder + "/jobs.sqlite"), log_(folder + "/server.log") {
    std::vector<std::string> words{KRP_SERVER_EXE, "--data", data_,        "--listen", kLoopback,
                                   "--port",       "0",      "--stall-ms", "60000"};
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, KRP_SERVER_EXE, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // A benchmark may look at the clock: the log is read until the daemon says where it
    // listens, for at most ten seconds.
    const std::string mark = std::string("listening on ") + kLoopback + ":";
    for (auto deadline = Clock::now() + std::chrono::seconds(10);
         pid_ > 0 && port_ == 0 && Clock::now() < deadline;) {
      std::ifstream in(log_);
      for (std::string line; std::getline(in, line);) {
        if (auto at = line.find(mark); at != std::string::npos)
          port_ = std::stoi(line.substr(at + mark.size()));
      }
      if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~DaemonProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  int Port() const { return port_; }
  const std::string& Data() const { return data_; }
  // VmHWM: the most resident memory the daemon has had, in kilobytes.
  long PeakKb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
  }

 private:
  std::string data_, log_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// Drives many connections at once from one thread: each opens, then sends its requests one
// after another, each when the answer to the one before has come.
class LoadClients {
 public:
  enum class Mode { Echo, Daemon };
  LoadClients(Mode mode, int port, int clients, int requests) : mode_(mode), requests_(requests) {
    endpoint_ = tcp::endpoint(asio::ip::make_address(kLoopback), static_cast<unsigned short>(port));
    open_ = wire::EncodeFrame(wire::OpenMessage{partners::kReportServerProgId});
    request_ = RequestFrame();
    for (int i = 0; i < clients; ++i) clients_.push_back(std::make_shared<Client>(*this));
  }
  // Seconds from the first connection to the last answer.
  double Run() {
    auto start = Clock::now();
    for (auto& client : clients_) client->Start();
    io_.run();
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  const std::vector<std::string>& Answers() const { return answers_; }
  int Failures() const { return failures_; }

 private:
  struct Client : std::enable_shared_from_this<Client> {
    explicit Client(LoadClients& load) : owner(load), socket(load.io_) {}
    void Start() {
      socket.async_connect(owner.endpoint_, [self = shared_from_this()](asio::error_code ec) {
        if (ec) return self->Fail();
        self->socket.set_option(tcp::no_delay(true));
        self->Send(self->owner.open_);
      });
    }
    void Send(const wire::Bytes& frame) {
      expected = frame.size();
      asio::async_write(socket, asio::buffer(frame),
                        [self = shared_from_this()](asio::error_code ec, std::size_t) {
                          if (ec) return self->Fail();
                          self->ReadHeader();
                        });
    }
    void ReadHeader() {
      in.resize(wire::kHeaderSize);
      asio::async_read(
          socket, asio::buffer(in), [self = shared_from_this()](asio::error_code ec, std::size_t) {
            if (ec) return self->Fail();
            const std::size_t size = self->owner.mode_ == Mode::Echo
                                         ? self->expected
                                         : wire::kHeaderSize + wire::SplitFrame(self->in).Announced;
            self->in.resize(size);
            asio::async_read(
                self->socket,
                asio::buffer(self->in.data() + wire::kHeaderSize, size - wire::kHeaderSize),
                [self](asio::error_code read, std::size_t) {
                  if (read) return self->Fail();
                  self->Answered();
                });
          });
    }
    void Answered() {
      if (owner.mode_ == Mode::Daemon && sent > 0) {
        wire::Message answer = wire::DecodeMessage(std::span(in).subspan(wire::kHeaderSize));
        auto* reply = std::get_if<wire::ReplyMessage>(&answer);
        if (!reply) return Fail();
        owner.answers_.push_back(reply->Result.AsString());
      } else if (owner.mode_ == Mode::Echo && sent > 0) {
        owner.answers_.push_back({});
      }
      if (sent++ == owner.requests_) return;  // done; the connection closes with the client
      Send(owner.request_);
    }
    void Fail() { ++owner.failures_; }

    LoadClients& owner;
    tcp::socket socket;
    wire::Bytes in;
    std::size_t expected = 0;
    int sent = 0;
  };

  Mode mode_;
  int requests_;
  asio::io_context io_{1};
  tcp::endpoint endpoint_;
  wire::Bytes open_, request_;
  std::vector<std::shared_ptr<Client>> clients_;
  std::vector<std::string> answers_;
  int failures_ = 0;
};

void ThousandClients(benchmark::State& state) {
  constexpr int kClients = 1000, kRequests = 10;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  std::string folder =
      std::filesystem::temp_directory_path() / ("krp-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  for (auto _ : state) {
    EchoServer echo;
    LoadClients echoLoad(LoadClients::Mode::Echo, echo.Port(), kClients, kRequests);
    const double echoSeconds = echoLoad.Run();

    DaemonProcess daemon(folder);
    if (daemon.Port() == 0) {
      state.SkipWithError("krpq07-server did not start");
      break;
    }
    const long idleKb = daemon.PeakKb();
    LoadClients load(LoadClients::Mode::Daemon, daemon.Port(), kClients, kRequests);
    const double seconds = load.Run();
    const long peakKb = daemon.PeakKb();

    // All answered, none twice, and every one kept.
    std::set<std::string> numbers(load.Answers().begin(), load.Answers().end());
    const std::size_t total = static_cast<std::size_t>(kClients) * kRequests;
    if (load.Failures() != 0 || load.Answers().size() != total || numbers.size() != total) {
      state.SkipWithError("requests were lost or numbered twice");
      break;
    }
    partners::PartnerStore kept(daemon.Data());
    std::size_t found = 0;
    for (auto& request : partners::SubmittedRequests(kept))
      found += numbers.count(request.JobNumber);
    if (found != total) {
      state.SkipWithError("answered jobs are missing from the store");
      break;
    }
    state.counters["requests_per_s"] = static_cast<double>(total) / seconds;
    state.counters["echo_per_s"] = static_cast<double>(echoLoad.Answers().size()) / echoSeconds;
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024;
    state.counters["idle_peak_MB"] = static_cast<double>(idleKb) / 1024;
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(ThousandClients)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace krp

BENCHMARK_MAIN();
