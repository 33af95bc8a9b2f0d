#pragma once
// Builders of the race HUD's templates; each links its component's fields.

namespace cs {

class CircuitScorePane;
class Node;

void BuildPauseCountdown(Node& root);
void BuildPausePane(Node& root);
/// The dials of a track scene: the tachometer with its turbo and tire gauges, and the g-force dial.
void BuildRaceHud(Node& root);
void BuildSessionScoreItem(Node& root);
void BuildRacingTotalScore(Node& root);
/// One zone's row of a result pane.
void BuildSegmentScoreRow(Node& root);
/// The zone rows of a result pane inside `rows`: the template row at its top, copied for further rows.
void LayoutZoneRows(Node& rows, CircuitScorePane& list);
void BuildSoloScorePane(Node& root);
void BuildBattleTurnScorePane(Node& root);
void BuildBattleFinalScorePane(Node& root);
void BuildCanvasWaitRivalRestart(Node& root);
void BuildTimeAttackUIBar(Node& root);
void BuildTougeScorePane(Node& root);
void BuildGymkhanaUI(Node& root);
void BuildDonutUI(Node& root);
void BuildGymkhanaScorePane(Node& root);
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
