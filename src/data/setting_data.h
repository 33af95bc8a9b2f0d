#pragma once
// The device settings: graphics quality, controls, sound, smoke, frame-rate counter, replay length, touch layouts
// and the online region. Kept in "/user_setting.json" apart from the profile, so they stay with the device.
#include "data/input_layouts.h"
#include "engine/base/fields.h"

#include <memory>
#include <string>

namespace cs {

class SettingData {
 public:
  /// 0 low, 1, 2 high: the quality level and the render height cap.
  std::int32_t quality = 2;
  std::int32_t control = 0;
  /// 1 is on; anything else mutes the music.
  std::int32_t music = 1;
  std::int32_t raceTips = 0;
  std::int32_t smoke = 1;
  std::int32_t fps = 0;
  float volume = 1;
  /// Replay length setting 0 … 1.
  float maxRecordLength = 0.25f;
  std::shared_ptr<InputSteerWheelData> inputSteerWheelData = std::make_shared<InputSteerWheelData>();
  std::shared_ptr<InputVirtualArrowData> inputVirtualArrowData = std::make_shared<InputVirtualArrowData>();
  std::shared_ptr<InputGravityData> inputGravityData = std::make_shared<InputGravityData>();
  std::string ChoosedRegion;

  void Fields(FieldVisitor& v) {
    v("quality", quality);
    v("control", control);
    v("music", music);
    v("raceTips", raceTips);
    v("smoke", smoke);
    v("fps", fps);
    v("volume", volume);
    v("maxRecordLength", maxRecordLength);
    v("inputSteerWheelData", inputSteerWheelData);
    v("inputVirtualArrowData", inputVirtualArrowData);
    v("inputGravityData", inputGravityData);
    v("ChoosedRegion", ChoosedRegion);
  }

  /// Raised at every apply; touch controls reload their layout when it changes.
  static std::int32_t updateInputConfigNumber;
  /// Not stored: while set (the livery editor is open) the garage floor shows no reflection.
  static inline bool tempDisabledFloorMirror = false;
  float originSW = 0;
  float originSH = 0;

  static SettingData& Instance();
  /// Makes a new instance and fills it from the file; true when the file was read.
  static bool Load();
  static void Save();
  static void ApplySetting() { Instance().Apply(); }
  static std::string path();

  void Init();
  void Apply();
  void ApplyScreenResolution();
  int GetMaxRecordSeconds() const;
};

}  // namespace cs
