#include "events/course/wall_zone_text.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <limits>

namespace cs {

void WallZoneText::Reset() {
  duration = std::numeric_limits<float>::infinity();
  fontSize(originFontSize);
  scale = originFontSize;
}

void WallZoneText::fontSize(float size) {
  _fsize = size;
  GetNode().SetLocalScale(Vec3(_fsize / originFontSize * originScale));
}

void WallZoneText::Update() {
  Tick(GetNode().GetWorld().Time().delta);
}

void WallZoneText::Tick(float dt) {
  duration -= dt;
  if (duration > 0) return;
  acl = -fontSize() * 400;
  if (scale < 5) {
    GetNode().SetActive(false);
    return;
  }
  speed += acl * dt;
  scale += speed * dt;
  speed *= 1 / (25 * dt + 1);
  fontSize(scale);
}

}  // namespace cs
