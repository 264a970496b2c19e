#include "platform/io/scratch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>

#include "platform/text/file_errors.h"

namespace io {

namespace {

std::atomic<int> failing_for_tests{0};
std::atomic<uint64_t> failing_after_for_tests{0};

// How much one write() takes: a file system holds a signal until its write
// returns (a FUSE one for seconds over a call of hundreds of megabytes), so
// a lesson or a download goes in pieces, as a save does.
constexpr size_t kWritePiece = size_t(1) << 20;

// Why a write failed, in words for the user. A link or special file here is
// refused on purpose (O_NOFOLLOW, the type check), not a loop of links the
// user made.
std::string Words(int error) {
  return error == ELOOP || error == EISDIR || error == ENXIO ? text::kNotARegularFile : text::FileErrorWords(error);
}

// 0 when all of `bytes` went into `fd`, counted in `written`; the cause
// otherwise. A failure the tests asked for comes once `failing_after`
// bytes of the file are written and more are to come.
int WriteInPieces(int fd, std::span<const uint8_t> bytes, uint64_t& written, int failing, uint64_t failing_after) {
  size_t done = 0;
  while (done < bytes.size()) {
    size_t piece = std::min(bytes.size() - done, kWritePiece);
    if (failing != 0) {
      if (written >= failing_after) return failing;
      piece = static_cast<size_t>(std::min<uint64_t>(piece, failing_after - written));
    }
    const ssize_t n = write(fd, bytes.data() + done, piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
    written += static_cast<uint64_t>(n);
  }
  return 0;
}

}  // namespace

void FailScratchWritesForTests(int error, uint64_t after_bytes) {
  failing_after_for_tests = after_bytes;
  failing_for_tests = error;
}

bool WriteScratchFile(const std::string& path, std::span<const uint8_t> bytes, std::string* why) {
  ScratchFileWriter file(path);
  if (file.Append(bytes) && file.Close()) return true;
  if (why) *why = file.Why();
  return false;
}

ScratchFileWriter::ScratchFileWriter(std::string path, Mode mode)
    : path_(std::move(path)), failing_(failing_for_tests.load()), failing_after_(failing_after_for_tests.load()) {
  if (failing_ != 0 && failing_after_ == 0) {
    error_ = failing_;
    return;
  }
  // O_NONBLOCK: a FIFO planted at the path must not hold the process.
  fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (mode == kAppend ? O_APPEND : 0),
             0600);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  struct stat st;
  if (fstat(fd_, &st) != 0)
    Fail(errno);
  else if (!S_ISREG(st.st_mode))
    Fail(ENXIO);
  else if (mode == kEmpty && ftruncate(fd_, 0) != 0)
    Fail(errno);
  else
    ours_ = true;
}

ScratchFileWriter::~ScratchFileWriter() {
  if (fd_ >= 0) Fail(ECANCELED);
}

bool ScratchFileWriter::Append(std::span<const uint8_t> piece) {
  if (error_ != 0 || fd_ < 0) return false;
  if (const int error = WriteInPieces(fd_, piece, written_, failing_, failing_after_); error != 0) Fail(error);
  return error_ == 0;
}

bool ScratchFileWriter::Close() {
  if (fd_ < 0) return error_ == 0;
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0 && error_ == 0) Fail(errno);
  return error_ == 0;
}

// What a failed copy wrote would only fill the folder (a 200 MB lesson cut
// at 100 MB holds the rest of a full disk until the window closes): it
// goes, once closed, since a FUSE disk that is full refuses to remove a
// file that is still open.
void ScratchFileWriter::Fail(int error) {
  if (error_ == 0) error_ = error;
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (ours_) unlink(path_.c_str());
  ours_ = false;
}

std::string ScratchFileWriter::Why() const { return error_ == 0 ? std::string() : Words(error_); }

bool WriteScratchFile(const std::string& path, std::string_view bytes, std::string* why) {
  return WriteScratchFile(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), why);
}

}  // namespace io
