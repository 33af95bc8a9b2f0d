#pragma once
// Pictures of the interface toolkit: every widget in every state, and the text sample.
#include <string>

namespace cs::tour {

/// Writes interface-widgets.png and interface-text.png into `folder`; returns the number of failures.
int TourInterface(const std::string& folder);

}  // namespace cs::tour
