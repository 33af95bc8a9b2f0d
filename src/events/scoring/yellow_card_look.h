#pragma once
// The look of a battle's yellow card: the object that floats over a car while it holds a warning.
namespace cs {

class Resources;

/// The stored template a card is made from.
inline constexpr const char* kYellowCardTemplate = "YellowCard";

/// Registers "YellowCard": a glowing yellow card, two crossed plates so that it reads from every side.
void RegisterYellowCard(Resources& resources);

}  // namespace cs
