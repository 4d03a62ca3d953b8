#include "server/ReportDaemon.h"

#include <asio.hpp>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

#include "platform/Automation.h"
#include "platform/Wire.h"

namespace krp::server {
namespace {

using asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

// One read takes what the socket holds, up to this; a session keeps only the bytes of its
// unfinished frame, so an idle connection costs its socket and little else.
constexpr std::size_t kReadChunk = 64 * 1024;

std::string Plural(std::size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

wire::Bytes ErrorFrame(std::string className, std::uint32_t code, std::string text) {
  return wire::EncodeFrame(wire::ErrorMessage{std::move(className), code, std::move(text)});
}

}  // namespace

class Session;

struct ReportDaemon::Impl {
  Impl(DaemonSettings s, RemoteObjects o, partners::PartnerStore* st, LogSink l)
      : settings(std::move(s)),
        objects(std::move(o)),
        // A store in memory has no disk to share a sync for: each call commits its own work
        // as it runs, and its answer leaves at once, without a pass through the event loop.
        store(st != nullptr && st->Path() != partners::PartnerStore::kInMemory ? st : nullptr),
        log(std::move(l)) {}

  void Listen();
  void Accept();
  void BeginCall();
  void Deliver(const std::shared_ptr<Session>& session, wire::Bytes reply);
  void Commit();
  void Forget(std::uint64_t id) { sessions.erase(id); }
  void DoStop();

  DaemonSettings settings;
  RemoteObjects objects;
  partners::PartnerStore* store;  // whose calls share a commit; null: none do
  LogSink log;

  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::signal_set signals{io};
  asio::steady_timer acceptRetry{io};
  std::map<std::uint64_t, std::shared_ptr<Session>> sessions;
  std::uint64_t nextId = 1;
  bool stopping = false;
  std::vector<std::uint8_t> scratch = std::vector<std::uint8_t>(kReadChunk);

  // Group commit: the calls run since the batch began, and their answers, held back
  // until the batch has committed.
  bool batchOpen = false;
  bool commitPosted = false;
  std::vector<std::pair<std::shared_ptr<Session>, wire::Bytes>> held;
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(ReportDaemon::Impl& daemon, tcp::socket socket, std::uint64_t id)
      : daemon_(daemon),
        socket_(std::move(socket)),
        timer_(daemon.io),
        id_(id),
        started_(SteadyClock::now()) {
    asio::error_code ignored;
    auto remote = socket_.remote_endpoint(ignored);
    peer_ = remote.address().to_string() + ":" + std::to_string(remote.port());
  }

  void Start() {
    // Reads take what is there and never wait: the waiting is the event loop's.
    asio::error_code ignored;
    socket_.non_blocking(true, ignored);
    // A connection must say what it wants soon; afterwards it may idle as long as its form.
    Arm();
    Read();
  }

  // Sends an answer; after it, the next frame is read (or the connection closes, when it
  // was to end).
  void Write(wire::Bytes frame) {
    if (state_ == State::Closed) return;
    writing_ = true;
    out_ = std::move(frame);
    Arm();
    asio::async_write(socket_, asio::buffer(out_),
                      [self = shared_from_this()](asio::error_code ec, std::size_t) {
                        self->writing_ = false;
                        self->Disarm();
                        if (self->state_ == State::Closed) return;
                        if (ec) return self->Close("cannot answer: " + ec.message());
                        if (!self->closeReason_.empty()) return self->Finish();
                        if (self->state_ == State::Busy) self->state_ = State::Ready;
                        self->Process();
                      });
  }

  // The server is stopping: an idle connection closes now, a busy one after its answer.
  void Stop() {
    if (state_ == State::Closed) return;
    if (lingering_) return Close(closeReason_);
    if (writing_ || state_ == State::Busy) {
      closeReason_ = "the server stopped";
    } else {
      Close("the server stopped");
    }
  }

 private:
  enum class State { Opening, Ready, Busy, Closed };

  void Read() {
    if (reading_ || state_ == State::Closed) return;
    reading_ = true;
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](asio::error_code ec) {
      self->reading_ = false;
      if (self->state_ == State::Closed) return;
      if (ec) return self->Close("cannot read: " + ec.message());
      self->Receive();
    });
  }

  void Receive() {
    asio::error_code ec;
    std::size_t n = socket_.read_some(asio::buffer(daemon_.scratch), ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again) return Read();
    if (ec == asio::error::eof) {
      if (buffer_.empty()) return Close("closed by the client");
      LogRefused("a frame cut short: the client closed after " + Plural(buffer_.size(), "byte") +
                 " of it");
      return Close("closed by the client in the middle of a frame");
    }
    if (ec) return Close("cannot read: " + ec.message());
    buffer_.insert(buffer_.end(), daemon_.scratch.begin(),
                   daemon_.scratch.begin() + static_cast<std::ptrdiff_t>(n));
    Process();
  }

  // Takes the next whole frame from what has arrived, or waits for more.
  void Process() {
    if (state_ == State::Closed || state_ == State::Busy || writing_) return;
    try {
      wire::Frame frame = wire::SplitFrame(buffer_);
      switch (frame.Status) {
        case wire::FrameStatus::Empty:
          return Refuse("an empty frame");
        case wire::FrameStatus::Oversized:
          return Refuse("an oversized frame: it announces " + Plural(frame.Announced, "byte") +
                        ", the limit is " + std::to_string(wire::kMaxPayload));
        case wire::FrameStatus::Incomplete:
          if (daemon_.stopping && buffer_.empty()) return Close("the server stopped");
          if (buffer_.empty() && state_ != State::Opening) {
            Disarm();
          } else {
            Arm();
          }
          return Read();
        case wire::FrameStatus::Complete:
          break;
      }
      Disarm();
      wire::Message message;
      try {
        message = wire::DecodeMessage(frame.Payload);
      } catch (const wire::EWireError& malformed) {
        return Refuse(std::string("a malformed frame: ") + malformed.what());
      }
      buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(frame.Consumed));
      Handle(message);
    } catch (const std::exception& error) {
      Close(std::string("the server failed: ") + error.what());
    }
  }

  void Handle(wire::Message& message) {
    if (auto* open = std::get_if<wire::OpenMessage>(&message)) return Open(*open);
    if (auto* call = std::get_if<wire::CallMessage>(&message)) return Call(*call);
    Refuse("a server's message (" + wire::Describe(message) + ")");
  }

  void Open(const wire::OpenMessage& open) {
    if (state_ != State::Opening) return Refuse("a second Open");
    if (open.Version != wire::kVersion)
      return Refuse("wire version " + std::to_string(open.Version) + "; this server speaks " +
                    std::to_string(wire::kVersion));
    objectName_ = open.ObjectName;
    DispatchPtr object;
    try {
      object = daemon_.objects.Create(open.ObjectName);
    } catch (const std::exception& error) {
      Refusing("its object could not be created");
      return Write(wire::EncodeFrame(wire::ErrorFromException(error)));
    }
    if (!object) {
      daemon_.log("connection " + std::to_string(id_) + " from " + peer_ + ": refused object \"" +
                  open.ObjectName + "\": it is not served to remote clients");
      Refusing("its object was refused");
      // What creating an unknown name in-process raises.
      return Write(ErrorFrame("EOleSysError", static_cast<std::uint32_t>(CO_E_CLASSSTRING),
                              "Invalid class string"));
    }
    object_ = std::move(object);
    state_ = State::Ready;
    Write(wire::EncodeFrame(wire::OpenedMessage{}));
  }

  void Call(wire::CallMessage& call) {
    if (state_ != State::Ready) return Refuse("a call before Open");
    state_ = State::Busy;
    ++calls_;
    daemon_.BeginCall();
    daemon_.Deliver(shared_from_this(), Invoke(call));
  }

  wire::Bytes Invoke(wire::CallMessage& call) {
    const std::size_t count = call.Args.size();
    std::vector<Variant> values(count);
    std::vector<Variant> passed(count);
    for (std::size_t i = 0; i < count; ++i) {
      values[i] = std::move(call.Args[i].Value);
      passed[i] = call.Args[i].ByRef ? Variant::ByRef(values[i]) : values[i];
    }
    try {
      wire::ReplyMessage reply;
      reply.Result = InvokeObject(*object_, call.Member, call.Kind, passed);
      for (std::size_t i = 0; i < count; ++i) {
        if (call.Args[i].ByRef) reply.Outs.push_back({static_cast<std::uint16_t>(i), values[i]});
      }
      return wire::EncodeFrame(reply);
    } catch (const std::exception& error) {
      return wire::EncodeFrame(wire::ErrorFromException(error));
    } catch (...) {
      return ErrorFrame("Exception", 0, "The server failed without saying why");
    }
  }

  // A frame this server will not take: logged, answered with why, and the end of the
  // connection, since nothing after it can be trusted to start a frame.
  void Refuse(const std::string& reason) {
    LogRefused(reason);
    Refusing("after a refused frame");
    Write(ErrorFrame("EWireError", 0, "The server refused " + reason));
  }

  void LogRefused(const std::string& reason) {
    daemon_.log("connection " + std::to_string(id_) + " from " + peer_ + ": refused " + reason);
  }

  // The stall limit is a deadline that each Arm sets anew and Disarm lifts; the timer
  // behind it keeps running and is only set again when it fires early, so that a busy
  // connection does not reprogram the system's timer twice for every call.
  void Arm() {
    if (armed_) return;
    armed_ = true;
    deadline_ = SteadyClock::now() + daemon_.settings.StallTimeout;
    if (!timing_) WaitUntil(deadline_);
  }

  void Disarm() { armed_ = false; }

  void WaitUntil(SteadyClock::time_point at) {
    timing_ = true;
    timer_.expires_at(at);
    timer_.async_wait([self = shared_from_this()](asio::error_code ec) {
      self->timing_ = false;
      if (ec || !self->armed_ || self->state_ == State::Closed) return;
      if (SteadyClock::now() < self->deadline_) return self->WaitUntil(self->deadline_);
      self->Cut();
    });
  }

  // The connection ends after the answer being written; a refusal first lets the client
  // read why (a close with its bytes unread would reset the connection and lose the answer).
  void Refusing(std::string reason) {
    closeReason_ = std::move(reason);
    linger_ = true;
  }

  void Finish() {
    if (!linger_) return Close(closeReason_);
    asio::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    lingering_ = true;
    Arm();
    Drain();
  }

  // Reads and drops what the client still sends, until it closes or the stall limit passes.
  void Drain() {
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](asio::error_code ec) {
      if (self->state_ == State::Closed) return;
      asio::error_code read;
      if (!ec) self->socket_.read_some(asio::buffer(self->daemon_.scratch), read);
      if (ec || (read && read != asio::error::would_block && read != asio::error::try_again))
        return self->Close(self->closeReason_);
      self->Drain();
    });
  }

  void Cut() {
    if (lingering_) return Close(closeReason_);
    const std::string limit = std::to_string(daemon_.settings.StallTimeout.count()) + " ms";
    if (writing_) return Close("cut: the client took no answer within " + limit);
    if (buffer_.empty()) return Close("cut: no object named within " + limit);
    Close("cut: a frame stalled at " + Plural(buffer_.size(), "byte") + " for " + limit);
  }

  void Close(const std::string& reason) {
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    Disarm();
    timer_.cancel();
    asio::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    object_.reset();
    buffer_ = {};
    out_ = {};
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - started_).count();
    char elapsed[32];
    const auto written =
        std::to_chars(elapsed, elapsed + sizeof elapsed - 3, seconds, std::chars_format::fixed, 3);
    std::memcpy(written.ptr, " s", 3);
    daemon_.log("connection " + std::to_string(id_) + " from " + peer_ +
                (objectName_.empty() ? std::string() : " for " + objectName_) + ": " +
                Plural(calls_, "call") + " in " + elapsed + "; " + reason);
    daemon_.Forget(id_);
  }

  ReportDaemon::Impl& daemon_;
  tcp::socket socket_;
  asio::steady_timer timer_;
  std::uint64_t id_;
  std::string peer_;
  SteadyClock::time_point started_;
  State state_ = State::Opening;
  std::string objectName_;
  DispatchPtr object_;
  std::vector<std::uint8_t> buffer_;  // received bytes not yet taken as frames
  wire::Bytes out_;                   // the answer being written
  bool reading_ = false;
  bool writing_ = false;
  bool armed_ = false;
  bool timing_ = false;  // the timer is waiting
  SteadyClock::time_point deadline_;
  std::size_t calls_ = 0;
  std::string closeReason_;  // set: close once the answer being written is out
  bool linger_ = false;      // and first wait for the client to close its side
  bool lingering_ = false;
};

// ------------------------------------------------------------------------------ daemon

void ReportDaemon::Impl::Listen() {
  const std::string where = settings.ListenAddress + ":" + std::to_string(settings.Port);
  if (settings.Port < 0 || settings.Port > 65535)
    throw std::runtime_error("cannot listen on " + where + ": no such port");
  asio::error_code ec;
  tcp::resolver resolver(io);
  auto results = resolver.resolve(settings.ListenAddress, std::to_string(settings.Port),
                                  tcp::resolver::passive, ec);
  if (ec || results.empty())
    throw std::runtime_error("cannot listen on " + where + ": " + ec.message());
  const tcp::endpoint endpoint = results.begin()->endpoint();
  acceptor.open(endpoint.protocol(), ec);
  // A restarted daemon takes its port back at once, whatever connections of the one before
  // still linger in the system.
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) throw std::runtime_error("cannot listen on " + where + ": " + ec.message());
}

void ReportDaemon::Impl::Accept() {
  acceptor.async_accept([this](asio::error_code ec, tcp::socket socket) {
    if (stopping) return;
    if (ec) {
      if (ec == asio::error::operation_aborted) return;
      // Out of descriptors or memory: the next attempt waits a moment instead of spinning.
      log("cannot accept a connection: " + ec.message());
      acceptRetry.expires_after(std::chrono::milliseconds(100));
      acceptRetry.async_wait([this](asio::error_code waited) {
        if (!waited && !stopping) Accept();
      });
      return;
    }
    asio::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    socket.set_option(asio::socket_base::keep_alive(true), ignored);
    const std::uint64_t id = nextId++;
    auto session = std::make_shared<Session>(*this, std::move(socket), id);
    sessions.emplace(id, session);
    session->Start();
    Accept();
  });
}

void ReportDaemon::Impl::BeginCall() {
  if (store == nullptr || batchOpen) return;
  try {
    store->BeginBatch();
    batchOpen = true;
  } catch (const std::exception& error) {
    // The call still runs, committing its own work, and its answer waits for nothing.
    log(std::string("cannot begin a batch: ") + error.what());
  }
}

void ReportDaemon::Impl::Deliver(const std::shared_ptr<Session>& session, wire::Bytes reply) {
  if (!batchOpen) return session->Write(std::move(reply));
  held.emplace_back(session, std::move(reply));
  if (commitPosted) return;
  // Runs after the handlers already waiting, so the calls that arrived together share
  // the commit.
  commitPosted = true;
  asio::post(io, [this] { Commit(); });
}

void ReportDaemon::Impl::Commit() {
  commitPosted = false;
  if (!batchOpen) return;
  batchOpen = false;
  auto answers = std::move(held);
  held.clear();
  try {
    store->CommitBatch();
  } catch (const std::exception& error) {
    store->RollbackBatch();
    log("the job store could not commit " + Plural(answers.size(), "call") + ": " + error.what());
    for (auto& answer : answers)
      answer.second = ErrorFrame(
          "Exception", 0,
          std::string("The report server could not keep the call's work: ") + error.what());
  }
  for (auto& [session, reply] : answers) session->Write(std::move(reply));
}

void ReportDaemon::Impl::DoStop() {
  if (stopping) return;
  stopping = true;
  asio::error_code ignored;
  acceptor.close(ignored);
  signals.cancel(ignored);
  acceptRetry.cancel();
  std::vector<std::shared_ptr<Session>> open;
  for (auto& entry : sessions) open.push_back(entry.second);
  for (auto& session : open) session->Stop();
}

ReportDaemon::ReportDaemon(DaemonSettings settings, RemoteObjects objects,
                           partners::PartnerStore* store, LogSink log)
    : impl_(
          std::make_unique<Impl>(std::move(settings), std::move(objects), store, std::move(log))) {
  impl_->Listen();
}

ReportDaemon::~ReportDaemon() = default;

int ReportDaemon::Port() const {
  asio::error_code ignored;
  return impl_->acceptor.local_endpoint(ignored).port();
}

void ReportDaemon::Run() {
  Impl& d = *impl_;
  if (d.settings.StopOnSignals) {
    d.signals.add(SIGTERM);
    d.signals.add(SIGINT);
    d.signals.async_wait([&d](asio::error_code ec, int signal) {
      if (ec) return;
      d.log(std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
      d.DoStop();
    });
  }
  std::string names;
  for (const std::string& name : d.objects.Names()) names += (names.empty() ? "" : ", ") + name;
  asio::error_code ignored;
  const auto local = d.acceptor.local_endpoint(ignored);
  d.log("listening on " + local.address().to_string() + ":" + std::to_string(local.port()) +
        " for " + (names.empty() ? std::string("nothing") : names));
  d.Accept();
  // Every batch posts its commit, so none is left open when the loop runs dry.
  d.io.run();
}

void ReportDaemon::Stop() {
  asio::post(impl_->io, [this] { impl_->DoStop(); });
}

}  // namespace krp::server
