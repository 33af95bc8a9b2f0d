#pragma once
// The AI's templates and developer scenes.
namespace cs {

class Resources;

/// "UI/AI_Info_Pane" and the AI drive rig scene.
void RegisterAI(Resources& resources);

}  // namespace cs
