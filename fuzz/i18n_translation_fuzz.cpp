// The translation table read from CSV text, then every language it names looked up.
#include "engine/i18n/localization.h"
#include "fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cs::fuzz::Quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  cs::i18n::Localization table;
  if (table.ImportCsv(text, "fuzz.csv")) return 0;
  for (const std::string& language : std::vector<std::string>(table.Languages())) {
    table.SetLanguage(language);
    (void)table.Translate("HP");
    (void)table.Translate("Menu/Start");
    (void)table.Translate("", language);
  }
  // A second import over the first replaces and adds.
  (void)table.ImportCsv(text.substr(size / 2), "fuzz-2.csv");
  return 0;
}
