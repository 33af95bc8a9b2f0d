#include "online/devtools/loss_counter.h"

#include <fmt/format.h>

namespace cs::Online {
namespace {

constexpr std::int32_t kNumberBytes = 4;
constexpr std::uint8_t kProbeMark = 0xFF;

float Ratio(std::size_t pending, std::int32_t sent) {
  return sent == 0 ? 0.0f : static_cast<float>(pending) * 100.0f / static_cast<float>(sent);
}

}  // namespace

std::vector<std::uint8_t> LossCounter::NextSend() {
  std::vector<std::uint8_t> datagram(static_cast<std::size_t>(byteLength), 0);
  datagram[0] = kProbeMark;
  datagram[1] = kProbeMark;
  const auto number = static_cast<std::uint32_t>(index);
  for (int i = 0; i < kNumberBytes; ++i)
    datagram[datagram.size() - kNumberBytes + i] = static_cast<std::uint8_t>(number >> (8 * i));
  sends.insert(index);
  ++index;
  return datagram;
}

void LossCounter::MarkReceived(std::span<const std::uint8_t> data, std::size_t count) {
  if (count != static_cast<std::size_t>(byteLength) || count > data.size() || count < kNumberBytes) return;
  std::uint32_t number = 0;
  for (int i = 0; i < kNumberBytes; ++i) number |= std::uint32_t{data[count - kNumberBytes + i]} << (8 * i);
  sends.erase(static_cast<std::int32_t>(number));
}

float LossCounter::LossRatio() const {
  return Ratio(sends.size(), index);
}

std::string LossCounter::ToString() const {
  return fmt::format("N{}: {} / {} loss {:.2f}%", byteLength, sends.size(), index, LossRatio());
}

}  // namespace cs::Online
