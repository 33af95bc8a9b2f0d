/*
 * Drives a world one frame at a time and checks which component handlers run, in what order, and
 * when destroyed objects are really freed. Recorder components and the hooks write lines into one
 * shared journal, which a test clears before the stretch it wants to compare. Creating, enabling
 * and destroying act at once and leave lines between frames, while starting, updating and freeing
 * wait for Step. The later tests cover searches by type, handles, routines and delayed calls whose
 * owner dies, and exceptions thrown in the middle of a frame.
 */
#include "engine/base/event.h"
#include "engine/scene/world.h"
#include "scene_fixture.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace cs::test {
namespace {

using LifeCycle = SceneTest;

// Waits before its first note, so starting it writes nothing and the first line comes in the next
// frame. The text is taken by value because the routine outlives the call that made it, and a
// reference to the caller's temporary would dangle.
Routine NoteEachFrame(std::string line) {
  while (true) {
    co_await Frames{1};
    Note(line);
  }
}

TEST_F(LifeCycle, AFrameRunsItsStagesInOrder) {
  // The stages are hooked in a scrambled order, so the sequence in the journal can come only from
  // the frame itself and not from the order of registration.
  for (const auto& [stage, name] : {std::pair{Stage::Draw, "Draw"},
                                    {Stage::Input, "Input"},
                                    {Stage::Layout, "Layout"},
                                    {Stage::Pointer, "Pointer"},
                                    {Stage::Animation, "Animation"},
                                    {Stage::FixedStep, "FixedStep"}}) {
    world.AddHook(stage, [name = std::string(name)](const FrameTime&) { Note(name); });
  }
  Recorder& a = Record("A");
  a.StartRoutine(NoteEachFrame("routine"));
  a.CallLater(Frames{1}, [] { Note("delayed call"); });
  EXPECT_EQ(Journal(), Lines({"A:OnCreate", "A:OnEnable"}));

  Journal().clear();
  Step();
  // The delayed call runs before the routine although the routine was started first. Both come
  // after Update and before the Animation stage.
  EXPECT_EQ(Journal(), Lines({"Input", "FixedStep", "A:OnStart", "Pointer", "A:Update", "delayed call", "routine",
                              "Animation", "A:LateUpdate", "Layout", "Draw"}));

  Journal().clear();
  // Destroy disables the component at once, before the next Step. That frame then runs without its
  // Update or its routine, and OnDestroy follows after Draw.
  a.GetNode().Destroy();
  Step();
  EXPECT_EQ(Journal(),
            Lines({"A:OnDisable", "Input", "FixedStep", "Pointer", "Animation", "Layout", "Draw", "A:OnDestroy"}));
}

TEST_F(LifeCycle, PhysicsStepsEveryFixedStepOfGameTime) {
  int steps = 0;
  world.AddHook(Stage::FixedStep, [&](const FrameTime& time) {
    ++steps;
    EXPECT_FLOAT_EQ(time.fixedDelta, 1.0f / 60.0f);
  });
  // Twelve frames of 1/120 s make 0.1 s, which is six steps of 1/60 s: a step falls due on every
  // second frame.
  for (int i = 0; i < 12; ++i) world.Step(1.0f / 120.0f);
  EXPECT_EQ(steps, 6);
  world.SetTimeScale(0.25f);
  // At quarter speed eight frames of 1/60 s add up to 2/60 s of game time, so two more steps run
  // and the count goes from 6 to 8. The hook still sees a fixedDelta of 1/60, because scaling
  // changes how often steps run and not their length.
  for (int i = 0; i < 8; ++i) world.Step(1.0f / 60.0f);
  EXPECT_EQ(steps, 8);
  world.SetTimeScale(1);
  // Five seconds would be 300 steps. The cap keeps one slow frame from causing an even slower one.
  world.Step(5.0f);  // a long stall catches up only so far
  EXPECT_EQ(steps, 8 + World::kMaxFixedSteps);
}

struct Wheel : Recorder {};
struct Car : Recorder {
  Ref<Wheel> wheel;
  bool wheelLinkedAtCreate = false;
  // Records whether the wheel was already linked and parented when the handler ran. The base call
  // must stay, since it writes the journal line.
  void OnCreate() override {
    wheelLinkedAtCreate = wheel && wheel->GetNode().Parent() == &GetNode();
    Recorder::OnCreate();
  }
};

// Adds the Car before its wheel exists and fills in the link afterwards. This works only because
// OnCreate is held back until the whole builder has run.
void BuildCar(Node& root) {
  auto& car = root.Add<Car>();
  root.SetLocalPosition({1, 2, 3});
  Node& wheelNode = root.AddChild("Wheel");
  car.wheel = wheelNode.Add<Wheel>();
  wheelNode.SetLocalPosition({0.8f, 0, 1.4f});
}

TEST_F(LifeCycle, ATemplateIsLinkedAndCreatedBeforeInstantiateReturns) {
  resources.AddTemplate("AI/Car", BuildCar);
  Node& garage = world.SceneRoot().AddChild("Garage");
  garage.SetPosition({10, 0, 0});

  // The new node takes the last part of the path, "Car", as its name. The position set by the
  // builder stays local to the garage.
  Node& carNode = world.Instantiate("AI/Car", &garage);
  Car& car = *carNode.Get<Car>();
  EXPECT_TRUE(car.wheelLinkedAtCreate);
  // All OnCreate calls come before the first OnEnable, so a component being enabled can rely on
  // the others in its template having been created.
  EXPECT_EQ(Journal(), Lines({"Car:OnCreate", "Wheel:OnCreate", "Car:OnEnable", "Wheel:OnEnable"}));
  EXPECT_EQ(carNode.Name(), "Car");
  EXPECT_EQ(carNode.LocalPosition(), Vec3(1, 2, 3));
  // Garage 10 + car 1 + wheel 0.8 gives x = 11.8, and car 3 + wheel 1.4 gives z = 4.4.
  ExpectNear(carNode.Find("Wheel")->Position(), {11.8f, 2, 4.4f});

  Journal().clear();
  Step();
  EXPECT_EQ(Journal(), Lines({"Car:OnStart", "Wheel:OnStart", "Car:Update", "Wheel:Update", "Car:LateUpdate",
                              "Wheel:LateUpdate"}));
  // Paths are matched with case, so "AI/car" is unknown and throws.
  EXPECT_THROW(world.Instantiate("AI/car", &garage), std::out_of_range);
}

TEST_F(LifeCycle, ObjectsMadeDuringPhysicsOrStartStartThatFrameAndThoseMadeDuringUpdateTheNext) {
  world.AddHook(Stage::Pointer, [](const FrameTime&) { Note("Pointer"); });
  world.AddHook(Stage::FixedStep, [&](const FrameTime& time) {
    // The first Step is frame 1. The test on the frame number keeps the hook from adding another
    // Debris in the second Step.
    if (time.frame == 1) Record("Debris");
  });
  Recorder& spawner = Record("Spawner");
  spawner.onStart = [&](Recorder&) { Record("Early"); };
  spawner.onUpdate = [&](Recorder& self) {
    // Recorder raises its counter before it runs the action, so the first Update already sees 1.
    if (self.updates == 1) Record("Late");
  };
  Journal().clear();

  Step();
  // Early is made while starts are being handed out and joins the end of that same round, after
  // Debris. Late is made during Update, so it is created and enabled at once but gets no Update or
  // LateUpdate in this frame.
  EXPECT_EQ(Journal(),
            Lines({"Debris:OnCreate", "Debris:OnEnable", "Spawner:OnStart", "Early:OnCreate", "Early:OnEnable",
                   "Debris:OnStart", "Early:OnStart", "Pointer", "Spawner:Update", "Late:OnCreate", "Late:OnEnable",
                   "Debris:Update", "Early:Update", "Spawner:LateUpdate", "Debris:LateUpdate", "Early:LateUpdate"}));
  Journal().clear();
  Step();
  EXPECT_EQ(Journal(),
            Lines({"Late:OnStart", "Pointer", "Spawner:Update", "Debris:Update", "Early:Update", "Late:Update",
                   "Spawner:LateUpdate", "Debris:LateUpdate", "Early:LateUpdate", "Late:LateUpdate"}));
}

TEST_F(LifeCycle, InactiveObjectsAreCreatedOnFirstActivationAndEnablesPairWithDisables) {
  Node& panel = world.Instantiate(
      [](Node& root) {
        // Switching the root off inside the builder means nothing below it is active when
        // Instantiate finishes, so not even OnCreate runs.
        root.SetActive(false);
        root.AddChild("Button").Add<Recorder>();
        root.AddChild("Label").Add<Recorder>().SetEnabled(false);
      },
      nullptr, "Panel");
  Step();
  EXPECT_TRUE(Journal().empty());

  panel.SetActive(true);
  // Activation creates both components, including the disabled Label, but enables only Button.
  EXPECT_EQ(Journal(), Lines({"Button:OnCreate", "Label:OnCreate", "Button:OnEnable"}));
  Journal().clear();
  Step();
  EXPECT_EQ(Journal(), Lines({"Button:OnStart", "Button:Update", "Button:LateUpdate"}));

  Journal().clear();
  panel.SetActive(false);
  panel.Find("Label")->Get<Recorder>()->SetEnabled(true);  // waits for its node
  Step();
  panel.SetActive(true);
  // OnCreate is not repeated on the second activation. Label's OnEnable needed both its own flag
  // and an active node, and it arrives only now that both hold.
  EXPECT_EQ(Journal(), Lines({"Button:OnDisable", "Button:OnEnable", "Label:OnEnable"}));
  Journal().clear();
  Step();
  // Button was started in an earlier frame and goes straight to Update, while Label gets its one
  // OnStart here.
  EXPECT_EQ(Journal(),
            Lines({"Label:OnStart", "Button:Update", "Label:Update", "Button:LateUpdate", "Label:LateUpdate"}));
}

TEST_F(LifeCycle, PauseAndQuitReachEveryCreatedComponent) {
  // Music is created first and disabled afterwards, so it still receives pause and quit. The
  // recorder under the inactive node was never created and hears nothing.
  Record("Music").SetEnabled(false);
  Node& hidden = world.SceneRoot().AddChild("Hidden");
  hidden.SetActive(false);
  hidden.Add<Recorder>();
  Journal().clear();
  world.SetApplicationPaused(true);
  world.SetApplicationPaused(false);
  world.Quit();
  EXPECT_EQ(Journal(), Lines({"Music:Paused", "Music:Resumed", "Music:Quit"}));
}

// A lower number runs earlier. The order applies to OnStart, Update and LateUpdate alike.
struct Early : Recorder {
  static constexpr int kUpdateOrder = -10;
};

TEST_F(LifeCycle, ATypeThatStatesAnOrderRunsBeforeOlderComponents) {
  Record("Plain");
  world.SceneRoot().AddChild("Ordered").Add<Early>();
  Journal().clear();
  Step();
  EXPECT_EQ(Journal(), Lines({"Ordered:OnStart", "Plain:OnStart", "Ordered:Update", "Plain:Update",
                              "Ordered:LateUpdate", "Plain:LateUpdate"}));
}

// Fires its event from inside its own Update, so a listener that destroys the horn does so while
// Invoke is still running on one of its members.
struct Horn : Component {
  Event<int> honked;
  int updates = 0;
  void Update() override {
    ++updates;
    honked.Invoke(updates);
  }
};

TEST_F(LifeCycle, AListenerMayDestroyItsSenderWhileItFires) {
  Node& road = world.SceneRoot().AddChild("Road");
  Node& car = road.AddChild("Car");
  road.AddChild("Sign");
  Horn& horn = car.Add<Horn>();
  Ref<Horn> hornRef = horn;
  Recorder& driver = car.AddChild("Driver").Add<Recorder>();
  Recorder& pedestrian = Record("Pedestrian");
  // Starts at a value the road can't have, so a 1 afterwards proves that the listener ran and that
  // the count dropped at once.
  std::size_t roadChildren = 99;
  horn.honked.Add(
      [&](int) {
        car.Destroy();
        roadChildren = road.ChildCount();
      },
      pedestrian.Token());
  // The driver sits below the car, so the first listener kills this one's owner before its turn
  // comes and the call is skipped. The pedestrian's second listener still runs.
  horn.honked.Add([](int) { Note("driver hears the horn"); }, driver.Token());
  horn.honked.Add([](int) { Note("pedestrian hears the horn"); }, Ref<Recorder>(pedestrian).Token());
  Journal().clear();

  Step();
  EXPECT_EQ(roadChildren, 1u);
  EXPECT_EQ(road.Find("Car"), nullptr);
  EXPECT_EQ(road.Children().begin()->Name(), "Sign");
  // Driver has its OnStart but no Update, because the horn is older, updates first and destroys
  // the car in that moment.
  EXPECT_EQ(Journal(), Lines({"Driver:OnStart", "Pedestrian:OnStart", "Driver:OnDisable", "pedestrian hears the horn",
                              "Pedestrian:Update", "Pedestrian:LateUpdate", "Driver:OnDestroy"}));
  EXPECT_FALSE(hornRef);
  EXPECT_THROW(hornRef->updates++, DeadRefError);
  Step();
  EXPECT_EQ(road.ChildCount(), 1u);
}

TEST_F(LifeCycle, DestroyedObjectsKeepTheirHandlesUntilTheEndOfTheFrame) {
  Recorder& engine = Record("Engine");
  Recorder& sound = engine.GetNode().Add<Recorder>();
  Ref<Recorder> soundRef = sound;
  Ref<Node> engineNode = engine.GetNode();
  bool soundAliveAtEngineDestroy = false;
  // Set only from the handler, so a true value shows both that OnDestroy ran and that the sound,
  // destroyed earlier in the frame, had not been freed yet.
  engine.onDestroy = [&](Recorder&) { soundAliveAtEngineDestroy = static_cast<bool>(soundRef); };
  Step();

  sound.Destroy();
  std::vector<Recorder*> found;
  engineNode->GetAll(found);
  world.FindAll(found);
  // Both searches append to the vector without clearing it, so the engine appears twice and the
  // destroyed sound not at all.
  EXPECT_EQ(found, (std::vector<Recorder*>{&engine, &engine}));
  // A handle tests true until its object is freed at the end of the frame. Live turns false as
  // soon as Destroy is called.
  EXPECT_TRUE(soundRef);
  EXPECT_FALSE(soundRef.Live());
  engineNode->Destroy();
  EXPECT_TRUE(engineNode);
  Step();
  EXPECT_TRUE(soundAliveAtEngineDestroy);
  EXPECT_FALSE(soundRef);
  EXPECT_FALSE(engineNode);
  EXPECT_EQ(world.ComponentCount(), 0u);

  Ref<Recorder> never;
  EXPECT_FALSE(never);
  EXPECT_THROW(never.Get(), DeadRefError);
}

/// An interface a component may carry beside its base, so finding it needs a cross cast.
struct Badge {
  virtual ~Badge() = default;
  int number = 0;
};
// Badge is the second base, so a Badge pointer to this object differs from the Recorder pointer,
// and a search must convert it properly.
struct BadgedRecorder : Recorder, Badge {};

TEST_F(LifeCycle, FindingByTypeKeepsUpWithComponentsThatComeAndGo) {
  Recorder& first = Record("First");
  auto& badged = world.SceneRoot().AddChild("Badged").Add<BadgedRecorder>();
  badged.number = 7;
  // Each call searches anew into an empty vector, since FindAll appends.
  const auto recorders = [&] {
    std::vector<Recorder*> found;
    world.FindAll(found);
    return found;
  };
  const auto badges = [&] {
    std::vector<Badge*> found;
    world.FindAll(found);
    return found;
  };
  EXPECT_EQ(recorders(), (std::vector<Recorder*>{&first, &badged}));
  ASSERT_EQ(badges(), (std::vector<Badge*>{&badged}));
  EXPECT_EQ(badges()[0]->number, 7);  // the pointer is the interface's, not the component's

  Step();
  Recorder& later = Record("Later");  // made after the searches above: found at once, last
  EXPECT_EQ(recorders(), (std::vector<Recorder*>{&first, &badged, &later}));
  Step();
  EXPECT_EQ(recorders(), (std::vector<Recorder*>{&first, &badged, &later}));

  badged.Destroy();  // gone from searches at once, before it is freed
  EXPECT_EQ(recorders(), (std::vector<Recorder*>{&first, &later}));
  EXPECT_TRUE(badges().empty());
  Step();
  EXPECT_EQ(recorders(), (std::vector<Recorder*>{&first, &later}));
  auto& another = world.SceneRoot().AddChild("Another").Add<BadgedRecorder>();
  EXPECT_EQ(badges(), (std::vector<Badge*>{&another}));
}

TEST_F(LifeCycle, ANodeFindsItsComponentsByEveryBaseTheyHaveAndNoOther) {
  Node& plain = Record("Plain").GetNode();
  Node& badgedNode = world.SceneRoot().AddChild("Badged");
  auto& badged = badgedNode.Add<BadgedRecorder>();
  auto& second = badgedNode.Add<BadgedRecorder>();
  badged.number = 3;
  second.number = 4;
  // Asked again and again, as the frame loop does: every answer must stay the first one's.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(plain.Get<BadgedRecorder>(), nullptr);
    EXPECT_EQ(plain.Get<Badge>(), nullptr);
    ASSERT_NE(plain.Get<Recorder>(), nullptr);
    // With two matches on the node, Get returns the one added first.
    EXPECT_EQ(badgedNode.Get<Recorder>(), &badged);
    EXPECT_EQ(badgedNode.Get<BadgedRecorder>(), &badged);
    Badge* badge = badgedNode.Get<Badge>();
    ASSERT_EQ(badge, static_cast<Badge*>(&badged));  // the interface's own address, not the component's
    EXPECT_EQ(badge->number, 3);
    std::vector<Badge*> badges;
    badgedNode.GetAll(badges);
    EXPECT_EQ(badges, (std::vector<Badge*>{&badged, &second}));
  }
}

// Lives as a local inside a routine and reports when that routine's frame is destroyed. The flag
// it points to must outlive the routine.
struct Probe {
  bool* freed;
  ~Probe() { *freed = true; }
};

Routine CountFrames(int& ticks, bool& freed) {
  Probe probe{&freed};
  while (true) {
    // Counts before waiting, so starting the routine makes ticks 1 and the first Step makes it 2.
    ++ticks;
    co_await Frames{1};
  }
}

TEST_F(LifeCycle, ARoutineAndADelayedCallWhoseOwnerDiesAreSkipped) {
  Recorder& owner = Record("Owner");
  int ticks = 0;
  bool frameFreed = false;
  int calls = 0;
  owner.StartRoutine(CountFrames(ticks, frameFreed));
  // Falls due in frame 2, the same frame in which the owner destroys itself. Delayed calls run
  // after Update, so the owner is already dead by then.
  owner.CallLater(Frames{2}, [&] { ++calls; });
  owner.CallLater(Seconds{1}, [&] { ++calls; });
  auto reply = BindTo(Ref<Recorder>(owner), [&](int amount) { calls += amount; });
  const std::uint64_t ownerKey = Ref<Recorder>(owner).Key();
  EXPECT_TRUE(LiveRefKey(ownerKey));
  Step();
  EXPECT_EQ(ticks, 2);

  owner.onUpdate = [](Recorder& self) { self.GetNode().Destroy(); };
  Step();
  EXPECT_EQ(ticks, 2);
  EXPECT_TRUE(frameFreed);
  // Ninety frames are 1.5 s, well past the one-second call, which would have fired had it survived
  // its owner.
  Step(90);
  reply(1);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(LiveRefKey(ownerKey));
  EXPECT_EQ(world.Routines().RoutineCount(), 0u);
  EXPECT_EQ(world.Routines().CallCount(), 0u);
}

struct Faulty : Component {
  void Update() override { throw std::runtime_error("brake line cut"); }
};

Routine FailAfterAFrame() {
  // Waiting first makes the exception surface while the world resumes the routine and not inside
  // StartRoutine.
  co_await Frames{1};
  throw std::runtime_error("gearbox jammed");
}

TEST_F(LifeCycle, AThrowingHandlerHookOrRoutineIsLoggedAndTheFrameGoesOn) {
  ExpectedError update("Update of Empty/Broken");
  ExpectedError hook("a Layout hook failed: no font");
  ExpectedError routine("a routine on Empty/Healthy");
  world.SceneRoot().AddChild("Broken").Add<Faulty>();
  Recorder& healthy = Record("Healthy");
  healthy.StartRoutine(FailAfterAFrame());
  world.AddHook(Stage::Layout, [](const FrameTime&) { throw std::runtime_error("no font"); });
  Step(2);
  EXPECT_EQ(healthy.updates, 2);
  // The faulty component stays in the world and fails again in the second frame. The routine ends
  // with its first exception and is reported once.
  EXPECT_EQ(update.Count(), 2);
  EXPECT_EQ(routine.Count(), 1);
}

}  // namespace
}  // namespace cs::test
