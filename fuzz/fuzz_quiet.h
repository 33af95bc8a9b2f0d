#pragma once
// Keeps the readers' warnings about bad input off the console, so the fuzzer's own output stays readable.
#include "engine/base/log.h"

namespace cs::fuzz {

inline void Quiet() {
  static const bool once = [] {
    Log::SetConsoleLevel(LogLevel::Error);
    return true;
  }();
  (void)once;
}

}  // namespace cs::fuzz
