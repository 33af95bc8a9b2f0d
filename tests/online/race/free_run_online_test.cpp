/*
 * Runs the real game in an online free run and checks when the race starts, how often it sends
 * frames, and what becomes of the cars, name tags and spectator view as members come and go. No
 * server takes part: the fixture builds the room itself, loads the race, and passes hand-made
 * datagrams to OnRelayMessage. Joining and leaving are played by invoking the room's events. Race
 * state is read straight from the running FreeRunOnline, so a test has to advance game frames
 * before it looks at anything updated per frame.
 */
#include "online/race/free_run_online.h"

#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "core/file_utils.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/clock.h"
#include "engine/scene/node.h"
#include "engine/ui/graphic.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "events/replay/playback.h"
#include "online/lobby.h"
#include "online/player.h"
#include "online/race/relay_frames.h"
#include "online/room.h"
#include "support/game_harness.h"
#include "ui/controls/ui_race_watcher.h"
#include "ui/hud/player_title.h"
#include "wire/nano_buf.h"
#include "wire/packet.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace cs::Online {
namespace {

constexpr std::uint8_t kRival = 1;

TEST(FreeRunOnlineRules, FramesThinOutWithTheDistanceToTheNearestCar) {
  struct Case {
    std::optional<float> distance;
    bool audience;
    float interval;
  };
  // The intervals are one, two and three thirtieths of a second. 307.5 m lies halfway between 15
  // and 600 m, and its interval halfway between the near and the far one, as a straight line
  // gives. With nobody else around, a driver sends once a second and a spectator ten times.
  const Case cases[] = {
      {std::nullopt, false, 1},    {std::nullopt, true, 0.1f}, {0, false, 0.0333334f},    {14.9f, true, 0.0333334f},
      {307.5f, false, 0.0666668f}, {600, false, 0.1000002f},   {5000, false, 0.1000002f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(FreeRunOnline::SendInterval(c.distance, c.audience), c.interval, 1e-6f)
        << (c.distance ? *c.distance : -1) << " m";
  }
}

/// The real game on track 1 in a free-run room of two, the rival's frames handed in as the server forwards them.
class FreeRunInRoom : public ::testing::Test {
 protected:
  void SetUp() override { Enter(false); }

  void Enter(bool asSpectator) {
    // The profile's main car has to be loaded first, because Member encodes it as the car data of
    // the other players.
    ASSERT_TRUE(game.WaitFor([] { return DataManager::Ins().playerData && DataManager::Ins().playerData->mainCar(); }));
    room = std::make_shared<Room>();
    room->id = 7;
    room->mode = GameMode::Free;
    room->trackId = 1;
    room->maxPlayers = 4;
    room->localId = Lobby::Ins().MyId();
    auto self = Player::CreateLocal();
    self->id = room->localId;
    rival = Member(kRival, true);
    // A spectator is not in the player list; the room records it through SetLocalAudience instead.
    room->players = asSpectator ? std::vector<std::shared_ptr<Player>>{rival} : std::vector{self, rival};
    if (asSpectator) room->SetLocalAudience();
    Lobby::Ins().SetRoom(room);
    auto request = std::make_shared<RaceData>();
    request->type = RaceType::Online_Free;
    ASSERT_NE(room->Track(), nullptr);
    request->track = *room->Track();
    RaceManager::LoadRace(request);
    // The tests dereference Race() without a check, so the setup does not end before the race
    // exists and is initialised.
    ASSERT_TRUE(game.WaitFor([] { return Race() && Race()->inited; }, 900));
  }

  std::shared_ptr<Player> Member(std::uint8_t sceneId, bool withCar) {
    auto member = std::make_shared<Player>();
    // Ids count up from the local one, so a member with a scene id above 0 can't be mistaken for
    // the player.
    member->id = room->localId + sceneId;
    member->name = "Member " + std::to_string(sceneId);
    member->id_scene = sceneId;
    if (withCar) {
      const auto car = DataManager::Ins().playerData->mainCar();
      // The car data are encoded, then compressed. A member made without them keeps invalid data,
      // which is how a joiner whose car never arrives is played.
      member->carSB.data = FileUtils::Compress(Pelnet::NanoBuf::Encode(car, 0, false));
      member->carSB.Valid = true;
    }
    return member;
  }

  static FreeRunOnline* Race() {
    RaceManager* rm = RaceManager::instance.TryGet();
    // Null both when no race manager exists and when the current race is of another type, so
    // WaitFor can poll this during loading.
    return rm ? dynamic_cast<FreeRunOnline*>(rm->currentRace.TryGet()) : nullptr;
  }

  /// A forwarded record: the length of the rest, the sender, then a sent message's body.
  static void Forward(std::vector<std::uint8_t>& datagram, const Quarlo::Net::Packet& sent, std::uint8_t sender) {
    // The sender's own header is dropped. A ready is a header alone, so its body is 0 bytes and
    // its length byte is 1, counting just the sender.
    const int body = sent.Length() - RelayFrames::HeaderSize;
    datagram.push_back(static_cast<std::uint8_t>(body + 1));
    datagram.push_back(sender);
    datagram.insert(datagram.end(), sent.data.begin() + RelayFrames::HeaderSize, sent.data.begin() + sent.Length());
  }
  /// A frame of a car `ahead` metres in front of ours (of the rival's own car for a spectator).
  static Quarlo::Net::Packet FrameAhead(float ahead) {
    FrameData frame;
    // A spectator has no car of its own, so the rival's car serves as the origin, which requires
    // the rival to be in netPlayers already.
    DriftCarV4& from = Race()->car.Live() ? Race()->car.Get() : Race()->netPlayers.at(kRival)->car.Get();
    // The snapshot fills the frame with a real car's state; then the position alone is replaced by
    // the point ahead.
    Playback::Snapshoot(from, frame);
    frame.position = from.GetNode().TransformPoint(Vec3(0, 0, ahead));
    Quarlo::Net::Packet sent;
    RelayFrames::WriteHeader(sent, 7, 0, kRival);
    RelayFrames::WriteFrame(sent, frame, Lobby::Ins().watchTime(), SuspensionFrameData{}, nullptr);
    return sent;
  }
  void Deliver(const std::vector<std::uint8_t>& datagram) {
    Quarlo::Net::Packet packet(datagram);
    Race()->OnRelayMessage(packet);
  }
  void RivalDrivesAhead(float ahead) {
    std::vector<std::uint8_t> datagram;
    Forward(datagram, FrameAhead(ahead), kRival);
    Deliver(datagram);
  }
  void BeginWithRival(float ahead) {
    RivalDrivesAhead(ahead);
    // Checked before a game frame passes: the frame from the one awaited member begins the run
    // while the message is being handled.
    ASSERT_TRUE(Race()->hasBegin);
    game.Frames(2);
  }
  /// Frames the race sent during `frames` frames, the rival staying `ahead` metres in front.
  int FramesSent(int frames, std::optional<float> ahead) {
    int sent = 0;
    float last = Race()->lastSendFDTime;
    for (int i = 0; i < frames; ++i) {
      // Our car may be moving, so the rival is placed anew before each frame to keep the distance
      // constant. Without a distance the rival stays silent.
      if (ahead) RivalDrivesAhead(*ahead);
      game.Frames(1);
      // A send is noticed by its changed time stamp, so at most one is counted per game frame.
      if (Race()->lastSendFDTime != last) ++sent;
      last = Race()->lastSendFDTime;
    }
    return sent;
  }

  /// Whether the spectator view is up.
  static bool WatcherShown() { return Race()->watcherCanvas.Live() && Race()->watcherCanvas->ActiveInHierarchy(); }
  static std::size_t Titles() { return Race()->titleCanvas.Live() ? Race()->titleCanvas->Count() : 0; }
  /// Whether the name tag over `car` shows its text.
  static bool TitleShown(const DriftCarV4& car) {
    for (Node& tag : Race()->titleCanvas->GetNode().Children()) {
      const PlayerTitle* title = tag.Get<PlayerTitle>();
      // Tags are matched by the car they point to. A car without a tag and a car whose tag is
      // hidden both give false, so Titles is needed to tell them apart.
      if (title && title->car.TryGet() == &car) return title->text.Live() && title->text->Enabled();
    }
    return false;
  }

  test::GameHarness game{test::HarnessOptions{}};
  std::shared_ptr<Room> room;
  std::shared_ptr<Player> rival;
};

TEST_F(FreeRunInRoom, TheRivalsCarWaitsAtItsSlotAndItsFirstFrameBeginsTheRunPastAStrangersRecords) {
  FreeRunOnline& race = *Race();
  ASSERT_EQ(race.netPlayers.count(kRival), 1u);
  EXPECT_EQ(race.waitPlayers, (std::set<std::uint8_t>{kRival}));
  EXPECT_FALSE(race.hasBegin);
  game.Frames(10);
  EXPECT_FALSE(race.hasBegin) << "waits for its members";

  Quarlo::Net::Packet ready;
  // Neither 9 nor 5 is a member of the room. Their records come first, so the rival's frame is
  // reached only if the walk goes on past unknown senders.
  RelayFrames::WriteHeader(ready, 7, 0, 9);
  std::vector<std::uint8_t> datagram;
  Forward(datagram, ready, 9);
  Forward(datagram, FrameAhead(5), 5);
  Forward(datagram, FrameAhead(5), kRival);
  Deliver(datagram);
  EXPECT_TRUE(race.hasBegin);
  EXPECT_TRUE(rival->HasDataRecieved()) << "the stranger's frame did not break the walk";
}

TEST_F(FreeRunInRoom, AReadyFromTheLastAwaitedMemberBeginsTheRun) {
  game.Frames(4);
  Quarlo::Net::Packet ready;
  RelayFrames::WriteHeader(ready, 7, 0, kRival);
  std::vector<std::uint8_t> datagram;
  Forward(datagram, ready, kRival);
  Deliver(datagram);
  // Unlike the test with a frame, this one lets a game frame pass before it expects the run to
  // have begun.
  game.Frames(1);
  EXPECT_TRUE(Race()->waitPlayers.empty());
  EXPECT_TRUE(Race()->hasBegin);
}

TEST_F(FreeRunInRoom, FramesGoOutThirtyASecondNearTenFarOneAloneAndTwiceASecondWhenParked) {
  BeginWithRival(5);
  // 120 frames are two seconds of game time, so two sends a second give 4 at most, even with the
  // rival 5 m away.
  EXPECT_LE(FramesSent(120, 5.0f), 4) << "parked: two a second at most";
  // The key stays down for the rest of the test, so that the parked rate does not hide the rates
  // by distance.
  game.Hold(Key::Up);
  game.Frames(30);
  EXPECT_NEAR(FramesSent(120, 5.0f), 60, 2) << "within 15 m";
  FramesSent(60, 700.0f);  // the rival's drawn car is pulled over to where its frames put it
  // Ten a second over two seconds gives 20.
  EXPECT_NEAR(FramesSent(120, 700.0f), 20, 2) << "beyond 600 m";
  room->OnPlayerQuit.Invoke(rival);
  // With the rival gone there is no nearest car, and one send a second gives 2.
  EXPECT_NEAR(FramesSent(120, std::nullopt), 2, 1) << "nobody else";
}

TEST_F(FreeRunInRoom, ALateJoinerWithCompleteCarDataDropsInPastOneWhoseDataNeverCome) {
  BeginWithRival(5);
  auto stuck = Member(2, false);
  auto ready = Member(3, true);
  // The member without data comes in first, so a queue that waited for its head would hold up the
  // second one as well.
  room->OnPlayerComein.Invoke(stuck, 2);
  room->OnPlayerComein.Invoke(ready, 3);
  game.Frames(1);
  FreeRunOnline& race = *Race();
  ASSERT_EQ(race.netPlayers.count(3), 1u) << "not held up by the member still without car data";
  EXPECT_EQ(race.comingPlayers.size(), 1u);
  ASSERT_TRUE(ready->car.Live());
  // The height is taken right after the car appears, because it starts to fall within the next few
  // frames.
  const float dropFrom = ready->car->GetNode().Position().y;
  game.Frames(3);
  EXPECT_TRUE(ready->began);
  EXPECT_LT(ready->car->GetNode().Position().y, dropFrom) << "falls from its lifted start";
}

class SpectatorInRoom : public FreeRunInRoom {
 protected:
  void SetUp() override { Enter(true); }
};

TEST_F(SpectatorInRoom, ASpectatorHasNoCarSendsHeartbeatsAndNeverAFrame) {
  FreeRunOnline& race = *Race();
  EXPECT_FALSE(race.car.Live());
  EXPECT_EQ(race.localPlayer, nullptr);
  ASSERT_NE(race.localAudience, nullptr);
  // Byte 4 is the last of the five header bytes and names the sender.
  EXPECT_EQ(race.framePacket.data[4], Room::PSID_AUDIENCE) << "frames name the spectator entry";
  game.Frames(25);
  // The counter runs down by one per heartbeat: 25 frames at one in five make 5.
  EXPECT_NEAR(race.audienceWaterfall, FreeRunOnline::AudienceWaterfall - 5, 1) << "one every fifth frame at first";
  EXPECT_EQ(race.framePacket.Length(), RelayFrames::HeaderSize + 8) << "a heartbeat carries the player id";
  RivalDrivesAhead(5);
  game.Frames(30);
  EXPECT_TRUE(race.hasBegin);
  // The time stamp is still at its initial -1, although the run has begun and a car is near enough
  // for the highest rate.
  EXPECT_EQ(race.lastSendFDTime, -1);
  const Node* control = RaceManager::instance->control.TryGet();
  ASSERT_NE(control, nullptr);
  EXPECT_FALSE(control->ActiveInHierarchy()) << "the start of the run shows no steering to a spectator";
  const Node* dashboard = RaceManager::instance->dashboard.TryGet();
  ASSERT_NE(dashboard, nullptr);
  EXPECT_FALSE(dashboard->ActiveInHierarchy()) << "nor the dials and light buttons of a car it does not drive";
}

TEST_F(FreeRunInRoom, AMemberWhoLeavesHasItsCarHidden) {
  BeginWithRival(5);
  room->OnPlayerQuit.Invoke(rival);
  game.Frames(2);
  FreeRunOnline& race = *Race();
  // The leaver moves from netPlayers to offlinePlayers. Its car object stays alive and only its
  // node is switched off, so code holding the car must check for activity as well as for life.
  EXPECT_EQ(race.netPlayers.count(kRival), 0u);
  ASSERT_EQ(race.offlinePlayers.size(), 1u);
  ASSERT_TRUE(rival->car.Live());
  EXPECT_FALSE(rival->car->GetNode().ActiveInHierarchy());
}

TEST_F(FreeRunInRoom, BothCarsCarryNameTagsAndALeaverOrAReplacedCarLosesIts) {
  BeginWithRival(5);
  FreeRunOnline& race = *Race();
  EXPECT_EQ(Titles(), 2u) << "our own car's and the rival's";
  ASSERT_TRUE(rival->car.Live());
  EXPECT_TRUE(TitleShown(rival->car.Get()));

  // The same scene id coming in again replaces the first car, and its tag with it.
  auto again = Member(kRival, true);
  room->OnPlayerComein.Invoke(again, 1);
  game.Frames(4);
  EXPECT_FALSE(rival->car.Live());
  ASSERT_TRUE(again->car.Live());
  // Still two: the tag of the replaced car is gone and the new car has its own. A tag left behind
  // would make three.
  EXPECT_EQ(Titles(), 2u);
  RivalDrivesAhead(5);
  game.Frames(2);
  EXPECT_TRUE(TitleShown(again->car.Get()));

  room->OnPlayerQuit.Invoke(again);
  game.Frames(2);
  // The car must still be live here, or the check below would pass for want of a car instead of a
  // hidden name.
  ASSERT_TRUE(again->car.Live());
  EXPECT_FALSE(TitleShown(again->car.Get())) << "a hidden car shows no name";
  EXPECT_TRUE(race.netPlayers.empty());
}

TEST_F(FreeRunInRoom, WatchingShowsTheSpectatorViewOverAHeldCarAndDrivingPutsItAway) {
  BeginWithRival(5);
  FreeRunOnline& race = *Race();
  EXPECT_FALSE(WatcherShown()) << "a driver drives";
  race.Watch();
  game.Frames(1);
  EXPECT_TRUE(WatcherShown());
  EXPECT_TRUE(race.carHeld);
  EXPECT_TRUE(race.IsWatching());
  race.PauseClicked();
  EXPECT_FALSE(WatcherShown()) << "the pause pane covers it";
  race.ResumeClick();
  // Resuming brings the view back because the race is still in watching mode; pausing merely
  // covered it.
  EXPECT_TRUE(WatcherShown());
  race.Drive();
  game.Frames(1);
  EXPECT_FALSE(WatcherShown());
  EXPECT_FALSE(race.carHeld);
  DriftCamera* camera = RaceManager::instance->driftCamera.TryGet();
  ASSERT_NE(camera, nullptr);
  // Driving has to undo both camera changes, the free flight and the target, or the player would
  // steer a car that is out of view.
  EXPECT_FALSE(camera->DroneMode);
  EXPECT_EQ(camera->TargetCar(), race.car.TryGet()) << "back behind our own car";
}

TEST_F(SpectatorInRoom, ASpectatorGetsTheViewAtTheStartAndStepsThroughTheNamedCars) {
  FreeRunOnline& race = *Race();
  EXPECT_FALSE(WatcherShown()) << "hidden until the run begins";
  RivalDrivesAhead(5);
  ASSERT_TRUE(race.hasBegin);
  auto joiner = Member(2, true);
  // The second driver joins after the start, so the button has two cars to step between.
  room->OnPlayerComein.Invoke(joiner, 1);
  game.Frames(4);
  ASSERT_TRUE(joiner->car.Live());
  EXPECT_TRUE(WatcherShown());
  EXPECT_EQ(Titles(), 2u) << "a tag over each driver's car, none for the spectator";

  ASSERT_TRUE(race.watcherUI.Live() && race.watcherUI->targetButton.Live());
  DriftCamera* camera = RaceManager::instance->driftCamera.TryGet();
  ASSERT_NE(camera, nullptr);
  // A set, because the order of the cars does not matter. If the button stayed on one car, two
  // presses would leave a single entry.
  std::set<const DriftCarV4*> followed;
  for (int i = 0; i < 2; ++i) {
    race.watcherUI->targetButton->onClick.Fire();
    game.Frames(1);
    followed.insert(camera->TargetCar());
  }
  EXPECT_EQ(followed, (std::set<const DriftCarV4*>{&rival->car.Get(), &joiner->car.Get()}));

  race.PauseClicked();
  EXPECT_FALSE(WatcherShown());
  race.ResumeClick();
  EXPECT_TRUE(WatcherShown()) << "a spectator gets it back";
}

}  // namespace
}  // namespace cs::Online
