// A form whose configuration names a report server on another machine reaches it through
// krpq07-server exactly as it reaches the server in-process.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "tests/forms/FormsTestSupport.h"
#include "tests/server/DaemonProcess.h"
#include "tests/server/SampleRecord.h"

namespace krp::testing {
namespace {

constexpr const char* kMoment = "2026-01-02 08:30:00";

class RemoteServerTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    FixClock(*ParseMoment(kMoment));  // the daemon's clock stands at the same moment
  }
  void TearDown() override {
    FormsTest::TearDown();
    ReleaseClock();
  }

  TfrmKRPQ07& StartedForm(const std::string& serverInformation) {
    ClientConfiguration(serverInformation);
    TfrmKRPQ07& form = NewForm();
    EXPECT_TRUE(form.InitParams(LoginParams()));
    EXPECT_EQ(form.MessageCodes, "");
    return form;
  }
};

TEST_F(RemoteServerTest, AFormSubmitsThroughTheDaemonAndTheJobIsKeptAsInProcess) {
  const std::string data = temp / "jobs.sqlite";
  DaemonProcess daemon(data, {"--now", kMoment});
  ASSERT_TRUE(daemon.Started());
  TfrmKRPQ07& remote =
      StartedForm("ComputerName=127.0.0.2\r\nServerPort=" + std::to_string(daemon.Port()) + "\r\n");
  TfrmKRPQ07& local = StartedForm("ComputerName=127.0.0.1\r\n");
  ASSERT_FALSE(remote.LocalServer);
  ASSERT_TRUE(local.LocalServer);

  // The calls the submission makes (the record is the one OK builds), answered alike.
  const Variant record = SampleRecord(u"KV");
  const Variant number = remote.AppServer.Call("Request", record);
  EXPECT_EQ(number, Variant(u"00000001"));
  EXPECT_EQ(number, local.AppServer.Call("Request", record));
  EXPECT_EQ(remote.AppServer.Get("ErrorDescript"), Variant(u""));
  EXPECT_EQ(remote.AppServer.Get("SQLType"), local.AppServer.Get("SQLType"));
  const Variant rights = Variant::ArrayOf({u"SDTest", u"KV", u"KRPQ07", u""});
  EXPECT_EQ(remote.AppServer.Call("GetPower", rights), local.AppServer.Call("GetPower", rights));
  // A refused record: "ERROR" and the reason, as in-process.
  EXPECT_EQ(remote.AppServer.Call("Request", u"no record"), Variant(u"ERROR"));
  EXPECT_EQ(local.AppServer.Call("Request", u"no record"), Variant(u"ERROR"));
  EXPECT_EQ(remote.AppServer.Get("ErrorDescript"), local.AppServer.Get("ErrorDescript"));

  // The daemon kept what the in-process server keeps, to the byte.
  partners::PartnerStore kept(data);
  auto there = partners::SubmittedRequests(kept);
  auto here = partners::SubmittedRequests(*store);
  ASSERT_EQ(there.size(), 1u);
  ASSERT_EQ(here.size(), 1u);
  EXPECT_EQ(there[0].JobNumber, here[0].JobNumber);
  EXPECT_EQ(there[0].ProgramID, here[0].ProgramID);
  EXPECT_EQ(there[0].CompanyID, here[0].CompanyID);
  EXPECT_EQ(there[0].UserID, here[0].UserID);
  EXPECT_EQ(there[0].DatabaseID, here[0].DatabaseID);
  EXPECT_EQ(there[0].SubmittedAt, here[0].SubmittedAt);
  EXPECT_EQ(there[0].RecordJson, here[0].RecordJson);

  // The server goes away: the form's next call fails at once with an ordinary error, which
  // the submission counts as the reply "ERROR".
  daemon.Kill(SIGKILL);
  EXPECT_THROW(remote.AppServer.Call("Request", record), Exception);
  EXPECT_FALSE(remote.MainMidas->Connected());
}

}  // namespace
}  // namespace krp::testing
