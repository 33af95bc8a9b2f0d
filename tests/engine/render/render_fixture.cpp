/*
 * Makes the platform and device once for the suites that share them, and gives each test zeroed
 * counters and the screen as target.
 */
#include "engine/render/render_fixture.h"

#include <filesystem>

namespace cs::test {

void RenderTest::SetUpTestSuite() {
  // Runs once per suite, so a later suite finds the platform made and keeps it.
  if (platform_) return;
  std::string error;
  const auto data = (std::filesystem::temp_directory_path() / "cs-render-tests").string();
  platform_ = Platform::Create(
      {.width = 1280, .height = 720, .display = DisplayMode::Offscreen, .vsync = false, .dataFolder = data}, error);
  ASSERT_TRUE(platform_) << error;
  device_ = std::make_unique<RenderDevice>(platform_->AssetsFolder() + "shaders");
  ASSERT_TRUE(device_->Ready());
}

void RenderTest::SetUp() {
  // Ends the test before the lines below would dereference a missing device.
  ASSERT_TRUE(device_);
  device_->ResetStats();
  device_->SetTarget(nullptr, platform_->DrawableSize());
}

std::shared_ptr<Mesh> RenderTest::Quad(Vec3 min, Vec3 max, Rgba8 colour) {
  auto mesh = Mesh::Create();
  // Depth goes with x: the left edge takes min.z and the right edge max.z, so unequal values slant
  // the quad.
  mesh->SetPositions({{min.x, min.y, min.z}, {min.x, max.y, min.z}, {max.x, max.y, max.z}, {max.x, min.y, max.z}});
  mesh->SetUvs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetColours({colour, colour, colour, colour});
  mesh->SetIndices(0, {0, 1, 2, 0, 2, 3});
  mesh->RecalculateNormals();
  return mesh;
}

void RenderTest::ClipSpaceCamera() {
  device_->SetViewProjection(Mat4(1), Mat4(1));
}

}  // namespace cs::test
