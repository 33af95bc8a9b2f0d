/*
 * Converts between encoded pictures and RGBA images whose rows run bottom first, while files and
 * SDL surfaces run top first. DecodeImage reads the size from the header, checks it and a PNG's
 * chunks, and only then lets SDL_image decode. RasteriseSvg shares the last step, converting and
 * turning the rows, through FromSurface. The encoders turn the rows back into a scratch buffer and
 * write through an SDL stream into a vector, which SavePng puts into a file. Failures come back as
 * an empty optional with an error text, an empty vector or false.
 */
#include "engine/render/image.h"

#include "engine/base/log.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace cs {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Bytes are widened before shifting, since a plain uint8_t becomes a signed int that a shift by 24
// can overflow. The bytes 0, 0, 2, 128 give 640.
std::uint32_t BigEndian32(const std::uint8_t* at) {
  return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
}
std::uint32_t BigEndian16(const std::uint8_t* at) {
  return std::uint32_t(at[0]) << 8 | at[1];
}

/// Width and height from the file header, before the decoder allocates anything.
bool ReadSize(std::span<const std::uint8_t> bytes, ImageFormat format, std::uint32_t& width, std::uint32_t& height) {
  if (format == ImageFormat::Png) {
    // 24 bytes cover the signature (8), the first chunk's length and type (8) and the two sides
    // (8), so the reads below stay inside.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kPngSignature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
      return false;
    width = BigEndian32(bytes.data() + 16);
    height = BigEndian32(bytes.data() + 20);
    return true;
  }
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
  std::size_t at = 2;
  // Walks the segments until a frame header is found; each step needs two marker bytes and two
  // length bytes.
  while (at + 4 <= bytes.size()) {
    if (bytes[at] != 0xFF) return false;
    const std::uint8_t marker = bytes[at + 1];
    // Extra 0xFF bytes may pad the space before a marker, so step over one and look again.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    const std::uint32_t length = BigEndian16(bytes.data() + at + 2);
    // Markers C0 to CF start a frame, except C4, C8 and CC, which have other uses and hold no
    // size.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // After marker, length and one precision byte come the height at 5 and the width at 7,
      // ending at byte 9.
      if (at + 9 > bytes.size()) return false;
      height = BigEndian16(bytes.data() + at + 5);
      width = BigEndian16(bytes.data() + at + 7);
      return true;
    }
    // Compressed data follows a scan marker, so the frame header should have come by now. A length
    // below 2 cannot even cover its own field.
    if (marker == 0xDA || length < 2) return false;
    // The length counts itself but not the marker: a segment at 2 with length 16 ends at 20.
    at += 2 + length;
  }
  return false;
}

/// True when every chunk of a PNG picture, up to and including its end chunk, lies within the bytes. The
/// decoder's reader does not stop at the end of the bytes: a chunk that claims more bytes than are left (one
/// damaged length is enough) has it read on past them, through whatever the buffer held, for minutes.
bool PngChunksFit(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kChunkFrame = 12;  // length, type and checksum
  std::size_t at = sizeof kPngSignature;
  // The subtraction is unsigned, so `at` must never pass the size. ReadSize has already required
  // 24 bytes, and the length check below keeps it so afterwards.
  while (bytes.size() - at >= kChunkFrame) {
    const std::uint32_t length = BigEndian32(bytes.data() + at);
    // Compared by subtraction, so that a huge length cannot overflow a sum.
    if (length > bytes.size() - at - kChunkFrame) return false;
    const bool end = std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0;
    // The first chunk, with 13 data bytes, moves `at` from 8 to 33.
    at += kChunkFrame + length;
    if (end) return true;
  }
  return false;
}

/// An SDL stream that appends to a byte vector, for the encoders.
struct VectorStream {
  // Keeps only the address of `out`, which must outlive the stream. The second pointer field holds
  // the write position as a number, not an address.
  static SDL_RWops* Open(std::vector<std::uint8_t>& out) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return nullptr;
    stream->hidden.unknown.data1 = &out;
    stream->hidden.unknown.data2 = reinterpret_cast<void*>(std::uintptr_t{0});
    stream->size = [](SDL_RWops* s) -> Sint64 { return static_cast<Sint64>(Bytes(s).size()); };
    stream->seek = [](SDL_RWops* s, Sint64 offset, int whence) -> Sint64 {
      Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Position(s) : Sint64(Bytes(s).size());
      // A target past the end is accepted; the next write grows the vector and fills the gap with
      // zeros.
      const Sint64 target = base + offset;
      if (target < 0) return -1;
      s->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(target));
      return target;
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* s, const void* data, size_t size, size_t count) -> size_t {
      auto& bytes = Bytes(s);
      const std::size_t at = static_cast<std::size_t>(Position(s));
      const std::size_t total = size * count;
      // Grows only as needed, so a write after seeking back replaces bytes: 8 bytes at 4 make a
      // vector of 10 into 12.
      if (bytes.size() < at + total) bytes.resize(at + total);
      std::memcpy(bytes.data() + at, data, total);
      s->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(at + total));
      return count;
    };
    // Frees the stream alone; the vector stays with the caller.
    stream->close = [](SDL_RWops* s) -> int {
      SDL_FreeRW(s);
      return 0;
    };
    return stream;
  }
  static std::vector<std::uint8_t>& Bytes(SDL_RWops* s) {
    return *static_cast<std::vector<std::uint8_t>*>(s->hidden.unknown.data1);
  }
  static Sint64 Position(SDL_RWops* s) {
    return static_cast<Sint64>(reinterpret_cast<std::uintptr_t>(s->hidden.unknown.data2));
  }
};

/// A surface over the image's rows in file order (top first), valid while `flipped` lives.
SDL_Surface* FileOrderSurface(const Image& image, std::vector<std::uint8_t>& flipped) {
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  flipped.resize(image.rgba.size());
  for (int row = 0; row < image.height; ++row)
    std::memcpy(flipped.data() + row * stride, image.rgba.data() + (image.height - 1 - row) * stride, stride);
  // SDL borrows these pixels without copying, so freeing the surface leaves `flipped` alone.
  return SDL_CreateRGBSurfaceWithFormatFrom(flipped.data(), image.width, image.height, 32, static_cast<int>(stride),
                                            SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

// x and y must lie inside the picture; row 0 is the bottom one. With width 4, (1, 2) starts at
// byte (2 * 4 + 1) * 4 = 36.
Rgba8 Image::At(int x, int y) const {
  const auto* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Rgba8 colour) {
  auto* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = colour.a;
}

std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, ImageFormat format, std::string& error) {
  const char* name = format == ImageFormat::Png ? "PNG" : "JPEG";
  std::uint32_t width = 0, height = 0;
  if (!ReadSize(bytes, format, width, height)) {
    error = fmt::format("not a {} picture, or its header is damaged", name);
    return std::nullopt;
  }
  // A tiny file can claim enormous sides, so they are bounded before the decoder allocates for
  // them.
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
    error = fmt::format("{} picture of {}x{} refused: sides must be 1 to {}", name, width, height, kMaxImageSide);
    return std::nullopt;
  }
  // Must come after ReadSize, whose minimum length the chunk walk relies on.
  if (format == ImageFormat::Png && !PngChunksFit(bytes)) {
    error = "damaged PNG picture: a chunk runs past the end, or the end chunk is missing";
    return std::nullopt;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 hands the stream over to SDL_image, which closes it on failure too.
  SDL_Surface* decoded = stream ? IMG_LoadTyped_RW(stream, 1, format == ImageFormat::Png ? "PNG" : "JPG") : nullptr;
  if (!decoded) {
    error = fmt::format("damaged {} picture: {}", name, SDL_GetError());
    return std::nullopt;
  }
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  // Freed before the result is checked, so the failure path has nothing left to release.
  SDL_FreeSurface(decoded);
  if (!converted) {
    error = fmt::format("{} picture could not be converted: {}", name, SDL_GetError());
    return std::nullopt;
  }
  Image image(converted->w, converted->h);
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  SDL_LockSurface(converted);
  for (int row = 0; row < image.height; ++row) {
    // Stepped by pitch, as SDL may pad its rows beyond width * 4 bytes.
    const auto* source =
        static_cast<const std::uint8_t*>(converted->pixels) + static_cast<std::ptrdiff_t>(row) * converted->pitch;
    // Turns the rows over: of three, source row 0 goes to row 2.
    std::memcpy(image.rgba.data() + (image.height - 1 - row) * stride, source, stride);
  }
  SDL_UnlockSurface(converted);
  SDL_FreeSurface(converted);
  return image;
}

namespace {

/// The surface's rows, converted to RGBA and turned bottom row first.
std::optional<Image> FromSurface(SDL_Surface* decoded, const char* name, std::string& error) {
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  // Takes over `decoded` and frees it whether or not the conversion worked, so callers must not
  // use it again.
  SDL_FreeSurface(decoded);
  if (!converted) {
    error = fmt::format("{} picture could not be converted: {}", name, SDL_GetError());
    return std::nullopt;
  }
  Image image(converted->w, converted->h);
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  SDL_LockSurface(converted);
  for (int row = 0; row < image.height; ++row) {
    const auto* source =
        static_cast<const std::uint8_t*>(converted->pixels) + static_cast<std::ptrdiff_t>(row) * converted->pitch;
    std::memcpy(image.rgba.data() + (image.height - 1 - row) * stride, source, stride);
  }
  SDL_UnlockSurface(converted);
  SDL_FreeSurface(converted);
  return image;
}

}  // namespace

std::optional<Image> RasteriseSvg(std::string_view svg, int width, int height, std::string& error) {
  if (width > kMaxImageSide || height > kMaxImageSide) {
    error = fmt::format("SVG picture of {}x{} refused: sides must be at most {}", width, height, kMaxImageSide);
    return std::nullopt;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* decoded = nullptr;
  if (stream) {
    // Unless both sides are positive, the picture's own size is used.
    decoded = width > 0 && height > 0 ? IMG_LoadSizedSVG_RW(stream, width, height) : IMG_LoadSVG_RW(stream);
    // The SVG loaders leave the stream open, unlike the typed load in DecodeImage.
    SDL_RWclose(stream);
  }
  if (!decoded) {
    error = fmt::format("unreadable SVG picture: {}", SDL_GetError());
    return std::nullopt;
  }
  // The picture's own size is known only now, so the limit is checked again on the result.
  if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > kMaxImageSide || decoded->h > kMaxImageSide) {
    error = fmt::format("SVG picture of {}x{} refused: sides must be 1 to {}", decoded->w, decoded->h, kMaxImageSide);
    SDL_FreeSurface(decoded);
    return std::nullopt;
  }
  return FromSurface(decoded, "SVG", error);
}

std::vector<std::uint8_t> EncodePng(const Image& image) {
  std::vector<std::uint8_t> out, flipped;
  SDL_Surface* surface = FileOrderSurface(image, flipped);
  SDL_RWops* stream = VectorStream::Open(out);
  // Clearing drops a partly written picture, so an empty result means failure. The 1 has the
  // encoder close the stream.
  if (!surface || !stream || IMG_SavePNG_RW(surface, stream, 1) != 0) out.clear();
  if (surface) SDL_FreeSurface(surface);
  return out;
}

std::vector<std::uint8_t> EncodeJpeg(const Image& image, int quality) {
  std::vector<std::uint8_t> out, flipped;
  SDL_Surface* surface = FileOrderSurface(image, flipped);
  SDL_RWops* stream = VectorStream::Open(out);
  // Quality is brought into 1 to 100, so 150 counts as 100.
  if (!surface || !stream || IMG_SaveJPG_RW(surface, stream, 1, std::clamp(quality, 1, 100)) != 0) out.clear();
  if (surface) SDL_FreeSurface(surface);
  return out;
}

bool SavePng(const Image& image, const std::string& path) {
  const auto bytes = EncodePng(image);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out write errors that would go unnoticed when the stream closes itself; a
  // file that did not open fails here too.
  if (bytes.empty() || !out.flush()) {
    Log::Error("{}: could not write the picture; check that the folder exists and is writable", path);
    return false;
  }
  return true;
}

}  // namespace cs
