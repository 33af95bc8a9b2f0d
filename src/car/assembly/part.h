#pragma once
// The record of one installed part or plugin, and the two small components that say where parts mount.
#include "data/part_type.h"
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <vector>

namespace cs {

class CarStructure;
class ColorPart;
class DamagePart;
class Node;

/// One installed part or plugin with its damage pieces and colour parts; owned by the car structure that made it.
/// Its lists are fixed when it is made.
class Part {
 public:
  explicit Part(Node& root);

  void Destroy();
  void Hide();
  void Show();
  void HideDropped();
  void ShowDropped(bool forceDontDestroy);
  void ClearDamage(CarStructure& cs);
  void TapRepair(CarStructure& cs);
  void Collect(CarStructure& cs);

  Node* transform() const { return root_.TryGet(); }
  const std::vector<Ref<ColorPart>>& ColorParts() const { return cps_; }
  const std::vector<Ref<DamagePart>>& DamageParts() const { return dps_; }
  DamagePart* RootDamagePart() const;

 private:
  void SetActive(bool active);

  Ref<Node> root_;
  Ref<DamagePart> damagePart;
  std::vector<Ref<ColorPart>> cps_;
  std::vector<Ref<DamagePart>> dps_;
  std::vector<Ref<DamagePart>> subs_;
};

/// A plug hole in a car model, under its body holder.
class PlugStructure : public Component {
 public:
  PositionType positionType = PositionType::NA;
};

/// On the root of a spoiler model: how it mounts, and the feet that spread to the car's mount points.
class SpoilerStructure : public Component {
 public:
  /// 0 and 3: first spoiler mount (0 insets the feet, 3 stretches a wing); 1: rear-bumper mount; 2: second mount.
  std::int32_t type = 0;
  Ref<Node> LFoot, RFoot;
  Ref<Node> Wing;  // one unit wide as modelled

  void Plug(Vec3 pp, Node* parentTrunkDoor);
};

/// Every active component of type T under `root`, root included, depth first.
template <class T>
std::vector<T*> ActiveInChildren(const Node& root);

}  // namespace cs

#include "engine/scene/node.h"

namespace cs {
template <class T>
std::vector<T*> ActiveInChildren(const Node& root) {
  std::vector<T*> all;
  root.GetAllInChildren(all);
  std::erase_if(all, [](T* c) { return !c->GetNode().ActiveInHierarchy() || !c->Enabled(); });
  return all;
}
}  // namespace cs
