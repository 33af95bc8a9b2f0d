/*
 * Places a dot by the car's g-force every frame, using two scales that OnStart derives from the
 * circle sizes.
 */
#include "ui/hud/ui_g_force_dial.h"

#include "car/dynamics/drift_car_v4.h"
#include "engine/ui/element.h"

#include <cmath>

namespace cs {
namespace {

float DotAxis(float g, float r, float r2) {
  if (std::abs(g) <= 1) return g * r;
  // With r = 40 and r2 = 30, 3 g gives 100 and -2 g gives -70.
  return std::copysign(r + (std::abs(g) - 1) * r2, g);
}

}  // namespace

Vec2 UIGForceDial::DotPosition(Vec2 gf, float r, float r2) {
  return {DotAxis(gf.x, r, r2), DotAxis(gf.y, r, r2)};
}

void UIGForceDial::OnStart() {
  // Authored sizes: the layout has not run yet before the first frame.
  if (ui::Element* small = smallCircle.TryGet()) R = small->SizeDelta().x / 2;
  // Needs `R` from above. Radii of 40 and 100 leave 30 per g.
  if (ui::Element* big = bigCircle.TryGet()) R2 = (big->SizeDelta().x / 2 - R) / 2;
}

void UIGForceDial::SetGForce(Vec2 gf) {
  if (ui::Element* marker = dot.TryGet()) marker->SetAnchoredPosition(DotPosition(gf, R, R2));
}

void UIGForceDial::LateUpdate() {
  if (DriftCarV4* shown = car.TryGet()) SetGForce(shown->gforce);
}

}  // namespace cs
