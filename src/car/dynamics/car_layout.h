#pragma once
// What the simulation needs of a built car: its dimensions and the nodes it moves and poses. The car assembly
// fills it from the car model; the simulation never looks for nodes by itself.
#include "engine/scene/ref.h"

namespace cs {

class Node;

/// The nodes of one wheel corner.
struct WheelNodes {
  Ref<Node> tire;        // the wheel as the movement model follows it
  Ref<Node> tireTop;     // top of the spring-damper unit; the ground ray starts here
  Ref<Node> wheel;       // the visible wheel, squashed when bottoming out (front wheels only)
  Ref<Node> suspension;  // the arm, turned about its pivot
  Ref<Node> hub;         // the hub; its local x is its offset from the arm pivot, never 0
};

/// The chassis set-up the suspension reads.
struct ChassisSetup {
  bool rearSolidAxle = false;
  float camberF = 0;
  float camberR = 0;
  float kpi = 0;
  bool showCase = false;  // a display car: the step runs but moves nothing
};

struct CarLayout {
  float axleDistance = 2.55f;  // wheelbase, metres
  float wheelTread = 1.5f;     // left to right wheel distance, metres
  float wheelRadius = 0.316f;  // metres
  WheelNodes FL, FR, RL, RR;
  Ref<Node> rollCenter;  // the body root, hidden while the idle placeholder shows
  ChassisSetup chassis;
};

}  // namespace cs
