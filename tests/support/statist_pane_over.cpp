/*
 * Replaces the pane's two static source callbacks with lambdas that answer at once from captured
 * copies: one region first, then the lobby's address and port for it. Both are set before the pane
 * is shown. Being static, they would otherwise carry over to the next pane.
 */
#include "support/statist_pane_over.h"

#include "online/statist/statist_pane.h"

namespace cs::test {

Online::StatistPane& ShowStatistPaneOver(IpEndpoint lobby, const std::string& buildId) {
  Online::StatistPane::regionSource = [buildId](const Online::OnlineCalls::RegionsDone& done) {
    done(Online::GetAvaliableRegionsResult{buildId, {"EastUs"}, {Online::Region::EastUs}});
  };
  Online::StatistPane::serverSource = [lobby](Online::Region region, const Online::OnlineCalls::ServerDone& done,
                                              const Online::OnlineCalls::ErrorText&,
                                              const Online::OnlineCalls::ErrorText&) {
    // The reply echoes the requested region; the two error callbacks go unused, as this lookup has
    // nothing that can fail.
    done(Online::GetServerRemoteResult{lobby.AddressText(), lobby.port, 0, region});
  };
  return Online::StatistPane::Show();
}

void ForgetStatistPaneSources() {
  Online::StatistPane::regionSource = nullptr;
  Online::StatistPane::serverSource = nullptr;
}

}  // namespace cs::test
