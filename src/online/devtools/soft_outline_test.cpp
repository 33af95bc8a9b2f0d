#include "online/devtools/soft_outline_test.h"

#include "engine/render/mesh.h"
#include "engine/scene/node.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <map>
#include <tuple>

namespace cs::Online {
namespace {

constexpr float kOutlineLine = 0.3f;  // m of each drawn outline direction
constexpr float kZeroSum = 1e-5f;

}  // namespace

std::vector<MeshRenderer*> SoftOutlineTest::Meshes() const {
  std::vector<MeshRenderer*> found;
  GetNode().GetAllInChildren(found);
  std::erase_if(found, [this](MeshRenderer* renderer) {
    return !renderer->mesh || (directions.Live() && renderer == &directions.Get());
  });
  return found;
}

void SoftOutlineTest::DoSoftOutline() {
  tangents.clear();
  for (MeshRenderer* renderer : Meshes()) {
    const Mesh& mesh = *renderer->mesh;
    const auto& positions = mesh.Positions();
    const auto& normals = mesh.Normals();
    // Vertices at exactly the same place share one sum of normals.
    std::map<std::tuple<float, float, float>, Vec3> sums;
    for (std::size_t i = 0; i < positions.size() && i < normals.size(); ++i)
      sums[{positions[i].x, positions[i].y, positions[i].z}] += normals[i];
    std::vector<Vec4> out(positions.size(), Vec4(0));
    for (std::size_t i = 0; i < positions.size() && i < normals.size(); ++i) {
      const Vec3 sum = sums[{positions[i].x, positions[i].y, positions[i].z}];
      const float length = glm::length(sum);
      out[i] = length > kZeroSum ? Vec4(sum / length, 0) : Vec4(0);
    }
    tangents.push_back(std::move(out));
  }
  ShowDirections();
}

void SoftOutlineTest::RestoreOutline() {
  tangents.clear();
  for (MeshRenderer* renderer : Meshes()) {
    const auto& normals = renderer->mesh->Normals();
    std::vector<Vec4> out;
    out.reserve(normals.size());
    for (const Vec3& normal : normals) out.emplace_back(normal, 0);
    tangents.push_back(std::move(out));
  }
  ShowDirections();
}

void SoftOutlineTest::ShowDirections() {
  if (!directions.Live()) return;
  auto lines = Mesh::Create();
  std::vector<Vec3> points;
  std::vector<Rgba8> colours;
  std::vector<std::uint32_t> indices;
  const Mat4 toLocal = glm::inverse(directions->GetNode().LocalToWorld());
  const auto meshes = Meshes();
  for (std::size_t m = 0; m < meshes.size() && m < tangents.size(); ++m) {
    const Mat4 toWorld = meshes[m]->GetNode().LocalToWorld();
    const auto& positions = meshes[m]->mesh->Positions();
    for (std::size_t i = 0; i < positions.size() && i < tangents[m].size(); ++i) {
      const Vec3 from = Vec3(toLocal * toWorld * Vec4(positions[i], 1));
      const Vec3 to = Vec3(toLocal * toWorld * Vec4(positions[i] + Vec3(tangents[m][i]) * kOutlineLine, 1));
      indices.push_back(static_cast<std::uint32_t>(points.size()));
      points.push_back(from);
      indices.push_back(static_cast<std::uint32_t>(points.size()));
      points.push_back(to);
      colours.insert(colours.end(), 2, Rgba8{26, 214, 255, 255});
    }
  }
  lines->SetPositions(std::move(points));
  lines->SetColours(std::move(colours));
  lines->SetIndices(0, std::move(indices));
  lines->SetTopology(MeshTopology::Lines);
  directions->mesh = lines;
}

}  // namespace cs::Online
