#pragma once
// A gymkhana donut: a ring painted on the ground around a point. Drifting round it inside the ring, nose in, fills
// its 24 sectors; every filled share of a lap pays, a closed lap pays a bonus and raises the race's combo.
#include "engine/base/maths.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "events/course/course_feedback.h"
#include "events/course/judged_car.h"
#include "events/course/trigger_material.h"
#include "events/race/i_combo.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace cs {

class DonutUI;

/// On the ring's object, with its mesh renderer and trigger material. The race asks it once per late pass.
class DonutCircle : public Component {
 public:
  enum class State : std::int32_t { Ready = 0, Acting = 1, Disabled = 2 };
  static constexpr int Segments = 24;
  static constexpr float DisableDuration = 3;  // s

  float score = 6;                 // points of a full lap, paid in scoreSegments shares
  float radius = 12;               // m, outer
  float thinkness = 5;             // m, kept between 1 and radius
  std::int32_t scoreSegments = 3;  // shares per lap, 1 to 24

  std::shared_ptr<Mesh> pmesh;
  Vec3 lastGeneratedPosition{0};
  std::vector<Vec3> vertices;
  std::vector<Rgba8> colors;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> triangles;
  Ref<TriggerMaterial> triggerMaterial;
  Ref<MeshRenderer> meshRenderer;

  State state = State::Ready;
  std::array<bool, Segments> fills{};
  std::int32_t lastFillIndex = -1;
  std::int32_t fillCount = 0;
  float disabledTime = 0;
  std::int32_t lapCount = 0;
  float gotScore = 0;
  float tickScore = 0;
  DonutUI* donutUI = nullptr;  // the race's HUD, which outlives its circles
  ICombo* combo = nullptr;

  void Reset(DonutUI* ui, ICombo* raceCombo, bool visible);
  void ClearStates();
  /// This frame's rule for `car`; `frameTime` is the engine frame time. Returns the points paid this frame.
  float Check(const JudgedCar& car, float frameTime, CourseFeedback& feedback);
  float GetScoreMultipliler() const;
  void RestartLap(int index);
  void FillDonutIndex(const JudgedCar& car);
  void FillAndCount(int index);
  void FillOffset(int i, int offset);
  void BoomScore(std::string_view prefix, float sc);
  void RestrictThinkness();
  /// Builds the 48-vertex ring mesh, each point dropped onto the "Ground" below it, and gives it to the renderer.
  void ReGenerate();
  /// The ring's renderer is on: the circle plays its sounds and texts.
  bool Visible() const;

 protected:
  void OnCreate() override;

 private:
  /// Paid every this many sectors: 24 / scoreSegments, at least 1 (a share count outside 1 to 24 is clamped).
  int ShareSectors() const;
  int Shares() const;
  CourseFeedback* feedback_ = nullptr;
};

}  // namespace cs
