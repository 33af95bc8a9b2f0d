#pragma once
// The templates of replays, score popups and the race label atlas, and the replay's hold on skid marks.
namespace cs {

class Node;
class Resources;

void BuildRacePopups(Node& root);
void BuildTextToTexture(Node& root);
/// Registers "UI/RacePopupManager" and "UI/TextToTexture".
void RegisterReplay(Resources& resources);

}  // namespace cs
