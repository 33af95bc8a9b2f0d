#pragma once
// The store's time-limited special offers, kept in the profile. Times are local-clock ticks.
#include "engine/base/fields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cs {

class SpecialOffer {
 public:
  /// Product id of the offered store product.
  std::string pid;
  std::int64_t startTime = 0;
  /// Duration in hours; 0 ends the offer.
  float offerHours = 0;
  /// Found expired once; never comes back.
  bool markedOffline = false;

  void Fields(FieldVisitor& v) {
    v("pid", pid);
    v("startTime", startTime);
    v("offerHours", offerHours);
    v("markedOffline", markedOffline);
  }

  bool IsOutOfTime() const;
  /// Remaining time in ticks; negative once out of time.
  std::int64_t GetRemainTime() const;
  void JustBought() { offerHours = 0; }
};

class Store {
 public:
  std::optional<std::vector<SpecialOffer>> specialOffers;
  std::int64_t lastCreateTime = 0;
  std::int64_t nextCreateTime = 0;

  void Fields(FieldVisitor& v) {
    v("specialOffers", specialOffers);
    v("lastCreateTime", lastCreateTime);
    v("nextCreateTime", nextCreateTime);
  }

  void CheckSpecialOffers();
  std::vector<SpecialOffer*> GetSpecialOffers(bool onlyOnline);
  bool HasOnlineSpecialOffers() const;
  SpecialOffer* GetSpecialOffer(const std::string& pid);
  bool ContainsSpecialOffer(const std::string& pid) { return GetSpecialOffer(pid) != nullptr; }
  /// The shortest remaining time of the running offers, in ticks, at most 300 days.
  std::int64_t GetMinTimeSpan() const;
  void CreateSpecialOffers();
  static SpecialOffer CreateSpecialOffer(const std::string& pid, float hours);
};

}  // namespace cs
