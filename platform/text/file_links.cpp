#include "platform/text/file_links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <vector>

namespace text {
namespace {

// The system's own bound on the links one lookup follows (Linux's MAXSYMLINKS).
constexpr int kMostLinks = 40;

// The components of `path` in order; a trailing '/' asks for a folder, which
// "." at the end keeps asking.
void PushComponents(const std::string& path, std::deque<std::string>& into) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (!path.empty() && path.back() == '/') parts.push_back(".");
  into.insert(into.begin(), parts.begin(), parts.end());
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// `folder` (free of links) with its last component taken off, as ".." in it
// leads; a relative folder that has none left climbs above where it began.
void Climb(std::string& folder) {
  if (folder == "/") return;
  const size_t slash = folder.rfind('/');
  const std::string last = slash == std::string::npos ? folder : folder.substr(slash + 1);
  if (folder.empty() || last == "..") {
    folder = Join(folder, "..");
  } else if (slash == std::string::npos) {
    folder.clear();
  } else {
    folder.erase(slash == 0 ? 1 : slash);
  }
}

FollowedPath Failed(int error) { return {std::string(), error}; }

}  // namespace

FollowedPath FollowLinks(const std::string& path) {
  if (path.empty()) return Failed(ENOENT);
  std::string at = path.front() == '/' ? "/" : "";
  std::deque<std::string> rest;
  PushComponents(path, rest);
  int links = 0;
  while (!rest.empty()) {
    const std::string name = std::move(rest.front());
    rest.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      Climb(at);
      continue;
    }
    const std::string next = Join(at, name);
    struct stat st;
    if (lstat(next.c_str(), &st) != 0) {
      // Nothing of that name at the end: the file a write makes.
      if (errno == ENOENT && rest.empty()) return {next, 0};
      return Failed(errno);
    }
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMostLinks) return Failed(ELOOP);
      std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
      const ssize_t n = readlink(next.c_str(), target.data(), target.size());
      if (n < 0) return Failed(errno);
      // Changed since it was looked at: read again as the link it is now.
      if (static_cast<size_t>(n) >= target.size()) {
        rest.push_front(name);
        continue;
      }
      if (n == 0) return Failed(ENOENT);
      const std::string to(target.data(), static_cast<size_t>(n));
      if (to.front() == '/') at = '/';
      PushComponents(to, rest);
      continue;
    }
    // Anything but a folder ends the path: more after it cannot be found.
    const bool more = !rest.empty();
    if (more && !S_ISDIR(st.st_mode)) return Failed(ENOTDIR);
    at = next;
  }
  return {at.empty() ? "." : at, 0};
}

}  // namespace text
