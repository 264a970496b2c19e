#pragma once
// A file written over while a reader reads it, as tests of every lab's
// reader make it: once the reader has opened it and before its first read
// (io::WatchReadsForTests), a byte in its middle is written over in place,
// its last write's time put back to what it was and a second name made for
// it, so that its length and write time say nothing and only its change
// time does. The test then expects the reader to say so.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/io/file_reader.h"

namespace io::testing {

// Returns once the file system's clock has ticked past the last change of
// `path`, as a change now stamps it: a change within the tick it was last
// changed in would leave its change time as it was (on a system without
// fine-grained change times). Bounded by one tick, a few milliseconds.
inline void PastTheTickOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return;
  const std::string probe = path + ".tick";
  for (int i = 0; i < 1'000'000; ++i) {
    unlink(probe.c_str());  // made anew, stamped now
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) break;
    struct stat now;
    const bool past = fstat(fd, &now) == 0 && (now.st_ctim.tv_sec > st.st_ctim.tv_sec ||
                                                (now.st_ctim.tv_sec == st.st_ctim.tv_sec &&
                                                 now.st_ctim.tv_nsec > st.st_ctim.tv_nsec));
    close(fd);
    if (past) break;
  }
  unlink(probe.c_str());
}

namespace rewritten_detail {

inline std::string& Target() {
  static std::string path;
  return path;
}

inline void Rewrite(const std::string& path) {
  if (path != Target()) return;
  struct stat before;
  if (stat(path.c_str(), &before) != 0) return;
  PastTheTickOf(path);
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  const off_t middle = before.st_size / 2;
  unsigned char byte = 0;
  if (pread(fd, &byte, 1, middle) == 1) {
    byte = static_cast<unsigned char>(byte ^ 0x55);
    (void)!pwrite(fd, &byte, 1, middle);
  }
  close(fd);
  const timespec times[2] = {before.st_atim, before.st_mtim};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
  std::error_code error;
  std::filesystem::create_hard_link(path, path + ".twin", error);
}

}  // namespace rewritten_detail

// While it stands, `path` is written over as described above once a reader
// has opened it and before it reads it. Each read of it does so anew; the
// second name is removed at the end.
class RewrittenWhileRead {
 public:
  explicit RewrittenWhileRead(const std::string& path) {
    rewritten_detail::Target() = path;
    io::WatchReadsForTests(rewritten_detail::Rewrite);
  }
  ~RewrittenWhileRead() {
    io::WatchReadsForTests(nullptr);
    std::error_code error;
    std::filesystem::remove(rewritten_detail::Target() + ".twin", error);
    rewritten_detail::Target().clear();
  }
  RewrittenWhileRead(const RewrittenWhileRead&) = delete;
  RewrittenWhileRead& operator=(const RewrittenWhileRead&) = delete;
};

}  // namespace io::testing
