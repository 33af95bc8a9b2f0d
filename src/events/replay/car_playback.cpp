/*
 * Links a car to its recorder and shows recorded frames on it. The recorder is made on demand, so
 * Of and ResetPlayback also work on a car that has none yet, and both Replay forms end in the same
 * frame lookup.
 */
#include "events/replay/car_playback.h"

#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/skidmarks.h"
#include "car/presentation/wheel_skid.h"
#include "engine/scene/node.h"
#include "events/replay/playback.h"

#include <vector>

namespace cs {

Playback& CarPlayback::CreatePlayback(DriftCarV4& c) {
  c.playback = std::make_shared<Playback>();
  c.playback->Reset(c);
  return *c.playback;
}

void CarPlayback::ResetPlayback(DriftCarV4& c) {
  if (!c.playback) {
    CreatePlayback(c);
    return;
  }
  c.playback->Reset(c);
}

Playback& CarPlayback::Of(DriftCarV4& c) {
  return c.playback ? *c.playback : CreatePlayback(c);
}

void CarPlayback::Replay(DriftCarV4& c, Playback& pb, float p, float dt) {
  c.dt = dt;
  if (const FrameData* frame = pb.PlayPosition(p, dt)) {
    c.RenderFrame(*frame);
  } else {
    c.Actived(false);
  }
}

void CarPlayback::Replay(DriftCarV4& c, float p, float dt) {
  Replay(c, Of(c), p, dt);
}

void CarPlayback::ClearSkidmarks(DriftCarV4& c) {
  std::vector<WheelSkid*> wheels;
  c.GetNode().GetAllInChildren(wheels);
  Skidmarks* cleared = nullptr;
  for (WheelSkid* wheel : wheels) {
    // Clearing the marks makes the remembered index stale, so the wheel must start a new trail.
    wheel->lastSkid = -1;
    Skidmarks* marks = wheel->skidmarks.TryGet();
    // Wheels can share one Skidmarks; comparing with the last one cleared avoids clearing it again
    // for each wheel in turn.
    if (marks && marks != cleared) {
      marks->Clear();
      cleared = marks;
    }
  }
}

void CarPlayback::InstallSkidmarkRule() {
  WheelSkid::IsNeedRenderSkidmark = [](const DriftCarV4& car) {
    // A car without a recorder is not being replayed, so it marks the ground as usual.
    return !car.playback || car.playback->IsNeedRenderSkidmark();
  };
}

}  // namespace cs
