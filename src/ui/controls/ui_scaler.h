#pragma once
// The handles of the touch layout editors: the move handle covers an area and drags it about inside its
// parent; the resize handles at its corners stretch it, keeping the opposite edges where they were.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/ui/element.h"
#include "engine/ui/pointer.h"

namespace cs {

class UIScaler final : public Component, public ui::PointerHandler {
 public:
  float minWidth = 100, minHeight = 100;
  Ref<ui::Element> client;
  bool dragging = false;
  /// The pointer at the press, in the area's parent space.
  Vec2 sMP{0, 0};
  /// The area's local position at the press.
  Vec2 sPos{0, 0};

  std::uint32_t HandledPointerEvents() const override { return ui::kPointerDown; }
  void OnPointerDown(ui::PointerEvent& e) override;

 protected:
  void OnStart() override;
  void Update() override;

 private:
  void RestrictPosition(Vec2& target) const;
};

class UIScalerThumb final : public Component, public ui::PointerHandler {
 public:
  /// The way dragging grows the area on each axis: -1, 0 or +1.
  std::int32_t OreinterX = 0, OreinterY = 0;
  Ref<ui::Element> client;
  Vec2 sMP{0, 0};
  /// The area's anchored position and size at the press.
  Vec2 sPos{0, 0};
  Vec2 sSize{0, 0};
  bool dragging = false;
  Vec2 minSize{100, 100};

  void Init(float minW, float minH) { minSize = {minW, minH}; }
  std::uint32_t HandledPointerEvents() const override { return ui::kPointerDown; }
  void OnPointerDown(ui::PointerEvent& e) override;

 protected:
  void OnStart() override;
  void Update() override;
};

/// A screen point in the space of the element's parent.
Vec2 ToParentSpace(const ui::Element& element, Vec2 screen);

}  // namespace cs
