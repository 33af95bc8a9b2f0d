#pragma once
// The JSON file of one track: centre line, zones, clipping targets, walls, scenery, light and palette.
#include "engine/base/fields.h"
#include "engine/base/status.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace cs {

/// One piece of the centre line: a straight (`radius` 0) or an arc; a negative `angle` turns left.
struct TrackSegment {
  float length = 0;  // m, straights
  float radius = 0;  // m, arcs
  float angle = 0;   // degrees, arcs; negative turns left
  float rise = 0;    // m the road climbs over the piece
  float width = 0;   // m; 0 or the track's width (a piece of its own width is refused)
  /// The scored zone on this piece: "Acceleration", "LeftTurn", "RightTurn", "LeftTransition",
  /// "RightTransition", or empty for none.
  std::string zone;
  /// Concrete wall along this piece: "left", "right", "both" or empty.
  std::string wall;
  /// A clipping row ("zone") or point ("point") on this piece, on its "inside" or "outside".
  std::string clipping;
  std::string clippingSide = "inside";
  /// A wall zone (touch-and-go) along this piece's wall.
  bool touchAndGo = false;
  /// Braking costs nothing here.
  bool canDaccel = false;
  /// The piece's landmark: "tower", "banner", "stand", "mast", "pit", "building", "crane" or empty for the default
  /// of its kind.
  std::string landmark;

  void Fields(FieldVisitor& v) {
    v("length", length);
    v("radius", radius);
    v("angle", angle);
    v("rise", rise);
    v("width", width);
    v("zone", zone);
    v("wall", wall);
    v("clipping", clipping);
    v("clippingSide", clippingSide);
    v("touchAndGo", touchAndGo);
    v("canDaccel", canDaccel);
    v("landmark", landmark);
  }
};

/// Light and time of day.
struct TrackLight {
  std::array<float, 3> sunDirection{-0.45f, -0.55f, 0.7f};
  std::array<float, 3> sunColour{3.2f, 2.75f, 2.2f};
  std::array<float, 3> skyZenith{0.10f, 0.24f, 0.62f};
  std::array<float, 3> skyHorizon{0.62f, 0.72f, 0.86f};
  float ambient = 1.6f;
  float fogDensity = 0.004f;

  void Fields(FieldVisitor& v) {
    v("sunDirection", sunDirection);
    v("sunColour", sunColour);
    v("skyZenith", skyZenith);
    v("skyHorizon", skyHorizon);
    v("ambient", ambient);
    v("fogDensity", fogDensity);
  }
};

/// The venue's colours, "#rrggbb".
struct TrackPalette {
  std::string asphalt = "#3a3b3f";
  std::string ground = "#6f8a4a";
  std::string concrete = "#c9c4b8";
  std::string accent = "#f26b1d";
  std::string cool = "#2fb3c6";
  std::string foliage = "#4f7a32";  // tree crowns
  std::string verge = "#5c7c3a";    // the strips beside the road: grass, or a pavement in town
  /// Further ground materials laid in patches over `ground`: grass, gravel, dry earth, concrete.
  std::vector<std::string> patches;

  void Fields(FieldVisitor& v) {
    v("asphalt", asphalt);
    v("ground", ground);
    v("concrete", concrete);
    v("accent", accent);
    v("cool", cool);
    v("foliage", foliage);
    v("verge", verge);
    v("patches", patches);
  }
};

/// The scoring constants of the track, as the scorer reads them.
struct TrackScoring {
  std::vector<float> turnScores;
  std::vector<float> turnAngles;  // signed, left negative
  std::vector<float> fluencyScores;

  void Fields(FieldVisitor& v) {
    v("turnScores", turnScores);
    v("turnAngles", turnAngles);
    v("fluencyScores", fluencyScores);
  }
};

/// A gymkhana element placed beside the centre line: a donut circle ("donut"), a clipping gate ("gate", its boxes
/// along `length` metres) or a stop box ("stop", parking along the road).
struct TrackGymkhanaElement {
  std::string kind;
  float distance = 0;  // m along the centre line
  float side = 0;      // m to the right of it; negative is left
  float length = 30;   // m, gates
  float score = 0;     // 0 keeps the element's default

  void Fields(FieldVisitor& v) {
    v("kind", kind);
    v("distance", distance);
    v("side", side);
    v("length", length);
    v("score", score);
  }
};

struct TrackFile {
  std::int32_t id = 0;
  std::string name;         // scene name, "Scenes/Map/" + name
  std::string circuitName;  // course path, "PathTrainning/" + circuitName
  float width = 12;         // m
  float spacing = 2.5f;     // m between course points
  float runUp = 12;         // m from point 0 to the start spots
  std::vector<TrackSegment> segments;
  TrackLight light;
  TrackPalette palette;
  TrackScoring scoring;
  std::uint32_t seed = 1;  // scenery placement
  float hills = 9;         // m, height of the terrain's hills away from the road; 0 lays a flat lot
  /// The far scenery: "docks" (containers and cranes), "mountains" (high ridges only), "hills" (low ridges) or
  /// "city" (tower blocks with lit windows, and stars).
  std::string skyline = "docks";
  /// Trees every 100 m of road on each side, set back beyond the verges; 0 plants none.
  float trees = 0;
  std::vector<TrackGymkhanaElement> gymkhana;

  void Fields(FieldVisitor& v) {
    v("id", id);
    v("name", name);
    v("circuitName", circuitName);
    v("width", width);
    v("spacing", spacing);
    v("runUp", runUp);
    v("segments", segments);
    v("light", light);
    v("palette", palette);
    v("scoring", scoring);
    v("seed", seed);
    v("hills", hills);
    v("skyline", skyline);
    v("trees", trees);
    v("gymkhana", gymkhana);
  }
};

/// Reads a track file's text; the error names `source` and the fault.
Status ReadTrackFile(std::string_view text, std::string_view source, TrackFile& out);

}  // namespace cs
