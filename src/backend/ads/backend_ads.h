#pragma once
// The ads' view of the backend account: whether it is logged in, and its cloud functions.
#include "backend/ads/ads_mix.h"

namespace cs {

class BackendService;

class BackendAds final : public IAdsBackend {
 public:
  explicit BackendAds(BackendService& service) : service_(service) {}
  bool IsAuthenticated() override;
  /// A function's own failure ("scriptError") answers as an error too, so the location falls back to its cache.
  void ExecuteFunction(const std::string& name,
                       std::function<void(const std::optional<BackendError>&, const JsonValue&)> done) override;

 private:
  BackendService& service_;
};

}  // namespace cs
