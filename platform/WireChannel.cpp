#include "platform/WireChannel.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace krp {
namespace {

using Clock = std::chrono::steady_clock;

// Most answers fit in one read of this size; a larger one is read on into a larger buffer.
constexpr std::size_t kFirstRead = 16 * 1024;

struct AddressList {
  addrinfo* Head = nullptr;
  ~AddressList() {
    if (Head != nullptr) ::freeaddrinfo(Head);
  }
};

// Milliseconds left until deadline, at least 0; rounded up, so no wait ends before it.
int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Waits until fd is ready for events or the deadline passes; false on timeout.
bool WaitFor(int fd, short events, Clock::time_point deadline, int& error) {
  for (;;) {
    pollfd waiting{fd, events, 0};
    int ready = ::poll(&waiting, 1, MillisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0) {
      error = ETIMEDOUT;
      return false;
    }
    if (errno != EINTR) {
      error = errno;
      return false;
    }
  }
}

// Connects within the deadline; the socket on success, else -1 with error set.
int ConnectWithin(const addrinfo& address, Clock::time_point deadline, int& error) {
  int fd = ::socket(address.ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  auto fail = [&](int code) {
    error = code;
    ::close(fd);
    return -1;
  };
  if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
    if (errno != EINPROGRESS) return fail(errno);
    if (!WaitFor(fd, POLLOUT, deadline, error)) return fail(error);
    int result = 0;
    socklen_t length = sizeof result;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &length) != 0) return fail(errno);
    if (result != 0) return fail(result);
  }
  // Every frame goes out in one write and waits for its answer: nothing to gain from
  // delaying small writes, and a round trip to lose.
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

}  // namespace

std::shared_ptr<WireChannel> WireChannel::Connect(const std::string& host, int port,
                                                  int timeoutMs) {
  const std::string endpoint = host + ":" + std::to_string(port);
  if (port <= 0 || port > 65535)
    throw ESocketError("Cannot connect to " + host + ": invalid port " + std::to_string(port));
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Configurations name their server either way, so an address may be a host name too.
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  AddressList addresses;
  const std::string service = std::to_string(port);
  if (int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses.Head); rc != 0)
    throw ESocketError("Cannot connect to " + endpoint + ": " + ::gai_strerror(rc));
  int error = 0;
  int fd = -1;
  for (addrinfo* a = addresses.Head; a != nullptr && fd < 0; a = a->ai_next)
    fd = ConnectWithin(*a, deadline, error);
  if (fd < 0) throw ESocketError("Cannot connect to " + endpoint + ": " + std::strerror(error));
  return std::shared_ptr<WireChannel>(new WireChannel(fd, endpoint));
}

WireChannel::WireChannel(int fd, std::string endpoint) : fd_(fd), endpoint_(std::move(endpoint)) {}

WireChannel::~WireChannel() {
  if (fd_ >= 0) ::close(fd_);
}

bool WireChannel::IsOpen() const {
  std::lock_guard lock(mutex_);
  return fd_ >= 0;
}

void WireChannel::Close() {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void WireChannel::Fail(const std::string& what) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  throw ESocketError("Connection to " + endpoint_ + " failed: " + what);
}

wire::Message WireChannel::Exchange(const wire::Message& request, int timeoutMs) {
  const wire::Bytes frame = wire::EncodeFrame(request);
  std::lock_guard lock(mutex_);
  if (fd_ < 0) throw ESocketError("Connection to " + endpoint_ + " is closed");
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int error = 0;

  for (std::size_t sent = 0; sent < frame.size();) {
    ssize_t n = ::send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd_, POLLOUT, deadline, error))
        Fail(error == ETIMEDOUT
                 ? "the server took no request within " + std::to_string(timeoutMs) + " ms"
                 : std::strerror(error));
    } else {
      Fail(std::strerror(n < 0 ? errno : EPIPE));
    }
  }

  // The server answers nothing unasked, so what arrives is exactly one frame. The answer
  // cannot be there yet: wait first, then take as much as has come.
  wire::Bytes buffer(kFirstRead);
  std::size_t got = 0;
  std::size_t wanted = wire::kHeaderSize;
  while (got < wanted) {
    if (!WaitFor(fd_, POLLIN, deadline, error))
      Fail(error == ETIMEDOUT ? "no answer within " + std::to_string(timeoutMs) + " ms"
                              : std::strerror(error));
    for (;;) {
      ssize_t n = ::recv(fd_, buffer.data() + got, buffer.size() - got, 0);
      if (n > 0) {
        got += static_cast<std::size_t>(n);
        break;
      }
      if (n == 0)
        Fail(got == 0 ? "the server closed the connection without answering"
                      : "the server closed the connection in the middle of its answer");
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      Fail(std::strerror(errno));
    }
    if (wanted == wire::kHeaderSize && got >= wire::kHeaderSize) {
      wire::Frame header = wire::SplitFrame(std::span(buffer).first(wire::kHeaderSize));
      if (header.Status == wire::FrameStatus::Empty) Fail("the server sent an empty frame");
      if (header.Status == wire::FrameStatus::Oversized)
        Fail("the server announced a frame of " + std::to_string(header.Announced) + " bytes");
      wanted = wire::kHeaderSize + header.Announced;
      buffer.resize(std::max(buffer.size(), wanted));
    }
  }
  if (got != wanted) Fail("the server sent more than its answer");
  buffer.resize(wanted);
  try {
    return wire::DecodeMessage(std::span(buffer).subspan(wire::kHeaderSize));
  } catch (const wire::EWireError& malformed) {
    Fail(std::string("the server's answer is malformed: ") + malformed.what());
  }
}

}  // namespace krp
