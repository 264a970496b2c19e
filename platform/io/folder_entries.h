#pragma once
// Walking and removing folders with system calls only, nothing allocated:
// a process ending on a signal does this while its other threads are held
// wherever they stood, a lock of the allocator perhaps among what they hold.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace io::detail {

// Calls `f` with the name of every entry of the open folder but "." and "..".
template <class F>
void ForEachEntry(int folder, F&& f) {
  alignas(dirent64) char entries[4096];
  ssize_t n = 0;
  while ((n = getdents64(folder, entries, sizeof entries)) > 0) {
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      const char* e = entry->d_name;
      if (!(e[0] == '.' && (e[1] == '\0' || (e[1] == '.' && e[2] == '\0')))) f(e);
    }
  }
}

// Removes `name` in `dir`, and all it holds when it is a folder, `depth`
// levels down at most.
inline bool RemoveTreeAt(int dir, const char* name, int depth) {
  if (unlinkat(dir, name, 0) == 0 || errno == ENOENT) return true;
  if (errno != EISDIR || depth == 0) return false;
  const int folder = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return errno == ENOENT;
  ForEachEntry(folder, [&](const char* entry) { RemoveTreeAt(folder, entry, depth - 1); });
  close(folder);
  return unlinkat(dir, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

}  // namespace io::detail
