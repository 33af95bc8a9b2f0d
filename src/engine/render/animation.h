#pragma once
// Node animation: key-framed clips of poses for named child nodes, played by name with cross-fades and scrubbing.
#include "engine/base/maths.h"
#include "engine/scene/component.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

class Node;

/// The keys of one node: times in seconds, ascending; each channel empty or one value per time.
struct AnimationTrack {
  std::string path;  // from the animated node: "" itself, "Arm/Hand" a descendant
  std::vector<float> times;
  std::vector<Vec3> positions;
  std::vector<Quat> rotations;
  std::vector<Vec3> scales;
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = true;
  std::vector<AnimationTrack> tracks;
};

/// Plays clips on its node's subtree. Clips are applied after Update and routines and before LateUpdate, so a
/// late pass may still override a bone.
class Animation : public Component {
 public:
  void AddClip(std::shared_ptr<const AnimationClip> clip);
  bool HasClip(std::string_view name) const { return Find(name) != nullptr; }

  /// Plays `name` alone from its start.
  void Play(std::string_view name);
  /// Fades `name` in over `seconds` while the others fade out.
  void CrossFade(std::string_view name, float seconds);
  void Stop();
  bool IsPlaying(std::string_view name) const;

  /// Rate of a clip: 1 normal, 0 held, negative backwards.
  void SetSpeed(std::string_view name, float speed);
  /// Position in a clip, 0 … 1 of its length (scrubbing).
  void SetNormalizedTime(std::string_view name, float t);
  float NormalizedTime(std::string_view name) const;
  float Weight(std::string_view name) const;

  /// Advances by `dt` seconds and poses the nodes (the world's Animation stage calls this).
  void Advance(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct State {
    std::shared_ptr<const AnimationClip> clip;
    float time = 0;
    float speed = 1;
    float weight = 0;
    float target = 0;
    float fadeRate = 0;  // weight per second
    bool playing = false;
  };
  State* Find(std::string_view name);
  const State* Find(std::string_view name) const;
  void Apply();

  struct Pose {
    Node* node;
    Vec3 position{0};
    Quat rotation{0, 0, 0, 0};
    Vec3 scale{0};
    float positionWeight = 0, rotationWeight = 0, scaleWeight = 0;
  };

  std::vector<State> states_;
  std::vector<Pose> poses_;  // kept between frames so that posing allocates nothing
  std::uint64_t hook_ = 0;
};

}  // namespace cs
