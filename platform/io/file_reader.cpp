#include "platform/io/file_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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
  size_ = static_cast<uint64_t>(st.st_size);
  stamp_ = StampOf(st);
  links_ = uint64_t(st.st_nlink);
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
  // The change time moves on every write, and no one can set it back: a
  // write in place whose write time was put back moves it, whether or not
  // a name was given to the file meanwhile (a link made moves it too, and
  // cannot be told from such a write, so it is said as a change). Only a
  // file left with no name (a save renamed another over it, or it was
  // removed) is as it was for that: no one reaches it any more to write it.
  const bool nameless = now.st_nlink == 0 && links_ > 0;
  if (stamp.size == stamp_.size && stamp.modified_ns == stamp_.modified_ns &&
      (stamp.changed_ns == stamp_.changed_ns || nameless))
    return "";
  if (stamp.size != stamp_.size)
    return "打开时有 " + std::to_string(stamp_.size) + " 字节，现在有 " + std::to_string(stamp.size) + " 字节";
  return "在原处被改写了，长度仍是 " + std::to_string(stamp.size) + " 字节";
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
