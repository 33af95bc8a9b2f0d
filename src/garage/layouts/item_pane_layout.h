#pragma once
// The garage's item strip cells and the item pane laid out in the theme's widgets.
#include "engine/scene/node.h"

namespace cs {

class PageGarage;
class UI_GarageTireButton;

inline constexpr const char* kPartItemTemplate = "UI/PartItem";
inline constexpr const char* kPartItemSpliterTemplate = "UI/PartItemSpliter";
inline constexpr const char* kPartItemCornerTemplate = "UI/PartItemCornerText";

void BuildPartItem(Node& root);
void BuildPartItemSpliter(Node& root);
void BuildPartItemCornerText(Node& root);

/// The strip of cells along the bottom of a garage pane.
class UI_PartItemList;
UI_PartItemList& BuildStrip(Node& root);

/// The pane under `holder`, wired into the page.
void BuildItemPane(Node& holder, PageGarage& page);
/// The exterior section's tire button at the lower right, above the repairs.
UI_GarageTireButton& BuildTireButton(Node& holder);
/// The chassis settings pane at the right.
void BuildConfigPane(Node& holder, PageGarage& page);
/// The engine section: figures board, menu and the engine and kit choice.
void BuildEnginePane(Node& holder, PageGarage& page);
/// The small buttons that follow the car's part positions.
void BuildPointSelector(Node& holder, PageGarage& page);

}  // namespace cs
