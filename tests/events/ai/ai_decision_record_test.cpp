// The AI's choices over whole laps, frame by frame, from a fixed start. A change to the look-ahead that moves
// any of them must show the AI driving as well as before (the driving, battle and practice tests) and record
// the new hashes here.
#include "events/ai/ai_rig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace cs::test {
namespace {

/// FNV-1a over the candidate chosen in each frame of `seconds` of driving.
std::uint64_t DecisionHash(const char* track, float torque, float seconds, std::string& firstChoices) {
  AIRig rig(ShippedAIPath(track), {.power = torque, .mass = 1300});
  std::uint64_t hash = 1469598103934665603ull;
  for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
    rig.Step();
    const int choice = rig.ai->lastDriveIndex;
    hash = (hash ^ static_cast<std::uint64_t>(choice)) * 1099511628211ull;
    if (firstChoices.size() < 120) firstChoices += static_cast<char>('0' + choice);
  }
  return hash;
}

TEST(AIDecisionRecord, EveryChoiceOfALongDriveIsTheRecordedOne) {
  struct Row {
    const char* track;
    float torque;
    std::uint64_t hash;
  };
  for (const Row row :
       {Row{"dockside.json", 430, 0x87728d5bbf5414edull}, Row{"mountain_pass.json", 250, 0x2a92fabf100d7c2cull},
        Row{"gymkhana_lot.json", 600, 0xb7386b82bbedc879ull}}) {
    std::string first;
    const std::uint64_t hash = DecisionHash(row.track, row.torque, 60, first);
    EXPECT_EQ(hash, row.hash) << row.track << " at " << row.torque << " N·m: " << std::hex << hash << ", first choices "
                              << first;
  }
}

}  // namespace
}  // namespace cs::test
