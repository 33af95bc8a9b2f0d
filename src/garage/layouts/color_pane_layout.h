#pragma once
// The colour picker widget and the garage's paint pane laid out in the theme's widgets.
namespace cs {

class ColorPicker;
class Node;
class PageGarage;

/// The picker as a panel of `kColorPickerSize` under `parent`, pinned at `anchor`.
inline constexpr float kColorPickerWidth = 384, kColorPickerHeight = 424;
ColorPicker& BuildColorPicker(Node& parent, float anchorX, float anchorY, float x, float y);
/// The paint pane under `holder`, wired into the page.
void BuildColorPane(Node& holder, PageGarage& page);

}  // namespace cs
