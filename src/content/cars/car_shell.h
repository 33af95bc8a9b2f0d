#pragma once
// The body shell: one smooth loft from the model's profile curves, mirrored, cut into panels.
#include "content/cars/car_model.h"
#include "content/cars/mesh_builder.h"

#include <map>
#include <string>
#include <vector>

namespace cs::cars {

/// How a body kit displaces and extends the stock panels. Zero is the stock body.
struct BodyKit {
  float frontLip = 0;  // bumper reaches this much lower, metres
  float rearLip = 0;
  float skirtDrop = 0;  // sills reach lower between the arches
  float archFlare = 0;  // arches stand out this far
  bool bonnetVents = false;
  bool openMouth = false;  // one wide intake with a splitter in place of the stock grille and fog lamps
  bool diffuser = false;   // finned black panel under the rear bumper, strakes along the skirts
  bool rearDucts = false;  // black outlets in the rear bumper's corners behind the wheels
  bool rivets = false;     // the flares are bolted-on over-fenders with a row of rivets
};
BodyKit KitFor(int kit);
/// The kit as it fits `model`: no flares or deeper skirts where the model builds its wings or sills in.
BodyKit KitFor(const CarModel& model, int kit);

/// How finely the shell is sampled: the close-up car, a rival, or a car far away.
struct ShellDetail {
  int stations = 48;   // along the length, before the panel lines are added
  int rowStep = 1;     // keep every n-th row of the section
  bool panels = true;  // cut into panels with gaps; otherwise one mesh
  bool arches = true;  // lips and dark wells round the wheels
};

/// Samples the loft for placing details on it. Right half (x ≥ 0); the left is its mirror.
class ShellShape {
 public:
  ShellShape(const CarModel& model, const BodyKit& kit);
  /// Section at z: (x, y) from the sill's inner edge round to the roof's centre line.
  std::vector<Vec2> Section(float z) const;
  /// The group each section point belongs to, and where it lies within its group (0…1).
  static int GroupCount();
  int RowCount() const;
  /// Outer x of the side at height y (between sill and crease).
  float SideX(float z, float y) const;
  /// Height of the top surface (bonnet, roof or boot) at z and x.
  float TopY(float z, float x) const;
  /// z of the nose (front) or tail face at x, y: the face is a rounded pillow standing out of the end section,
  /// furthest out in its middle and curling back into the sides, the bonnet and the chin.
  float FaceZ(bool front, float x, float y) const;
  /// How far the face stands out of the end section at its middle: the nose is rounder than the tail.
  static float EndDepth(bool front) { return front ? 0.1f : 0.05f; }
  /// The share of the depth at a point of the end section (x, y) of a face whose row at height y reaches out to
  /// `rowX`, between the face's bottom and top heights.
  static float EndBulge(float x, float rowX, float y, float bottom, float top);
  /// The tip of the nose or tail, where the face stands out furthest.
  float FrontZ() const { return model_.FrontZ(); }
  float RearZ() const { return model_.RearZ(); }
  /// z of the last section before the nose or tail face.
  float EndSectionZ(bool front) const { return front ? FrontZ() - EndDepth(true) : RearZ() + EndDepth(false); }
  const CarModel& Model() const { return model_; }
  const BodyKit& Kit() const { return kit_; }
  /// Section point index where each group starts; the last entry is the centre-line point.
  std::vector<int> groupStart;
  std::vector<int> rowGroup;  // group of the segment starting at each point

 private:
  CarModel model_;
  BodyKit kit_;
};

/// Everything the shell yields: panels by node name, the glass, and the merged body for far views.
struct ShellMeshes {
  std::map<std::string, MeshBuilder> panels;  // "mainBody", "bonnet", "doorL", …
  MeshBuilder glass;
};

ShellMeshes BuildShell(const ShellShape& shape, const ShellDetail& detail);

/// Names of the panels the shell is cut into, in a fixed order.
const std::vector<std::string>& PanelNames();

/// One uv unit in metres on the body atlas: the length and the whole girth fit in 0…1 with room to spare.
inline constexpr float kBodyUvMetres = 6.4f;

}  // namespace cs::cars
