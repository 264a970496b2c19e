#include "platform/text/file_bytes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/text/file_errors.h"
#include "platform/text/file_links.h"

namespace text::detail {
namespace {

std::atomic<int> failing_writes{0};

bool WriteAll(int fd, const char* p, size_t size) {
  if (const int failure = failing_writes.load(std::memory_order_relaxed)) {
    errno = failure;
    return false;
  }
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
bool FailErrno(std::string* error, int reason = errno) { return Fail(error, FileErrorWords(reason)); }

// The file a save really replaces: every symbolic link on the way is
// followed, by the one follower the checks that refuse an output use, to
// where it leads (which need not exist yet), so a link stays and its target
// is saved; a name that leads nowhere is refused.
std::optional<std::string> SaveTarget(const std::string& path, std::string* error) {
  const FollowedPath followed = FollowLinks(path);
  if (followed.error) {
    FailErrno(error, followed.error);
    return std::nullopt;
  }
  struct stat st;
  if (lstat(followed.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Fail(error, S_ISDIR(st.st_mode) ? FileErrorWords(EISDIR) : "它不是一个普通文件");
    return std::nullopt;
  }
  return followed.path;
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

// Notes `path` (a temporary just made) in a free slot; the pending lock is held.
int Track(PendingSaves& pending, const char* path) {
  const size_t length = std::strlen(path);
  for (size_t slot = 0; slot < pending.used.size(); ++slot) {
    if (pending.used[slot] || length >= PATH_MAX) continue;
    std::memcpy(pending.paths[slot].data(), path, length + 1);
    pending.used[slot] = true;
    return int(slot);
  }
  return -1;
}

Temporary MakeTrackedTemporary(std::vector<char>& templ) {
  PendingSaves& pending = Pending();
  std::lock_guard<std::mutex> lock(pending.mutex);
  if (pending.closed) return {-1, -1, true};
  const int fd = mkostemp(templ.data(), O_CLOEXEC);
  if (fd < 0) return {};
  return {fd, Track(pending, templ.data()), false};
}

std::atomic<bool> named_temporaries_only{false};

// A file with no name in `folder`, or -1: with errno EOPNOTSUPP when the
// file system (or the kernel: EISDIR, EINVAL) cannot make one, or when no
// name could be given to it later (/proc is where an unnamed file is
// linked from), so the caller falls back to a named temporary.
int OpenUnnamed(const std::string& folder) {
  if (named_temporaries_only.load(std::memory_order_relaxed) || access("/proc/self/fd", X_OK) != 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EISDIR || errno == EINVAL)) errno = EOPNOTSUPP;
  return fd;
}

// Six letters or digits, as mkstemp fills in.
void FillRandomSuffix(char* six) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<uint64_t> counter{0};
  uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != ssize_t(sizeof bits))
    bits = (uint64_t(getpid()) << 32) ^ uint64_t(time(nullptr)) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  for (int i = 0; i < 6; ++i, bits /= 62) six[i] = kLetters[bits % 62];
}

// Gives the whole unnamed file `fd` a temporary's name beside the target
// ("…/.NAME.XXXXXX", the form a named temporary has) and notes it, both
// under the lock: the name lives only until the rename that follows.
Temporary NameUnnamed(int fd, std::vector<char>& templ) {
  PendingSaves& pending = Pending();
  std::lock_guard<std::mutex> lock(pending.mutex);
  if (pending.closed) return {-1, -1, true};
  char proc_path[40];
  std::snprintf(proc_path, sizeof proc_path, "/proc/self/fd/%d", fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    FillRandomSuffix(templ.data() + templ.size() - 7);
    if (linkat(AT_FDCWD, proc_path, AT_FDCWD, templ.data(), AT_SYMLINK_FOLLOW) == 0)
      return {fd, Track(pending, templ.data()), false};
    if (errno != EEXIST) return {};
  }
  return {};
}

// A save killed part-way with a named temporary leaves it behind: the next
// save of the same file removes what such saves of it left (".NAME.XXXXXX"
// of this NAME alone, and only a file of this user that no live save holds).
void RemoveLeftoversOf(const std::string& folder, const std::string& name) {
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return;
  while (const dirent* entry = readdir(d)) {
    const std::optional<std::string_view> saved = SavedNameOfTemporary(entry->d_name);
    if (saved && *saved == name) RemoveAbandonedTemporary(dirfd(d), entry->d_name);
  }
  closedir(d);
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
  if (path.empty() || path.back() == '/') return Fail(error, "这不是一个文件名");
  const std::optional<std::string> target = SaveTarget(path, error);
  if (!target) return false;
  const size_t slash = target->rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target->substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? *target : target->substr(slash + 1);
  std::string temp = folder + "." + name + ".XXXXXX";
  std::vector<char> templ(temp.begin(), temp.end());
  templ.push_back('\0');
  // The file has no name until it is whole, so a save killed outright
  // leaves nothing (a process ending may still make one: it goes with the
  // process, and is refused its name). Where the file system cannot make
  // such a file, a named temporary; what killed saves of this file left
  // that way (or before saves made unnamed files) goes first.
  RemoveLeftoversOf(folder, name);
  Temporary made;
  made.fd = OpenUnnamed(folder);
  if (made.fd < 0 && errno == EOPNOTSUPP)
    made = MakeTrackedTemporary(templ);
  else if (made.fd >= 0)
    temp.clear();  // named once it is whole
  if (made.ending) return Fail(error, "程序正在退出");
  if (made.fd < 0) return FailErrno(error);
  const int fd = made.fd;
  if (!temp.empty()) temp = templ.data();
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
  int slot = made.slot;
  if (!reason && temp.empty()) {
    const Temporary named = NameUnnamed(fd, templ);
    if (named.ending) {
      close(fd);
      return Fail(error, "程序正在退出");
    }
    if (named.fd < 0) {
      reason = errno;
    } else {
      temp = templ.data();
      slot = named.slot;
    }
  }
  if (!reason) {
    if (const RenameWatch watch = rename_watch.load(std::memory_order_relaxed)) watch(temp.c_str(), target->c_str());
    if (rename(temp.c_str(), target->c_str()) != 0) reason = errno;
  }
  if (reason && !temp.empty()) unlink(temp.c_str());
  Untrack(slot);
  if (close(fd) != 0 && !reason) reason = errno;
  if (reason) return FailErrno(error, reason);
  // Make the rename itself durable; a failure here no longer loses data.
  const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

bool RemoveAbandonedTemporary(int dir, const char* name) {
  const int fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool removed = false;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Still the file the name leads to (not replaced since it was opened).
    struct stat now;
    if (fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev)
      removed = unlinkat(dir, name, 0) == 0;
  }
  close(fd);
  return removed;
}

void UseNamedTemporariesForTests(bool named) { named_temporaries_only.store(named); }

void FailWritesForTests(int error) { failing_writes.store(error); }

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
