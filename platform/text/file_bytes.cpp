#include "platform/text/file_bytes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace text::detail {
namespace {

bool WriteAll(int fd, const char* p, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

mode_t NewFileMode() {
  // Read the umask without a window in which it is changed for long.
  const mode_t mask = umask(022);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never
  // come; anything but a regular file is refused once it is open.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

namespace {

bool Fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}
bool FailErrno(std::string* error) { return Fail(error, std::strerror(errno)); }

// The file a save really replaces: a symbolic link is followed to its target
// (which need not exist yet), so the link stays and the target is saved.
std::optional<std::string> SaveTarget(const std::string& path, std::string* error) {
  std::string target = path;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0) {
      if (errno == ENOENT) return target;  // a new file
      FailErrno(error);
      return std::nullopt;
    }
    if (S_ISREG(st.st_mode)) return target;
    if (!S_ISLNK(st.st_mode)) {
      Fail(error, "not a regular file");
      return std::nullopt;
    }
    if (hops == 40) {
      Fail(error, std::strerror(ELOOP));
      return std::nullopt;
    }
    std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = readlink(target.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<size_t>(n) >= link.size()) {
      FailErrno(error);
      return std::nullopt;
    }
    const std::string next(link.data(), static_cast<size_t>(n));
    const size_t slash = target.rfind('/');
    target = next.starts_with('/') || slash == std::string::npos ? next : target.substr(0, slash + 1) + next;
  }
}

// The temporaries of saves under way, in fixed room: the process's ending
// reads them while its other threads may be held anywhere, an allocator's
// lock perhaps among what they hold. A save beyond the room, or with a
// longer path, goes untracked and its temporary is left to the cleaning of
// leftovers that the next save or open in its folder does.
struct PendingSaves {
  std::mutex mutex;
  bool closed = false;
  std::array<bool, 8> used{};
  std::array<std::array<char, PATH_MAX>, 8> paths{};
};

// Never destroyed: a process may end on a signal while static objects are
// being torn down at exit.
PendingSaves& Pending() {
  static PendingSaves* pending = new PendingSaves;
  return *pending;
}

// Makes the temporary beside the target and notes it, both under the lock,
// so that a process ending never misses one it made.
struct Temporary {
  int fd = -1;    // -1: none was made (errno says why, unless `ending`)
  int slot = -1;  // -1: not tracked
  bool ending = false;
};

Temporary MakeTrackedTemporary(std::vector<char>& templ) {
  PendingSaves& pending = Pending();
  std::lock_guard<std::mutex> lock(pending.mutex);
  if (pending.closed) return {-1, -1, true};
  const int fd = mkostemp(templ.data(), O_CLOEXEC);
  if (fd < 0) return {};
  const size_t length = std::strlen(templ.data());
  for (size_t slot = 0; slot < pending.used.size(); ++slot) {
    if (pending.used[slot] || length >= PATH_MAX) continue;
    std::memcpy(pending.paths[slot].data(), templ.data(), length + 1);
    pending.used[slot] = true;
    return {fd, int(slot), false};
  }
  return {fd, -1, false};
}

std::atomic<RenameWatch> rename_watch{nullptr};

void Untrack(int slot) {
  if (slot < 0) return;
  PendingSaves& pending = Pending();
  std::lock_guard<std::mutex> lock(pending.mutex);
  pending.used[size_t(slot)] = false;
}

}  // namespace

void ClosePendingSaves() {
  PendingSaves& pending = Pending();
  // Never let go: the process ends with it held.
  pending.mutex.lock();
  pending.closed = true;
}

void WatchRenamesForTests(RenameWatch watch) { rename_watch.store(watch); }

void RemovePendingSaves() {
  PendingSaves& pending = Pending();
  for (size_t slot = 0; slot < pending.used.size(); ++slot)
    if (pending.used[slot]) unlink(pending.paths[slot].data());
}

bool WriteFileBytesAtomic(const std::string& path, const void* data, size_t size, std::string* error, int mode) {
  return WriteFileBytesAtomicBy(
      path, [data, size](const WritePiece& write) { return write(data, size); }, error, mode);
}

bool WriteFileBytesAtomicBy(const std::string& path, const std::function<bool(const WritePiece&)>& produce,
                            std::string* error, int mode) {
  if (path.empty() || path.back() == '/') return Fail(error, "not a file name");
  const std::optional<std::string> target = SaveTarget(path, error);
  if (!target) return false;
  const size_t slash = target->rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target->substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? *target : target->substr(slash + 1);
  std::string temp = folder + "." + name + ".XXXXXX";
  std::vector<char> templ(temp.begin(), temp.end());
  templ.push_back('\0');
  const Temporary made = MakeTrackedTemporary(templ);
  if (made.ending) return Fail(error, "the program is ending");
  if (made.fd < 0) return FailErrno(error);
  const int fd = made.fd;
  temp = templ.data();
  // Held until the temporary is renamed: whoever clears the leftovers of
  // killed saves tells a live save by this lock (the kernel drops it with a
  // killed process).
  flock(fd, LOCK_EX);

  // A replaced file keeps its permissions; a new one gets the usual ones
  // (mkstemp alone would leave it readable by its owner only).
  struct stat old;
  const mode_t kept = stat(target->c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  int reason = fchmod(fd, mode >= 0 ? mode_t(mode) : kept) == 0 ? 0 : errno;
  if (!reason) {
    int write_error = 0;
    const WritePiece write = [fd, &write_error](const void* data, size_t size) {
      if (WriteAll(fd, static_cast<const char*>(data), size)) return true;
      write_error = errno;
      return false;
    };
    if (!produce(write)) reason = write_error ? write_error : EIO;
  }
  if (!reason && fsync(fd) != 0) reason = errno;
  if (!reason) {
    if (const RenameWatch watch = rename_watch.load(std::memory_order_relaxed)) watch(temp.c_str(), target->c_str());
    if (rename(temp.c_str(), target->c_str()) != 0) reason = errno;
  }
  if (reason) unlink(temp.c_str());
  Untrack(made.slot);
  if (close(fd) != 0 && !reason) reason = errno;
  if (reason) return Fail(error, std::strerror(reason));
  // Make the rename itself durable; a failure here no longer loses data.
  const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

std::optional<std::string_view> SavedNameOfTemporary(std::string_view file_name) {
  constexpr size_t kSuffix = 7;  // "." and the six characters mkstemp fills in
  if (file_name.size() < 1 + 1 + kSuffix || file_name.front() != '.') return std::nullopt;
  const std::string_view suffix = file_name.substr(file_name.size() - kSuffix);
  if (suffix.front() != '.') return std::nullopt;
  for (char c : suffix.substr(1)) {
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum) return std::nullopt;
  }
  return file_name.substr(1, file_name.size() - 1 - kSuffix);
}

}  // namespace text::detail
