/*
 * Builds the three-row label and drives its life: it stays at full size until FadeOut, then
 * shrinks in a damped fall and switches its node off. The figures and the screen point are plain
 * fields that others write; Update copies them into the drawn rows each frame while the node is
 * active. Reset has to run before the label is first shown, because the default duration and scale
 * would make it hide itself after half a second.
 */
#include "events/course/wall_zone_text.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"

#include <limits>

namespace cs {

namespace {

constexpr Vec2 kLabelSize{220, 78};  // px of the whole label
constexpr float kRowHeight = 24;     // px
constexpr Vec4 kGold{1, 0.82f, 0.2f, 1};

ui::Text& RowText(Node& node, float size, ui::HorizontalAlign align) {
  ui::Text& text = node.Add<ui::Text>();
  ui::TextSettings settings;
  settings.style.size = size;
  settings.role = ui::FontRole::Heading;
  settings.wrap = false;
  text.SetSettings(settings);
  text.SetAlignment(align, ui::VerticalAlign::Middle);
  text.SetColour(kGold);
  text.SetTakesPointer(false);
  return text;
}

}  // namespace

void BuildWallZoneText(Node& root) {
  ui::ElementOf(root).Pin({0, 0}, {0, 0}, kLabelSize);
  Node& plate = root.AddChild("plate");
  ui::ElementOf(plate).Fill();
  plate.Add<ui::Image>().SetColour({0, 0, 0, 0.45f});
  auto& label = root.Add<WallZoneText>();
  const char* terms[] = {"Race/Dst", "Race/Angle", "Race/Spd"};
  for (int i = 0; i < 3; ++i) {
    // The offsets come out as 24, 0 and -24: three 24 px rows with 3 px left over at the top and
    // bottom of the 78 px plate.
    const float top = kLabelSize.y / 2 - kRowHeight / 2 - 3 - static_cast<float>(i) * kRowHeight;
    Node& caption = root.AddChild(terms[i]);
    ui::ElementOf(caption).Pin({0.5f, 0.5f}, {-kLabelSize.x / 4 - 4, top}, {kLabelSize.x / 2 - 8, kRowHeight});
    RowText(caption, 18, ui::HorizontalAlign::Right).SetTerm(terms[i]);
    label.captions[i] = *caption.Get<ui::Text>();
    Node& value = root.AddChild(std::string(terms[i]) + " value");
    ui::ElementOf(value).Pin({0.5f, 0.5f}, {kLabelSize.x / 4 + 4, top}, {kLabelSize.x / 2 - 8, kRowHeight});
    label.values[i] = RowText(value, 20, ui::HorizontalAlign::Left);
  }
}

void WallZoneText::Refresh() {
  // An empty figure stays empty, without a lone unit beside it.
  const std::string shown[] = {distanceText.empty() ? "" : distanceText + " cm", angleText,
                               speedText.empty() ? "" : speedText + " km/h"};
  for (int i = 0; i < 3; ++i)
    if (ui::Text* value = values[i].TryGet(); value && value->GetText() != shown[i]) value->SetText(shown[i]);
  ui::Element& element = ui::ElementOf(GetNode());
  const ui::Canvas* canvas = element.GetCanvas();
  // The screen point is in pixels but the element is placed in canvas units: 960 px at a scale of
  // 2 becomes 480. Without a canvas or a positive scale, 1 avoids a division by zero.
  const float pixelsPerUnit = canvas && canvas->Scale() > 0 ? canvas->Scale() : 1;
  element.SetAnchors({0, 0}, {0, 0});
  element.SetAnchoredPosition(screenPosition / pixelsPerUnit);
}

void WallZoneText::Reset() {
  // Infinity minus any frame time is still infinity, so the shrinking waits for FadeOut to set 0.
  duration = std::numeric_limits<float>::infinity();
  fontSize(originFontSize);
  scale = originFontSize;
}

void WallZoneText::fontSize(float size) {
  _fsize = size;
  // Size is applied as node scale: a size of 5 against an original 10 draws the label at half its
  // scale.
  GetNode().SetLocalScale(Vec3(_fsize / originFontSize * originScale));
}

void WallZoneText::Update() {
  // Tick comes first because it may switch the node off, and then there is nothing to refresh.
  Tick(GetNode().GetWorld().Time().delta);
  if (GetNode().ActiveInHierarchy()) Refresh();
}

void WallZoneText::Tick(float dt) {
  duration -= dt;
  if (duration > 0) return;
  acl = -fontSize() * 400;
  // The size is tested before it moves, so the label hides one tick after it has dropped below 5.
  if (scale < 5) {
    GetNode().SetActive(false);
    return;
  }
  // From rest at size 10, a step of 0.02 s gives an acceleration of -4000, a speed of -80 and a
  // size of 8.4; the damping then cuts the speed to about -53. The divisor is at least 1, so a
  // long frame cannot reverse the speed.
  speed += acl * dt;
  scale += speed * dt;
  speed *= 1 / (25 * dt + 1);
  fontSize(scale);
}

}  // namespace cs
