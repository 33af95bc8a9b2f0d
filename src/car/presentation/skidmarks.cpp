/*
 * Keeps tyre marks in a ring of sections and mirrors each section into a fixed slot of four
 * vertices and six indices. Callers chain sections by passing back the index they were given, and
 * a full ring overwrites its oldest slots. Adding a mark changes only the arrays on this side and
 * sets meshUpdated. LateUpdate then copies them to the mesh once, however many marks the frame
 * added. Nothing is recorded until LateUpdate has set up the mesh at a quality of at least 1.
 */
#include "car/presentation/skidmarks.h"

#include "data/setting_data.h"
#include "engine/render/bounds.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"

#include <algorithm>

namespace cs {

namespace {
constexpr Vec3 kMeshHalfExtents{5000, 50, 5000};  // m: the marks are never culled
}  // namespace

void Skidmarks::InitMesh(int quality) {
  // Runs once, so the ring keeps the size of the first quality it was set up with.
  MAX_MARKS = quality == 1 ? 100 : quality == 2 ? 300 : 700;
  skidmarks.assign(MAX_MARKS, MarkSection{});
  auto* renderer = GetNode().Get<MeshRenderer>();
  if (!renderer) renderer = &GetNode().Add<MeshRenderer>();
  marksMesh = Mesh::Create();
  renderer->mesh = marksMesh;
  renderer->castShadows = false;
  renderer->materials = {skidmarksMaterial};
  AllocateArrays();
  meshInited = true;
}

void Skidmarks::AllocateArrays() {
  const auto corners = static_cast<std::size_t>(MAX_MARKS) * 4;
  vertices.assign(corners, Vec3(0));
  normals.assign(corners, Vec3(0));
  colors.assign(corners, Rgba8{0, 0, 0, 0});
  uvs.assign(corners, Vec2(0));
  // Zero indices make triangles without area, so slots not yet written draw nothing.
  triangles.assign(static_cast<std::size_t>(MAX_MARKS) * 6, 0);
}

int Skidmarks::AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex) {
  if (!meshInited || SettingData::Instance().quality == 0) return -1;
  if (intensity > 1) intensity = 1;
  if (intensity < 0) return -1;
  if (lastIndex >= MAX_MARKS) lastIndex = -1;
  if (lastIndex > 0) {
    const Vec3 fromLast = pos - skidmarks[lastIndex].Pos;
    const float squared = glm::dot(fromLast, fromLast);
    // Too close to the last section: nothing is written, and the caller keeps its index until the
    // wheel has gone 2 m.
    if (squared < MIN_SQR_DISTANCE) return lastIndex;
    // Too far for one quad: this point is dropped, and the returned −1 makes the next call start a
    // new chain.
    if (squared > MAX_SQR_LINK_DISTANCE) return -1;
  }
  MarkSection& section = skidmarks[markIndex];
  section.Pos = pos + normal * GROUND_OFFSET;
  section.Normal = normal;
  section.Intensity = static_cast<std::uint8_t>(intensity * 255);
  section.LastIndex = lastIndex;
  if (lastIndex != -1) {
    MarkSection& last = skidmarks[lastIndex];
    // Travel crossed with the road normal points sideways, and each edge lies half a width, 0.15
    // m, from the middle.
    const Vec3 cross = glm::cross(section.Pos - last.Pos, normal);
    const float length = glm::length(cross);
    const Vec3 across = length > 0.00001f ? cross / length : Vec3(0);
    section.Tangent = Vec4(across, 1);
    section.Posl = section.Pos + across * (MARK_WIDTH / 2);
    section.Posr = section.Pos - across * (MARK_WIDTH / 2);
    // The first section of a chain had no direction when it was written, so it gets its edges from
    // the second.
    if (last.LastIndex == -1) {
      last.Tangent = section.Tangent;
      last.Posl = last.Pos + across * (MARK_WIDTH / 2);
      last.Posr = last.Pos - across * (MARK_WIDTH / 2);
    }
  }
  // Must come before markIndex advances, because it reads the section and picks the slot by it.
  UpdateSkidmarksMesh();
  const int written = markIndex;
  markIndex = (markIndex + 1) % MAX_MARKS;
  return written;
}

void Skidmarks::UpdateSkidmarksMesh() {
  const MarkSection& section = skidmarks[markIndex];
  // A section that starts a chain has no quad yet: its slot keeps what it held.
  if (section.LastIndex == -1) return;
  const MarkSection& last = skidmarks[section.LastIndex];
  const auto v = static_cast<std::size_t>(markIndex) * 4;
  vertices[v] = last.Posl;
  vertices[v + 1] = last.Posr;
  vertices[v + 2] = section.Posl;
  vertices[v + 3] = section.Posr;
  normals[v] = normals[v + 1] = last.Normal;
  normals[v + 2] = normals[v + 3] = section.Normal;
  // Only alpha carries the strength, so a quad blends from the last section's intensity to this
  // one's.
  colors[v] = colors[v + 1] = Rgba8{0, 0, 0, last.Intensity};
  colors[v + 2] = colors[v + 3] = Rgba8{0, 0, 0, section.Intensity};
  uvs[v] = {0, 0};
  uvs[v + 1] = {1, 0};
  uvs[v + 2] = {0, 1};
  uvs[v + 3] = {1, 1};
  // Section 2 owns vertices 8 to 11 and indices 12 to 17, with triangles 8, 10, 9 and 10, 11, 9.
  const auto t = static_cast<std::size_t>(markIndex) * 6;
  const auto first = static_cast<std::uint32_t>(v);
  const std::uint32_t quad[6] = {first, first + 2, first + 1, first + 2, first + 3, first + 1};
  std::copy(std::begin(quad), std::end(quad), triangles.begin() + static_cast<std::ptrdiff_t>(t));
  meshUpdated = true;
}

void Skidmarks::Clear() {
  if (!meshInited) return;
  markIndex = 0;
  skidmarks.assign(MAX_MARKS, MarkSection{});
  AllocateArrays();
  meshUpdated = true;
}

void Skidmarks::LateUpdate() {
  if (!meshInited) {
    const int quality = SettingData::Instance().quality;
    if (quality < 1) return;
    InitMesh(quality);
  }
  if (!meshUpdated) return;
  meshUpdated = false;
  // Copies into storage the mesh already holds: after the first fill nothing is allocated.
  marksMesh->EditPositions() = vertices;
  marksMesh->EditNormals() = normals;
  marksMesh->EditColours() = colors;
  marksMesh->EditUvs() = uvs;
  // Index storage and bounds are set with the first upload; later uploads only overwrite the
  // indices.
  if (!haveSetBounds) {
    marksMesh->SetIndices(0, triangles);
    marksMesh->SetFixedBounds(Bounds{-kMeshHalfExtents, kMeshHalfExtents});
    haveSetBounds = true;
  } else {
    marksMesh->EditIndices(0) = triangles;
  }
  marksMesh->MarkChanged();
}

}  // namespace cs
