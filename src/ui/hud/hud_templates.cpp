/*
 * Ties the name of each HUD template to the function that builds its nodes. RegisterHud adds the
 * pairs to the resources, and code elsewhere instantiates by name, as SegmentScoreItem::OpenDetail
 * does with SegmentScorePane::kTemplate, so it has to run before the first such call. It also
 * fills two static hooks of PITStop, through which the pit stop opens and fades its pane while
 * handling only nodes.
 */
#include "ui/hud/hud_templates.h"

#include "car/presentation/scene_props.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "events/course/wall_zone_text.h"
#include "ui/hud/battle_score_panes.h"
#include "ui/hud/circuit_score_pane.h"
#include "ui/hud/gymkhana_panes.h"
#include "ui/hud/layouts/hud_layouts.h"
#include "ui/hud/layouts/hud_parts.h"
#include "ui/hud/pause_countdown.h"
#include "ui/hud/pause_pane.h"
#include "ui/hud/player_title.h"
#include "ui/hud/racing_total_score.h"
#include "ui/hud/server_end_pane.h"
#include "ui/hud/session_score_item.h"
#include "ui/hud/solo_score_pane.h"
#include "ui/hud/touge_panes.h"
#include "ui/hud/ui_dial.h"
#include "ui/hud/ui_pit_stop.h"

namespace cs {

namespace {

/// One line of text pinned at a screen point, white until its owner colours it.
void BuildSimpleText(Node& root) {
  ui::ElementOf(root).Pin({0, 0}, {0, 0}, {320, 64});
  hud::Caption(root, 48, ui::FontRole::Heading, {1, 1, 1, 1});
}

}  // namespace

void RegisterHud(Resources& resources) {
  resources.AddTemplate(PauseCountdown::kTemplate, [](Node& root) { BuildPauseCountdown(root); });
  resources.AddTemplate(PausePane::kTemplate, [](Node& root) { BuildPausePane(root); });
  resources.AddTemplate(UIDial::kTemplate, [](Node& root) { BuildRaceHud(root); });
  resources.AddTemplate(SessionScoreItem::kTemplate, [](Node& root) { BuildSessionScoreItem(root); });
  resources.AddTemplate(RacingTotalScore::kTemplate, [](Node& root) { BuildRacingTotalScore(root); });
  resources.AddTemplate(SoloScorePane::kTemplate, [](Node& root) { BuildSoloScorePane(root); });
  // OpenDetail looks for the SegmentScorePane component on the instantiated node itself, so the
  // builder must put it on root; without it the popup is neither filled nor animated.
  resources.AddTemplate(SegmentScorePane::kTemplate, [](Node& root) { BuildSegmentScorePane(root); });
  resources.AddTemplate(UIPITStop::kTemplate, [](Node& root) { BuildPitStop(root); });
  resources.AddTemplate(PlayerTitleCanvas::kTemplate, [](Node& root) { BuildPlayerTitleCanvas(root); });
  resources.AddTemplate(PlayerTitle::kTemplate, [](Node& root) { BuildPlayerTitle(root); });
  resources.AddTemplate(ServerEndPane::kTemplate, [](Node& root) { BuildServerEndPane(root); });
  // Names written out here, unlike the kTemplate constants, are not tied to a class, so renaming
  // one means changing the same text wherever it is instantiated.
  resources.AddTemplate("UI/BattleTip", [](Node& root) { BuildBattleTip(root); });
  resources.AddTemplate("UI/SegmentScoreBrief", [](Node& root) { BuildSegmentScoreBrief(root); });
  resources.AddTemplate("UI/UICurve", [](Node& root) { BuildCurvePlot(root); });
  resources.AddTemplate(BattleTurnScorePane::kTemplate, [](Node& root) { BuildBattleTurnScorePane(root); });
  resources.AddTemplate(BattleFinalScorePane::kTemplate, [](Node& root) { BuildBattleFinalScorePane(root); });
  resources.AddTemplate(CanvasWaitRivalRestart::kTemplate, [](Node& root) { BuildCanvasWaitRivalRestart(root); });
  resources.AddTemplate("UI/TimeAttackUIBar", [](Node& root) { BuildTimeAttackUIBar(root); });
  resources.AddTemplate(TougeScorePane::kTemplate, [](Node& root) { BuildTougeScorePane(root); });
  resources.AddTemplate("UI/GymkhanaUI", [](Node& root) { BuildGymkhanaUI(root); });
  resources.AddTemplate("UI/DonutUI", [](Node& root) { BuildDonutUI(root); });
  resources.AddTemplate(GymkhanaScorePane::kTemplate, [](Node& root) { BuildGymkhanaScorePane(root); });
  resources.AddTemplate("UI/WallZoneText", [](Node& root) { BuildWallZoneText(root); });
  resources.AddTemplate("UI/SimpleText", [](Node& root) { BuildSimpleText(root); });
  // The track's pit stop opens and fades the pit-stop pane.
  PITStop::ShowPane = []() -> Node* {
    // Show may return null, and the hook passes that on as a null node, so whoever calls it has to
    // check the result.
    UIPITStop* pane = UIPITStop::Show();
    return pane ? &pane->GetNode() : nullptr;
  };
  PITStop::FadeOutPane = [](Node& pane) {
    // The hook gets a plain node and finds the component again; a node without a UIPITStop is left
    // as it is.
    if (UIPITStop* shown = pane.Get<UIPITStop>()) shown->FadeOut();
  };
}

}  // namespace cs
