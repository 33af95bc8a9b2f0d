#pragma once
// The cockpit holders of a car model and how interior parts, gauges and their previews go into them.
#include "data/part_data.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <map>
#include <memory>

namespace cs {

class CarStructure;
class Node;

/// A part with separate left- and right-hand-drive shapes.
class RudderPartSwitcher : public Component {
 public:
  Ref<Node> left, right;
  void Adjust(float dir);

 protected:
  void OnStart() override;
};

/// On the car model: holders of the interior parts. The car model owns the nodes; `Init` names the car.
class InteriorStructure : public Component {
 public:
  Ref<Node> omamori, gaugeL, gaugeR, handBrake, shifter, steeringWheel, speedometer, seat, driver;
  Ref<Node> previewObj, previewGaugeObj;
  std::map<PartType, Ref<Node>> holderMap;
  Ref<Node> currentGaugeHolder;

  void Init(CarStructure& owner);
  CarStructure* owner() const;

  void Install(const std::shared_ptr<PartData>& pd);
  void Uninstall(PartType pt);
  void ClearAll();
  void InstallGauge(const std::shared_ptr<PartData>& pd);
  void InstallGauge(const std::shared_ptr<PartData>& pd, Node& holder);
  void TakedownGauge();
  Node* GetGaugeHolder() const;
  void ReAdjustRudder();
  void AdjustRudder(Node& t, float dir);
  void AdjustRudderGauge();
  /// Moves `from`'s first child, if any, under `to`, keeping its local placement.
  static void MoveFirstChildTo(Node& from, Node& to);
  void AddPreview(const PartDefine& pdef);
  void AddPreviewGauge(const std::shared_ptr<PartData>& pd);
  void AddPreviewTakedown(PartType pt);
  void AddPreviewTakedownGauge();
  void ClearPreview();
  static void ClearChildren(Node& t);
  /// −1 for left-hand drive, +1 otherwise.
  float SideFactor() const;

 protected:
  void OnCreate() override;

 private:
  Ref<Component> owner_;
};

}  // namespace cs
