#pragma once
// A car that holds whatever state a test or tour shot gives it: it is built with the nodes the controller
// needs, and marked as played back so that it never simulates.
#include "car/dynamics/drift_car_v4.h"
#include "data/part_data.h"
#include "engine/scene/node.h"

#include <memory>
#include <string>

namespace cs::test {

inline DriftCarV4& AddPosedCar(Node& parent) {
  Node& node = parent.AddChild("PosedCar");
  CarLayout layout;
  layout.rollCenter = node.AddChild("Body");
  const auto corner = [&](const char* name, float side, float end) {
    const float x = side * layout.wheelTread / 2;
    const float z = end * layout.axleDistance / 2;
    WheelNodes wheel;
    Node& tire = node.AddChild(std::string("tire") + name);
    tire.SetLocalPosition({x, layout.wheelRadius, z});
    wheel.tire = tire;
    Node& top = node.AddChild(std::string("tireTop") + name);
    top.SetLocalPosition({x, 0.67f, z});
    wheel.tireTop = top;
    Node& arm = node.AddChild(std::string("suspension") + name);
    arm.SetLocalPosition({side * 0.35f, 0.32f, z});
    wheel.suspension = arm;
    Node& hub = arm.AddChild(std::string("hub") + name);
    hub.SetLocalPosition({side * 0.4f, 0, 0});
    wheel.hub = hub;
    wheel.wheel = tire.AddChild(std::string("wheel") + name);
    return wheel;
  };
  layout.FL = corner("FL", -1, 1);
  layout.FR = corner("FR", 1, 1);
  layout.RL = corner("RL", -1, -1);
  layout.RR = corner("RR", 1, -1);
  auto& car = node.Add<DriftCarV4>(layout);
  car.SetTogglePlayback(true);
  car.tire.data = std::make_shared<TireData>();
  return car;
}

}  // namespace cs::test
