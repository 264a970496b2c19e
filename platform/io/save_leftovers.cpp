#include "platform/io/save_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/text/ascii.h"
#include "platform/text/file_bytes.h"

namespace io {
namespace {

// Removes `name` in the folder open as `dir` when it is a regular file of
// ours that no save holds: the lock of a running save makes the try fail,
// and a killed save's lock went with its process.
bool RemoveIfAbandoned(int dir, const char* name) {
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

}  // namespace

int RemoveSaveLeftovers(const std::string& folder, std::initializer_list<std::string_view> extensions) {
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return 0;
  int removed = 0;
  while (const dirent* entry = readdir(d)) {
    const std::optional<std::string_view> saved = text::detail::SavedNameOfTemporary(entry->d_name);
    if (!saved) continue;
    const bool ours = std::any_of(extensions.begin(), extensions.end(), [&](std::string_view e) {
      return text::EndsWithAnyCase(*saved, e);
    });
    if (ours && RemoveIfAbandoned(dirfd(d), entry->d_name)) ++removed;
  }
  closedir(d);
  return removed;
}

}  // namespace io
