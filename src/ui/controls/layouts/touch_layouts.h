#pragma once
// The layouts of the touch controls and of their layout editors. The race HUD and the editors place each
// scheme's areas through BuildTouchAreas, so that a rectangle stored by an editor lands on the same spot in
// the race: same parent, anchors, pivot and designed placement.
#include "engine/scene/ref.h"

namespace cs {

class Node;
namespace ui {
class Element;
}

enum class TouchScheme { Tilt, Arrows, Wheel };

/// The areas of one scheme; those it lacks stay empty.
struct TouchAreas {
  Ref<ui::Element> throttle, brake, handbrake, reverseCam, left, right, wheel, thumb;
};

/// A full-screen layer pivoted at its centre: the space the areas are placed and measured in.
Node& TouchLayer(Node& parent, const char* name);
/// The scheme's areas in their designed places, single-point anchored and pivoted at their centres.
TouchAreas BuildTouchAreas(Node& layer, TouchScheme scheme);

/// The race HUD's three touch schemes under their manager; instantiated into the HUD's control layer.
void BuildTouchControls(Node& root);
void BuildInputGravityConfig(Node& root);
void BuildInputVirtualArrowConfig(Node& root);
void BuildInputSteerWheelConfig(Node& root);

}  // namespace cs
