// The settings reader: the settings file as found in the data folder, loaded and applied.
#include "data/setting_data.h"
#include "engine/base/files.h"
#include "fuzz_data.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cs::fuzz::SetUpData();
  if (!cs::WriteFileAtomic(cs::SettingData::path(), std::span<const std::uint8_t>(data, size)).Ok()) return 0;
  cs::SettingData::Load();
  cs::SettingData::ApplySetting();
  return 0;
}
