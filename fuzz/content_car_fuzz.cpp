// A rival's car data as it arrives from the room: packed NanoBuf bytes read into a car record, then
// prepared as the game prepares a car it is about to build. A first byte of 0 hands the rest over packed
// as received; any other packs the rest first, so the fuzzer reaches the record itself.
#include "core/file_utils.h"
#include "data/car_data.h"
#include "data/player_data.h"
#include "fuzz_data.h"
#include "wire/nano_buf.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cs::fuzz::SetUpData();
  if (size == 0) return 0;
  std::shared_ptr<cs::CarData> car;
  try {
    std::vector<std::uint8_t> packed(data + 1, data + size);
    if (data[0] != 0) packed = cs::FileUtils::Compress(std::span<const std::uint8_t>(data + 1, size - 1));
    const auto bytes = cs::FileUtils::Decompress(packed);
    if (bytes.empty()) return 0;
    car = cs::Pelnet::NanoBuf::Decode<cs::CarData>(bytes, 1);
  } catch (const std::exception&) {
    return 0;
  }
  if (!car) return 0;
  std::string error;
  (void)car->InitRuntime(cs::PlayerData::CreatePlayer(""), &error);
  return 0;
}
