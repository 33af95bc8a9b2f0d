/*
 * Forwards livery requests to a queue and a getter installed from elsewhere, and answers by itself
 * when there is none. Load then calls back at once with a null texture, whereas a refused Get
 * returns false without calling `done`, so its caller has to act on the result.
 */
#include "car/assembly/livery_requests.h"

#include <algorithm>
#include <cctype>

namespace cs {

void DecalLoader::Load(bool delay, CarStructure& car, const CarDecal& decal, bool glass, Done done) {
  if (queue_) {
    queue_->Load(delay, car, decal, glass, std::move(done));
  } else if (done) {
    done(nullptr);
  }
}

void DecalLoader::RecycleRenderTexture(const std::shared_ptr<Texture>& texture) {
  if (queue_ && texture) queue_->RecycleRenderTexture(texture);
}

bool LiveryDownloads::IsAllowed(const std::string& url) {
  if (fileHost_.empty()) return false;
  std::string lower = url;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::size_t start = 0;
  if (lower.rfind("https://", 0) == 0) {
    start = 8;
  } else if (lower.rfind("http://", 0) == 0) {
    start = 7;
  } else {
    return false;
  }
  // The port stays in the compared text, so a host configured without one does not match a URL
  // that names one, even the scheme's default.
  const std::size_t end = lower.find_first_of("/?#", start);
  const std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (authority.find('@') != std::string::npos) return false;  // no user info: it can hide the real host
  std::string host = fileHost_;
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  return authority == host;
}

bool LiveryDownloads::Get(const std::string& url, Done done) {
  if (!get_ || !IsAllowed(url)) return false;
  get_(url, std::move(done));
  return true;
}

}  // namespace cs
