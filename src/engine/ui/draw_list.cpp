/*
 * Collects the triangles of a frame, cutting them to the current clip on the CPU. Quads and fans
 * are built in a scratch polygon, which AddPolygon trims against the clip on top of the stack,
 * then appends as vertices and indices to the batch of its texture. Clips apply when a shape is
 * added, so a clip must be pushed before the shapes it cuts.
 */
#include "engine/ui/draw_list.h"
#include "engine/base/colour_byte.h"

#include <algorithm>

namespace cs::ui {

std::array<std::uint8_t, 4> ToBytes(Vec4 c) {
  return {UnitToByte(c.r), UnitToByte(c.g), UnitToByte(c.b), UnitToByte(c.a)};
}

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  clips_.clear();
}

// Only the last batch is compared, which keeps the drawing order: textures A, B, A make three
// batches. The reference holds until the next batch is added.
DrawBatch& DrawList::BatchFor(const std::shared_ptr<Texture>& texture) {
  if (batches_.empty() || batches_.back().texture != texture) {
    DrawBatch batch;
    batch.texture = texture;
    batch.firstIndex = static_cast<std::uint32_t>(indices_.size());
    batches_.push_back(std::move(batch));
  }
  return batches_.back();
}

namespace {

UiVertex Lerp(const UiVertex& a, const UiVertex& b, float t) {
  UiVertex v;
  v.position = a.position + (b.position - a.position) * t;
  v.uv = a.uv + (b.uv - a.uv) * t;
  for (int c = 0; c < 4; ++c) v.colour[c] = static_cast<std::uint8_t>(a.colour[c] + (b.colour[c] - a.colour[c]) * t);
  return v;
}

/// Keeps the part of a convex polygon where `inside` is at least 0 (Sutherland–Hodgman, one edge).
template <class F>
void ClipEdge(const std::vector<UiVertex>& in, std::vector<UiVertex>& out, F inside) {
  // `out` is emptied before `in` is read, so the two must be different vectors.
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    const UiVertex& a = in[i];
    const UiVertex& b = in[(i + 1) % in.size()];
    const float da = inside(a.position), db = inside(b.position);
    if (da >= 0) out.push_back(a);
    // The edge crosses the line where the distance is 0: da = -2 and db = 6 give t = 0.25. The
    // signs differ here, so the divisor is never 0.
    if ((da >= 0) != (db >= 0)) out.push_back(Lerp(a, b, da / (da - db)));
  }
}

}  // namespace

// Overwrites `polygon`: the four cuts swap between it and `clipped_`, and their even number leaves
// the result back in `polygon`. The caller must not pass `clipped_` itself.
void DrawList::AddPolygon(const std::shared_ptr<Texture>& texture, std::vector<UiVertex>& polygon) {
  if (const auto& clip = CurrentClip()) {
    const Rect r = *clip;
    ClipEdge(polygon, clipped_, [&](Vec3 p) { return p.x - r.x; });
    ClipEdge(clipped_, polygon, [&](Vec3 p) { return r.x + r.width - p.x; });
    ClipEdge(polygon, clipped_, [&](Vec3 p) { return p.y - r.y; });
    ClipEdge(clipped_, polygon, [&](Vec3 p) { return r.y + r.height - p.y; });
  }
  // A shape wholly outside the clip ends here, before it can open an empty batch.
  if (polygon.size() < 3) return;
  DrawBatch& batch = BatchFor(texture);
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), polygon.begin(), polygon.end());
  // Fans out from the first corner: a quad gives (0,1,2) and (0,2,3), offset by `base`.
  for (std::uint32_t i = 1; i + 1 < polygon.size(); ++i) {
    indices_.insert(indices_.end(), {base, base + i, base + i + 1});
    batch.indexCount += 3;
  }
}

void DrawList::AddQuad(const std::shared_ptr<Texture>& texture, const std::array<Vec3, 4>& corners,
                       const std::array<Vec2, 4>& uvs, Vec4 colour) {
  if (colour.a <= 0) return;
  const auto bytes = ToBytes(colour);
  scratch_.clear();
  for (int i = 0; i < 4; ++i) scratch_.push_back({corners[i], uvs[i], bytes});
  AddPolygon(texture, scratch_);
}

void DrawList::AddFan(const std::shared_ptr<Texture>& texture, const std::vector<Vec3>& points,
                      const std::vector<Vec2>& uvs, Vec4 colour) {
  if (colour.a <= 0 || points.size() < 3) return;
  const auto bytes = ToBytes(colour);
  // A fan from a convex outline is itself convex only for fills up to half a turn; clip each triangle alone.
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    // Refilled for each triangle, since clipping may have rewritten it. `uvs` is read at the same
    // indexes as `points` and must be as long.
    scratch_.clear();
    for (const std::size_t k : {std::size_t{0}, i, i + 1}) scratch_.push_back({points[k], uvs[k], bytes});
    AddPolygon(texture, scratch_);
  }
}

void DrawList::PushClip(const Rect& clip) {
  const auto& current = CurrentClip();
  clips_.push_back(current ? Intersect(*current, clip) : clip);
}

void DrawList::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

}  // namespace cs::ui
