/*
 * Reads, lists, creates and replaces files through POSIX calls and std::filesystem, reporting
 * failure in the return value. Both readers share one template, which checks the size of the
 * opened file before it allocates. The atomic write keeps a fixed order: make a temporary beside
 * the target, write, sync, close, rename, sync the folder. The clean-up recognises leftovers by
 * name alone, so the pattern given to mkstemp and the check in IsTemporaryOf must change together.
 */
#include "engine/base/files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace cs {
namespace {

/// Closes a file descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // A second call does nothing and reports success, because the first one sets the descriptor to
  // -1. WriteFileAtomic calls this itself to learn whether closing failed; the destructor drops
  // that result.
  bool Close() {
    const bool ok = fd_ < 0 || ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
};

template <class Buffer>
std::optional<Buffer> ReadWhole(const std::string& path, std::size_t maxSize) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return std::nullopt;
  struct stat info {};
  // Asking the open descriptor and not the path ties the size and type to the very file that is
  // read, even if the path is replaced meanwhile.
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxSize) return std::nullopt;
  Buffer buffer(static_cast<std::size_t>(info.st_size), 0);
  std::size_t done = 0;
  // One read may return less than asked for, hence the loop. Bytes appended after the size was
  // taken are not read.
  while (done < buffer.size()) {
    const ssize_t got = ::read(fd.Get(), buffer.data() + done, buffer.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;  // shrank while we read: keep what is there
    done += static_cast<std::size_t>(got);
  }
  buffer.resize(done);
  return buffer;
}

std::string Reason() {
  return std::strerror(errno);
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = ::write(fd, data, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    // A write may take only part of the data: if 60 of 100 bytes go out, the next turn offers the
    // remaining 40.
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

/// The name of a temporary WriteFileAtomic makes for `file`: mkstemp replaces six letters or digits.
bool IsTemporaryOf(std::string_view name, std::string_view file) {
  constexpr std::size_t kUnique = 6;
  // The length is compared first, which keeps name[file.size()] in range. For "save.json" (9
  // characters) a match has 16, such as "save.json.a1B2c3".
  if (name.size() != file.size() + 1 + kUnique || !name.starts_with(file) || name[file.size()] != '.') return false;
  return std::all_of(name.end() - kUnique, name.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path, std::size_t maxSize) {
  return ReadWhole<std::vector<std::uint8_t>>(path, maxSize);
}

std::optional<std::string> ReadAllText(const std::string& path, std::size_t maxSize) {
  return ReadWhole<std::string>(path, maxSize);
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

bool FolderExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

bool DeleteFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::optional<Ticks> LastWriteTime(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  // Dividing nanoseconds by 100 gives ticks of 100 ns: half a second, 500,000,000 ns, adds
  // 5,000,000.
  return kUnixEpochTicks + static_cast<Ticks>(info.st_mtim.tv_sec) * kTicksPerSecond + info.st_mtim.tv_nsec / 100;
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

Status CreateFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  // The return value of create_directories is false for a folder that already exists, so success
  // is judged by the error code and by looking at the path again.
  if (error || !FolderExists(path)) {
    return Status::Failure(fmt::format("cannot create folder {}: {}", path, error ? error.message() : "not a folder"));
  }
  return Status::Success();
}

Status WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::string temporary = path + ".XXXXXX";
  Descriptor fd(::mkstemp(temporary.data()));
  if (fd.Get() < 0) return Status::Failure(fmt::format("cannot write {}: {}", path, Reason()));
  auto fail = [&](std::string_view step) {
    // The reason is taken before closing and unlinking, since either call may overwrite errno.
    const std::string reason = Reason();
    fd.Close();
    ::unlink(temporary.c_str());
    return Status::Failure(fmt::format("cannot write {}: {} failed: {}", path, step, reason));
  };
  // mkstemp creates the file for its owner alone; this lets others read the finished file.
  if (::fchmod(fd.Get(), 0644) != 0) return fail("setting permissions");
  if (!WriteAll(fd.Get(), bytes.data(), bytes.size())) return fail("writing");
  // The data must reach the disk before the rename, or a crash could leave the new name on
  // incomplete contents.
  if (::fsync(fd.Get()) != 0) return fail("syncing");
  if (!fd.Close()) return fail("closing");
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("renaming");
  // Sync the folder too, so that the rename itself survives a power cut.
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  Descriptor folder(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) ::fsync(folder.Get());
  return Status::Success();
}

int RemoveStaleTemporaries(const std::string& path) {
  const std::filesystem::path file(path);
  const std::string name = file.filename().string();
  const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  int removed = 0;
  // ListFolder returns a finished list, so deleting entries does not disturb the walk.
  for (const std::string& entry : ListFolder(folder.string())) {
    if (!IsTemporaryOf(entry, name)) continue;
    const std::string candidate = (folder / entry).string();
    struct stat info {};
    // lstat does not follow links, so a symbolic link with a matching name is left alone.
    if (::lstat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::unlink(candidate.c_str()) == 0) ++removed;
  }
  return removed;
}

Status WriteFileAtomic(const std::string& path, std::string_view text) {
  return WriteFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace cs
