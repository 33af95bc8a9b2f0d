/*
 * Plays clips by name and blends them into local poses for a subtree of nodes. Each added clip has
 * a state with its time, weight and fade target; Play, CrossFade and the setters only change those
 * states. Once per frame the world's hook calls Advance, which moves times and weights and then
 * has Apply sum the weighted samples per node and write the averages. Nodes therefore move only in
 * Advance, and a state counts there only while it is playing with a weight above zero.
 */
#include "engine/render/animation.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

/// The key pair around `time` and how far between them.
void Bracket(const std::vector<float>& times, float time, std::size_t& a, std::size_t& b, float& t) {
  // The first key later than `time`: with keys 0, 1, 3 and time 2 that is index 2, so a = 1, b = 2
  // and t = (2 - 1) / 2 = 0.5. `times` must not be empty, or size() - 1 wraps around.
  const auto upper = std::upper_bound(times.begin(), times.end(), time);
  b = std::min(static_cast<std::size_t>(upper - times.begin()), times.size() - 1);
  a = b == 0 ? 0 : b - 1;
  // Past the last key both ends are that key, so the span is 0 and its value is held.
  if (upper == times.end()) a = b;
  const float span = times[b] - times[a];
  t = span > 0 ? std::clamp((time - times[a]) / span, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip) {
  // A clip of a known name replaces the old one in place, so its time, weight and fade carry on.
  if (State* existing = Find(clip->name)) {
    existing->clip = std::move(clip);
    return;
  }
  states_.push_back({.clip = std::move(clip)});
}

Animation::State* Animation::Find(std::string_view name) {
  for (auto& state : states_)
    if (state.clip->name == name) return &state;
  return nullptr;
}

const Animation::State* Animation::Find(std::string_view name) const {
  for (const auto& state : states_)
    if (state.clip->name == name) return &state;
  return nullptr;
}

// A name that no clip has silences every state, whereas CrossFade leaves them as they are.
void Animation::Play(std::string_view name) {
  for (auto& state : states_) {
    const bool chosen = state.clip->name == name;
    state.weight = state.target = chosen ? 1.0f : 0.0f;
    state.fadeRate = 0;
    state.playing = chosen;
    if (chosen) state.time = state.speed < 0 ? state.clip->length : 0;
  }
}

void Animation::CrossFade(std::string_view name, float seconds) {
  if (!Find(name)) return;
  if (seconds <= 0) return Play(name);
  for (auto& state : states_) {
    const bool chosen = state.clip->name == name;
    // A clip still playing keeps its time and weight, so a fade can be reversed halfway without a
    // jump.
    if (chosen && !state.playing) {
      state.playing = true;
      state.time = state.speed < 0 ? state.clip->length : 0;
    }
    state.target = chosen ? 1.0f : 0.0f;
    // The rate is for a full 0 to 1 change: over 0.5 seconds it is 2 per second, and a clip at
    // weight 0.4 is gone after 0.2.
    state.fadeRate = 1.0f / seconds;
  }
}

void Animation::Stop() {
  for (auto& state : states_) state.playing = false, state.weight = state.target = 0;
}

bool Animation::IsPlaying(std::string_view name) const {
  const State* state = Find(name);
  return state && state->playing && (state->weight > 0 || state->target > 0);
}

void Animation::SetSpeed(std::string_view name, float speed) {
  if (State* state = Find(name)) state->speed = speed;
}

// Does not start the clip; the new time shows at the next Advance if it is playing. In a looping
// clip 1 wraps to the start there.
void Animation::SetNormalizedTime(std::string_view name, float t) {
  if (State* state = Find(name)) state->time = t * state->clip->length;
}

float Animation::NormalizedTime(std::string_view name) const {
  const State* state = Find(name);
  return state && state->clip->length > 0 ? state->time / state->clip->length : 0;
}

float Animation::Weight(std::string_view name) const {
  const State* state = Find(name);
  return state ? state->weight : 0;
}

void Animation::OnEnable() {
  // The hook captures `this`, so OnDisable must remove it before the component goes away.
  hook_ = GetWorld().AddHook(Stage::Animation, [this](const FrameTime& time) { Advance(time.delta); });
}

void Animation::OnDisable() {
  GetWorld().RemoveHook(hook_);
}

void Animation::Advance(float dt) {
  for (auto& state : states_) {
    if (!state.playing) continue;
    const float length = state.clip->length;
    state.time += dt * state.speed;
    if (state.clip->loop && length > 0) {
      state.time = std::fmod(state.time, length);
      // fmod keeps the sign: in a clip of length 2, time -0.2 becomes 1.8.
      if (state.time < 0) state.time += length;
    } else {
      // A clip that does not loop stays playing and holds its end pose until it is faded out or
      // stopped.
      state.time = std::clamp(state.time, 0.0f, length);
    }
    if (state.weight < state.target) state.weight = std::min(state.target, state.weight + state.fadeRate * dt);
    if (state.weight > state.target) state.weight = std::max(state.target, state.weight - state.fadeRate * dt);
    if (state.weight <= 0 && state.target <= 0) state.playing = false;
  }
  Apply();
}

void Animation::Apply() {
  auto& poses = poses_;
  poses.clear();
  for (const auto& state : states_) {
    if (!state.playing || state.weight <= 0) continue;
    for (const auto& track : state.clip->tracks) {
      if (track.times.empty()) continue;
      Node* node = track.path.empty() ? &GetNode() : GetNode().Find(track.path);
      if (!node) continue;
      auto found = std::find_if(poses.begin(), poses.end(), [node](const Pose& p) { return p.node == node; });
      if (found == poses.end()) {
        poses.push_back({node});
        // push_back may have moved the vector, so the iterator is taken afresh.
        found = poses.end() - 1;
      }
      std::size_t a, b;
      float t;
      Bracket(track.times, state.time, a, b, t);
      const float w = state.weight;
      // The sizes must match for a and b to be valid indices; an empty or mismatched channel is
      // left out.
      if (track.positions.size() == track.times.size()) {
        found->position += glm::mix(track.positions[a], track.positions[b], t) * w;
        found->positionWeight += w;
      }
      if (track.rotations.size() == track.times.size()) {
        Quat q = glm::slerp(track.rotations[a], track.rotations[b], t);
        if (glm::dot(q, found->rotation) < 0) q = -q;  // blend along the short way
        found->rotation = found->rotation + q * w;
        found->rotationWeight += w;
      }
      if (track.scales.size() == track.times.size()) {
        found->scale += glm::mix(track.scales[a], track.scales[b], t) * w;
        found->scaleWeight += w;
      }
    }
  }
  for (const auto& pose : poses) {
    if (pose.positionWeight > 0) pose.node->SetLocalPosition(pose.position / pose.positionWeight);
    // Normalising replaces the division by the weight.
    if (pose.rotationWeight > 0) pose.node->SetLocalRotation(glm::normalize(pose.rotation));
    if (pose.scaleWeight > 0) pose.node->SetLocalScale(pose.scale / pose.scaleWeight);
  }
}

}  // namespace cs
