/*
 * Connects a socket connection to an application-server object. DoConnect picks the target
 * (Address, else Host, else the broker's first enabled server), opens a channel and asks for
 * ServerName within one shared time bound, then wraps the channel in a proxy kept as AppServer.
 * The proxy turns each late-bound call into a call message and copies the reply's out values into
 * by-reference arguments. The connection and every copy of the proxy share one channel, so closing
 * it, or the proxy refusing a bad reply, ends calls through all of them.
 */
#include "platform/SocketConnection.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <variant>

#include "platform/Automation.h"

namespace krp {

// The broker publishes no properties.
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

// The application server of an open connection: every call travels to the server's object
// and back. It may outlive the connection (a form keeps a copy); then its calls fail.
class RemoteServerProxy : public AutomationObject {
 public:
  RemoteServerProxy(std::string serverName, std::shared_ptr<WireChannel> channel, int timeoutMs)
      : serverName_(std::move(serverName)), channel_(std::move(channel)), timeoutMs_(timeoutMs) {}
  std::string ClassName() const override { return serverName_; }

  Variant Invoke(std::string_view name, InvokeKind kind, std::span<Variant> args) override {
    wire::CallMessage call{kind, std::string(name), {}};
    call.Args.reserve(args.size());
    // Each argument is sent as its dereferenced value plus whether it is by reference, the only
    // arguments the reply may fill.
    for (const Variant& arg : args) call.Args.push_back({arg.Deref(), arg.IsByRef()});
    wire::Message answer = channel_->Exchange(call, timeoutMs_);
    if (auto* error = std::get_if<wire::ErrorMessage>(&answer)) wire::RaiseError(*error);
    auto* reply = std::get_if<wire::ReplyMessage>(&answer);
    if (!reply) Refuse("answered a call with " + wire::Describe(answer));
    // Every out value is checked before any is assigned, so a bad reply leaves all arguments
    // untouched.
    for (wire::OutValue& out : reply->Outs) {
      if (out.Index >= args.size() || !args[out.Index].IsByRef())
        Refuse("sent an out value for argument " + std::to_string(out.Index) +
               ", which is not by reference");
    }
    for (wire::OutValue& out : reply->Outs) args[out.Index].AssignOut(out.Value);
    return std::move(reply->Result);
  }

 private:
  [[noreturn]] void Refuse(const std::string& what) {
    // Closing the shared channel makes the connection report not Connected and fails later calls
    // through any copy of this proxy.
    channel_->Close();
    throw ESocketError("The server at " + channel_->Endpoint() + " " + what);
  }

  std::string serverName_;
  std::shared_ptr<WireChannel> channel_;
  int timeoutMs_;
};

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
  // No AfterDisconnect here; when BeforeDestruction already disconnected, channel_ is empty.
  if (channel_) channel_->Close();
}

void TSocketConnection::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // A connection going away says goodbye as a closed one does.
  if (channel_) DoDisconnect();
}

void TSocketConnection::CloseForChange() {
  if (channel_) DoDisconnect();
}

void TSocketConnection::SetAddress(const AnsiString& value) {
  if (address_ == value) return;
  CloseForChange();
  address_ = value;
  // Address and Host exclude each other: a non-empty value clears the other, an empty one leaves
  // it.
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
  // Returns only when nothing would change. A channel a failed call closed reports not Connected
  // yet is still set, so Close tears it down and Open reconnects.
  if (value == Connected() && (value || !channel_)) return;
  // A connection a failed call broke is still torn down, and goodbye said, once.
  if (channel_) DoDisconnect();
  if (value) DoConnect();
}

void TSocketConnection::DoConnect() {
  if (serverName_.empty()) throw ESocketError("Missing server name or server GUID");
  // The broker, and its port, is used only when Address and Host are both empty.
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
  // One bound for connecting and being handed the object.
  const auto started = std::chrono::steady_clock::now();
  std::shared_ptr<WireChannel> channel = WireChannel::Connect(target, port, ConnectTimeoutMs);
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - started)
                         .count();
  // Example: with 3000 ms and 2400 spent connecting, asking for the object may wait 600 ms; if
  // connecting used it all, the wait is still 1 ms.
  const int left = std::max(1, ConnectTimeoutMs - static_cast<int>(spent));
  wire::Message answer = channel->Exchange(wire::OpenMessage{serverName_}, left);
  // Each failure closes the new channel before raising; channel_ is set only on success, so a
  // failed open leaves the connection closed.
  if (auto* error = std::get_if<wire::ErrorMessage>(&answer)) {
    channel->Close();
    wire::RaiseError(*error);
  }
  if (!std::holds_alternative<wire::OpenedMessage>(answer)) {
    channel->Close();
    throw ESocketError("The server at " + channel->Endpoint() + " answered " +
                       wire::Describe(answer) + " when asked for " + serverName_);
  }
  channel_ = std::move(channel);
  // CallTimeoutMs is copied here, so changing it affects only the next open.
  appServer_ = Variant(std::make_shared<RemoteServerProxy>(serverName_, channel_, CallTimeoutMs));
  AfterConnect(this);
}

void TSocketConnection::DoDisconnect() {
  // Requires channel_ to be set. The handler sees Connected false and AppServer unassigned.
  appServer_ = Variant();
  channel_->Close();
  channel_.reset();
  AfterDisconnect(this);
}

}  // namespace krp
