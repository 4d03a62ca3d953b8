// Calls through the socket connection and the daemon's network side answer as the same
// calls made in-process do: results, out values, errors and their classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

#include "lib/PeriodicSchedule.h"
#include "partners/Partners.h"
#include "platform/Clock.h"
#include "platform/SocketConnection.h"
#include "platform/VariantJson.h"
#include "server/RemoteObjects.h"
#include "tests/server/ServerTestSupport.h"

namespace krp::testing {
namespace {

constexpr const char* kTestObject = "Test.Callee";

// A callee with the habits the module's partners have: out values written through
// by-reference arguments, properties, and errors of several classes.
class Callee : public DispatchObject {
 public:
  Callee() : DispatchObject(kTestObject) {
    // Echo returns its first argument unchanged. The "by-reference argument the callee leaves"
    // case calls it with a by-reference 7, so that untouched out slot must come back as it went.
    Method("Echo", [](std::span<Variant> args) { return Arg(args, 0); });
    // CheckValue's shape: a Boolean answer and the rows in an out argument.
    Method("Query", [](std::span<Variant> args) {
      // Fewer than two arguments fail with DISP_E_BADPARAMCOUNT, which the "wrong argument count"
      // case reaches by passing one. CallOn puts the code into the error text, so the remote side
      // must carry it too.
      if (args.size() < 2) throw EOleSysError("Query wants two arguments", DISP_E_BADPARAMCOUNT);
      // The second argument, passed by reference, receives a two-item array of the first argument
      // and a Null. The answer is true unless the first argument is empty.
      args[1].AssignOut(Variant::ArrayOf({Arg(args, 0), Variant::Null()}));
      return Variant(!Arg(args, 0).IsEmpty());
    });
    Method("Convert",
           [](std::span<Variant> args) { return Variant(Arg(args, 0).AsInteger() * 2); });
    // Indexes the first argument by the second; the out-of-bounds case passes a one-item array and
    // index 3.
    Method("Index", [](std::span<Variant> args) { return Arg(args, 0)[Arg(args, 1).AsInteger()]; });
    Method("Fault",
           [](std::span<Variant>) -> Variant { throw std::logic_error("a fault of the callee"); });
    // Returns the callee itself as a value, which the test expects to fail with EOleError over the
    // connection.
    Method("Itself", [this](std::span<Variant>) { return Variant(shared_from_this()); });
    Property(
        "Value", [this] { return value_; }, [this](const Variant& v) { value_ = v; });
    // There is a getter and no setter, so a PropertyPut must fail alike on both sides.
    Property("ReadOnly", [] { return Variant(1); });
  }

 private:
  Variant value_ = Variant(u"initial");
};

// The daemon serves the report server's objects plus this callee under kTestObject, so one daemon
// answers both kinds of case.
server::RemoteObjects TestObjects(partners::PartnerStore& store) {
  server::RemoteObjects objects = server::ReportServerObjects(store);
  objects.Add(kTestObject, [] { return std::make_shared<Callee>(); });
  return objects;
}

struct Outcome {
  Variant Result;
  std::vector<Variant> Outs;
  std::string Error;  // "class: message"
};

// Runs one invocation and captures three things: its result, the error as dynamic class plus any
// OLE code and message, and the argument values afterwards. byRef needs an entry for each value. A
// true entry passes a reference to values[i], so what the callee writes through it lands in values
// and comes back as Outs.
Outcome CallOn(const Variant& object, const std::string& member, InvokeKind kind,
               std::vector<Variant> values, const std::vector<bool>& byRef) {
  Outcome outcome;
  std::vector<Variant> args(values.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    args[i] = byRef[i] ? Variant::ByRef(values[i]) : values[i];
  try {
    outcome.Result = InvokeObject(*object.AsDispatch(), member, kind, args);
  } catch (const Exception& error) {
    std::string code;
    if (auto* ole = dynamic_cast<const EOleSysError*>(&error))
      code = " " + std::to_string(ole->ErrorCode);
    // Both sides of a comparison run in this process, so equal typeid names mean the same
    // exception class, e.g. EOleSysError with code DISP_E_BADPARAMCOUNT on both.
    outcome.Error = typeid(error).name() + code + ": " + error.what();
  }
  outcome.Outs = values;
  return outcome;
}

class RemoteCallTest : public ::testing::Test {
 protected:
  // The daemon's store. localStore also starts empty, so both sides number their first job alike.
  partners::PartnerStore store;
  partners::PartnerStore localStore;  // the in-process calls' own, as the daemon's is its own
  InProcessDaemon daemon{TestObjects(store), &store};

  TSocketConnection& Connect(const char* name) {
    TSocketConnection& c = Create<TSocketConnection>(nullptr);
    connections_.emplace_back(&c);
    c.SetAddress("127.0.0.3");
    c.SetPort(daemon.Port());
    c.SetServerName(name);
    c.Open();
    return c;
  }
  void TearDown() override {
    for (auto* c : connections_) c->Free();
  }

 private:
  std::vector<TSocketConnection*> connections_;
};

TEST_F(RemoteCallTest, ACallAnswersRemotelyAsItDoesInProcess) {
  Variant remote = Connect(kTestObject).AppServer();
  Variant local = Variant(std::make_shared<Callee>());
  Variant reportServer = Connect(partners::kReportServerProgId).AppServer();
  Variant localReportServer = partners::NewReportServer(localStore);
  // One periodic job kept on both sides: monthly, with the previous month as its range.
  ScopedFixedClock clock(EncodeDateTime(DateParts{2004, 1, 2, 8, 30, 0, 0}));
  TCycle monthly;
  monthly.Style = cs_EveryMonths;
  TCycleRange range;
  range.StartYmd = "20031115";
  // The entry is written with '|' to be readable and turned into the real field separator here.
  AnsiString entry = "0|sp03|Y|-1|1|1|0|Y|-1|1|2|0|D|1";
  std::replace(entry.begin(), entry.end(), '|', kDynamicFieldSeparator);
  const Variant periodic =
      PeriodicSampleRecord(ScheduleArray("08:00", CycleArray(monthly), CycleRangeArray(range)),
                           Variant::ArrayOf({Variant(1), Variant(entry)}));
  // Each store is new, so the first job on each side gets 00000001, the number the NextRuns cases
  // ask for.
  ASSERT_EQ(reportServer.Call("Request", periodic), Variant(u"00000001"));
  ASSERT_EQ(localReportServer.Call("Request", periodic), Variant(u"00000001"));

  struct Case {
    const char* Name;
    bool ReportServer;
    std::string Member;
    InvokeKind Kind;
    std::vector<Variant> Args;
    std::vector<bool> ByRef;
  } cases[] = {
      {"a value comes back as it went",
       false,
       "Echo",
       InvokeKind::Method,
       {SampleRecord(u"KV")},
       {false}},
      {"out values fill by-reference arguments",
       false,
       "Query",
       InvokeKind::Method,
       {u"A-001", Variant()},
       {false, true}},
      {"a by-reference argument the callee leaves", false, "Echo", InvokeKind::Method, {7}, {true}},
      {"a property is written", false, "Value", InvokeKind::PropertyPut, {u"written"}, {false}},
      {"and read", false, "Value", InvokeKind::PropertyGet, {}, {}},
      {"a read-only property refuses writing",
       false,
       "ReadOnly",
       InvokeKind::PropertyPut,
       {2},
       {false}},
      {"an unknown member", false, "NoSuchMember", InvokeKind::Method, {1}, {false}},
      {"a wrong argument count", false, "Query", InvokeKind::Method, {1}, {false}},
      {"a conversion error", false, "Convert", InvokeKind::Method, {u"abc"}, {false}},
      {"an index out of bounds",
       false,
       "Index",
       InvokeKind::Method,
       {Variant::ArrayOf({1}), 3},
       {false, false}},
      {"the report server refuses bad rights arguments",
       true,
       "GetPower",
       InvokeKind::Method,
       {u"x"},
       {false}},
      {"and answers the rights",
       true,
       "GetPower",
       InvokeKind::Method,
       {Variant::ArrayOf({u"SDTest", u"KV", u"KRPQ07", u""})},
       {false}},
      {"and its SQL type", true, "SQLType", InvokeKind::PropertyGet, {}, {}},
      {"and its last error", true, "ErrorDescript", InvokeKind::PropertyGet, {}, {}},
      {"and the next runs of a periodic job",
       true,
       "NextRuns",
       InvokeKind::Method,
       {u"00000001", 3},
       {false, false}},
      {"and refuses a job it does not have",
       true,
       "NextRuns",
       InvokeKind::Method,
       {u"00000009", 3},
       {false, false}},
  };
  // Each case runs against the remote object and then its in-process twin, so state carries from
  // case to case on both sides. For example, "written" is put into Value before the next case
  // reads it, and errors, results and out values must match exactly.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Outcome there =
        CallOn(c.ReportServer ? reportServer : remote, c.Member, c.Kind, c.Args, c.ByRef);
    Outcome here =
        CallOn(c.ReportServer ? localReportServer : local, c.Member, c.Kind, c.Args, c.ByRef);
    EXPECT_EQ(there.Error, here.Error);
    EXPECT_EQ(there.Result, here.Result);
    EXPECT_EQ(there.Outs, here.Outs);
  }
  // The clock is at 2004-01-02 08:30 and the job runs at 08:00 monthly, so the next run is
  // 2004-02-01 08:00. Its range is the month before, 20040101 to 20040131, and the short number
  // "1" finds job 00000001.
  EXPECT_EQ(VariantToJson(reportServer.Call("NextRuns", u"1", 1)),
            R"({"lo":0,"items":[{"lo":0,"items":[{"date":"2004-02-01 08:00:00.000"},)"
            R"({"lo":1,"items":[{"lo":0,"items":["\u0004","20040101","20040131"]},)"
            R"("20031115","20031201"]}]}]})");
  // An object cannot come back over the connection: the call fails, the connection stays.
  EXPECT_THROW(remote.Call("Itself"), EOleError);
  // A fault that is no ordinary exception reaches the client as an ordinary error.
  EXPECT_THROW(remote.Call("Fault"), Exception);
  // After both failures the same connection still answers an ordinary call.
  EXPECT_EQ(remote.Call("Echo", 5), Variant(5));
}

TEST_F(RemoteCallTest, OnlyObjectsServedRemotelyCanBeOpenedWhateverTheProcessRegistered) {
  // Registered only in this process, it must be refused like a name the daemon keeps for its own
  // use and a name that matches nothing.
  RegisterAutomationClass("Test.InProcessOnly", [] { return std::make_shared<Callee>(); });
  for (const char* name : {"Test.InProcessOnly", "TorvelWorkCenter.Manager", "No.Such.Object"}) {
    TSocketConnection& c = Create<TSocketConnection>(nullptr);
    c.SetAddress("127.0.0.3");
    c.SetPort(daemon.Port());
    c.SetServerName(name);
    try {
      c.Open();
      ADD_FAILURE() << name << " was opened";
    } catch (const EOleSysError& error) {
      // Each refusal looks the same to the client: CO_E_CLASSSTRING and "Invalid class string".
      EXPECT_EQ(error.ErrorCode, CO_E_CLASSSTRING);
      EXPECT_STREQ(error.what(), "Invalid class string");
    }
    EXPECT_FALSE(c.Connected());
    c.Free();
    const auto log = daemon.Log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
      return line.find("refused object \"" + std::string(name) + "\"") != std::string::npos;
    })) << name;
  }
  // Unregistered so the registration does not outlive this test.
  UnregisterAutomationClass("Test.InProcessOnly");
  // Names match without regard to case, as creating the object in-process matches them.
  EXPECT_TRUE(Connect("zeredavididuzs.DMZEREDAVIDIDUZ").Connected());
}

}  // namespace
}  // namespace krp::testing
