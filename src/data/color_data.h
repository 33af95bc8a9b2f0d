#pragma once
// A car's paint: material kind and path, and the body, hose and roll-cage colours.
#include "core/color32.h"
#include "engine/base/fields.h"

#include <string>

namespace cs {

class ColorData {
 public:
  std::int32_t matType = 0;
  /// The paint material below "Material/".
  std::string matPath;
  Color32 body{255, 255, 255, 255};
  Color32 hose{255, 255, 255, 255};
  Color32 rollGage{255, 255, 255, 255};

  void Fields(FieldVisitor& v) {
    v("matType", matType);
    v("matPath", matPath);
    v("body", body);
    v("hose", hose);
    v("rollGage", rollGage);
  }
  ColorData Clone() const { return *this; }
  /// The material's template path: "Material/" and the path without its extension.
  std::string GetTempalte() const;
};

}  // namespace cs
