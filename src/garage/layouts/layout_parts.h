#pragma once
// The small builders the garage's hand-laid panes share: a themed panel, a centred label and a pinned box.
#include "engine/scene/node.h"
#include "engine/ui/graphic.h"

#include <string>

namespace cs::layout_parts {

/// A sliced panel image in `colour`, slanted by `slant`.
ui::Image& Panel(Node& node, Vec4 colour, float slant = 0);
/// A centred text that lets the pointer through.
ui::Text& Label(Node& node, float size, ui::FontRole role, Vec4 colour);
/// A child of `parent` pinned at `anchor`, turning about `pivot`.
Node& Box(Node& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size);
/// The same, turning about its anchor.
Node& Box(Node& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size);

}  // namespace cs::layout_parts
