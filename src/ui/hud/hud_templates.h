#pragma once
// The race HUD's templates under "UI/".

namespace cs {

class Resources;

void RegisterHud(Resources& resources);

}  // namespace cs
