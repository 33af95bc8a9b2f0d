#pragma once
// The templates of the account's own windows.
#include "engine/scene/resources.h"

namespace cs {

/// Registers "UI/BlacklistCanvas" and its row.
void RegisterBackendTemplates(Resources& resources);

}  // namespace cs
