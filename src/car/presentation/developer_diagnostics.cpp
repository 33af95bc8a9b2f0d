/*
 * Holds three independent developer tools that share no state. The ring test returns the lines it
 * logs. The normal viewer turns a mesh into coloured world-space line segments and leaves drawing
 * them to its caller. The timer is fed the car's x position and time step on each update, and
 * collects speed and distance splits as text until the car has passed the end of the zone.
 */
#include "car/presentation/developer_diagnostics.h"

#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "core/circle_list.h"
#include "engine/base/log.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace cs {

namespace {

constexpr float kTinySquared = 9.9999994e-11f;
// Ten metres beyond the last 100 m mark, so that the strict x > 1000 test can still pass inside
// the zone.
constexpr float kZoneEnd = 1010;  // m

// A vector too short to have a direction comes back unchanged, which avoids dividing by zero.
Vec3 Unit(Vec3 v) {
  const float l = glm::length(v);
  return l > 0.00001f ? v / l : v;
}

/// Cut to tenths, written as a float.
std::string Tenths(float seconds) {
  // The integer cast truncates: 7.89 s becomes 78 tenths and prints as 7.8.
  return fmt::format("{}", static_cast<float>(static_cast<int>(seconds * 10)) * 0.1f);
}

}  // namespace

std::vector<std::string> TestCircleList::Test() {
  CircleList<std::int32_t> ring(std::make_shared<std::vector<std::int32_t>>(), 10);
  std::vector<std::string> lines;
  auto log = [&] {
    std::string line;
    for (std::int32_t i = 0; i < ring.Count(); ++i) line += std::to_string(ring[i]) + ", ";
    Log::Info("{}", line);
    lines.push_back(line);
  };
  std::int32_t next = 0;
  // `next` carries over between rounds, so they add 0 to 8, 9 to 14 and 15 to 19: first below the
  // ring's ten places, then past them.
  for (std::int32_t upTo : {8, 14, 19}) {
    for (; next <= upTo; ++next) ring.Add(next);
    log();
  }
  return lines;
}

void ShowMeshFilterNormals::OnCreate() {
  if (!smr) {
    if (auto* renderer = GetNode().Get<MeshRenderer>()) smr = renderer->mesh;
  }
}

void ShowMeshFilterNormals::Reset() {
  auto* renderer = GetNode().Get<MeshRenderer>();
  smr = renderer ? renderer->mesh : nullptr;
  normalLength = 0.05f;
}

Vec3 ShowMeshFilterNormals::SumDistinctNormals(const std::vector<Vec3>& normals, float toleranceDegrees) {
  std::vector<Vec3> kept;
  const float limit = std::cos(toleranceDegrees * 0.017453292f);
  for (Vec3 n : normals) {
    if (glm::dot(n, n) < kTinySquared) continue;
    n = Unit(n);
    // Compares cosines, so a larger dot product means a smaller angle. The first normal of a
    // cluster stands for it, so normals X, X, Y sum to an even diagonal instead of leaning towards
    // X.
    if (std::any_of(kept.begin(), kept.end(), [&](Vec3 k) { return glm::dot(k, n) > limit; })) continue;
    kept.push_back(n);
  }
  Vec3 sum(0);
  for (Vec3 k : kept) sum += k;
  return glm::length(sum) > 0.00001f ? sum / glm::length(sum) : Vec3(0);
}

bool ShowMeshFilterNormals::AreNormalsClose(Vec3 a, Vec3 b, float toleranceDegrees) {
  if (glm::dot(a, a) < kTinySquared || glm::dot(b, b) < kTinySquared) return false;
  // Rounding can push the dot product of unit vectors just past 1, where acos would return NaN.
  const float d = std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f);
  return toleranceDegrees >= std::acos(d) * 57.29578f;
}

std::vector<NormalLine> ShowMeshFilterNormals::Lines() const {
  std::vector<NormalLine> lines;
  if (!smr || smr->Normals().empty()) return lines;
  const auto& positions = smr->Positions();
  const auto& normals = smr->Normals();
  const Node& self = GetNode();
  const std::size_t count = std::min(positions.size(), normals.size());
  const std::size_t step = stride < 2 ? 1 : static_cast<std::size_t>(stride);
  for (std::size_t i = 0; i < count; i += step) {
    const Vec3 from = self.TransformPoint(positions[i]);
    lines.push_back({from, from + self.TransformDirection(Unit(normals[i])) * normalLength, normalColor});
  }
  // Groups by exact coordinates: vertices that differ in the last bit count as separate positions.
  std::map<std::tuple<float, float, float>, std::vector<Vec3>> byPosition;
  for (std::size_t i = 0; i < count; ++i)
    byPosition[{positions[i].x, positions[i].y, positions[i].z}].push_back(normals[i]);
  // `stride` does not thin this pass. Four vertices at one position give four identical lines,
  // each four times `normalLength` long.
  for (std::size_t i = 0; i < count; ++i) {
    const auto& shared = byPosition[{positions[i].x, positions[i].y, positions[i].z}];
    const Vec3 from = self.TransformPoint(positions[i]);
    const Vec3 sum = self.TransformDirection(SumDistinctNormals(shared, 2));
    lines.push_back({from, from + sum * (normalLength * static_cast<float>(shared.size())), tangentColor});
  }
  return lines;
}

void TEST_TIME_COUNTER::OnStart() {
  if (DriftCamera* rig = DriftCamera::instance.TryGet(); rig && rig->TargetCar()) car = *rig->TargetCar();
}

void TEST_TIME_COUNTER::Update() {
  if (car) Tick(car->GetNode().Position().x, car->dt);
}

void TEST_TIME_COUNTER::Tick(float x, float step) {
  if (x > 0 && x < kZoneEnd) {
    // A zero timer marks a fresh entry, and the first distance is measured from x = 0.
    if (timer == 0) {
      Log::Info("进入计时区间");
      preCarX = 0;
      speedIndex = 1;
      distanceIndex = 1;
      result1.clear();
      result2.clear();
    }
    timer += step;
    const float speed = step != 0 ? (x - preCarX) * 3.6f / step : 0.0f;
    preCarX = x;
    const std::string t = Tenths(timer);
    // At most one speed mark is written per tick; a larger jump catches up over the following
    // ticks.
    if (speed > static_cast<float>(speedIndex * 10)) {
      result1 += fmt::format("0 - {}KPH {}s\n", speedIndex * 10, t);
      ++speedIndex;
    }
    if (x > static_cast<float>(distanceIndex * 100)) {
      result2 += fmt::format("{}meters {}s @ {}KPH\n", distanceIndex * 100, t, static_cast<int>(speed));
      ++distanceIndex;
    }
    return;
  }
  if (x > kZoneEnd) {
    // Clearing `result1` makes this log once per run, while `result2` stays until the next fresh
    // entry.
    if (result1.size() > 1) {
      Log::Info("{}{}", result1, result2);
      result1.clear();
    }
    return;
  }
  timer = 0;
  speedIndex = 0;
  distanceIndex = 0;
}

}  // namespace cs
