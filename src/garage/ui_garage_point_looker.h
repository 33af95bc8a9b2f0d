#pragma once
// The spots of a car the garage can work on: one node per part position with where the camera stands to
// frame it, and the on-screen buttons that follow them around the car.
#include "data/part_type.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/selectable.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cs {

class Camera;
class CarData;
class CarStructure;

enum class LookerMode { Exterior = 0, Interior = 1, Paint = 2 };

class UI_GarageCCNode : public Component {
 public:
  PartType partType = PartType::Unknown;
  PositionType positionType = PositionType::NA;
  PaintPosition paintPosition = PaintPosition::NA;
  bool partsKit = false;
  Ref<Node> cameraTransform;
  Vec3 focusOffset{0};
  Ref<Node> focusTransform;
  bool justFocusOrigin = false;
  bool underSuspension = false;
  float showMeAdvance = 0.5f;
  Vec2 angleLimit{90, 20};
  float fixDistance = 0;
  bool availiable = true;
  Vec3 OP{0}, ctOP{0}, fcOP{0};

  std::string GetPartPositionName() const;
  Vec3 focusPosition() const;
  Quat lookRotation() const;
  float lookDistance() const;
  void SetCarOffsetHeight(float offset);
  ui::Button* myButton() const { return myButton_.TryGet(); }
  void SetButton(ui::Button& button);
  void DestroyButton();

 protected:
  void OnCreate() override;

 private:
  Ref<ui::Button> myButton_;
};

class UI_GaragePointLooker : public Component {
 public:
  Ref<Camera> myCamera;
  Ref<Node> partNodes, interNodes, paintNodes;
  Ref<UI_GarageCCNode> configNode, engineNode, engineUpgradeNode, interiorDefault;
  /// Makes one position button under the given parent.
  std::function<ui::Button&(Node& parent)> buttonTemplate;
  Ref<Node> orbitCenter;
  std::vector<Ref<UI_GarageCCNode>> nodes, nodesPaint, nodesInter;
  LookerMode lookerMode = LookerMode::Exterior;
  Ref<CarStructure> car;
  std::shared_ptr<CarData> carData;
  Ref<Node> pointsParent;
  std::function<void(UI_GarageCCNode&)> OnPartClick, OnInteriorClick, OnColorClick;
  float originCenterY = 0;

  void Init(Camera& camera, Node& parent, CarStructure& structure);
  void Show();
  void Hide();
  void Destroy();
  void DestroyButtons();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void LateUpdate() override;

 private:
  void Gather();
  void MakeButton(UI_GarageCCNode& node, std::function<void(UI_GarageCCNode&)> UI_GaragePointLooker::*callback);
  void FilterPaintNodes();
  void Place(UI_GarageCCNode& node, bool shown, bool inside = false);
  /// Hides the name tags that would cover a nearer spot's.
  void Declutter(const std::vector<Ref<UI_GarageCCNode>>& shown);

  bool gathered_ = false;
};

/// Shows or hides every child of its node together: walls and props that block the garage camera.
class HideChilren : public Component {
 public:
  bool hidden = false;
  void SetChildrenHidden(bool b);
};

/// Builds the looker of a car model from its length, width and height: every exterior, interior and paint
/// position with a camera spot. The car faces +Z with its floor at y 0.
void BuildPointLooker(Node& root, Vec3 bodySize, float wheelBase, float track);

}  // namespace cs
