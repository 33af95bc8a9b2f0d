#pragma once
// The developer scenes of online play and graphics, opened with --scene: the room-server load test, the
// datagram loss test and the scratch test.
namespace cs {
class Resources;
class NetPoller;
}  // namespace cs

namespace cs::Online {

void RegisterDevTools(Resources& resources, NetPoller& network);

}  // namespace cs::Online
