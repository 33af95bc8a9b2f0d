#pragma once
// The templates of the account panes, the reconnect dialog, the progress chooser and the update prompt.
#include "engine/scene/resources.h"

namespace cs {

/// Registers every template under "UI/Account/".
void RegisterAccountTemplates(Resources& resources);

}  // namespace cs
