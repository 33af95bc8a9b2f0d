/*
 * Drags and resizes an area by remembering the pointer and the area's geometry at the press, and
 * working out each frame's result from those values until the left button is released. UIScaler
 * moves its parent element and hands its minimum size to the thumbs among its direct children;
 * UIScalerThumb works on the element two levels up. Both measure the pointer in the space of the
 * area's parent, which does not move along with the area.
 */
#include "ui/controls/ui_scaler.h"

#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "ui/controls/ui_input_behavior.h"

namespace cs {
namespace {

ui::Element* ElementAbove(const Node& node, int levels) {
  const Node* at = &node;
  for (int i = 0; i < levels && at; ++i) at = at->Parent();
  return at ? at->Get<ui::Element>() : nullptr;
}

bool Released() {
  return Input::Current().State().MouseReleased(MouseButton::Left);
}

Vec2 Pointer() {
  return Input::Current().State().MousePosition();
}

}  // namespace

Vec2 ToParentSpace(const ui::Element& element, Vec2 screen) {
  const Node* parent = element.GetNode().Parent();
  if (!parent) return screen;
  return Vec2(parent->InverseTransformPoint(Vec3(screen, 0)));
}

void UIScaler::OnStart() {
  if (ui::Element* area = ElementAbove(GetNode(), 1)) client = Ref<ui::Element>(*area);
  for (Node& child : GetNode().Children()) {
    if (auto* thumb = child.Get<UIScalerThumb>()) thumb->Init(minWidth, minHeight);
  }
}

void UIScaler::OnPointerDown(ui::PointerEvent& e) {
  if (!client.Live()) return;
  sPos = LocalPositionOf(*client);
  sMP = ToParentSpace(*client, e.position);
  dragging = true;
}

// Works on each axis by itself and expects a live client, which Update checks. In a frame from
// -400 to 400, an area 200 wide with pivot 0.5 is held between -300 and 300.
void UIScaler::RestrictPosition(Vec2& target) const {
  const Node* parent = client->GetNode().Parent();
  const ui::Element* frame = parent ? parent->Get<ui::Element>() : nullptr;
  if (!frame) return;
  const ui::Rect& r = frame->LocalRect();
  const Vec2 pivot = client->Pivot();
  const Vec2 size = client->SizeDelta();
  for (int axis = 0; axis < 2; ++axis) {
    const float lo = axis == 0 ? r.x : r.y;
    const float extent = axis == 0 ? r.width : r.height;
    if (lo > target[axis] - pivot[axis] * size[axis]) {
      target[axis] = lo + pivot[axis] * size[axis];
    } else if (target[axis] + (1 - pivot[axis]) * size[axis] > lo + extent) {
      target[axis] = lo + extent - (1 - pivot[axis]) * size[axis];
    }
  }
}

void UIScaler::Update() {
  if (!dragging || !client.Live()) return;
  if (Released()) {
    dragging = false;
    return;
  }
  // Starting from the press values rather than last frame's position means a drag held back at the
  // border leaves no offset when the pointer returns.
  Vec2 target = sPos + (ToParentSpace(*client, Pointer()) - sMP);
  RestrictPosition(target);
  SetLocalPositionOf(*client, target);
}

void UIScalerThumb::OnStart() {
  if (ui::Element* area = ElementAbove(GetNode(), 2)) client = Ref<ui::Element>(*area);
}

void UIScalerThumb::OnPointerDown(ui::PointerEvent& e) {
  if (!client.Live()) return;
  sMP = ToParentSpace(*client, e.position);
  sPos = client->AnchoredPosition();
  sSize = client->SizeDelta();
  dragging = true;
}

void UIScalerThumb::Update() {
  if (!dragging || !client.Live()) return;
  if (Released()) {
    dragging = false;
    return;
  }
  const Vec2 p = ToParentSpace(*client, Pointer());
  const float w = std::max(minSize.x, sSize.x + (p.x - sMP.x) * static_cast<float>(OreinterX));
  const float h = std::max(minSize.y, sSize.y + (p.y - sMP.y) * static_cast<float>(OreinterY));
  const Vec2 pivot = client->Pivot();
  // With pivot 0.5 and OreinterX 1, growing from 200 to 250 moves the position by 25, so the left
  // edge stays 100 left of sPos.x. The clamped size is used, so an area at its minimum stops
  // moving too.
  client->SetAnchoredPosition({sPos.x + (w - sSize.x) * static_cast<float>(OreinterX) * pivot.x,
                               sPos.y + (h - sSize.y) * static_cast<float>(OreinterY) * pivot.y});
  client->SetSizeDelta({w, h});
}

}  // namespace cs
