/*
 * Puts a posed car behind the HUD's dials and checks what texts, needles, gauge and g-force dot
 * show for given car values. The fixture creates the HUD without a car. Bind() then hands the same
 * car to both dials and steps until they have started; after that a test changes the car and needs
 * further frames before the dials follow.
 */
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "hud_fixture.h"
#include "posed_car.h"
#include "ui/hud/ui_dial.h"
#include "ui/hud/ui_g_force_dial.h"

namespace cs::test {
namespace {

class DialTest : public HudTest {
 protected:
  DialTest() : hud(world.Instantiate(UIDial::kTemplate, raceUi)) {
    dial = *hud.Find("Dial")->Get<UIDial>();
    gforce = *hud.Find("GForce")->Get<UIGForceDial>();
  }
  DriftCarV4& Bind() {
    DriftCarV4& car = AddPosedCar(Root());
    dial->car = car;
    gforce->car = car;
    Step(7);  // binds, then a frame whose number is divisible by 2 and by 3
    return car;
  }

  Node& hud;
  Ref<UIDial> dial;
  Ref<UIGForceDial> gforce;
};

TEST_F(DialTest, WithoutACarShowsNothingAndKeepsTryingToStart) {
  // Having no car must not make the dial give up: the later Bind() succeeds only if it still
  // retries.
  Step(5);
  EXPECT_FALSE(dial->inited);
  EXPECT_EQ(dial->kphText->GetText(), "");
  Bind();
  EXPECT_TRUE(dial->inited);
  EXPECT_FALSE(dial->turboPane->Active()) << "a car without a turbo kit hides the turbo gauge";
}

TEST_F(DialTest, FollowsGearSpeedAndRevsUnclamped) {
  DriftCarV4& car = Bind();
  struct Case {
    int gear;
    float speed;  // m/s
    float rpm;
    const char* gearText;
    const char* kph;
    float needle;  // degrees
  };
  // Speed is multiplied by 3.6 and cut, not rounded: 27.99 gives 100.76 and reads "100". The
  // needles turn -0.024 degrees per rpm, so 10500 gives -252 with no stop at the end of the scale.
  const Case cases[] = {
      {0, 0, 0, "N", "0", 0},
      {3, 27.99f, 4500, "3", "100", -108},
      {-1, -5, 9000, "R", "-18", -216},
      {6, 80, 10500, "6", "288", -252},
  };
  for (const Case& c : cases) {
    car.engine.gear(c.gear);
    car.speed = c.speed;
    car.engine.rpm = c.rpm;
    Step(2);
    EXPECT_EQ(dial->gearNumberText->GetText(), c.gearText);
    EXPECT_EQ(dial->kphText->GetText(), c.kph);
    const Quat expected = FromEuler({0, 0, c.needle});
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    for (Node* needle : {&dial->rpmNeedle.Get(), &dial->rpmNeedle2.Get()})
      EXPECT_NEAR(glm::abs(glm::dot(needle->LocalRotation(), expected)), 1.0f, 1e-5f) << c.rpm << " rpm";
  }
}

TEST_F(DialTest, TireGaugeWarnsYellowBelowFifteenAndRedAtZero) {
  EXPECT_EQ(UIDial::TireColour(15, 0.3), (Vec4{1, 1, 1, 1}));
  const Vec4 low = UIDial::TireColour(14, 0.3);
  EXPECT_FLOAT_EQ(low.g, 0.92156863f);
  // The alpha blinks with time: at 0.3 s the sines take 2 × 0.3 and 3 × 0.3, and for an empty tire
  // 4 × 0.3 twice.
  EXPECT_NEAR(low.a, std::abs(std::sin(0.6) * std::sin(0.9)), 1e-6);
  const Vec4 empty = UIDial::TireColour(0, 0.3);
  EXPECT_EQ(Vec3(empty), (Vec3{1, 0, 0}));
  EXPECT_NEAR(empty.a, std::pow(std::sin(1.2), 2), 1e-6);

  DriftCarV4& car = Bind();
  car.tire.data->health = 40;
  // Three frames in a row always include one whose number is divisible by 3.
  Step(3);
  EXPECT_FLOAT_EQ(dial->tireHp->FillAmount(), 0.4f);
}

TEST_F(DialTest, GForceDotReachesTheSmallCircleAtOneGAndTheBigAtThreeUnclamped) {
  DriftCarV4& car = Bind();
  const float r = gforce->R;
  const float r2 = gforce->R2;
  ASSERT_GT(r, 0);
  EXPECT_FLOAT_EQ(r + 2 * r2, gforce->bigCircle->SizeDelta().x / 2);
  car.gforce = {0.5f, -2};
  Step();
  // On each axis the first g moves the dot by r and each further one by r2. So -2 gives -(r + r2),
  // 3 would reach the big circle, and 4 lands beyond it.
  EXPECT_EQ(gforce->dot->AnchoredPosition(), (Vec2{0.5f * r, -(r + r2)}));
  EXPECT_EQ(UIGForceDial::DotPosition({4, -1}, r, r2), (Vec2{r + 3 * r2, -r}));
}

}  // namespace
}  // namespace cs::test
