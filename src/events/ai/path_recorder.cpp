/*
 * Keeps a recorded line in two forms: a JSON file in the data folder and a compact string. The
 * string path runs from differences to bytes, compression and Base64, and loading undoes those
 * steps in reverse order. Both loaders build their result aside and move it in last.
 */
#include "events/ai/path_recorder.h"

#include "core/file_utils.h"
#include "data/data_manager.h"
#include "engine/base/base64.h"
#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/base/log.h"

#include <cstring>
#include <exception>

namespace cs {

namespace {
constexpr std::size_t kPointBytes = 3 * sizeof(float);

void PutFloat(Bytes& out, float value) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);  // little-endian on every target
  out.insert(out.end(), bytes, bytes + 4);
}
float GetFloat(const std::uint8_t* at) {
  float value;
  std::memcpy(&value, at, 4);
  return value;
}
}  // namespace

std::string PathRecorder::FilePath(const std::string& name) {
  return PersistentDataPath() + "/Resources/Temp/" + name + ".json";
}

Status PathRecorder::SaveToFile(const std::string& name) const {
  if (Status made = CreateFolder(PersistentDataPath() + "/Resources/Temp"); !made) return made;
  // The folder has to exist before the write, and the atomic write keeps an interrupted save from
  // leaving half a file.
  return WriteFileAtomic(FilePath(name), ToJson(*this));
}

Status PathRecorder::LoadFromFile(const std::string& name) {
  const std::string path = FilePath(name);
  const auto text = ReadAllText(path);
  if (!text) return Status::Failure(path + " cannot be read");
  PathRecorder read;
  if (Status parsed = FromJson(*text, read); !parsed) return Status::Failure(path + ": " + parsed.Message());
  *this = std::move(read);
  return Status::Success();
}

// Points (1,0,0) and (3,0,0) are packed as (1,0,0) and (2,0,0), 24 bytes before compression. An
// empty line packs no bytes.
std::string PathRecorder::SaveToString() const {
  Bytes plain;
  plain.reserve(points.size() * kPointBytes);
  Vec3 previous{0};
  for (const Vec3& p : points) {
    const Vec3 d = p - previous;
    PutFloat(plain, d.x);
    PutFloat(plain, d.y);
    PutFloat(plain, d.z);
    previous = p;
  }
  const Bytes packed = FileUtils::Compress(plain);
  Log::Info("binary length = {}", packed.size());
  return Base64Encode(packed);
}

Status PathRecorder::LoadFromString(const std::string& str) {
  std::vector<std::uint8_t> packed;
  if (Status decoded = Base64Decode(str, packed); !decoded) return Status::Failure("path string: " + decoded.Message());
  Bytes plain;
  // Decompress reports bad data by throwing; it is turned into a Status here so that callers have
  // one kind of failure to handle.
  try {
    plain = FileUtils::Decompress(packed);
  } catch (const std::exception& e) {
    return Status::Failure(std::string("path string: ") + e.what());
  }
  // The loop below reads 12 bytes at a time, so a remainder would take it past the end of the
  // buffer.
  if (plain.size() % kPointBytes != 0) return Status::Failure("path string: not a whole number of points");
  std::vector<Vec3> read;
  read.reserve(plain.size() / kPointBytes);
  Vec3 at{0};
  for (std::size_t i = 0; i < plain.size(); i += kPointBytes) {
    // The running sum restores positions; float rounding in the differences can leave them
    // slightly off the saved ones.
    at += Vec3(GetFloat(&plain[i]), GetFloat(&plain[i + 4]), GetFloat(&plain[i + 8]));
    read.push_back(at);
  }
  points = std::move(read);
  return Status::Success();
}

}  // namespace cs
