#pragma once
// The statistics pane's template and its row.
namespace cs {
class Resources;
class NetPoller;
}  // namespace cs

namespace cs::Online {

/// Registers "UI/StatistPane" and its row, and gives the pane the network its socket lives on.
void RegisterStatistPane(Resources& resources, NetPoller& network);

}  // namespace cs::Online
