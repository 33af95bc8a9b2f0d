#pragma once
// The interface's one theme: colours, the 8-unit grid, sizes, type and icons. Layouts use these names,
// never raw colours or pixel offsets.
#include "engine/base/maths.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"

namespace cs::theme {

// The grid, in canvas units of the 1280 × 720 reference.
inline constexpr float kGrid = 8;
inline constexpr float kGap = 2 * kGrid;
inline constexpr float kPadding = 3 * kGrid;
inline constexpr float kTouchTarget = 8 * kGrid;  // nothing pressable is smaller
inline constexpr float kSlant = 2 * kGrid;        // how far a panel's top edge leans right of its bottom
inline constexpr float kHeaderHeight = 12 * kGrid;
inline constexpr float kButtonWidth = 28 * kGrid;
inline constexpr Vec2 kCardSize{36 * kGrid, 30 * kGrid};
inline constexpr float kFieldWidth = 40 * kGrid;
inline constexpr float kSliderWidth = 40 * kGrid;

// Type sizes.
inline constexpr float kHeadingSize = 44;
inline constexpr float kTitleSize = 30;
inline constexpr float kBodySize = 24;
inline constexpr float kSmallSize = 19;

// Colours, straight alpha.
inline constexpr Vec4 kPanel{0.035f, 0.04f, 0.05f, 0.82f};  // near-black, translucent: the car stays in view
inline constexpr Vec4 kPanelRaised{0.09f, 0.10f, 0.12f, 0.90f};
inline constexpr Vec4 kScrim{0, 0, 0, 0.62f};            // behind a dialog
inline constexpr Vec4 kDialog{0.06f, 0.065f, 0.08f, 1};  // a dialog hides what it covers
inline constexpr Vec4 kText{1, 1, 1, 1};
inline constexpr Vec4 kTextDim{0.70f, 0.73f, 0.78f, 1};
inline constexpr Vec4 kAccent{1.0f, 0.42f, 0.06f, 1};  // hot orange: the action to take
inline constexpr Vec4 kAccentPressed{0.78f, 0.30f, 0.02f, 1};
inline constexpr Vec4 kCool{0.10f, 0.84f, 1.0f, 1};  // cyan: what is chosen or live
inline constexpr Vec4 kDisabled{0.30f, 0.31f, 0.34f, 0.85f};
inline constexpr Vec4 kDisabledText{0.55f, 0.56f, 0.60f, 1};

// Icons, from the icon font.
inline constexpr const char* kIconBack = "\uf060";
inline constexpr const char* kIconPlay = "\uf04b";
inline constexpr const char* kIconCar = "\uf1b9";
inline constexpr const char* kIconSettings = "\uf013";
inline constexpr const char* kIconCheck = "\uf00c";
inline constexpr const char* kIconClose = "\uf00d";
inline constexpr const char* kIconTrophy = "\uf091";
inline constexpr const char* kIconUser = "\uf007";
inline constexpr const char* kIconShop = "\uf07a";
inline constexpr const char* kIconPaint = "\uf1fc";
inline constexpr const char* kIconWrench = "\uf0ad";
inline constexpr const char* kIconLock = "\uf023";
inline constexpr const char* kIconGlobe = "\uf0ac";

/// The theme's own pictures, drawn by the game into the shared atlas.
ui::Sprite PanelSprite();  // solid, soft-edged: panels, buttons, bars
ui::Sprite FrameSprite();  // an outline: the selected mark
ui::Sprite DiscSprite();   // a round knob
ui::Sprite ShadeSprite();  // dark at the bottom, clear at the top: under headers and pictures

/// State tints of the theme's widgets.
ui::StateColours ButtonColours();  // orange action buttons
ui::StateColours QuietColours();   // dark secondary buttons and cards
ui::StateColours LabelColours();   // their text

}  // namespace cs::theme
