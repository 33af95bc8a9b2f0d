/*
 * Tests loading scenes, cloning templates, ordering siblings and looking up resources by path. A
 * load takes two frames: the first builds the new scene out of sight while the old one keeps
 * running, and the second swaps them at its end. Several tests compare the world's object counts
 * before and after, so a node, component, routine or call left behind shows up as a difference.
 * Builders must be registered with the resources before a path is used.
 */
#include "engine/scene/template.h"
#include "engine/scene/world.h"
#include "scene_fixture.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>

namespace cs::test {
namespace {

using Scenes = SceneTest;

void BuildMenu(Node& root) {
  root.AddChild("Menu").Add<Recorder>();
}
void BuildTrack(Node& root) {
  root.AddChild("Track").Add<Recorder>();
}

TEST_F(Scenes, ALoadBuildsTheSceneThenReplacesTheOldOneAndKeepsSurvivors) {
  resources.AddScene("Scenes/UI/Main", BuildMenu);
  resources.AddScene("Scenes/Map/Harbour", BuildTrack);
  world.LoadScene("Scenes/UI/Main");
  // One frame builds the menu scene and the next shows it, so two steps are needed before Menu can
  // be found.
  Step(2);
  Ref<Node> menu = world.SceneRoot().Find("Menu");
  Ref<Recorder> music = Record("Music");
  music->GetNode().SetPosition({1, 2, 3});
  world.KeepAcrossLoads(music->GetNode());
  // Lets Music have its OnStart now, so that the journals below hold nothing but regular updates.
  Step();

  int completions = 0;
  // The callback runs after the swap, so the scene path already names the new scene.
  const auto load = world.LoadScene("Scenes/Map/Harbour", [&](const SceneLoad& done) {
    ++completions;
    EXPECT_FALSE(done.Failed());
    EXPECT_EQ(world.ScenePath(), "Scenes/Map/Harbour");
  });
  EXPECT_EQ(load->Progress(), 0);
  Journal().clear();
  Step();
  // The scene is built but not shown: progress rests at 0.9, the old path still holds, and no
  // handler of Track has run.
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  EXPECT_FALSE(load->Done());
  EXPECT_EQ(world.ScenePath(), "Scenes/UI/Main");
  EXPECT_EQ(Journal(), Lines({"Menu:Update", "Music:Update", "Menu:LateUpdate", "Music:LateUpdate"}));

  Journal().clear();
  Step();
  EXPECT_TRUE(load->Done());
  EXPECT_EQ(load->Progress(), 1);
  EXPECT_EQ(completions, 1);
  // The old scene gets its whole last frame before it is disabled and destroyed. Track is created
  // and enabled after that, and its OnStart is left to the next frame.
  EXPECT_EQ(Journal(), Lines({"Menu:Update", "Music:Update", "Menu:LateUpdate", "Music:LateUpdate", "Menu:OnDisable",
                              "Menu:OnDestroy", "Track:OnCreate", "Track:OnEnable"}));
  EXPECT_FALSE(menu);
  ASSERT_TRUE(music);
  ExpectNear(music->GetNode().Position(), {1, 2, 3});
  EXPECT_NE(world.SceneRoot().Find("Track"), nullptr);
  Step();
  EXPECT_EQ(completions, 1);
}

TEST_F(Scenes, AFailedLoadIsReportedOnTheNextFrameAndLeavesTheSceneAlone) {
  ExpectedError unknown("scene \"Scenes/Map/Nowhere\" is not registered");
  ExpectedError broken("scene \"Scenes/Map/Broken\" failed to build: no asphalt");
  resources.AddScene("Scenes/Map/Broken", [](Node& root) {
    root.AddChild("Half").Add<Recorder>();
    throw std::runtime_error("no asphalt");
  });
  Record("Menu");
  const std::size_t nodes = world.NodeCount();
  std::vector<std::string> reports;
  const auto report = [&](const SceneLoad& load) { reports.push_back(load.Error()); };

  const auto missing = world.LoadScene("Scenes/Map/Nowhere", report);
  // An unknown path is marked as failed at once, but the callback waits for the next Step, so it
  // never runs inside LoadScene.
  EXPECT_TRUE(missing->Failed());
  EXPECT_TRUE(reports.empty());
  Step();
  EXPECT_TRUE(missing->Done());
  EXPECT_EQ(reports, Lines({"scene \"Scenes/Map/Nowhere\" is not registered"}));

  world.LoadScene("Scenes/Map/Broken", report);
  Step(3);
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_NE(world.SceneRoot().Find("Menu"), nullptr);
  // The builder had already added a node when it threw. The equal count shows that the half-built
  // tree was thrown away.
  EXPECT_EQ(world.NodeCount(), nodes);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Half:OnCreate"), 0);
}

TEST_F(Scenes, ClearingTheWorldWhileASceneWaitsToBeShownFreesItCleanly) {
  resources.AddScene("Scenes/Map/Harbour", BuildTrack);
  resources.AddScene("Scenes/UI/Main", BuildMenu);
  Record("Menu");
  const std::size_t nodes = world.NodeCount(), components = world.ComponentCount();
  world.LoadScene("Scenes/Map/Harbour");
  Step();  // built, shown on the next frame
  // Components of a scene that is built but not yet shown already count. Without this check the
  // comparison after Clear would prove little.
  ASSERT_GT(world.ComponentCount(), components);
  world.Clear();
  // One less than before the load: Menu is gone along with everything the waiting scene had added.
  EXPECT_EQ(world.NodeCount(), nodes - 1);
  EXPECT_EQ(world.ComponentCount(), components - 1);
  Journal().clear();
  const auto next = world.LoadScene("Scenes/UI/Main");
  Step(3);
  EXPECT_TRUE(next->Done());
  EXPECT_EQ(world.SceneRoot().Find("Track"), nullptr);
  // The cleared load must not come back when a later one finishes.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Track:Update"), 0);
  EXPECT_GT(std::count(Journal().begin(), Journal().end(), "Menu:Update"), 0);
}

// Each started cone holds one endless routine and one call due far in the future, so a cone that
// isn't cleaned up fully raises those counts.
struct Cone : Component {
  void OnStart() override {
    StartRoutine(Wobble());
    CallLater(Seconds{100}, [] {});
  }
  Routine Wobble() {
    while (true) co_await Frames{1};
  }
};

void BuildCones(Node& root) {
  for (int i = 0; i < 10; ++i) root.AddChild("Cone").Add<Cone>();
  // Instantiates a template from within a scene builder, so nested building is covered too. It
  // adds a barrier node with one post.
  root.GetWorld().Instantiate("Props/Barrier", &root);
}

TEST_F(Scenes, FiftyLoadsLeaveTheObjectCountsFlat) {
  resources.AddTemplate("Props/Barrier", [](Node& root) { root.AddChild("Post").Add<Cone>(); });
  resources.AddScene("Scenes/Map/A", BuildCones);
  resources.AddScene("Scenes/Map/B", BuildCones);
  world.KeepAcrossLoads(world.Instantiate("Props/Barrier"));
  std::array<std::size_t, 5> first{};
  for (int load = 0; load < 50; ++load) {
    const auto loading = world.LoadScene(load % 2 ? "Scenes/Map/B" : "Scenes/Map/A");
    while (!loading->Done()) Step();
    // The new cones get their OnStart in the frame after the scene is shown. Without this extra
    // step their routines and calls would be missing from the counts.
    Step();
    const std::array<std::size_t, 5> counts{world.NodeCount(), world.ComponentCount(), ref_detail::Slots::LiveCount(),
                                            world.Routines().RoutineCount(), world.Routines().CallCount()};
    // The first load is the baseline, since only from then on does a full scene exist to be
    // replaced.
    if (load == 0) first = counts;
    ASSERT_EQ(counts, first) << "after load " << load;
  }
  EXPECT_EQ(first[3], 12u);  // ten cones and a post in the scene, one post kept
}

struct Row : Component {};

TEST_F(Scenes, ATemplateFieldClonesRowsThatCarryItsComponent) {
  resources.AddTemplate("UI/Row", [](Node& root) {
    root.Add<Row>();
    root.SetLocalPosition({0, -40, 0});
  });
  const Template<Row> row = "UI/Row";
  Node& list = world.SceneRoot().AddChild("List");
  list.SetPosition({100, 0, 0});
  Row& first = row.Instantiate(list);
  Row& second = row.Instantiate(list);
  EXPECT_NE(&first, &second);
  EXPECT_EQ(list.ChildCount(), 2u);
  // The list stands at x = 100, but the row keeps the local position from its builder.
  EXPECT_EQ(second.GetNode().LocalPosition(), Vec3(0, -40, 0));

  const Template<Row> bare([](Node&) {}, "Bare");
  // A template whose root lacks the component throws, and the clone made for it doesn't stay in
  // the list.
  EXPECT_THROW(bare.Instantiate(list), std::logic_error);
  EXPECT_EQ(list.ChildCount(), 2u);
  EXPECT_THROW(Template<Row>("UI/Missing").Instantiate(list), std::out_of_range);
}

TEST_F(Scenes, SiblingIndexMovesAChildAmongTheLiveOnes) {
  Node& list = world.SceneRoot().AddChild("List");
  for (const char* name : {"a", "b", "c", "d"}) list.AddChild(name);
  auto order = [&] {
    std::string names;
    for (Node& child : list.Children()) names += child.Name();
    return names;
  };
  list.Find("d")->SetSiblingIndex(1);
  EXPECT_EQ(order(), "adbc");
  list.Find("b")->Destroy();  // still in the list until the frame ends, but not counted
  // Among the live children a, d and c, index 2 is the last place, which gives "dca".
  list.Find("a")->SetSiblingIndex(2);
  EXPECT_EQ(order(), "dca");
  EXPECT_EQ(list.Find("a")->SiblingIndex(), 2);
  // Indices out of range are clamped: -5 becomes the front and gives "adc", then 99 becomes the
  // end and gives "acd".
  list.Find("a")->SetSiblingIndex(-5);
  list.Find("d")->SetSiblingIndex(99);
  EXPECT_EQ(order(), "acd");
}

TEST(Resources, OnlyRegisteredPlainPathsAreFoundAndEachAssetIsMadeOnce) {
  Resources resources;
  int made = 0;
  resources.AddAsset<std::string>("Data/TX Database", [&] {
    ++made;
    return std::make_shared<std::string>("database");
  });
  std::vector<std::string> asked;
  resources.AddLoader<std::string>([&](std::string_view path) {
    asked.emplace_back(path);
    return path == "Sounds/horn" ? std::make_shared<std::string>("horn") : nullptr;
  });

  const auto database = resources.Load<std::string>("Data/TX Database");
  ASSERT_NE(database, nullptr);
  // The second load returns the same object, and the factory has run once.
  EXPECT_EQ(resources.Load<std::string>("Data/TX Database"), database);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(*resources.Load<std::string>("Sounds/horn"), "horn");
  // The type is part of the lookup, so a string asset isn't found as an int.
  EXPECT_EQ(resources.Load<int>("Data/TX Database"), nullptr);
  for (const char* path : {"data/tx database", "/etc/passwd", "../saves/tx.dat", "Sounds/../../tx.dat", "Sounds//horn",
                           "./Sounds/horn", "C:\\tx.dat", "Sounds\\horn", "", "Sounds/horn\n"}) {
    EXPECT_EQ(resources.Load<std::string>(path), nullptr) << path;
  }
  // Only well-formed paths reach the loader. The lower-case name is well-formed but unknown, so it
  // is asked for and yields null, while the other bad paths are turned away earlier.
  EXPECT_EQ(asked, Lines({"Sounds/horn", "data/tx database"}));

  EXPECT_THROW(resources.AddTemplate("../UI/Row", [](Node&) {}), std::invalid_argument);
  resources.AddScene("Scenes/UI/Main", [](Node&) {});
  // Registering a path a second time throws and doesn't replace the first builder.
  EXPECT_THROW(resources.AddScene("Scenes/UI/Main", [](Node&) {}), std::invalid_argument);
  EXPECT_EQ(resources.FindScene("Scenes/UI/main"), nullptr);
}

}  // namespace
}  // namespace cs::test
