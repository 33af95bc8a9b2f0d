// The cars in a plain studio: views round it, the cockpit, the engine bay, the aero kit, the livery
// atlas as a numbered grid, and each level of detail.
#include "car/assembly/part.h"
#include "content/cars/mesh_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/camera.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_load.h"
#include "engine/scene/world.h"
#include "studio.h"
#include "tour.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace cs::tour {
namespace {

// Registers studio pictures of cars as deferred shots: AddCarShots pairs a camera view with a
// Studio, and Add stores both in a closure. When a shot runs, Stage opens an empty lit scene, adds
// ground, and either places the single template named or instantiates a car and has Dress fill its
// holders through Put. The numbered grid, if asked for, goes on after dressing, so that it also
// covers the panels Dress fitted. A last run of frames lets the suspension settle before the
// picture.
struct Studio {
  // Names both the "Car/" template and the "Part/" folder that the body panels, bumpers and lamps
  // come from, so the two must share a name.
  std::string model = "S13";
  // Dress compares this with 1 alone; any other value gives the stock parts.
  int kit = 0;
  // Read on the stock path of Dress alone, so it changes nothing when kit is 1.
  bool hideBonnet = false;
  bool hideBody = false;
  bool uvGrid = false;
  // When set, nothing is dressed or painted: model, kit, the hide flags and uvGrid are ignored,
  // while extraCars still places more copies of this template.
  std::string only;  // a single template instead of the dressed car
  std::vector<Vec3> extraCars;
};

/// A 3 × 5 pixel digit font for the grid's numbers.
constexpr const char* kDigits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                     "101101111001001", "111100111001111", "111100111101111", "111001001010010",
                                     "111101111101111", "111101111001111"};

// Draws a 1024-pixel atlas of 16 × 16 cells, 64 pixels each, in two passes: the checkerboard and
// lines first, then the numbers over them. A number seen on the car's body thus tells which part
// of the atlas that panel samples.
TextureRef NumberedGrid() {
  constexpr int kSize = 1024, kCells = 16, kCell = kSize / kCells, kScale = 4;
  Image image(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int cx = x / kCell, cy = y / kCell;
      const bool dark = (cx + cy) % 2 == 0;
      // Red rises and blue falls with the row, so a dark cell's colour also tells its height in
      // the atlas. The last row, 15, gives 230 and 105, both still within a byte.
      const auto hue = static_cast<std::uint8_t>(80 + cy * 10);
      Rgba8 c = dark ? Rgba8{hue, 60, static_cast<std::uint8_t>(255 - cy * 10), 255} : Rgba8{235, 235, 225, 255};
      if (x % kCell == 0 || y % kCell == 0) c = {20, 20, 20, 255};
      // Pixel 512 is also a multiple of 64, so this must come after the cell borders or they would
      // paint over the centre lines.
      if (x == kSize / 2 || y == kSize / 2) c = {255, 200, 0, 255};  // the mirror line and the middle
      image.Set(x, y, c);
    }
  for (int cy = 0; cy < kCells; ++cy)
    for (int cx = 0; cx < kCells; ++cx) {
      // Counts along x first, then y: pixel (200, 150) lies in cell (3, 2), which is number 2 * 16
      // + 3 = 35.
      const int number = cy * kCells + cx;
      const std::string text = std::to_string(number);
      for (std::size_t d = 0; d < text.size(); ++d) {
        const char* glyph = kDigits[text[d] - '0'];
        for (int gy = 0; gy < 5; ++gy)
          for (int gx = 0; gx < 3; ++gx) {
            if (glyph[gy * 3 + gx] != '1') continue;
            for (int sy = 0; sy < kScale; ++sy)
              for (int sx = 0; sx < kScale; ++sx) {
                // A digit is 12 pixels wide and the next starts 16 further on. The longest numbers
                // have three digits and end 50 pixels into the 64-pixel cell, so they never spill
                // into the neighbour.
                const int px = cx * kCell + 6 + static_cast<int>(d) * 4 * kScale + gx * kScale + sx;
                // The glyph's first row gets the highest y, so the digits stand upright where y
                // grows upwards, as texture coordinates do on the car.
                const int py = cy * kCell + kCell - 8 - (gy * kScale + sy);
                image.Set(px, py, {10, 10, 10, 255});
              }
          }
      }
    }
  return Texture::FromImage(image);
}

// Checks for the template first and returns null when there is none, so a part that does not exist
// leaves its holder empty instead of stopping the shot. Callers that go on to use the new node
// must test the result.
Node* Put(World& world, Node& parent, const std::string& path) {
  if (!world.GetResources().FindTemplate(path)) return nullptr;
  return &world.Instantiate(path, &parent);
}

/// A shared spoiler, moved onto its mount as the assembly does.
void PutSpoiler(World& world, Node& facade, const std::string& path) {
  Node* spoiler = Put(world, facade, path);
  // The structure on the spoiler itself says which of the two mounts it needs, so it has to be
  // instantiated before its place is known. Without a structure or a mount it stays where Put left
  // it.
  SpoilerStructure* structure = spoiler ? spoiler->Get<SpoilerStructure>() : nullptr;
  if (!structure) return;
  const Node* mount = facade.Find(structure->type == 2 ? "sharedSpoilerPositor2" : "sharedSpoilerPositor");
  if (mount) structure->Plug(mount->LocalPosition(), nullptr);
}

/// Fills the car's empty holders the way a stock car in the garage has them.
void Dress(World& world, Node& car, const Studio& studio) {
  Node& facade = *car.Find("rollCenter/facadeParent");
  for (const char* corner : {"FL", "FR", "RL", "RR"}) {
    // Front and rear corners nest differently: FL leads to hubFL/wheelFL/tireFL, while RL leads to
    // hubRL/mount/tireRL. The brake follows the same split, with a Container level in front.
    const bool front = corner[0] == 'F';
    const std::string arm = std::string("rollCenter/suspension/suspension") + corner + "/hub" + corner;
    Node* tire = car.Find(
        arm + (front ? std::string("/wheel") + corner + "/tire" + corner : "/mount/tire" + std::string(corner)));
    if (tire) Put(world, *tire, "Part/_Rims/Rim" + std::to_string(studio.kit == 1 ? 3 : 0));
    Node* brake = car.Find(arm + (front ? std::string("/wheel") + corner + "/Container/brake" + corner
                                        : "/mount/brake" + std::string(corner)));
    if (brake) Put(world, *brake, studio.kit == 1 ? "Part/_Brakes/Caliper1" : "Part/_Brakes/Caliper0");
    if (Node* damper = car.Find(std::string("rollCenter/suspension/suspension") + corner + "/damper" + corner))
      Put(world, *damper, "Part/_Dampers/Coilover0");
  }
  Node& engine = *car.Find("rollCenter/engineParent");
  Put(world, engine, "Part/_Engines/SR");
  if (Node* kit = Put(world, engine, "Part/_Engines/SRKit")) {
    // One level serves all four upgrades: the kit car gets AF_A3, IC3, TA3 and TB3, the stock car
    // the same names ending in 1.
    const int level = studio.kit == 1 ? 3 : 1;
    Put(world, *kit->Find("AF"), "Part/_Engines/_Upgrades/AF_A" + std::to_string(level));
    Put(world, *kit->Find("IC"), "Part/_Engines/_Upgrades/IC" + std::to_string(level));
    Put(world, *kit->Find("TA"), "Part/_Engines/_Upgrades/TA" + std::to_string(level));
    Put(world, *kit->Find("TB"), "Part/_Engines/_Upgrades/TB" + std::to_string(level));
  }
  Node& interior = *car.Find("rollCenter/interior");
  // These holders are looked up by name in the car's interior and must exist there, whereas a
  // missing part template is merely skipped.
  Put(world, *interior.Find("seat"), "Part/_Seats/Bucket0");
  Put(world, *interior.Find("steeringWheel"), "Part/_SteeringWheels/Wheel0");
  if (Node* cluster = Put(world, *interior.Find("speedometer"), "Part/_Speedometers/Cluster0")) {
    // The holder already stands on the driver's side: one set of dials, as the assembly shows.
    if (Node* unused = cluster->Find("right")) unused->SetActive(false);
  }
  Put(world, *interior.Find("driver"), "Part/_Drivers/KOVA_NO1");
  Put(world, *interior.Find("shifter"), "Part/_Shifters/Shifter0");
  Put(world, *interior.Find("handBrake"), "Part/_HandBrakes/HandBrake0");
  Put(world, *interior.Find("omamori"), "Part/_Charms/Charm0");
  for (const char* gauge : {"gaugeR/slot0", "gaugeR/slot1"}) Put(world, *interior.Find(gauge), "Part/_Gauges/Gauge0");
  // The lamp units are the model's own parts, fitted in body space.
  Put(world, facade, "Part/" + studio.model + "/LAMP_FRONT");
  Put(world, facade, "Part/" + studio.model + "/LAMP_REAR");
  if (studio.kit == 1) {
    for (const char* name : {"bonnet", "fenderFL", "fenderFR", "fenderRL", "fenderRR", "skirtL", "skirtR", "roof",
                             "doorL", "doorR", "mainBody"}) {
      // A stock panel is removed first so that two do not overlap. The kit's panel is fitted even
      // where the car had none of that name.
      if (Node* stock = facade.Find(name)) stock->Destroy();
      Put(world, facade, "Part/" + studio.model + "/Kit1/" + name);
    }
    Put(world, *facade.Find("sharedFBPositor"), "Part/" + studio.model + "/_Bumpers/Front1");
    Put(world, *facade.Find("sharedRBPositor"), "Part/" + studio.model + "/_Bumpers/Rear1");
    // The boot lid hangs from its own hinge node rather than the facade, so its replacement must
    // go under the same parent.
    Node& hinge = *facade.Find("trunkDoorParent");
    if (Node* trunk = hinge.Find("trunkDoor")) trunk->Destroy();
    Put(world, hinge, "Part/" + studio.model + "/Kit1/Trunk_Replace");
    PutSpoiler(world, facade, "Part/_Spoilers/SPOILER_T1");
  } else {
    PutSpoiler(world, facade, "Part/_Spoilers/SPOILER_6");
    // The car model leaves bonnet, wings, skirts and bumpers to the owned car's parts.
    for (const char* name : {"fenderFL", "fenderFR", "fenderRL", "fenderRR", "skirtL", "skirtR"})
      Put(world, facade, "Part/" + studio.model + "/Kit0/" + name);
    // Kept out of the loop above because its node is needed to hide it.
    Node* bonnet = Put(world, facade, "Part/" + studio.model + "/Kit0/bonnet");
    if (bonnet && studio.hideBonnet) bonnet->SetActive(false);
    Put(world, *facade.Find("sharedFBPositor"), "Part/" + studio.model + "/_Bumpers/Front0");
    Put(world, *facade.Find("sharedRBPositor"), "Part/" + studio.model + "/_Bumpers/Rear0");
  }
  // Takes everything under the facade with it, including the lamps, bumpers and spoiler fitted
  // above. Wheels, engine and interior hang from other parents and stay visible.
  if (studio.hideBody) facade.SetActive(false);
}

// Builds the whole scene for one picture, in an order that matters: the ground must be there
// before the closing frames run, or the cars would have nothing to settle on.
void Stage(test::GameHarness& game, const View& view, const Studio& studio) {
  World& world = game.GetWorld();
  game.Frames(3);  // let the start scene finish loading first
  // An empty stage of our own instead of whatever the game opens with.
  OpenEmptyStage(game, "Tour/CarStudio");
  LightStudio(world);
  AddCameraAndFloor(world, view);
  Node& root = world.SceneRoot();
  // Ground the dampers find, so the car stands on its springs as it does on a track, not on drooping wheels.
  Node& ground = root.AddChild("Ground");
  ground.SetLayer(PhysicsLayers::Index("Ground"));
  // The box reaches 0.5 either side of its centre, so lowering it by 0.5 puts its top at y = 0,
  // the height the cars are placed at.
  ground.SetLocalPosition({0, -0.5f, 0});
  ground.Add<Collider>(BoxShape{{40, 0.5f, 40}});
  auto place = [&](const std::string& path, Vec3 at) -> Node& {
    Node& car = world.Instantiate(path, &root);
    car.SetLocalPosition(at);
    return car;
  };
  if (!studio.only.empty()) {
    place(studio.only, Vec3(0));
    for (Vec3 at : studio.extraCars) place(studio.only, at);
  } else {
    Node& car = place("Car/" + studio.model, Vec3(0));
    Dress(world, car, studio);
    // Dressed cars farther off, which the camera's distance draws in less detail.
    for (Vec3 at : studio.extraCars) Dress(world, place("Car/" + studio.model, at), studio);
    if (studio.uvGrid) {
      auto grid = NumberedGrid();
      std::vector<MeshRenderer*> renderers;
      // Collected from the first car alone; the extra cars keep their own paint.
      car.Find("rollCenter/facadeParent")->GetAllInChildren(renderers);
      for (auto* r : renderers) {
        if (r->materials.empty()) continue;
        // Works on a clone, so the grid does not reach other users of the same material. Only the
        // paint slot is swapped; the renderer's other materials stay.
        auto painted = r->materials[cars::kPaint]->Clone();
        painted->SetColour("uColour", Vec4(1));
        painted->SetTexture("uMainTex", grid);
        painted->SetVector("uMainTexST", Vec4(1, 1, 0, 0));
        r->materials[cars::kPaint] = painted;
      }
    }
  }
  game.Frames(40);  // settles on its springs
}

// The closure copies view and studio because it runs long after this call, when the caller's
// temporaries, including the default Studio, are gone.
void Add(std::vector<Shot>& shots, const std::string& name, View view, const Studio& studio = {}) {
  shots.push_back({"car", name, {}, [view, studio](test::GameHarness& game) { Stage(game, view, studio); }});
}

}  // namespace

// Only queues the shots; no scene is touched until one is run. The nose points along +z, so eyes
// at positive z see the front and those at negative z the rear.
void AddCarShots(std::vector<Shot>& shots) {
  Add(shots, "three-quarter", {{4.6f, 1.35f, 5.4f}, {0, 0.55f, 0.1f}});
  Add(shots, "three-quarter-rear", {{-4.4f, 1.5f, -5.2f}, {0, 0.6f, -0.2f}});
  Add(shots, "front", {{0, 0.9f, 7.5f}, {0, 0.6f, 0}, 30});
  Add(shots, "side", {{8.5f, 0.75f, 0}, {0, 0.62f, 0}, 34});
  Add(shots, "rear", {{0, 1.0f, -7.5f}, {0, 0.62f, 0}, 30});
  // The eye sits 0.01 off the vertical because looking exactly straight down would run parallel to
  // the up direction and leave the camera's roll undefined.
  Add(shots, "top", {{0.01f, 9.0f, 0}, {0, 0, 0}, 34});
  Add(shots, "cockpit", {{-0.3f, 1.08f, -0.55f}, {0.3f, 0.82f, 0.5f}, 60});
  // Depends on the stock kit, the one case where the bonnet can be hidden.
  Add(shots, "engine-bay", {{1.2f, 2.0f, 3.2f}, {0, 0.55f, 1.45f}, 45}, {.hideBonnet = true});
  Add(shots, "wheel", {{2.1f, 0.45f, 2.1f}, {0.8f, 0.32f, 1.25f}, 30});
  Add(shots, "kit-three-quarter", {{4.6f, 1.35f, 5.4f}, {0, 0.55f, 0.1f}}, {.kit = 1});
  Add(shots, "kit-rear", {{-4.4f, 1.5f, -5.2f}, {0, 0.6f, -0.2f}}, {.kit = 1});
  Add(shots, "chassis", {{4.0f, 1.8f, 4.5f}, {0, 0.4f, 0}}, {.hideBody = true});
  Add(shots, "uv-grid-side", {{8.5f, 0.75f, 0}, {0, 0.62f, 0}, 34}, {.uvGrid = true});
  Add(shots, "uv-grid-three-quarter", {{4.6f, 2.4f, 5.4f}, {0, 0.55f, 0.1f}}, {.uvGrid = true});
  Add(shots, "lod-rival", {{4.6f, 1.35f, 5.4f}, {0, 0.55f, 0.1f}}, {.only = "Car/S13/Rival"});
  Add(shots, "lod-far", {{4.6f, 1.35f, 5.4f}, {0, 0.55f, 0.1f}}, {.only = "Car/S13/Far"});
  // Close, rival and far at once, as the running game picks them by distance.
  Add(shots, "lod-by-distance", {{3.5f, 1.6f, 6.5f}, {-1.5f, 0.8f, -20}, 40},
      {.extraCars = {{-2.5f, 0, -28}, {-6, 0, -95}}});
  // The other models from every side, with their aero kit and the livery grid.
  for (const std::string model : {"E36", "FC3S-VOSK"}) {
    // Keeps names apart within the one "car" group: "E36-front" beside the plain "front" of the
    // default model.
    const std::string prefix = model + "-";
    Add(shots, prefix + "three-quarter", {{4.6f, 1.35f, 5.4f}, {0, 0.55f, 0.1f}}, {.model = model});
    Add(shots, prefix + "three-quarter-rear", {{-4.4f, 1.5f, -5.2f}, {0, 0.6f, -0.2f}}, {.model = model});
    Add(shots, prefix + "front", {{0, 0.9f, 7.5f}, {0, 0.6f, 0}, 30}, {.model = model});
    Add(shots, prefix + "side", {{8.5f, 0.75f, 0}, {0, 0.62f, 0}, 34}, {.model = model});
    Add(shots, prefix + "rear", {{0, 1.0f, -7.5f}, {0, 0.62f, 0}, 30}, {.model = model});
    // Designated initialisers must follow the order of Studio's members, so moving model, kit or
    // uvGrid there would stop these calls compiling.
    Add(shots, prefix + "kit-three-quarter", {{4.6f, 1.35f, 5.4f}, {0, 0.55f, 0.1f}}, {.model = model, .kit = 1});
    Add(shots, prefix + "uv-grid-three-quarter", {{4.6f, 2.4f, 5.4f}, {0, 0.55f, 0.1f}},
        {.model = model, .uvGrid = true});
  }
}

}  // namespace cs::tour
