#pragma once
// The car's effect templates: tyre smoke, grass spray, wheel sparks and the collision spark burst.

namespace cs {

class Resources;

/// Registers "FX/TyreSmoke", "FX/TyreGrass", "FX/SparkParticle" and "FX/hitSpark".
void RegisterCarEffects(Resources& resources);

}  // namespace cs
