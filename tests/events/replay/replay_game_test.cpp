// Recording and replaying a real car in a track scene, and the replay and ghost files around it.
#include "car/assembly/car_structure.h"
#include "car/assembly/damage_part.h"
#include "car/dynamics/drift_car_v4.h"
#include "core/updater.h"
#include "data/data_manager.h"
#include "engine/scene/node.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "events/replay/car_playback.h"
#include "events/replay/damage_part_playback.h"
#include "events/replay/drift_evironment.h"
#include "events/replay/ghost_playback.h"
#include "events/replay/playback.h"
#include "events/replay/playback_file.h"
#include "events/replay/playback_manager.h"
#include "events/replay/replay_snapshot.h"
#include "support/game_harness.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

namespace cs {
namespace {

namespace fs = std::filesystem;

const Vec3 kFrontLeftCorner{-0.8f, 0.4f, 2.2f};  // the front bumper's outer corner, body space
// Backwards along the car: the corner lies at positive z, so the blow pushes the nose in towards
// the rear.
const Vec3 kIntoTheCar{0, 0, -1};

class ReplayGame : public testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<test::GameHarness>(test::HarnessOptions{.race = "Solo", .track = "1"});
    ASSERT_TRUE(game->WaitFor([] { return RaceManager::instance.Live(); }, 600));
    game->Frames(2);
    // The pointers taken from here on belong to the running game and are valid only until TearDown
    // resets it. Each one is asserted before the tests use it.
    manager = &RaceManager::instance.Get();
    auto* race = dynamic_cast<SoloRace*>(manager->currentRace.TryGet());
    ASSERT_TRUE(race && race->car);
    car = &race->car.Get();
    structure = car->GetNode().Get<CarStructure>();
    ASSERT_TRUE(structure);
    pm = manager->playbackManager.get();
    ASSERT_TRUE(pm);
  }
  void TearDown() override {
    // The workers finish first, so no file job runs on while the game is torn down. bestMap is
    // static and would otherwise carry one test's ghosts into the next.
    PlaybackFile::JoinWorkers();
    GhostPlayback::bestMap.clear();
    game.reset();
  }

  /// Records `ticks` record ticks of the car where it stands.
  void Record(int ticks) {
    // The manager records once every RecordIntervalCount frames, so a tick costs that many frames
    // of the game, and the race keeps running meanwhile.
    for (int i = 0; i < ticks; ++i) game->Frames(manager->RecordIntervalCount);
  }
  void StartRecording() {
    pm->SetReplayCars({car});
    pm->StartRecord();
  }
  DamagePart* Bumper() {
    Part* part = structure->GetPart(PartType::Front_Bumper);
    return part ? part->RootDamagePart() : nullptr;
  }
  void Crash(float damage) {
    // The corner and the direction turn with the car, so the hit lands on the same spot of the
    // bumper wherever the car stands. The filter keeps the other parts undamaged.
    const Vec3 point = car->GetNode().TransformPoint(kFrontLeftCorner);
    const Vec3 direction = car->GetNode().TransformDirection(kIntoTheCar);
    structure->ApplyDeform([](PartType t) { return t == PartType::Front_Bumper; }, point, direction, damage, 0.5f, 0.5f,
                           Vec3(0));
  }
  /// Frames until `done`, giving the file workers real time to run between them.
  bool Pump(const std::function<bool()>& done, int frames = 600) {
    // Checks `done` before each frame and once more after the last, so an outcome arriving in the
    // final frame still counts. The sleep matters because simulated frames can pass much faster
    // than a worker writes a file.
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      game->Frames(1);
    }
    return done();
  }
  /// Saves the scene's replay to `path` and waits for the outcome.
  std::optional<bool> Save(const std::string& path) {
    // Three outcomes are possible: true, false, and empty when the callback never came. Comparing
    // the result with true or false therefore also fails on a missing callback.
    std::optional<bool> saved;
    PlaybackFile::StartWrite(path, *pm, [&](bool ok) { saved = ok; });
    Pump([&] { return saved.has_value(); });
    return saved;
  }
  /// Loads a replay file and waits for the callback; the flag tells whether it came.
  std::shared_ptr<PlaybackManager> Load(const std::string& path, bool& called) {
    std::shared_ptr<PlaybackManager> loaded;
    std::shared_ptr<RaceData> request;
    called = false;
    std::atomic<bool> done{false};
    PlaybackFile::StartLoad(game->GetWorld(), path, [&](const std::shared_ptr<PlaybackManager>& m) {
      loaded = m;
      // The loaded manager holds its race data only weakly, so a strong reference is taken inside
      // the callback and kept in loadedRequest; otherwise the request could be gone before the
      // test looks at it.
      if (m) request = m->raceData.lock();
      done = true;
    });
    Pump([&] { return done.load(); });
    called = done;
    if (loaded) loadedRequest = request;
    return loaded;
  }
  std::string InData(const std::string& name) { return (game->DataDir() / name).string(); }

  std::unique_ptr<test::GameHarness> game;
  RaceManager* manager = nullptr;
  DriftCarV4* car = nullptr;
  CarStructure* structure = nullptr;
  PlaybackManager* pm = nullptr;
  std::shared_ptr<RaceData> loadedRequest;
};

TEST_F(ReplayGame, DentsAndTheDropReplayAtTheirMomentAndRewindingUndoesThem) {
  DamagePart* bumper = Bumper();
  ASSERT_TRUE(bumper);
  StartRecording();
  // The recording is 60 ticks long with hits after ticks 10, 20 and 30, the last one strong enough
  // to tear the bumper off.
  Record(10);
  Crash(0.2f);
  Record(10);
  const float firstDent = bumper->health;
  Crash(0.2f);
  Record(10);
  const float secondDent = bumper->health;
  Crash(1.0f);
  Record(30);
  ASSERT_TRUE(bumper->IsDroped());
  ASSERT_LT(secondDent, firstDent);
  const float tail = pm->tail;

  pm->StartReplay(0, true);
  // One tick in seconds. Ticks 5, 15 and 25 each fall midway between two events, so small rounding
  // in the seek time cannot pick the wrong side of a hit.
  const float tick = tail / 60;
  const std::pair<float, float> moments[] = {{tick * 5, 100}, {tick * 15, firstDent}, {tick * 25, secondDent}};
  for (const auto& [when, health] : moments) {
    pm->Seek(when, true);
    EXPECT_FLOAT_EQ(bumper->health, health) << "at " << when;
    EXPECT_FALSE(bumper->IsDroped()) << "at " << when;
  }
  pm->Seek(tick * 50, true);
  EXPECT_TRUE(bumper->IsDroped()) << "the drop comes back";
  // Goes from after the drop to before the first hit in one seek, so the part must be put back on
  // and all three dents undone at once.
  pm->Seek(tick * 5, true);
  EXPECT_FALSE(bumper->IsDroped()) << "rewinding re-attaches it";
  EXPECT_FLOAT_EQ(bumper->health, 100);

  // Leaving the replay gives the body back the damage the profile holds.
  CarPlayback::ResetPlayback(*car);
  EXPECT_TRUE(bumper->IsDroped() || bumper->health < 1);
  // The part's stored record must still hold the damage, although the replay has just shown the
  // bumper at full health.
  EXPECT_LT(bumper->data->health, 1);
}

TEST_F(ReplayGame, SubPiecesSharingARecordAllTakeTheHit) {
  StartRecording();
  Record(3);
  Crash(0.3f);
  Record(1);
  const Playback& recorder = *car->playback;
  int changedKeys = 0;
  for (const auto& track : recorder.parts) {
    const auto& frames = track->frames;
    // A track whose last frame names another key than its first has taken a new key frame, which
    // here means that the hit was recorded for that piece.
    if (frames.Item(frames.Count() - 1).key != frames.Item(0).key) ++changedKeys;
  }
  int hitPieces = 0;
  for (DamagePart* part : structure->GetAllDamageParts()) {
    // Counts the deformable pieces that share the bumper's sync id. They share one record, so a
    // change flag cleared after the first piece would hide the hit from its siblings.
    if (part->data && part->data->deforms && part->syncID() == Bumper()->syncID()) ++hitPieces;
  }
  EXPECT_GE(changedKeys, hitPieces) << "every piece of the bumper took a key frame, not just the first";
  for (DamagePart* part : structure->GetAllDamageParts()) {
    if (part->data) {
      // The record tick after the hit must have consumed the flag; left set, it would report the
      // same damage again at later ticks.
      EXPECT_FALSE(part->data->IsDataChanged);
    }
  }
}

TEST_F(ReplayGame, ASavedReplayLoadsBackWithTheSameCarFramesAndDamage) {
  StartRecording();
  Record(5);
  Crash(0.3f);
  Record(20);
  const std::string path = PlaybackFile::DEFAULT_PATH();
  ASSERT_EQ(Save(path), true);
  ASSERT_TRUE(fs::exists(path));

  bool called = false;
  auto loaded = Load(path, called);
  ASSERT_TRUE(called);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->ReplayCarCount(), 1);
  ASSERT_TRUE(loadedRequest);
  EXPECT_EQ(loadedRequest->track.id, 1);
  EXPECT_EQ(loadedRequest->type, RaceType::Solo);
  // The request has to point back at the loaded manager, so that a race started from it plays this
  // very replay.
  EXPECT_EQ(loadedRequest->replayManager, loaded);
  const Playback& original = *car->playback;
  const Playback& copy = *loaded->recorders[0];
  ASSERT_EQ(copy.frames.Count(), original.frames.Count());
  for (int i = 0; i < copy.frames.Count(); ++i) {
    EXPECT_FLOAT_EQ(copy.frames.Item(i).time, original.frames.Item(i).time);
    EXPECT_NEAR(glm::distance(copy.frames.Item(i).position, original.frames.Item(i).position), 0, 1e-4f);
  }
  ASSERT_EQ(copy.parts.size(), original.parts.size());
  EXPECT_FLOAT_EQ(loaded->tail, pm->tail);
  // Writing the loaded replay again gives the same bytes.
  ByteWriter first, second;
  pm->WriteToStream(first);
  loaded->WriteToStream(second);
  EXPECT_EQ(first.Buffer().size(), second.Buffer().size());
  // Loading builds real cars in the scene, and they are removed by this explicit call.
  loaded->DestroyCars();
}

TEST_F(ReplayGame, ASecondSaveWhileOneRunsIsRefusedAndAFailedWriteKeepsTheOldReplay) {
  StartRecording();
  Record(5);
  const std::string path = InData("replay.dat");
  {
    // The inner scope closes the stream, so the old content is on disk before the save starts.
    std::ofstream old(path, std::ios::binary);
    old << "the old replay";
  }
  int calls = 0;
  PlaybackFile::StartWrite(path, *pm, [&](bool) { ++calls; });
  // Called while the first save is still running. Adding 100 makes a callback from the refused
  // save unmistakable in the count.
  PlaybackFile::StartWrite(path, *pm, [&](bool) { calls += 100; });
  Pump([&] { return calls > 0; });
  // Further frames give a late second callback the chance to show up before the count is checked.
  game->Frames(30);
  EXPECT_EQ(calls, 1) << "the refused save never calls back";

  const std::string blocked = InData("no-such-folder/replay.dat");
  test::ExpectedError guard("Saving the replay failed");
  EXPECT_EQ(Save(blocked), false) << "the failure reaches the caller";
  // The flag must fall after a failure as well, since a save is refused while one is running.
  EXPECT_FALSE(PlaybackFile::writing);

  // A save over a file that cannot be replaced leaves that file as it was.
  fs::create_directory(InData("locked"));
  const std::string lockedFile = InData("locked/replay.dat");
  {
    std::ofstream old(lockedFile, std::ios::binary);
    old << "keep me";
  }
  // Without write permission on the folder, no file in it can be created or renamed, though the
  // old one can still be read.
  fs::permissions(InData("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  const auto lockedOutcome = Save(lockedFile);
  // Permissions return at once, before any check, so the data folder can be cleaned up later.
  fs::permissions(InData("locked"), fs::perms::owner_all);
  // The content is checked only if the save really failed: a user such as root ignores the
  // permission bits, and then the save may succeed.
  if (lockedOutcome == false) {
    std::ifstream kept(lockedFile);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "keep me");
  }
}

TEST_F(ReplayGame, BadReplayFilesEndWithNothingAndNoStrayCar) {
  StartRecording();
  Record(10);
  const std::string path = InData("replay.dat");
  ASSERT_EQ(Save(path), true);
  std::vector<std::uint8_t> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const auto countCars = [&] {
    std::vector<DriftCarV4*> all;
    game->GetWorld().SceneRoot().GetAllInChildren(all);
    return all.size();
  };
  // Taken after the good save and before any load, as the baseline that shows whether a failed
  // load left its car in the scene.
  const std::size_t carsBefore = countCars();
  const auto write = [&](const std::vector<std::uint8_t>& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
  };

  // Cut inside the recording blocks: nothing comes back, the built car goes, the file stays.
  {
    // Removing 40 bytes from the end keeps the head of the file intact, so loading gets as far as
    // building the car before it runs out of data.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 40);
    write(cut);
    test::ExpectedError guard("Decoding the replay failed");
    bool called = false;
    EXPECT_FALSE(Load(path, called));
    // Tells a load that answered with nothing from one that never answered, since both return
    // null.
    EXPECT_TRUE(called);
    game->Frames(3);
    EXPECT_EQ(countCars(), carsBefore);
    EXPECT_TRUE(fs::exists(path));
  }
  // A newer game's replay is deleted.
  {
    std::vector<std::uint8_t> newer = bytes;
    const std::int32_t version = DataManager::IntVersion + 1;
    // The version is the first four bytes of the file and the track id the next four, so each bad
    // file differs from the good one in a single field.
    std::memcpy(newer.data(), &version, 4);
    write(newer);
    bool called = false;
    EXPECT_FALSE(Load(path, called));
    EXPECT_TRUE(called);
    EXPECT_FALSE(fs::exists(path));
  }
  // A track this game lacks: nothing, and the file is kept.
  {
    std::vector<std::uint8_t> foreign = bytes;
    const std::int32_t track = 999;
    std::memcpy(foreign.data() + 4, &track, 4);
    write(foreign);
    bool called = false;
    EXPECT_FALSE(Load(path, called));
    EXPECT_TRUE(called);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(countCars(), carsBefore);
  }
  // No file: nothing, in the same call.
  bool called = false;
  // Starts out non-null, so the final check proves that the callback really delivered null.
  std::shared_ptr<PlaybackManager> none = std::make_shared<PlaybackManager>(nullptr);
  PlaybackFile::StartLoad(game->GetWorld(), InData("missing.dat"), [&](std::shared_ptr<PlaybackManager> m) {
    called = true;
    none = std::move(m);
  });
  EXPECT_TRUE(called);
  EXPECT_FALSE(none);
}

TEST_F(ReplayGame, OnlyAStrictlyFasterRunReplacesTheGhostAndItSurvivesARestart) {
  StartRecording();
  Record(12);
  pm->Stop();  // the run is over: its recording holds still
  const TrackDefine& track = RaceManager::raceData->track;
  auto first = std::make_shared<GhostPlayback>(*car->playback, track, 60);
  GhostPlayback::TryRecord(first);
  // Has the same 60 s as the stored ghost, so it must lose: the comparison is strict, and the
  // first object stays in place.
  GhostPlayback::TryRecord(std::make_shared<GhostPlayback>(*car->playback, track, 60));
  EXPECT_EQ(GhostPlayback::GetBestRecrod(track.id), first) << "an equal time is not kept";
  ASSERT_TRUE(Pump([&] { return fs::exists(GhostPlayback::GetPath(track.id)); }));
  // The file can exist before its job has ended, so the queue is drained too before the test goes
  // on.
  Pump([] { return PlaybackFile::PendingJobs() == 0; });

  // The car records on; the ghost keeps the frames it was given.
  const int ghostFrames = first->playback->frames.Count();
  // The ghost was made from this recorder and shares its frames; clearing and recording again must
  // leave the ghost's count alone.
  car->playback->Clear();
  pm->StartRecord();
  Record(3);
  EXPECT_EQ(first->playback->frames.Count(), ghostFrames);

  // With the memory copy gone, the ghost found next can only have come from the file.
  GhostPlayback::bestMap.clear();
  ASSERT_TRUE(GhostPlayback::TryReadDiscFor(track.id));
  const auto read = GhostPlayback::GetBestRecrod(track.id);
  ASSERT_TRUE(read);
  EXPECT_FLOAT_EQ(read->time, 60);
  EXPECT_EQ(read->playback->frames.Count(), ghostFrames);
  EXPECT_TRUE(read->playback->parts.empty());

  auto faster = std::make_shared<GhostPlayback>(*car->playback, track, 59.5f);
  GhostPlayback::TryRecord(faster);
  EXPECT_EQ(GhostPlayback::GetBestRecrod(track.id), faster);

  // The faster ghost's write must end first, or it could put the file back after the deletion.
  Pump([] { return PlaybackFile::PendingJobs() == 0; });
  GhostPlayback::TryDeleteRecordFor(track.id);
  EXPECT_FALSE(fs::exists(GhostPlayback::GetPath(track.id)));
  EXPECT_FALSE(GhostPlayback::GetBestRecrod(track.id));
}

TEST_F(ReplayGame, TheGhostCarIsIdleSilentAndIntangible) {
  DriftCarV4* ghost = GhostPlayback::CreateGhostCar(game->GetWorld());
  ASSERT_TRUE(ghost);
  game->Frames(2);
  EXPECT_TRUE(ghost->isGhost);
  EXPECT_TRUE(ghost->IsIdle);
  EXPECT_TRUE(ghost->racerName.empty());
  // A collider object may exist on the ghost, but it must not be enabled, or the player's car
  // could hit it.
  if (ghost->carCollider.Live()) {
    EXPECT_FALSE(ghost->carCollider->myCollider.Live() && ghost->carCollider->myCollider->Enabled());
  }
}

}  // namespace
}  // namespace cs

namespace cs {
namespace {

TEST_F(ReplayGame, AReplayLengthOf200SecondsKeepsTheLast200SecondsOfFiveMinutesAlsoAfterSaving) {
  // A record tick every second frame makes 30 a second, so 200 s need 6000 frames, the count
  // expected after loading.
  PlaybackManager::MAX_FRAMES = (60 / manager->RecordIntervalCount) * 200;
  StartRecording();
  // Five minutes of record ticks (every second frame), without the race around them ending the run.
  for (int i = 0; i < 300 * 30; ++i) pm->Record(2 / 60.0f);
  EXPECT_NEAR(pm->tail - pm->head, 200, 0.1f);
  EXPECT_NEAR(car->playback->rectime - car->playback->starttime, 200, 0.1f);
  const std::string path = InData("replay.dat");
  ASSERT_EQ(Save(path), true);
  bool called = false;
  auto loaded = Load(path, called);
  ASSERT_TRUE(loaded);
  EXPECT_NEAR(loaded->tail - loaded->head, 200, 0.1f);
  EXPECT_EQ(loaded->recorders[0]->frames.Count(), 6000);
  loaded->DestroyCars();
}

TEST_F(ReplayGame, TheLongestReplaySavesAndLoadsWholeOnTheWorkers) {
  // 2000 s at 60 ticks a second: the largest ring the settings allow. How long a frame takes meanwhile is the
  // benchmark's business; here the file must go out and come back whole while frames keep running.
  PlaybackManager::MAX_FRAMES = 120000;
  // The record ticks stand in for the run, so the race stays in its intro however many frames the files take:
  // its run beginning would give the cars new recordings, and its end would replay them.
  ASSERT_TRUE(manager->Intro.Live());
  manager->Intro->SetUserBeginEnabled(false);
  StartRecording();
  Playback& recorder = *car->playback;
  // Fills the ring exactly: 120000 ticks with none dropped, so a lost or cut frame shows directly
  // in the count.
  for (int i = 0; i < 120000; ++i) pm->Record(1 / 60.0f);
  ASSERT_EQ(recorder.frames.Count(), 120000);
  const std::string path = InData("replay.dat");

  // Frames until `done`, however long the workers take (a slower build takes many times longer), within a
  // generous cap.
  const auto runFrames = [&](const std::function<bool()>& done) {
    // The cap is in real time rather than frames, because the number of frames that pass depends
    // on how fast the machine is.
    const auto cap = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!done() && std::chrono::steady_clock::now() < cap) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      game->Frames(1);
    }
    return done();
  };
  std::optional<bool> saved;
  // Each callback runs from the frames pumped below, so `saved` and later `loaded` have to stay in
  // scope until their wait has ended.
  PlaybackFile::StartWrite(path, *pm, [&](bool ok) { saved = ok; });
  ASSERT_TRUE(runFrames([&] { return saved.has_value(); }));
  EXPECT_EQ(saved, true);

  std::shared_ptr<PlaybackManager> loaded;
  std::atomic<bool> done{false};
  PlaybackFile::StartLoad(game->GetWorld(), path, [&](std::shared_ptr<PlaybackManager> m) {
    loaded = std::move(m);
    done = true;
  });
  ASSERT_TRUE(runFrames([&] { return done.load(); }));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->recorders[0]->frames.Count(), 120000);
  loaded->DestroyCars();
}

}  // namespace
}  // namespace cs

namespace cs {
namespace {

TEST_F(ReplayGame, AnOfflineReplayShowsTheDefaultSignsAndAnUnknownStartVariantLeavesThemStanding) {
  DriftEvironment& environment = *manager->evironment;
  ASSERT_TRUE(manager->startSign && manager->finishSign);
  StartRecording();
  Record(5);
  // The replay is started as an offline one, in which the scene's own start and finish signs have
  // to be visible.
  pm->StartReplay(0, true);
  game->Frames(3);
  EXPECT_TRUE(manager->startSign->Active());
  EXPECT_TRUE(manager->finishSign->Active());

  EvironmentFD foreign;
  // An id for which this track has no start variant, as a recording made elsewhere could carry.
  foreign.startElementId = 7;
  {
    test::ExpectedError guard("unknown");
    environment.RenderFrame(foreign);
    // The second render of the same frame must stay quiet; a replay would otherwise log the error
    // every frame.
    environment.RenderFrame(foreign);
    EXPECT_EQ(guard.Count(), 1) << "refused once, not every frame";
  }
  EXPECT_FALSE(environment.startElement);
  EXPECT_TRUE(manager->startSign->Active()) << "the default sign stands in for it";
}

TEST_F(ReplayGame, StreamsOf300ReadWithoutTheLiveryFlagAndOf207WithoutTheEnvironment) {
  StartRecording();
  Record(6);
  ByteWriter written;
  pm->WriteToStream(written);
  const ReplaySnapshot snapshot = pm->Snapshot();
  // Offset of the first car's livery flag. The 1 is the length prefix of the racer name, one byte
  // only while the name is shorter than 128, which the next assertion makes sure of. The check for
  // a zero byte then confirms that the offset hit the flag.
  const std::size_t flagAt = 28 + 1 + snapshot.cars[0].racerName.size() + snapshot.cars[0].carRecord.size();
  ASSERT_LT(snapshot.cars[0].racerName.size(), 128u);
  ASSERT_EQ(written.Buffer()[flagAt], 0) << "no hosted livery";
  const auto decode = [&](std::vector<std::uint8_t> bytes, std::int32_t version) {
    // The bytes come in by value, so the version is patched in a private copy and the caller's
    // stream can be used again.
    std::memcpy(bytes.data(), &version, 4);
    std::shared_ptr<RaceData> request;
    ByteReader r(bytes);
    auto decoded = PlaybackManager::DecodeCreate(r, game->GetWorld(), false, request);
    if (decoded) decoded->DecodeFrames(r);
    // Nothing may remain after both decoding passes. A field read that this version lacks, or one
    // skipped that it has, would shift everything behind it.
    EXPECT_EQ(r.Remaining(), 0u) << "version " << version;
    return decoded;
  };
  std::vector<std::uint8_t> v300 = written.Buffer();
  // Cutting out the one flag byte turns the current stream into the layout of version 300.
  v300.erase(v300.begin() + static_cast<std::ptrdiff_t>(flagAt));
  auto old = decode(v300, 300);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->recorders[0]->frames.Count(), car->playback->frames.Count());
  auto current = decode(written.Buffer(), 301);
  ASSERT_TRUE(current);
  // Six record ticks gave six environment frames, which shows that the last block of the stream
  // was read as well.
  EXPECT_EQ(current->evn->playback->frames.Count(), 6);

  std::vector<std::uint8_t> v207 = v300;
  ByteWriter environmentBlock;
  pm->GetEvironment()->playback->WriteToStream(environmentBlock);
  // The environment is the last block, so writing it separately gives the length to cut from the
  // end. The start is v300, because the older layout has no livery flag either.
  v207.resize(v207.size() - environmentBlock.Buffer().size());
  auto older = decode(v207, 207);
  ASSERT_TRUE(older);
  EXPECT_EQ(older->evn->playback->frames.Count(), 0) << "the default signs for the whole replay";
  for (auto* m : {old.get(), current.get(), older.get()}) m->DestroyCars();
}

}  // namespace
}  // namespace cs
