#pragma once
// Fills the course judges' view of a car from the car controller.
#include "events/course/judged_car.h"

#include <vector>

namespace cs {

class DriftCarV4;

/// Copies the car's state of this frame into `out`, reusing its buffers. `wheelSkids` holds the wheels' ground
/// contact points in wheel order, as the car's presentation knows them; fewer than four leave the road check out.
void ReadJudgedCar(const DriftCarV4& car, const std::vector<Vec3>& wheelSkids, JudgedCar& out);

}  // namespace cs
