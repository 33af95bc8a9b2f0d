#pragma once
// A small anti-aliased painter for the menus' generated pictures: gradients, filled shapes, strokes and soft
// discs, blended over an RGBA picture. Coordinates are pixels from the bottom-left, as in the picture.
#include "engine/base/maths.h"
#include "engine/render/image.h"

#include <span>
#include <vector>

namespace cs {

class PicturePainter {
 public:
  PicturePainter(int width, int height);

  /// From `bottom` at the lowest row to `top` at the highest, over the whole picture.
  void Gradient(Vec4 bottom, Vec4 top);
  /// The same over rows `fromY` … `toY` only.
  void Band(float fromY, float toY, Vec4 bottom, Vec4 top);
  /// A filled outline, holes wound the other way (non-zero winding).
  void Fill(std::span<const Vec2> outline, Vec4 colour);
  /// Several outlines filled as one shape.
  void Fill(const std::vector<std::vector<Vec2>>& outlines, Vec4 colour);
  /// A stroke along the points, with round joins and ends.
  void Stroke(std::span<const Vec2> points, float width, Vec4 colour, bool closed = false);
  /// A disc whose edge fades over `softness` pixels (a puff of smoke at large softness).
  void Disc(Vec2 centre, float radius, Vec4 colour, float softness = 1);
  /// A ring between two radii.
  void Ring(Vec2 centre, float radius, float width, Vec4 colour);
  /// Darkens towards the corners.
  void Vignette(float strength);

  int Width() const { return image_.width; }
  int Height() const { return image_.height; }
  Image& Picture() { return image_; }

 private:
  void Blend(int x, int y, Vec4 colour, float coverage);

  Image image_;
  std::vector<float> coverage_;  // one row, reused by Fill
};

/// A superellipse outline (n = 2 an ellipse, larger n squarer) of half-sizes `half`, turned by `degrees`
/// (counter-clockwise) about `centre`.
std::vector<Vec2> RoundedBox(Vec2 centre, Vec2 half, float degrees, float n = 4, int points = 40);

}  // namespace cs
