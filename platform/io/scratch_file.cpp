#include "platform/io/scratch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace io {

namespace {

std::atomic<int> failing_for_tests{0};

bool Failed(int error, std::string* why) {
  if (why) *why = WriteFailureWords(error);
  return false;
}

}  // namespace

void FailScratchWritesForTests(int error) { failing_for_tests = error; }

std::string WriteFailureWords(int error) {
  switch (error) {
    case ENOSPC:
      return "磁盘已满，没有空间了";
    case EDQUOT:
      return "磁盘上给这个用户的空间已用完";
    case EROFS:
      return "磁盘是只读的";
    case EACCES:
    case EPERM:
      return "没有写入的权限";
    case EFBIG:
      return "文件超过了系统允许的大小";
    case ELOOP:
    case EISDIR:
    case ENXIO:
      return "这不是一个普通文件";
    case ENOENT:
    case ENOTDIR:
      return "文件夹不存在";
    case EIO:
      return "磁盘读写出错";
    default:
      return "写入出错（错误号 " + std::to_string(error) + "）";
  }
}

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
