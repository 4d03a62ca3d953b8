#pragma once
// A server of the wire in a thread of the test: it takes one connection at a time on a
// free port of a loopback address (127.0.0.2 unless told) and answers each frame it reads as the
// test's handler says, so that a test can play a server that answers well, refuses, sends garbage,
// goes quiet or hangs up.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Wire.h"

namespace krp::testing {

class FakeWireServer {
 public:
  struct Answer {
    wire::Bytes Bytes;    // sent as they are: a frame, part of one, garbage, or nothing
    bool Hangup = false;  // then the connection is closed
  };
  using Handler = std::function<Answer(const wire::Message& request)>;

  static Answer Send(const wire::Message& message) { return {wire::EncodeFrame(message), false}; }
  // Opens whatever is asked for and answers calls with the handler's reply.
  static Handler Opening(std::function<Answer(const wire::CallMessage&)> calls) {
    return [calls](const wire::Message& request) {
      if (std::holds_alternative<wire::OpenMessage>(request)) return Send(wire::OpenedMessage{});
      return calls(std::get<wire::CallMessage>(request));
    };
  }

  explicit FakeWireServer(Handler handler, const char* host = "127.0.0.2")
      : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, host, &address.sin_addr);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "the fake server cannot listen on " << host;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }

  ~FakeWireServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    if (int fd = connection_.load(); fd >= 0) ::shutdown(fd, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }

  int Port() const { return port_; }
  std::vector<wire::Message> Received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  static bool ReadExactly(int fd, std::uint8_t* data, std::size_t size) {
    for (std::size_t got = 0; got < size;) {
      ssize_t n = ::recv(fd, data + got, size - got, 0);
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  }

  void Serve() {
    while (!stopping_) {
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      connection_ = fd;
      for (;;) {
        wire::Bytes frame(wire::kHeaderSize);
        if (!ReadExactly(fd, frame.data(), frame.size())) break;
        frame.resize(wire::kHeaderSize + wire::SplitFrame(frame).Announced);
        if (!ReadExactly(fd, frame.data() + wire::kHeaderSize, frame.size() - wire::kHeaderSize))
          break;
        wire::Message request = wire::DecodeMessage(std::span(frame).subspan(wire::kHeaderSize));
        {
          std::lock_guard lock(mutex_);
          received_.push_back(request);
        }
        Answer answer = handler_(request);
        if (!answer.Bytes.empty())
          ::send(fd, answer.Bytes.data(), answer.Bytes.size(), MSG_NOSIGNAL);
        if (answer.Hangup) break;
      }
      connection_ = -1;
      ::close(fd);
    }
  }

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> connection_{-1};
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<wire::Message> received_;
  std::thread thread_;
};

}  // namespace krp::testing
