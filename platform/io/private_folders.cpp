#include "platform/io/private_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>

namespace io {
namespace {

bool IsPrivateFolderName(std::string_view name) {
  constexpr std::string_view kPrefix = "torvane-";
  return name.size() == kPrefix.size() + 6 && name.starts_with(kPrefix);
}

// The folder at `name` in `dir` when it is a real folder of this user (not a
// link) holding a lock file that can be taken now; the lock stays held
// through `lock_fd` while the folder is removed.
bool TakeAbandoned(int dir, const char* name, int& lock_fd) {
  struct stat st;
  if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    return false;
  const int folder = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return false;
  lock_fd = openat(folder, kPrivateFolderLock, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  close(folder);
  if (lock_fd < 0) return false;
  struct stat lock;
  if (fstat(lock_fd, &lock) != 0 || !S_ISREG(lock.st_mode) || flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    close(lock_fd);
    lock_fd = -1;
    return false;
  }
  return true;
}

int ClearIn(const std::string& base) {
  DIR* d = opendir(base.c_str());
  if (!d) return 0;
  int removed = 0;
  while (const dirent* entry = readdir(d)) {
    if (!IsPrivateFolderName(entry->d_name)) continue;
    int lock_fd = -1;
    if (!TakeAbandoned(dirfd(d), entry->d_name, lock_fd)) continue;
    std::error_code ec;
    if (std::filesystem::remove_all(std::filesystem::path(base) / entry->d_name, ec) > 0 && !ec) ++removed;
    close(lock_fd);
  }
  closedir(d);
  return removed;
}

}  // namespace

int LockPrivateFolder(const std::string& folder) {
  // Made under another name and locked before it takes its own, so no one
  // ever sees the folder's lock free while its process lives.
  const std::string fresh = folder + "/" + kPrivateFolderLock + ".new";
  const std::string lock = folder + "/" + kPrivateFolderLock;
  const int fd = open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || std::rename(fresh.c_str(), lock.c_str()) != 0) {
    close(fd);
    unlink(fresh.c_str());
    return -1;
  }
  return fd;
}

int RemoveAbandonedPrivateFolders(const std::string& base) {
  if (!base.empty()) return ClearIn(base);
  std::set<std::string> bases = {"/tmp"};
  if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && *tmpdir) bases.insert(tmpdir);
  int removed = 0;
  for (const std::string& b : bases) removed += ClearIn(b);
  return removed;
}

}  // namespace io
