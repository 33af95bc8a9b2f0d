/*
 * Records the race signs tick by tick and puts them back during a replay. Recording runs from
 * RecordAt through Snapshot, which copies the placed elements into a frame for the ring. Playing
 * runs from Replay through PlayPosition, which picks a frame, to RenderFrame, which hands each
 * element to UpdateElement or removes it. Both directions work on the same startElement and
 * endElement. The search in PlayPosition needs frames in time order, so RecordAt must get rising
 * positions.
 */
#include "events/replay/drift_evironment.h"

#include "car/presentation/start_signal_tower.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "events/race/race_element.h"
#include "events/replay/playback_manager.h"
#include "events/replay/replay_io.h"

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

EvironmentPlayback::Ring NewRing() {
  return {std::make_shared<std::vector<EvironmentFD>>(), PlaybackManager::MAX_FRAMES};
}

// Picks where the search begins, not its result: PlayPosition walks on from here, so a poor guess
// costs steps, not accuracy. Up to one second from the last play time the last index is kept; a
// jump from 2 s to 12.5 s starts at 12.5 * 60 = 750. count must be at least 1, since std::clamp
// needs its bounds in order.
std::int32_t StartSlot(float time, float rate, std::int32_t last, float lastTime, std::int32_t count) {
  std::int32_t i = last;
  if (std::abs(lastTime - time) > 1) {
    const float guess = time * rate;
    // Casting a float that is infinite, not a number or beyond the int32 range is undefined, so
    // such a guess falls back to slot 0.
    i = std::isfinite(guess) && std::abs(guess) < 2e9f ? static_cast<std::int32_t>(std::nearbyint(guess)) : 0;
  }
  return std::clamp(i, 0, count - 1);
}

}  // namespace

const EvironmentFD DriftEvironment::EmptyFrame{};

// Order and sizes must match ReadFromStream and kSize: four 4-byte values, two 12-byte vectors and
// two 16-byte rotations make 16 + 24 + 32 = 72.
void EvironmentFD::WriteToStream(ByteWriter& w) const {
  w.Write(time);
  w.Write(startElementId);
  w.Write(endElementId);
  w.Write(startSignal);
  replay_io::WriteVec3(w, sPosition);
  replay_io::WriteQuat(w, sRotation);
  replay_io::WriteVec3(w, ePosition);
  replay_io::WriteQuat(w, eRotation);
}

void EvironmentFD::ReadFromStream(ByteReader& r) {
  time = r.Read<float>();
  startElementId = r.Read<std::int32_t>();
  endElementId = r.Read<std::int32_t>();
  startSignal = r.Read<std::int32_t>();
  sPosition = replay_io::ReadVec3(r);
  sRotation = replay_io::ReadQuat(r);
  ePosition = replay_io::ReadVec3(r);
  eRotation = replay_io::ReadQuat(r);
}

// Without a ring the header still carries all its fields, with no frames and the usual capacity.
// The reader takes exactly Count() frames, so that number must equal the length of InnerList().
void EnvironmentRecording::Write(ByteWriter& w) const {
  w.Write(starttime);
  w.Write(rectime);
  const CircleList<EvironmentFD>* ring = frames ? &*frames : nullptr;
  w.Write(ring ? ring->Count() : 0);
  w.Write(ring ? ring->MaxLength() : PlaybackManager::MAX_FRAMES);
  w.Write(ring ? ring->Head() : 0);
  w.Write(ring ? ring->Tail() : 0);
  replay_io::WriteBool(w, ring && ring->Full());
  if (ring) {
    for (const EvironmentFD& f : ring->InnerList()) f.WriteToStream(w);
  }
}

EvironmentPlayback::EvironmentPlayback(DriftEvironment* e) : frames(NewRing()), evn(e) {}

void EvironmentPlayback::RecordAt(float position) {
  rectime = position;
  EvironmentFD frame;
  frame.time = position;
  // With no environment, or for an element that is not placed, the frame keeps its id of −1, which
  // RenderFrame takes as "show the default sign".
  if (evn) evn->Snapshot(frame);
  frames.Add(frame);
  // A full ring drops its oldest frame for the new one, so the start time is read back from the
  // ring each tick.
  starttime = frames.Item(0).time;
}

// The result points into the ring: use it before the next RecordAt or ReadFromStream.
const EvironmentFD* EvironmentPlayback::PlayPosition(float time) {
  plytime = time;
  const std::int32_t count = frames.Count();
  if (count == 0) return nullptr;
  if (time < starttime || time > rectime) {
    Log::Error("time not in range {}", time);
    return nullptr;
  }
  std::int32_t i = StartSlot(time, kSearchRate, lastIndex, lastPlyTime, count);
  std::int32_t lower, upper;
  if (time >= frames.Item(i).time) {
    while (i + 1 < count && frames.Item(i + 1).time <= time) ++i;
    lower = i;
    upper = std::min(i + 1, count - 1);
  } else {
    // Walks back to the last frame at or before the time. If there is none, j ends at −1 and both
    // neighbours become frame 0.
    std::int32_t j = i - 1;
    while (j >= 0 && frames.Item(j).time > time) --j;
    lower = std::max(j, 0);
    upper = j < 0 ? 0 : j + 1;
  }
  const EvironmentFD& a = frames.Item(lower);
  const EvironmentFD& b = frames.Item(upper);
  // With frames at 1.00 and 1.02, a time of 1.015 is 0.005 from the upper and 0.015 from the
  // lower, so the upper wins; a tie goes to the lower.
  const std::int32_t nearest = std::abs(b.time - time) < std::abs(time - a.time) ? upper : lower;
  lastIndex = nearest;
  lastPlyTime = time;
  return &frames.Item(nearest);
}

void EvironmentPlayback::ReadFromStream(ByteReader& r) {
  const float start = r.Read<float>();
  const float end = r.Read<float>();
  const std::int32_t count = replay_io::ReadCount(r, EvironmentFD::kSize, "environment frame count");
  const auto capacity = r.Read<std::int32_t>();
  const auto head = r.Read<std::int32_t>();
  const auto tail = r.Read<std::int32_t>();
  const bool full = replay_io::ReadBool(r);
  r.Need(static_cast<std::size_t>(count) * EvironmentFD::kSize, "environment frames");
  auto list = std::make_shared<std::vector<EvironmentFD>>(static_cast<std::size_t>(count));
  for (EvironmentFD& f : *list) f.ReadFromStream(r);
  // Members change only from here on, after all frames are read, so an exception on the way leaves
  // the previous recording as it was. lastIndex may lie beyond the new ring; StartSlot clamps it.
  frames = Ring(std::move(list), capacity, head, tail, full);
  starttime = start;
  rectime = end;
}

// The playback keeps this address as a plain pointer, so the environment must stay in place for as
// long as its playback records.
DriftEvironment::DriftEvironment() : playback(std::make_shared<EvironmentPlayback>(this)) {}

void DriftEvironment::SetDefaults(World& w, Ref<Node> startSign, Ref<Node> finishSign) {
  world = &w;
  defaultStartSign = startSign;
  defaultFinishSign = finishSign;
}

void DriftEvironment::Snapshot(EvironmentFD& f) {
  if (RaceElement* start = startElement.TryGet()) {
    f.startElementId = start->index;
    f.sPosition = start->GetNode().Position();
    f.sRotation = start->GetNode().Rotation();
    f.startSignal = start->signal;
    // lastSentSignal only limits the log to changes; the frame gets the signal every tick.
    if (start->signal != lastSentSignal) {
      Log::Warning("Set signal {}", start->signal);
      lastSentSignal = start->signal;
    }
  }
  if (RaceElement* end = endElement.TryGet()) {
    f.endElementId = end->index;
    f.ePosition = end->GetNode().Position();
    f.eRotation = end->GetNode().Rotation();
  }
}

void DriftEvironment::Replay(float p) {
  const EvironmentFD* frame = playback->PlayPosition(p);
  // EmptyFrame has both ids at −1, so a time without a frame removes the placed elements and
  // brings the default signs back.
  RenderFrame(frame ? *frame : EmptyFrame);
}

void DriftEvironment::RenderFrame(const EvironmentFD& f) {
  if (f.startElementId < 0) {
    DisposeStartElement();
    SetDefaultStartActive(true);
  } else {
    // Hidden before the update, because UpdateElement shows the sign again when it cannot make the
    // element.
    SetDefaultStartActive(false);
    CheckUpdateStartElement(f);
  }
  if (f.endElementId >= 0) {
    SetDefaultFinishActive(false);
    CheckUpdateEndElement(f);
  } else {
    DisposeEndElement();
    SetDefaultFinishActive(true);
  }
}

void DriftEvironment::CheckUpdateStartElement(const EvironmentFD& f) {
  UpdateElement(startElement, static_cast<int>(RaceElement::RoomElement::StartPoint), f.startElementId, f.sPosition,
                f.sRotation, moveNeedValidatedStart, refusedStart_);
  if (StartSignalTower* lights = startSignal.TryGet()) lights->SetSignal(f.startSignal);
}

void DriftEvironment::CheckUpdateEndElement(const EvironmentFD& f) {
  UpdateElement(endElement, static_cast<int>(RaceElement::RoomElement::EndPoint), f.endElementId, f.ePosition,
                f.eRotation, moveNeedValidatedEnd, refusedEnd_);
}

void DriftEvironment::UpdateElement(Ref<RaceElement>& element, int kind, std::int32_t id, Vec3 position, Quat rotation,
                                    bool& moved, std::int32_t& refused) {
  RaceElement* placed = element.TryGet();
  if (!placed || placed->index != id) {
    // An element cannot change its variant, so another id means disposing of the old one and
    // making a new one.
    if (placed) placed->Dispose();
    element.Reset();
    // A variant no element has (a damaged or foreign file) leaves the default sign standing.
    RaceElement* made = nullptr;
    if (world && id != refused) made = RaceElement::Create(*world, static_cast<RaceElement::RoomElement>(kind), id);
    if (!made) {
      // One refused id is remembered per element. It starts at −1, which RenderFrame never passes
      // on, so the first real id is tried.
      refused = id;
      if (kind == static_cast<int>(RaceElement::RoomElement::StartPoint)) {
        SetDefaultStartActive(true);
      } else {
        SetDefaultFinishActive(true);
      }
      return;
    }
    made->GetNode().SetPosition(position);
    made->GetNode().SetRotation(rotation);
    element = *made;
    if (kind == static_cast<int>(RaceElement::RoomElement::StartPoint)) {
      StartSignalTower* lights = made->GetNode().GetInChildren<StartSignalTower>();
      startSignal = lights ? Ref<StartSignalTower>(*lights) : Ref<StartSignalTower>();
    }
    return;
  }
  Node& node = placed->GetNode();
  const Vec3 offset = node.Position() - position;
  // Squared distance against 1e-10 m², which is 0.00001 m: a shift of 0.00002 m gives 4e-10 and
  // moves the node.
  const float d = glm::dot(offset, offset);
  if (d >= kMoveEpsilonSq) node.SetPosition(position);
  const Quat now = node.Rotation();
  const float dot = now.x * rotation.x + now.y * rotation.y + now.z * rotation.z + now.w * rotation.w;
  // The dot product of two unit rotations is the cosine of half the angle between them, so
  // 0.999999 stands for about 0.16 degrees. Smaller turns are not lost: the node keeps its old
  // rotation, and the difference grows until it passes the limit.
  if (dot <= kTurnDot) {
    node.SetRotation(rotation);
    moved = true;
  } else if (d >= kMoveEpsilonSq) {
    moved = true;
  } else if (moved) {
    // Reached on the first frame that neither moves nor turns the element, and once per rest,
    // since the flag is cleared.
    placed->ResetTransfrom();
    moved = false;
  }
}

void DriftEvironment::DisposeStartElement() {
  if (RaceElement* start = startElement.TryGet()) start->Dispose();
  startElement.Reset();
  startSignal.Reset();
}

void DriftEvironment::DisposeEndElement() {
  if (RaceElement* end = endElement.TryGet()) end->Dispose();
  endElement.Reset();
}

void DriftEvironment::SetDefaultStartActive(bool b) {
  if (Node* sign = defaultStartSign.TryGet(); sign && sign->Active() != b) sign->SetActive(b);
}

void DriftEvironment::SetDefaultFinishActive(bool b) {
  if (Node* sign = defaultFinishSign.TryGet(); sign && sign->Active() != b) sign->SetActive(b);
}

}  // namespace cs
