#pragma once
// A car model as its JSON file describes it: profile curves along the length and the main dimensions.
#include "engine/base/fields.h"
#include "engine/base/maths.h"
#include "engine/base/status.h"

#include <array>
#include <string>
#include <vector>

namespace cs::cars {

/// A curve along the car's length: (z, value) keys in metres, smoothly interpolated, held flat past the ends.
struct Profile {
  std::vector<std::array<float, 2>> keys;
  float At(float z) const;
};

/// Where the shell is cut into panels, in z (metres, forward positive).
struct PanelLines {
  float frontBumper = 1.78f;  // bumper ahead of this
  float rearBumper = -1.8f;
  float doorFront = 0.62f;
  float doorRear = -0.52f;
  float windscreenBase = 0.55f;  // cowl: bonnet ends, windscreen begins
  float roofFront = -0.02f;
  float roofRear = -0.78f;
  float deckFront = -1.42f;    // rear screen meets the boot lid
  float cPillarFront = -0.9f;  // side glass ends
  float bPillar = -0.5f;
  void Fields(FieldVisitor& v) {
    v("frontBumper", frontBumper);
    v("rearBumper", rearBumper);
    v("doorFront", doorFront);
    v("doorRear", doorRear);
    v("windscreenBase", windscreenBase);
    v("roofFront", roofFront);
    v("roofRear", roofRear);
    v("deckFront", deckFront);
    v("cPillarFront", cPillarFront);
    v("bPillar", bPillar);
  }
};

struct CarModel {
  std::string folder;  // "S13": resource folder and file name
  std::string name;    // the profile's name, "13"
  float length = 4.4f;
  float wheelbase = 2.5f;
  float wheelRadius = 0.316f;
  float archRadius = 0.365f;
  float frontTrack = 1.5f;  // between tyre centres
  float rearTrack = 1.5f;
  // How far the body sits ahead of the axles' midpoint; negative gives the short nose and longer tail of a
  // front-engined coupé. The file's curves and panel lines are drawn about the body's own middle.
  float bodyShift = 0;
  bool popUpLamps = true;
  bool rightHandDrive = true;
  bool rearSolidAxle = false;  // a live rear axle: both rear wheels on one beam
  std::string headLamps;       // "" projectors, "quad" four round lamps, "slim" narrow slits (fixed lamps only)
  std::string tailLamps;       // "" wide units, "round" twin round lamps, "bar" one bar across the tail
  std::string nose;            // "" a grille between the lamps, "closed" none: the lamps sit in the bumper
  Profile deck;                // centre of bonnet and boot, and the lid line under the cabin
  Profile roof;                // greenhouse top, only where it rises above the deck
  Profile belt;                // shoulder crease
  Profile sill;                // lower edge of the body
  Profile plan;                // half width at the crease
  Profile roofWidth;           // half width of the roof: tumblehome
  PanelLines lines;
  // Panels built into the car because the database sells no part for them ("fenderFL", "skirtL", …).
  std::vector<std::string> fixedPanels;
  void Fields(FieldVisitor& v) {
    v("folder", folder);
    v("name", name);
    v("length", length);
    v("wheelbase", wheelbase);
    v("wheelRadius", wheelRadius);
    v("archRadius", archRadius);
    v("frontTrack", frontTrack);
    v("rearTrack", rearTrack);
    v("bodyShift", bodyShift);
    v("popUpLamps", popUpLamps);
    v("rightHandDrive", rightHandDrive);
    v("rearSolidAxle", rearSolidAxle);
    v("headLamps", headLamps);
    v("tailLamps", tailLamps);
    v("nose", nose);
    v("deck", deck.keys);
    v("roof", roof.keys);
    v("belt", belt.keys);
    v("sill", sill.keys);
    v("plan", plan.keys);
    v("roofWidth", roofWidth.keys);
    v("lines", lines);
    v("fixedPanels", fixedPanels);
  }
  float FrontAxle() const { return wheelbase * 0.5f; }
  /// The nose's and the tail's z, the body shift included.
  float FrontZ() const { return length * 0.5f + bodyShift; }
  float RearZ() const { return -length * 0.5f + bodyShift; }
  float RearAxle() const { return -wheelbase * 0.5f; }
};

/// Moves the curves and panel lines, drawn about the body's middle, by the model's body shift.
void ShiftBody(CarModel& model);
/// Reads one model file; the error names the file and what is wrong in it.
Status LoadCarModel(const std::string& path, CarModel& out);
/// Every model in the game's assets/cars folder, in file-name order.
std::vector<CarModel> LoadCarModels();
/// The folder holding the car files, found beside or above the running program.
std::string CarFolder();

}  // namespace cs::cars
