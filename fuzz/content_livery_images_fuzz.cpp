// Livery image bytes as a rival's hosted livery arrives: the framed body JPEG and window PNG, decoded by the
// texture loader's image decoder (no GL: the textures then hold no GL object) and put on a built car.
#include "data/tx_database.h"
#include "fuzz_car.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

cs::CarStructure& Car() {
  static cs::CarStructure* car = [] {
    cs::fuzz::SetUpCars();
    auto data = cs::DataManager::Database()->GetCarDefine(0, true).CreateCar();
    std::string error;
    if (!data->InitRuntime(nullptr, &error)) std::abort();
    cs::CarStructure* built = cs::car_objects::CreateCarObject(cs::fuzz::FuzzWorld(), data, true, false);
    if (!built) std::abort();
    return built;
  }();
  return *car;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cs::CarStructure& car = Car();
  car.__LoadedServerLivery(std::vector<std::uint8_t>(data, data + size));
  return 0;
}
