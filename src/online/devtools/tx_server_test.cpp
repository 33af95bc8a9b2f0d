#include "online/devtools/tx_server_test.h"

#include "data/data_services.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "online/lobby.h"
#include "ui/screens/page_manager.h"
#include "wire/lobby_protocol.h"

#include <fmt/format.h>
#include <sys/resource.h>

#include <exception>

namespace cs::Online {
namespace {

constexpr float kMegabyte = 1048576.0f;
constexpr const char* kLoaderScene = "Scenes/UI/Loader";

}  // namespace

void RaiseDescriptorLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) Log::Warning("Cannot raise the open-file limit");
}

void TXServerTest::FillRoomCreate() {
  Cmd::RoomCreate& settings = Cmd::RoomCreate::Ins();
  settings.allowNewPlayer = true;
  settings.isPrivate = false;
  settings.mode = GameMode::Free;
  settings.name = "mockroom";
  settings.trackId = 1;
}

void TXServerTest::OnStart() {
  Services().SetFpsCounterVisible(true);
  Services().SetTargetFrameRate(60);
  RaiseDescriptorLimit();
  Ref<TXServerTest> self(*this);
  if (startButton.Live()) startButton->onClick.Connect(self, [this] { __Start(); });
  if (addButton.Live()) addButton->onClick.Connect(self, [this] { __Add(); });
  if (gameButton.Live()) gameButton->onClick.Connect(self, [this] { __Game(); });
  FillRoomCreate();
  idCounter = FirstPlayerId;
  RefreshText();
}

void TXServerTest::__Start() {
  const std::string text = ipInput.Live() ? ipInput->GetText() : std::string();
  const auto address = IpEndpoint::Parse(text);
  if (!address || text.find(':') != std::string::npos) {
    builder = fmt::format("\"{}\" is not an IPv4 address", text);
    if (debugText.Live()) debugText->SetText(builder);
    return;
  }
  ipAddress = *address;
  if (startButton.Live()) startButton->SetInteractable(false);
  toBeAddedCount += ClientsPerPress;
}

void TXServerTest::__Add() {
  if (ipAddress) toBeAddedCount += ClientsPerPress;
}

void TXServerTest::__Game() {
  PageManager::LoadScene(kLoaderScene);
}

void TXServerTest::Update() {
  Step(GetWorld().Time().frame);
}

void TXServerTest::Step(std::uint64_t frameNumber) {
  for (auto& client : clients) client->Update();
  if (frameNumber % StartEveryFrames == 0 && toBeAddedCount > 0) AddClient();
  if (frameNumber % StatistsEveryFrames == 0 && client0) client0->RequestStatists();
  if (frameNumber % TextEveryFrames == 0) RefreshText();
}

void TXServerTest::AddClient() {
  if (!network || !ipAddress) return;
  --toBeAddedCount;
  IpEndpoint lobby = *ipAddress, game = *ipAddress;
  lobby.port = lobbyPort;
  game.port = gamePort;
  clients.push_back(std::make_unique<MockClient>(*network, idCounter++, lobby, game));
  if (!client0) {
    client0 = clients.back().get();
    Ref<TXServerTest> self(*this);
    client0->statistsHandler = [self](Quarlo::Net::Packet& packet) {
      if (self.Live()) self->OnStatists(packet);
    };
  }
}

void TXServerTest::OnStatists(Quarlo::Net::Packet& packet) {
  if (packet.Length() < StatistDataPacket::Length) return;
  statistData.Update(StatistDataPacket::Read(packet));
  RefreshText();
}

int TXServerTest::CountIn(MockState state) const {
  int count = 0;
  for (const auto& client : clients) count += client->state() == state ? 1 : 0;
  return count;
}

void TXServerTest::RefreshText() {
  builder = fmt::format("Players {0}, racing={1}, error={2}\n", clients.size(), CountIn(MockState::Racing),
                        CountIn(MockState::Error));
  builder += fmt::format("Server players total = {0}\n", statistData.playersTotal);
  builder += fmt::format("Rooms={0}, running={1}\n", statistData.roomCount, statistData.roomRunningCount);
  builder += fmt::format("CPU={0}% , RAM={1:.1f}M\n", statistData.cpu, statistData.ram / kMegabyte);
  builder += fmt::format("Sents:{:.2f}M, Recvs:{:.2f}M", statistData.sentBpsGame / kMegabyte,
                         statistData.recvBpsGame / kMegabyte);
  if (debugText.Live()) debugText->SetText(builder);
}

}  // namespace cs::Online
