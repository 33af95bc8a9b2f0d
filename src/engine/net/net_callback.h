#pragma once
// Runs a caller's network callback the way the frame loop runs handlers: a throw is logged, never passed on.
#include "engine/base/log.h"

#include <exception>
#include <string_view>
#include <utility>

namespace cs::net_detail {

template <class F, class... Args>
void RunCallback(std::string_view what, F& callback, Args&&... args) {
  if (!callback) return;
  try {
    callback(std::forward<Args>(args)...);
  } catch (const std::exception& e) {
    Log::Error("Callback of {} failed: {}", what, e.what());
  } catch (...) {
    Log::Error("Callback of {} failed with an unknown exception", what);
  }
}

}  // namespace cs::net_detail
