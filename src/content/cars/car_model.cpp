/*
 * Reads car models from JSON files and evaluates the curves that shape them. The folder is found
 * from the running program, its files are parsed and checked one by one, and a model that passes
 * has its body shifted relative to the axles. The checks come before the shift and guarantee the
 * rising keys that curve sampling relies on.
 */
#include "content/cars/car_model.h"

#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/base/log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace cs::cars {

float Profile::At(float z) const {
  if (keys.empty()) return 0;
  if (z <= keys.front()[0]) return keys.front()[1];
  if (z >= keys.back()[0]) return keys.back()[1];
  const auto next = std::upper_bound(keys.begin(), keys.end(), z,
                                     [](float value, const std::array<float, 2>& key) { return value < key[0]; });
  // z now lies strictly between the first and last key, so `next` is neither begin nor end, and i
  // + 1 is a valid key.
  const std::size_t i = static_cast<std::size_t>(next - keys.begin()) - 1;
  // Monotone cubic (Fritsch–Carlson) through the keys: smooth, and never overshoots a flat stretch.
  auto slope = [&](std::size_t k) {
    return (keys[k + 1][1] - keys[k][1]) / std::max(1e-5f, keys[k + 1][0] - keys[k][0]);
  };
  auto tangent = [&](std::size_t k) {
    if (k == 0) return slope(0);
    if (k + 1 >= keys.size()) return slope(keys.size() - 2);
    const float a = slope(k - 1), b = slope(k);
    // A peak, dip or flat neighbour gets a level tangent, which also keeps zero out of the
    // divisions below. Otherwise the harmonic mean leans to the gentler slope: 1 and 3 give 1.5.
    if (a * b <= 0) return 0.0f;
    return 2 / (1 / a + 1 / b);
  };
  const float h = keys[i + 1][0] - keys[i][0];
  const float t = (z - keys[i][0]) / h;
  const float t2 = t * t, t3 = t2 * t;
  // Tangents are per metre while t runs from 0 to 1, hence the factor h. Keys (0, 0), (1, 1), (2,
  // 1) at z = 0.5 give 0.125 + 0.5 = 0.625.
  return (2 * t3 - 3 * t2 + 1) * keys[i][1] + (t3 - 2 * t2 + t) * h * tangent(i) + (-2 * t3 + 3 * t2) * keys[i + 1][1] +
         (t3 - t2) * h * tangent(i + 1);
}

// Call once per model: bodyShift stays set for FrontZ and RearZ, so a second call would move
// everything again. A shift of -0.1 takes a line at 1.78 to 1.68; the axles stay put.
void ShiftBody(CarModel& model) {
  const float d = model.bodyShift;
  if (d == 0) return;
  for (Profile* profile : {&model.deck, &model.roof, &model.belt, &model.sill, &model.plan, &model.roofWidth})
    for (auto& key : profile->keys) key[0] += d;
  PanelLines& l = model.lines;
  for (float* line : {&l.frontBumper, &l.rearBumper, &l.doorFront, &l.doorRear, &l.windscreenBase, &l.roofFront,
                      &l.roofRear, &l.deckFront, &l.cPillarFront, &l.bPillar})
    *line += d;
}

// After a failure `out` may hold parsed but unshifted values, so the caller should discard it.
Status LoadCarModel(const std::string& path, CarModel& out) {
  const auto text = ReadAllText(path, 1u << 20);
  if (!text) return Status::Failure(path + ": cannot be read");
  if (Status read = FromJson(*text, out); !read) return Status::Failure(path + ": " + read.Message());
  for (const Profile* profile : {&out.deck, &out.roof, &out.belt, &out.sill, &out.plan, &out.roofWidth}) {
    if (profile->keys.size() < 2) return Status::Failure(path + ": every profile needs at least two keys");
    for (std::size_t k = 1; k < profile->keys.size(); ++k)
      if (!(profile->keys[k][0] > profile->keys[k - 1][0]))
        return Status::Failure(path + ": profile keys must run from the tail forwards");
  }
  // The negated form also rejects NaN, which fails every comparison.
  if (!(out.length > 2 && out.length < 8 && out.wheelbase > 1 && out.wheelbase < out.length))
    return Status::Failure(path + ": length and wheelbase are out of range");
  if (!(out.wheelRadius > 0.2f && out.archRadius > out.wheelRadius))
    return Status::Failure(path + ": the arch must be larger than the wheel");
  if (!(std::abs(out.bodyShift) < 0.5f)) return Status::Failure(path + ": the body shift is out of range");
  ShiftBody(out);
  return Status::Success();
}

std::string CarFolder() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (std::filesystem::is_directory(dir / "assets" / "cars", error)) return (dir / "assets" / "cars").string();
      // The root is its own parent, so without this break the walk would never end.
      if (dir == dir.parent_path()) break;
    }
  }
  return "assets/cars";
}

std::vector<CarModel> LoadCarModels() {
  std::vector<CarModel> models;
  const std::string folder = CarFolder();
  for (const auto& file : ListFolder(folder)) {
    // The length test also keeps size() - 5 from wrapping round on short names.
    if (file.size() < 6 || file.substr(file.size() - 5) != ".json") continue;
    CarModel model;
    // A bad file is logged and skipped, so the remaining models still load.
    if (Status loaded = LoadCarModel((std::filesystem::path(folder) / file).string(), model); !loaded) {
      Log::Error("{}", loaded.Message());
      continue;
    }
    models.push_back(std::move(model));
  }
  return models;
}

}  // namespace cs::cars
