#pragma once
// The engine model under the bonnet and its intake kit, whose pieces change shape with their upgrade levels.
#include "data/color_data.h"
#include "data/engine_data.h"
#include "engine/render/image.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <string>

namespace cs {

class MeshRenderer;
class Node;

/// On the root of an intake kit model: mounts of the air filter, heat shield, intercooler and turbo pieces.
class IntakeKitStructure : public Component {
 public:
  Ref<Node> AF, HS, IC, TA, TB;
  bool TA_Reverse = false, TB_Reverse = false;
  std::string AF_Suffix = "A";
  std::string IC_Suffix;
  Ref<Node> af, ic, ta, tb;
  Ref<MeshRenderer> hsMeshFilter;

  void InitUpgrades(const IntakeKitData& data);
  /// The upgrade model for `level`, clamped to the kit's table; null when there is no such model.
  Node* CreateUpgrade(const std::string& name, int level, bool reverse, int maxLevel);
  void ApplyColor(Rgba8 colour);
  bool IsHSColorable() const { return static_cast<bool>(hsMeshFilter); }

 protected:
  void OnCreate() override;
};

/// On the root of an engine model.
class EngineStructure : public Component {
 public:
  Ref<IntakeKitStructure> kitStructure;
  Ref<IntakeKitStructure> preview;
  Rgba8 hsColor{255, 255, 255, 255};

  void Install(const IntakeKitData& id);
  void ApplyColor(const ColorData& cd);
  bool IsColorable() const { return kitStructure.Live() && kitStructure->IsHSColorable(); }
  void AddPreview(const IntakeKitData& id);
  void ClearPreview();
};

}  // namespace cs
