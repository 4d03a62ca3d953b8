#pragma once
// The multi-tier data client's socket connection and its simple object broker, as the
// option forms use them: a connection names a server host (by address or by name) and a
// port, and the application-server object it wants there. Opening connects over TCP and
// asks the server for that object; AppServer then answers late-bound calls by carrying
// each one to the server and its answer back (platform/Wire.h, docs/wire.md), with
// by-reference arguments filled and a server's error raised as the same exception class.
// Calls are synchronous, as the forms expect, and every wait is bounded: opening by
// ConnectTimeoutMs, each call by CallTimeoutMs. A form that reaches its server in-process
// (address "127.0.0.1") creates the server object itself and never asks the connection.
//
// Opening fails with ESocketError (an ordinary exception) when nothing accepts the
// connection in time, the host name cannot be resolved, no server name is set, or the
// server does not answer as a server; with the server's own error (an unknown object name
// is "Invalid class string", as creating it in-process would be) when it refuses. A call
// on a connection that failed, timed out or was closed raises ESocketError.
#include <memory>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Strings.h"
#include "platform/Variant.h"
#include "platform/WireChannel.h"
#include "platform/ui/Component.h"
#include "platform/ui/Events.h"

namespace krp {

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
  // Kept as configured; the wire carries no call-backs, so it changes nothing.
  bool SupportCallbacks() const { return supportCallbacks_; }
  void SetSupportCallbacks(bool value);
  // Used for the host and port when neither Address nor Host is set.
  TSimpleObjectBroker* ObjectBroker() const { return objectBroker_.Get(); }
  void SetObjectBroker(TSimpleObjectBroker* value) { objectBroker_ = value; }

  // Open, and not broken by a failed call.
  bool Connected() const { return channel_ && channel_->IsOpen(); }
  // Opens or closes the connection; opening raises ESocketError on failure.
  void SetConnected(bool value);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }

  // The application-server object of an open connection; unassigned while closed.
  Variant AppServer() const { return appServer_; }

  // How long opening may wait for the server to accept and to hand out its object.
  int ConnectTimeoutMs = 3000;
  // How long one call may wait for its answer; a server that takes longer counts as gone.
  // Read when the connection opens.
  int CallTimeoutMs = 30000;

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
  std::shared_ptr<WireChannel> channel_;
  Variant appServer_;
};

}  // namespace krp
