#pragma once
// The game data's entries in the resource set: the game database "Data/TX Database" and the text records below
// the asset folder (AI cars "AI/<car>"), read from the asset folder's JSON files.
#include "engine/scene/resources.h"

#include <string>

namespace cs {

/// A text asset: the whole file, UTF-8.
struct TextAsset {
  std::string text;
};

/// Registers the database and the text loader, reading below `assetRoot`, and makes `resources` the set the
/// game data loads from.
void RegisterData(Resources& resources, std::string assetRoot);

/// The set RegisterData named; none before.
Resources* DataResources();

}  // namespace cs
