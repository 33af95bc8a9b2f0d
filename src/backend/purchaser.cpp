/*
 * Turns a product id into a grant, applies that grant to the profile and words the message about
 * it. PurchaseContent carries everything between the three steps: GetContent fills it,
 * ProcessContent applies it and ContentMessage formats it. The slot count of a pack is settled at
 * the look-up, so one looked-up object should serve both the grant and its message; a second
 * look-up after the grant may give another count.
 */
#include "backend/purchaser.h"

#include "car/assembly/main_car.h"
#include "core/string_utils.h"
#include "core/updater.h"
#include "data/data_manager.h"
#include "engine/base/text.h"
#include "engine/scene/node.h"
#include "garage/ui_store.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/screens/page_manager.h"

#include <fmt/format.h>

namespace cs {
namespace {

constexpr const char* kGarageScene = "Scenes/UI/Garage";

// Takes cash before gold, while the struct declares gold first; the fields are set by name, so the
// two orders cannot mix. Slot and car keep their empty defaults.
PurchaseContent Money(const std::string& id, int cash, int gold) {
  PurchaseContent content;
  content.productID = id;
  content.cash = cash;
  content.gold = gold;
  return content;
}

}  // namespace

std::optional<PurchaseContent> Purchaser::GetContent(const std::string& productID) {
  if (productID == pid_cash30k) return Money(productID, 30000, 0);
  if (productID == pid_cash82k) return Money(productID, 82500, 0);
  if (productID == pid_cash420k) return Money(productID, 420000, 0);
  if (productID == pid_cash3m) return Money(productID, 3240000, 0);
  if (productID == pid_gold60) return Money(productID, 0, 60);
  if (productID == pid_gold165) return Money(productID, 0, 165);
  if (productID == pid_gold830) return Money(productID, 0, 830);
  if (productID == pid_gold6k) return Money(productID, 0, 6480);
  if (productID == pid_pack18) {
    PurchaseContent content = Money(productID, 67500, 135);
    // The pack's slot is all or nothing: the message and the grant both see either 1 or 0 here.
    content.slot = UI_StorePackProductItem::IsStorePackSendSlots(1) ? 1 : 0;
    return content;
  }
  if (productID == pid_pack96) {
    PurchaseContent content = Money(productID, 640000, 1280);
    content.slot = UI_StorePackProductItem::IsStorePackSendSlots(2) ? 2 : 0;
    return content;
  }
  if (productID == pid_voskfc) {
    PurchaseContent content = Money(productID, 100000, 100);
    content.slot = 1;
    content.car = "FC3S-VOSK";
    content.carName = "Grimblehawker";
    return content;
  }
  return std::nullopt;
}

// An empty result means there is no error text to show, not that something was granted: a missing
// profile gives it too.
std::optional<std::string> Purchaser::ProcessContent(const PurchaseContent& content) {
  const auto player = DataManager::Ins().playerData;
  if (!player) return std::nullopt;
  player->ChangeCoinGoldUncheck(content.cash, content.gold);
  // Slots go in before AddCar below, so the place a grant brings already exists when its car is
  // added.
  if (content.slot > 0) player->AddCarport(content.slot);
  // A grant of an offered product ends that offer: the next check marks it offline.
  if (player->store) {
    if (SpecialOffer* offer = player->store->GetSpecialOffer(content.productID)) offer->JustBought();
  }
  if (content.car.empty()) return std::nullopt;
  const TXDatabase* database = DataManager::Database();
  const CarDefine* model = database ? database->GetCarDefine(content.car) : nullptr;
  if (!model) return "Error, Can not find car model : " + content.car + "\nPlease contact developer.";
  auto car = model->CreateCar();
  car->carName = content.carName;
  const int slot = player->AddCar(car);
  if (slot < 0) return std::nullopt;  // logged by the profile; the main car stays
  // The index is set before the reload, so the main car is rebuilt with the new car already
  // chosen.
  player->mainIndex = slot;
  MainCar::ReloadMainCar(Updater::Ins().GetNode().GetWorld());
  PageManager::LoadScene(kGarageScene);
  return std::nullopt;
}

// The branches run from the richest grant to the plainest, and the first match words the line. A
// pack18 grant with slot 1 shows cash, gold and the slot; with slot 0 it falls through to cash and
// gold alone.
std::string Purchaser::ContentMessage(const PurchaseContent& content, const std::string& heading,
                                      const std::string& comment) {
  const std::string cash = StringUtils::FormatCash(content.cash);
  const std::string gold = StringUtils::FormatGold(content.gold);
  std::string line;
  if (!content.car.empty()) {
    line = fmt::format("+{0} +{1} +{2}{3} +{4}", cash, gold, content.slot, ToLowerInvariant(ScriptLocalization::Slot()),
                       ToLowerInvariant(ScriptLocalization::car()));
  } else if (content.slot > 0) {
    line = fmt::format("+{0} +{1} +{2}{3}", cash, gold, content.slot, ToLowerInvariant(ScriptLocalization::Slot()));
  } else if (content.gold > 0 && content.cash > 0) {
    line = fmt::format("+{0} +{1}", cash, gold);
  } else if (content.gold > 0) {
    line = "+" + gold;
  } else if (content.cash > 0) {
    line = "+" + cash;
  }
  std::string text = line.empty() ? std::string() : heading + "\n" + line;
  if (!comment.empty()) text += "\n" + comment;
  return text;
}

// The box has to outlive scene loads because ProcessContent loads the garage when it grants a car.
MessageBox& Purchaser::ShowContentMessage(const PurchaseContent& content, const std::string& heading,
                                          std::function<void()> onOK, const std::string& comment) {
  return MessageBox::ShowDialog(ContentMessage(content, heading, comment), std::move(onOK))
      .MakeDontDestroy()
      .AnimateShow();
}

}  // namespace cs
