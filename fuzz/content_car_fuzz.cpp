// A rival's car data as it arrives from the room: packed NanoBuf bytes read into a car record, prepared and
// built into a car with its physics as an online race builds a member's car, then run a few steps and taken
// down. A first byte of 0 hands the rest over packed as received; any other packs the rest first, so the
// fuzzer reaches the record itself.
#include "core/file_utils.h"
#include "data/car_data.h"
#include "fuzz_car.h"
#include "online/player.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cs::fuzz::SetUpCars();
  if (size == 0) return 0;
  cs::Online::Player rival;
  rival.carSB.Valid = true;
  rival.carSB.data.assign(data + 1, data + size);
  if (data[0] != 0) rival.carSB.data = cs::FileUtils::Compress(std::span<const std::uint8_t>(data + 1, size - 1));
  const auto car = rival.DecodeCarData("rival");
  if (!car) return 0;
  // The hosted livery is a download, fuzzed as livery images on their own.
  car->liveryUrl.clear();
  std::string error;
  if (!car->InitRuntime(nullptr, &error)) return 0;
  cs::CarStructure* built = cs::car_objects::CreateCarObject(cs::fuzz::FuzzWorld(), car, true, false);
  if (!built) return 0;
  cs::fuzz::Step(3);
  built->GetNode().Destroy();
  cs::fuzz::Step(1);
  return 0;
}
