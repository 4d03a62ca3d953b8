/*
 * Tests TSocketConnection against a FakeWireServer on loopback. Open connects and sends an Open
 * message naming the server object, and AppServer then gives a dispatch proxy whose Invoke, Call
 * and Put each send a CallMessage and wait for a reply. A reply's Outs are written back into
 * by-reference arguments, and an ErrorMessage is raised as the exception class it names. A broken
 * exchange, a refused or silent peer, or missing settings raise ESocketError within the configured
 * timeouts and leave the connection closed. Changing the address or port closes an open
 * connection, and AfterConnect and AfterDisconnect each fire once per connection.
 */
#include "platform/SocketConnection.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "platform/Automation.h"
#include "tests/platform/FakeWireServer.h"

namespace krp {
namespace {

using testing::FakeWireServer;
using Answer = FakeWireServer::Answer;

// A loopback port that is bound but not listening: a connection attempt is refused at once.
class RefusingPort {
 public:
  // The address leaves the port at zero, so bind takes a free port and getsockname reads back
  // which one. listen is never called, so a connect to this port is refused straight away instead
  // of waiting for a timeout.
  RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~RefusingPort() { ::close(fd_); }
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

struct Connection {
  // The connection is created with no owner, so the destructor frees it itself.
  TSocketConnection& Socket = Create<TSocketConnection>(nullptr);
  // The default server name is sent as the Open message's object name, and the proxy reports it as
  // its ClassName.
  explicit Connection(int port, const char* serverName = "ZeredaVididuzS.dmZeredaVididuz") {
    Socket.SetAddress("127.0.0.2");
    Socket.SetPort(port);
    Socket.SetServerName(serverName);
  }
  ~Connection() { Socket.Free(); }
};

// How long a failure took to surface.
template <typename F>
std::chrono::milliseconds Timed(F&& action) {
  // steady_clock measures the elapsed time even if the wall clock is changed during the action.
  auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

TEST(SocketConnectionTest, CallsTravelToTheServersObjectWithTheirOutValuesComingBack) {
  FakeWireServer server(FakeWireServer::Opening([](const wire::CallMessage& call) {
    wire::ReplyMessage reply{Variant(u"00000001"), {}};
    // Writes into every by-reference argument, as a callee filling its out values.
    for (std::size_t i = 0; i < call.Args.size(); ++i)
      if (call.Args[i].ByRef)
        reply.Outs.push_back({static_cast<std::uint16_t>(i), Variant(u"out")});
    // The reply returns "00000001" and fills "out" into each argument the call marked by
    // reference, using the argument's index.
    return FakeWireServer::Send(reply);
  }));
  Connection c(server.Port());
  int connects = 0, disconnects = 0;
  c.Socket.AfterConnect = [&](TObject*) { ++connects; };
  c.Socket.AfterDisconnect = [&](TObject*) { ++disconnects; };
  c.Socket.Open();
  ASSERT_TRUE(c.Socket.Connected());
  Variant appServer = c.Socket.AppServer();
  ASSERT_TRUE(appServer.IsDispatch());
  EXPECT_EQ(appServer.AsDispatch()->ClassName(), "ZeredaVididuzS.dmZeredaVididuz");

  Variant record = Variant::ArrayOf({Variant::ArrayOf({u"KRPQ07", 14}, 1), Variant::Null()});
  Variant result;
  std::vector<Variant> args{record, Variant::ByRef(result)};
  // The second argument is sent by reference, so the "out" in the reply lands in result.
  EXPECT_EQ(appServer.Invoke("Request", args), Variant(u"00000001"));
  EXPECT_EQ(result, Variant(u"out"));
  EXPECT_EQ(args[0], record);  // a by-value argument stays the caller's
  appServer.Put("Mode", 3);

  auto received = server.Received();
  // Three messages reach the server, in order: Open, the Request call, and the property put for
  // Mode.
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(std::get<wire::OpenMessage>(received[0]).ObjectName, "ZeredaVididuzS.dmZeredaVididuz");
  const auto& call = std::get<wire::CallMessage>(received[1]);
  EXPECT_EQ(call.Member, "Request");
  ASSERT_EQ(call.Args.size(), 2u);
  EXPECT_EQ(call.Args[0].Value, record);
  EXPECT_FALSE(call.Args[0].ByRef);
  EXPECT_TRUE(call.Args[1].ByRef);
  const auto& put = std::get<wire::CallMessage>(received[2]);
  EXPECT_EQ(put.Kind, InvokeKind::PropertyPut);
  EXPECT_EQ(put.Args[0].Value, Variant(3));

  // Pointing the connection elsewhere closes it; the proxy a caller kept fails from then on.
  c.Socket.SetPort(server.Port() + 1);
  EXPECT_FALSE(c.Socket.Connected());
  EXPECT_TRUE(c.Socket.AppServer().IsEmpty());
  EXPECT_THROW(appServer.Call("SQLType"), ESocketError);
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(disconnects, 1);
}

TEST(SocketConnectionTest, TheServersErrorIsRaisedAsItsOwnClassAndTheConnectionGoesOn) {
  FakeWireServer server(FakeWireServer::Opening([](const wire::CallMessage& call) {
    if (call.Member == "Nothing")
      return FakeWireServer::Send(wire::ErrorMessage{
          "EOleSysError", static_cast<std::uint32_t>(DISP_E_UNKNOWNNAME), "Unknown name"});
    return FakeWireServer::Send(wire::ReplyMessage{Variant(1), {}});
  }));
  Connection c(server.Port());
  c.Socket.Open();
  Variant appServer = c.Socket.AppServer();
  try {
    appServer.Call("Nothing");
    ADD_FAILURE() << "no error";
  } catch (const EOleSysError& error) {
    EXPECT_EQ(error.ErrorCode, DISP_E_UNKNOWNNAME);
    EXPECT_STREQ(error.what(), "Unknown name");
  }
  // An object cannot travel: refused before anything is sent, and nothing is broken.
  EXPECT_THROW(appServer.Call("Take", Variant(std::make_shared<DispatchObject>("Local"))),
               EOleError);
  EXPECT_TRUE(c.Socket.Connected());
  EXPECT_EQ(appServer.Call("SQLType"), Variant(1));
}

TEST(SocketConnectionTest, AServerThatFailsMidCallGivesAnOrdinaryErrorWithinTheBound) {
  // Case "hangs up mid-answer" sends the first six bytes of this valid frame and then closes.
  const wire::Bytes reply = wire::EncodeFrame(wire::ReplyMessage{Variant(u"00000001"), {}});
  struct Case {
    const char* Name;
    Answer Given;
    const char* Says;
  } cases[] = {
      {"hangs up", {{}, true}, "closed the connection without answering"},
      {"hangs up mid-answer",
       {wire::Bytes(reply.begin(), reply.begin() + 6), true},
       "in the middle of its answer"},
      {"goes quiet", {{}, false}, "no answer within 300 ms"},
      {"sends garbage", {{3, 0, 0, 0, 0x82, 0x63, 0x00}, false}, "answer is malformed"},
      {"announces too much", {{0xff, 0xff, 0xff, 0xff}, false}, "announced a frame of"},
      {"answers out of turn", FakeWireServer::Send(wire::OpenedMessage{}),
       "answered a call with Opened"},
      {"fills a value argument",
       FakeWireServer::Send(wire::ReplyMessage{Variant(), {{0, Variant(1)}}}), "not by reference"},
  };
  // Each case gets its own server and connection, and a 300 ms call timeout. The 10000 ms bound
  // only checks that no case waits far longer than that timeout.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FakeWireServer server(
        FakeWireServer::Opening([&](const wire::CallMessage&) { return c.Given; }));
    Connection connection(server.Port());
    connection.Socket.CallTimeoutMs = 300;
    int disconnects = 0;
    connection.Socket.AfterDisconnect = [&](TObject*) { ++disconnects; };
    connection.Socket.Open();
    Variant appServer = connection.Socket.AppServer();
    auto took = Timed([&] {
      try {
        appServer.Call("Request", 1);
        ADD_FAILURE() << "answered";
      } catch (const ESocketError& error) {
        EXPECT_NE(std::string(error.what()).find(c.Says), std::string::npos) << error.what();
      }
    });
    EXPECT_LT(took.count(), 10000);
    // Past a failed exchange nothing can be read in step: the connection is broken for good,
    // and closing it still says goodbye once.
    EXPECT_FALSE(connection.Socket.Connected());
    // The failed exchange already closed the connection; calling Close afterwards must not fire a
    // second AfterDisconnect.
    EXPECT_THROW(appServer.Call("Request", 1), ESocketError);
    connection.Socket.Close();
    EXPECT_EQ(disconnects, 1);
    EXPECT_TRUE(connection.Socket.AppServer().IsEmpty());
  }
}

TEST(SocketConnectionTest, OpeningFailsAsCreatingTheObjectWouldOrWithAnOrdinaryError) {
  // The server refuses the name: the error creating an unknown class in-process raises.
  FakeWireServer refusing([](const wire::Message&) {
    return Answer{
        wire::EncodeFrame(wire::ErrorMessage{
            "EOleSysError", static_cast<std::uint32_t>(CO_E_CLASSSTRING), "Invalid class string"}),
        true};
  });
  Connection refused(refusing.Port(), "TorvelWorkCenter.Manager");
  try {
    refused.Socket.Open();
    ADD_FAILURE() << "opened";
  } catch (const EOleSysError& error) {
    EXPECT_EQ(error.ErrorCode, CO_E_CLASSSTRING);
  }
  EXPECT_FALSE(refused.Socket.Connected());

  struct Case {
    const char* Name;
    FakeWireServer::Handler Server;
    const char* Says;
  } cases[] = {
      {"a peer that hangs up",
       [](const wire::Message&) {
         return Answer{{}, true};
       },
       "without answering"},
      {"a peer that never answers", [](const wire::Message&) { return Answer{}; },
       "no answer within 300 ms"},
      {"a peer that answers something else",
       [](const wire::Message&) { return FakeWireServer::Send(wire::ReplyMessage{}); },
       "answered Reply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FakeWireServer server(c.Server);
    Connection connection(server.Port());
    // ConnectTimeoutMs bounds the wait for the Opened answer in case "a peer that never answers".
    connection.Socket.ConnectTimeoutMs = 300;
    try {
      connection.Socket.Open();
      ADD_FAILURE() << "opened";
    } catch (const ESocketError& error) {
      EXPECT_NE(std::string(error.what()).find(c.Says), std::string::npos) << error.what();
    }
    EXPECT_FALSE(connection.Socket.Connected());
  }
}

TEST(SocketConnectionTest, ConnectingNeedsAPlaceToGoAndAnObjectToAskFor) {
  RefusingPort refusing;
  Connection c(refusing.Port(), "Server.Object");
  c.Socket.SetAddress("127.0.0.1");
  // The port is bound but not listening, so the connect is refused.
  EXPECT_THROW(c.Socket.Open(), ESocketError);
  EXPECT_FALSE(c.Socket.Connected());

  c.Socket.SetAddress("");
  EXPECT_THROW(c.Socket.Open(), ESocketError);  // nowhere to go

  // This server only has to accept the connection; Open must fail on the empty server name anyway.
  FakeWireServer server(FakeWireServer::Opening([](const wire::CallMessage&) { return Answer{}; }));
  c.Socket.SetAddress("127.0.0.2");
  c.Socket.SetPort(server.Port());
  c.Socket.SetServerName("");
  EXPECT_THROW(c.Socket.Open(), ESocketError);  // nothing to ask for
  EXPECT_FALSE(c.Socket.Connected());
}

TEST(SocketConnectionTest, AHostNameOrTheBrokersFirstServerIsUsedWithoutAnAddress) {
  // localhost names 127.0.0.1, so this server listens there.
  FakeWireServer server(FakeWireServer::Opening([](const wire::CallMessage&) { return Answer{}; }),
                        "127.0.0.1");
  Connection c(server.Port(), "Server.Object");
  // A configuration may name its server in the address.
  c.Socket.SetAddress("localhost");
  c.Socket.Open();
  EXPECT_TRUE(c.Socket.Connected());
  c.Socket.Close();

  c.Socket.SetAddress("10.0.0.1");
  c.Socket.SetHost("localhost");
  // Setting a host clears the address, so this connection goes to localhost, not 10.0.0.1.
  EXPECT_EQ(c.Socket.Address(), "");  // a host replaces the address, and the other way round
  c.Socket.Open();
  EXPECT_TRUE(c.Socket.Connected());
  c.Socket.Close();

  auto& broker = Create<TSimpleObjectBroker>(nullptr);
  broker.Servers().push_back({"10.0.0.9", 1, false});
  broker.Servers().push_back({"127.0.0.1", server.Port(), true});
  c.Socket.SetHost("");
  // With neither host nor address set, Open goes through the broker and reaches the entry that
  // names the fake server's port.
  c.Socket.SetObjectBroker(&broker);
  c.Socket.Open();
  EXPECT_TRUE(c.Socket.Connected());
  broker.Free();
  // Freeing the broker clears the connection's reference to it.
  EXPECT_EQ(c.Socket.ObjectBroker(), nullptr);
}

}  // namespace
}  // namespace krp
