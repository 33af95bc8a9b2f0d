#include "online/devtools/line2obj.h"

#include "engine/scene/node.h"

namespace cs::Online {

void Line2Obj::LateUpdate() {
  if (!lineRenderer.Live() || !target0.Live() || !target1.Live()) return;
  const Vec3 a = target0->Position(), b = target1->Position();
  const Vec3 down{0, -RayLength, 0};
  lineRenderer->width = Width;
  lineRenderer->points = {a + down, a, b, b + down};
  lineRenderer->MarkChanged();
}

}  // namespace cs::Online
