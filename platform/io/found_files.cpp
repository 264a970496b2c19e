#include "platform/io/found_files.h"

#include <filesystem>
#include <system_error>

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

}  // namespace io
