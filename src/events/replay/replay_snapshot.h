#pragma once
// A replay frozen for writing: the header, each car's name, record bytes and livery image, and every ring
// (sharing their lists, which nothing changes in place while a save runs). Plain data: a worker thread writes it
// while the scene goes on, or goes away.
#include "events/replay/damage_part_playback.h"
#include "events/replay/drift_evironment.h"
#include "events/replay/playback.h"
#include "wire/byte_stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cs {

struct CarRecording {
  float starttime = 0;
  float rectime = 0;
  Playback::Ring frames{std::make_shared<std::vector<FrameData>>(), 2};
  std::vector<DamagePartPlayback::Ring> parts;

  /// The car recording block.
  void Write(ByteWriter& w) const;
};

struct ReplaySnapshot {
  struct Car {
    std::string racerName;
    std::vector<std::uint8_t> carRecord;  // head byte and field-mask record
    std::vector<std::uint8_t> liveryImage;
    CarRecording recording;
  };

  std::int32_t dataVersion = 0;
  std::int32_t trackId = 0;
  std::int32_t raceType = 0;
  std::int32_t timeCount = 0;
  float head = 0;
  float tail = 0;
  std::vector<Car> cars;
  EnvironmentRecording environment;

  void Write(ByteWriter& w) const;
};

}  // namespace cs
