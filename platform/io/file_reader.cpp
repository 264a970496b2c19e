#include "platform/io/file_reader.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/io/files.h"
#include "platform/io/process_ending.h"
#include "platform/text/file_errors.h"

namespace io {
namespace {

constexpr size_t kLargePage = size_t(1) << 21;

// Storage for `count` bytes that a read is about to write whole, so not
// cleared first; a large one asks for the system's 2 MB pages where it lends
// them, a page fault every 2 MB of a 500 MB lesson rather than every 4 KB
// (the faults, not the copying, were most of reading it).
std::shared_ptr<uint8_t> StorageToReadInto(size_t count) {
  if (count >= kLargePage) {
    const size_t pages = (count + kLargePage - 1) / kLargePage * kLargePage;
    const size_t length = pages + kLargePage;  // room to start on a large page's boundary
    void* map = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map != MAP_FAILED) {
      const uintptr_t at = reinterpret_cast<uintptr_t>(map);
      auto* start = reinterpret_cast<uint8_t*>((at + kLargePage - 1) & ~uintptr_t(kLargePage - 1));
      madvise(start, pages, MADV_HUGEPAGE);
      return std::shared_ptr<uint8_t>(start, [map, length](uint8_t*) { munmap(map, length); });
    }
  }
  return std::shared_ptr<uint8_t>(new uint8_t[count], std::default_delete<uint8_t[]>());
}

}  // namespace

namespace {

// The writes made to the files that readers hold open, as the kernel tells
// of them (inotify's IN_MODIFY: any process's write, truncation or
// allocation on this machine, made through a call; a write through a shared
// mapping of the file is not told): what tells a file written over in place
// with its times put back from one whose names alone changed. Both move its
// change time and neither its length nor its write time; a save that keeps
// the old file under a second name, renames the new one over it and then
// removes the kept name writes no byte of it. One descriptor for the
// process, made for its first reader and kept (close-on-exec) until it
// ends: made and closed for each reader, it cost a program that opens
// thousands of files one after another some hundreds of microseconds a
// file, and the per-user limit of instances would count readers rather
// than processes. A watch for each file, counted by the readers that share
// it.
class WriteWatch {
 public:
  WriteWatch() {
    // A forked child shares the descriptor with its parent, and what one of
    // them reads from it the other never sees: told here, so that no read
    // asks the system which process it is in.
    pthread_atfork(nullptr, nullptr, [] { forked_.store(true, std::memory_order_relaxed); });
  }
  // A watch on the open file `fd`; none (-1) when none could be had (no
  // descriptor left, the system's limit of watches, no /proc).
  WriteWatchId Add(int fd) {
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    std::lock_guard<std::mutex> lock(mutex_);
    OwnedHere();
    if (fd_ < 0) fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return {};
    const int wd = inotify_add_watch(fd_, path, IN_MODIFY);
    if (wd < 0) return {};
    ++watched_[wd].readers;
    return {wd, generation_};
  }
  void Remove(WriteWatchId id) {
    std::lock_guard<std::mutex> lock(mutex_);
    OwnedHere();
    const auto it = watched_.find(id.wd);
    if (id.generation != generation_ || it == watched_.end() || --it->second.readers > 0) return;
    if (!it->second.lost) inotify_rm_watch(fd_, id.wd);
    watched_.erase(it);
  }
  // The writes seen on watch `id` since it was made, one more for every
  // time the kernel's queue overflowed and one may have gone unseen;
  // nothing when it sees no more (the kernel let it go, as it does when
  // the file's last name goes) or is not this process's (a forked child's
  // readers made theirs before it was forked).
  std::optional<uint64_t> Writes(WriteWatchId id) {
    std::lock_guard<std::mutex> lock(mutex_);
    OwnedHere();
    Drain();
    const auto it = watched_.find(id.wd);
    if (id.generation != generation_ || it == watched_.end() || it->second.lost) return std::nullopt;
    return it->second.writes;
  }

 private:
  // In a forked child, the descriptor and its watches are the parent's:
  // the child lets go of its copy and makes its own for its next reader.
  void OwnedHere() {
    if (!forked_.exchange(false, std::memory_order_relaxed)) return;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    watched_.clear();
    ++generation_;
  }
  void Drain() {
    alignas(inotify_event) char events[4096];
    ssize_t n = 0;
    while (fd_ >= 0 && ((n = read(fd_, events, sizeof events)) > 0 || (n < 0 && errno == EINTR))) {
      for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
        inotify_event event;
        std::copy_n(events + at, sizeof event, reinterpret_cast<char*>(&event));
        at += ssize_t(sizeof event + event.len);
        if (event.mask & IN_Q_OVERFLOW) {
          for (auto& [wd, w] : watched_) ++w.writes;
        } else if (const auto it = watched_.find(event.wd); it != watched_.end()) {
          if (event.mask & IN_MODIFY) ++it->second.writes;
          if (event.mask & IN_IGNORED) it->second.lost = true;
        }
      }
    }
  }
  struct Watched {
    int readers = 0;
    uint64_t writes = 0;
    bool lost = false;
  };
  static inline std::atomic<bool> forked_{false};
  std::mutex mutex_;
  int fd_ = -1;
  uint64_t generation_ = 0;
  std::map<int, Watched> watched_;
};

// Never destroyed: a reader may close after the statics go.
WriteWatch& Writes() {
  static WriteWatch* const watch = new WriteWatch;
  return *watch;
}

// File systems whose change time is the kernel's own, stamped by every
// write from the clock at that moment and never set back (their times in
// nanoseconds, or at least as fine as the coarse clock): there, a file
// last changed well before it was opened shows any write since in its
// change time. (A FUSE file system reports what its driver likes; a
// network one, what its server says.)
bool ChangeTimeIsTheKernels(int fd) {
  struct statfs fs;
  if (fstatfs(fd, &fs) != 0) return false;
  constexpr unsigned long kExt = 0xEF53, kTmpfs = 0x01021994, kXfs = 0x58465342, kBtrfs = 0x9123683E,
                          kOverlay = 0x794C7630, kF2fs = 0xF2F52010;
  const auto type = static_cast<unsigned long>(fs.f_type);
  return type == kExt || type == kTmpfs || type == kXfs || type == kBtrfs || type == kOverlay || type == kF2fs;
}

int64_t CoarseNowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

FileStamp StampOf(const struct stat& st) {
  const auto ns = [](const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
          ns(st.st_mtim), ns(st.st_ctim)};
}

}  // namespace

FileReader::FileReader(const std::string& path) : path_(path) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    open_error_ = errno;
    return;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    open_error_ = errno;
    close(fd);
    return;
  }
  if (!S_ISREG(st.st_mode) || st.st_size < 0) {
    open_error_ = S_ISREG(st.st_mode) ? EIO : 0;
    close(fd);
    return;
  }
  fd_ = fd;
  // Watched, then stamped again: a write is in the stamp or seen. (A watch
  // another reader of the file made counts from here for this one.)
  watch_ = Writes().Add(fd);
  writes_at_open_ = Writes().Writes(watch_);
  const int64_t now = CoarseNowNs();
  if (struct stat watched; fstat(fd, &watched) == 0 && S_ISREG(watched.st_mode) && watched.st_size >= 0)
    st = watched;
  size_ = static_cast<uint64_t>(st.st_size);
  stamp_ = StampOf(st);
  links_ = uint64_t(st.st_nlink);
  // Last changed seconds before this stamp was taken, on a file system
  // whose change times the kernel stamps: any write from now on moves the
  // change time away from the stamp's, so a read need not ask the watch
  // while the change time stands.
  constexpr int64_t kWellBefore = int64_t{2} * 1'000'000'000;
  settled_ = stamp_.changed_ns < now - kWellBefore && ChangeTimeIsTheKernels(fd);
}

std::string FileReader::UnreadableReason() const {
  return IsOpen() ? std::string() : io::UnreadableReason(path_, open_error_);
}

bool FileReader::Missing() const { return !IsOpen() && (open_error_ == ENOENT || open_error_ == ENOTDIR); }

std::string FileReader::ChangedSinceOpened() const {
  const std::string how = ChangedHow();
  return how.empty() ? "" : ChangedWhileReadWords(how);
}

std::string FileReader::ChangedHow() const {
  struct stat now;
  if (fd_ < 0 || fstat(fd_, &now) != 0) return "";
  const FileStamp stamp = StampOf(now);
  if (settled_ && stamp == stamp_) return "";
  // A write the kernel told of is one, though it came within the tick of
  // the file system's clock that stamped the file as it was opened.
  const std::optional<uint64_t> writes = writes_at_open_ ? Writes().Writes(watch_) : std::nullopt;
  const bool written = writes && *writes != *writes_at_open_;
  if (!written && stamp.size == stamp_.size && stamp.modified_ns == stamp_.modified_ns &&
      (stamp.changed_ns == stamp_.changed_ns || NamesAloneChanged(now, writes.has_value())))
    return "";
  if (stamp.size != stamp_.size)
    return "打开时有 " + std::to_string(stamp_.size) + " 字节，现在有 " + std::to_string(stamp.size) + " 字节";
  return "在原处被改写了，长度仍是 " + std::to_string(stamp.size) + " 字节";
}

bool FileReader::NamesAloneChanged(const struct stat& now, bool watched) const {
  // The change time moves on every write, and no one can set it back: a
  // write in place whose write time was put back moves it. So do a name
  // made for the file, one taken away and a rename, which leave its bytes
  // as they were. A file left with no name (a save renamed another over
  // it, or it was removed) is as it was: no one reaches it any more to
  // write it.
  if (now.st_nlink == 0 && links_ > 0) return true;
  // Its names changed (a save keeping it under a second name, then giving
  // its name to the new file), and no write was made to it meanwhile (the
  // caller asked the watch). Without a watch, a write cannot be ruled out.
  if (!watched) return false;
  struct stat named;
  return uint64_t(now.st_nlink) != links_ || stat(path_.c_str(), &named) != 0 || named.st_dev != now.st_dev ||
         named.st_ino != now.st_ino;
}

std::string FileReader::ReadFailure() const {
  if (!read_failed_) return "";
  // Stopped by the process's ending, not by the file.
  if (read_error_ == ECANCELED) return text::kEndedReading;
  if (std::string changed = ChangedSinceOpened(); !changed.empty()) return changed;
  // Ended before its length without a change the stamp shows: cut and
  // grown back within one tick of the file system's clock.
  return read_error_ ? text::FileErrorWords(read_error_) : ChangedWhileReadWords("读到一半时它变短了");
}

FileReader::~FileReader() {
  if (watch_.wd >= 0) Writes().Remove(watch_);
  if (fd_ >= 0) close(fd_);
}

// How much one pread() takes. A signal handler runs only once the call
// returns, and the kernel ends a read of a regular file early for nothing
// short of SIGKILL: one call over a 500 MB lesson would hold a Ctrl+C for
// the whole read, up to seconds on a busy machine.
constexpr uint64_t kReadPiece = uint64_t(8) << 20;

namespace {

void (*read_watch)(const std::string& path) = nullptr;

}  // namespace

void WatchReadsForTests(void (*watch)(const std::string& path)) { read_watch = watch; }

bool FileReader::ReadInto(uint8_t* into, uint64_t offset, uint64_t count) const {
  if (read_watch && !watched_) {
    watched_ = true;
    read_watch(path_);
  }
  uint64_t done = 0;
  while (done < count) {
    // A process that is ending reads no further: a window asked to close
    // gets back to its loop, rather than reading on through its grace.
    if (EndingHasBegun()) {
      read_error_ = errno = ECANCELED;
      read_failed_ = true;
      return false;
    }
    const ssize_t n = pread(fd_, into + done, static_cast<size_t>(std::min(count - done, kReadPiece)),
                            static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {  // an error, or the file was cut short meanwhile
      read_error_ = n < 0 ? errno : 0;
      read_failed_ = true;
      return false;
    }
    done += static_cast<uint64_t>(n);
  }
  // Every reader takes what it read as one version of the file: bytes read
  // while it was written over (in place, at its own length) are some of
  // each, and are no version at all.
  if (!ChangedSinceOpened().empty()) {
    read_error_ = 0;
    read_failed_ = true;
    return false;
  }
  return true;
}

std::optional<std::vector<uint8_t>> FileReader::Read(uint64_t offset, uint64_t count) const {
  if (fd_ < 0 || offset > size_ || count > size_ - offset) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  if (!ReadInto(bytes.data(), offset, count)) return std::nullopt;
  return bytes;
}

std::optional<SharedBytes> FileReader::ReadShared(uint64_t offset, uint64_t count) const {
  if (fd_ < 0 || offset > size_ || count > size_ - offset) return std::nullopt;
  std::shared_ptr<uint8_t> storage = StorageToReadInto(static_cast<size_t>(count));
  if (!ReadInto(storage.get(), offset, count)) return std::nullopt;
  const std::span<const uint8_t> bytes(storage.get(), static_cast<size_t>(count));
  return SharedBytes(std::move(storage), bytes);
}

bool FileReader::ReadTo(std::span<uint8_t> into, uint64_t offset) const {
  if (fd_ < 0 || offset > size_ || into.size() > size_ - offset) return false;
  return ReadInto(into.data(), offset, into.size());
}

bool FileReader::ReadInPieces(uint64_t offset, uint64_t count,
                              const std::function<bool(std::span<const uint8_t> piece)>& take) const {
  constexpr uint64_t kPiece = uint64_t(1) << 20;
  if (fd_ < 0 || offset > size_ || count > size_ - offset) return false;
  for (uint64_t done = 0; done < count;) {
    const uint64_t n = std::min(kPiece, count - done);
    const std::optional<std::vector<uint8_t>> piece = Read(offset + done, n);
    if (!piece || !take(*piece)) return false;
    done += n;
  }
  return true;
}

namespace {

// The whole file read by `read_whole` when it is at most `max_bytes` long.
template <class Limited, class ReadWhole>
Limited ReadAtMost(const std::string& path, uint64_t max_bytes, ReadWhole read_whole) {
  Limited out;
  const FileReader file(path);
  if (!file.IsOpen()) {
    out.reason = file.UnreadableReason();
    out.missing = file.Missing();
    return out;
  }
  out.size = file.Size();
  if (file.Size() > max_bytes) {
    out.status = LimitedRead::kTooLarge;
    return out;
  }
  auto bytes = read_whole(file);
  if (!bytes) {
    out.reason = file.ReadFailure();
    return out;
  }
  out.status = LimitedRead::kRead;
  out.bytes = std::move(*bytes);
  return out;
}

}  // namespace

LimitedFile ReadFileAtMost(const std::string& path, uint64_t max_bytes) {
  return ReadAtMost<LimitedFile>(path, max_bytes,
                                 [](const FileReader& file) { return file.Read(0, file.Size()); });
}

LimitedSharedFile ReadSharedFileAtMost(const std::string& path, uint64_t max_bytes) {
  return ReadAtMost<LimitedSharedFile>(
      path, max_bytes, [](const FileReader& file) { return file.ReadShared(0, file.Size()); });
}

}  // namespace io
