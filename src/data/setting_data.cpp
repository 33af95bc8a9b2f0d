/*
 * Keeps one shared settings object, fills it from a JSON file and pushes its values to the
 * platform services. The first call of Instance runs Load, which installs defaults and replaces
 * them only after the file has been read and parsed. Loading changes neither sound nor resolution;
 * that is left to Apply, which relies on the native screen size recorded by Init during the load.
 */
#include "data/setting_data.h"

#include "data/data_manager.h"
#include "data/data_services.h"
#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/base/log.h"

#include <cmath>

namespace cs {
namespace {

constexpr float kRecordSecondsRange = 1800;  // seconds added at full replay length
constexpr float kRecordSecondsMin = 200;
constexpr float kResolutionSlack = 50;  // pixels above the cap that still keep the native size

std::unique_ptr<SettingData>& Held() {
  static std::unique_ptr<SettingData> instance;
  return instance;
}

int RoundHalfEven(float value) {
  return static_cast<int>(std::nearbyint(static_cast<double>(value)));
}

}  // namespace

std::int32_t SettingData::updateInputConfigNumber = 0;

std::string SettingData::path() {
  return PersistentDataPath() + "/user_setting.json";
}

SettingData& SettingData::Instance() {
  if (!Held()) Load();
  return *Held();
}

bool SettingData::Load() {
  // Destroys the previous object, so references taken from Instance before a repeated Load are no
  // longer valid.
  Held() = std::make_unique<SettingData>();
  SettingData& settings = *Held();
  settings.Init();
  if (!FileExists(path())) {
    Log::Info("No setting file, create a default!");
    return false;
  }
  const auto text = ReadAllText(path());
  if (!text) {
    Log::Warning("Load setting error : {} could not be read", path());
    return false;
  }
  // Parsed into a copy, so a broken file leaves every default in place.
  SettingData parsed;
  // The screen size is not a stored field; without this copy the assignment below would reset it
  // to 0 and the resolution would be computed from nothing.
  parsed.originSW = settings.originSW;
  parsed.originSH = settings.originSH;
  if (Status read = FromJson(*text, parsed); !read) {
    Log::Warning("Load setting error : {}", read.Message());
    return false;
  }
  // A layout written as null would leave the touch controls without one; it reads as the designed layout.
  if (!parsed.inputSteerWheelData) parsed.inputSteerWheelData = std::make_shared<InputSteerWheelData>();
  if (!parsed.inputVirtualArrowData) parsed.inputVirtualArrowData = std::make_shared<InputVirtualArrowData>();
  if (!parsed.inputGravityData) parsed.inputGravityData = std::make_shared<InputGravityData>();
  settings = parsed;
  return true;
}

void SettingData::Save() {
  if (Status written = WriteFileAtomic(path(), ToJson(Instance(), JsonStyle::Indented)); !written) {
    Log::Warning("Save setting error : {}", written.Message());
    return;
  }
  Log::Info("Setting data saved!");
}

void SettingData::Init() {
  Services().KeepRunningInBackground();
  originSW = static_cast<float>(Services().ScreenWidth());
  originSH = static_cast<float>(Services().ScreenHeight());
}

void SettingData::Apply() {
  Services().SetMusicMute(music != 1);
  // Squared, so a setting of 0.5 plays at 0.25.
  Services().SetListenerVolume(volume * volume);
  Services().SetQualityLevel(quality);
  ApplyScreenResolution();
  ++updateInputConfigNumber;
  Services().SetFpsCounterVisible(fps == 1);
}

// Scales both sides by the same factor to keep the aspect ratio. A 1920 x 1080 screen at quality 2
// becomes 1280 x 720, while one 768 pixels high stays native because 768 is within 720 + 50.
// Quality 3 or more caps at the native height and so changes nothing.
void SettingData::ApplyScreenResolution() {
  float cap = originSH;
  if (quality < 1) {
    cap = 480;
  } else if (quality == 1) {
    cap = 640;
  } else if (quality == 2) {
    cap = 720;
  }
  float width = originSW;
  float height = originSH;
  if (originSH > cap + kResolutionSlack) {
    const float scale = cap / originSH;
    width = originSW * scale;
    height = originSH * scale;
  }
  Services().SetResolution(RoundHalfEven(width), RoundHalfEven(height), Services().IsPhone());
}

// Setting 0 gives 200 seconds, the default 0.25 gives 650 and 1 gives 2000.
int SettingData::GetMaxRecordSeconds() const {
  return RoundHalfEven(maxRecordLength * kRecordSecondsRange + kRecordSecondsMin);
}

}  // namespace cs
