#pragma once
// Every private folder (io::TempFolder) holds a lock for its process's life.
// A process that is killed cannot remove its folder, but its lock goes with
// it: a folder whose lock no process holds is abandoned, and a program
// clears such folders when it starts.
//
// A process that makes a private folder also ends on the signals a desktop
// logging out (SIGHUP), Ctrl+C in a terminal (SIGINT) and a plain kill
// (SIGTERM) send, within a second, with its folder removed and the status a
// shell gives a process its signal ended (128 + the signal's number). The
// handler only records the signal and wakes a thread of ours; that thread
// asks the program's message loop to end when it has one (SetQuitRequest),
// gives it kSignalGraceMilliseconds, and otherwise ends the process itself.
//
// One party removes the folder: the private folder's state (made, removed,
// closed for good) changes under one lock, and whoever finds the folder
// there removes it. The signal thread closes the state for good before it
// removes and never lets go of it, so nothing is made afterwards; the exit
// path of a program that left its loop closes it the same way.
#include <string>

namespace io {

// The lock's name inside a private folder.
inline constexpr const char* kPrivateFolderLock = ".torvane-lock";

// How long a program's loop has, once asked, to end by itself before the
// process is ended without it.
inline constexpr int kSignalGraceMilliseconds = 500;

// Takes the lock of a newly made private folder and keeps it until the
// descriptor returned is closed (at the latest when the process ends); -1
// when it could not be taken.
int LockPrivateFolder(const std::string& folder);

// Removes from `base` ("" for $TMPDIR and /tmp) the private folders
// ("torvane-" and six characters) of this user whose lock no running process
// holds, with their contents. Folders without a lock are left alone: they
// are not known to be ours. Returns how many were removed.
int RemoveAbandonedPrivateFolders(const std::string& base = "");

// Makes SIGTERM, SIGINT and SIGHUP end this process as described above, and
// clears the folders killed processes left; once per process, whoever calls
// first. TempFolder() calls it before it makes a folder; a program with a
// message loop calls it at its start (through ui::QuitOnSignals), so that a
// signal that comes before it has a folder ends it the same way.
void EndOnSignals();

// How the signal thread asks the message loop to end: `request(context)`
// is called on that thread and must only post to the loop. With none set
// (nullptr), a signal ends the process at once. Once this returns, the
// previous request is no longer being called and will not be.
using QuitRequest = void (*)(void* context);
void SetQuitRequest(QuitRequest request, void* context);

}  // namespace io
