#pragma once
// The templates of the shared dialogs: message box, input box, wait overlay, their canvas and the black margins.
#include "engine/scene/resources.h"

namespace cs {

/// Sorting orders: screens and HUD stay below 900; panes of their own use 900, 9800 and 9801.
inline constexpr int kMessageBoxCanvasOrder = 10000;
inline constexpr int kWaitOverlayOrder = 10500;
inline constexpr int kBlackMarginOrder = 20000;

/// Registers "UI/MessageBoxCanvas", "UI/MessageBox", "UI/InputBox", "UI/UIPleaseWait" and "UI/BlackMargin".
void RegisterDialogTemplates(Resources& resources);

}  // namespace cs
