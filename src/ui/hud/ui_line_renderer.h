#pragma once
// A polyline drawn by the interface, through points in its rectangle's units (origin at the lower left).
#include "engine/ui/graphic.h"

#include <vector>

namespace cs {

class UILineRenderer final : public ui::Graphic {
 public:
  float width = 3;  // canvas units

  void SetPoints(std::vector<Vec2> points) { points_ = std::move(points); }
  const std::vector<Vec2>& Points() const { return points_; }

  void Populate(ui::DrawContext& context) override;

 private:
  std::vector<Vec2> points_;
};

}  // namespace cs
