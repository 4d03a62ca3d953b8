/*
 * Wraps one SQLite connection opened in serialized mode, with a cache of prepared statements that
 * Query and Execute share. Prepare takes an idle statement for the same SQL text or compiles a new
 * one, then binds the parameters. It hands the statement out in a unique_ptr whose Lease deleter
 * resets it and puts it back in the cache. The constructor sets WAL and full sync for files, seeds
 * a new database, and reads the code page that DbText, DbRow and TextOf convert with.
 * InTransaction and the batch calls decide on nesting from SQLite's autocommit state.
 */
#include "partners/PartnerStore.h"

#include <sqlite3.h>

#include <memory>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/FormatSettings.h"
#include "platform/SysUtils.h"

namespace krp::partners {
namespace {

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
  throw EPartnerStoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

}  // namespace

PartnerStore::PartnerStore(const std::string& path) : path_(path) {
  // FULLMUTEX lets several threads use the one connection; CREATE makes the file when it is
  // missing.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 usually returns a handle even when it fails, so the message is read from
    // that handle before it is closed. A null handle means SQLite could not allocate one.
    std::string message = "cannot open partner database \"" + path +
                          "\": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    sqlite3_close(db_);
    db_ = nullptr;
    throw EPartnerStoreError(message);
  }
  // A statement waits up to 2000 ms for another connection's lock before it reports busy.
  sqlite3_busy_timeout(db_, 2000);
  try {
    if (path != kInMemory) {
      Query("PRAGMA journal_mode=WAL");
      Execute("PRAGMA synchronous=FULL");
    }
    auto version = Query("PRAGMA user_version");
    // A user_version of 0, which a new file has, or a missing value, triggers seeding.
    if (version.empty() || !version[0][0] || *version[0][0] == "0") Seed();
    codePage_ = IntSetting("DatabaseCodePage", CP_BIG5);
  } catch (...) {
    Close();
    throw;
  }
}

PartnerStore::~PartnerStore() {
  Close();
}

void PartnerStore::Close() {
  // Cached statements are finalized first, because sqlite3_close refuses to close a connection
  // that still has unfinalized statements.
  for (auto& [sql, statement] : idle_) sqlite3_finalize(statement);
  idle_.clear();
  sqlite3_close(db_);
  db_ = nullptr;
}

void PartnerStore::Lease::operator()(sqlite3_stmt* statement) const {
  // Reset and cleared before going back to the cache, so the next lease starts unstepped, with
  // every parameter NULL.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  std::lock_guard lock(Store->cacheMutex_);
  // Another caller prepared the same text meanwhile: one idle copy is enough.
  if (!Store->idle_.emplace(Sql, statement).second) sqlite3_finalize(statement);
}

PartnerStore::Statement PartnerStore::Prepare(std::string_view sql,
                                              const std::vector<SqlValue>& params) const {
  sqlite3_stmt* raw = nullptr;
  {
    std::lock_guard lock(cacheMutex_);
    // Taking the statement out of idle_ is what leases it. A second caller with the same SQL finds
    // nothing and prepares its own copy, which Lease finalizes if a copy is already idle.
    if (auto it = idle_.find(sql); it != idle_.end()) {
      raw = it->second;
      idle_.erase(it);
    }
  }
  if (raw == nullptr && sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                           SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    Fail(db_, "cannot prepare \"" + std::string(sql) + "\"");
  }
  // Wrapped before binding, so a bind that fails below still sends the statement back to the cache
  // through the deleter.
  Statement statement(raw, Lease{this, std::string(sql)});
  int index = 1;
  for (const auto& param : params) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(param)) {
      rc = sqlite3_bind_null(raw, index);
    } else if (const auto* number = std::get_if<std::int64_t>(&param)) {
      rc = sqlite3_bind_int64(raw, index, *number);
    } else {
      const auto& text = std::get<std::string>(param);
      // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string may go away
      // afterwards.
      rc = sqlite3_bind_text(raw, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) Fail(db_, "cannot bind parameter " + std::to_string(index));
    ++index;
  }
  return statement;
}

void PartnerStore::Seed() {
  // All or nothing: a half-seeded file would look seeded the next time it is opened.
  std::string script = "BEGIN;\n" + std::string(SeedSql()) + "\nCOMMIT;";
  char* error = nullptr;
  if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = "cannot seed partner database \"" + path_ + "\": " + (error ? error : "");
    sqlite3_free(error);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw EPartnerStoreError(message);
  }
}

std::vector<SqlRow> PartnerStore::Query(std::string_view sql,
                                        const std::vector<SqlValue>& params) const {
  Statement statement = Prepare(sql, params);
  std::vector<SqlRow> rows;
  const int columns = sqlite3_column_count(statement.get());
  for (;;) {
    int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) Fail(db_, "cannot read \"" + std::string(sql) + "\"");
    SqlRow row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      // NULL stays apart from the empty text as nullopt; numbers and other types are read in
      // SQLite's text form.
      if (sqlite3_column_type(statement.get(), c) == SQLITE_NULL) {
        row.emplace_back(std::nullopt);
      } else {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), c));
        row.emplace_back(
            std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), c))));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

int PartnerStore::Execute(std::string_view sql, const std::vector<SqlValue>& params) {
  Statement statement = Prepare(sql, params);
  int rc = sqlite3_step(statement.get());
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(db_, "cannot run \"" + std::string(sql) + "\"");
  // sqlite3_changes counts the rows of the latest INSERT, UPDATE or DELETE on the connection;
  // other statements leave the previous count standing.
  return sqlite3_changes(db_);
}

std::int64_t PartnerStore::LastInsertRowId() const {
  return sqlite3_last_insert_rowid(db_);
}

void PartnerStore::InTransaction(const std::function<void()>& work) {
  // Inside a batch a savepoint undoes this work alone and leaves the rest of the batch.
  const bool nested = InBatch();
  Execute(nested ? "SAVEPOINT work" : "BEGIN IMMEDIATE");
  try {
    work();
  } catch (...) {
    // Called through sqlite3_exec, not Execute, so a failed rollback cannot throw over the
    // exception being rethrown. ROLLBACK TO leaves the savepoint open, so RELEASE follows it.
    sqlite3_exec(db_, nested ? "ROLLBACK TO work; RELEASE work" : "ROLLBACK", nullptr, nullptr,
                 nullptr);
    throw;
  }
  Execute(nested ? "RELEASE work" : "COMMIT");
}

void PartnerStore::BeginBatch() {
  Execute("BEGIN IMMEDIATE");
}

void PartnerStore::CommitBatch() {
  Execute("COMMIT");
}

void PartnerStore::RollbackBatch() {
  if (InBatch()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool PartnerStore::InBatch() const {
  // Autocommit is off exactly while a transaction is open on this connection, whoever began it.
  return sqlite3_get_autocommit(db_) == 0;
}

std::string PartnerStore::Setting(std::string_view name, std::string_view fallback) const {
  auto rows = Query("SELECT value FROM settings WHERE name = ?", {std::string(name)});
  if (rows.empty() || !rows[0][0]) return std::string(fallback);
  return *rows[0][0];
}

int PartnerStore::IntSetting(std::string_view name, int fallback) const {
  return StrToIntDef(Setting(name), fallback);
}

Variant PartnerStore::DbText(std::string_view utf8) const {
  return Variant(Utf8ToAnsi(utf8, codePage_));
}

Variant PartnerStore::DbRow(const SqlRow& row) const {
  std::vector<Variant> items;
  items.reserve(row.size());
  for (const auto& cell : row) items.push_back(DbText(cell.value_or(std::string())));
  return Variant::ArrayOf(std::move(items));
}

std::string PartnerStore::TextOf(const Variant& value) const {
  const Variant& v = value.Deref();
  if (v.IsEmptyOrNull()) return {};
  if (v.IsAnsiString()) return AnsiToUtf8(v.AsString(), codePage_);
  if (v.IsWideString()) return Utf16ToUtf8(v.AsWideString());
  return AnsiToUtf8(v.AsString());
}

TDateTime PartnerStore::Now() const {
  return krp::Now();
}

std::string PartnerStore::Stamp() const {
  // Fixed separators: the stamp must not follow a host's or a test's process settings.
  return FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", Now(), FormatSettings{});
}

}  // namespace krp::partners
