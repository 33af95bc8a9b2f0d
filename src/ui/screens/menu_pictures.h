#pragma once
// The pictures of the mode and track cards and of the tutorial's pages, painted when first shown: each mode as a
// small scene of drifting cars, each track as a map of its real course path, each tutorial page as the move it
// teaches.
#include "engine/render/image.h"

#include <string_view>

namespace cs {

class Resources;

inline constexpr int kTutorialPages = 4;

/// Registers the "Modes/…" and "Tutorial/page1…4" pictures and the loader of the "SceneImage/…" track pictures.
void RegisterMenuPictures(Resources& resources);

/// A mode card's picture ("solo", "battle", "touge", "gymkhana", "practice", "championship", "multiplayer",
/// "tutorial"); an unknown name paints an empty road.
Image PaintModePicture(std::string_view mode);
/// The picture of the tutorial's page 1 to `kTutorialPages`; another number paints bare tarmac.
Image PaintTutorialPicture(int page);
/// A track card's picture: the course named `trackName` from above, or hills with a winding road when the
/// game has no course of that name.
Image PaintTrackPicture(Resources& resources, std::string_view trackName);

}  // namespace cs
