// Tagged text as chat, bulletins and translations bring it, split into styled runs.
#include "engine/base/text.h"
#include "engine/ui/rich_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u32string text = cs::Utf8ToCodePoints(std::string_view(reinterpret_cast<const char*>(data), size));
  const cs::ui::TextStyle base;
  for (const auto& run : cs::ui::ParseRichText(text, base)) (void)cs::CodePointsToUtf8(run.text);
  (void)cs::ui::ParseRichText(text, base, false);
  return 0;
}
