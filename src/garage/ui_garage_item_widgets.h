/*
 * Declares four scene components for showing and choosing rim and tire options. Two selectors pair
 * toggle groups with a current value and an onSelection event; the tire details box and the tire
 * button receive their data through setters. The data classes are only forward declared, so code
 * that includes this header and reads their members needs their own headers too.
 */
#pragma once
// The item pane's small widgets: the rim size and offset choice, the tire width choice, the tire details box
// and the exterior section's tire button.
#include "data/part_type.h"
#include "engine/base/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/framework/toggle_button.h"

#include <memory>

namespace cs {

class RimData;
class TireData;
class TireDefine;

class UI_GarageRimTagSelector : public Component {
 public:
  Ref<ToggleButtonGroup> groupSize, groupET;
  // Together with rimET below, this is the choice held before SetRim or SetTags runs: a medium rim
  // at ET0.
  RimSize rimSize = RimSize::Medium;
  RimET rimET = RimET::ET0;
  Event<RimSize, RimET> onSelection;

  void SetRim(const RimData& rim);
  void SetTags(RimSize size, RimET et);

 protected:
  void OnStart() override;
};

class UI_GarageTireSNWSelector : public Component {
 public:
  Ref<ToggleButtonGroup> groupSide;
  TireSide tireSide = TireSide::N;
  Event<TireSide> onSelection;

  void SetTire(const TireData& tire);
  void SetSide(TireSide side);

 protected:
  void OnStart() override;
};

class UI_GarageTirePreview : public Component {
 public:
  Ref<ui::Text> titleText, hpText, gripText, descText;

  void SetData(const TireData& tire);
  // Takes a definition alone, for when there is no TireData to describe.
  void SetData(const TireDefine& define);
};

class UI_GarageTireButton : public Component {
 public:
  Ref<ui::Button> button;
  Ref<ui::Image> image;
  Ref<ui::Text> text;
  bool flashing = false;
  Vec4 cl{1, 1, 1, 1};

  void SetTire(const std::shared_ptr<TireData>& tire);

 protected:
  void Update() override;
};

}  // namespace cs
