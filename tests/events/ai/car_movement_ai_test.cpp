/*
 * Steps the AI's car model by hand, one Update at a time, and checks its gears, braking, drifting,
 * heading and grip. The fixture pauses the rig's driver, so the model gets its inputs from the
 * test. Most tests first write fields such as speed, gear or rear slip to reach a state directly,
 * then step from there. One test runs the same drive twice, on the scene and on the pose kept for
 * look-ahead, and compares the ends.
 */
#include "events/ai/ai_rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cs::test {
namespace {

constexpr float kDt = 1.0f / 60;

/// The rig's car at rest, its AI model stepped by hand on flat ground.
class CarMovementAITest : public testing::Test {
 protected:
  CarMovementAITest() : rig(ShippedAIPath("dockside.json"), {.power = 430, .mass = 1300}) {
    // False pauses without the stop; a pause with true would make the driver hold both brakes.
    rig.ai->PauseDriving(false);
    model = &rig.Model();
  }
  void Step(DriveData dv, int frames = 1) {
    for (int i = 0; i < frames; ++i) model->Update(dv, false, false, &ground, kDt, 1, 1, 1);
  }

  AIRig rig;
  CarMovementAI* model = nullptr;
  AISimInfo ground;
};

TEST_F(CarMovementAITest, AFreshBrakeAtRestSelectsReverseAndHoldingItBacksAtAThirdOfTheForwardFactor) {
  Step({});  // the brake is up: the next press is fresh
  Step({.brake = 1});
  EXPECT_EQ(model->gear, -1);
  Step({.brake = 1}, 59);
  // With a tireGrip of 1 this is 0.3 * 8 = 2.4 times acclFactor. The step that selects reverse is
  // left out of the 59; the tolerance of 0.1 * pull is worth 0.1 s, or six steps.
  const float pull = 0.3f * (2 * model->tireGrip + 6) * model->acclFactor;  // m/s²
  EXPECT_NEAR(model->speed, -pull * 59 * kDt, 0.1f * pull) << "backwards at 0.3 of the forward factor";
}

TEST_F(CarMovementAITest, BrakingBelowTwoMetresASecondStopsTheCar) {
  model->gear = 1;
  model->speed = 1.9f;
  model->justBrake = false;
  Step({.brake = 1});
  // Exactly zero: the car must come to rest in neutral within this one step and not run on into
  // reverse.
  EXPECT_EQ(model->speed, 0);
  EXPECT_EQ(model->gear, 0);
}

TEST_F(CarMovementAITest, ThrottleWithTheHandBrakeRevsPastOneAndThrowsTheCarIntoADrift) {
  Step({.throttle = 1, .handBrake = 1});
  // One step adds (10 + 2) / 60 = 0.2, while the throttle alone would add 0.03 and stay below the
  // limit.
  EXPECT_GT(model->rpmRate, 0.1f) << "10 per second on top of the throttle's 2";
  Step({.throttle = 1, .handBrake = 1}, 10);
  // Eleven steps in all come to about 2.2 at that rate; the throttle alone would reach less than
  // 0.4.
  EXPECT_GT(model->rpmRate, 1);
  EXPECT_TRUE(model->isDrifting());
}

TEST_F(CarMovementAITest, AGripTurnAcrossNorthReadsAsTheSmallTurnItIs) {
  // Heading 359.5°, turning right: the yaw runs over 360 into 0.
  rig.car->GetNode().SetRotation(AngleAxis(359.5f, kUp));
  rig.car->Reset();
  model->gear = 1;
  model->speed = 15;
  model->steeringNow = 1;
  Step({.throttle = 1, .steer = 1});
  EXPECT_GT(model->rotateSpeed, 0) << "turning right";
  // Taken as a plain difference, 359.5° to 0.5° is -359° in 1/60 s, about -21500° per second. The
  // two limits rule that out in either direction.
  EXPECT_LT(model->rotateSpeed, 200) << "degrees per second, not a jump of almost a full turn";
}

TEST_F(CarMovementAITest, ATinyTurnOrAirborneCarMovesStraightAndKeepsItsDirection) {
  model->gear = 1;
  model->speed = 20;
  const Vec3 direction = model->velocity;
  const Vec3 start = rig.car->GetNode().Position();
  // The third argument is the turn, too small to give a usable circle. The car goes 20 / 60 = 0.33
  // m straight ahead, and the radius r comes back as 0.
  const auto step = model->updateVelocity(start, direction, 1e-7f, 20, kDt);
  EXPECT_EQ(step.v2, direction);
  EXPECT_NEAR(glm::distance(step.resultPos, start + direction * 20.0f * kDt), 0, 1e-5f);
  EXPECT_EQ(step.r, 0);
}

TEST_F(CarMovementAITest, AKeptPoseStepsAsOneWrittenToTheSceneEveryStep) {
  // A gripping turn pivots on a rear wheel and a drift's last step reads a front one: on the kept pose the
  // wheels are placed by where they sit on the body, and the car must end where the scene's wheels take it.
  for (const bool drifting : {false, true}) {
    SCOPED_TRACE(drifting ? "drifting" : "gripping");
    rig.car->GetNode().SetRotation(AngleAxis(30, kUp));
    rig.car->Reset();
    model->gear = 1;
    model->speed = 18;
    model->steeringNow = 1;
    if (drifting) {
      model->rearSlipRate = 1;
      model->driftAngle = 25;
    }
    PredictFrameData start;
    // Taken before the first drive, so that the second one can begin from the same state.
    rig.car->SnapState(start);
    auto drive = [&] {
      // 16 steps of 0.05 s are 0.8 s, about 14 m at 18 m/s, which is why the test can ask for more
      // than 10 m below.
      for (int i = 0; i < 16; ++i) model->Update({.throttle = 1, .steer = 1}, false, false, &ground, 0.05f, 1, 1, 1);
    };
    drive();
    const Vec3 written = rig.car->GetNode().Position();
    const float writtenYaw = rig.car->GetNode().EulerAngles().y;
    const float writtenAngle = model->steeringAngle;
    // The reset has to come before BeginLookAhead: the kept pose must start where the first drive
    // started, not where it ended.
    rig.car->ResetState(start);
    model->BeginLookAhead();
    drive();
    EXPECT_LT(glm::distance(model->BodyPosition(), written), 1e-3f);
    // Compared as a turn, so that yaws on either side of 360° still count as close.
    EXPECT_NEAR(DeltaAngle(ToEuler(model->BodyRotation()).y, writtenYaw), 0, 1e-2f);
    EXPECT_NEAR(model->steeringAngle, writtenAngle, 1e-2f);
    EXPECT_GT(glm::distance(written, start.position), 10) << "it went somewhere";
    // The kept pose is read before this call, and the state is put back after it, ready for the
    // second round.
    model->EndLookAhead();
    rig.car->ResetState(start);
  }
}

TEST_F(CarMovementAITest, ADriftAngleWrapsAtHalfATurn) {
  model->rearSlipRate = 1;
  model->speed = 20;
  model->gear = 1;
  model->driftAngle = 179;
  model->rotateSpeed = 300;
  model->maxRotateSpeedExtra = 10000;
  model->cDSteerSpeed = 5;
  // At 300° per second a step turns the car by about 5°, so 179° would become 184°, which reads as
  // -176°.
  Step({.throttle = 1, .steer = 1});
  EXPECT_LT(model->driftAngle, -170);
}

TEST_F(CarMovementAITest, TireGripIsDrawnBetweenTheTireAndOnePointThree) {
  for (float grip : {0.9f, 1.0f, 1.2f, 1.5f}) {
    for (int i = 0; i < 20; ++i) {
      model->SetTireGrip(grip);
      // A grip may lie on either side of 1.3: 0.9 is drawn from 0.9 to 1.3, 1.5 from 1.3 to 1.5.
      // The draws are repeated because one alone could land inside the range by luck.
      EXPECT_GE(model->tireGrip, std::min(grip, 1.3f));
      EXPECT_LE(model->tireGrip, std::max(grip, 1.3f));
    }
  }
}

TEST_F(CarMovementAITest, StrongerEnginesPullHarder) {
  // Seconds to reach 60 km/h (16.7 m/s) on a new rig, so that no speed or gear carries over
  // between engines. A car that never gets there returns about 30.
  auto to60 = [](float torque) {
    AIRig car(ShippedAIPath("dockside.json"), {.power = torque, .mass = 1300});
    car.ai->PauseDriving(false);
    CarMovementAI& m = car.Model();
    AISimInfo flat;
    float t = 0;
    while (m.speed < 60 / 3.6f && t < 30) {
      m.Update({.throttle = 1}, false, false, &flat, kDt, 1, 1, 1);
      t += kDt;
    }
    return t;
  };
  // Asks for at least 15 % less time: if the weaker engine took 5 s, the stronger one would have
  // to stay under 4.25 s.
  EXPECT_LT(to60(560), to60(340) * 0.85f);
}

}  // namespace
}  // namespace cs::test
