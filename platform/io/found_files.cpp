#include "platform/io/found_files.h"

#include <filesystem>
#include <system_error>

#include "platform/io/files.h"
#include "platform/text/ascii.h"

namespace io {

std::string FollowLinks(const std::string& path) {
  // As many links as the system follows in one open before it gives up.
  constexpr int kMostLinks = 40;
  std::filesystem::path at = path;
  std::error_code error;
  for (int links = 0; links < kMostLinks && std::filesystem::is_symlink(at, error); ++links) {
    const std::filesystem::path target = std::filesystem::read_symlink(at, error);
    if (error) break;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return at.string();
}

std::string FindAnyCase(const std::string& path) {
  if (FileExists(path)) return path;
  const std::string name = NameOf(path);
  const std::string folder = FolderOf(path);
  std::string found;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (!text::SameAnyCase(entry, name) || (!found.empty() && NameOf(found) <= entry)) continue;
    const std::string candidate = JoinPath(folder, entry);
    if (FileExists(candidate)) found = candidate;
  }
  return found;
}

}  // namespace io
