/*
 * Exercises the report server object as forms reach it through its prog id, and the PartnerStore
 * beneath it. Request checks the record it is given; it then either answers a new job number and
 * keeps the request in the store, or answers ERROR and leaves a reason in ErrorDescript. GetPower
 * answers a user's rights for a program. The fixture tests run on a fresh in-memory store with a
 * fixed clock, while the file and store tests open their own stores and drive batches and
 * transactions directly.
 */
#include "partners/ReportServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "PartnersFixture.h"
#include "platform/Exceptions.h"
#include "platform/VariantJson.h"

namespace krp::partners {
namespace {

using ReportServerTest = PartnersTest;

// A database file of this process alone (tests run in parallel processes).
std::filesystem::path TempDatabase(const std::string& name) {
  // The process id in the name keeps parallel test processes apart, and removing any leftover file
  // means the store starts from nothing.
  auto path = std::filesystem::path(testing::TempDir()) /
              ("partners-" + name + "-" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(path);
  return path;
}

TEST_F(ReportServerTest, AcceptedRequestsGetIncreasingJobNumbersAndAreKept) {
  Variant server = CreateOleObject(kReportServerProgId);
  Variant first = FreshFormRecord(u"KV");
  Variant reply = server.Call("Request", first);
  // With the default settings job numbers have eight zero-padded digits, and a successful request
  // leaves ErrorDescript empty.
  EXPECT_EQ(reply, Variant(u"00000001"));
  EXPECT_EQ(server.Get("ErrorDescript"), Variant(u""));
  EXPECT_EQ(server.Call("Request", RecordWithoutConditions(u"USER01")), Variant(u"00000002"));

  // SubmittedRequests reads back the kept rows in job order, with the ids taken from the record's
  // header.
  auto kept = SubmittedRequests(*store_);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].JobNumber, "00000001");
  EXPECT_EQ(kept[0].ProgramID, "KRPQ07");
  EXPECT_EQ(kept[0].CompanyID, "SDTest");
  EXPECT_EQ(kept[0].UserID, "KV");
  EXPECT_EQ(kept[0].DatabaseID, "SDTest");
  EXPECT_EQ(kept[0].SubmittedAt, "2004-01-02 08:30:00.000");  // when the server took it
  EXPECT_EQ(VariantFromJson(kept[0].RecordJson), first);      // typed: bounds and kinds survive
  EXPECT_EQ(kept[1].UserID, "USER01");
}

TEST_F(ReportServerTest, JobNumbersStayUniqueWhateverWidthTheSettingsAskFor) {
  Variant server = CreateOleObject(kReportServerProgId);
  const std::pair<const char*, const char16_t*> cases[] = {
      {"40", u"00000000000000000001"}, {"40", u"00000000000000000002"}, {"-3", u"3"}, {"2", u"04"}};
  for (const auto& [digits, job] : cases) {
    // JobNumberDigits is rewritten before each request, and the counter goes on regardless: "40"
    // gives twenty digits, "-3" gives no padding ("3"), and "2" pads 4 to "04".
    store_->Execute("UPDATE settings SET value = ? WHERE name = 'JobNumberDigits'",
                    {std::string(digits)});
    EXPECT_EQ(server.Call("Request", FreshFormRecord(u"KV")), Variant(job)) << digits;
  }
}

TEST_F(ReportServerTest, RefusedRequestsAnswerErrorWithAReasonAndKeepNothing) {
  Variant server = CreateOleObject(kReportServerProgId);
  Variant shortHeader = FreshFormRecord(u"KV");
  // Redim(8) makes the header [1..8], and its element-count field is set to agree, so the check
  // must refuse the length itself.
  shortHeader[0].Redim(8);
  shortHeader[0][2] = Variant(8);
  Variant wrongCount = FreshFormRecord(u"KV");
  // A condition count of 5 disagrees with the thirteen conditions the record carries.
  wrongCount[0][3] = Variant(5);
  Variant noProgram = FreshFormRecord(u"KV");
  noProgram[0][1] = Variant(u" ");
  Variant badKind = FreshFormRecord(u"KV");
  badKind[0][2] = Variant(u"fourteen");
  Variant periodicWithoutSchedule = FreshFormRecord(u"KV");
  // Growing the record to [0..4] makes it a periodic job, but its header still has category "R"
  // and no valid schedule, so it is refused.
  periodicWithoutSchedule.Redim(4);
  // An Empty value, a bare string and a one-element array are refused too, and each refusal must
  // leave a non-empty reason.
  const Variant refused[] = {Variant(),
                             Variant(u"KRPQ07"),
                             Variant::ArrayOf({Variant(1)}),
                             shortHeader,
                             wrongCount,
                             noProgram,
                             badKind,
                             periodicWithoutSchedule};
  for (const auto& record : refused) {
    SCOPED_TRACE(VariantToJson(record));
    EXPECT_EQ(server.Call("Request", record), Variant(u"ERROR"));
    EXPECT_FALSE(server.Get("ErrorDescript").AsWideString().empty());
  }
  // RefuseNextRequest makes the next request fail with the given reason even though the record is
  // good.
  PartnerScript::RefuseNextRequest("伺服器忙碌中");
  EXPECT_EQ(server.Call("Request", FreshFormRecord(u"KV")), Variant(u"ERROR"));
  EXPECT_EQ(server.Get("ErrorDescript"), Variant(u"伺服器忙碌中"));
  // None of the refused requests was kept.
  EXPECT_TRUE(SubmittedRequests(*store_).empty());

  // The next good request still gets the first job number, and clears the reason.
  EXPECT_EQ(server.Call("Request", FreshFormRecord(u"KV")), Variant(u"00000001"));
  EXPECT_EQ(server.Get("ErrorDescript"), Variant(u""));
}

TEST_F(ReportServerTest, ADryRunChecksAndAnswersTheNumberTheJobWouldHaveAndKeepsNothing) {
  Variant real = CreateOleObject(kReportServerProgId);
  // Passing true to NewReportServer gives a dry-run server on the same store. It answers DRYRUN-
  // plus the number the next real job would take, without using it up, so two dry runs both name
  // 00000001.
  Variant dry(NewReportServer(*store_, true));
  EXPECT_EQ(dry.Call("Request", FreshFormRecord()), Variant(u"DRYRUN-00000001"));
  EXPECT_EQ(dry.Call("Request", FreshFormRecord()), Variant(u"DRYRUN-00000001"));
  EXPECT_TRUE(SubmittedRequests(*store_).empty());
  Variant malformed = FreshFormRecord();
  // Element 12 set to 9 lies outside 1..4. The reason gives the path, the element's meaning, what
  // was expected and what came.
  malformed[0][12] = Variant(std::int32_t{9});
  EXPECT_EQ(dry.Call("Request", malformed), Variant(u"ERROR"));
  EXPECT_EQ(dry.Get("ErrorDescript"),
            Variant(u"[0][12] 通知方式: 應為 1 到 4 的整數, 收到 整數 9"));
  // A real job takes the number; the next dry run names the one after it.
  EXPECT_EQ(real.Call("Request", FreshFormRecord()), Variant(u"00000001"));
  EXPECT_EQ(dry.Call("Request", FreshFormRecord()), Variant(u"DRYRUN-00000002"));
  EXPECT_EQ(SubmittedRequests(*store_).size(), 1u);
}

TEST_F(ReportServerTest, RightsAndSqlTypeHaveTheShapesTheFormReads) {
  Variant server = CreateOleObject(kReportServerProgId);
  // SQLType reads as the 32-bit integer 1.
  EXPECT_EQ(server.Get("SQLType"), Variant(std::int32_t{1}));
  struct Case {
    const char16_t* Database;
    const char16_t* User;
    const char16_t* Program;
    const char16_t* Rights;
    const char16_t* Text2;
  };
  const Case cases[] = {
      {u"SDTest", u"KV", u"KRPQ07", u"000000,Y,Y,YYYYYYYY,,", u"系統管理者"},
      {u"SDTest", u"USER01", u"KRPQ07", u"000100,Y,N,YYYYYYNN,,", u"一般使用者"},
      {u"SDTest", u"USER02", u"KRPQ07", u"000200,N,N,YYYY,,", u"臨時人員"},
      {u"SDTest", u"USER02", u"KRPQ01", u"", u""},  // rights for one program only
      {u"SDOLD", u"USER01", u"KRPQ07", u"", u""},
  };
  for (const auto& c : cases) {
    // GetPower takes a zero-based [database, user, program, ""] array and answers [0..3], with
    // rights in 1, a text in 2 and a wide string in 3. An unknown database, user or program
    // answers empty strings rather than throwing.
    Variant reply = server.Call("GetPower", Variant::ArrayOf({Variant(c.Database), Variant(c.User),
                                                              Variant(c.Program), Variant(u"")}));
    ASSERT_EQ(reply.Bounds(), (std::vector<ArrayBound>{{0, 3}}));
    EXPECT_EQ(reply[1], Variant(c.Rights)) << Utf16ToUtf8(c.User);
    EXPECT_EQ(reply[2], Variant(c.Text2));
    EXPECT_TRUE(reply[3].IsWideString());
  }
  // The form sends [0..3]; another shape is a fault of the caller's, not an unknown user.
  for (const Variant& request :
       {Variant(u"SDTest"),
        Variant::ArrayOf({Variant(u"SDTest"), Variant(u"KV"), Variant(u"KRPQ07")}),
        Variant::ArrayOf({Variant(u"SDTest"), Variant(u"KV"), Variant(u"KRPQ07"), Variant(u"")},
                         1)})
    EXPECT_THROW(server.Call("GetPower", request), EOleError) << VariantToJson(request);
}

TEST(ReportServerFileTest, JobNumbersKeepIncreasingAcrossAReopenedFileStore) {
  auto path = TempDatabase("jobs");
  // Each submission builds a new server on the given store, so the numbering has to come from the
  // store, not from the server object.
  auto submit = [](PartnerStore& store) {
    Variant server(NewReportServer(store));
    return server.Call("Request", FreshFormRecord(u"KV")).AsWideString();
  };
  {
    PartnerStore store(path.string());
    // What committed is on the disk, and readers elsewhere see it while the store writes.
    EXPECT_EQ(store.Query("PRAGMA journal_mode")[0][0], "wal");
    EXPECT_EQ(store.Query("PRAGMA synchronous")[0][0], "2");  // full
    EXPECT_EQ(submit(store), u"00000001");
    EXPECT_EQ(submit(store), u"00000002");
    // Even after every kept request is deleted and the file reopened, the next number is 00000003,
    // so numbering does not depend on the rows kept.
    store.Execute("DELETE FROM requests");  // a cleared history must not reuse numbers
  }
  {
    PartnerStore store(path.string());
    EXPECT_EQ(submit(store), u"00000003");
    // Reopening does not seed again.
    EXPECT_EQ(store.Query("SELECT COUNT(*) FROM condition_sets")[0][0], "1");
  }
  std::filesystem::remove(path);
}

TEST(PartnerStoreTest, ABatchKeepsEachCallsWorkAllOrNothingAndCommitsItTogether) {
  // A store built without a path, as in the fixture.
  PartnerStore store;
  Variant server(NewReportServer(store));
  auto users = [&] {
    std::vector<std::string> kept;
    for (auto& request : SubmittedRequests(store))
      kept.push_back(request.JobNumber + " " + request.UserID);
    return kept;
  };
  // Work done while the batch is open is kept only once CommitBatch runs.
  store.BeginBatch();
  EXPECT_TRUE(store.InBatch());
  EXPECT_EQ(server.Call("Request", FreshFormRecord(u"A")), Variant(u"00000001"));
  // Work that fails inside the batch goes alone; the batch goes on.
  EXPECT_THROW(store.InTransaction([&] {
    store.Execute("DELETE FROM requests");
    throw EPartnerStoreError("failed half-way");
  }),
               EPartnerStoreError);
  EXPECT_TRUE(store.InBatch());
  EXPECT_EQ(server.Call("Request", FreshFormRecord(u"B")), Variant(u"00000002"));
  store.CommitBatch();
  EXPECT_FALSE(store.InBatch());
  EXPECT_EQ(users(), (std::vector<std::string>{"00000001 A", "00000002 B"}));

  // A batch rolled back keeps nothing; its numbers were never answered.
  store.BeginBatch();
  server.Call("Request", FreshFormRecord(u"C"));
  // The rollback discards C, so the number C was given is handed out again, and D gets 00000003.
  store.RollbackBatch();
  EXPECT_EQ(users(), (std::vector<std::string>{"00000001 A", "00000002 B"}));
  EXPECT_EQ(server.Call("Request", FreshFormRecord(u"D")), Variant(u"00000003"));
}

TEST(PartnerStoreTest, AFileThatCannotBeOpenedOrSeededIsAClearError) {
  // A path in a folder that does not exist fails in the constructor with EPartnerStoreError.
  EXPECT_THROW(PartnerStore("/nonexistent-folder/partners.db"), EPartnerStoreError);
  auto path = TempDatabase("foreign");
  {
    PartnerStore foreign(path.string());         // seeded
    // Setting user_version to 0 makes the file look unseeded while its tables remain, so opening
    // it again fails with EPartnerStoreError.
    foreign.Execute("PRAGMA user_version = 0");  // looks new again, but its tables exist
  }
  EXPECT_THROW(PartnerStore(path.string()), EPartnerStoreError);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace krp::partners
