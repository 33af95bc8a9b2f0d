/*
 * Places small boxes on the ground beside the course and pays when a car's body touches them. Each
 * box keeps its own hitted and failed flags: an owner asks CheckHit, then calls BoomHit, which
 * closes the box until its Reset. A single point pays its whole score, a zone adds a bonus for a
 * full row, and the gymkhana row adds laps, a combo and a timed shutdown after a broken lap.
 */
#include "events/course/clipping.h"

#include "core/math_utils.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/course/course_ground.h"

#include <fmt/format.h>
#include <cmath>

namespace cs {

const Vec3 ClippingPointStripBox::OriginScale{1.3208f, 1.3208f, 1.3208f};

namespace {
constexpr const char* kBoxTemplate = "ClippingPointStripBox";
constexpr Vec4 kGreen{0.52f, 0.98f, 0.43f, 1};
constexpr Vec4 kGold{1, 0.83f, 0.13f, 1};
}  // namespace

ClippingPointStripBox* MakeClippingBox(Node& parent) {
  World& world = parent.GetWorld();
  if (!world.GetResources().FindTemplate(kBoxTemplate)) {
    static bool reported = false;
    if (!reported) Log::Error("{}: no template \"{}\"; its clipping marks are left out", parent.Name(), kBoxTemplate);
    reported = true;
    return nullptr;
  }
  return world.Instantiate(kBoxTemplate, &parent).Get<ClippingPointStripBox>();
}

void ClippingPointStripBox::OnCreate() {
  if (!box) {
    if (Node* child = GetNode().Find("box")) box = *child;
  }
  if (box) {
    if (auto* mesh = box->Get<MeshRenderer>()) meshRenderer = *mesh;
    if (auto* material = box->Get<TriggerMaterial>()) triggerMaterial = *material;
  }
}

void ClippingPointStripBox::Init(Vec3 position, float boxScore, float hitRadius) {
  World& world = GetNode().GetWorld();
  originPos = ClippingPoint::RaycastToGround(world, position, 10);
  GetNode().SetPosition(originPos);
  if (const auto hit = RayGround(world, originPos + Vec3(0, 0.5f, 0), 1)) {
    GetNode().SetRotation(AlignUp(GetNode().Rotation(), hit->normal));
  }
  score = boxScore;
  radius = hitRadius;
  // A radius of 2.5 gives k = 2, so x and y double to 2.6416 while z keeps its template size.
  const float k = radius / OriginRadius;
  if (box) box->SetLocalScale({OriginScale.x * k, OriginScale.y * k, OriginScale.z});
}

bool ClippingPointStripBox::CheckHit(const JudgedCar& car) const {
  if (hitted || failed) return false;
  // The centre distance goes first and spares far cars the body query. A body point exactly at the
  // radius is no hit.
  if (MathUtils::DistanceZX(car.position, originPos) > radius + kFarTest) return false;
  return MathUtils::DistanceZX(car.ClosestBodyPoint(originPos), originPos) < radius;
}

void ClippingPointStripBox::BoomHit(CourseFeedback& feedback) {
  hitted = true;
  // The hit is recorded before this test, so a box with its mesh off still takes it, without sound
  // or text.
  if (meshRenderer && meshRenderer->Enabled()) {
    feedback.PlaySound("Sound/UI/coin04", 0.15f, 1);
    const float rise = Clock::Current().Rng().Range(1.6f, 2.2f);
    if (const auto screen = feedback.WorldToScreen(originPos + Vec3(0, rise, 0))) {
      const bool whole = std::floor(score) == score;
      const std::string shown = whole ? fmt::format("{}", score) : MathUtils::RoundString(score, 1);
      feedback.PopOutText("+" + shown + "!", kGreen, {screen->x, screen->y}, 80, 0.5f);
    }
  }
  if (triggerMaterial) triggerMaterial->SetPass();
}

void ClippingPointStripBox::SetFailed() {
  if (hitted) return;
  if (triggerMaterial) triggerMaterial->SetFail();
  failed = true;
}

void ClippingPointStripBox::SetHide() {
  if (hitted) return;
  if (triggerMaterial) triggerMaterial->SetHide();
  failed = true;
}

void ClippingPointStripBox::Reset(bool visible) {
  hitted = false;
  failed = false;
  GetNode().SetActive(true);
  if (triggerMaterial) triggerMaterial->SetNormal();
  // Only the mesh is switched off; the node stays active, and an invisible box can still be hit
  // and pay.
  if (meshRenderer) meshRenderer->SetEnabled(visible);
}

// Searches from searchDist above p to the same depth below it, and returns p unchanged when no
// ground is found.
Vec3 ClippingPoint::RaycastToGround(const World& world, Vec3 p, float searchDist) {
  const auto hit = RayGround(world, p + Vec3(0, searchDist, 0), 2 * searchDist);
  return hit ? hit->point : p;
}

Vec3 ClippingPoint::ProjectPointNoneY(Vec3 p, float radians, float length) {
  return {p.x + std::cos(radians) * length, p.y, p.z + std::sin(radians) * length};
}

void ClippingPoint::OnCreate() {
  if (ClippingPointStripBox* made = MakeClippingBox(GetNode())) {
    box = *made;
    made->Init(GetNode().Position(), totalScore, pointRadius);
  }
}

void ClippingPoint::Reset(bool isVisible) {
  visible = isVisible;
  traversed = false;
  actualScore = 0;
  if (box) box->Reset(visible);
}

bool ClippingPoint::Check(const JudgedCar& car, CourseFeedback& feedback) {
  if (traversed || !box || !box->CheckHit(car)) return false;
  traversed = true;
  actualScore = totalScore;
  box->BoomHit(feedback);
  return true;
}

void ClippingPoint::SetFailed() {
  if (box) box->SetFailed();
}

void ClippingCurve::OnCreate() {
  for (int i = 0; i < clippingLines; ++i) {
    // With 10 lines t runs from 1/11 to 10/11, so no box sits at either end of the curve.
    const float t = static_cast<float>(i + 1) / static_cast<float>(clippingLines + 1);
    const Vec3 place = PointAt(t) + BinormalAt(t) * length;
    ClippingPointStripBox* made = MakeClippingBox(GetNode());
    if (!made) return;
    made->Init(place, totalScore / static_cast<float>(clippingLines), pointRadius);
    boxes.emplace_back(*made);
  }
}

void ClippingCurve::SetFailed() {
  for (auto& box : boxes) {
    if (box) box->SetFailed();
  }
}

void ClippingZone::Reset(bool isVisible) {
  visible = isVisible;
  pointChecked = 0;
  for (auto& box : boxes) {
    if (box) box->Reset(visible);
  }
}

bool ClippingZone::Check(const JudgedCar& car, CourseFeedback& feedback, float& gainScore) {
  gainScore = 0;
  for (auto& box : boxes) {
    if (!box || !box->CheckHit(car)) continue;
    box->BoomHit(feedback);
    gainScore += totalScore / static_cast<float>(clippingLines);
    pointChecked += 1;
    // A box counts once between resets, so the bonus comes once too. With a total of 10 over 10
    // boxes a full row pays 10 + 5 = 15, even when no text is shown.
    if (pointChecked == clippingLines) {
      const float bonus = totalScore * 0.5f;
      gainScore += bonus;
      if (visible) {
        const Vec2 size = feedback.ScreenSize();
        feedback.PopOutText(fmt::format("Bonus+{}!", ToInt32(bonus)), kGold, {size.x * 0.5f, size.y * 0.6111111f}, 80,
                            1.2f);
      }
    }
  }
  return gainScore > 0;
}

void ClippingGymk::Reset(ICombo* raceCombo, bool isVisible) {
  combo = raceCombo;
  visible = isVisible;
  lapCount = 0;
  ClearStates();
}

// Leaves lapCount alone, so a row that reopens after a break keeps its reduced rate; Reset is what
// returns it to 0.
void ClippingGymk::ClearStates() {
  pointChecked = 0;
  for (auto& box : boxes) {
    if (box) box->Reset(visible);
  }
  state = State::Ready;
}

bool ClippingGymk::Check(const JudgedCar& car, float frameTime, CourseFeedback& feedback, float& gainScore) {
  timer += frameTime;
  gainScore = 0;
  const bool punish = car.justHitWall && car.BounceHitNeedPunish();
  if (state == State::Disabled || state == State::Wait) {
    disabledTime -= frameTime;
    if (disabledTime < 0) ClearStates();
    return false;
  }
  auto breakLap = [&] {
    lapCount += 1;
    // Failing the open boxes matters within this same call: the box loop still runs afterwards,
    // and a hit there would set the state back to Acting.
    SetFailed();
    state = State::Disabled;
    disabledTime = DisableDuration;
  };
  if (state == State::Acting) {
    if (punish || !car.toggleDrift) {
      breakLap();
      if (combo) combo->Interrupt();
      if (punish) {
        feedback.PlaySound("Sound/UI/ERROR", 1, 1);
        if (feedback.RaceTips() <= 1) feedback.ShowTip("hitwall", 1);
      } else {
        if (feedback.RaceTips() <= 1) feedback.ShowTip("straighten", 1);
        feedback.PlaySound("Sound/UI/ERROR", 1, 1);
      }
    } else if (timer - lastCheckPointTime > kMaxGap) {
      // Too long a pause breaks the lap but, unlike a wall hit or straightening, does not
      // interrupt the combo.
      breakLap();
    }
  }
  for (auto& box : boxes) {
    if (!box) continue;
    const float boxScore = totalScore / static_cast<float>(clippingLines) * MultiplierFor(lapCount) * Combo();
    // This overload stores boxScore in the box, so BoomHit shows the amount paid. A total of 10
    // over 10 boxes with lapCount 2 and combo 2 gives 1 * 0.5 * 2 = 1.
    if (!box->CheckHit(car, boxScore)) continue;
    state = State::Acting;
    lastCheckPointTime = timer;
    box->BoomHit(feedback);
    gainScore += boxScore;
    pointChecked += 1;
    if (pointChecked == clippingLines) {
      if (combo) combo->AddCombo();
      lapCount += 1;
      // lapCount has already moved on, so the bonus takes the next lap's rate: going from 1 to 2
      // gives 10 * 0.5 * 0.5 = 2.5, times the combo as read after AddCombo.
      const float bonus = totalScore * 0.5f * MultiplierFor(lapCount) * Combo();
      gainScore += bonus;
      if (visible) {
        const Vec2 size = feedback.ScreenSize();
        feedback.PopOutText("Bonus+" + MathUtils::RoundString(bonus, 1) + "!", kGold,
                            {size.x * 0.5f, size.y * 0.6111111f}, 80, 1.2f);
      }
    }
  }
  return gainScore > 0;
}

}  // namespace cs
