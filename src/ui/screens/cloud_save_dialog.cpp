#include "ui/screens/cloud_save_dialog.h"

#include "core/reflection.h"
#include "data/player_data.h"
#include "engine/scene/node.h"

#include <fmt/format.h>

#include <stdexcept>

namespace cs {

CloudSaveDialog& CloudSaveDialog::Show(const std::string& title, const PlayerData& cpd, const PlayerData& lpd,
                                       bool upload, std::function<void(bool)> done) {
  auto* dialog = Reflection::Reflect<CloudSaveDialog>(PREFAB_PATH);
  if (!dialog) throw std::runtime_error(std::string("the template ") + PREFAB_PATH + " has no cloud save dialog");
  dialog->Init(title, cpd, lpd, upload, std::move(done));
  return *dialog;
}

void CloudSaveDialog::Init(const std::string& title, const PlayerData& cpd, const PlayerData& lpd, bool upload,
                           std::function<void(bool)> done) {
  callback = std::move(done);
  if (titleText.Live()) titleText->SetText(title);
  if (cloudText.Live()) cloudText->SetText("Cloud - " + GetDataString(cpd));
  if (localText.Live()) localText->SetText("Local - " + GetDataString(lpd));
  if (overText.Live()) overText->SetText(upload ? "↑↑↑↑↑↑↑ 覆盖 ↑↑↑↑↑↑↑" : "↓↓↓↓↓↓↓ 覆盖 ↓↓↓↓↓↓↓");
}

std::string CloudSaveDialog::GetDataString(const PlayerData& pd) {
  return fmt::format("${} ^{} Cars {}/{} Played {}", pd.coins, pd.gems, pd.CarCount(), pd.carport,
                     GetTimeString(pd.totalPlayedTime));
}

std::string CloudSaveDialog::GetTimeString(float s) {
  const auto total = static_cast<std::int64_t>(s);
  return fmt::format("{}h{}m{}s", total / 3600, total / 60 % 60, total % 60);
}

void CloudSaveDialog::OnStart() {
  Ref<CloudSaveDialog> self(*this);
  if (okButton.Live()) okButton->onClick.Connect(self, [this] { __Ok(); });
  if (cancelButton.Live()) cancelButton->onClick.Connect(self, [this] { __Cancel(); });
}

void CloudSaveDialog::Answer(bool ok) {
  auto done = std::move(callback);
  callback = nullptr;
  GetNode().Destroy();
  if (done) done(ok);
}

}  // namespace cs
