#pragma once
// Draws a car in less detail the farther it is from the camera that sees it: the whole dressed car close up, a
// merged body over four plain wheels for a rival, one mesh for a car far away.
#include "car/presentation/car_body_merge.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"

#include <array>
#include <memory>
#include <vector>

namespace cs {

class CarLightController;
class Mesh;
class Material;

/// On the car's root. Close up nothing changes. From chase-camera distance, under the race camera, the small pieces one
/// cannot make out there (lug nuts, dampers, brakes, the switchgear, an engine under its bonnet) are turned off and
/// the opaque pieces fixed to the body are drawn merged, a draw per material (`CarBodyMerge`);
/// farther off every plain mesh under `rollCenter` is, in favour of the coarser meshes; all come back as the car comes
/// close again. Lamps' lit states, their flares and other special renderers stay as they are, but for pop-up pods
/// lying shut in the bonnet, which the coarse body shows, until they rise.
class CarLod : public Component {
 public:
  enum Level { kFull, kChase, kRival, kFar };
  /// Distances at which each coarser level takes over, metres, as a 60° view sees them: a narrower view (a
  /// zoomed trackside camera) brings the car closer.
  static constexpr float kChaseFrom = 3.4f;
  static constexpr float kRivalFrom = 13;
  static constexpr float kFarFrom = 40;
  /// A level is left only this share past its threshold, so that a car at the edge does not flicker.
  static constexpr float kHysteresis = 0.12f;

  std::shared_ptr<Mesh> rival, rivalWheel, far;
  /// The car's surface materials, in sub-mesh order; the paint and glass slots take the car's own.
  std::vector<std::shared_ptr<Material>> materials;
  int paintSlot = 0;
  Ref<Node> rollCenter;
  std::array<Ref<Node>, 4> wheels;  // tyre holders, FL FR RL RR: the rival's wheels turn and steer with them

  /// The level for a car `distance` metres from a 60° view, coming from `current`.
  static Level Choose(Level current, float distance);
  /// The distance a view of `fieldOfView` degrees makes `distance` look like at 60°.
  static float Apparent(float distance, float fieldOfView);

  Level Current() const { return level_; }
  /// Shows `level` now (the camera's distance picks it each frame otherwise).
  void Show(Level level);
  /// Pieces the chase level draws merged now.
  int MergedCount() const { return merge_.HeldCount(); }

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Build();
  /// Turns back on everything a coarser level turned off.
  void Restore();
  /// Turns off what `level_` does not draw.
  void Hide();
  std::vector<std::shared_ptr<Material>> CurrentMaterials() const;
  /// Whether the chase level's merge takes `renderer`.
  bool Mergeable(const MeshRenderer& renderer) const;
  void MergeBody();

  Level level_ = kFull;
  Ref<Node> lod_;
  Ref<MeshRenderer> body_;
  std::array<Ref<MeshRenderer>, 4> wheelRenderers_;
  std::vector<Ref<MeshRenderer>> hidden_;  // what the coarse levels turned off
  Ref<CarLightController> shutPods_;       // whose pods a coarse level turned off while they lay shut
  std::vector<MeshRenderer*> scratch_;
  std::vector<CarLightController*> lampScratch_;
  CarBodyMerge merge_;
  CarBodyMerge::Filter mergeable_;
  int sinceScan_ = 0;
};

}  // namespace cs
