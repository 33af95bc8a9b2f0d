/*
 * Draws a live table of the AI driver's scores, one row per candidate, one cell per score term and
 * one for the total. BuildAIInfoPane creates the nodes once and leaves the pane holding references
 * to its rows. Each LateUpdate then reads the driver's score table, finds the extremes of every
 * column, and colours a copy of each row by where its values lie between them. The row passes
 * value and colour on to its cells. A last row shows the spread of each column, and the line below
 * it the car's drift.
 */
#include "events/ai/debug_ai_info_pane.h"

#include "car/dynamics/drift_car_v4.h"
#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/theme.h"
#include "events/ai/drift_car_ai.h"

#include <fmt/format.h>
#include <algorithm>
#include <limits>

namespace cs {

namespace {

constexpr Vec2 kCell{64, 22};  // canvas units
constexpr float kTitleWidth = 36;
constexpr float kGap = 2;
constexpr float kFontSize = 14;
constexpr int kRows = AIScoreTable::kCount + 1;  // the candidates and the spread
constexpr float kBrightCell = 0.45f;             // a cell's brightness, 0 … 1, above which its number is dark
constexpr Vec4 kTextOnBright{0.02f, 0.02f, 0.03f, 1};
// Same order as the `cells` array in BuildAIInfoPane, since one index picks both the heading and
// the cell under it.
constexpr const char* kColumns[] = {"path", "speed", "angle", "extra", "moveDir", "total"};

using Term = float AIScoreSeg::*;
// Runs parallel to kTermColours: index t must mean the same term in both, or a score would tint
// another column.
constexpr Term kTerms[] = {&AIScoreSeg::score_path, &AIScoreSeg::score_speed, &AIScoreSeg::score_angle,
                           &AIScoreSeg::score_extra, &AIScoreSeg::score_moveDir};
using TermColour = Vec4 AIScoreSeg::*;
constexpr TermColour kTermColours[] = {&AIScoreSeg::color_path, &AIScoreSeg::color_speed, &AIScoreSeg::color_angle,
                                       &AIScoreSeg::color_extra, &AIScoreSeg::color_moveDir};

/// How far `value` lies from `low` to `high`, 0 when they are equal.
float Share(float value, float low, float high) {
  // The equality test also keeps a column of identical scores from dividing by zero. For example,
  // 3 between 2 and 6 gives 0.25.
  return low == high ? 0.0f : Clamp01((value - low) / (high - low));
}

ui::Text& SmallText(Node& node, ui::HorizontalAlign align) {
  auto& text = node.Add<ui::Text>();
  text.SetFontSize(kFontSize);
  text.SetWrap(false);
  text.SetRichText(false);
  text.SetAlignment(align, ui::VerticalAlign::Middle);
  return text;
}

}  // namespace

// The background and the number are looked up once, so both must already exist; the builder adds
// this component after them. The number is the first text found under a child.
void DebugeAI_VT::OnCreate() {
  if (auto* own = GetNode().Get<ui::Image>()) image = *own;
  for (Node& child : GetNode().Children()) {
    if (auto* found = child.GetInChildren<ui::Text>()) {
      text = *found;
      break;
    }
  }
}

void DebugeAI_VT::SetValue(Vec4 color, float v) {
  if (ui::Image* background = image.TryGet()) background->SetColour(color);
  if (ui::Text* number = text.TryGet()) {
    number->SetText(fmt::format("{:.2f}", v));
    // White reads on the dark cells, black on the bright greens; a minus sign is too thin for anything less.
    const float brightness = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
    // With pure green the switch comes at about 0.63 (0.45 / 0.7152); pure blue reaches only 0.07,
    // so the term cells of the candidates keep the light text.
    number->SetColour(brightness > kBrightCell ? kTextOnBright : theme::kText);
  }
}

void DebugAI_Seg::OnStart() {
  if (Node* shown = highlight.TryGet()) shown->SetActive(false);
}

void DebugAI_Seg::SetValues(const AIScoreSeg& s, bool best) {
  auto set = [](const Ref<DebugeAI_VT>& cell, Vec4 colour, float value) {
    if (DebugeAI_VT* c = cell.TryGet()) c->SetValue(colour, value);
  };
  set(vtPath, s.color_path, s.score_path);
  set(vtSpeed, s.color_speed, s.score_speed);
  set(vtAngle, s.color_angle, s.score_angle);
  set(vtExtra, s.color_extra, s.score_extra);
  set(vtMoveDir, s.color_moveDir, s.score_moveDir);
  set(vtTotal, s.color_total, s.score_tatal());
  if (Node* shown = highlight.TryGet()) shown->SetActive(best);
}

void DebugAI_InfoPane::LateUpdate() {
  if (DriftCarV4* shown = car.TryGet()) {
    if (ui::Text* text = driftText.TryGet()) {
      text->SetText(shown->toggleDrift ? fmt::format("{:.4f}", shown->angleDrift) : std::string("Straighen!!"));
    }
  }
  // The drift line above needs only the car; without a driver the rows keep what they last showed.
  DriftCarAI* driver = ai.TryGet();
  if (!driver) return;
  const auto& segs = driver->scoreTable().segs;
  for (Term term : kTerms) {
    // Reset every frame so that old extremes don't linger. lowest() is the most negative float,
    // whereas min() is a tiny positive one and would hide a column of negative scores.
    maxSeg.*term = std::numeric_limits<float>::lowest();
    minSeg.*term = std::numeric_limits<float>::max();
  }
  if (!titleSet) {
    for (std::size_t i = 0; i < segments.size(); ++i) {
      if (DebugAI_Seg* row = segments[i].TryGet()) {
        if (ui::Text* title = row->title.TryGet()) title->SetText(segs[i].title);
      }
    }
    titleSet = true;
  }
  std::size_t best = 0;
  float lowestTotal = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < segs.size(); ++i) {
    for (Term term : kTerms) {
      maxSeg.*term = std::max(maxSeg.*term, segs[i].*term);
      minSeg.*term = std::min(minSeg.*term, segs[i].*term);
    }
    // Strictly greater, so on a tie the earlier row keeps the highlight.
    if (segs[i].score_tatal() > segs[best].score_tatal()) best = i;
    lowestTotal = std::min(lowestTotal, segs[i].score_tatal());
  }
  const float highestTotal = segs[best].score_tatal();
  for (std::size_t i = 0; i < segs.size(); ++i) {
    // A copy, because the colours are the pane's own and the driver's table is only read.
    AIScoreSeg shown = segs[i];
    for (std::size_t t = 0; t < std::size(kTerms); ++t) {
      // Shaded within its own column: scores of 2, 3 and 6 get blues of 0, 0.25 and 1.
      shown.*kTermColours[t] = {0, 0, Share(segs[i].*kTerms[t], minSeg.*kTerms[t], maxSeg.*kTerms[t]), 1};
    }
    shown.color_total = {0, Share(segs[i].score_tatal(), lowestTotal, highestTotal), 0, 1};
    if (DebugAI_Seg* row = segments[i].TryGet()) row->SetValues(shown, i == best);
  }
  float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
  for (Term term : kTerms) {
    // The spread tells how much a term separates the candidates; a term equal for all of them has
    // 0.
    ranSeg.*term = maxSeg.*term - minSeg.*term;
    lo = std::min(lo, ranSeg.*term);
    hi = std::max(hi, ranSeg.*term);
  }
  for (std::size_t t = 0; t < std::size(kTerms); ++t) {
    // Here the terms are compared with each other: the widest spread is full green, the narrowest
    // black.
    ranSeg.*kTermColours[t] = {0, Share(ranSeg.*kTerms[t], lo, hi), 0, 1};
  }
  ranSeg.color_total = {0, 0, 0, 1};
  // The total here is score_tatal() of the spreads, not highestTotal less lowestTotal.
  if (DebugAI_Seg* row = range.TryGet()) row->SetValues(ranSeg, false);
}

// Leaves `car` and `ai` unset; the table stays unfilled until the pane has its `ai`.
void BuildAIInfoPane(Node& root) {
  auto& pane = root.Add<DebugAI_InfoPane>();
  const float width = kTitleWidth + 6 * (kCell.x + kGap) + 2 * kGap;
  // Two lines more than kRows: the header above and the drift line below.
  const float height = (kRows + 2) * (kCell.y + kGap) + 2 * kGap;
  ui::ElementOf(root).Pin({0, 1}, {theme::kGap, -theme::kGap}, {width, height});
  auto& back = root.Add<ui::Image>();
  back.SetSprite(theme::PanelSprite());
  back.SetType(ui::ImageType::Sliced);
  back.SetColour({0.02f, 0.02f, 0.03f, 0.8f});

  // Top-left placement inside the pane, in canvas units from its top-left corner.
  auto place = [&](Node& node, float x, float y, Vec2 size) {
    ui::Element& e = ui::ElementOf(node);
    e.SetAnchors({0, 1}, {0, 1});
    e.SetPivot({0, 1});
    // y is negated because callers measure downwards while the canvas counts upwards.
    e.SetAnchoredPosition({x, -y});
    e.SetSizeDelta(size);
  };
  // The header starts at x 0 but the rows at kGap, so the gap is added here to line the names up
  // with the cells.
  const float left = kGap + kTitleWidth;
  Node& header = root.AddChild("header");
  place(header, 0, kGap, {width, kCell.y});
  for (int c = 0; c < 6; ++c) {
    Node& name = header.AddChild(kColumns[c]);
    place(name, left + c * (kCell.x + kGap), 0, kCell);
    SmallText(name, ui::HorizontalAlign::Centre).SetText(kColumns[c]);
  }
  for (int r = 0; r < kRows; ++r) {
    const bool spread = r == kRows - 1;
    Node& rowNode = root.AddChild(spread ? "spread" : fmt::format("row {}", r));
    place(rowNode, kGap, kGap + (r + 1) * (kCell.y + kGap), {width - 2 * kGap, kCell.y});
    auto& row = rowNode.Add<DebugAI_Seg>();
    Node& highlight = rowNode.AddChild("highlight");
    place(highlight, 0, 0, {width - 2 * kGap, kCell.y});
    auto& mark = highlight.Add<ui::Image>();
    mark.SetSprite(theme::PanelSprite());
    mark.SetType(ui::ImageType::Sliced);
    mark.SetColour(theme::kAccent);
    row.highlight = highlight;
    Node& title = rowNode.AddChild("title");
    place(title, 4, 0, {kTitleWidth - 6, kCell.y});
    row.title = SmallText(title, ui::HorizontalAlign::Left);
    // Set here because LateUpdate titles only the rows in `segments`.
    if (spread) row.title->SetText("±");
    Ref<DebugeAI_VT>* cells[] = {&row.vtPath, &row.vtSpeed, &row.vtAngle, &row.vtExtra, &row.vtMoveDir, &row.vtTotal};
    for (int c = 0; c < 6; ++c) {
      Node& cell = rowNode.AddChild(kColumns[c]);
      // Inset by 2 above and below, which leaves the highlight visible around the cells of the
      // best row.
      place(cell, kTitleWidth + c * (kCell.x + kGap), 2, {kCell.x, kCell.y - 4});
      cell.Add<ui::Image>();
      Node& number = cell.AddChild("value");
      ui::ElementOf(number).Fill(2);
      SmallText(number, ui::HorizontalAlign::Right);
      *cells[c] = cell.Add<DebugeAI_VT>();
    }
    if (spread) {
      pane.range = row;
    } else {
      pane.segments[r] = row;
    }
  }
  Node& drift = root.AddChild("drift");
  place(drift, kGap + 4, kGap + (kRows + 1) * (kCell.y + kGap), {width - 2 * kGap - 8, kCell.y});
  pane.driftText = SmallText(drift, ui::HorizontalAlign::Left);
}

}  // namespace cs
