#pragma once
// The frame of a window that sits over a screen: a scrim that takes every tap beneath it and a slanted dialog
// panel in the middle, for the panes that lay out their own contents.
#include "engine/base/maths.h"

#include <string_view>

namespace cs {
class Node;
namespace ui {
class Layout;
}

/// Fills `root` with the children "Scrim" and "Panel" (centred, `size`); returns the panel.
Node& ModalWindow(Node& root, Vec2 size);

/// A scrolled list that takes the window's spare height in `column`, holding one row named `rowName` that the
/// window copies for each entry; returns that row.
Node& ModalList(ui::Layout& column, std::string_view rowName);

}  // namespace cs
