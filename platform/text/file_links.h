#pragma once
// Where a file's name leads once its symbolic links are followed. It lives in
// this lowest library because the writer underneath io::WriteFileAtomic and
// the checks above it that refuse an output must agree on one answer: a
// check that resolved a name differently from the write could pass a name
// the write then follows onto a file the check would have refused.
#include <string>

namespace text {

// `path` with every symbolic link on its way followed, in its folders as at
// its end (a link's relative target read from the link's folder, ".." taken
// from the folder a link led to), as the system follows them in one open:
// at most 40 links in all. The path given holds no link then; its last
// component may name nothing yet (a new file, or the missing target of a
// link), which is where a write of `path` makes its file. Relative stays
// relative.
// `error` is an errno value when the name leads nowhere a file could be:
// ELOOP (a loop, or more than 40 links), ENOTDIR (a component on the way is
// no folder), ENOENT (a folder on the way is missing), EACCES (a folder on
// the way may not be searched); `path` is then empty.
struct FollowedPath {
  std::string path;
  int error = 0;
};
FollowedPath FollowLinks(const std::string& path);

}  // namespace text
