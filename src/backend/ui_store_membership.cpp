/*
 * Sends the total played time to the backend at intervals and writes the answered total back into
 * the profile. CheckPlayTimeUpdater registers the tick, the tick spaces the calls by real time,
 * and CallUpdatePlayTime makes the round trip.
 */
#include "backend/ui_store_membership.h"

#include "backend/backend_service.h"
#include "backend/pf_account.h"
#include "core/updater.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/json_value.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"

#include <cmath>
#include <string>

namespace cs {

bool UIStoreMembership::playtimeUpdaterInited = false;
// The tick needs a difference above 300, and now + 290 passes that once now is above 10.
float UIStoreMembership::lastPlayTimeUpdateTime = -290;

void UIStoreMembership::CheckPlayTimeUpdater() {
  // A call while signed out leaves the flag unset, so a later call can still start the loop.
  if (playtimeUpdaterInited || !PFAccount::IsAuthenticated()) return;
  Updater::Loop([] { __TickPlayTimeUpdater(); });
  playtimeUpdaterInited = true;
}

void UIStoreMembership::__TickPlayTimeUpdater() {
  const auto now = static_cast<float>(Updater::Ins().GetWorld().Time().realTime);
  if (now - lastPlayTimeUpdateTime <= 300) return;
  // Stamped before the call, so a failed or skipped sync waits for the next interval instead of
  // repeating on the next tick.
  lastPlayTimeUpdateTime = now;
  CallUpdatePlayTime();
}

void UIStoreMembership::CallUpdatePlayTime() {
  BackendService* service = PFAccount::Service();
  const auto& profile = DataManager::Ins().playerData;
  if (!service || !profile) return;
  // Whole seconds, halves to even (the default rounding mode).
  const auto seconds = static_cast<long long>(std::nearbyint(profile->totalPlayedTime));
  service->ExecuteFunction("mSavePt", "{\"Seconds\":" + std::to_string(seconds) + "}",
                           [](const std::optional<BackendError>& error, const JsonValue& data) {
                             if (error) {
                               Log::Error("mSavePt error : {}", error->message);
                               return;
                             }
                             const JsonValue* result = data.Find("result");
                             if (!result || !result->IsObject()) return;
                             // The function can fail inside a successful call; its own error
                             // arrives in the result and leaves the total as it was.
                             if (const JsonValue* failure = result->Find("error")) {
                               Log::Error("mSavePt error : {}",
                                          failure->IsString() ? failure->AsString() : std::string("(not a text)"));
                               return;
                             }
                             const JsonValue* answered = result->Find("seconds");
                             // The profile is fetched again because the answer comes later and the
                             // sender's reference is not kept.
                             const auto& player = DataManager::Ins().playerData;
                             if (!answered || !player) return;
                             if (const auto value = answered->AsInt64())
                               player->totalPlayedTime = static_cast<float>(*value);
                           });
}

}  // namespace cs
