#pragma once
// One offscreen window and render device shared by the render tests (making a context costs ~0.2 s).
#include "engine/platform/platform.h"
#include "engine/render/render_device.h"

#include <gtest/gtest.h>

#include <memory>

namespace cs::test {

class RenderTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;

  static Platform& TestPlatform() { return *platform_; }
  static RenderDevice& Device() { return *device_; }
  /// A square of side 2 at z = 0 facing -z (towards a camera at the origin looking forward), in one colour.
  static std::shared_ptr<Mesh> Quad(Vec3 min, Vec3 max, Rgba8 colour = {});
  /// Draws in clip space: view and projection are identity.
  static void ClipSpaceCamera();

 private:
  static inline std::unique_ptr<Platform> platform_;
  static inline std::unique_ptr<RenderDevice> device_;
};

}  // namespace cs::test
