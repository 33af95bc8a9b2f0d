#pragma once
// What a canvas draws this frame: one vertex stream, cut into batches that share a texture and a clip.
#include "engine/base/maths.h"
#include "engine/ui/anchoring.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace cs {
class Texture;
}

namespace cs::ui {

struct UiVertex {
  Vec3 position;  // canvas units
  Vec2 uv;
  std::array<std::uint8_t, 4> colour;  // straight alpha
};

/// A run of triangles drawn with one texture (null: the shared glyph and theme atlas).
struct DrawBatch {
  std::shared_ptr<Texture> texture;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

class DrawList {
 public:
  void Clear();
  /// Adds a quad from its corners bottom-left, top-left, top-right, bottom-right.
  void AddQuad(const std::shared_ptr<Texture>& texture, const std::array<Vec3, 4>& corners,
               const std::array<Vec2, 4>& uvs, Vec4 colour);
  /// Adds a triangle fan around `points[0]` (filled radial images).
  void AddFan(const std::shared_ptr<Texture>& texture, const std::vector<Vec3>& points, const std::vector<Vec2>& uvs,
              Vec4 colour);
  /// Clips what follows to `clip` (nested clips intersect), until PopClip. Clipping cuts the triangles
  /// themselves, so clipped and unclipped drawing share batches.
  void PushClip(const Rect& clip);
  void PopClip();
  const std::optional<Rect>& CurrentClip() const { return clips_.empty() ? none_ : clips_.back(); }

  const std::vector<UiVertex>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  const std::vector<DrawBatch>& Batches() const { return batches_; }

 private:
  DrawBatch& BatchFor(const std::shared_ptr<Texture>& texture);
  void AddPolygon(const std::shared_ptr<Texture>& texture, std::vector<UiVertex>& polygon);

  std::vector<UiVertex> scratch_, clipped_;

  std::vector<UiVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<DrawBatch> batches_;
  std::vector<std::optional<Rect>> clips_;
  std::optional<Rect> none_;
};

std::array<std::uint8_t, 4> ToBytes(Vec4 colour);

}  // namespace cs::ui
