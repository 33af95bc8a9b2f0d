/*
 * Finds the server of each region, asks the servers for statistics at intervals and shows the
 * answers as rows with a total beneath. Opening creates the socket and starts discovery; OnRegions
 * builds the rows, and OnServer stores addresses and starts the request timer. Update sends the
 * requests and drains the socket, and ReadReply checks a datagram before it touches a row. A
 * region's position in regionList is its row in dataList and also the index sent in the request,
 * so the lists must be built together. Late discovery answers are recognised by the number of the
 * opening that asked for them.
 */
#include "online/statist/statist_pane.h"

#include "core/reflection.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "ui/framework/message_box.h"
#include "wire/lobby_protocol.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace cs::Online {
namespace {

using Quarlo::Net::LobbyCmd;
using Quarlo::Net::Packet;

constexpr float kMegabyte = 1048576.0f;
constexpr int kRedLoad = 90;  // percent of processor above which the load is drawn red
constexpr Vec4 kOverloaded{1, 0, 0, 1};

std::string RateText(float sent, float received) {
  // Bytes per second become megabytes: 1,572,864 is shown as 1.50M.
  return fmt::format("{:.2f}M,{:.2f}M", sent / kMegabyte, received / kMegabyte);
}

/// `part` of `whole` in percent with two decimals; 0 when nothing was counted.
std::string Percent(std::int64_t part, std::int64_t whole) {
  const double ratio = whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
  return fmt::format("{:.2f}%", ratio);
}

}  // namespace

StatistRowTexts RowTextsOf(const StatistData& row) {
  StatistRowTexts texts;
  texts.name = row.total ? std::string("Total") : std::string(RegionName(row.region));
  texts.players = fmt::format("{},{}", row.playersTotal, row.playersMatching);
  texts.rooms = fmt::format("{},{},{}", row.roomCount, row.roomRunningCount, row.roomBattleCount);
  texts.load = fmt::format("{}% {:.0f}M, {}%,  {}", row.cpu, row.ram / kMegabyte, row.splitRatio, row.smallMTU);
  texts.lobby = RateText(row.sentBpsLobby, row.recvBpsLobby);
  texts.game = RateText(row.sentBpsGame, row.recvBpsGame);
  // Strictly above the limit: 90 keeps the normal colour and 91 turns red.
  texts.overloaded = row.cpu > kRedLoad;
  return texts;
}

// --- a row ----------------------------------------------------------------------------------------------

void StatistListItem::OnCreate() {
  Ref<StatistListItem> self(*this);
  if (button.Live()) button->onClick.Connect(self, [this] { TriggerClick(); });
  // Must be remembered before SetData can paint the text red, or red would be kept as the normal
  // colour.
  if (loadText.Live()) loadOriginColor = loadText->Colour();
  if (bg.Live()) {
    Vec4 colour = bg->Colour();
    colour.a = 0;
    bg->SetColour(colour);
  }
}

void StatistListItem::SetData(const StatistData& row, int) {
  StoreData(row);
  const StatistRowTexts texts = RowTextsOf(row);
  const std::pair<Ref<ui::Text>*, const std::string*> fields[] = {
      {&nameText, &texts.name}, {&playersText, &texts.players}, {&roomsText, &texts.rooms},
      {&loadText, &texts.load}, {&lobbyText, &texts.lobby},     {&gameText, &texts.game}};
  for (const auto& [text, value] : fields)
    if (text->Live()) (*text)->SetText(*value);
  // Set on each call, so a row that was overloaded returns to its own colour when the load falls.
  if (loadText.Live()) loadText->SetColour(texts.overloaded ? kOverloaded : loadOriginColor);
}

void StatistListItem::SetSelected(bool selected) {
  StoreSelected(selected);
  if (!bg.Live()) return;
  Vec4 colour = bg->Colour();
  colour.a = selected ? 1.0f : 0.0f;
  bg->SetColour(colour);
}

// --- the pane -------------------------------------------------------------------------------------------

StatistPane& StatistPane::Show() {
  auto* made = Reflection::Reflect<StatistPane>(PREFAB_PATH);
  if (!made) throw std::runtime_error(std::string("the template ") + PREFAB_PATH + " has no statistics pane");
  return *made;
}

void StatistPane::OnCreate() {
  Ref<StatistPane> self(*this);
  if (originItem.Live()) listView.Init(*originItem, Template<StatistListItem>(ROW_PATH), true);
  if (closeButton.Live()) closeButton->onClick.Connect(self, [this] { __Close(); });
}

// Enabling the pane again after it was disabled starts over with empty lists, a new socket and a
// new discovery.
void StatistPane::OnEnable() {
  Open();
}

void StatistPane::OnDisable() {
  Dispose();
}

void StatistPane::__Close() {
  // Closes the socket at once; if destroying the node also disables the pane, the second Dispose
  // finds nothing left to do.
  Dispose();
  GetNode().Destroy();
}

void StatistPane::Open() {
  valid = true;
  // Makes answers to earlier openings stale before new questions go out.
  ++opening_;
  regionList.clear();
  dataList.clear();
  serverRemotes.clear();
  nextUpdateTime = -1;
  if (network) {
    socket_ = std::make_unique<UdpSocket>(*network);
    readingPacket_ = std::make_unique<Quarlo::Net::ReadingPacket>(static_cast<std::int32_t>(ReadingLength));
    // A failed bind is logged and discovery still goes on, so the rows can appear without live
    // numbers.
    if (Status s = socket_->Open(IpEndpoint{}); !s) Log::Error("Bind error : {}", s.Message());
  } else {
    Log::Error("Bind error : the statistics pane has no network");
  }
  Ref<StatistPane> self(*this);
  const int opening = opening_;
  auto done = [self, opening](const std::optional<GetAvaliableRegionsResult>& result) {
    // The answer may come after the pane is gone, closed or opened again. If opening 1 asked and
    // opening_ is now 2, its answer is dropped although the pane is valid.
    if (self.Live() && self->valid && self->opening_ == opening) self->OnRegions(result);
  };
  if (regionSource) {
    regionSource(done);
  } else {
    OnlineCalls::GetAvaliableRegions(done);
  }
}

void StatistPane::Dispose() {
  // May be called repeatedly: once the pane is invalid and has no socket, it returns at once.
  if (!valid && !socket_) return;
  valid = false;
  if (socket_) {
    socket_->Close();
    socket_.reset();
    Log::Info("Dispose Socket");
  }
}

// Without a result the lists stay empty, so no server is asked for.
void StatistPane::OnRegions(const std::optional<GetAvaliableRegionsResult>& result) {
  if (!result || !valid) return;
  for (Region region : result->regionSet)
    if (std::find(regionList.begin(), regionList.end(), region) == regionList.end()) regionList.push_back(region);
  // Sorting comes before the rows are made, because the positions become row and request indexes.
  // Changing the order later would attach replies to the wrong regions.
  std::sort(regionList.begin(), regionList.end());
  dataList.clear();
  for (std::size_t i = 0; i < regionList.size(); ++i) {
    StatistData row;
    row.region = regionList[i];
    row.index = static_cast<std::int32_t>(i);
    dataList.push_back(row);
  }
  StatistData total;
  total.total = true;
  // The total takes the index after the last region: three regions use 0 to 2 and the total 3.
  total.index = static_cast<std::int32_t>(regionList.size());
  dataList.push_back(total);
  // Shows the region names with zeros while the servers are still being looked for.
  ShowRows();
  FindServers();
}

void StatistPane::FindServers() {
  Ref<StatistPane> self(*this);
  const int opening = opening_;
  // Checked again for every answer, since the requests of one opening can finish at different
  // times.
  auto open = [self, opening] { return self.Live() && self->valid && self->opening_ == opening; };
  for (Region region : regionList) {
    auto found = [self, open](const GetServerRemoteResult& server) {
      if (open()) self->OnServer(server);
    };
    auto failed = [open](const std::string& text) {
      if (open()) MessageBox::ShowDialog(text);
    };
    if (serverSource) {
      serverSource(region, found, failed, failed);
    } else {
      OnlineCalls::GetServerRemote(region, found, failed, failed);
    }
  }
}

void StatistPane::OnServer(const GetServerRemoteResult& server) {
  if (!valid) return;
  // An address text with a colon is not accepted; the port comes from the separate PortLobby
  // field.
  if (auto address = IpEndpoint::Parse(server.IPV4Address);
      address && server.IPV4Address.find(':') == std::string::npos) {
    address->port = static_cast<std::uint16_t>(server.PortLobby);
    serverRemotes[server.region] = *address;
  }
  // An answer sets the wait anew, so answers close together share one pass: with answers at 0 and
  // 0.4 s it goes out about 1.4 s after the first.
  nextUpdateTime = FirstRequestDelay;
}

void StatistPane::Update() {
  if (!socket_) return;
  // The timer runs down only while a pass is planned and at least one server address is known.
  if (nextUpdateTime > 0 && !serverRemotes.empty()) {
    nextUpdateTime -= GetWorld().Time().delta;
    if (nextUpdateTime < 0) {
      nextUpdateTime = RequestInterval;
      SendRequests();
    }
  }
  // A reply may close the pane (a dialog's handler), so the socket is looked at again on every turn.
  while (socket_ && socket_->Available() > 0) {
    Packet& packet = *readingPacket_;
    // The one buffer is reused, so a reply is handled completely before the next datagram
    // overwrites it.
    const UdpRead read = socket_->ReceiveFrom(std::span(packet.data.data(), packet.data.size()));
    // Ends the loop for this frame whether nothing arrived or the read failed; a failure is logged
    // as well.
    if (!read.received) {
      if (!read.status) Log::Error("{}", read.status.Message());
      break;
    }
    // The buffer may still hold the end of a longer datagram; ReadReply relies on this length to
    // know what belongs to the new one.
    packet.SetLength(static_cast<std::int32_t>(read.size));
    // The size is tested first, because after an empty datagram the first byte would be left from
    // an earlier one.
    if (read.size > 0 && packet.data[0] == Packet::MagicHeaderNoACK) ReadReply(packet, read.from);
  }
}

void StatistPane::OnDatagram(std::span<const std::uint8_t> datagram, IpEndpoint from) {
  // The size limit keeps the copy below within the reading buffer, which Open must have created.
  if (!readingPacket_ || datagram.empty() || datagram.size() > ReadingLength) return;
  Packet& packet = *readingPacket_;
  std::memcpy(packet.data.data(), datagram.data(), datagram.size());
  packet.SetLength(static_cast<std::int32_t>(datagram.size()));
  if (packet.data[0] == Packet::MagicHeaderNoACK) ReadReply(packet, from);
}

void StatistPane::SendRequests() {
  for (std::size_t i = 0; i < regionList.size(); ++i) {
    const auto remote = serverRemotes.find(regionList[i]);
    // A region whose server is not known yet is passed over, but the others keep their own
    // positions as index.
    if (remote != serverRemotes.end()) SendRequest(regionList[i], static_cast<std::int32_t>(i), remote->second);
  }
}

void StatistPane::SendRequest(Region region, std::int32_t index, IpEndpoint to) {
  auto packet = Packet::Pop();
  Quarlo::Net::BeginCommand(*packet, LobbyCmd::AdminStatist);
  packet->MakeNoACK();
  packet->Write(index);
  packet->Write(std::string_view(AccessWord));
  // The span looks into the packet's own data, so the packet is released only after the send and
  // the log line.
  const auto bytes = std::span<const std::uint8_t>(packet->data.data(), static_cast<std::size_t>(packet->Length()));
  if (Status s = socket_->SendTo(bytes, to); !s) {
    Log::Error("Send statist request error : {}", s.Message());
  } else {
    Log::Info("{} sended bytes {}", RegionName(region), bytes.size());
  }
  packet->Release();
}

void StatistPane::ReadReply(Packet& packet, IpEndpoint from) {
  // Only a whole reply from the server that the row asked counts: anyone can send a datagram to this port.
  if (packet.Length() < StatistDataPacket::Length) return;
  const StatistDataPacket reply = StatistDataPacket::Read(packet);
  // The index comes from the datagram, so it is checked before it is used as a subscript. The
  // bound is regionList, not dataList, which keeps a reply from writing into the total row.
  if (reply.index < 0 || static_cast<std::size_t>(reply.index) >= regionList.size()) return;
  const Region region = regionList[static_cast<std::size_t>(reply.index)];
  const auto remote = serverRemotes.find(region);
  // Address and port must equal those stored for that region, so one region's server cannot fill
  // another region's row.
  if (remote == serverRemotes.end() || remote->second != from) return;

  dataList[static_cast<std::size_t>(reply.index)].Update(reply);
  // The total is rebuilt after the row changes and before the list is shown, so both appear in the
  // same state.
  RecountTotal();
  ShowRows();

  const auto& lobby = reply.LobbyNS;
  Log::Info("---------{}------------", RegionName(region));
  Log::Info("Resent count : {} / {}, ratio = {}", lobby.ResentCount, lobby.SentCount,
            Percent(lobby.ResentCount, lobby.SentCount));
  Log::Info("Wrong count : {} / {}, ratio = {}", lobby.WrongHeadCount, lobby.RecvCount,
            Percent(lobby.WrongHeadCount, lobby.RecvCount));
  Log::Info("Exception : {}", lobby.WrongLengthCount);
}

// Sums the region rows from zero, so repeated replies are not counted twice. Memory, processor and
// split ratio become means over the listed regions, including those that have not answered: 60, 30
// and 0 percent give 30. The integer means drop their fraction.
void StatistPane::RecountTotal() {
  if (dataList.empty() || regionList.empty()) return;
  StatistData& total = dataList.back();
  total.Clear();
  for (std::size_t i = 0; i < regionList.size(); ++i) total.Add(dataList[i]);
  const auto regions = static_cast<std::int32_t>(regionList.size());
  total.ram /= static_cast<float>(regions);
  total.cpu /= regions;
  total.splitRatio /= regions;
}

void StatistPane::ShowRows() {
  // The list view was initialised in OnCreate only if the origin row was there, so the same
  // condition guards its use.
  if (originItem.Live()) listView.SetListData(dataList);
}

}  // namespace cs::Online
