#include "platform/io/scratch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/text/file_errors.h"

namespace io {

namespace {

std::atomic<int> failing_for_tests{0};
std::atomic<uint64_t> failing_after_for_tests{0};

// How much one write() takes: a file system holds a signal until its write
// returns (a FUSE one for seconds over a call of hundreds of megabytes), so
// a lesson or a download goes in pieces, as a save does.
constexpr size_t kWritePiece = size_t(1) << 20;

bool Failed(int error, std::string* why) {
  // A link or special file here is refused on purpose (O_NOFOLLOW, the
  // type check), not a loop of links the user made.
  if (why)
    *why = error == ELOOP || error == EISDIR || error == ENXIO ? text::kNotARegularFile
                                                               : text::FileErrorWords(error);
  return false;
}

// 0 when all of `bytes` went into `fd`; the cause otherwise. A failure the
// tests asked for comes once `failing_after` bytes are written and more
// are to come.
int WriteInPieces(int fd, std::span<const uint8_t> bytes, int failing, uint64_t failing_after) {
  size_t done = 0;
  while (done < bytes.size()) {
    size_t piece = std::min(bytes.size() - done, kWritePiece);
    if (failing != 0) {
      if (done >= failing_after) return failing;
      piece = static_cast<size_t>(std::min<uint64_t>(piece, failing_after - done));
    }
    const ssize_t n = write(fd, bytes.data() + done, piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

void FailScratchWritesForTests(int error, uint64_t after_bytes) {
  failing_after_for_tests = after_bytes;
  failing_for_tests = error;
}

bool WriteScratchFile(const std::string& path, std::span<const uint8_t> bytes, std::string* why) {
  const int failing = failing_for_tests.load();
  const uint64_t failing_after = failing_after_for_tests.load();
  if (failing != 0 && failing_after == 0) return Failed(failing, why);
  // O_NONBLOCK: a FIFO planted at the path must not hold the process.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return Failed(errno, why);
  int error = 0;
  bool ours = false;  // a regular file, which this write has emptied
  struct stat st;
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = ENXIO;
  else if (ftruncate(fd, 0) != 0)
    error = errno;
  else
    ours = true;
  if (error == 0) error = WriteInPieces(fd, bytes, failing, failing_after);
  if (close(fd) != 0 && error == 0) error = errno;
  // What a failed copy wrote would only fill the folder (a 200 MB lesson
  // cut at 100 MB holds the rest of a full disk until the window closes):
  // it goes, once closed, since a FUSE disk that is full refuses to remove
  // a file that is still open.
  if (error != 0 && ours) unlink(path.c_str());
  return error == 0 || Failed(error, why);
}

bool WriteScratchFile(const std::string& path, std::string_view bytes, std::string* why) {
  return WriteScratchFile(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), why);
}

}  // namespace io
