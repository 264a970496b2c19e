#include "platform/io/scratch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/text/file_errors.h"

namespace io {

namespace {

std::atomic<int> failing_for_tests{0};

bool Failed(int error, std::string* why) {
  // A link or special file here is refused on purpose (O_NOFOLLOW, the
  // type check), not a loop of links the user made.
  if (why)
    *why = error == ELOOP || error == EISDIR || error == ENXIO ? text::kNotARegularFile
                                                               : text::FileErrorWords(error);
  return false;
}

}  // namespace

void FailScratchWritesForTests(int error) { failing_for_tests = error; }

bool WriteScratchFile(const std::string& path, std::span<const uint8_t> bytes, std::string* why) {
  if (const int failing = failing_for_tests.load()) return Failed(failing, why);
  // O_NONBLOCK: a FIFO planted at the path must not hold the process.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return Failed(errno, why);
  int error = 0;
  struct stat st;
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = ENXIO;
  else if (ftruncate(fd, 0) != 0)
    error = errno;
  size_t done = 0;
  while (error == 0 && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      error = errno;
    else if (n == 0)
      error = ENOSPC;
    else
      done += static_cast<size_t>(n);
  }
  if (close(fd) != 0 && error == 0) error = errno;
  return error == 0 || Failed(error, why);
}

bool WriteScratchFile(const std::string& path, std::string_view bytes, std::string* why) {
  return WriteScratchFile(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), why);
}

}  // namespace io
