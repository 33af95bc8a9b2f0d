/*
 * Turns bytes and text into stored forms and back, and reads and writes whole files. The gzip
 * block with its length in front is the core: the save form adds a mask byte and XORs the block
 * with it, while the text form Base64-encodes the block and cuts out header characters that seldom
 * differ. Both decoders undo their own wrapping first, then check the stated length before Inflate
 * sizes the content to it. Failures reach the caller as exceptions, except a missing file, which
 * gives an empty optional.
 */
#include "core/file_utils.h"

#include "engine/base/base64.h"
#include "engine/base/clock.h"
#include "engine/base/files.h"
#include "engine/base/gzip.h"
#include "engine/base/log.h"

#include <fmt/format.h>

#include <filesystem>
#include <stdexcept>

namespace cs {
namespace {

// Decompress tests for this prefix alone; text with any other first three characters is read as
// the long form.
constexpr std::string_view kShortPrefix = "jF!";
constexpr std::string_view kLongPrefix = "ki?";
/// Base64 of a gzip header with no name and mtime 0, as it sits after the first three characters of a block.
constexpr std::string_view kUsualHeader = "AAB+LCAAAAAAAAA";

// Lowest byte first: 513 goes out as 01 02 00 00.
void WriteInt32(Bytes& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// Starts at the highest byte to undo WriteInt32. The caller must have made sure that four bytes
// lie at `at`, because the span's index is not checked.
std::int32_t ReadInt32(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | bytes[at + i];
  return static_cast<std::int32_t>(bits);
}

// Has to run before Inflate, which casts the size to size_t: a stated length of -1 would ask for
// an enormous buffer there.
void CheckZipSize(std::int32_t size, std::int32_t minimum) {
  if (size < minimum || size > FileUtils::kMaxZipSize)
    throw std::out_of_range(fmt::format("invalid zip size {}", size));
}

std::uint8_t DrawMask() {
  return static_cast<std::uint8_t>(Clock::Current().Rng().Range(2, 255));
}

/// Exactly `size` bytes of the member's content: zeros after a shorter content, surplus content dropped.
Bytes Inflate(std::span<const std::uint8_t> member, std::int32_t size) {
  Bytes content;
  // The limit passed is the overall cap and not `size`, because content longer than stated is cut
  // by the resize below.
  const Status status = GzipDecompress(member, content, FileUtils::kMaxZipSize);
  if (!status) throw std::runtime_error(status.Message());
  content.resize(static_cast<std::size_t>(size), 0);
  return content;
}

// A view without a copy, so the text must outlive the span.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

Bytes FileUtils::Compress(std::span<const std::uint8_t> bytes) {
  Bytes out;
  WriteInt32(out, static_cast<std::int32_t>(bytes.size()));
  const Bytes member = GzipCompress(bytes);
  out.insert(out.end(), member.begin(), member.end());
  return out;
}

Bytes FileUtils::Decompress(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4) throw std::invalid_argument("gzip block: fewer than 4 bytes, no length");
  const std::int32_t size = ReadInt32(bytes, 0);
  CheckZipSize(size, 0);
  return Inflate(bytes.subspan(4), size);
}

Bytes FileUtils::CompressToBinary(std::string_view text) {
  const std::uint8_t mask = DrawMask();
  Bytes out{mask};
  const Bytes block = Compress(AsBytes(text));
  out.insert(out.end(), block.begin(), block.end());
  // Starts at 1 because byte 0 is the key the reader needs. With mask 5, a length of 3 is stored
  // as 06 05 05 05.
  for (std::size_t i = 1; i < out.size(); ++i) out[i] ^= mask;
  return out;
}

std::string FileUtils::DecompressBinary(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 5) throw std::invalid_argument("save data: fewer than 5 bytes");
  Bytes plain(bytes.begin(), bytes.end());
  for (std::size_t i = 1; i < plain.size(); ++i) plain[i] ^= plain[0];
  const std::int32_t size = ReadInt32(plain, 1);
  Log::Info("zip data length : {}", size);
  CheckZipSize(size, 1);
  const Bytes text = Inflate(std::span(plain).subspan(5), size);
  return std::string(text.begin(), text.end());
}

std::string FileUtils::Compress(std::string_view text) {
  const std::string base64 = Base64Encode(Compress(AsBytes(text)));
  std::string out;
  // The header characters sit at 3 … 17, so the copy resumes at 18. Character 3 also carries bits
  // of the length: 65535 bytes still fit the short form, but 65536 sets a bit there and takes the
  // long one.
  if (base64.find(kUsualHeader) == 3) {
    out.append(kShortPrefix).append(base64, 0, 3).append(base64, 18);
  } else {
    out.append(kLongPrefix).append(base64);
  }
  out += '=';
  return out;
}

std::string FileUtils::Decompress(std::string_view text) {
  std::string base64;
  if (text.starts_with(kShortPrefix)) {
    if (text.size() < 6) throw std::invalid_argument("text form: too short");
    base64.append(text.substr(3, 3)).append(kUsualHeader).append(text.substr(6));
  } else {
    if (text.size() < 3) throw std::invalid_argument("text form: too short");
    base64.append(text.substr(3));
  }
  if (base64.empty()) throw std::invalid_argument("text form: empty");
  // Drops the one "=" that Compress put behind; the Base64 text's own padding stays.
  base64.pop_back();
  Bytes block;
  if (const Status status = Base64Decode(base64, block); !status) throw std::invalid_argument(status.Message());
  const Bytes plain = Decompress(block);
  return std::string(plain.begin(), plain.end());
}

void FileUtils::SaveBinary(std::span<const std::uint8_t> bytes, const std::string& path) {
  if (const Status status = WriteFileAtomic(path, bytes); !status) throw std::runtime_error(status.Message());
  Log::Info("save file successful : {}", std::filesystem::absolute(path).string());
}

void FileUtils::SaveString(std::string_view text, const std::string& path) {
  SaveBinary(AsBytes(text), path);
}

std::optional<std::string> FileUtils::LoadString(const std::string& path) {
  // Tested apart from the read so that a missing file gives none while a failed read throws. A
  // file that vanishes between the two steps counts as a failed read.
  if (!FileExists(path)) {
    Log::Warning("Can not find file : {}", path);
    return std::nullopt;
  }
  std::optional<std::string> text = ReadAllText(path);
  if (!text) throw std::runtime_error(fmt::format("{}: cannot read", path));
  if (text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
  return text;
}

}  // namespace cs
