#pragma once
// "UI/MessageBoxJoinWatch": the message box that asks whether to join a contest as a driver (OK) or to
// watch it (Cancel).
namespace cs {
class Resources;
}

namespace cs::Online {

inline constexpr const char* kJoinWatchBoxPath = "UI/MessageBoxJoinWatch";

void RegisterJoinWatchBox(Resources& resources);

}  // namespace cs::Online
