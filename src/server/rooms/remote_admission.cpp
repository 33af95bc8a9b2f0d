/*
 * Answers admission checks from remembered answers and, when it has none, posts the question to
 * the backend and says Asking meanwhile. Check enters the question in asking_, the HTTP callback
 * marks it answered and stores a usable result in answers_, and Poll drives the client and then
 * clears what was answered. Both maps are keyed by player and address, so an answer for one
 * address says nothing about another.
 */
#include "server/rooms/remote_admission.h"

#include "engine/base/json_value.h"
#include "engine/base/log.h"
#include "engine/net/http_client.h"
#include "engine/net/ip_endpoint.h"

#include <fmt/format.h>

namespace cs::rooms {
namespace {

constexpr std::size_t kMaxAnswers = 4096;
constexpr std::size_t kMaxAsking = 64;
// A yes holds for five minutes but a no for only five seconds, so a player who logs in just after
// a refusal soon gets in.
constexpr std::int64_t kYesMs = 300'000;
constexpr std::int64_t kNoMs = 5'000;
constexpr std::int64_t kAskingMs = 10'000;

}  // namespace

RemoteAdmission::RemoteAdmission(std::string backendUrl, std::string key)
    : url_(std::move(backendUrl)), key_(std::move(key)), http_(std::make_unique<HttpClient>()) {
  while (!url_.empty() && url_.back() == '/') url_.pop_back();
}

RemoteAdmission::~RemoteAdmission() = default;

Admit RemoteAdmission::Check(std::uint64_t playerId, std::uint32_t address, std::int64_t nowMs) {
  const auto key = std::make_pair(playerId, address);
  if (auto it = answers_.find(key); it != answers_.end()) {
    if (it->second.until > nowMs) return it->second.admitted ? Admit::Yes : Admit::No;
    answers_.erase(it);
  }
  if (auto it = asking_.find(key); it != asking_.end()) {
    if (it->second.answered || nowMs - it->second.since < kAskingMs) return Admit::Asking;
    asking_.erase(it);
  }
  // Bounded: a flood of check-ins under made-up ids waits for the questions already out.
  if (asking_.size() >= kMaxAsking) return Admit::Asking;
  Question& question = asking_[key];
  question.since = nowMs;

  const std::string body =
      fmt::format(R"({{"player":"{:016X}","address":"{}"}})", playerId, IpEndpoint{address, 0}.AddressText());
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = url_ + "/api/rooms/admits";
  request.headers = {{"Content-Type", "application/json"}, {"X-Rooms-Key", key_}};
  request.body.assign(body.begin(), body.end());
  request.timeout = std::chrono::milliseconds(5000);
  request.maxResponseSize = 4096;
  question.request = http_->Send(std::move(request), [this, key, nowMs](HttpResponse& response) {
    // Marked, not erased: the entry owns the request whose callback is running, so Poll removes it
    // afterwards.
    if (auto it = asking_.find(key); it != asking_.end()) it->second.answered = true;
    JsonValue doc;
    const JsonValue* data = nullptr;
    if (response.Ok() && JsonValue::Parse(response.Text(), doc) && doc.IsObject()) data = doc.Find("data");
    const JsonValue* admitted = data && data->IsObject() ? data->Find("admitted") : nullptr;
    if (!admitted || !admitted->IsBool()) {
      Log::Warning("room server: the backend did not answer an admission: {}", response.error);
      return;
    }
    // Expired answers go first; if that frees nothing, the entry with the lowest key makes room.
    if (answers_.size() >= kMaxAnswers) {
      for (auto it = answers_.begin(); it != answers_.end();)
        it = it->second.until <= nowMs ? answers_.erase(it) : std::next(it);
      if (answers_.size() >= kMaxAnswers) answers_.erase(answers_.begin());
    }
    // The time runs from the asking, not from the arrival of the answer.
    answers_[key] = {admitted->AsBool(), nowMs + (admitted->AsBool() ? kYesMs : kNoMs)};
  });
  return Admit::Asking;
}

void RemoteAdmission::Poll() {
  http_->Poll();
  std::erase_if(asking_, [](const auto& entry) { return entry.second.answered; });
}

}  // namespace cs::rooms
