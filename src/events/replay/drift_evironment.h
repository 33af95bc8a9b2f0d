#pragma once
// The race props a replay must show as they were: the track's own start and finish signs, and the start light
// gantry and finish gate that an online room places, moves and lights. One environment frame is recorded per
// record tick, in lock-step with the cars; playing shows, moves or removes the elements.
#include "core/circle_list.h"
#include "engine/base/maths.h"
#include "engine/scene/ref.h"
#include "wire/byte_stream.h"

#include <memory>
#include <optional>

namespace cs {

class DriftEvironment;
class Node;
class RaceElement;
class StartSignalTower;
class World;

/// One tick of the environment; the stream form is 72 bytes.
struct EvironmentFD {
  static constexpr std::size_t kSize = 72;

  float time = 0;
  std::int32_t startElementId = -1;  // variant of the start element, −1 none
  std::int32_t endElementId = -1;    // variant of the finish element, −1 none
  std::int32_t startSignal = 0;
  Vec3 sPosition{0};
  Quat sRotation = glm::identity<Quat>();
  Vec3 ePosition{0};
  Quat eRotation = glm::identity<Quat>();

  void WriteToStream(ByteWriter& w) const;
  void ReadFromStream(ByteReader& r);
};

/// The environment block of a ring (the file writer's snapshot).
struct EnvironmentRecording {
  float starttime = 0;
  float rectime = 0;
  std::optional<CircleList<EvironmentFD>> frames;

  void Write(ByteWriter& w) const;
};

/// The environment's recording; owned by its DriftEvironment.
class EvironmentPlayback {
 public:
  using Ring = CircleList<EvironmentFD>;
  static constexpr float kSearchRate = 60;  // ticks per second assumed when a play time jumps

  Ring frames;
  DriftEvironment* evn = nullptr;
  float starttime = 0;
  float rectime = 0;
  float plytime = 0;
  std::int32_t lastIndex = 0;
  float lastPlyTime = 0;

  explicit EvironmentPlayback(DriftEvironment* e);

  void RecordAt(float position);
  /// The recorded frame nearest in time; none when empty or outside the recording (the latter logged).
  const EvironmentFD* PlayPosition(float time);

  void WriteToStream(ByteWriter& w) const { ToRecording().Write(w); }
  EnvironmentRecording ToRecording() const { return {starttime, rectime, frames}; }
  void ReadFromStream(ByteReader& r);
};

/// One per track scene (or decoded replay). The scene controller sets the defaults; the online free run sets
/// the placed elements.
class DriftEvironment {
 public:
  static constexpr float kMoveEpsilonSq = 1e-10f;  // m²
  static constexpr float kTurnDot = 0.999999f;
  static const EvironmentFD EmptyFrame;

  std::shared_ptr<EvironmentPlayback> playback;
  World* world = nullptr;
  Ref<Node> defaultStartSign;
  Ref<Node> defaultFinishSign;
  Ref<RaceElement> startElement;
  Ref<RaceElement> endElement;
  std::int32_t lastSentSignal = -1;
  bool moveNeedValidatedStart = false;
  bool moveNeedValidatedEnd = false;
  /// The signal lights of the replayed start element.
  Ref<StartSignalTower> startSignal;

  DriftEvironment();

  void SetDefaults(World& w, Ref<Node> startSign, Ref<Node> finishSign);
  void Snapshot(EvironmentFD& f);
  void Replay(float p);
  void RenderFrame(const EvironmentFD& f);
  void CheckUpdateStartElement(const EvironmentFD& f);
  void CheckUpdateEndElement(const EvironmentFD& f);
  void DisposeStartElement();
  void DisposeEndElement();
  void SetDefaultStartActive(bool b);
  void SetDefaultFinishActive(bool b);

 private:
  /// Creates, moves or turns one element to the frame's pose; `moved` remembers that its pieces need putting
  /// back once it rests.
  void UpdateElement(Ref<RaceElement>& element, int kind, std::int32_t id, Vec3 position, Quat rotation, bool& moved,
                     std::int32_t& refused);

  // A variant that no element has is refused (and logged) once, then shown as the default sign without asking again.
  std::int32_t refusedStart_ = -1;
  std::int32_t refusedEnd_ = -1;
};

}  // namespace cs
