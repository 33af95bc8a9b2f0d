#pragma once
// The row of structural actions under the layer list: add, duplicate, replace image, up, down, into and out of
// a group, delete. Which of them can be pressed follows the selected layer.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/selectable.h"
#include "livery/model/decal_data.h"

#include <memory>

namespace cs {

class UI_DecalPane;

class DLayerToolbar : public Component {
 public:
  Ref<ui::Button> addButton, dupButton, repButton, uppButton, dwnButton, ingButton, ougButton, delButton;
  UI_DecalPane* master = nullptr;
  std::shared_ptr<DecalData> target;

  void SetTarget(const std::shared_ptr<DecalData>& t);
  /// Whether each action can be pressed now, in the order of the buttons above (add first).
  bool CanDuplicate() const { return static_cast<bool>(target); }
  bool CanReplace() const { return target && !target->IsGroup(); }
  bool CanIntoGroup() const;
  bool CanOutGroup() const;

 protected:
  void OnCreate() override;

 private:
  void Refresh();
  bool wired_ = false;
};

}  // namespace cs
