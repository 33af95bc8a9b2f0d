#pragma once
// The layouts of the menu scenes and their templates.
#include "engine/scene/resources.h"

namespace cs {

void BuildLoaderScene(Node& root);
void BuildWaitScene(Node& root);
void BuildMainScene(Node& root);
void BuildPlayScene(Node& root);
void BuildTrackScene(Node& root);
void BuildTrackItem(Node& root);
void BuildTutorial(Node& root);
void BuildSceneLoader(Node& root);
void BuildCloudSaveDialog(Node& root);
void BuildRewardPanel(Node& root);

}  // namespace cs
