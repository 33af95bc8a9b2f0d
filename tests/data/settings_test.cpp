/*
 * Exercises the player settings through their file on disk: defaults, saving, reloading, faulty
 * input and the values that are pushed into the game's services. The tests share one static
 * instance. Load fills it, a test changes its fields, Save writes it out, and ApplySetting passes
 * volume and resolution on to the fake services, where the results are read. A test that expects a
 * value to survive must therefore call Save and then Load before checking it.
 */
#include "data/data_fixture.h"
#include "data/setting_data.h"
#include "engine/base/files.h"
#include "support/log_guard.h"

namespace cs::test {
namespace {

class Settings : public DataTest {
 protected:
  // ASSERT_TRUE needs a function returning void, and when it fails it leaves only this helper.
  void WriteSettings(std::string_view text) { ASSERT_TRUE(WriteFileAtomic(SettingData::path(), text).Ok()); }
};

TEST_F(Settings, DefaultsWithoutAFile) {
  EXPECT_FALSE(SettingData::Load());
  const SettingData& settings = SettingData::Instance();
  EXPECT_EQ(settings.quality, 2);
  EXPECT_EQ(settings.music, 1);
  EXPECT_EQ(settings.smoke, 1);
  EXPECT_EQ(settings.volume, 1);
  EXPECT_EQ(settings.maxRecordLength, 0.25f);
  // The length fraction maps linearly onto 200 to 2000 seconds, so the default gives 200 + 0.25 ×
  // 1800 = 650.
  EXPECT_EQ(settings.GetMaxRecordSeconds(), 650);
  EXPECT_FALSE(settings.inputSteerWheelData->valid);
  EXPECT_TRUE(settings.inputSteerWheelData->fixedStick);
  EXPECT_EQ(settings.inputGravityData->rotatory, 75);
}

TEST_F(Settings, ReplayLengthSpansTwoHundredToTwoThousandSeconds) {
  SettingData settings;
  const std::pair<float, int> table[] = {{0, 200}, {0.5f, 1100}, {1, 2000}};
  for (auto [length, seconds] : table) {
    settings.maxRecordLength = length;
    EXPECT_EQ(settings.GetMaxRecordSeconds(), seconds);
  }
}

TEST_F(Settings, LowQualityOnFullHdRendersAt853By480AndStaysAfterRestart) {
  services->screenWidth = 1920;
  services->screenHeight = 1080;
  SettingData::Load();
  SettingData::Instance().quality = 0;
  SettingData::Save();
  SettingData::Load();
  EXPECT_EQ(SettingData::Instance().quality, 0);
  // Applied after the reload, so the resolution comes from the quality read back. Height drops to
  // 480 and width keeps the screen's shape: 1920 × 480 / 1080 = 853.3, rounded to 853.
  SettingData::ApplySetting();
  EXPECT_EQ(services->resolutionWidth, 853);
  EXPECT_EQ(services->resolutionHeight, 480);
}

TEST_F(Settings, ResolutionCapsByQuality) {
  // At quality 1 the height becomes 640 and the width 1137.8, which rounds up to 1138. The 1280 ×
  // 760 screen keeps its size at quality 2 although 760 is above 720, so the cap is not a plain
  // limit on height.
  const std::tuple<int, int, int, int, int> table[] = {
      {2, 2400, 1080, 1600, 720}, {2, 1280, 760, 1280, 760}, {3, 2400, 1080, 2400, 1080}, {1, 1920, 1080, 1138, 640}};
  for (auto [quality, width, height, expectedWidth, expectedHeight] : table) {
    services->screenWidth = width;
    services->screenHeight = height;
    SettingData::Load();
    SettingData::Instance().quality = quality;
    SettingData::Instance().ApplyScreenResolution();
    EXPECT_EQ(services->resolutionWidth, expectedWidth) << quality << " " << width;
    EXPECT_EQ(services->resolutionHeight, expectedHeight) << quality << " " << width;
  }
}

TEST_F(Settings, ApplySetsVolumeSquaredAndWakesTheControls) {
  SettingData::Load();
  SettingData::Instance().volume = 0.5f;
  // The counter is static and may already have moved, so only its rise is checked. Applying twice
  // also shows that the volume is squared from the stored 0.5 each time and not from the previous
  // result, which would give 0.0625.
  const int before = SettingData::updateInputConfigNumber;
  SettingData::ApplySetting();
  SettingData::ApplySetting();
  EXPECT_EQ(services->listenerVolume, 0.25f);
  EXPECT_EQ(SettingData::updateInputConfigNumber, before + 2);
}

TEST_F(Settings, PartialFileKeepsOtherDefaults) {
  WriteSettings(R"({"quality": 0, "unknown": true})");
  EXPECT_TRUE(SettingData::Load());
  EXPECT_EQ(SettingData::Instance().quality, 0);
  EXPECT_EQ(SettingData::Instance().smoke, 1);
  EXPECT_EQ(SettingData::Instance().maxRecordLength, 0.25f);
}

TEST_F(Settings, NullLayoutReadsAsTheDesignedOne) {
  WriteSettings(R"({"inputGravityData": null})");
  EXPECT_TRUE(SettingData::Load());
  ASSERT_NE(SettingData::Instance().inputGravityData, nullptr);
  EXPECT_FALSE(SettingData::Instance().inputGravityData->valid);
}

TEST_F(Settings, BrokenFileKeepsEveryDefault) {
  // Quality is valid and comes first, yet it must not stick: one value of the wrong type discards
  // the whole file.
  WriteSettings(R"({"quality": 0, "smoke": "lots"})");
  EXPECT_FALSE(SettingData::Load());
  EXPECT_EQ(SettingData::Instance().quality, 2);
}

TEST_F(Settings, TouchLayoutsRoundTripInsideTheSettings) {
  SettingData::Load();
  auto wheel = std::make_shared<InputSteerWheelData>();
  wheel->valid = true;
  wheel->wheelRect = {120, 80, 300, 300};
  wheel->fixedStick = false;
  wheel->sensitive = 1.5f;
  SettingData::Instance().inputSteerWheelData = wheel;
  // One layout is replaced by a new object and the other changed in place; both ways must reach
  // the file.
  SettingData::Instance().inputGravityData->throttleRect = {-200, 60, 180, 240};
  SettingData::Save();
  SettingData::Load();
  const SettingData& back = SettingData::Instance();
  EXPECT_TRUE(back.inputSteerWheelData->valid);
  EXPECT_EQ(back.inputSteerWheelData->wheelRect, (ConfigRect{120, 80, 300, 300}));
  EXPECT_FALSE(back.inputSteerWheelData->fixedStick);
  EXPECT_EQ(back.inputSteerWheelData->sensitive, 1.5f);
  EXPECT_EQ(back.inputSteerWheelData->upheadlight, ConfigRect{});
  EXPECT_EQ(back.inputGravityData->throttleRect, (ConfigRect{-200, 60, 180, 240}));
  const auto text = *ReadAllText(SettingData::path());
  EXPECT_LT(text.find("\"quality\""), text.find("\"ChoosedRegion\""));
  EXPECT_LT(text.find("\"inputSteerWheelData\""), text.find("\"inputGravityData\""));
}

}  // namespace
}  // namespace cs::test
