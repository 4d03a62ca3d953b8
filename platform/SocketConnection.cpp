#include "platform/SocketConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/Automation.h"

namespace krp {

KRP_DEFINE_COMPONENT(TSimpleObjectBroker, [](auto&) {})

KRP_DEFINE_COMPONENT(TSocketConnection, [](auto& p) {
  p.Text("Address", &TSocketConnection::Address, &TSocketConnection::SetAddress);
  p.Boolean("Connected", &TSocketConnection::Connected, &TSocketConnection::SetConnected);
  p.Text("Host", &TSocketConnection::Host, &TSocketConnection::SetHost);
  p.Object("ObjectBroker", &TSocketConnection::ObjectBroker, &TSocketConnection::SetObjectBroker);
  p.Integer("Port", &TSocketConnection::Port, &TSocketConnection::SetPort);
  p.Text("ServerName", &TSocketConnection::ServerName, &TSocketConnection::SetServerName);
  p.Boolean("SupportCallbacks", &TSocketConnection::SupportCallbacks,
            &TSocketConnection::SetSupportCallbacks);
  p.Event("AfterConnect", &TSocketConnection::AfterConnect);
  p.Event("AfterDisconnect", &TSocketConnection::AfterDisconnect);
})

namespace {

// Stands for the application server on an open connection until the remote call protocol
// exists: the connection is real, the calls cannot be carried yet.
class RemoteServerProxy : public AutomationObject {
 public:
  RemoteServerProxy(std::string serverName, std::string endpoint)
      : serverName_(std::move(serverName)), endpoint_(std::move(endpoint)) {}
  std::string ClassName() const override { return serverName_; }
  Variant Invoke(std::string_view name, InvokeKind, std::span<Variant>) override {
    throw EAppServerUnavailable("Cannot call " + std::string(name) + " of " + serverName_ + " at " +
                                endpoint_ +
                                ": the remote protocol of the application server is not "
                                "available; reach the server in-process (address 127.0.0.1)");
  }

 private:
  std::string serverName_;
  std::string endpoint_;
};

struct AddressList {
  addrinfo* Head = nullptr;
  ~AddressList() {
    if (Head != nullptr) ::freeaddrinfo(Head);
  }
};

std::string ErrorText(int error) {
  return std::strerror(error);
}

// Connects within timeoutMs; the socket on success, else -1 with error set.
int ConnectWithin(const sockaddr* address, socklen_t length, int timeoutMs, int& error) {
  int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  if (::connect(fd, address, length) == 0) return fd;
  if (errno != EINPROGRESS) {
    error = errno;
    ::close(fd);
    return -1;
  }
  pollfd waiting{fd, POLLOUT, 0};
  int ready;
  do {
    ready = ::poll(&waiting, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready == 0) {
    error = ETIMEDOUT;
    ::close(fd);
    return -1;
  }
  int result = 0;
  socklen_t resultLength = sizeof result;
  if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &resultLength) != 0) {
    error = errno;
    ::close(fd);
    return -1;
  }
  if (result != 0) {
    error = result;
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

TSimpleObjectBroker::TSimpleObjectBroker() = default;

bool TSimpleObjectBroker::FirstServer(Server& server) const {
  for (const Server& candidate : servers_) {
    if (candidate.Enabled) {
      server = candidate;
      return true;
    }
  }
  return false;
}

TSocketConnection::TSocketConnection() = default;

TSocketConnection::~TSocketConnection() {
  if (socket_ >= 0) ::close(socket_);
}

void TSocketConnection::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // A connection going away says goodbye as a closed one does.
  if (Connected()) DoDisconnect();
}

void TSocketConnection::CloseForChange() {
  if (Connected()) DoDisconnect();
}

void TSocketConnection::SetAddress(const AnsiString& value) {
  if (address_ == value) return;
  CloseForChange();
  address_ = value;
  if (!value.empty()) host_.clear();
}

void TSocketConnection::SetHost(const AnsiString& value) {
  if (host_ == value) return;
  CloseForChange();
  host_ = value;
  if (!value.empty()) address_.clear();
}

void TSocketConnection::SetPort(int value) {
  if (port_ == value) return;
  CloseForChange();
  port_ = value;
}

void TSocketConnection::SetServerName(const AnsiString& value) {
  if (serverName_ == value) return;
  CloseForChange();
  serverName_ = value;
}

void TSocketConnection::SetSupportCallbacks(bool value) {
  if (supportCallbacks_ == value) return;
  CloseForChange();
  supportCallbacks_ = value;
}

void TSocketConnection::SetConnected(bool value) {
  if (value == Connected()) return;
  if (value) {
    DoConnect();
  } else {
    DoDisconnect();
  }
}

void TSocketConnection::DoConnect() {
  if (serverName_.empty()) throw ESocketError("Missing server name or server GUID");
  AnsiString target = !address_.empty() ? address_ : host_;
  int port = port_;
  if (target.empty()) {
    TSimpleObjectBroker::Server server;
    if (objectBroker_ && objectBroker_->FirstServer(server)) {
      target = server.ComputerName;
      port = server.Port;
    }
  }
  if (target.empty()) throw ESocketError("Cannot connect: no address or host given");
  if (port <= 0 || port > 65535)
    throw ESocketError("Cannot connect to " + target + ": invalid port " + std::to_string(port));
  const std::string endpoint = target + ":" + std::to_string(port);

  // Configurations name their server either way, so an address may be a host name too.
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  AddressList addresses;
  const std::string service = std::to_string(port);
  if (int rc = ::getaddrinfo(target.c_str(), service.c_str(), &hints, &addresses.Head); rc != 0)
    throw ESocketError("Cannot connect to " + endpoint + ": " + ::gai_strerror(rc));

  int error = 0;
  int fd = -1;
  for (addrinfo* a = addresses.Head; a != nullptr && fd < 0; a = a->ai_next)
    fd = ConnectWithin(a->ai_addr, a->ai_addrlen, ConnectTimeoutMs, error);
  if (fd < 0) throw ESocketError("Cannot connect to " + endpoint + ": " + ErrorText(error));
  socket_ = fd;
  appServer_ = Variant(std::make_shared<RemoteServerProxy>(serverName_, endpoint));
  AfterConnect(this);
}

void TSocketConnection::DoDisconnect() {
  appServer_ = Variant();
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  AfterDisconnect(this);
}

}  // namespace krp
