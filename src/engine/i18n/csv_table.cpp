/*
 * Parses comma-separated text in one forward pass into rows as wide as the first non-blank one.
 * Read asks ReadRow for each row, which asks ReadField for each field, and all of them advance the
 * same position and line counter. The first failure records its error and passes false up to Read,
 * which returns it in place of a table.
 */
#include "engine/i18n/csv_table.h"

#include <fmt/format.h>

namespace cs::i18n {
namespace {

class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
  }

  std::variant<CsvTable, CsvError> Read() {
    CsvTable table;
    while (at_ < text_.size()) {
      std::vector<std::string> row;
      // Remembered because ReadRow moves the counter on, by several lines when quoted fields
      // contain breaks.
      const int rowLine = line_;
      if (!ReadRow(row)) return error_;
      // A line holding just "" looks the same here and is skipped as well.
      if (row.size() == 1 && row[0].empty()) continue;  // blank line
      if (!table.rows.empty()) {
        const std::size_t width = table.rows.front().size();
        if (row.size() > width)
          return CsvError{rowLine, fmt::format("{} fields, but the header names only {}", row.size(), width)};
        row.resize(width);
      }
      table.rows.push_back(std::move(row));
    }
    return table;
  }

 private:
  bool ReadRow(std::vector<std::string>& row) {
    for (;;) {
      std::string field;
      if (!ReadField(field)) return false;
      row.push_back(std::move(field));
      if (at_ >= text_.size()) return true;
      const char c = text_[at_++];
      // Going round again after a comma means a trailing one still yields an empty last field,
      // even at the end of the text: "a," gives "a" and "".
      if (c == ',') continue;
      if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
      ++line_;
      return true;
    }
  }

  bool ReadField(std::string& field) {
    if (at_ < text_.size() && text_[at_] == '"') return ReadQuoted(field);
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == ',' || c == '\n' || c == '\r') break;
      if (c == '"') return Fail(line_, "a quote inside a field that does not start with one");
      field += c;
      ++at_;
    }
    return true;
  }

  bool ReadQuoted(std::string& field) {
    const int startLine = line_;
    ++at_;
    for (;;) {
      if (at_ >= text_.size()) return Fail(startLine, "a quoted field is never closed");
      const char c = text_[at_++];
      if (c == '"') {
        // A doubled quote stands for one, so "a""b" reads as a"b. Any other quote closes the
        // field, leaving the position on the separator for ReadRow.
        if (at_ < text_.size() && text_[at_] == '"') {
          field += '"';
          ++at_;
          continue;
        }
        if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\n' && text_[at_] != '\r')
          return Fail(line_, "text after a closing quote");
        return true;
      }
      if (c == '\n') ++line_;
      field += c;
    }
  }

  // Returns false so that a caller can record the error and give up in one statement.
  bool Fail(int line, std::string message) {
    error_ = CsvError{line, std::move(message)};
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  CsvError error_;
};

}  // namespace

std::variant<CsvTable, CsvError> ParseCsv(std::string_view text) {
  return CsvReader(text).Read();
}

}  // namespace cs::i18n
