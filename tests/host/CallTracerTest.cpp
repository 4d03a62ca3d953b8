/*
 * Checks the call tracer in two ways. First, each partner object resolves to a fixed readable
 * name, and any other object keeps the name it was built with. Second, a tracer writes JSON call
 * events to the captured writer only while it exists. With trace off, only report server calls are
 * written; with trace on, every call is written, with its arguments as they stand after the call
 * and an error text where the call threw.
 */
#include "host/CallTracer.h"

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "platform/CodePage.h"
#include "platform/VariantJson.h"

namespace krp::host {
namespace {

using testing::CapturedEvents;

// An object that is none of the partners, with an out argument and a member that fails.
class Echo : public DispatchObject {
 public:
  // Fill assigns an array of its first argument and 7 to its second, by-reference argument and
  // answers true, so the trace can show an out argument's value after the call.
  Echo() : DispatchObject("Test.Echo") {
    Method("Fill", [](std::span<Variant> args) {
      args[1].AssignOut(Variant::ArrayOf({Arg(args, 0), 7}));
      return Variant(true);
    });
  }
};

class CallTracerTest : public testing::PartnersTest {
 protected:
  // Each call makes a fresh manager from its ProgId; the other partners below come from its Com_
  // accessors.
  Variant Manager() { return CreateOleObject(partners::kWorkCenterManagerProgId); }
  // Collects the JSON lines the tracer writes, compared whole at the end of each test.
  CapturedEvents events_;
};

TEST_F(CallTracerTest, EveryPartnerGoesByItsStableName) {
  Variant manager = Manager();
  const std::pair<Variant, const char*> cases[] = {
      {manager, "manager"},
      {manager.Call("Com_VarManager"), "variable manager"},
      {manager.Call("Com_Validator"), "validator"},
      {manager.Call("Com_F2Window"), "F2 window"},
      {manager.Call("Com_Counter"), "counter"},
      {manager.Call("Com_Phrase"), "phrase"},
      {CreateOleObject(partners::kInputDayProgId), "date quick-pick"},
      {CreateOleObject(partners::kReportServerProgId), "report server"},
      {Variant(std::make_shared<Echo>()), "Test.Echo"},
  };
  // Only the report server answers true to IsReportServer; every other case, the test object
  // included, must answer false.
  for (const auto& [object, name] : cases) {
    EXPECT_EQ(PartnerObjectName(*object.AsDispatch()), name);
    EXPECT_EQ(IsReportServer(*object.AsDispatch()), std::string(name) == "report server");
  }
}

TEST_F(CallTracerTest, WithoutTraceOnlyTheReportServerIsReported) {
  {
    // Trace is off, so the VersionType read leaves no line; the block scope destroys the tracer
    // before the read that follows it.
    CallTracer tracer(events_.Writer(), false);
    Manager().Get("VersionType");
    Variant server = CreateOleObject(partners::kReportServerProgId);
    server.Call("GetPower", Variant::ArrayOf({u"SDTest", u"nobody", u"KRPQ07", u""}));
  }
  // Proves nothing more is written once the tracer has been destroyed.
  Manager().Get("VersionType");  // the tracer is gone
  EXPECT_EQ(events_.Lines(), std::vector<std::string>{
                                 R"({"event":"call","object":"report server","name":"GetPower",)"
                                 R"("args":[{"lo":0,"items":["SDTest","nobody","KRPQ07",""]}],)"
                                 R"("reply":{"lo":0,"items":["nobody","","",""]}})"});
}

TEST_F(CallTracerTest, TraceShowsArgumentsAfterTheCallAndErrorsInPlaceOfTheReply) {
  CallTracer tracer(events_.Writer(), true);
  Variant echo(std::make_shared<Echo>());
  Variant out;
  // The expected args show out as the array Fill assigned, not as the empty value passed in, so
  // arguments are recorded after the call returns.
  echo.Call("Fill", u"許", Variant::ByRef(out));
  std::string unknownName;
  try {
    Manager().Call("NoSuchMember", 1);
  } catch (const std::exception& error) {
    // The exception text is converted from the ANSI code page to UTF-8 so it can be compared with
    // the error field of the JSON line.
    unknownName = AnsiToUtf8(error.what());
  }
  EXPECT_EQ(events_.Lines(),
            (std::vector<std::string>{
                R"({"event":"call","object":"Test.Echo","name":"Fill",)"
                R"("args":["許",{"lo":0,"items":["許",7]}],"reply":true})",
                R"({"event":"call","object":"manager","name":"NoSuchMember","args":[1],"error":)" +
                    JsonQuote(unknownName) + "}"}));
  // Keeps the comparison from passing on an empty error text.
  EXPECT_FALSE(unknownName.empty());
}

}  // namespace
}  // namespace krp::host
