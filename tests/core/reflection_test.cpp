/*
 * Tests for building prefabs by path and returning a component from them. A path loses its
 * extension and is then looked up among the registered templates; the new node goes under the
 * given parent, and a template can be remembered under its trimmed path. The fixture registers one
 * template with a Lamp and one without.
 */
#include "core/reflection.h"

#include "engine/scene/component.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

struct Lamp : Component {};

class ReflectionTest : public ::testing::Test {
 protected:
  ReflectionTest() {
    resources.AddTemplate("Part/S13/S13_LAMP", [](Node& root) {
      root.Add<Lamp>();
      root.SetLocalPosition({1, 2, 3});
    });
    resources.AddTemplate("UI/MessageBox", [](Node&) {});
    // Reflection is static, so each test points it at its own world.
    Reflection::Init(world);
  }
  Resources resources;
  World world{resources};
};

TEST(ResourceUtils, TrimExtensionCutsAtTheLastDot) {
  EXPECT_EQ(ResourceUtils::TrimExtension("Part/S13/S13_LAMP.prefab"), "Part/S13/S13_LAMP");
  EXPECT_EQ(ResourceUtils::TrimExtension("a/b.c.png"), "a/b.c");
  EXPECT_EQ(ResourceUtils::TrimExtension("UI/MessageBox"), "UI/MessageBox");
  // The last dot counts even when it stands in a folder name.
  EXPECT_EQ(ResourceUtils::TrimExtension("v1.2/Lamp"), "v1");
}

TEST_F(ReflectionTest, BuildsUnderTheParentKeepingTheLocalPose) {
  Node& car = world.SceneRoot().AddChild("Car");
  car.SetLocalPosition({10, 0, 0});
  Lamp* lamp = Reflection::Reflect<Lamp>("Part/S13/S13_LAMP.prefab", &car);
  ASSERT_TRUE(lamp);
  EXPECT_EQ(lamp->GetNode().Parent(), &car);
  EXPECT_EQ(lamp->GetNode().LocalPosition(), Vec3(1, 2, 3));
  // The template exists but holds no Lamp, so the result is null and nothing is thrown.
  EXPECT_EQ(Reflection::Reflect<Lamp>("UI/MessageBox"), nullptr);
}

TEST_F(ReflectionTest, KeepingRemembersEachPathOnce) {
  const std::size_t before = Reflection::keepings().size();
  Reflection::Reflect<Lamp>("UI/MessageBox", nullptr, false);
  EXPECT_EQ(Reflection::keepings().size(), before);
  Reflection::Reflect<Lamp>("Part/S13/S13_LAMP", nullptr, true);
  // Both spellings trim to the same key, so the map keeps a single entry.
  Reflection::Reflect<Lamp>("Part/S13/S13_LAMP.prefab", nullptr, true);
  EXPECT_EQ(Reflection::keepings().count("Part/S13/S13_LAMP"), 1u);
  EXPECT_EQ(Reflection::keepings().at("Part/S13/S13_LAMP"), resources.FindTemplate("Part/S13/S13_LAMP"));
}

TEST_F(ReflectionTest, PathsOutsideTheResourceSetAreMissing) {
  // Paths are matched as written: the one with dots in the middle is not resolved to the lamp it
  // would reach on a disk.
  for (const char* path : {"Part/Missing", "/etc/passwd", "Part/../Part/S13/S13_LAMP", "../../secret.prefab"}) {
    test::ExpectedError expected("Can not find prefab : ");
    EXPECT_THROW(Reflection::Reflect<Lamp>(path), std::runtime_error) << path;
  }
}

}  // namespace
}  // namespace cs
