#include "core/file_utils.h"

#include "core/gzip_member.h"
#include "engine/base/log.h"

#include <fmt/format.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace cs {
namespace {

constexpr std::string_view kShortPrefix = "jF!";
constexpr std::string_view kLongPrefix = "ki?";
/// Base64 of a gzip header with no name and mtime 0, as it sits after the first three characters of a block.
constexpr std::string_view kUsualHeader = "AAB+LCAAAAAAAAA";

void WriteInt32(Bytes& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

std::int32_t ReadInt32(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | bytes[at + i];
  return static_cast<std::int32_t>(bits);
}

void CheckZipSize(std::int32_t size, std::int32_t minimum) {
  if (size < minimum || size > FileUtils::kMaxZipSize)
    throw std::out_of_range(fmt::format("invalid zip size {}", size));
}

std::uint8_t DrawMask() {
  static std::mt19937 generator{std::random_device{}()};
  return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(2, 254)(generator));
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const std::uint32_t triple = (bytes[i] << 16) | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
    out += kBase64[(triple >> 18) & 63];
    out += kBase64[(triple >> 12) & 63];
    out += left > 1 ? kBase64[(triple >> 6) & 63] : '=';
    out += left > 2 ? kBase64[triple & 63] : '=';
  }
  return out;
}

Bytes FromBase64(std::string_view text) {
  auto value = [](char c) -> int {
    const char* at = std::strchr(kBase64, c);
    return c != 0 && at ? static_cast<int>(at - kBase64) : -1;
  };
  if (text.size() % 4 != 0) throw std::invalid_argument("text form: Base64 length is not a multiple of 4");
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t quad = 0;
    int padding = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      if (c == '=' && i + 4 == text.size() && j >= 2) {
        ++padding;
        quad <<= 6;
        continue;
      }
      const int v = value(c);
      if (v < 0 || padding > 0) throw std::invalid_argument("text form: not Base64");
      quad = (quad << 6) | static_cast<std::uint32_t>(v);
    }
    out.push_back(static_cast<std::uint8_t>(quad >> 16));
    if (padding < 2) out.push_back(static_cast<std::uint8_t>(quad >> 8));
    if (padding < 1) out.push_back(static_cast<std::uint8_t>(quad));
  }
  return out;
}

std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

Bytes FileUtils::Compress(std::span<const std::uint8_t> bytes) {
  Bytes out;
  WriteInt32(out, static_cast<std::int32_t>(bytes.size()));
  const Bytes member = GzipMember::Deflate(bytes);
  out.insert(out.end(), member.begin(), member.end());
  return out;
}

Bytes FileUtils::Decompress(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4) throw std::invalid_argument("gzip block: fewer than 4 bytes, no length");
  const std::int32_t size = ReadInt32(bytes, 0);
  CheckZipSize(size, 0);
  return GzipMember::Inflate(bytes.subspan(4), static_cast<std::size_t>(size));
}

Bytes FileUtils::CompressToBinary(std::string_view text) {
  const std::uint8_t mask = DrawMask();
  Bytes out{mask};
  const Bytes block = Compress(AsBytes(text));
  out.insert(out.end(), block.begin(), block.end());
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
  const Bytes text = GzipMember::Inflate(std::span(plain).subspan(5), static_cast<std::size_t>(size));
  return std::string(text.begin(), text.end());
}

std::string FileUtils::Compress(std::string_view text) {
  const std::string base64 = ToBase64(Compress(AsBytes(text)));
  std::string out;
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
  base64.pop_back();
  const Bytes plain = Decompress(FromBase64(base64));
  return std::string(plain.begin(), plain.end());
}

void FileUtils::SaveBinary(std::span<const std::uint8_t> bytes, const std::string& path) {
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) throw std::runtime_error(fmt::format("{}: cannot write ({})", temporary, std::strerror(errno)));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0 &&
                       ::fsync(fileno(file)) == 0;
  const int error = errno;
  if (std::fclose(file) != 0 || !written) {
    std::remove(temporary.c_str());
    throw std::runtime_error(fmt::format("{}: cannot write ({})", path, std::strerror(written ? errno : error)));
  }
  std::error_code renameError;
  std::filesystem::rename(temporary, path, renameError);
  if (renameError) {
    std::remove(temporary.c_str());
    throw std::runtime_error(fmt::format("{}: cannot replace ({})", path, renameError.message()));
  }
  Log::Info("save file successful : {}", std::filesystem::absolute(path).string());
}

void FileUtils::SaveString(std::string_view text, const std::string& path) {
  SaveBinary(AsBytes(text), path);
}

std::optional<std::string> FileUtils::LoadString(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    Log::Warning("Can not find file : {}", path);
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(fmt::format("{}: cannot read", path));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error(fmt::format("{}: cannot read", path));
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

}  // namespace cs
