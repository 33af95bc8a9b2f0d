/*
 * Turns user data records of the account into grants on the player's profile. Start requests the
 * records, __Result parses them into contents and asks for the keys to be removed, and only when
 * that removal succeeds does GrantAll apply the contents, save, and queue the messages that
 * ProcessNext shows one by one. This order means a failed removal grants nothing, instead of
 * leaving keys that would grant the same again at the next check. The callbacks hold the object
 * weakly and do nothing once it is gone.
 */
#include "backend/check_compensation.h"

#include "backend/account_storage.h"
#include "backend/upload_queuer.h"
#include "data/data_manager.h"
#include "engine/base/log.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"

#include <charconv>

namespace cs {
namespace {

constexpr const char* kOwnedModel = "FC3S-VOSK";
constexpr const char* kAlreadyOwned = "You already has Grimblehawker!";

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

int CheckCompensation::ParseInt(const std::string& text) {
  std::string number = Trim(text);
  // from_chars accepts no leading plus, so it is taken off first. The whole remaining text must
  // then be a number in range: " +250 " gives 250, while "12a", an empty text and "2147483648"
  // give 0.
  if (!number.empty() && number.front() == '+') number.erase(0, 1);
  int value = 0;
  const char* end = number.data() + number.size();
  auto [ptr, ec] = std::from_chars(number.data(), end, value);
  return ec == std::errc() && ptr == end && !number.empty() ? value : 0;
}

CheckCompensation& CheckCompensation::Start() {
  std::weak_ptr<CheckCompensation> weak = weak_from_this();
  storage_.GetUserData(
      {}, [weak](const std::optional<BackendError>& error, const std::map<std::string, std::string>& records) {
        if (const auto self = weak.lock()) self->__Result(error, records);
      });
  return *this;
}

void CheckCompensation::__Result(const std::optional<BackendError>& error,
                                 const std::map<std::string, std::string>& records) {
  if (error) {
    Log::Warning("Compensation check failed: {}", error->message);
    return;
  }
  contents.clear();
  contents.push_back(PurchaseContent{});
  PurchaseContent& direct = contents.front();
  // Kept apart until the emptiness test below, which needs to know whether the records named a
  // usable product.
  std::deque<PurchaseContent> products;
  for (const auto& [key, value] : records) {
    if (key == GOLD) {
      direct.gold = ParseInt(value);
    } else if (key == CASH) {
      direct.cash = ParseInt(value);
    } else if (key == SLOT) {
      direct.slot = ParseInt(value);
    } else if (key == PRODUCTS) {
      std::size_t start = 0;
      // After the last comma find returns npos, which min turns into the size, so the last piece
      // is read too and the loop then ends. For "a, b" of size 4, start goes 0, 2, 5 and the
      // pieces are "a" and "b".
      while (start <= value.size()) {
        const std::size_t comma = std::min(value.find(',', start), value.size());
        if (auto content = Purchaser::GetContent(Trim(value.substr(start, comma - start))))
          products.push_back(*content);
        start = comma + 1;
      }
    }
  }
  // Stops before the removal request, so records with nothing to grant stay on the account.
  if (direct.IsEmpty() && products.empty()) return;
  contents.insert(contents.end(), products.begin(), products.end());
  std::weak_ptr<CheckCompensation> weak = weak_from_this();
  storage_.UpdateUserData({}, {GOLD, CASH, SLOT, PRODUCTS}, [weak](const std::optional<BackendError>& removeError) {
    const auto self = weak.lock();
    if (!self) return;
    if (removeError) {
      Log::Warning("Compensation keys could not be removed, nothing granted: {}", removeError->message);
      return;
    }
    self->GrantAll();
  });
}

// Everything is applied and saved before the first message shows: the keys are gone from the account, so
// quitting while a message is up must not lose what they granted.
void CheckCompensation::GrantAll() {
  const auto player = DataManager::Ins().playerData;
  if (!player) return;
  while (!contents.empty()) {
    const PurchaseContent content = contents.front();
    contents.pop_front();
    // The direct grant is queued even when only products were found; an empty one is dropped here
    // without a message.
    if (content.IsEmpty()) continue;
    if (content.car == kOwnedModel && player->HasCar(content.car)) {
      messages_.push_back({std::nullopt, kAlreadyOwned});
      continue;
    }
    // A returned text is queued ahead of the content's own message, and the amounts below are
    // still added.
    if (auto error = Purchaser::ProcessContent(content)) messages_.push_back({std::nullopt, *error});
    // Added as unsigned so that an overflow wraps instead of being undefined: 2147483647 plus 1
    // becomes -2147483648.
    player->givenCash = static_cast<std::int32_t>(static_cast<std::uint32_t>(player->givenCash) +
                                                  static_cast<std::uint32_t>(content.cash));
    player->givenGold = static_cast<std::int32_t>(static_cast<std::uint32_t>(player->givenGold) +
                                                  static_cast<std::uint32_t>(content.gold));
    messages_.push_back({content, {}});
  }
  DataManager::Ins().Save(true);
  // The grant is gone from the account: send the progress that holds it now, not after the queue's wait.
  if (UploadQueuer* queue = UploadQueuer::Ins()) queue->Flush(nullptr);
  ProcessNext();
}

void CheckCompensation::ProcessNext() {
  if (messages_.empty()) return;
  // Copied and popped before it is shown, so `next` carries on with the following message, and the
  // chain ends when the queue is empty.
  const Message message = messages_.front();
  messages_.pop_front();
  std::weak_ptr<CheckCompensation> weak = weak_from_this();
  auto next = [weak] {
    if (const auto self = weak.lock()) self->ProcessNext();
  };
  if (message.content) {
    Purchaser::ShowContentMessage(*message.content, ScriptLocalization::Compensation(), next);
  } else {
    MessageBox::ShowDialog(message.text, next).MakeDontDestroy().AnimateShow();
  }
}

}  // namespace cs
