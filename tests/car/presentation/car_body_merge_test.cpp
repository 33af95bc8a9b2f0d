#include "car/presentation/car_body_merge.h"

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <memory>

namespace cs {
namespace {

/// A body of four panels in two materials and a wheel, on a roll centre.
struct MergeFixture : testing::Test {
  MergeFixture() {
    trim->SetFloat("uShine", 0.2f);
    Node& root = world.SceneRoot().AddChild("car");
    root.SetPosition({10, 0, 5});
    rollCenter = &root.AddChild("rollCenter");
    // The third panel wears a copy of the paint, as a part fitted later does.
    const std::shared_ptr<Material> looks[4] = {paint, paint, paint->Clone(), trim};
    for (int k = 0; k < 4; ++k) panels[k] = &Piece("panel" + std::to_string(k), {k * 0.5f, 1, 0}, looks[k]);
    wheel = &Piece("wheel", {0.8f, 0.3f, 1.2f}, trim);
  }

  MeshRenderer& Piece(const std::string& name, Vec3 at, const std::shared_ptr<Material>& material) {
    Node& node = rollCenter->AddChild(name);
    node.SetLocalPosition(at);
    auto& renderer = node.Add<MeshRenderer>();
    renderer.mesh = MakeBox({0.4f, 0.4f, 0.4f});
    renderer.materials = {material};
    return renderer;
  }

  const Mesh* Merged() const {
    const Node* holder = merge.Holder();
    const Node* casting = holder ? holder->Find("casting") : nullptr;
    const MeshRenderer* renderer = casting ? casting->Get<MeshRenderer>() : nullptr;
    return renderer && renderer->Enabled() ? renderer->mesh.get() : nullptr;
  }

  static bool Any(const MeshRenderer&) { return true; }

  Resources resources;
  World world{resources};
  std::shared_ptr<Material> paint = Material::Create(nullptr), trim = Material::Create(nullptr);
  Node* rollCenter = nullptr;
  MeshRenderer* panels[4] = {};
  MeshRenderer* wheel = nullptr;
  CarBodyMerge merge;
};

TEST_F(MergeFixture, PiecesMergeByLookIntoOneMeshWhereTheyStood) {
  merge.Build(*rollCenter, Any);
  ASSERT_EQ(merge.HeldCount(), 5);
  const Mesh* merged = Merged();
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->SubMeshCount(), 2) << "a sub-mesh per look";
  EXPECT_EQ(merged->TriangleCount(0), 3 * 12);
  EXPECT_EQ(merged->TriangleCount(1), 2 * 12);
  EXPECT_EQ(merged->Positions().size(), 5 * MakeBox({1, 1, 1})->Positions().size()) << "only the vertices used";
  for (const MeshRenderer* piece : panels) EXPECT_TRUE(piece->drawnByMerge);
  // In the roll centre's space: the last panel's box stands at x 1.5 on it.
  const Bounds box = merged->LocalBounds();
  EXPECT_NEAR(box.max.x, 1.5f + 0.2f, 1e-5f);
  EXPECT_NEAR(box.min.y, 0.3f - 0.2f, 1e-5f);

  merge.Release();
  for (const MeshRenderer* piece : panels) EXPECT_FALSE(piece->drawnByMerge);
  EXPECT_EQ(Merged(), nullptr);
}

TEST_F(MergeFixture, APieceThatMovesOnTheBodyLeavesForGoodAndAChangedOneIsMergedAfresh) {
  merge.Build(*rollCenter, Any);
  wheel->GetNode().SetLocalEulerAngles({30, 0, 0});
  merge.Update(*rollCenter, Any);
  EXPECT_EQ(merge.HeldCount(), 4);
  EXPECT_FALSE(wheel->drawnByMerge) << "the turning wheel draws itself";
  wheel->GetNode().SetLocalEulerAngles({0, 0, 0});
  merge.Build(*rollCenter, Any);
  EXPECT_EQ(merge.HeldCount(), 4) << "still now, but it moved once";

  // Moving the whole car moves nothing on the body.
  rollCenter->Parent()->SetPosition({40, 2, -7});
  merge.Update(*rollCenter, Any);
  EXPECT_EQ(merge.HeldCount(), 4);

  // A dent: the merged copy follows the panel's new vertices.
  const float before = Merged()->LocalBounds().max.y;
  Mesh& dented = *panels[0]->mesh;
  dented.EditPositions()[0].y += 1;
  dented.MarkChanged();
  merge.Update(*rollCenter, Any);
  EXPECT_GT(Merged()->LocalBounds().max.y, before + 0.5f);

  // Retinting the copied paint parts it from the rest.
  panels[2]->materials[0]->SetColour("uColour", {1, 0, 0, 1});
  merge.Update(*rollCenter, Any);
  EXPECT_EQ(Merged()->SubMeshCount(), 3);
  EXPECT_EQ(Merged()->TriangleCount(0), 2 * 12);

  // A panel knocked off and switched off is drawn by nobody.
  panels[1]->SetEnabled(false);
  merge.Update(*rollCenter, Any);
  EXPECT_EQ(merge.HeldCount(), 3);
  EXPECT_FALSE(panels[1]->drawnByMerge);
  EXPECT_EQ(Merged()->TriangleCount(0), 1 * 12);
}

}  // namespace
}  // namespace cs
