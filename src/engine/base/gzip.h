#pragma once
// gzip files (RFC 1952), for saves, replays and downloads.
#include "engine/base/status.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace cs {

/// Largest output GzipDecompress produces unless told otherwise, bytes.
inline constexpr std::size_t kMaxGzipOutput = 64u << 20;

/// One gzip member with a zeroed time stamp, so the same bytes always compress to the same file.
std::vector<std::uint8_t> GzipCompress(std::span<const std::uint8_t> bytes);

/// Unpacks one gzip member. Fails, naming why, on damaged data, a bad checksum or length, bytes after the
/// member, or output beyond `maxSize`; the length the trailer claims is checked against `maxSize` before
/// anything is allocated. `out` is left empty on failure.
Status GzipDecompress(std::span<const std::uint8_t> gzip, std::vector<std::uint8_t>& out,
                      std::size_t maxSize = kMaxGzipOutput);

}  // namespace cs
