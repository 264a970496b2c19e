/*
 * Scans one folder, picks the entries whose names decode as temporaries of saves with a wanted
 * extension, and counts those that RemoveAbandonedTemporary reports as removed.
 */
#include "platform/io/save_leftovers.h"

#include <dirent.h>

#include <algorithm>

#include "platform/text/ascii.h"
#include "platform/text/file_bytes.h"

namespace io {

int RemoveSaveLeftovers(const std::string& folder, std::initializer_list<std::string_view> extensions) {
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  // A folder that cannot be opened gives 0, just like one without leftovers.
  if (!d) return 0;
  int removed = 0;
  while (const dirent* entry = readdir(d)) {
    const std::optional<std::string_view> saved = text::detail::SavedNameOfTemporary(entry->d_name);
    if (!saved) continue;
    const bool ours = std::any_of(extensions.begin(), extensions.end(), [&](std::string_view e) {
      return text::EndsWithAnyCase(*saved, e);
    });
    if (ours && text::detail::RemoveAbandonedTemporary(dirfd(d), entry->d_name)) ++removed;
  }
  closedir(d);
  return removed;
}

}  // namespace io
