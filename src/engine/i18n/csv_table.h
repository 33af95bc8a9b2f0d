#pragma once
// Comma-separated tables as the translators edit them: quoted fields, doubled quotes, line breaks inside quotes.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cs::i18n {

/// Rows of fields, the header row first. Every row holds as many fields as the header.
struct CsvTable {
  std::vector<std::vector<std::string>> rows;
};

/// Why a table could not be read: the line (from 1) and what is wrong there.
struct CsvError {
  int line = 0;
  std::string message;
};

/// Reads `text` (UTF-8, with or without a byte order mark, LF or CRLF line ends). Short rows are padded with
/// empty fields; a row longer than the header, a quote left open or text after a closing quote is an error.
std::variant<CsvTable, CsvError> ParseCsv(std::string_view text);

}  // namespace cs::i18n
