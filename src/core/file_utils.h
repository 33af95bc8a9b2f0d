#pragma once
// Byte and file formats shared across the game: the length-prefixed gzip block (car data for the room
// server, recorded paths), the masked save form of the profile and its cloud copies, a text form of the
// gzip block, and whole-file reads and writes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

using Bytes = std::vector<std::uint8_t>;

/// Decoders check every length before they allocate: a stated size outside 0 … 200000000 (1 … for the save
/// form) throws std::out_of_range "invalid zip size N"; input too short to hold its header throws
/// std::invalid_argument; a damaged gzip member throws std::runtime_error.
/// Compress, Decompress and DecompressBinary keep no state and may run on any thread.
class FileUtils {
 public:
  static constexpr std::int32_t kMaxZipSize = 200000000;

  /// int32 length of the plain bytes, then one gzip member of them.
  static Bytes Compress(std::span<const std::uint8_t> bytes);
  /// Exactly the stated number of bytes: a shorter member leaves zeros at the end, surplus bytes are ignored.
  static Bytes Decompress(std::span<const std::uint8_t> bytes);

  /// The save form: a mask byte k (2 … 254, drawn afresh each time), then the stated length and the gzip
  /// member of the text, every byte after the first XORed with k. Main thread only (shared random generator).
  static Bytes CompressToBinary(std::string_view text);
  static std::string DecompressBinary(std::span<const std::uint8_t> bytes);

  /// The text form of the gzip block: Base64 with the usual header bytes shortened, "jF!" or "ki?" in front
  /// and one "=" behind. Main thread only.
  static std::string Compress(std::string_view text);
  static std::string Decompress(std::string_view text);

  /// Replaces the file's content (written to a temporary file, synced and renamed over it). Throws
  /// std::runtime_error naming the path when the file cannot be written.
  static void SaveBinary(std::span<const std::uint8_t> bytes, const std::string& path);
  static void SaveString(std::string_view text, const std::string& path);
  /// The file's text (a UTF-8 byte-order mark is dropped), or none with the warning
  /// "Can not find file : path" when it does not exist. Read errors throw.
  static std::optional<std::string> LoadString(const std::string& path);
};

}  // namespace cs
