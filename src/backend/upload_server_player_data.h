#pragma once
// One upload of an entity file in the service's three steps: initiate, PUT the bytes, finalize.
#include "engine/net/net_request.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cs {

/// The bytes of one entity file and its name.
struct UploadData {
  UploadData(std::vector<std::uint8_t> bytes, std::string name) : data(std::move(bytes)), filename(std::move(name)) {}
  std::vector<std::uint8_t> data;
  std::string filename;
};

class UploadServerPlayerData : public std::enable_shared_from_this<UploadServerPlayerData> {
 public:
  /// Receives the data and an error text (none on success).
  using Callback =
      std::function<void(const std::shared_ptr<UploadData>& data, const std::optional<std::string>& error)>;

  std::shared_ptr<UploadData> data;
  Callback callback;
  /// Real seconds when the upload started.
  double uploadStartTime = 0;

  static std::shared_ptr<UploadServerPlayerData> Start(std::shared_ptr<UploadData> data, Callback callback);

 private:
  void Initiate();
  void Put(const std::string& url);
  void Finalize();
  void Finish(const std::optional<std::string>& error);

  NetRequest put_;
};

}  // namespace cs
