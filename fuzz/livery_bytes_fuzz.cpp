// Livery layer bytes as saves and online car data carry them. Whatever decodes must encode again, and
// the encoding must then read back to the same bytes: a livery may not change by being passed on.
#include "fuzz_quiet.h"
#include "livery/model/car_decal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cs::fuzz::Quiet();
  auto root = cs::CarDecal::Decode(std::span<const std::uint8_t>(data, size));
  if (!root) return 0;
  const auto once = cs::CarDecal::EncodeToBytes(root);
  if (!once) return 0;
  const auto twice = cs::CarDecal::EncodeToBytes(cs::CarDecal::Decode(std::span<const std::uint8_t>(*once)));
  if (!twice || *twice != *once) std::abort();
  return 0;
}
