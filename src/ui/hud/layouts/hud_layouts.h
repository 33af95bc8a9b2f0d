#pragma once
// Builders of the race HUD's templates; each links its component's fields.

namespace cs {

class Node;

void BuildPauseCountdown(Node& root);
void BuildPausePane(Node& root);
/// The dials of a track scene: the tachometer with its turbo and tire gauges, and the g-force dial.
void BuildRaceHud(Node& root);
void BuildSessionScoreItem(Node& root);
void BuildRacingTotalScore(Node& root);
/// One zone's row of a result pane.
void BuildSegmentScoreRow(Node& root);
void BuildSoloScorePane(Node& root);
void BuildSegmentScorePane(Node& root);
void BuildPitStop(Node& root);
void BuildPlayerTitleCanvas(Node& root);
void BuildPlayerTitle(Node& root);
void BuildServerEndPane(Node& root);
void BuildBattleTip(Node& root);
void BuildSegmentScoreBrief(Node& root);
/// The developer's handling curve plot.
void BuildCurvePlot(Node& root);

}  // namespace cs
