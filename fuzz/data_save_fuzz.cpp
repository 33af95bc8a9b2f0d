// The profile reader: save bytes as they come off the disk or the cloud, through to prepared cars.
// A first byte of 0 hands the rest over as stored; any other packs the rest as the game packs a save,
// so the fuzzer reaches the profile's JSON as well as the unpacking.
#include "core/file_utils.h"
#include "fuzz_data.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cs::fuzz::SetUpData();
  if (size == 0) return 0;
  std::vector<std::uint8_t> bytes;
  if (data[0] == 0) {
    bytes.assign(data + 1, data + size);
  } else {
    bytes = cs::FileUtils::CompressToBinary(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  }
  std::string error;
  auto profile = cs::DataManager::Ins().ParseData(bytes, error);
  if (profile && error.empty()) (void)profile->mainCar();
  return 0;
}
