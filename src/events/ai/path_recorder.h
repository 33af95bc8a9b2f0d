#pragma once
// Recorded driving lines for the authors of AI and course paths: a plain list of positions kept as JSON, and
// the asset form with speeds and headings that a solo run fills frame by frame.
#include "engine/base/fields.h"
#include "engine/base/maths.h"
#include "engine/base/status.h"

#include <string>
#include <vector>

namespace cs {

/// A driven line: positions in order.
class PathRecorder {
 public:
  std::vector<Vec3> points;

  /// <data folder>/Resources/Temp/<name>.json.
  static std::string FilePath(const std::string& name);
  Status SaveToFile(const std::string& name) const;
  /// Overwrites this recorder from the file; on failure it is left as it was.
  Status LoadFromFile(const std::string& name);
  /// Base64 of the packed differences between consecutive points, the first from the origin, as
  /// little-endian floats x, y, z.
  std::string SaveToString() const;
  /// Reads SaveToString's form back; on failure the recorder is left as it was.
  Status LoadFromString(const std::string& str);

  void Fields(FieldVisitor& v) { v("points", points); }
};

/// The asset kept below "Records/": the car's position, speed (km/h) and forward axis once a frame.
struct ManualPathRecorder {
  std::vector<Vec3> points;
  std::vector<float> speeds;
  std::vector<Vec3> headings;

  void Fields(FieldVisitor& v) {
    v("points", points);
    v("speeds", speeds);
    v("headings", headings);
  }
};

}  // namespace cs
