#pragma once
// The multi-tier data client's socket connection and its simple object broker, as the
// option forms use them: a connection names a server host (by address or by name) and a
// port, and the application-server object it wants there; connecting opens a TCP
// connection to that host.
//
// Only the transport exists so far. Once connected, AppServer is a proxy object whose
// every call raises EAppServerUnavailable: the remote call protocol of the application
// server is not built yet. A form that reaches its server in-process (address
// "127.0.0.1") creates the server object itself and never asks the connection for it.
//
// Connecting fails with ESocketError (an ordinary exception) when nothing accepts the
// connection within ConnectTimeoutMs, when the host name cannot be resolved, or when no
// server name is set.
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Strings.h"
#include "platform/Variant.h"
#include "platform/ui/Component.h"
#include "platform/ui/Events.h"

namespace krp {

class ESocketError : public Exception {
 public:
  using Exception::Exception;
};

// A call on the application-server proxy of a connection whose remote protocol is missing.
class EAppServerUnavailable : public Exception {
 public:
  using Exception::Exception;
};

// A list of server hosts a connection may use when it has no address or host of its own.
class TSimpleObjectBroker : public TComponent {
  KRP_CLASS(TSimpleObjectBroker, TComponent)
  TSimpleObjectBroker();

  struct Server {
    AnsiString ComputerName;
    int Port = 211;
    bool Enabled = true;
  };
  std::vector<Server>& Servers() { return servers_; }
  const std::vector<Server>& Servers() const { return servers_; }
  // The first enabled server; false when there is none.
  bool FirstServer(Server& server) const;

 private:
  std::vector<Server> servers_;
};

class TSocketConnection : public TComponent {
  KRP_CLASS(TSocketConnection, TComponent)
  TSocketConnection();
  ~TSocketConnection() override;

  // An IP address or a host name; when set it is used instead of Host.
  const AnsiString& Address() const { return address_; }
  void SetAddress(const AnsiString& value);
  // A host name, resolved when connecting.
  const AnsiString& Host() const { return host_; }
  void SetHost(const AnsiString& value);
  int Port() const { return port_; }
  void SetPort(int value);
  // The programmatic name of the application-server object.
  const AnsiString& ServerName() const { return serverName_; }
  void SetServerName(const AnsiString& value);
  bool SupportCallbacks() const { return supportCallbacks_; }
  void SetSupportCallbacks(bool value);
  // Used for the host and port when neither Address nor Host is set.
  TSimpleObjectBroker* ObjectBroker() const { return objectBroker_.Get(); }
  void SetObjectBroker(TSimpleObjectBroker* value) { objectBroker_ = value; }

  bool Connected() const { return socket_ >= 0; }
  // Opens or closes the connection; opening raises ESocketError on failure.
  void SetConnected(bool value);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }

  // The application-server object of an open connection; unassigned while closed.
  Variant AppServer() const { return appServer_; }

  // How long a connection attempt may wait for the server to accept.
  int ConnectTimeoutMs = 3000;

  TNotifyEvent AfterConnect;
  TNotifyEvent AfterDisconnect;

 protected:
  void BeforeDestruction() override;

 private:
  void DoConnect();
  void DoDisconnect();
  // Changing where the connection points closes it first, as the platform's did.
  void CloseForChange();

  AnsiString address_;
  AnsiString host_;
  int port_ = 211;
  AnsiString serverName_;
  bool supportCallbacks_ = true;
  ObjectRef<TSimpleObjectBroker> objectBroker_;
  int socket_ = -1;
  Variant appServer_;
};

}  // namespace krp
