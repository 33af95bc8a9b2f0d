// A livery's share code as a player pastes it. A code that reads must survive being written and read again.
#include "fuzz_quiet.h"
#include "livery/model/car_decal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cs::fuzz::Quiet();
  std::shared_ptr<cs::DLayerRoot> root;
  try {
    root = cs::CarDecal::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
    return 0;
  }
  if (!root) return 0;
  const std::string once = cs::CarDecal::EncodeToString(root.get());
  const std::string twice = cs::CarDecal::EncodeToString(cs::CarDecal::Decode(once).get());
  if (twice != once) std::abort();
  (void)cs::CarDecal::EncodeToBytes(root);
  return 0;
}
