/*
 * Judges one car against a ring on the ground and turns its angle round the centre into filled
 * sectors and points. Check drives three states: a good pass moves Ready to Acting, the first bad
 * pass moves Acting to Disabled, and a cooldown leads back to Ready. While the car is good, its
 * position becomes a sector, skipped sectors are filled in, and payments add up in tickScore,
 * which Check returns. Reset binds the HUD and the combo, either of which may be null. ReGenerate
 * stands apart from the judging and builds the painted mesh.
 */
#include "events/race/donut_circle.h"

#include "core/math_utils.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/course/clipping.h"
#include "ui/hud/gymkhana_panes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cs {
namespace {

constexpr float kSectorRadians = 0.2617994f;  // 15 degrees
constexpr float kFacingIn = 100;              // degrees between the nose and the centre
constexpr float kRingMargin = 1;              // m the ring is widened by on both sides
constexpr float kRingLift = 0.1f;             // m above the ground
constexpr float kCoinVolume = 0.15f;
const Vec4 kScoreColour{0.52f, 0.98f, 0.43f, 1};

}  // namespace

void DonutCircle::OnCreate() {
  if (auto* material = GetNode().Get<TriggerMaterial>()) triggerMaterial = *material;
  if (auto* renderer = GetNode().Get<MeshRenderer>()) meshRenderer = *renderer;
}

bool DonutCircle::Visible() const {
  const MeshRenderer* renderer = meshRenderer.TryGet();
  return renderer && renderer->Enabled();
}

// Clamped to 1 to 24, so ShareSectors never divides by zero and never returns zero, which
// FillAndCount needs for its modulo.
int DonutCircle::Shares() const {
  return std::clamp(scoreSegments, 1, Segments);
}

int DonutCircle::ShareSectors() const {
  return Segments / Shares();
}

void DonutCircle::Reset(DonutUI* ui, ICombo* raceCombo, bool visible) {
  donutUI = ui;
  combo = raceCombo;
  state = State::Ready;
  lapCount = 0;
  gotScore = 0;
  if (MeshRenderer* renderer = meshRenderer.TryGet()) renderer->SetEnabled(visible);
  ClearStates();
}

// Empties the current lap but leaves lapCount and gotScore alone, so a new attempt after a
// cooldown keeps its reduced multiplier and the total so far.
void DonutCircle::ClearStates() {
  if (TriggerMaterial* material = triggerMaterial.TryGet()) material->SetNormal();
  fills.fill(false);
  lastFillIndex = -1;
  fillCount = 0;
  disabledTime = 0;
}

// Later laps pay less: laps counted 0 and 1 pay in full, 2 pays half and 3 or more a tenth.
float DonutCircle::GetScoreMultipliler() const {
  if (lapCount < 2) return 1;
  if (lapCount == 2) return 0.5f;
  return 0.1f;
}

float DonutCircle::Check(const JudgedCar& car, float frameTime, CourseFeedback& feedback) {
  // Held only for the length of this call, for BoomScore to use; it is cleared again before
  // returning.
  feedback_ = &feedback;
  tickScore = 0;
  const Vec3 centre = GetNode().Position();
  const float d = glm::length(car.position - centre);
  // With the default radius 12 and width 5 the car counts as inside between 6 m and 13 m from the
  // centre.
  const bool inRing = d > radius - thinkness - kRingMargin && d < radius + kRingMargin;
  bool facingIn = false;
  if (inRing) {
    const Vec3 toCentre = centre - car.position;
    const float length = glm::length(toCentre);
    // When thinkness equals radius the centre itself lies in the ring, so a car exactly there
    // would divide by zero without this test.
    const Vec3 direction = length < 0.00001f ? Vec3(0) : toCentre / length;
    facingIn = MathUtils::VectorAngle2(direction, car.forward) < kFacingIn;
  }
  const bool drifting = car.toggleDrift;
  const bool punished = car.justHitWall && car.BounceHitNeedPunish();
  const bool good = inRing && facingIn && drifting && !punished;
  const bool tips = feedback.RaceTips() <= 1;
  switch (state) {
    case State::Disabled:
      disabledTime += frameTime;
      if (disabledTime > DisableDuration) {
        state = State::Ready;
        // A broken attempt counts as a lap too, so failing and starting again does not win back
        // the full multiplier.
        lapCount += 1;
        ClearStates();
      }
      break;
    case State::Acting:
      if (good) {
        FillDonutIndex(car);
        break;
      }
      state = State::Disabled;
      disabledTime = 0;
      if (TriggerMaterial* material = triggerMaterial.TryGet()) material->SetFail();
      if (donutUI) donutUI->Exit();
      // A punished wall hit takes precedence over a lost drift. Leaving the ring or turning the
      // nose out also starts the cooldown, but without a sound, a tip or a combo interruption.
      if (punished) {
        if (combo) combo->Interrupt();
        feedback.PlaySound("Sound/UI/ERROR", 1, 1);
        if (tips) feedback.ShowTip("hitwall", 1);
      } else if (!drifting) {
        if (combo) combo->Interrupt();
        if (tips) feedback.ShowTip("straighten", 1);
        feedback.PlaySound("Sound/UI/ERROR", 1, 1);
      }
      break;
    case State::Ready:
      if (!good) break;
      if (donutUI) {
        const float multiplier = GetScoreMultipliler();
        donutUI->Enter();
        donutUI->SetX(lapCount, multiplier);
      }
      FillDonutIndex(car);
      state = State::Acting;
      if (TriggerMaterial* material = triggerMaterial.TryGet()) material->SetPass();
      break;
  }
  feedback_ = nullptr;
  return tickScore;
}

void DonutCircle::FillDonutIndex(const JudgedCar& car) {
  const Vec3 centre = GetNode().Position();
  float angle = std::atan2(car.position.z - centre.z, car.position.x - centre.x);
  // atan2 gives -pi to pi; the shift makes it 0 to 2 pi, so -90 degrees becomes 270 and falls in
  // sector 18.
  if (angle < 0) angle += 2 * std::numbers::pi_v<float>;
  int sector = static_cast<int>(std::floor(angle / kSectorRadians));
  // Rounding can bring an angle just below a full turn up to 24, which would index past the fills.
  if (sector >= Segments) sector = 0;
  if (lastFillIndex == -1) {
    lastFillIndex = sector;
    FillAndCount(sector);
    return;
  }
  if (sector == lastFillIndex) return;
  // Takes the shorter way round so that sectors skipped between two frames are filled. From 22 to
  // 1, k is -21, then 3, filling 23, 0 and 1; from 1 to 22, k is 21, then -3, filling 0, 23 and
  // 22. An exact half turn of 12 counts as forward.
  int k = sector - lastFillIndex;
  if (k < 0) k += Segments;
  if (k >= 13) k -= Segments;
  if (k > 0) {
    for (int j = 1; j <= k; ++j) FillOffset(lastFillIndex, j);
  } else {
    for (int j = -1; j >= k; --j) FillOffset(lastFillIndex, j);
  }
  lastFillIndex = sector;
}

void DonutCircle::FillOffset(int i, int offset) {
  int index = (i + offset) % Segments;
  // The remainder keeps the sign in C++: sector 0 with offset -1 gives -1, which becomes 23.
  if (index < 0) index += Segments;
  FillAndCount(index);
}

void DonutCircle::FillAndCount(int index) {
  float payment = 0;
  std::string_view prefix;
  if (fills[index]) {
    // Crossing a filled sector again pays nothing until all 24 are filled, so rocking back and
    // forth earns no points. The first crossing after that closes the lap.
    if (fillCount < Segments) return;
    RestartLap(index);
    if (combo) combo->AddCombo();
    // RestartLap and AddCombo have already run, so the bonus uses the new lap's multiplier and the
    // raised combo. With score 6 the first closed lap gives 6 * 0.5 * 1 = 3 and the second 6 * 0.5
    // * 0.5 = 1.5, before the combo.
    payment = score * 0.5f * GetScoreMultipliler();
    prefix = "Bonus";
  } else {
    fills[index] = true;
    fillCount += 1;
    if (donutUI) donutUI->FillIndex(index, true);
    // With 3 shares a payment falls at 8, 16 and 24 filled sectors, each 6 / 3 = 2 points in a
    // full-paying lap.
    if (fillCount % ShareSectors() != 0) return;
    payment = score / static_cast<float>(Shares()) * GetScoreMultipliler();
  }
  payment *= combo ? combo->GetCombo() : 1;
  gotScore += payment;
  // Two payments can fall in one check (a lap's last share and its bonus): the race receives both.
  tickScore += payment;
  if (donutUI) donutUI->SetScore(gotScore);
  BoomScore(prefix, payment);
}

void DonutCircle::RestartLap(int index) {
  lapCount += 1;
  fills.fill(false);
  lastFillIndex = index;
  fills[index] = true;
  fillCount = 1;
  if (donutUI) {
    donutUI->ClearFills();
    donutUI->FillIndex(lastFillIndex, true);
    donutUI->SetX(lapCount, GetScoreMultipliler());
    donutUI->FadeOutOnce();
  }
}

void DonutCircle::BoomScore(std::string_view prefix, float sc) {
  // A hidden ring still pays; only its sound and text are left out.
  if (!Visible() || !feedback_) return;
  feedback_->PlaySound("Sound/UI/coin04", kCoinVolume, 1);
  const Vec2 size = feedback_->ScreenSize();
  feedback_->PopOutText(std::string(prefix) + "+" + MathUtils::RoundString(sc, 1) + "!", kScoreColour,
                        {size.x * 0.5f, size.y * 0.7083333f}, 80, 0.5f);
}

void DonutCircle::RestrictThinkness() {
  // The upper bound is raised to at least 1 because std::clamp needs its low limit not to exceed
  // the high one.
  thinkness = std::clamp(thinkness, 1.0f, std::max(radius, 1.0f));
}

void DonutCircle::ReGenerate() {
  RestrictThinkness();
  const float inner = radius - thinkness;
  const Vec3 centre = GetNode().Position();
  const World& world = GetWorld();
  vertices.clear();
  colors.clear();
  normals.clear();
  uvs.clear();
  triangles.clear();
  for (int j = 0; j < Segments; ++j) {
    const float a = static_cast<float>(j) * kSectorRadians;
    for (const float r : {inner, radius}) {
      const Vec3 p{centre.x + r * std::cos(a), centre.y, centre.z + r * std::sin(a)};
      const Vec3 ground = ClippingPoint::RaycastToGround(world, p, 5);
      // Stored relative to the centre, since the ground points are in world space. Each sector
      // adds its inner point at 2j and its outer point at 2j + 1, the order the indices below rely
      // on.
      vertices.push_back(ground - centre + Vec3(0, kRingLift, 0));
      colors.push_back({255, 255, 255, 255});
      normals.push_back(kUp);
    }
  }
  constexpr std::uint32_t kCount = 2 * Segments;
  for (std::uint32_t i = 0; i < kCount; i += 2) {
    // The last pair joins back to the first: for i = 46 the next inner vertex is 0 and the next
    // outer one is 48 % 48 + 1 = 1.
    const std::uint32_t nextInner = i + 2 < kCount ? i + 2 : 0;
    const std::uint32_t nextOuter = (i + 2) % kCount + 1;
    triangles.insert(triangles.end(), {i, nextOuter, i + 1, i, nextInner, nextOuter});
  }
  pmesh = Mesh::Create();
  pmesh->SetPositions(vertices);
  pmesh->SetColours(colors);
  pmesh->SetNormals(normals);
  pmesh->SetIndices(0, triangles);
  if (MeshRenderer* renderer = meshRenderer.TryGet()) renderer->mesh = pmesh;
  lastGeneratedPosition = centre;
}

}  // namespace cs
