/*
 * Creates, expires and renews a set of two timed offers. CheckSpecialOffers drives the cycle: it
 * marks expired offers, schedules the next set when the last one goes offline, and builds that set
 * once the time has passed. GetSpecialOffers runs this check first, whereas GetSpecialOffer and
 * GetMinTimeSpan only read the current set and may meet offers that have expired but are not yet
 * marked.
 */
#include "data/store.h"

#include "engine/base/clock.h"

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

constexpr Ticks kHour = 3600 * kTicksPerSecond;
constexpr Ticks kMaxSpan = Ticks{300} * 24 * kHour;
constexpr Ticks kNextSetDelay = 12 * kHour;
constexpr float kOfferHours = 8;

Ticks LocalNow() {
  return Clock::Current().LocalNow();
}

/// The offer's duration in whole seconds: hours × 3600 in single precision, rounded half to even.
Ticks DurationTicks(float hours) {
  const float seconds = hours * 3600.0f;
  return static_cast<Ticks>(std::nearbyint(static_cast<double>(seconds))) * kTicksPerSecond;
}

}  // namespace

// At exactly the full duration the offer still runs. With offerHours at 0 it is over on the first
// tick after its start.
bool SpecialOffer::IsOutOfTime() const {
  return LocalNow() - startTime > DurationTicks(offerHours);
}

std::int64_t SpecialOffer::GetRemainTime() const {
  return DurationTicks(offerHours) - (LocalNow() - startTime);
}

void Store::CheckSpecialOffers() {
  if (lastCreateTime <= 0) CreateSpecialOffers();
  const bool anyRunning = HasOnlineSpecialOffers();
  if (anyRunning) {
    for (SpecialOffer& offer : *specialOffers) {
      if (!offer.markedOffline && offer.IsOutOfTime()) offer.markedOffline = true;
    }
    // Reached only by the check that retires the last offer, so the 12 hours count from that check
    // and not from the moment of expiry.
    if (!HasOnlineSpecialOffers()) nextCreateTime = LocalNow() + kNextSetDelay;
    return;
  }
  if (nextCreateTime < LocalNow()) CreateSpecialOffers();
}

std::vector<SpecialOffer*> Store::GetSpecialOffers(bool onlyOnline) {
  CheckSpecialOffers();
  std::vector<SpecialOffer*> offers;
  if (!specialOffers) return offers;
  for (SpecialOffer& offer : *specialOffers) {
    // These pointers lead into the stored vector and become invalid when CreateSpecialOffers
    // replaces it.
    if (!onlyOnline || !offer.markedOffline) offers.push_back(&offer);
  }
  return offers;
}

bool Store::HasOnlineSpecialOffers() const {
  return specialOffers && std::any_of(specialOffers->begin(), specialOffers->end(),
                                      [](const SpecialOffer& offer) { return !offer.markedOffline; });
}

SpecialOffer* Store::GetSpecialOffer(const std::string& pid) {
  if (!specialOffers) return nullptr;
  for (SpecialOffer& offer : *specialOffers) {
    if (offer.pid == pid) return &offer;
  }
  return nullptr;
}

std::int64_t Store::GetMinTimeSpan() const {
  Ticks span = kMaxSpan;
  if (!specialOffers) return span;
  for (const SpecialOffer& offer : *specialOffers) {
    // An expired, unmarked offer has a negative remainder that would otherwise win the minimum.
    if (offer.markedOffline || offer.IsOutOfTime()) continue;
    span = std::min(span, offer.GetRemainTime());
  }
  return span;
}

void Store::CreateSpecialOffers() {
  specialOffers =
      std::vector<SpecialOffer>{CreateSpecialOffer("pack18", kOfferHours), CreateSpecialOffer("pack96", kOfferHours)};
  lastCreateTime = LocalNow();
}

SpecialOffer Store::CreateSpecialOffer(const std::string& pid, float hours) {
  SpecialOffer offer;
  offer.pid = pid;
  offer.startTime = LocalNow();
  offer.offerHours = hours;
  return offer;
}

}  // namespace cs
