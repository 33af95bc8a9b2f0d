/*
 * Runs bake jobs through the shared queue and checks their timing, capacity limits, failures and
 * use of the texture pools. AddJob on an idle queue bakes at once unless the job is delayed; a
 * finished job stays in the queue until the next Step, so a job behind it needs further steps.
 * Success and refusal both end in the callback, with a texture or with null. A received texture
 * has to be given back, because the queue and its pools are shared between tests.
 */
#include "livery/render/decal_queue_drawer.h"

#include "data/data_manager.h"
#include "livery/render/livery_render_fixture.h"
#include "support/log_guard.h"

namespace cs {
namespace {

using test::LiveryRenderTest;

/// Share code of `count` plain squares at the centre.
std::optional<std::vector<std::uint8_t>> Squares(int count, bool nested = false) {
  std::vector<std::shared_ptr<DecalData>> layers;
  for (int i = 0; i < count; ++i) {
    auto leaf = std::make_shared<DecalData>();
    leaf->id = 1;
    // At this scale the squares cover only the middle, which leaves a point such as (0.9, 0.9)
    // free to show the background.
    leaf->sx = leaf->sy = 20;
    leaf->UpdateMatrix();
    layers.push_back(leaf);
  }
  if (nested) {
    auto group = std::make_shared<DecalData>();
    group->MakeGroup();
    group->AddChildren(layers);
    layers = {group};
  }
  return CarDecal::EncodeToBytes(DLayerRoot::Create(layers));
}

class DecalQueueTest : public LiveryRenderTest {
 protected:
  // The queue is one shared instance, so jobs left over from an earlier test are stepped away
  // before a new test adds its own.
  void SetUp() override {
    DataManager::Ins().Init();
    DecalQueueDrawer::Init();
    queue = DecalQueueDrawer::Ins();
    ASSERT_TRUE(queue && queue->drawer());
    while (DecalQueueDrawer::IsBusy()) queue->Step();
  }

  // The flag is kept apart from the texture because a refused job also calls back, with null.
  struct Result {
    bool called = false;
    std::shared_ptr<RenderTexture> texture;
  };
  // The callback holds the result by reference, so the result has to outlive the job.
  DecalQueueDrawer::Callback Into(Result& result) {
    return [&result](std::shared_ptr<RenderTexture> texture) {
      result.called = true;
      result.texture = std::move(texture);
    };
  }
  void GiveBack(Result& result) {
    queue->RecycleRenderTexture(result.texture);
    result.texture.reset();
  }

  DecalQueueDrawer* queue = nullptr;
};

TEST_F(DecalQueueTest, AnIdleQueueBakesAtOnceAndASecondJobWaitsForTheNextStep) {
  Result first, second;
  queue->AddJob(false, Vec4(0.5f, 0.25f, 1, 1), nullptr, Squares(3), false, Into(first));
  queue->AddJob(false, Vec4(1), nullptr, Squares(3), false, Into(second));
  ASSERT_TRUE(first.called);
  ASSERT_TRUE(first.texture);
  EXPECT_EQ(first.texture->Width(), 1024);
  EXPECT_TRUE(first.texture->Settings().mips);
  const Image picture = first.texture->ReadPixels();
  EXPECT_EQ(At(picture, {0, 0}), (Rgba8{255, 255, 255, 255}));  // the squares
  const Rgba8 background = At(picture, {0.9f, 0.9f});
  EXPECT_NEAR(background.r, 128, 1);
  EXPECT_NEAR(background.g, 64, 1);
  EXPECT_EQ(background.a, 0);
  EXPECT_FALSE(second.called);
  queue->Step();  // the finished job leaves the queue
  queue->Step();
  EXPECT_TRUE(second.called);
  GiveBack(first);
  GiveBack(second);
}

TEST_F(DecalQueueTest, ADelayedJobLoadsTenLeavesAStep) {
  Result result;
  queue->AddJob(true, Vec4(1), nullptr, Squares(25), false, Into(result));
  int steps = 0;
  while (!result.called && steps < 10) {
    queue->Step();
    ++steps;
  }
  // The 25 leaves load as 10, 10 and 5 over three steps, and the fourth step bakes and calls back.
  // The loop's cap of ten steps ends the test if the job never finishes.
  EXPECT_EQ(steps, 4);
  EXPECT_TRUE(result.texture);
  GiveBack(result);
}

TEST_F(DecalQueueTest, LayerCountsAreCheckedAgainstEachKindsCapacity) {
  struct Case {
    int count;
    bool glass;
    bool accepted;
  };
  for (const Case c :
       {Case{1309, false, true}, Case{1310, false, false}, Case{509, true, true}, Case{510, true, false}}) {
    // A group around the squares: one node more than the count.
    Result result;
    std::optional<test::ExpectedError> refused;
    // The group adds one node, so 1309 squares make 1310 and fit a body, while 1310 make 1311 and
    // are refused. For a window the last fitting total is 510. The guard is created only when an
    // error is due.
    if (!c.accepted) refused.emplace("Out of max capacity : " + std::to_string(c.count + 1));
    queue->AddJob(false, Vec4(1), nullptr, Squares(c.count, true), c.glass, Into(result));
    EXPECT_TRUE(result.called);
    EXPECT_EQ(static_cast<bool>(result.texture), c.accepted) << c.count << (c.glass ? " window" : " body");
    GiveBack(result);
    queue->Step();
  }
}

TEST_F(DecalQueueTest, UnreadableBytesGiveNoTexture) {
  Result unknown, empty;
  {
    test::ExpectedError logged("unknown version");
    queue->AddJob(false, Vec4(1), nullptr, std::vector<std::uint8_t>{3, 0, 0, 0}, false, Into(unknown));
  }
  // This clears the finished job, so the next AddJob finds an idle queue and calls back at once.
  queue->Step();
  queue->AddJob(false, Vec4(1), nullptr, std::vector<std::uint8_t>{2, 1}, false, Into(empty));
  EXPECT_TRUE(unknown.called);
  EXPECT_FALSE(unknown.texture);
  EXPECT_TRUE(empty.called);
  EXPECT_FALSE(empty.texture);
}

TEST_F(DecalQueueTest, AReceiverThatThrowsDoesNotStopTheQueue) {
  Result after;
  {
    test::ExpectedError logged("receiver failed");
    // The exception does not reach the caller of AddJob: it is logged, and the job still leaves
    // the queue like a finished one.
    queue->AddJob(false, Vec4(1), nullptr, Squares(1), false,
                  [](const std::shared_ptr<RenderTexture>&) { throw std::runtime_error("gone"); });
  }
  queue->AddJob(false, Vec4(1), nullptr, Squares(1), false, Into(after));
  queue->Step();
  queue->Step();
  EXPECT_TRUE(after.texture);
  GiveBack(after);
}

TEST_F(DecalQueueTest, ABakeDrawsWithTheOneDepthBufferOfItsSizeAndThePooledTexturesHaveNoneOfTheirOwn) {
  Result body, window;
  queue->AddJob(false, Vec4(1), nullptr, Squares(3), false, Into(body));
  queue->AddJob(false, Vec4(1), nullptr, Squares(3), true, Into(window));
  while (DecalQueueDrawer::IsBusy()) queue->Step();
  ASSERT_TRUE(body.texture && window.texture);
  EXPECT_FALSE(body.texture->HasDepth()) << "the baked body";
  EXPECT_FALSE(window.texture->HasDepth()) << "the baked window";
  LiveryTexturePools& pools = queue->pools();
  for (const bool glass : {false, true}) {
    std::vector<std::shared_ptr<RenderTexture>> pooled;
    // Draining the pools gives access to each pooled texture, among them the buffers the bakes
    // returned. Settings describe a texture as it was created, without depth; HasDepth turns true
    // once the shared depth buffer is attached for drawing.
    for (const bool mipmap : {false, true})
      while (pools.Count(glass, mipmap) > 0) pooled.push_back(pools.Pull(glass, mipmap));
    int drawnInto = 0;
    for (const auto& texture : pooled) {
      EXPECT_FALSE(texture->Settings().depth);
      if (!texture->HasDepth()) continue;
      ++drawnInto;
      EXPECT_EQ(texture->SharedDepth(), pools.DepthFor(*texture));
    }
    EXPECT_GE(drawnInto, 1) << (glass ? "window" : "body") << ": the bake's buffer";
    // These pools belong to the shared queue, and later tests pull from them.
    for (const auto& texture : pooled) pools.Recycle(texture);
  }
  GiveBack(body);
  GiveBack(window);
}

TEST_F(DecalQueueTest, TheLargestFieldsBodyLiveriesBakeWithoutRunningThePoolDryAndComeBackWhenTheCarsGo) {
  LiveryTexturePools& pools = queue->pools();
  pools.Fill();  // as at start-up
  const std::size_t before = pools.Count(false, true);
  // The player and four AI cars, each holding its baked body livery (a failed pull would log an error).
  Result cars[5];
  for (Result& car : cars) {
    queue->AddJob(false, Vec4(1), nullptr, Squares(2), false, Into(car));
    while (DecalQueueDrawer::IsBusy()) queue->Step();
    ASSERT_TRUE(car.texture);
  }
  // Each car keeps one mipmapped body texture out of the pool. The counts are unsigned, so the
  // pool has to start with at least five for this to hold.
  EXPECT_EQ(pools.Count(false, true), before - 5);
  for (Result& car : cars) GiveBack(car);
  EXPECT_EQ(pools.Count(false, true), before);
}

TEST_F(DecalQueueTest, PoolsKeepFourOfEachKindAndEachTextureOnce) {
  LiveryTexturePools pools;
  pools.Fill();
  EXPECT_EQ(pools.Count(false, false), 4u);
  auto extra = LiveryTexturePools::Make(false, false);
  pools.Recycle(extra);  // a fifth is freed
  EXPECT_EQ(pools.Count(false, false), 4u);
  auto taken = pools.Pull(true, true);
  pools.Recycle(taken);
  // The second return of the same texture is ignored; if it were stored twice, two later pulls
  // could hand out one texture to two users.
  pools.Recycle(taken);
  EXPECT_EQ(pools.Count(true, true), 4u);
  {
    test::ExpectedError logged("Not support recycle 256");
    pools.Recycle(RenderTexture::Create({.width = 256, .height = 256, .depth = false}));
  }
  // The pulled textures are dropped to empty this kind. The next pull then logs an error but still
  // returns a texture.
  for (int i = 0; i < 4; ++i) pools.Pull(true, true);
  {
    test::ExpectedError logged("Out offf glass texture pool!");
    EXPECT_TRUE(pools.Pull(true, true));
  }
}

}  // namespace
}  // namespace cs
