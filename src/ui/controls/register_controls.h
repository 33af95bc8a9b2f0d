#pragma once
// The templates of the touch controls.

namespace cs {

class Resources;

void RegisterControls(Resources& resources);

}  // namespace cs
