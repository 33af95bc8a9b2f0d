// A free run on Dockside mixed to a buffer while the car accelerates, slides and straightens: the engine's pitch
// follows its rpm, the tyres squeal only while the car slides, and the mix never clips.
#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace cs {
namespace {

constexpr int kRate = 48000;  // the loopback mixer's samples per second
constexpr float kFrame = 1.0f / 60;

/// A tenth of a second of the mix with what the car did meanwhile.
struct Window {
  std::vector<float> mono;
  float rpm = 0;
  bool sliding = false;
};

/// The strongest period between 1/400 s and 1/25 s, as a frequency (autocorrelation of the mono mix).
float Pitch(const std::vector<float>& x, int rate) {
  const int minLag = rate / 400, maxLag = rate / 25;
  double best = -1;
  int bestLag = minLag;
  const int n = static_cast<int>(x.size()) - maxLag;
  for (int lag = minLag; lag <= maxLag; ++lag) {
    double sum = 0, norm = 1e-12;
    for (int i = 0; i < n; ++i) {
      sum += x[i] * x[i + lag];
      norm += x[i + lag] * x[i + lag];
    }
    const double r = sum / std::sqrt(norm);
    if (r > best) {
      best = r;
      bestLag = lag;
    }
  }
  return static_cast<float>(rate) / static_cast<float>(bestLag);
}

/// Mean square of the first difference: the hiss a tyre squeal adds above the engine's low tones.
float Hiss(const std::vector<float>& x) {
  double sum = 0;
  for (std::size_t i = 1; i < x.size(); ++i) sum += (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
  return static_cast<float>(sum / static_cast<double>(x.size()));
}

class DriveSound : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<test::GameHarness>(test::HarnessOptions{.race = "FreeRun", .track = "1"});
    ASSERT_TRUE(game->WaitFor([] { return RaceManager::instance.Live(); }, 600));
    game->Frames(1);
    // The generated ground is one collider whose friction reads as sand; the squeal is tarmac's.
    if (Node* ground = game->GetWorld().SceneRoot().Find("Ground")) {
      if (auto* collider = ground->Get<Collider>()) collider->SetMaterial({.friction = 1});
    }
    RaceManager::instance.Get().Intro->Begin();
    game->Seconds(3.3f);
    // The mix runs only when asked: what the intro played, the car's landing knocks among it, is heard here.
    game->MixSound(3.3f);
    DriftCamera* rig = DriftCamera::instance.TryGet();
    ASSERT_TRUE(rig && rig->TargetCar());
    car = rig->TargetCar();
  }

  /// Runs `frames` frames, mixing the sound of each, and appends a window every six frames.
  void Record(int frames, std::vector<Window>& out, float& peak) {
    Window window;
    for (int frame = 0; frame < frames; ++frame) {
      game->Frames(1);
      const std::vector<float> stereo = game->MixSound(kFrame);
      for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        peak = std::max({peak, std::abs(stereo[i]), std::abs(stereo[i + 1])});
        window.mono.push_back(0.5f * (stereo[i] + stereo[i + 1]));
      }
      window.rpm += car->engine.rpm / 6;
      window.sliding = window.sliding || (car->toggleDrift && std::abs(car->angleDrift) > 10);
      if ((frame + 1) % 6 == 0) {
        out.push_back(std::move(window));
        window = {};
      }
    }
  }

  std::unique_ptr<test::GameHarness> game;
  DriftCarV4* car = nullptr;
};

TEST_F(DriveSound, PitchFollowsRpmSquealOnlyWhileSlidingAndNoClipping) {
  std::vector<Window> pull, slide, after;
  float peak = 0;
  // First gear from rest: the rpm climbs steadily.
  game->Hold(Key::Up);
  Record(60, pull, peak);
  // A power slide held with counter-steer, then the wheel straightened and the throttle lifted.
  game->Hold(Key::Left);
  game->Hold(Key::Space);
  game->Frames(18);
  game->Release(Key::Space);
  for (int i = 0; i < 8; ++i) {
    if (car->angleDrift < -25) {
      game->Release(Key::Left);
      game->Hold(Key::Right);
    } else if (car->angleDrift > -12) {
      game->Release(Key::Right);
      game->Hold(Key::Left);
    }
    Record(6, slide, peak);
  }
  game->Release(Key::Left);
  game->Release(Key::Right);
  game->Release(Key::Up);
  game->Hold(Key::Down);
  // The squeal holds a moment after the slide, then fades; the exhaust crackles once for the long throttle let
  // go. Both are mixed as they happen (the mixer only runs when asked), and must not clip either.
  std::vector<Window> braking;
  Record(90, braking, peak);
  game->Release(Key::Down);
  Record(60, after, peak);

  // Pitch: the low and the high end of the pull, an octave or so apart in rpm, are as far apart in pitch.
  const Window& low = pull[1];
  const Window& high = pull[pull.size() - 2];
  ASSERT_GT(high.rpm, 1.6f * low.rpm) << "first gear pulls the rpm up";
  const float lowPitch = Pitch(low.mono, kRate), highPitch = Pitch(high.mono, kRate);
  EXPECT_NEAR(highPitch / lowPitch, high.rpm / low.rpm, 0.25f * high.rpm / low.rpm)
      << "pitch " << lowPitch << " → " << highPitch << " Hz at " << low.rpm << " → " << high.rpm << " rpm";

  // Squeal: far more hiss in every sliding window than while pulling straight or rolling on afterwards.
  float straight = 0;
  for (const Window& w : pull) straight = std::max(straight, Hiss(w.mono));
  for (const Window& w : after) EXPECT_FALSE(w.sliding);
  float rolling = 0;
  for (const Window& w : after) rolling = std::max(rolling, Hiss(w.mono));
  int sliding = 0;
  for (const Window& w : slide) {
    if (!w.sliding) continue;
    ++sliding;
    EXPECT_GT(Hiss(w.mono), 3 * std::max(straight, rolling));
  }
  EXPECT_GE(sliding, 4) << "the car slid";

  EXPECT_LT(peak, 1.0f) << "the mix clips";
  EXPECT_GT(peak, 0.01f) << "something was heard";
}

}  // namespace
}  // namespace cs
