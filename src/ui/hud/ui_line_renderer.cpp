#include "ui/hud/ui_line_renderer.h"

#include "engine/ui/draw_list.h"
#include "engine/ui/element.h"
#include "engine/ui/theme.h"

#include <array>
#include <cmath>

namespace cs {

void UILineRenderer::Populate(ui::DrawContext& context) {
  if (points_.size() < 2) return;
  Vec4 colour = Colour();
  colour.a *= context.alpha;
  if (colour.a <= 0) return;
  const ui::Sprite solid = theme::PanelSprite();
  const ui::Rect uv = ui::SpriteUv(solid, context.fonts);
  const Vec2 centre = uv.Min() + uv.Size() * 0.5f;
  const std::array<Vec2, 4> uvs{centre, centre, centre, centre};
  const ui::Rect rect = GetElement().LocalRect();
  const Vec2 origin = rect.Min();
  for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
    const Vec2 a = origin + points_[i], b = origin + points_[i + 1];
    const Vec2 along = b - a;
    const float length = std::sqrt(along.x * along.x + along.y * along.y);
    if (length <= 0) continue;
    const Vec2 side = Vec2(-along.y, along.x) * (width * 0.5f / length);
    const Vec2 corners2[4] = {a - side, a + side, b + side, b - side};
    std::array<Vec3, 4> corners;
    for (int c = 0; c < 4; ++c) corners[c] = Vec3(context.toPixels * Vec4(corners2[c], 0, 1));
    context.list.AddQuad(solid.texture, corners, uvs, colour);
  }
}

}  // namespace cs
