#pragma once
// Base64 (RFC 4648, standard alphabet with padding), for share codes and binary data inside text.
#include "engine/base/status.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
/// Strict: the standard alphabet, padded to a multiple of four, no white space, no bits left over in the
/// last character. `out` is left empty on failure.
Status Base64Decode(std::string_view text, std::vector<std::uint8_t>& out);

}  // namespace cs
