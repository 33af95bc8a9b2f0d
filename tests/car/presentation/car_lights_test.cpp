/*
 * Drives lamp controllers by hand and reads which of their scene objects are active. LampRig
 * builds a unit with just the objects a test names, and a step of zero length starts the
 * controller before any setter is called. Modes that run on time are moved on by writing the
 * controller's timer and then stepping the world by zero. The flare test needs no world and asks
 * for the scale at given angles.
 */
#include "car/presentation/car_light_controller.h"
#include "car/presentation/light_flare_face_2_camera.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

/// A lamp unit outside any car, stepped by hand; only the objects a test names exist.
struct LampRig {
  LampRig() : world(resources) {}

  // May be called more than once on a rig; each unit gets its own node and controller in the same
  // world. A field whose name is not listed keeps an empty reference.
  CarLightController& Unit(std::initializer_list<const char*> objects) {
    Node& unit = world.SceneRoot().AddChild("unit");
    auto& lights = unit.Add<CarLightController>();
    for (const char* name : objects) {
      const Ref<Node> node(unit.AddChild(name));
      const std::string n = name;
      if (n == "brake_off") lights.brake_off = node;
      if (n == "brake_on") lights.brake_on = node;
      if (n == "brake_on_half") lights.brake_on_half = node;
      if (n == "sig_off") lights.sig_off = node;
      if (n == "sig_on") lights.sig_on = node;
      if (n == "light_on") lights.light_on = node;
      if (n == "side_on") lights.side_on = node;
      if (n == "reverse_on") lights.reverse_on = node;
      if (n == "fog_on") lights.fog_on = node;
      if (n == "PopUpL") lights.PopUpL = node;
      if (n == "PopUpR") lights.PopUpR = node;
    }
    world.Step(0);  // its start
    return lights;
  }
  // The Live test comes first so that an object the unit lacks reads as dark instead of being
  // dereferenced.
  static bool On(const Ref<Node>& node) { return node.Live() && node->Active(); }

  Resources resources;
  World world;
};

TEST(CarLights, ASharedTailLampShowsHalfWithTheHeadlightsAndFullOnTheBrake) {
  LampRig rig;
  CarLightController& lamp = rig.Unit({"brake_off", "brake_on", "brake_on_half", "light_on", "side_on"});
  // Set before the first setter call, so that all the lamp states below are worked out for a
  // shared lamp.
  lamp.share_brake_light = true;
  lamp.setBrake(false);
  EXPECT_TRUE(LampRig::On(lamp.brake_off));
  EXPECT_FALSE(LampRig::On(lamp.brake_on_half));
  lamp.SetLightType(2);
  EXPECT_TRUE(LampRig::On(lamp.light_on) && LampRig::On(lamp.side_on));
  EXPECT_TRUE(LampRig::On(lamp.brake_on_half));
  EXPECT_FALSE(LampRig::On(lamp.brake_off));
  lamp.setBrake(true);
  EXPECT_TRUE(LampRig::On(lamp.brake_on));
  EXPECT_FALSE(LampRig::On(lamp.brake_on_half));
  // Leaving a hazard mode leaves everything dark, headlights too, until the light type changes.
  lamp.SetHazardMode(1);
  // The controller still remembers light type 2 after this, which is why asking for 2 again lights
  // nothing and asking for 1 does.
  lamp.SetHazardMode(0);
  EXPECT_FALSE(LampRig::On(lamp.light_on) || LampRig::On(lamp.side_on) || LampRig::On(lamp.brake_on));
  lamp.SetLightType(2);
  EXPECT_FALSE(LampRig::On(lamp.light_on)) << "the same light type changes nothing";
  lamp.SetLightType(1);
  EXPECT_TRUE(LampRig::On(lamp.side_on));
}

TEST(CarLights, HazardBlinkSwapsEveryHalfSecondOnlyWithAnUnlitSignalAndTouchesOnlyWhatExists) {
  struct Case {
    std::initializer_list<const char*> objects;
    bool blinks;
  };
  // The three units have both signal objects, the lit one alone and the unlit one alone. Swaps are
  // counted on sig_off, so the unit without it reads dark throughout and counts none.
  for (const Case& c : {Case{{"sig_off", "sig_on"}, true}, Case{{"sig_on"}, false}, Case{{"sig_off"}, true}}) {
    LampRig rig;
    CarLightController& lamp = rig.Unit(c.objects);
    lamp.SetHazardMode(1);
    const bool offBefore = LampRig::On(lamp.sig_off);
    int swaps = 0;
    bool last = offBefore;
    // No car: the step is taken from the timer alone.
    for (int frame = 0; frame < 90; ++frame) {
      // The world steps by zero, so this addition is what moves the blink on. Ninety frames make
      // 1.5 s, enough for several half-second swaps.
      lamp.timer += 1.0f / 60;
      rig.world.Step(0);
      if (LampRig::On(lamp.sig_off) != last) ++swaps;
      last = LampRig::On(lamp.sig_off);
    }
    EXPECT_EQ(swaps > 0, c.blinks && lamp.sig_off.Live());
    if (lamp.sig_on.Live() && lamp.sig_off.Live()) {
      EXPECT_NE(LampRig::On(lamp.sig_on), LampRig::On(lamp.sig_off));
    }
  }
}

TEST(CarLights, TheLampCycleLightsOneGroupAtATimeInOrder) {
  LampRig rig;
  CarLightController& lamp = rig.Unit({"brake_on", "sig_on", "light_on", "reverse_on", "fog_on", "side_on"});
  lamp.SetHazardMode(2);
  const std::vector<Ref<Node>*> order{&lamp.brake_on,   &lamp.sig_on, &lamp.light_on,
                                      &lamp.reverse_on, &lamp.fog_on, &lamp.side_on};
  // Seven steps over six groups, so the last one shows the cycle coming round to brake_on again.
  for (int step = 0; step < 7; ++step) {
    // Written afresh before each step, so every step moves on by exactly one group.
    lamp.timer = 0.11f;
    rig.world.Step(0);
    for (std::size_t g = 0; g < order.size(); ++g)
      EXPECT_EQ(LampRig::On(*order[g]), g == static_cast<std::size_t>(step % 6)) << "step " << step << " group " << g;
  }
}

TEST(CarLights, PopUpCoversRiseTogetherAndAMissingRightCoverIsLeftAlone) {
  LampRig rig;
  CarLightController& both = rig.Unit({"PopUpL", "PopUpR"});
  both.SetPopupHeadlight(0.5f);
  // Half open is 35 of the full 70 degrees. The cover turns the negative way, and the angle reads
  // back as 325 rather than -35.
  EXPECT_NEAR(both.PopUpL->LocalEulerAngles().x, 360 - 35, 0.01f);
  EXPECT_NEAR(both.PopUpR->LocalEulerAngles().x, 360 - 35, 0.01f);
  EXPECT_TRUE(both.HasLight1());
  CarLightController& leftOnly = rig.Unit({"PopUpL"});
  leftOnly.SetPopupHeadlight(1);
  EXPECT_NEAR(leftOnly.PopUpL->LocalEulerAngles().x, 360 - 70, 0.01f);
  CarLightController& none = rig.Unit({});
  none.SetPopupHeadlight(1);
  EXPECT_FALSE(none.HasLight0() || none.HasLight1());
}

// The scale falls by a tenth per degree between the two ends, so 95 gives 0.5. At 170 it stays at
// 0, where the same slope carried on would give -7.
TEST(LampFlare, ShrinksFromFullSizeAtNinetyDegreesToNothingAtAHundred) {
  lightFlareFace2Camera flare;
  EXPECT_FLOAT_EQ(flare.ScaleAt(90), 1);
  EXPECT_FLOAT_EQ(flare.ScaleAt(95), 0.5f);
  EXPECT_FLOAT_EQ(flare.ScaleAt(100), 0);
  EXPECT_FLOAT_EQ(flare.ScaleAt(170), 0);
}

}  // namespace
}  // namespace cs
