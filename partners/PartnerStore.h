#pragma once
// The partners' one SQLite database: message templates, databases and their versions,
// system information, the program master, report settings, note and sign-off codes, the
// item master, user rights, saved condition sets and every submitted report request.
// A new database (in memory unless a file is named) is seeded from the SQL that ships
// with the partners; a file keeps what the partners wrote, job numbers included. A file is
// kept in write-ahead-log mode with full syncing: a transaction that has committed is on
// the disk, whatever happens to the process afterwards, and readers in other processes
// (a host, a test) see it while a server writes.
//
// Texts are UTF-8 inside; the partners answer them as byte strings in the database code
// page (setting "DatabaseCodePage", 950 unless the data says otherwise), as a server whose
// database holds Big5 text would.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/Variant.h"

struct sqlite3;
struct sqlite3_stmt;

namespace krp::partners {

// The store could not open, seed, read or write its database.
class EPartnerStoreError : public Exception {
 public:
  using Exception::Exception;
};

// A value bound to a statement parameter.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;
// One result row; SQL NULL as nullopt, everything else as its text.
using SqlRow = std::vector<std::optional<std::string>>;

// The SQL the partners' databases are seeded with (compiled into the library).
std::string_view SeedSql();

class PartnerStore {
 public:
  static constexpr const char* kInMemory = ":memory:";

  // Opens (creating when needed) the database at path and seeds it when it holds no data
  // yet. Raises EPartnerStoreError when the file cannot be opened or seeded.
  explicit PartnerStore(const std::string& path = kInMemory);
  ~PartnerStore();
  PartnerStore(const PartnerStore&) = delete;
  PartnerStore& operator=(const PartnerStore&) = delete;

  const std::string& Path() const { return path_; }

  std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlValue>& params = {}) const;
  // Runs one statement; returns the number of rows it changed.
  int Execute(std::string_view sql, const std::vector<SqlValue>& params = {});
  std::int64_t LastInsertRowId() const;
  // Runs work all or nothing: rolled back when it raises (the exception goes on to the
  // caller), else committed when it returns, or, inside a batch, with the batch.
  void InTransaction(const std::function<void()>& work);

  // Group commit: between BeginBatch and CommitBatch the work of many calls shares one
  // transaction, synced to the disk once. A server answers those calls only after
  // CommitBatch has returned, so nothing it answered is lost. RollbackBatch undoes all of it.
  void BeginBatch();
  void CommitBatch();
  void RollbackBatch();
  bool InBatch() const;

  // A value of the settings table, or the fallback when it has none.
  std::string Setting(std::string_view name, std::string_view fallback = {}) const;
  int IntSetting(std::string_view name, int fallback) const;

  // The code page the partners' text answers are in.
  int DatabaseCodePage() const { return codePage_; }
  // A UTF-8 text as the byte string a database answer carries.
  Variant DbText(std::string_view utf8) const;
  // A row of texts as a 0-based array of database byte strings (NULL as the empty text).
  Variant DbRow(const SqlRow& row) const;
  // The UTF-8 text of an argument: byte strings are read in the database code page (the
  // module sends keys after its database conversion), wide strings as they are, other
  // values through their text form.
  std::string TextOf(const Variant& value) const;

  // The process clock, which the partners stamp records with.
  TDateTime Now() const;
  // "yyyy-mm-dd hh:nn:ss.zzz" of Now().
  std::string Stamp() const;

 private:
  // Statements are prepared once per text and kept: preparing costs more than running the
  // short statements the partners run, and a server runs the same few for every call. A
  // statement is leased to one caller at a time and handed back reset.
  struct Lease {
    const PartnerStore* Store;
    std::string Sql;
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, Lease>;
  Statement Prepare(std::string_view sql, const std::vector<SqlValue>& params) const;
  void Seed();
  void Close();

  std::string path_;
  sqlite3* db_ = nullptr;
  int codePage_ = 950;
  mutable std::mutex cacheMutex_;
  mutable std::map<std::string, sqlite3_stmt*, std::less<>> idle_;
};

}  // namespace krp::partners
