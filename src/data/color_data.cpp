/*
 * Derives a car paint's template path from matPath: "CarPaintMatte.mat" gives
 * "Material/CarPaintMatte".
 */
#include "data/color_data.h"

#include "core/reflection.h"
#include "data/part_define.h"

namespace cs {

std::string ColorData::GetTempalte() const {
  return "Material/" + ResourceUtils::TrimExtension(matPath);
}

}  // namespace cs
