#pragma once
// The visible wheel: the rim model resized to its size and offset, the tire around it, and the lug nuts.
#include "data/part_data.h"
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <memory>
#include <vector>

namespace cs {

class Mesh;
class MeshRenderer;
class Node;

/// On the root of a rim model: spoke faces per offset step ("rim_et0" … "rim_et3"), the shared outer ring
/// ("rim_outside") and the bolt node ("rim_bolts…").
class RimStructure : public Component {
 public:
  static constexpr float kFaceStep = 0.035f;              // m, spoke face depth per offset step
  static constexpr float kWidthPerStep = 0.105f;          // the wheel widens by this fraction per step
  static constexpr float kRingShiftPerStep = 0.0205625f;  // m

  std::shared_ptr<RimData> data;
  std::int32_t alterRimType = 0;
  Ref<Node> lugParent;
  std::vector<Vec3> lugPositions;
  Ref<Node> previewParent;

  void SetData(const std::shared_ptr<RimData>& rd, bool fixedDefaultSizeET);
  std::shared_ptr<Mesh> GetOutsideMesh(bool fixedDefaultSizeET) const;
  void InstallLug(const std::shared_ptr<PartData>& pd);
  Vec3 GetLugPosition(int i) const { return lugPositions.at(static_cast<std::size_t>(i)); }
  void PreviewLug(const PartDefine& pd);
  void ClearPreview();
};

/// The tire of one wheel, under its tire holder; the suspension holds one per wheel.
class TireStructure : public Component {
 public:
  Ref<MeshRenderer> ring;
  Ref<MeshRenderer> sides;
  RimET ET = RimET::ET0;

  void SetData(const RimData& rd, const TireData& td);
  void Adjust();
};

/// A lug nut model, tinted with its own colour when made.
class LugStructure : public Component {
 public:
  Vec4 lugColor{1, 1, 1, 1};

 protected:
  void OnCreate() override;
};

}  // namespace cs
