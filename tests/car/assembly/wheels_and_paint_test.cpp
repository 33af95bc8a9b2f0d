/*
 * Fits rims, tires, brake discs, dampers, spoilers, paint and liveries to a starter car and reads
 * the result back from node transforms, child counts and materials. Most tests clone or build a
 * record, pass it to Install, AddPreview or ApplyColor, then look the part up again on the built
 * car. Child counts are taken after a step, once replaced parts have left the scene. The preview
 * tests also check that clearing brings back the installed parts, and the livery tests feed in
 * paths, addresses and byte lengths that must be turned down.
 */
#include "car/assembly/assembly_fixture.h"
#include "car/assembly/body_roll.h"
#include "car/assembly/damage_part.h"
#include "car/assembly/engine_structure.h"
#include "car/assembly/interior_structure.h"
#include "car/assembly/livery_image_bytes.h"
#include "car/assembly/livery_requests.h"
#include "car/assembly/suspension_structure.h"
#include "car/assembly/wheel_structures.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "support/log_guard.h"

namespace cs::test {

namespace {

// Finds the face by its step number, so step 2 is the child "rim_et2". The result is dereferenced
// unchecked, so the rim must have that child.
Node& Face(RimStructure& rim, int step) {
  return *rim.GetNode().Find("rim_et" + std::to_string(step));
}

// Returns the shared pointer itself, so comparing two results asks whether the nodes use the very
// same material, not just equal ones.
std::shared_ptr<Material> MaterialOf(const Node& node) {
  return node.Get<MeshRenderer>()->materials.front();
}

}  // namespace

TEST_F(AssemblyTest, RimSizeAndOffsetShapeTheWheel) {
  CarStructure& built = BuildStarterCar();
  struct Case {
    RimSize size;
    RimET et;
    float scale, faceZ, ringZ, ringDepth;
  };
  // Ring depth grows by 0.105 and ring z by 0.0205625 with each offset step, so ET2 gives 1.21 and
  // 0.041125 and ET3 gives 1.315 and 0.0616875, whatever the size. The face z depends on size and
  // offset together, so it is spelled out for each case.
  const Case cases[] = {
      {RimSize::Big, RimET::ET2, 1.12f, 0.0784f - 0.012732f, 0.041125f, 1.21f},
      {RimSize::Small, RimET::ET0, 0.9f, -0.007f, 0, 1},
      {RimSize::Medium, RimET::ET1, 1, 0.035f, 0.0205625f, 1.105f},
      {RimSize::Small, RimET::ET3, 0.9f, 0.0945f - 0.035f + 0.006766f, 0.0616875f, 1.315f},
  };
  for (const Case& c : cases) {
    // Each case edits a clone, so the car's own rim record keeps its size and offset for the next
    // one.
    auto rd = car->rimFL->Clone();
    rd->size = c.size;
    rd->ET = c.et;
    built.Install(rd, PositionType::FL);
    // Looked up again after each install, because the new rim takes the place of the previous
    // structure.
    RimStructure& rim = *built.rims().at(PositionType::FL);
    const int step = static_cast<int>(c.et);
    Node& face = Face(rim, step);
    EXPECT_TRUE(face.Active());
    EXPECT_NEAR(face.LocalScale().x, c.scale, 1e-6f);
    EXPECT_NEAR(face.LocalPosition().z, c.faceZ, 1e-5f) << NameOf(c.size) << " " << step;
    // The rim carries a face for each of the four steps and shows just the chosen one.
    for (int other = 0; other < 4; ++other) EXPECT_EQ(Face(rim, other).Active(), other == step);
    Node& ring = *rim.GetNode().Find("rim_outside");
    EXPECT_NEAR(ring.LocalPosition().z, c.ringZ, 1e-5f);
    EXPECT_NEAR(ring.LocalScale().z, c.ringDepth, 1e-5f);
    Node& tire = built.suspension->tireMF_FL->GetNode();
    EXPECT_NEAR(tire.LocalScale().z, c.ringDepth, 1e-5f) << "the tire widens with the rim";
  }
  Step();
  // Four rims were installed on this wheel, so a count of 2 shows that the replaced ones are gone.
  EXPECT_EQ(built.suspension->tireFL->ChildCount(), 2u) << "tire and one rim";
}

TEST_F(AssemblyTest, TheSameRimRecordTwiceKeepsItsLookAndLugsFitOncePerBolt) {
  CarStructure& built = BuildStarterCar();
  RimStructure& rim = *built.rims().at(PositionType::RL);
  {
    // The braces end the guard right after the one call that is expected to report an error.
    ExpectedError guard("same rim data");
    rim.SetData(rim.data, false);
  }
  const auto lug = car->GetPart(PartType::Lug, PositionType::NA);
  ASSERT_NE(lug, nullptr);
  rim.InstallLug(lug);
  // The second call must replace the first set of lugs: the count after a step equals the number
  // of bolt positions, not twice that.
  rim.InstallLug(lug);
  Step();
  EXPECT_EQ(rim.lugParent->ChildCount(), rim.lugPositions.size());
}

TEST_F(AssemblyTest, TireSideFromOutsideIsReadAsNormal) {
  CarStructure& built = BuildStarterCar();
  TireStructure& tire = *built.suspension->tireMF_RL;
  auto td = std::make_shared<TireData>(*car->tire);
  // 7 and -1 lie above and below the named sides. The valid W between them widens the ring to
  // 1.24, so the last check proves that the scale is really set back to 1 and not merely left
  // alone.
  td->side = static_cast<TireSide>(7);
  tire.SetData(*car->rimRL, *td);
  EXPECT_FLOAT_EQ(tire.ring->GetNode().LocalScale().z, 1);
  td->side = TireSide::W;
  tire.SetData(*car->rimRL, *td);
  EXPECT_FLOAT_EQ(tire.ring->GetNode().LocalScale().z, 1.24f);
  td->side = static_cast<TireSide>(-1);
  tire.SetData(*car->rimRL, *td);
  EXPECT_FLOAT_EQ(tire.ring->GetNode().LocalScale().z, 1);
}

TEST_F(AssemblyTest, OffsetZeroShortensTheBrakeDisc) {
  CarStructure& built = BuildStarterCar();
  auto rd = car->rimFL->Clone();
  rd->ET = RimET::ET0;
  built.Install(rd, PositionType::FL);
  EXPECT_FLOAT_EQ(built.suspension->discFL->LocalScale().z, 0.8f);
  rd = car->rimFL->Clone();
  // Fitting a wider offset afterwards has to bring the disc from 0.8 back to 1, so the scale must
  // be written on each install, not only when it shrinks.
  rd->ET = RimET::ET2;
  built.Install(rd, PositionType::FL);
  EXPECT_FLOAT_EQ(built.suspension->discFL->LocalScale().z, 1);
}

TEST(DamperText, ReadsStarsAndInchesFromTheReferenceLength) {
  DamperStructure damper;
  // Lengths run from -1, the lowest, to 1, the highest. The lift text already contains its word,
  // while for a drop the bare inches come back and GetDescription adds "Drop".
  EXPECT_EQ(DamperStructure::GetStar(-1), "\u2605\u2605\u2605\u2605\u2605\u2605\u2605 ");
  EXPECT_EQ(DamperStructure::GetDescriptionLength2(1), " 4\" Lift ");
  EXPECT_EQ(DamperStructure::GetDescriptionLength2(-1), " 6\"");
  EXPECT_EQ(
      damper.GetDescription(),
      "\u2605\u2605\u2605\u2605\u2605\u2605\u2605  4\" Lift to 6\" Drop \u2605\u2605\u2605\u2605\u2605\u2605\u2605   ");
  // A damper that cannot be adjusted describes a single length instead of a range, here zero with
  // one star.
  damper.configable = false;
  EXPECT_EQ(damper.GetDescription(), "\u2605  0\" Drop \u2605   ");
  damper.fixedLength = 0.3f;
  // While the damper is not configable, Clamp ignores its input and returns fixedLength; once it
  // is, the input is held between minLength and maxLength.
  EXPECT_FLOAT_EQ(damper.Clamp(-0.9f), 0.3f);
  damper.configable = true;
  damper.minLength = -0.5f;
  damper.maxLength = 0.5f;
  EXPECT_FLOAT_EQ(damper.Clamp(0.8f), 0.5f);
  EXPECT_FLOAT_EQ(damper.Clamp(-0.9f), -0.5f);
}

TEST_F(AssemblyTest, PreviewsLeaveTheCarAndItsSaveUnchanged) {
  CarStructure& built = BuildStarterCar();
  Step();
  // Joins the part count, the front left rim's path and the number of installs into one string, so
  // a preview that leaks into any of them shows up in the comparison at the end.
  const std::string before = [&] {
    CarData copy = *car;
    return std::to_string(copy.parts->size()) + car->rimFL->path + std::to_string(built.installs().size());
  }();
  Node* hood = built.GetInstalled(PartType::Hood);
  const std::size_t materials = built.ClonedMaterialCount();
  const auto hoods = Db().GetPartDefines(car->modelName, PartType::Hood, PositionType::NA);
  // The index wraps round the list, so hoods are previewed again and again; the type must still be
  // listed once, with the installed hood hidden rather than removed.
  for (int i = 0; i < 10; ++i) built.AddPreview(*hoods[static_cast<std::size_t>(i) % hoods.size()], PositionType::NA);
  EXPECT_FALSE(hood->Active());
  EXPECT_EQ(built.previewTypes().count(PartType::Hood), 1u);
  const auto dampers = Db().GetPartDefines(car->modelName, PartType::Damper, PositionType::NA);
  ASSERT_FALSE(dampers.empty());
  DamperStructure* installedDamper = built.suspension->GetDamperStructure();
  built.AddPreview(*dampers.back(), PositionType::NA);
  EXPECT_NE(built.suspension->GetDamperStructure(), installedDamper);
  built.facadeParent->SetActive(false);
  EXPECT_TRUE(built.suspension->damperFL->ActiveInHierarchy()) << "dampers stay visible with the body hidden";
  built.facadeParent->SetActive(true);
  auto rim = car->rimFL->Clone();
  rim->size = RimSize::Big;
  built.AddPreview(rim, PositionType::FL);
  built.AddPreview(car->engine);

  built.ClearPreview();
  // Runs after ClearPreview, when the previews no longer use their cloned materials. The clone
  // count can then return to the number taken before the first preview.
  built.RemoveUselessPartMaterials();
  Step();
  EXPECT_TRUE(hood->Active());
  EXPECT_TRUE(built.previewList().empty());
  EXPECT_TRUE(built.previewTypes().empty());
  EXPECT_EQ(built.suspension->GetDamperStructure(), installedDamper);
  EXPECT_EQ(built.suspension->damperFL->ChildCount(), 1u);
  EXPECT_EQ(built.suspension->tireFL->ChildCount(), 2u);
  EXPECT_EQ(built.engineParent->ChildCount(), 1u);
  EXPECT_EQ(built.ClonedMaterialCount(), materials);
  const std::string after =
      std::to_string(car->parts->size()) + car->rimFL->path + std::to_string(built.installs().size());
  EXPECT_EQ(after, before);
  // Compares pointers, so an equal clone of the rim record would not pass.
  EXPECT_EQ(built.rims().at(PositionType::FL)->data, car->rimFL) << "the car's own rim record is shown again";
}

TEST_F(AssemblyTest, TakingDownTheOnlySkirtLowersTheBodyUntilCleared) {
  CarStructure& built = BuildStarterCar();
  ASSERT_TRUE(built.HasSkirtShouldRaiseBody()) << "the starter car is built with its skirts";
  for (PartType skirt : {PartType::L_Skirt, PartType::R_Skirt}) {
    // Takes down only the skirts this car has. The body is lowered once none is left, and
    // ClearPreview raises it again.
    if (car->ContainsPart(skirt, PositionType::NA)) built.AddPreviewTakedown(skirt, PositionType::NA);
  }
  EXPECT_FALSE(built.HasSkirtShouldRaiseBody());
  built.ClearPreview();
  EXPECT_TRUE(built.HasSkirtShouldRaiseBody());
}

TEST_F(AssemblyTest, RepaintChangesPanelsAndSharedSpoilerTogetherButNotGlassOrRims) {
  CarStructure& built = BuildStarterCar();
  Node& roof = *built.facadeParent->Find("roof");
  Node& glass = *built.facadeParent->Find("windows");
  // Holding the shared pointer keeps the old material alive, so a new one cannot turn up at the
  // same address and pass for it.
  const auto glassBefore = MaterialOf(glass);
  RimStructure& rim = *built.rims().at(PositionType::FL);
  const auto rimBefore = MaterialOf(*rim.GetNode().Find("rim_outside"));
  // Both panels share one source material, so they share one clone.
  EXPECT_EQ(MaterialOf(roof), MaterialOf(built.mainBody->GetNode()));

  auto red = std::make_shared<ColorData>(*car->color);
  // Bytes become fractions of 255 in the material: red 255 reads back as 1 and alpha 128 as about
  // 0.502.
  red->body = {255, 0, 0, 128};
  built.ApplyColor(red);
  const Vec4 colour = MaterialOf(roof)->Properties().GetVector("uColour");
  EXPECT_NEAR(colour.r, 1, 1e-6f);
  EXPECT_NEAR(colour.g, 0, 1e-6f);
  EXPECT_NEAR(colour.a, 128.0f / 255, 1e-6f);
  // The panels must still share one clone after the repaint; a separate copy for each would let
  // their colours drift apart.
  EXPECT_EQ(MaterialOf(roof), MaterialOf(built.mainBody->GetNode()));
  EXPECT_EQ(MaterialOf(glass), glassBefore);
  EXPECT_EQ(MaterialOf(*rim.GetNode().Find("rim_outside")), rimBefore);

  const PartDefine* shared = nullptr;
  for (const PartDefine* def : Db().GetPartDefines(car->modelName, PartType::Spoiler, PositionType::NA)) {
    if (DBSpoilers::IsSharedSpoiler(def->path)) shared = def;
  }
  ASSERT_NE(shared, nullptr);
  built.Install(PartData::Create(*shared), PositionType::NA);
  Node& spoiler = *built.GetInstalled(PartType::Spoiler);
  // A shared spoiler takes the car's main paint material itself, so a later repaint reaches it
  // too.
  EXPECT_EQ(MaterialOf(spoiler), built.GetMainMaterial());
}

TEST_F(AssemblyTest, ASharedSpoilerWithoutItsMountKeepsItsAuthoredPlace) {
  CarStructure& built = BuildStarterCar();
  const PartDefine* shared = nullptr;
  for (const PartDefine* def : Db().GetPartDefines(car->modelName, PartType::Spoiler, PositionType::NA)) {
    if (DBSpoilers::IsSharedSpoiler(def->path)) shared = def;
  }
  ASSERT_NE(shared, nullptr);
  built.Install(PartData::Create(*shared), PositionType::NA);
  Node& mounted = *built.GetInstalled(PartType::Spoiler);
  auto& spoiler = *mounted.Get<SpoilerStructure>();
  EXPECT_FLOAT_EQ(spoiler.LFoot->LocalPosition().x, -0.6f) << "type 0 at x = 0.7: inset and clamped";
  EXPECT_FLOAT_EQ(spoiler.RFoot->LocalPosition().x, 0.6f);

  built.sharedSpoilerPositor->Destroy();
  // The handle is cleared as well as the node destroyed, so the next install finds no mount and
  // falls back to the authored place.
  built.sharedSpoilerPositor.Reset();
  built.Install(PartData::Create(*shared), PositionType::NA);
  Node& unmounted = *built.GetInstalled(PartType::Spoiler);
  const Vec3 authoredBodySpace{0, 1.05f, -2.0f};
  // The spoiler hangs under the trunk door's parent, so that parent's offset is taken off the
  // body-space position to get the local one.
  const Vec3 expected = authoredBodySpace - built.trunkDoorParent->LocalPosition();
  EXPECT_NEAR(glm::length(unmounted.LocalPosition() - expected), 0, 1e-5f);
}

TEST_F(AssemblyTest, PeerAppliquePathsResolveOnlyAmongTheGamesResources) {
  NewProfile();
  car = Db().GetCarDefine(0, true).CreateCar();
  car->appliqueData = std::make_shared<AppliqueData>();
  // Both paths climb out of the resource folders. Neither may load, but the car must still be
  // built and keep a main material.
  car->appliqueData->path = "../../etc/passwd.png";
  car->color->matPath = "../secret.mat";
  CarStructure& built = Build(car);
  EXPECT_EQ(built.appliqueApplier()->t2d, nullptr);
  EXPECT_NE(built.GetMainMaterial(), nullptr) << "the part's own material is the paint template";
}

TEST_F(AssemblyTest, AHostedLiveryIsFetchedOnlyFromTheLiveryHost) {
  std::vector<std::string> fetched;
  LiveryDownloads::Install([&](const std::string& url, const LiveryDownloads::Done&) { fetched.push_back(url); },
                           "files.countersteer.test");
  NewProfile();
  car = Db().GetCarDefine(0, true).CreateCar();
  // The first two use another scheme and another host. The third puts the livery host's name
  // before an @, where it is only user information and the real host follows, so checking how the
  // address begins would not be enough.
  for (const std::string url :
       {"file:///etc/passwd", "http://169.254.169.254/latest", "https://files.countersteer.test@evil.test/x",
        "https://files.countersteer.test/liveries/7.bin"}) {
    car->liveryUrl = url;
    Build(car);
  }
  // The downloader holds a reference to the local list, so it is removed before the ASSERT, which
  // could leave the test early.
  LiveryDownloads::Install({}, {});
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_EQ(fetched[0], "https://files.countersteer.test/liveries/7.bin");
}

TEST_F(AssemblyTest, LiveryImageBytesWithLengthsThatDoNotFitChangeNothing) {
  CarStructure& built = BuildStarterCar();
  const auto before = built.GetMainMaterial()->Properties().Find("_DecalTex");
  ASSERT_NE(before, nullptr);
  // Eight zero bytes are two lengths of zero: a valid message with no images, and the same bytes
  // that Frame gives for two empty ones.
  std::vector<std::uint8_t> eight(8, 0);
  LiveryImageBytes::DecodeLiveryImageBytes(built, eight);
  auto tooLong = LiveryImageBytes::Frame(std::vector<std::uint8_t>(4, 1), {});
  // Lengths are stored low byte first. Byte 0 now claims 200 bytes where 4 follow, and 0x80 in
  // byte 3 below sets the sign bit and makes the length negative.
  tooLong[0] = 200;
  EXPECT_THROW(LiveryImageBytes::DecodeLiveryImageBytes(built, tooLong), std::invalid_argument);
  auto negative = LiveryImageBytes::Frame(std::vector<std::uint8_t>(4, 1), {});
  negative[3] = 0x80;
  EXPECT_THROW(LiveryImageBytes::DecodeLiveryImageBytes(built, negative), std::invalid_argument);
  auto window = LiveryImageBytes::Frame({}, std::vector<std::uint8_t>(4, 1));
  // With an empty first image the second length starts at byte 4, so this makes the window image
  // claim 90 bytes instead of 4.
  window[4] = 90;
  EXPECT_THROW(LiveryImageBytes::DecodeLiveryImageBytes(built, window), std::invalid_argument);
  EXPECT_EQ(LiveryImageBytes::Frame({}, {}), eight);
}

}  // namespace cs::test
