#pragma once
// The administrators' statistics pane pointed at one room server, for the tour and the benchmark.
#include "engine/net/ip_endpoint.h"

#include <string>

namespace cs::Online {
class StatistPane;
}

namespace cs::test {

/// Shows the statistics pane with the room server at `lobby` as its only region; `buildId` names the asker.
/// The pane's sources stay set until ForgetStatistPaneSources.
Online::StatistPane& ShowStatistPaneOver(IpEndpoint lobby, const std::string& buildId);
void ForgetStatistPaneSources();

}  // namespace cs::test
