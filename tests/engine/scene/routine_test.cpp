/*
 * Checks on which frame a waiting routine or a delayed call continues. A routine runs inside
 * StartRoutine up to its first real wait, and after that Step resumes it. Most tests write
 * world.Time().frame into a variable or a line of text, with frame 0 meaning before the first
 * Step. Routines here keep references to test locals, so those must stay alive and in place while
 * the routines run.
 */
#include "engine/scene/world.h"
#include "scene_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace cs::test {
namespace {

using Routines = SceneTest;

// The awaitable is taken by value so that it lives in the routine's own frame for as long as the
// wait lasts.
template <class Awaitable>
Routine AwaitThenMark(Awaitable awaitable, const World& world, std::uint64_t& frame) {
  co_await awaitable;
  frame = world.Time().frame;
}

TEST_F(Routines, EachWaitResumesOnItsFrame) {
  world.SetTimeScale(0.5f);
  bool flag = false;
  struct Case {
    const char* wait;
    std::function<Routine(std::uint64_t&)> make;
    std::uint64_t expectedFrame;
  };
  // At half speed 0.5 s of game time takes 1 s of real time, which is 60 frames, while 0.5 s of
  // real time takes 30 whatever the scale.
  const Case cases[] = {
      {"next frame", [&](std::uint64_t& at) { return AwaitThenMark(Frames{1}, world, at); }, 1},
      {"three frames", [&](std::uint64_t& at) { return AwaitThenMark(Frames{3}, world, at); }, 3},
      {"no frames", [&](std::uint64_t& at) { return AwaitThenMark(Frames{0}, world, at); }, 0},
      {"half a game second at half speed", [&](std::uint64_t& at) { return AwaitThenMark(Seconds{0.5f}, world, at); },
       60},
      {"half a real second", [&](std::uint64_t& at) { return AwaitThenMark(RealSeconds{0.5f}, world, at); }, 30},
      {"a condition", [&](std::uint64_t& at) { return AwaitThenMark(Until{[&] { return flag; }}, world, at); }, 5},
  };
  Recorder& owner = Record("Owner");
  // The starting value is the largest number and not 0, because 0 is the expected answer for the
  // wait of no frames. The vector must not grow later, as each routine holds a reference to its
  // element.
  std::vector<std::uint64_t> resumed(std::size(cases), ~std::uint64_t{0});
  for (std::size_t i = 0; i < std::size(cases); ++i) owner.StartRoutine(cases[i].make(resumed[i]));
  for (int frame = 1; frame <= 70; ++frame) {
    // Set before the Step that runs frame 5, so the condition is seen in that same frame.
    if (frame == 5) flag = true;
    Step();
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(resumed[i], cases[i].expectedFrame) << cases[i].wait;
}

// With zero frames it never suspends, and the parent goes on without losing a frame.
Routine Child(std::string name, int frames) {
  Note(name + " starts");
  if (frames > 0) co_await Frames{frames};
  Note(name + " ends");
}

Routine Parent(const World& world) {
  co_await Child("instant", 0);
  Note("after instant at frame " + std::to_string(world.Time().frame));
  co_await Child("slow", 2);
  Note("after slow at frame " + std::to_string(world.Time().frame));
}

TEST_F(Routines, AnAwaitedRoutineRunsOnTheSameOwnerAndHandsBackAsItEnds) {
  Recorder& owner = Record("Owner");
  const RoutineHandle parent = owner.StartRoutine(Parent(world));
  // Everything up to the two-frame wait has happened before StartRoutine returns, still at frame
  // 0.
  EXPECT_EQ(Journal(), Lines({"Owner:OnCreate", "Owner:OnEnable", "instant starts", "instant ends",
                              "after instant at frame 0", "slow starts"}));
  Journal().clear();
  Step(2);
  // The parent continues in the very frame in which the child ends, before LateUpdate, and not one
  // frame later.
  EXPECT_EQ(Journal(), Lines({"Owner:OnStart", "Owner:Update", "Owner:LateUpdate", "Owner:Update", "slow ends",
                              "after slow at frame 2", "Owner:LateUpdate"}));
  EXPECT_FALSE(parent.Running());
}

// Has no end of its own and runs until it is stopped from outside.
Routine Forever() {
  while (true) co_await Frames{1};
}

Routine WaitFor(RoutineHandle other, const World& world, std::uint64_t& frame) {
  co_await other;
  frame = world.Time().frame;
}

TEST_F(Routines, StoppingARoutineReleasesWhoeverAwaitsIt) {
  Recorder& owner = Record("Owner");
  const RoutineHandle engine = owner.StartRoutine(Forever());
  std::uint64_t released = 0;
  owner.StartRoutine(WaitFor(engine, world, released));
  Step(4);
  EXPECT_TRUE(engine.Running());
  EXPECT_EQ(released, 0u);
  // Stopped between frames 4 and 5. The waiter isn't resumed inside Stop but in the next Step,
  // hence 5.
  engine.Stop();
  EXPECT_FALSE(engine.Running());
  Step();
  EXPECT_EQ(released, 5u);
  EXPECT_EQ(world.Routines().RoutineCount(), 0u);
}

TEST_F(Routines, DelayedCallsRunAfterTheirDelayUnlessCancelled) {
  Recorder& owner = Record("Owner");
  std::vector<std::string> calls;
  const auto at = [&](const std::string& what) {
    // The text is copied into the callback, which runs long after this lambda's parameter is gone.
    return [&, what] { calls.push_back(what + " at " + std::to_string(world.Time().frame)); };
  };
  owner.CallLater(Frames{2}, at("two frames"));
  owner.CallLater(Seconds{0.1f}, at("a tenth"));
  const std::uint64_t cancelled = owner.CallLater(Frames{1}, at("cancelled"));
  world.Routines().Cancel(cancelled);
  owner.CallLater(Frames{1}, [&] { owner.CallLater(Frames{1}, at("chained")); });
  Step(10);
  // The chained call is made in frame 1 with a delay of one, so it falls due in frame 2 behind the
  // older call. A tenth of a second is six frames.
  EXPECT_EQ(calls, Lines({"two frames at 2", "chained at 2", "a tenth at 6"}));
}

}  // namespace
}  // namespace cs::test
