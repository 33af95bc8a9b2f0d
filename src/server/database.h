#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>
#include "engine/base/status.h"

struct sqlite3;

namespace cs {

// One SQLite connection in WAL mode. Every value reaches SQL as a bound parameter.
class Database {
 public:
  using Value = std::variant<std::nullptr_t, std::int64_t, std::string>;
  using Row = std::vector<Value>;

  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  Status Open(const std::string& path);
  void Close();

  // Runs one statement; the rows it returns, or a failure.
  Status Run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows = nullptr);
  Status Run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>& rows) {
    return Run(sql, params, &rows);
  }
  // Rows changed by the last statement.
  int Changes() const;

  static std::int64_t Int(const Value& value);
  static std::string Text(const Value& value);

 private:
  Status Migrate();

  sqlite3* db_ = nullptr;
};

}  // namespace cs
