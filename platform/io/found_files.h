#pragma once
// Finding a file named in a lesson as the disk the lesson was made on finds
// it: through symbolic links (its letter case: FindFileAnyCase).
#include <string>

namespace io {

// The file `path` names once its symbolic links are followed (a link's
// relative target read from the link's folder), the folders on the way
// left as written; `path` itself when it is no link. A loop of links ends
// where the following gives up, at a path no file is read from.
std::string FollowLinks(const std::string& path);

}  // namespace io
