#include "platform/SocketConnection.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/Automation.h"

namespace krp {
namespace {

// A loopback port that is bound, and listening only when asked: with no listener a
// connection attempt is refused at once.
class LoopbackPort {
 public:
  explicit LoopbackPort(bool listening) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
    if (listening) ::listen(fd_, 4);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackPort() { ::close(fd_); }
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

struct Connection {
  TSocketConnection& Socket = Create<TSocketConnection>(nullptr);
  ~Connection() { Socket.Free(); }
};

TEST(SocketConnectionTest, AnOpenConnectionHasAProxyThatSaysTheRemoteProtocolIsMissing) {
  LoopbackPort server(true);
  Connection c;
  int connects = 0, disconnects = 0;
  c.Socket.AfterConnect = [&](TObject*) { ++connects; };
  c.Socket.AfterDisconnect = [&](TObject*) { ++disconnects; };
  c.Socket.SetAddress("127.0.0.1");
  c.Socket.SetPort(server.Port());
  c.Socket.SetServerName("ZeredaVididuzS.dmZeredaVididuz");
  c.Socket.Open();
  ASSERT_TRUE(c.Socket.Connected());
  Variant appServer = c.Socket.AppServer();
  ASSERT_TRUE(appServer.IsDispatch());
  try {
    appServer.Call("Request", Variant::ArrayOf({1}));
    ADD_FAILURE() << "the proxy answered";
  } catch (const EAppServerUnavailable& error) {
    EXPECT_NE(std::string(error.what()).find("remote protocol"), std::string::npos);
  }
  // Pointing the connection elsewhere closes it.
  c.Socket.SetPort(server.Port() + 1);
  EXPECT_FALSE(c.Socket.Connected());
  EXPECT_TRUE(c.Socket.AppServer().IsEmpty());
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(disconnects, 1);
}

TEST(SocketConnectionTest, ConnectingFailsWithAnOrdinaryExceptionAndStaysClosed) {
  LoopbackPort refusing(false);
  Connection c;
  c.Socket.SetServerName("Server.Object");
  c.Socket.SetAddress("127.0.0.1");
  c.Socket.SetPort(refusing.Port());
  EXPECT_THROW(c.Socket.Open(), ESocketError);
  EXPECT_FALSE(c.Socket.Connected());

  c.Socket.SetAddress("");
  EXPECT_THROW(c.Socket.Open(), ESocketError);  // nowhere to go

  LoopbackPort listening(true);
  c.Socket.SetAddress("127.0.0.1");
  c.Socket.SetPort(listening.Port());
  c.Socket.SetServerName("");
  EXPECT_THROW(c.Socket.Open(), ESocketError);  // nothing to ask for
  EXPECT_FALSE(c.Socket.Connected());
}

TEST(SocketConnectionTest, AHostNameOrTheBrokersFirstServerIsUsedWithoutAnAddress) {
  LoopbackPort server(true);
  Connection c;
  c.Socket.SetServerName("Server.Object");
  // A configuration may name its server in the address.
  c.Socket.SetAddress("localhost");
  c.Socket.SetPort(server.Port());
  c.Socket.Open();
  EXPECT_TRUE(c.Socket.Connected());
  c.Socket.Close();

  c.Socket.SetAddress("10.0.0.1");
  c.Socket.SetHost("localhost");
  EXPECT_EQ(c.Socket.Address(), "");  // a host replaces the address, and the other way round
  c.Socket.SetPort(server.Port());
  c.Socket.Open();
  EXPECT_TRUE(c.Socket.Connected());
  c.Socket.Close();

  auto& broker = Create<TSimpleObjectBroker>(nullptr);
  broker.Servers().push_back({"10.0.0.9", 1, false});
  broker.Servers().push_back({"127.0.0.1", server.Port(), true});
  c.Socket.SetHost("");
  c.Socket.SetObjectBroker(&broker);
  c.Socket.Open();
  EXPECT_TRUE(c.Socket.Connected());
  broker.Free();
  EXPECT_EQ(c.Socket.ObjectBroker(), nullptr);
}

}  // namespace
}  // namespace krp
