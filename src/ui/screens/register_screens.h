#pragma once
// The menu scenes and the templates of the screens and their dialogs.
#include <string>

namespace cs {

class Resources;

/// Registers "Scenes/UI/Loader", "Main", "Play", "Track" and "Wait", the shared dialog templates, the
/// tutorial and the list item templates; `assetsFolder` (ending in '/') holds the term table and word list.
void RegisterScreens(Resources& resources, std::string assetsFolder = {});

}  // namespace cs
