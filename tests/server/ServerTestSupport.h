#pragma once
// What the daemon's tests share: a raw socket client for bytes no well-behaved client would
// send, and the daemon's network side run in-process on a thread, serving objects of the
// test's own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Wire.h"
#include "server/ReportDaemon.h"
#include "tests/server/SampleRecord.h"

namespace krp::testing {

// A client speaking raw bytes over one connection.
class RawClient {
 public:
  RawClient(const std::string& address, int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &target.sin_addr);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0)
      ADD_FAILURE() << "cannot connect to " << address << ":" << port;
  }
  ~RawClient() { ::close(fd_); }

  void Send(const wire::Bytes& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  void Send(const wire::Message& message) { Send(wire::EncodeFrame(message)); }
  // No more bytes will come from this side.
  void EndSending() { ::shutdown(fd_, SHUT_WR); }

  // Everything the server sends until it closes the connection; false when it has not
  // closed it within the bound.
  bool ReadUntilClosed(wire::Bytes& received,
                       std::chrono::milliseconds bound = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd waiting{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
        return false;
      std::uint8_t chunk[4096];
      ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return true;  // closed (or reset)
      received.insert(received.end(), chunk, chunk + n);
    }
  }

 private:
  int fd_ = -1;
};

// The messages in bytes a server sent.
inline std::vector<wire::Message> Messages(const wire::Bytes& bytes) {
  std::vector<wire::Message> messages;
  std::span<const std::uint8_t> rest(bytes);
  for (wire::Frame frame; (frame = wire::SplitFrame(rest)).Status == wire::FrameStatus::Complete;) {
    messages.push_back(wire::DecodeMessage(frame.Payload));
    rest = rest.subspan(frame.Consumed);
  }
  return messages;
}

// The daemon's network side on a thread of the test, listening on 127.0.0.3.
class InProcessDaemon {
 public:
  explicit InProcessDaemon(server::RemoteObjects objects, partners::PartnerStore* store = nullptr)
      : daemon_(server::DaemonSettings{"127.0.0.3", 0, std::chrono::seconds(10), false},
                std::move(objects), store,
                [this](std::string_view line) {
                  std::lock_guard lock(mutex_);
                  log_.emplace_back(line);
                }),
        thread_([this] { daemon_.Run(); }) {}
  ~InProcessDaemon() {
    daemon_.Stop();
    thread_.join();
  }
  int Port() const { return daemon_.Port(); }
  std::vector<std::string> Log() const {
    std::lock_guard lock(mutex_);
    return log_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> log_;
  server::ReportDaemon daemon_;
  std::thread thread_;
};

}  // namespace krp::testing
