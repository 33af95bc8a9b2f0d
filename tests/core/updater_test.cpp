/*
 * Tests for the dispatcher that runs delayed calls, repeating loops and coroutines once per world
 * frame. The fixture owns a world and steps it, and callbacks record the frame they ran in. A
 * countdown of 0 means the next frame, and -1 repeats until interrupted. Calls may be bound to an
 * owner, which lets them lapse with it and be stopped by owner and method. The quit flag is
 * static, so it carries over between tests unless it is reset.
 */
#include "core/updater.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace cs {
namespace {

class UpdaterTest : public ::testing::Test {
 protected:
  UpdaterTest() {
    // The flag is process-wide, and posting is refused while it is set.
    Updater::__applicationQuit = false;
    Updater::Init(world);
  }
  ~UpdaterTest() override { Updater::__applicationQuit = false; }
  /// Runs whole frames of the world; `frame` counts them.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // Counted before the step, so a callback sees the number of the frame it runs in, starting
      // at 1.
      ++frame;
      world.Step(1.0f / 60.0f);
    }
  }
  Resources resources;
  World world{resources};
  int frame = 0;
};

struct Counter {
  int runs = 0;
  void Run() { ++runs; }
};

TEST_F(UpdaterTest, CountdownsCountFrames) {
  std::vector<int> ranAt;
  // The post comes from another thread, but its call runs during a world step. Joining first means
  // that it is queued before frame 1.
  std::thread worker([&] { Updater::Later([&] { ranAt.push_back(frame); }, 0); });
  worker.join();
  Updater::Later([&] { ranAt.push_back(frame); }, 2);
  Frames(4);
  // Countdown 0 runs in frame 1, and countdown 2 lets two frames pass and runs in frame 3.
  EXPECT_EQ(ranAt, (std::vector<int>{1, 3}));
}

TEST_F(UpdaterTest, RepeatingCallRunsUntilInterrupted) {
  int runs = 0;
  const auto call = Updater::Later([&] { ++runs; }, -1);
  Frames(3);
  call->Interrupt();
  Frames(2);
  EXPECT_EQ(runs, 3);
  // An interrupted call also leaves the queue once the next frames have run.
  EXPECT_EQ(Updater::Ins().PendingCount(), 0u);

  int never = 0;
  Updater::Later([&] { ++never; }, 2)->Interrupt();
  Frames(4);
  EXPECT_EQ(never, 0);
}

TEST_F(UpdaterTest, ACallInterruptedByAnotherDueInTheSamePassStillRunsOnce) {
  int second = 0;
  std::shared_ptr<UpdaterCall> victim;
  // The lambda captures the variable by reference, so it sees the call assigned on the next line.
  Updater::Later([&] { victim->Interrupt(); }, 0);
  victim = Updater::Later([&] { ++second; }, -1);
  Frames(3);
  // Both calls are due in frame 1, and the second still runs there although the first has
  // interrupted it. From frame 2 on it is gone.
  EXPECT_EQ(second, 1);
}

TEST_F(UpdaterTest, StopRemovesEveryCallOfTheSameMethodOnTheSameObject) {
  auto counter = std::make_shared<Counter>();
  auto other = std::make_shared<Counter>();
  Updater::Later(UpdaterAction::Of(counter, &Counter::Run), 0);
  Updater::Later(UpdaterAction::Of(counter, &Counter::Run), 1);
  Updater::Later(UpdaterAction::Of(other, &Counter::Run), 0);
  // A freshly made action matches the queued ones because object and method are compared. The
  // other counter has the same method but is another object, so its call stays.
  Updater::Stop(UpdaterAction::Of(counter, &Counter::Run));
  Frames(3);
  EXPECT_EQ(counter->runs, 0);
  EXPECT_EQ(other->runs, 1);
}

TEST_F(UpdaterTest, CallsOfAGoneOwnerAreSkipped) {
  auto counter = std::make_shared<Counter>();
  Updater::Later(UpdaterAction::Of(counter, &Counter::Run), 0);
  std::weak_ptr<Counter> watch = counter;
  counter.reset();
  Frames(1);
  // The queued call holds its owner weakly; posting must not keep the counter alive.
  EXPECT_TRUE(watch.expired());
}

struct Blinker : Component {
  int blinks = 0;
  void Blink() { ++blinks; }
};

TEST_F(UpdaterTest, CallsBoundToAComponentStopWithItAndCanBeStopped) {
  Blinker& blinker = world.SceneRoot().AddChild("Lamp").Add<Blinker>();
  Updater::Later(UpdaterAction::Of(Ref<Blinker>(blinker), &Blinker::Blink), -1);
  Updater::Later(UpdaterAction::Of(Ref<Blinker>(blinker), &Blinker::Blink), 5);
  Frames(2);
  EXPECT_EQ(blinker.blinks, 2);
  Updater::Stop(UpdaterAction::Of(Ref<Blinker>(blinker), &Blinker::Blink));
  EXPECT_EQ(Updater::Ins().PendingCount(), 0u);
  Updater::Later(UpdaterAction::Of(Ref<Blinker>(blinker), &Blinker::Blink), -1);
  // The blinker reference is not used after this point, since the component goes with its node.
  blinker.GetNode().Destroy();
  Frames(2);  // skipped from the Destroy on, and no dangling call
}

TEST_F(UpdaterTest, PostsFromACallRunInTheNextFrameAfterTheLoops) {
  std::vector<std::string> order;
  Updater::Loop([&] { order.push_back("loop" + std::to_string(frame)); });
  Updater::Later(
      [&] {
        order.push_back("a" + std::to_string(frame));
        Updater::Later([&] { order.push_back("b" + std::to_string(frame)); }, 0);
      },
      0);
  Frames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"a1", "loop1", "b2", "loop2"}));
}

TEST_F(UpdaterTest, AThrowingCallIsLoggedAndTheOthersStillRun) {
  int runs = 0;
  Updater::Later([&] { ++runs; }, 0);
  Updater::Later([] { throw std::runtime_error("boom"); }, 0);
  Updater::Later([&] { ++runs; }, 0);
  {
    test::ExpectedError expected("boom");
    Frames(1);
  }
  Frames(2);
  // The exception stops neither the call before it nor the one after it, and each runs just once.
  EXPECT_EQ(runs, 2);
}

TEST_F(UpdaterTest, LivesOnAKeptNodeAndIsReplacedOnceDestroyed) {
  Updater& first = Updater::Ins();
  EXPECT_EQ(first.GetNode().Name(), "Updater");
  EXPECT_EQ(first.GetNode().Parent(), &world.KeptRoot());
  int runs = 0;
  // This would be due in frame 2, but the dispatcher is destroyed before frame 1 and its queue
  // goes with it. The replacement starts empty.
  Updater::Later([&] { ++runs; }, 1);
  first.GetNode().Destroy();
  Frames(1);
  Updater& second = Updater::Ins();
  EXPECT_EQ(second.PendingCount(), 0u);
  Frames(3);
  EXPECT_EQ(runs, 0);
}

// The pointed-to counter must outlive the routine. Here Frames is the awaitable type, not the
// fixture's method, because this is a free function.
Routine CountFrames(int* steps) {
  for (;;) {
    ++*steps;
    co_await Frames{1};
  }
}

TEST_F(UpdaterTest, RoutinesRunOnTheDispatcherUntilStopped) {
  int steps = 0;
  const RoutineHandle handle = Updater::StartCoro(CountFrames(&steps));
  Frames(3);
  Updater::StopCoro(handle);
  const int stopped = steps;
  Frames(2);
  EXPECT_EQ(steps, stopped);
  // A lower bound is enough, as the exact count depends on whether the first step runs at the
  // start or in the first frame.
  EXPECT_GE(stopped, 3);
}

TEST_F(UpdaterTest, NothingIsPostedAfterQuitOrWithoutAnAction) {
  EXPECT_EQ(Updater::Later(std::function<void()>(), 0), nullptr);
  world.Quit();
  EXPECT_EQ(Updater::Later([] {}, 0), nullptr);
}

}  // namespace
}  // namespace cs

namespace cs {
namespace {

// A plain test, because the fixture's constructor would clear the flag itself. Here Init has to do
// it.
TEST(UpdaterRestart, AWorldStartedAfterAnEarlierGameQuitGetsItsDelayedCalls) {
  Updater::__applicationQuit = true;  // an earlier game in this process has quit
  Resources resources;
  World world{resources};
  Updater::Init(world);
  int runs = 0;
  EXPECT_TRUE(Updater::Later([&runs] { ++runs; }, 0));
  world.Step(1.0f / 60.0f);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace cs
