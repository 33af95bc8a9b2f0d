#pragma once
// A world on a fixed 1/60 s step and a journal that components write their handler calls into.
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace cs::test {

/// Handler calls in the order they happened, as "Node:Handler".
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

inline void Note(std::string line) {
  Journal().push_back(std::move(line));
}

inline std::vector<std::string> Lines(std::vector<std::string> lines) {
  return lines;
}

inline void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

/// Notes every handler as "<node name>:<handler>" and runs the optional action given for it.
struct Recorder : Component {
  std::function<void(Recorder&)> onCreate, onStart, onUpdate, onDestroy;
  int updates = 0;

  void OnCreate() override { Handler("OnCreate", onCreate); }
  void OnEnable() override { Handler("OnEnable", {}); }
  void OnDisable() override { Handler("OnDisable", {}); }
  void OnStart() override { Handler("OnStart", onStart); }
  void Update() override {
    ++updates;
    Handler("Update", onUpdate);
  }
  void LateUpdate() override { Handler("LateUpdate", {}); }
  void OnDestroy() override { Handler("OnDestroy", onDestroy); }
  void OnApplicationPause(bool paused) override { Handler(paused ? "Paused" : "Resumed", {}); }
  void OnApplicationQuit() override { Handler("Quit", {}); }

 private:
  void Handler(const char* name, const std::function<void(Recorder&)>& action) {
    Note(GetNode().Name() + ":" + name);
    if (action) action(*this);
  }
};

class SceneTest : public testing::Test {
 protected:
  SceneTest() { Journal().clear(); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(World::kFixedStep);
  }

  /// A new node under the scene root with a Recorder on it.
  Recorder& Record(const std::string& name) { return world.SceneRoot().AddChild(name).Add<Recorder>(); }

  Resources resources;
  World world{resources};
};

}  // namespace cs::test
