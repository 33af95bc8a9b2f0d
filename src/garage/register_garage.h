#pragma once
// The garage's scenes.
namespace cs {

class Resources;
void RegisterGarage(Resources& resources);

}  // namespace cs
