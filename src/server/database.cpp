/*
 * Wraps a SQLite connection: opening it brings the schema up to date, and Run then executes one
 * statement at a time with bound parameters. Open must succeed before Run can do anything. Results
 * come back as rows of null, integer or text values, which Int and Text convert leniently.
 */
#include "server/database.h"

#include <sqlite3.h>

namespace cs {
namespace {

// Each entry brings the schema from the version before it to its own.
const char* const kMigrations[] = {
    R"(CREATE TABLE accounts(id TEXT PRIMARY KEY, created INTEGER NOT NULL,
         user_name TEXT UNIQUE COLLATE NOCASE, email TEXT UNIQUE COLLATE NOCASE, password TEXT,
         display_name TEXT NOT NULL DEFAULT '', banned_until INTEGER NOT NULL DEFAULT 0,
         deleted_at INTEGER NOT NULL DEFAULT 0, played_seconds INTEGER NOT NULL DEFAULT 0);
       CREATE TABLE devices(hash TEXT PRIMARY KEY, kind TEXT NOT NULL, account TEXT NOT NULL);
       CREATE TABLE sessions(hash TEXT PRIMARY KEY, account TEXT NOT NULL, expires INTEGER NOT NULL);
       CREATE TABLE user_data(account TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,
         updated INTEGER NOT NULL, PRIMARY KEY(account, key));
       CREATE TABLE statistics(account TEXT NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL,
         PRIMARY KEY(account, name));
       CREATE TABLE friends(account TEXT NOT NULL, friend TEXT NOT NULL, PRIMARY KEY(account, friend));
       CREATE TABLE files(account TEXT NOT NULL, name TEXT NOT NULL, modified INTEGER NOT NULL,
         PRIMARY KEY(account, name));
       CREATE TABLE uploads(token TEXT PRIMARY KEY, account TEXT NOT NULL, name TEXT NOT NULL,
         started INTEGER NOT NULL, received INTEGER NOT NULL DEFAULT 0, UNIQUE(account, name));
       CREATE TABLE title_data(key TEXT PRIMARY KEY, value TEXT NOT NULL);
       CREATE TABLE recovery(hash TEXT PRIMARY KEY, account TEXT NOT NULL, expires INTEGER NOT NULL);
       CREATE TABLE failed_logins(subject TEXT PRIMARY KEY, count INTEGER NOT NULL, first INTEGER NOT NULL);
       CREATE TABLE faults(operation TEXT PRIMARY KEY, code INTEGER NOT NULL, remaining INTEGER NOT NULL);
       CREATE TABLE saved_stats(account TEXT PRIMARY KEY, value TEXT NOT NULL, updated INTEGER NOT NULL);)",
};

}  // namespace

Database::~Database() {
  Close();
}

// Can be called repeatedly, since the null pointer marks a closed database. Open and the
// destructor both rely on that.
void Database::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

Status Database::Open(const std::string& path) {
  Close();
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. The message is read from it
    // first, and then it has to be closed.
    Status failure = Status::Failure("cannot open " + path + ": " + sqlite3_errmsg(db_));
    Close();
    return failure;
  }
  // A statement that meets another connection's lock retries for up to 5000 ms before it fails as
  // busy.
  sqlite3_busy_timeout(db_, 5000);
  if (Status s = Run("PRAGMA journal_mode=WAL", {}); !s) return s;
  // SQLite keeps this setting per connection, not in the file, so it is made on every open.
  if (Status s = Run("PRAGMA foreign_keys=ON", {}); !s) return s;
  return Migrate();
}

// user_version holds the number of migrations already applied. A new file reports 0, so entry 0
// runs and sets it to 1; the next open finds 1 and runs nothing. Released entries must therefore
// keep their place, and new ones go at the end.
Status Database::Migrate() {
  std::vector<Row> rows;
  if (Status s = Run("PRAGMA user_version", {}, rows); !s) return s;
  std::int64_t version = rows.empty() ? 0 : Int(rows[0][0]);
  const std::int64_t latest = std::size(kMigrations);
  if (version > latest) return Status::Failure("the database is newer than this service");
  for (; version < latest; ++version) {
    std::string sql = "BEGIN IMMEDIATE;" + std::string(kMigrations[version]) +
                      "PRAGMA user_version=" + std::to_string(version + 1) + ";COMMIT;";
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : "unknown";
      sqlite3_free(error);
      // sqlite3_exec stops at the first error with the transaction still open, so it is rolled
      // back here.
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return Status::Failure("schema upgrade failed: " + message);
    }
  }
  return Status::Success();
}

// Only the first statement in sql is compiled, which is why Migrate uses sqlite3_exec for its
// scripts. Rows are appended to what the caller's vector already holds, and those read before a
// failure stay there.
Status Database::Run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows) {
  if (!db_) return Status::Failure("database not open");
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
    return Status::Failure(sqlite3_errmsg(db_));
  for (std::size_t i = 0; i < params.size(); ++i) {
    // SQLite numbers its parameters from 1.
    int index = static_cast<int>(i) + 1;
    if (const auto* number = std::get_if<std::int64_t>(&params[i]))
      sqlite3_bind_int64(statement, index, *number);
    else if (const auto* text = std::get_if<std::string>(&params[i]))
      sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    else
      sqlite3_bind_null(statement, index);
  }
  int code;
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
    // Stepping goes on even when the caller wants no rows, so that the statement runs to its end.
    if (!rows) continue;
    Row row;
    int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(statement, c)) {
        case SQLITE_NULL:
          row.emplace_back(nullptr);
          break;
        case SQLITE_INTEGER:
          row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, c)));
          break;
        default: {
          // Floating-point values and blobs also arrive as text. The length is asked for after the
          // conversion to text, so it matches the converted bytes and keeps embedded zeros.
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          row.emplace_back(std::string(text ? text : "", sqlite3_column_bytes(statement, c)));
        }
      }
    }
    rows->push_back(std::move(row));
  }
  // The error text is copied before finalize, as later calls on the connection may replace it.
  Status result = code == SQLITE_DONE ? Status::Success() : Status::Failure(sqlite3_errmsg(db_));
  sqlite3_finalize(statement);
  return result;
}

// SQLite counts the last completed INSERT, UPDATE or DELETE, so a SELECT in between leaves the
// number unchanged.
int Database::Changes() const {
  return db_ ? sqlite3_changes(db_) : 0;
}

// Text is read as decimal up to the first character that does not fit: "12ab" gives 12 and "abc"
// gives 0. Null gives 0 too, so a caller cannot tell it from a stored zero.
std::int64_t Database::Int(const Value& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
  if (const auto* text = std::get_if<std::string>(&value)) return std::strtoll(text->c_str(), nullptr, 10);
  return 0;
}

std::string Database::Text(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  return {};
}

}  // namespace cs
