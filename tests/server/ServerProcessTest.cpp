// krpq07-server as a process, as clients meet it: what it refuses, whom it cuts off, what
// survives its being killed, and how it stops.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <set>

#include "partners/ReportServer.h"
#include "platform/CodePage.h"
#include "platform/SocketConnection.h"
#include "platform/VariantJson.h"
#include "tests/host/ProcessRunner.h"
#include "tests/platform/TempFolder.h"
#include "tests/server/DaemonProcess.h"
#include "tests/server/ServerTestSupport.h"

namespace krp::testing {
namespace {

using std::chrono::milliseconds;

// A connection to a DaemonProcess for the named object, not yet opened. It is created with the
// struct and freed with it, so a test only calls Open.
struct Client {
  TSocketConnection& Socket = Create<TSocketConnection>(nullptr);
  Client(const DaemonProcess& daemon, const char* name = partners::kReportServerProgId) {
    Socket.SetAddress(daemon.Address());
    Socket.SetPort(daemon.Port());
    Socket.SetServerName(name);
  }
  ~Client() { Socket.Free(); }
  Variant Server() { return Socket.AppServer(); }
};

// The steady clock is used, so wall-clock changes cannot move the measurement; the result is in
// whole milliseconds.
template <typename F>
milliseconds Timed(F&& action) {
  auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
}

// Job numbers come back as zero-padded text such as "00000001"; as integers they can be compared
// across clients.
std::int64_t JobNo(const std::string& number) {
  return std::stoll(number);
}

TEST(ServerProcessTest, AFrameTheServerRefusesEndsItsOwnConnectionOnly) {
  DaemonProcess daemon(":memory:");
  ASSERT_TRUE(daemon.Started());
  Client steady(daemon);
  steady.Socket.Open();

  const wire::Bytes open = wire::EncodeFrame(wire::OpenMessage{partners::kReportServerProgId});
  // Prefixes a four-byte little-endian length with only the low byte set, so a payload must stay
  // under 256 bytes.
  auto frameOf = [](wire::Bytes payload) {
    wire::Bytes frame{static_cast<std::uint8_t>(payload.size()), 0, 0, 0};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
  };
  wire::Bytes twoOpens = open;
  twoOpens.insert(twoOpens.end(), open.begin(), open.end());
  wire::Bytes openThenReply = open;
  const wire::Bytes reply = wire::EncodeFrame(wire::ReplyMessage{Variant(1), {}});
  openThenReply.insert(openThenReply.end(), reply.begin(), reply.end());

  // Each case goes on a fresh raw connection. {0xff,0xff,0xff,0x7f} reads as length 2147483647,
  // and "GET " read as a length is 0x20544547, also over the limit. {20,0,0,0,0x02,0x00} announces
  // 20 bytes but ends after 6 in all.
  struct Case {
    const char* Name;
    wire::Bytes Sent;
    bool Answered;  // with an error saying why, before the server closes
    const char* Logged;
  } cases[] = {
      {"empty", {0, 0, 0, 0}, true, "refused an empty frame"},
      {"oversized",
       {0xff, 0xff, 0xff, 0x7f},
       true,
       "refused an oversized frame: it announces 2147483647 bytes"},
      {"another protocol", {'G', 'E', 'T', ' ', '/'}, true, "refused an oversized frame"},
      {"of an unknown kind", frameOf({0x07}), true,
       "refused a malformed frame: unknown message kind 7"},
      {"truncated inside a value", frameOf({0x01, 'K', 'R', 'P', 'W', 0x01, 0x30, 0, 0, 0, 'Z'}),
       true, "refused a malformed frame: the message ends inside a value"},
      {"cut short by the client",
       {20, 0, 0, 0, 0x02, 0x00},
       false,
       "refused a frame cut short: the client closed after 6 bytes of it"},
      {"a call before Open",
       wire::EncodeFrame(wire::CallMessage{InvokeKind::Method, "Request", {}}), true,
       "refused a call before Open"},
      {"a second Open", twoOpens, true, "refused a second Open"},
      {"a server's message", openThenReply, true,
       "refused a server's message (Reply (0 out values))"},
      {"another wire version", wire::EncodeFrame(wire::OpenMessage{"X", 2}), true,
       "refused wire version 2"},
  };
  // EndSending closes the client's sending side, so the daemon meets end of input right after the
  // bytes sent. ReadUntilClosed collects all it wrote until it closed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RawClient raw(daemon.Address(), daemon.Port());
    raw.Send(c.Sent);
    raw.EndSending();
    wire::Bytes received;
    ASSERT_TRUE(raw.ReadUntilClosed(received));
    auto answers = Messages(received);
    // An answered case ends with an EWireError message before the close. The "cut short" case is
    // checked only through the log.
    if (c.Answered) {
      ASSERT_FALSE(answers.empty());
      auto* error = std::get_if<wire::ErrorMessage>(&answers.back());
      ASSERT_NE(error, nullptr);
      EXPECT_EQ(error->Class, "EWireError");
    }
    // The wait is bounded by kBound, and the whole log is printed if the line never comes.
    EXPECT_NE(daemon.WaitForLog(c.Logged), "") << daemon.LogText();
  }
  // The connection that behaved is served as before, and new ones are taken.
  EXPECT_EQ(steady.Server().Get("SQLType"), Variant(1));
  // A connection opened after all the refusals shows the daemon still takes new clients.
  Client fresh(daemon);
  fresh.Socket.Open();
  EXPECT_EQ(fresh.Server().Get("SQLType"), Variant(1));
}

TEST(ServerProcessTest, AClientThatStallsIsCutWhileAnIdleOpenedOneIsKept) {
  // The 300 ms limit applies both to a half-sent frame and to a connection that names no object.
  DaemonProcess daemon(":memory:", {"--stall-ms", "300"});
  ASSERT_TRUE(daemon.Started());
  Client idle(daemon);
  idle.Socket.Open();  // a form holds its connection while the user fills the conditions

  // Timed from before the connections exist, so the server's limit lies wholly inside.
  auto took = Timed([&] {
    RawClient stalled(daemon.Address(), daemon.Port());
    // Two bytes of the four-byte length prefix, so the frame stalls at 2 bytes.
    stalled.Send(wire::Bytes{14, 0});
    RawClient silent(daemon.Address(), daemon.Port());
    wire::Bytes ignored;
    EXPECT_TRUE(stalled.ReadUntilClosed(ignored));
    EXPECT_TRUE(silent.ReadUntilClosed(ignored));
  });
  // The daemon, not the client, closes both connections, so the timed span holds the whole 300 ms
  // limit.
  EXPECT_GE(took.count(), 300);
  EXPECT_NE(daemon.WaitForLog("cut: a frame stalled at 2 bytes for 300 ms"), "");
  EXPECT_NE(daemon.WaitForLog("cut: no object named within 300 ms"), "");
  // Longer idle than the stall limit, and still served.
  EXPECT_EQ(idle.Server().Get("SQLType"), Variant(1));
}

TEST(ServerProcessTest, AnObjectNotServedToRemoteClientsIsRefused) {
  DaemonProcess daemon(":memory:");
  ASSERT_TRUE(daemon.Started());
  // The daemon has the work-center manager registered for its own use, not for clients.
  Client client(daemon, "TorvelWorkCenter.Manager");
  try {
    client.Socket.Open();
    ADD_FAILURE() << "opened";
  } catch (const EOleSysError& error) {
    EXPECT_EQ(error.ErrorCode, CO_E_CLASSSTRING);
  }
  EXPECT_NE(daemon.WaitForLog(
                "refused object \"TorvelWorkCenter.Manager\": it is not served to remote clients"),
            "");
}

TEST(ServerProcessTest, KilledAndRestartedTheServerHasEveryJobItAnsweredAndReusesNoNumber) {
  TempFolder temp;
  const std::string data = temp / "jobs.sqlite";
  // Held by pointer so a second daemon can replace it on the same data file after the kill.
  auto daemon = std::make_unique<DaemonProcess>(data);
  ASSERT_TRUE(daemon->Started());

  // Clients submit until the server goes; each keeps the numbers it was answered.
  constexpr int kClients = 4;
  std::mutex mutex;
  std::condition_variable progressed;
  int answeredCount = 0;
  std::vector<std::vector<std::pair<std::string, std::u16string>>> answered(kClients);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    // Each client sends Requests one after another on its own channel, each with a distinct user.
    // A non-Reply answer, a socket error or 2000 requests end the thread quietly.
    clients.emplace_back([&, i, port = daemon->Port()] {
      try {
        auto channel = WireChannel::Connect("127.0.0.2", port, 10000);
        if (!std::holds_alternative<wire::OpenedMessage>(
                channel->Exchange(wire::OpenMessage{partners::kReportServerProgId}, 10000)))
          return;
        for (int k = 0; k < 2000; ++k) {
          std::u16string user = u"T" + Utf8ToUtf16(std::to_string(i) + "-" + std::to_string(k));
          wire::Message answer = channel->Exchange(
              wire::CallMessage{InvokeKind::Method, "Request", {{SampleRecord(user), false}}},
              30000);
          auto* reply = std::get_if<wire::ReplyMessage>(&answer);
          if (!reply) return;
          std::lock_guard lock(mutex);
          answered[i].emplace_back(reply->Result.AsString(), user);
          ++answeredCount;
          progressed.notify_all();
        }
      } catch (const ESocketError&) {
        // The server went away: what was answered is what counts.
      }
    });
  }
  {
    // The kill waits for at least 60 answers in all, so the daemon dies mid-traffic with jobs
    // already promised.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(
        progressed.wait_for(lock, DaemonProcess::kBound, [&] { return answeredCount >= 60; }));
  }
  // SIGKILL gives the daemon no chance to finish. Kill returns once it has ended, and each
  // client's next exchange then fails.
  daemon->Kill(SIGKILL);
  for (auto& client : clients) client.join();

  // No number repeats across clients, each client's numbers rise, and highest keeps the largest
  // answered.
  std::set<std::int64_t> numbers;
  std::int64_t highest = 0;
  for (const auto& mine : answered) {
    std::int64_t previous = 0;
    for (const auto& [number, user] : mine) {
      EXPECT_TRUE(numbers.insert(JobNo(number)).second) << number << " answered twice";
      EXPECT_GT(JobNo(number), previous);
      previous = JobNo(number);
      highest = std::max(highest, previous);
    }
  }
  EXPECT_GE(numbers.size(), 60u);

  daemon = std::make_unique<DaemonProcess>(data);
  ASSERT_TRUE(daemon->Started());
  {
    partners::PartnerStore store(data);
    std::map<std::string, partners::SubmittedRequest> kept;
    for (auto& request : partners::SubmittedRequests(store)) kept[request.JobNumber] = request;
    for (const auto& mine : answered) {
      for (const auto& [number, user] : mine) {
        auto it = kept.find(number);
        // Every answered number must be stored with the user and the record sent with it.
        ASSERT_NE(it, kept.end()) << "job " << number << " was answered and lost";
        EXPECT_EQ(it->second.UserID, Utf16ToUtf8(user));
        EXPECT_EQ(it->second.RecordJson, VariantToJson(SampleRecord(user)));
      }
    }
  }
  Client client(*daemon);
  client.Socket.Open();
  // Numbers given after the restart must lie above all those answered before the kill, so none is
  // reused.
  std::int64_t previous = highest;
  for (int k = 0; k < 5; ++k) {
    std::int64_t number = JobNo(client.Server().Call("Request", SampleRecord(u"after")).AsString());
    EXPECT_GT(number, previous);
    previous = number;
  }
}

TEST(ServerProcessTest, AClientWhoseServerStallsOrDiesMidCallIsAnsweredWithinItsBound) {
  DaemonProcess daemon(":memory:");
  ASSERT_TRUE(daemon.Started());
  Client quick(daemon), patient(daemon);
  // quick gives up on a call after 300 ms, patient after 60 s.
  quick.Socket.CallTimeoutMs = 300;
  patient.Socket.CallTimeoutMs = 60000;
  quick.Socket.Open();
  patient.Socket.Open();
  // SIGSTOP freezes the daemon without closing its sockets, so connections stay open while nothing
  // answers.
  daemon.Kill(SIGSTOP);

  // A server that stops answering: the call gives up at its bound.
  auto took = Timed(
      [&] { EXPECT_THROW(quick.Server().Call("Request", SampleRecord(u"KV")), ESocketError); });
  // At least 250 ms and far below 30 s: the call ended at its own 300 ms bound.
  EXPECT_GE(took.count(), 250);
  EXPECT_LT(took.count(), 30000);

  // A server that dies while the call waits: the call ends with the connection, long before
  // its bound.
  std::mutex mutex;
  std::condition_variable calling;
  bool started = false;
  std::string error;
  std::thread call([&] {
    {
      std::lock_guard lock(mutex);
      started = true;
    }
    calling.notify_all();
    try {
      patient.Server().Call("Request", SampleRecord(u"KV"));
      error = "answered";
    } catch (const ESocketError& failed) {
      error = failed.what();
    }
  });
  {
    std::unique_lock lock(mutex);
    calling.wait(lock, [&] { return started; });
  }
  took = Timed([&] {
    // A stopped process still dies on SIGKILL, which closes its connections; Kill returns once it
    // has ended.
    daemon.Kill(SIGKILL);
    call.join();
  });
  // This is far below patient's 60 s bound, so the call ended because the connection closed.
  EXPECT_LT(took.count(), 30000);
  EXPECT_NE(error.find("Connection to 127.0.0.2:"), std::string::npos) << error;
  EXPECT_FALSE(patient.Socket.Connected());
}

TEST(ServerProcessTest, SigtermStopsTheServerCleanlyKeepingWhatItAnswered) {
  TempFolder temp;
  const std::string data = temp / "jobs.sqlite";
  DaemonProcess daemon(data);
  ASSERT_TRUE(daemon.Started());
  Client client(daemon);
  client.Socket.Open();
  const std::string number = client.Server().Call("Request", SampleRecord(u"KV")).AsString();

  // SIGTERM lets the daemon stop by itself, so WaitForExit returns its exit status, which must be
  // 0.
  daemon.Kill(SIGTERM);
  EXPECT_EQ(daemon.WaitForExit(), std::optional<int>(0)) << daemon.LogText();
  EXPECT_NE(daemon.WaitForLog("stopping on SIGTERM"), "");
  EXPECT_NE(daemon.WaitForLog("for ZeredaVididuzS.dmZeredaVididuz: 1 call in"), "");
  EXPECT_NE(daemon.WaitForLog("the server stopped"), "");
  EXPECT_NE(daemon.WaitForLog(" stopped"), "");
  // The client's connection ended with the daemon.
  EXPECT_THROW(client.Server().Get("SQLType"), ESocketError);

  partners::PartnerStore store(data);
  auto kept = partners::SubmittedRequests(store);
  // The one job answered before SIGTERM is kept in the data file under the number given.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].JobNumber, number);
}

class ServerCommandLineTest : public ProcessTest {};

TEST_F(ServerCommandLineTest, AWrongCommandLineOrAnAddressItCannotTakeStopsItAtOnce) {
  struct Case {
    std::vector<std::string> Args;
    int Exit;
    const char* Says;
  } cases[] = {
      {{"--port", "70000"}, 2, "--port wants a number from 0 to 65535, not \"70000\""},
      {{"--frobnicate"}, 2, "unknown option --frobnicate"},
      {{"--data"}, 2, "--data needs a value"},
      {{"--stall-ms", "0"}, 2, "--stall-ms wants a number"},
      {{"--data", ":memory:", "--listen", "192.0.2.1", "--port", "0"},
       1,
       "cannot listen on 192.0.2.1:0"},
  };
  for (const Case& c : cases) {
    // A bad command line exits with 2. A valid one whose listen address cannot be taken exits with
    // 1. Each prints its reason on standard error.
    Outcome outcome = RunProgram(KRP_SERVER_EXE, c.Args);
    EXPECT_EQ(outcome.ExitCode, c.Exit) << c.Says;
    EXPECT_NE(outcome.Err.find(c.Says), std::string::npos) << outcome.Err;
  }
  Outcome help = RunProgram(KRP_SERVER_EXE, {"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  ASSERT_FALSE(help.Out.empty());
  // rfind from position 0 checks that the first output line starts with the usage text.
  EXPECT_EQ(help.Out[0].rfind("usage: krpq07-server", 0), 0u);
}

}  // namespace
}  // namespace krp::testing
