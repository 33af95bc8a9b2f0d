/*
 * Records a car into a ring of frames and plays it back at any time between the first and the last
 * frame. Recording goes through RecordAt, which also records each damage part so that all rings
 * keep the same length. Playing goes from the Single methods through CarPlayback, or directly
 * through PlayPosition, to Render, which finds the two frames around the time, and DoRender, which
 * blends them into renderFrame. Call Reset to record a car with its parts, or Bind to play
 * existing frames on one. CarRecording::Write and ReadFromStream must agree on one stream layout.
 */
#include "events/replay/playback.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/damage_part.h"
#include "car/dynamics/drift_car_v4.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "events/replay/car_playback.h"
#include "events/replay/damage_part_playback.h"
#include "events/replay/playback_manager.h"
#include "events/replay/replay_io.h"
#include "events/replay/replay_snapshot.h"
#include "wire/packet.h"

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

// A new list each time, so copies of the old ring, such as a ghost's or one waiting to be saved,
// keep their frames.
Playback::Ring NewRing() {
  return {std::make_shared<std::vector<FrameData>>(), PlaybackManager::MAX_FRAMES};
}

// In the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4. The caller
// must rule out values beyond int32 before the cast.
std::int32_t RoundHalfEven(float v) {
  return static_cast<std::int32_t>(std::nearbyint(v));
}

// The inner max keeps the bounds in order for an empty ring and yields 0, which is then still no
// valid index.
std::int32_t Clamp(std::int32_t i, std::int32_t count) {
  return std::clamp(i, 0, std::max(count - 1, 0));
}

/// Floating modulo with the sign of the dividend; 0 for a zero-length recording.
float Mod(float a, float b) {
  return b > 0 ? std::fmod(a, b) : 0.0f;
}

}  // namespace

// Both ends are excluded: with a range of 2 to 4 and a multi of 0.5, position 3 gives 0.5, while 2
// and 4 give 1. All ranges share one factor, so overlaps make no difference.
float PlaybackSpeedModifier::multipiler(float position) const {
  for (const auto& [start, end] : ranges) {
    if (start < position && position < end) return multi;
  }
  return 1;
}

Playback::Playback() : frames(NewRing()) {}
Playback::~Playback() = default;

// The ids become int before the subtraction so that a smaller first id gives a negative result: 3
// and 5 give −2.
int Playback::__ComparePart(const DamagePart& p1, const DamagePart& p2) {
  return static_cast<int>(p1.syncID()) - static_cast<int>(p2.syncID());
}

void Playback::Reset(DriftCarV4& c) {
  car = c;
  std::vector<std::shared_ptr<DamagePartPlayback>> old = std::move(parts);
  parts.clear();
  if (CarStructure* structure = c.GetNode().Get<CarStructure>()) {
    std::vector<DamagePart*> found = structure->GetAllDamageParts();
    // Pieces of one part share its sync id: keep their install order.
    std::stable_sort(found.begin(), found.end(),
                     [](const DamagePart* a, const DamagePart* b) { return __ComparePart(*a, *b) < 0; });
    for (DamagePart* part : found) {
      if (!part) {
        Log::Warning("null damagePart");
        continue;
      }
      // A track outlives resets of its car, so a replayed part is put back into its saved state.
      auto kept = std::find_if(old.begin(), old.end(), [&](const auto& t) { return t && t->part.TryGet() == part; });
      auto track = kept != old.end() ? *kept : std::make_shared<DamagePartPlayback>();
      track->Reset(*structure, *part);
      parts.push_back(std::move(track));
    }
  }
  // Comes last so that kept and new part tracks alike start with an empty ring, level with the
  // car's.
  Clear();
}

// Changes the car alone: frames and part tracks stay, unlike with Reset.
void Playback::Bind(DriftCarV4& c) {
  car = c;
}

void Playback::Clear() {
  frames = NewRing();
  starttime = rectime = 0;
  lastIndex = 0;
  lastPlyTime = 0;
  SkidPlayedPosition = 0;
  for (const auto& part : parts) part->Clear();
}

// The car and the part tracks are left out, so a copy must be bound before it can play and shows
// no damage. Both rings share one frame list until one side calls Clear and takes a new one.
std::shared_ptr<Playback> Playback::Copy() const {
  auto copy = std::make_shared<Playback>();
  copy->frames = frames;
  copy->starttime = starttime;
  copy->rectime = rectime;
  copy->plytime = plytime;
  copy->lastIndex = lastIndex;
  copy->lastPlyTime = lastPlyTime;
  return copy;
}

void Playback::RecordAt(float time) {
  rectime = time;
  FrameData frame;
  frame.time = time;
  DriftCarV4* c = car.TryGet();
  const bool active = c && c->Actived();
  if (active) {
    Snapshoot(*c, frame);
  } else {
    // Offline frames only hide the car, but a rotation of no length would make the whole file unreadable.
    frame.offline = true;
    frame.rotation = glm::identity<Quat>();
  }
  frames.Add(frame);
  starttime = frames.Item(0).time;

  // Every part records every tick, active or not, so the part rings stay aligned with the frames. Pieces of a
  // part share its record, so its changed mark is cleared only after all of them have seen it.
  std::vector<PartData*>& recorded = recordedParts_;
  // A member rather than a local, so its memory is reused from tick to tick.
  recorded.clear();
  for (const auto& track : parts) {
    DamagePart* part = track->part.TryGet();
    if (!part) {
      // A part that is gone still adds a frame, repeating its last key or a default one; skipping
      // it would shift its ring against the car's.
      track->frames.Add(DamagePartFrame{
          track->lastRecordedKey ? track->lastRecordedKey : std::make_shared<const DamagePartKeyFrame>(), nullptr});
      continue;
    }
    track->Record(time, *part);
    if (part->data) recorded.push_back(part->data.get());
  }
  for (PartData* data : recorded) data->IsDataChanged = false;

  if (active) {
    // The first frame has a span of 0, which makes the rate infinite; Render tests for that.
    // Later, 301 frames over 5 s give 60.2.
    const float span = rectime - starttime;
    AVG_FPS = static_cast<float>(frames.Count()) / span;
    if (OnRecord) OnRecord(frames.Item(frames.Count() - 1));
  }
}

const FrameData* Playback::PlayPosition(float t, float dt) {
  plytime = t;
  lastDt = dt;
  // A high-water mark: it rises only while playing forwards, and playing backwards or pausing
  // leaves it where it is.
  if (dt > 0 && t > SkidPlayedPosition) SkidPlayedPosition = t;
  return Render(t);
}

// Returns the shared renderFrame, which the next call overwrites, or none outside the recording.
// The search starts at the last index, or after a jump at rate times time (60 * 10 = 600), and
// walks from there to the right pair, so the guess need not be exact.
const FrameData* Playback::Render(float time) {
  const std::int32_t count = frames.Count();
  if (count == 0 || time < starttime || time > rectime) return nullptr;
  std::int32_t i = lastIndex;
  if (std::abs(lastPlyTime - time) > kJumpSearch) {
    const float guess = AVG_FPS * time;
    i = std::isfinite(guess) && std::abs(guess) < 2e9f ? RoundHalfEven(guess) : 0;
  }
  i = Clamp(i, count);
  if (time >= frames.Item(i).time) {
    while (i + 1 < count && frames.Item(i + 1).time <= time) ++i;
    if (i + 1 >= count) {
      // No later frame exists, so the last one is shown as it is.
      DoRender(time, count - 1, count - 1);
    } else {
      DoRender(time, i, i + 1);
    }
  } else {
    std::int32_t j = i - 1;
    while (j >= 0 && frames.Item(j).time > time) --j;
    if (j < 0) {
      DoRender(time, 0, 0);
    } else {
      DoRender(time, j, j + 1);
    }
  }
  return &renderFrame;
}

void Playback::DoRender(float t, std::int32_t i0, std::int32_t i1) {
  const std::int32_t count = frames.Count();
  i0 = Clamp(i0, count);
  i1 = Clamp(i1, count);
  const FrameData& f0 = frames.Item(i0);
  const FrameData& f1 = frames.Item(i1);
  // For frames at 1.00 and 1.02, a time of 1.005 gives 0.25. One index passed twice gives 1, since
  // the division would be 0 by 0.
  const float factor = i0 == i1 ? 1.0f : (t - f0.time) / (f1.time - f0.time);
  // An offline frame holds no usable pose, so it is never blended: if either neighbour is offline,
  // the car is hidden for the whole step between them.
  if (f0.offline) {
    FrameData::SetTo(f0, renderFrame);
  } else if (f1.offline) {
    FrameData::SetTo(f1, renderFrame);
  } else {
    FrameData::Lerp(f0, f1, renderFrame, factor);
  }
  renderFrame.time = t;
  lastIndex = i0;
  lastPlyTime = t;
  if (!renderFrame.offline) {
    // The car's indices and factor are used for the parts as they are, which works only while the
    // rings are aligned.
    for (const auto& part : parts) part->DoRender(t, i0, i1, factor);
  }
}

void Playback::SingleStartReplay(float p, bool reset) {
  if (p < starttime) {
    position = starttime;
  } else if (p > rectime) {
    position = starttime + Mod(p, rectime - starttime);
  } else {
    position = p;
  }
  DriftCarV4* c = car.TryGet();
  if (!c) return;
  c->SetTogglePlayback(true);
  if (reset) {
    CarPlayback::ClearSkidmarks(*c);
    // Brings the mark to the new start; left at an old, higher value it would not move until play
    // had passed it.
    plytime = SkidPlayedPosition = position;
  }
}

// The position advances even without a car. Without AutoLoop, a position outside the recording
// hides the car instead of stopping the replay.
void Playback::SingleReplay(float dt) {
  position += dt;
  if (AutoLoop) WrapSingle();
  DriftCarV4* c = car.TryGet();
  if (!c) return;
  if (starttime <= position && position <= rectime) {
    CarPlayback::Replay(*c, *this, position, dt);
  } else {
    c->Actived(false);
  }
}

void Playback::WrapSingle() {
  if (position > rectime) {
    position = starttime + Mod(position, rectime - starttime);
    if (rectime > 2) {
      if (DriftCarV4* c = car.TryGet()) CarPlayback::ClearSkidmarks(*c);
      plytime = SkidPlayedPosition = position;
    }
  } else if (position < starttime) {
    position = std::max(starttime, rectime - 0.00001f);  // a recording shorter than the step stays inside itself
  }
}

// The position is stored unchecked; the next SingleReplay wraps it or hides the car.
void Playback::SingleSeek(float p, bool renderImmediatly) {
  position = p;
  if (!renderImmediatly) return;
  if (DriftCarV4* c = car.TryGet()) CarPlayback::Replay(*c, *this, p, kImmediateRenderStep);
}

void Playback::Snapshoot(const DriftCarV4& c, FrameData& f) {
  f.dv = c.dv;
  f.position = c.GetNode().Position();
  f.rotation = c.GetNode().Rotation();
  f.moveDirection = c.moveDirection;
  f.speed = c.speed;
  f.grounded = c.rearGrounded;
  f.toggleDrift = c.toggleDrift;
  f.gforce = c.gforce;
  f.groundType = c.groundType;
  f.frontWheelAngle = c.frontWheelAngle;
  f.isFullLocked = c.isFullLocked;
  f.isFrontAtTheEdge = c.isAtTheEdge;
  f.lightType = c.lightStates.LightType;
  f.lightHazardMode = c.lightStates.HazardMode;
  f.lightUpRatio = c.lightStates.UpRatio;
  // Limited before the cast because the frame has 16 bits: 40000 is stored as 32767.
  f.rpm = static_cast<std::int16_t>(std::clamp(std::nearbyint(c.engine.rpm), -32768.0f, 32767.0f));
  f.ratio = c.engine.ByteRatio();
  f.turbo = c.engine.ByteTurbe();
  f.isTurboBlow = c.engine.isTurboBlow;
  f.throttlePedal = c.engine.throttlePedal;
  // Neutral is stored as gear 0, whatever gear the engine still holds.
  f.gear = c.engine.isNeutral ? 0 : c.engine._gear;
  f.isNeutral = c.engine.isNeutral;
  f.isBurnOut = c.engine.isBurnOut;
  // Without a suspension the damper fields keep the frame's defaults.
  if (c.suspSim) {
    const Suspension& s = *c.suspSim;
    f.dlFL = s.dFL.DamperLength();
    f.dlFR = s.dFR.DamperLength();
    f.dlRL = s.dRL.DamperLength();
    f.dlRR = s.dRR.DamperLength();
    f.dFLinSky = s.dFL.insky;
    f.dFRinSky = s.dFR.insky;
    f.dRLinSky = s.dRL.insky;
    f.dRRinSky = s.dRR.insky;
  }
  f.idle = c.IsIdle;
}

void Playback::WriteToStream(ByteWriter& w) const {
  ToRecording().Write(w);
}

// The rings are copied but still share their frame lists; a writer that runs while the car records
// needs its own lists, as GhostPlayback::SaveToDisc makes.
CarRecording Playback::ToRecording() const {
  CarRecording recording{starttime, rectime, frames, {}};
  for (const auto& part : parts) recording.parts.push_back(part->frames);
  return recording;
}

void CarRecording::Write(ByteWriter& w) const {
  w.Write(starttime);
  w.Write(rectime);
  w.Write(frames.Count());
  w.Write(frames.MaxLength());
  w.Write(frames.Head());
  w.Write(frames.Tail());
  replay_io::WriteBool(w, frames.Full());
  const std::size_t lengthAt = w.Position();
  // Holds the place of the byte length, which is known only after the frames are encoded. The
  // patch below subtracts the 4 bytes of this field itself.
  w.Write<std::int32_t>(0);
  Quarlo::Net::Packet packet;
  for (const FrameData& frame : frames.InnerList()) {
    packet.Reset();
    // Each frame must encode to exactly kSizeWithExtra bytes, since ReadFromStream refuses any
    // other total.
    frame.Encode(packet, frame.time, true);
    w.WriteBytes({packet.data.data(), static_cast<std::size_t>(packet.Length())});
  }
  replay_io::PatchInt32(w, lengthAt, static_cast<std::int32_t>(w.Position() - lengthAt - 4));
  w.Write(static_cast<std::int32_t>(parts.size()));
  for (const auto& part : parts) DamagePartPlayback::WriteRing(w, part);
}

// The part tracks must exist beforehand, as many and in the same order as when written: the stream
// holds their count but no ids.
void Playback::ReadFromStream(ByteReader& r) {
  const float start = r.Read<float>();
  const float end = r.Read<float>();
  const std::int32_t count = replay_io::ReadCount(r, FrameData::kSizeWithExtra, "frame count");
  const auto capacity = r.Read<std::int32_t>();
  const auto head = r.Read<std::int32_t>();
  const auto tail = r.Read<std::int32_t>();
  const bool full = replay_io::ReadBool(r);
  const auto length = r.Read<std::int32_t>();
  // Multiplied in 64 bits, so a large count cannot overflow and match by chance.
  if (static_cast<std::int64_t>(length) != static_cast<std::int64_t>(count) * FrameData::kSizeWithExtra) {
    throw replay_io::BadStream("frame area of " + std::to_string(length) + " bytes for " + std::to_string(count) +
                               " frames");
  }
  Quarlo::Net::Packet packet(r.ReadBytes(static_cast<std::size_t>(length)));
  auto list = std::make_shared<std::vector<FrameData>>(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    if (!(*list)[static_cast<std::size_t>(i)].Decode(packet, true)) {
      throw replay_io::BadStream("frame " + std::to_string(i) + " of the recording is damaged");
    }
  }
  Ring restored(std::move(list), capacity, head, tail, full);
  const auto partCount = r.Read<std::int32_t>();
  if (partCount != static_cast<std::int32_t>(parts.size())) {
    const std::string text = std::to_string(partCount) + " <-> actual par count " + std::to_string(parts.size());
    Log::Error("{}", text);
    throw replay_io::BadStream(text);
  }
  for (const auto& part : parts) part->ReadFromStream(r, count);
  // Frames and times are replaced last, so a stream that fails earlier leaves them as they were.
  frames = std::move(restored);
  starttime = start;
  rectime = end;
}

}  // namespace cs
