/*
 * Drives the report form's InitParams from end to end through the fixture. It checks the
 * parameters copied onto the form, the database-version and subsystem checks that run before any
 * server connection, and what MessageCodes, MessageTexts and the dialog log hold when a check or
 * the connection fails. LocalPort supplies a loopback port that refuses connections and
 * FakeWireServer one that answers, so the remote TCP path is tried both ways. The last tests call
 * SetupSocketConnection directly under changing client configurations, and build the stand-alone
 * form that acts as its own host.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/forms/FormsTestSupport.h"
#include "tests/platform/FakeWireServer.h"

namespace krp::testing {
namespace {

// A port of every local address: listening only when asked, so that a connection to it
// is either accepted or refused at once.
class LocalPort {
 public:
  // Binds to port zero on every address so the system picks a free port, and getsockname then
  // reads the chosen port back into address. Without listen, a connect is answered at once with a
  // refusal instead of waiting for a timeout.
  explicit LocalPort(bool listening) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
    // A backlog of 4 is enough for the few connections a test makes.
    if (listening) ::listen(fd_, 4);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    // sin_port is in network byte order; ntohs gives the plain number that Port() hands to
    // ServerPort.
    port_ = ntohs(address.sin_port);
  }
  // Closing the socket releases the port when the test's LocalPort goes out of scope.
  ~LocalPort() { ::close(fd_); }
  std::string Port() const { return std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

using InitParamsTest = FormsTest;

TEST_F(InitParamsTest, TheFormTakesItsParametersOnceAndReachesTheReportServerInProcess) {
  ClientConfiguration("ComputerName=127.0.0.1\r\n");
  auto& form = NewForm<TGeneForm>();
  // Five elements: user, company, database, a zero, and 99, which ends up in HostExtra.
  ASSERT_TRUE(form.InitParams(Variant::ArrayOf({"KV", "SDTest", "SDTest", 0, 99})));
  EXPECT_EQ(form.UserID, "KV");
  EXPECT_EQ(form.CompanyID, "SDTest");
  EXPECT_EQ(form.DatabaseID, "SDTest");
  EXPECT_EQ(form.HostExtra, Variant(99));
  EXPECT_EQ(form.ProgramID, "KRPQ07");
  EXPECT_EQ(Utf8(form.Caption()), "主件品號結構表[測試公司]");
  EXPECT_EQ(form.DBVersion, "ZQDB7.2.0000");
  EXPECT_EQ(form.VersionType, 1);
  EXPECT_EQ(form.ConditionCount, 1);
  EXPECT_TRUE(form.LocalServer);
  // 211 is the port used when the configuration names none; the set-up cases below show the same
  // default.
  EXPECT_EQ(form.MainMidas->Port(), 211);
  EXPECT_EQ(form.AppServer.AsDispatch()->ClassName(), partners::kReportServerProgId);
  EXPECT_FALSE(form.MainMidas->Connected());
  EXPECT_TRUE(form.UserSetsEnabled);
  EXPECT_TRUE(form.ClearableControls != nullptr);
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(form.MessageCodes, "");
  // Dialogs() logs every message box the form raises, so an empty log means success showed
  // nothing.
  EXPECT_TRUE(Dialogs().Log().empty());

  // A second time: declined, and nothing changes.
  const Variant server = form.AppServer;
  EXPECT_FALSE(form.InitParams(Variant::ArrayOf({"USER01", "SDCN", "SDCN", 0, ""})));
  EXPECT_EQ(form.UserID, "KV");
  EXPECT_EQ(form.CompanyID, "SDTest");
  EXPECT_TRUE(form.AppServer == server);
  EXPECT_EQ(form.MessageCodes, "");
}

// Each failing case leaves three dialogs: the check's own message, the same pending message shown
// again by the connection set-up, and the closing notice. The form then frees itself once the
// queued messages are processed.
TEST_F(InitParamsTest, FailedChecksStopTheConnectionShowTheirMessagesAndCloseTheForm) {
  struct Case {
    const char* Name;
    Variant Params;
    std::vector<std::string> Codes;  // what MessageCodes holds, in order
    const char* Shown;               // a text the first dialog holds
  };
  const Case cases[] = {
      // Too few parameters: the message stays pending, so the connection set-up refuses
      // and shows the pending log again (as a code of its own, "; " and all).
      {"four parameters",
       Variant::ArrayOf({"KV", "SDTest", "SDTest", 0}),
       {"E;000038; ", "E;000038; ; ", "E;000006; "},
       "主程式傳入的參數不足"},
      // "ZQDB7.1.0000" is before the required "ZQDB7.2.0000".
      {"old database",
       LoginParams("SDOLD"),
       {"E;000438;ZQDB7.2.0000; ", "E;000438;ZQDB7.2.0000; ; ", "E;000006; "},
       "ZQDB7.2.0000"},
  };
  for (const Case& c : cases) {
    Dialogs().ClearLog();
    auto& form = NewForm<TGeneForm>();
    // ObjectRef turns false once the form is freed, which is how the self-close is observed.
    ObjectRef<TGeneForm> alive(&form);
    EXPECT_FALSE(form.InitParams(c.Params)) << c.Name;
    std::string expected;
    // MessageCodes is the plain concatenation of the codes in order, e.g. "E;000038; " +
    // "E;000038; ; " + "E;000006; ".
    for (const std::string& code : c.Codes) expected += code;
    EXPECT_EQ(form.MessageCodes, expected) << c.Name;
    ASSERT_EQ(Dialogs().Log().size(), 3u) << c.Name;
    EXPECT_NE(DialogTexts()[0].find(c.Shown), std::string::npos) << c.Name;
    EXPECT_EQ(DialogTexts()[2], "無法連接報表伺服器, 程式即將關閉!");
    // When the set-up refuses, AppServer is never assigned.
    EXPECT_TRUE(form.AppServer.IsEmpty());
    // The close is posted rather than done at once, so it only takes effect here.
    Application().ProcessMessages();
    EXPECT_FALSE(alive) << c.Name << ": the form closes itself";
  }
}

// Expects the version to be compared field by field as numbers: "ZQDB7.10.0000" passes although it
// sorts before "7.2" as text, and "ZQDB8", with fewer fields, passes as well.
TEST_F(InitParamsTest, ADatabaseVersionThatSortsAtOrAfterTheRequiredOnePasses) {
  // Field by field, numbers as numbers: 7.10 is after 7.2.
  for (const char* version : {"ZQDB7.2.0000", "ZQDB7.3.0000", "ZQDB8", "ZQDB7.10.0000"}) {
    // store is the fixture's database; rewriting SDOLD's version each round makes
    // LoginParams("SDOLD") carry the version under test.
    store->Execute("UPDATE databases SET version = ? WHERE database_id = 'SDOLD'", {version});
    auto& form = NewForm<TGeneForm>();
    EXPECT_TRUE(form.InitParams(LoginParams("SDOLD"))) << version;
    EXPECT_EQ(form.DBVersion, version);
    EXPECT_EQ(form.MessageCodes, "") << version;
  }
  EXPECT_TRUE(Dialogs().Log().empty());
}

TEST_F(InitParamsTest, AFormOfAnotherSubsystemAttemptsNoConnectionButTakesTheParameters) {
  auto& form = NewForm<TfrmBaseGene>();  // "frmBaseGene": "Bas" is not "KRP"
  ObjectRef<TfrmBaseGene> alive(&form);
  // InitParams still returns true: the parameters are taken and only the connection is skipped,
  // with E;000036 both logged and shown.
  EXPECT_TRUE(form.InitParams(LoginParams()));
  EXPECT_EQ(form.MessageCodes, "E;000036; ");
  EXPECT_EQ(DialogTexts(), std::vector<std::string>{"此程式不屬於本系統, 無法執行!"});
  EXPECT_TRUE(form.AppServer.IsEmpty());
  EXPECT_FALSE(form.LocalServer);
  Application().ProcessMessages();
  EXPECT_FALSE(alive);
}

// The name puts the form in the subsystem but maps to no server object. The set-up fails with
// E;000006 alone, and no E;-1 is logged because no connection is tried.
TEST_F(InitParamsTest, AFormThatNamesNoServerObjectTriesNoConnection) {
  struct Unnamed : TfrmBaseGene {
    Unnamed() { SetName("frmKRPQ99"); }  // of the subsystem, but no server object named
  };
  auto& form = NewForm<Unnamed>();
  EXPECT_FALSE(form.InitParams(LoginParams()));
  EXPECT_EQ(form.MessageCodes, "E;000006; ");
  EXPECT_FALSE(form.LocalServer);
  EXPECT_TRUE(form.AppServer.IsEmpty());
}

TEST_F(InitParamsTest, WithoutAnyConfigurationThereIsNoServerToReach) {
  // No installation key: no server list, so the connection keeps its empty address.
  ClearRegistry();
  // After ClearRegistry the form is created with no address, so the connect attempt fails and logs
  // E;-1 ahead of the report code.
  auto& form = NewForm();
  EXPECT_FALSE(form.InitParams(LoginParams()));
  EXPECT_EQ(form.MainMidas->Address(), "");
  // The failed connection attempt is recorded, then reported.
  EXPECT_EQ(form.MessageCodes, "E;-1; E;000006; ");
  EXPECT_FALSE(form.LocalServer);
  EXPECT_TRUE(form.AppServer.IsEmpty());
}

TEST_F(InitParamsTest, ARemoteServerIsReachedOverTcpAndItsAbsenceShowsE000006) {
  // A port that is bound but not listening, so the connect is refused immediately.
  LocalPort refusing(false);
  ClientConfiguration("ComputerName=127.0.0.2\r\nServerPort=" + refusing.Port() + "\r\n");
  auto& form = NewForm<TGeneForm>();
  ObjectRef<TGeneForm> alive(&form);
  EXPECT_FALSE(form.InitParams(LoginParams()));
  EXPECT_EQ(form.MainMidas->Address(), "127.0.0.2");
  EXPECT_FALSE(form.LocalServer);
  // E;-1 carries the socket exception, whose text lands in MessageTexts; only E;000006 reaches a
  // dialog.
  EXPECT_EQ(form.MessageCodes, "E;-1; E;000006; ");
  EXPECT_NE(form.MessageTexts.find("Cannot connect to 127.0.0.2"), std::string::npos);
  EXPECT_EQ(DialogTexts(), std::vector<std::string>{"無法連接報表伺服器, 程式即將關閉!"});
  Application().ProcessMessages();
  EXPECT_FALSE(alive);

  // With a server there the connection is made, and the form's calls travel to it.
  Dialogs().ClearLog();
  // Once the object is opened, the fake server answers each call with a reply holding 2. Received
  // keeps the incoming messages in order, with the open message first.
  testing::FakeWireServer server(testing::FakeWireServer::Opening([](const wire::CallMessage&) {
    return testing::FakeWireServer::Send(wire::ReplyMessage{Variant(2), {}});
  }));
  ClientConfiguration("ComputerName=127.0.0.2\r\nServerPort=" + std::to_string(server.Port()) +
                      "\r\n");
  auto& connected = NewForm<TGeneForm>();
  EXPECT_TRUE(connected.InitParams(LoginParams()));
  EXPECT_TRUE(connected.MainMidas->Connected());
  EXPECT_FALSE(connected.LocalServer);
  EXPECT_EQ(connected.AppServer.Call("SQLType"), Variant(2));
  // The open message names the server object the form asks for.
  EXPECT_EQ(std::get<wire::OpenMessage>(server.Received()[0]).ObjectName,
            "ZeredaVididuzS.dmZeredaVididuz");
  EXPECT_TRUE(Dialogs().Log().empty());
}

// A non-array parameter makes InitParams throw inside itself. The exception is only recorded as
// E;-1 with its text: no dialog is shown and no close is requested, so the form survives
// ProcessMessages.
TEST_F(InitParamsTest, AnExceptionIsRecordedAndTheFormStaysWithoutAskingToClose) {
  auto& form = NewForm<TGeneForm>();
  ObjectRef<TGeneForm> alive(&form);
  EXPECT_FALSE(form.InitParams(Variant("not an array")));
  EXPECT_EQ(form.MessageCodes, "E;-1; ");
  EXPECT_FALSE(form.MessageTexts.empty());
  EXPECT_TRUE(Dialogs().Log().empty());
  Application().ProcessMessages();
  EXPECT_TRUE(alive);
}

// SetupSocketConnection copies the client configuration into the connection. It takes the first
// address of a semicolon-separated ComputerName, ServerPort or else 211, and callbacks only for
// SupportCallBack=Y; each successful call clears the object broker.
TEST_F(InitParamsTest, TheConnectionSetUpTakesTheFirstConfiguredServer) {
  auto& form = NewForm();
  TSocketConnection& connection = *form.MainMidas;
  struct Case {
    std::string Lines;
    const char* Address;
    int Port;
    bool Callbacks;
  } cases[] = {
      {"ComputerName=127.0.0.1\r\n", "127.0.0.1", 211, false},
      {"ComputerName=10.1.1.1;10.1.1.2\r\nServerPort=2000\r\n", "10.1.1.1", 2000, false},
      {"ComputerName=srv\r\nSupportCallBack=Y\r\n", "srv", 211, true},
  };
  for (const Case& c : cases) {
    ClientConfiguration(c.Lines);
    // The broker is set again each round, so the nullptr check that follows proves this call
    // cleared it.
    connection.SetObjectBroker(form.ObjBroker);
    EXPECT_TRUE(form.SetupSocketConnection(connection, *form.ObjBroker)) << c.Lines;
    EXPECT_EQ(connection.Address(), c.Address);
    EXPECT_EQ(connection.Port(), c.Port);
    EXPECT_EQ(connection.SupportCallbacks(), c.Callbacks);
    EXPECT_EQ(connection.ObjectBroker(), nullptr);
  }

  // A pending message stops the set-up: the settings stay, the message is shown again.
  form.ShowMessageCode("W;000014");
  ClientConfiguration("ComputerName=10.9.9.9\r\n");
  EXPECT_FALSE(form.SetupSocketConnection(connection, *form.ObjBroker));
  EXPECT_EQ(connection.Address(), "srv");
  EXPECT_EQ(Dialogs().Log().size(), 2u);
  EXPECT_EQ(form.MessageCodes, "W;000014; W;000014; ; ");

  // No configuration at all: the form's own address stands.
  form.ShowMessageCode("");
  ClearRegistry();
  connection.SetAddress("127.0.0.1");
  EXPECT_TRUE(form.SetupSocketConnection(connection, *form.ObjBroker));
  EXPECT_EQ(connection.Address(), "127.0.0.1");
}

TEST_F(InitParamsTest, TheStandAloneFormIsItsOwnHost) {
  // Under this module file name the form is built as the stand-alone program. It creates its own
  // Manager and AppServer, takes user KV and company SDTest without InitParams being called, and
  // adds the exe notice to its caption.
  SetModuleFileNameOverride(AnsiString("/opt/krp/bin/KRPQ07CT"));
  auto& form = Create<TfrmKRPQ07>(nullptr);
  EXPECT_TRUE(form.Manager.IsDispatch());
  EXPECT_EQ(form.UserID, "KV");
  EXPECT_EQ(form.CompanyID, "SDTest");
  EXPECT_EQ(form.ProgramID, "KRPQ07");
  EXPECT_EQ(Utf8(form.Caption()), "主件品號結構表[您現在執行的是Exe版本!][測試公司]");
  EXPECT_TRUE(form.AppServer.IsDispatch());
  EXPECT_EQ(form.MessageCodes, "");
}

}  // namespace
}  // namespace krp::testing
