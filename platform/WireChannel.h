#pragma once
// A client's end of one connection to a remote server: synchronous exchanges of one frame
// for one frame (platform/Wire.h), each bounded in time, so that a server that stalls or
// goes away gives an error instead of a hang. After any failure the channel is closed and
// every later exchange fails at once: past a half-read reply there is no telling where the
// next frame begins. Exchanges on one channel may come from several threads; they run
// one at a time.
#include <memory>
#include <mutex>
#include <string>

#include "platform/Exceptions.h"
#include "platform/Wire.h"

namespace krp {

// The connection could not be made, failed, timed out, or its peer does not speak the wire.
class ESocketError : public Exception {
 public:
  using Exception::Exception;
};

class WireChannel {
 public:
  // Resolves host (a name or an address) and connects within timeoutMs.
  static std::shared_ptr<WireChannel> Connect(const std::string& host, int port, int timeoutMs);
  ~WireChannel();
  WireChannel(const WireChannel&) = delete;
  WireChannel& operator=(const WireChannel&) = delete;

  bool IsOpen() const;
  void Close();
  // "host:port", for messages.
  const std::string& Endpoint() const { return endpoint_; }

  // Sends the request and reads the answer within timeoutMs in all. Raises ESocketError for
  // a failed, timed-out or unreadable exchange (closing the channel); a request that cannot
  // be encoded raises before anything is sent and leaves the channel open.
  wire::Message Exchange(const wire::Message& request, int timeoutMs);

 private:
  WireChannel(int fd, std::string endpoint);
  [[noreturn]] void Fail(const std::string& what);

  mutable std::mutex mutex_;
  int fd_;
  std::string endpoint_;
};

}  // namespace krp
