#include "online/livery_url.h"

#include <algorithm>
#include <cctype>

namespace cs::Online {
namespace {

std::string& FileHost() {
  static std::string host;
  return host;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

/// "scheme://authority" of an http(s) URL, lower-cased; empty for anything else.
std::string Origin(std::string_view url) {
  const std::string lower = Lower(url);
  std::size_t start = 0;
  if (lower.starts_with("http://")) {
    start = 7;
  } else if (lower.starts_with("https://")) {
    start = 8;
  } else {
    return {};
  }
  const std::size_t end = lower.find_first_of("/?#", start);
  const std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // Credentials in the address would let it name another host than it seems to.
  if (authority.empty() || authority.find('@') != std::string::npos) return {};
  return lower.substr(0, start) + authority;
}

}  // namespace

void LiveryUrl::SetFileHost(std::string_view baseUrl) {
  FileHost() = Origin(baseUrl);
}

bool LiveryUrl::IsAllowed(std::string_view url) {
  const auto& host = FileHost();
  return !host.empty() && Origin(url) == host;
}

}  // namespace cs::Online
