#pragma once
// The layout vocabulary: screens written as a few tens of readable lines, in the theme's widgets.
//
//   auto screen = ui::Screen(root, "Play");
//   page.backButton = screen.back;
//   auto modes = screen.body.Row().Centred().Gap(theme::kGap);
//   page.soloButton = modes.Card("RaceType/SOLO", "Modes/solo");
#include "engine/scene/node.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/theme.h"

#include <string>
#include <string_view>

namespace cs::ui {

class Element;

/// A node being filled with widgets. Containers return a Layout for their inside; widgets return a Ref to
/// the part the screen's code talks to. Texts are term keys ("Category/Term"), shown translated.
class Layout {
 public:
  explicit Layout(Node& node);
  Node& GetNode() const { return *node_; }
  Element& GetElement() const;

  // Containers.
  Layout Row();
  Layout Column();
  Layout Grid(int columns, Vec2 cell);
  /// A vertical list that scrolls, clipped to its rectangle; returns the list's inside.
  Layout Scroll();
  /// A slanted dark panel; returns its padded inside.
  Layout Panel();
  /// An empty box that takes spare room in a row or column.
  Layout Spacer();

  // Arrangement of a container made by Row, Column or Grid.
  Layout& Centred();
  Layout& Gap(float gap);
  Layout& Pad(float padding);
  /// Children stretch across the row's height or the column's width.
  Layout& Stretch();
  /// Fixed size for this node.
  Layout& Size(Vec2 size);
  /// Takes a share of spare room in its row or column.
  Layout& Grow(float share = 1);
  /// Fills its parent, inset by `inset`.
  Layout& Fill(float inset = 0);

  // Widgets.
  Ref<Text> Heading(std::string_view term);
  Ref<Text> Label(std::string_view term);
  Ref<Text> Note(std::string_view term);
  Ref<ui::Button> Button(std::string_view term, std::string_view icon = {});
  /// A dark secondary button.
  Ref<ui::Button> QuietButton(std::string_view term, std::string_view icon = {});
  /// A picture with a title under it (modes, tracks); the picture is the Sprite asset at `picture`.
  Ref<ui::Button> Card(std::string_view titleTerm, std::string_view picture);
  Ref<ui::Button> IconButton(std::string_view icon);
  Ref<ui::Toggle> Toggle(std::string_view term, Ref<ToggleGroup> group = {});
  /// A tab of a tab bar: bright and underlined while on.
  Ref<ui::Toggle> Tab(std::string_view term, Ref<ToggleGroup> group);
  Ref<ToggleGroup> Group(bool allowSwitchOff = false);
  Ref<ui::Slider> Slider(float min, float max, float value);
  Ref<InputField> Field(std::string_view placeholderTerm, ContentType type = ContentType::Standard,
                        bool multiLine = false);
  Ref<ui::Image> Picture(const Sprite& sprite, Vec2 size);

 private:
  Node& Child(std::string_view name);
  Ref<ui::Button> MakeButton(std::string_view term, std::string_view icon, bool loud, Vec2 size);

  Node* node_;
};

/// A screen: a canvas over the whole screen, a header with the back button and the title, and a body.
struct ScreenLayout {
  Ref<Node> root;
  Ref<ui::Button> back;
  Ref<Text> title;
  Layout header;
  Layout body;
};
ScreenLayout Screen(Node& parent, std::string_view titleTerm, int sortingOrder = 0);

/// A dialog: its own canvas above the screens, a scrim that takes every tap beneath it, and a centred
/// panel holding the message and a row for the buttons.
struct DialogLayout {
  Ref<Node> root;
  Ref<Text> message;
  Layout panel;
  Layout buttons;
};
DialogLayout Dialog(Node& parent, std::string_view messageTerm, int sortingOrder = 100);

/// Sorting order of dialogs, above every screen.
inline constexpr int kDialogOrder = 100;

}  // namespace cs::ui
