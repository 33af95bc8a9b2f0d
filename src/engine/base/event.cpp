/*
 * Logs a failed listener's message, keeping log.h out of event.h.
 */
#include "engine/base/event.h"

#include "engine/base/log.h"

namespace cs::event_detail {

void ReportListenerFailure(std::string_view what) {
  Log::Error("event listener failed: {}", what);
}

}  // namespace cs::event_detail
