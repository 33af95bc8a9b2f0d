/*
 * Packs and unpacks single gzip members in memory with zlib's streaming calls. Both directions
 * loop in the same way: refill the input in steps that fit zlib's 32-bit counts, make room in the
 * output, run one step and look at its result. The output position is worked out anew from
 * total_out on every turn, because growing the vector may move it.
 */
#include "engine/base/gzip.h"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <limits>

namespace cs {
namespace {

constexpr int kGzipWindow = 15 + 16;  // zlib's way of asking for a gzip header and trailer
// A header without optional fields takes 10 bytes and the trailer, checksum and length, takes 8.
constexpr std::size_t kHeaderAndTrailer = 18;
constexpr std::size_t kChunk = std::size_t{64} * 1024;

/// zlib takes sizes as 32-bit counts; feed it at most this much at once.
constexpr std::size_t kMaxStep = std::numeric_limits<uInt>::max();

}  // namespace

// An empty result means that zlib failed; even empty input packs to a header and trailer.
std::vector<std::uint8_t> GzipCompress(std::span<const std::uint8_t> bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return {};
  }
  gz_header header{};  // time stamp 0, no name, no comment
  header.os = 255;     // unknown: the same bytes on every platform
  // zlib keeps a pointer to the header and reads it while deflating, so it must stay alive through
  // the loop.
  deflateSetHeader(&stream, &header);
  std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + kHeaderAndTrailer);
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(std::min(bytes.size(), kMaxStep));
  std::size_t remaining = bytes.size() - stream.avail_in;
  int result;
  do {
    if (stream.avail_in == 0 && remaining > 0) {
      stream.avail_in = static_cast<uInt>(std::min(remaining, kMaxStep));
      remaining -= stream.avail_in;
    }
    if (stream.total_out >= out.size()) out.resize(out.size() * 2);
    stream.next_out = out.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(std::min(out.size() - stream.total_out, kMaxStep));
    // Z_FINISH may be given only when the last of the input has been handed over. Z_BUF_ERROR just
    // means that no progress was possible, so the loop goes round with more input or room.
    result = deflate(&stream, remaining == 0 ? Z_FINISH : Z_NO_FLUSH);
  } while (result == Z_OK || result == Z_BUF_ERROR);
  out.resize(result == Z_STREAM_END ? stream.total_out : 0);
  deflateEnd(&stream);
  return out;
}

Status GzipDecompress(std::span<const std::uint8_t> gzip, std::vector<std::uint8_t>& out, std::size_t maxSize) {
  out.clear();
  // The length test also keeps the trailer reads below within bounds.
  if (gzip.size() < kHeaderAndTrailer || gzip[0] != 0x1F || gzip[1] != 0x8B) {
    return Status::Failure("not gzip data");
  }
  // The last four bytes hold the unpacked length, lowest byte first: 00 01 00 00 is 256.
  const std::size_t claimed =
      static_cast<std::size_t>(gzip[gzip.size() - 4]) | static_cast<std::size_t>(gzip[gzip.size() - 3]) << 8 |
      static_cast<std::size_t>(gzip[gzip.size() - 2]) << 16 | static_cast<std::size_t>(gzip[gzip.size() - 1]) << 24;
  if (claimed > maxSize) {
    return Status::Failure(fmt::format("gzip data claims {} bytes, more than the limit of {}", claimed, maxSize));
  }
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindow) != Z_OK) return Status::Failure("gzip: out of memory");
  // The trailer holds the length modulo 2^32, so it is a guide for the first allocation, not a promise.
  out.resize(std::max<std::size_t>(claimed, 1));
  stream.next_in = const_cast<Bytef*>(gzip.data());
  stream.avail_in = static_cast<uInt>(std::min(gzip.size(), kMaxStep));
  std::size_t remaining = gzip.size() - stream.avail_in;
  int result;
  std::string failure;
  for (;;) {
    if (stream.avail_in == 0 && remaining > 0) {
      stream.avail_in = static_cast<uInt>(std::min(remaining, kMaxStep));
      remaining -= stream.avail_in;
    }
    if (stream.total_out >= out.size()) {
      if (out.size() >= maxSize) {
        failure = fmt::format("gzip data unpacks to more than the limit of {} bytes", maxSize);
        break;
      }
      // Doubles the buffer, by at least 64 KiB and never past the limit: 1,000 bytes grow to
      // 66,536 if maxSize allows.
      out.resize(std::min(maxSize, out.size() + std::max(out.size(), kChunk)));
    }
    stream.next_out = out.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(std::min(out.size() - stream.total_out, kMaxStep));
    result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      // A second member joined to the first counts as extra bytes too.
      if (stream.avail_in != 0 || remaining != 0) failure = "gzip data has bytes after its end";
      break;
    }
    // No progress and no input left means the end never came. With input still waiting, the same
    // code only asks for another turn.
    if (result == Z_BUF_ERROR && stream.avail_in == 0 && remaining == 0) {
      failure = "gzip data is cut short";
      break;
    }
    if (result != Z_OK && result != Z_BUF_ERROR) {
      failure = fmt::format("gzip data is damaged: {}", stream.msg ? stream.msg : "bad data");
      break;
    }
  }
  // Failures leave the loop by break and not by return, so that inflateEnd here releases zlib's
  // memory on each of those paths.
  const std::size_t produced = stream.total_out;
  inflateEnd(&stream);
  if (!failure.empty()) {
    out.clear();
    return Status::Failure(failure);
  }
  // The buffer may be larger than the data, since it was sized by the claim or by doubling.
  out.resize(produced);
  return Status::Success();
}

}  // namespace cs
