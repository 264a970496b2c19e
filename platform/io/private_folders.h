#pragma once
// Every private folder (io::TempFolder) holds a lock for its process's life.
// A process that is killed cannot remove its folder, but its lock goes with
// it: a folder whose lock no process holds is abandoned, and a program may
// clear such folders when it starts.
#include <string>

namespace io {

// The lock's name inside a private folder.
inline constexpr const char* kPrivateFolderLock = ".torvane-lock";

// Takes the lock of a newly made private folder and keeps it until the
// descriptor returned is closed (at the latest when the process ends); -1
// when it could not be taken.
int LockPrivateFolder(const std::string& folder);

// Removes from `base` ("" for $TMPDIR and /tmp) the private folders
// ("torvane-" and six characters) of this user whose lock no running process
// holds, with their contents. Folders without a lock are left alone: they
// are not known to be ours. Returns how many were removed.
int RemoveAbandonedPrivateFolders(const std::string& base = "");

}  // namespace io
