#pragma once
// Every private folder (io::TempFolder) holds a lock for its process's life.
// A process that is killed cannot remove its folder, but its lock goes with
// it: a folder whose lock no process holds is abandoned, and a program
// clears such folders when it starts.
//
// A process that makes a private folder also ends on SIGTERM, SIGINT and
// SIGHUP (process_ending.h) with its folder removed, and with the
// temporaries of the saves it had under way.
//
// One party removes the folder: the private folder's state (made, removed,
// closed for good) changes under one lock, and whoever finds the folder
// there removes it. The ending closes the state for good before it removes
// and never lets go of it, so nothing is made afterwards; the exit path of
// a program that left its loop closes it the same way.
#include <optional>
#include <string>
#include <vector>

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

// Makes SIGTERM, SIGINT and SIGHUP end this process as described above, and
// clears the folders killed processes left; once per process, whoever calls
// first. TempFolder() calls it before it makes a folder; a program with a
// message loop calls it at its start (through ui::Application, before the
// toolkit starts a thread), and a tool as it starts, so that a signal that
// comes before it has a folder ends it the same way, that the thread it
// starts is the one to take the signals (process_ending.h), and every
// start clears what killed ones left.
void EndOnSignals();

// Outside a desktop session (no XDG_RUNTIME_DIR, or an empty one) the
// toolkit makes "runtime-USER" in the temporary folder, says so on standard
// error and leaves the folder behind: the process's own private folder
// (0700, as a runtime folder must be, and removed when the process ends)
// serves instead. With no private folder to be had the toolkit is given
// none it can make either: it builds its own from a TMPDIR it finds (one
// that does not exist made it "/runtime-root" at the root of the file
// system, as root), so TMPDIR is pointed at a file in which no folder can
// be made, for the toolkit's sake only: TempFolder() still tries the TMPDIR
// the process was given. Called before the toolkit's application object is
// made.
void UsePrivateFolderAsRuntimeFolder();

// Whether the toolkit was left so, without a runtime folder (above): its
// complaints about it are then no news to the user.
bool RuntimeFolderWithheld();

// A variable this process set in its own environment for the toolkit, and
// its value as the process was given it (none: it came unset).
struct GivenVariable {
  std::string name;
  std::optional<std::string> value;
};
// The variables UsePrivateFolderAsRuntimeFolder changed, as they came.
std::vector<GivenVariable> VariablesAsGiven();

// The environment `env` (NAME=VALUE entries, in order) with each of `given`
// put back as it came, or left out where it came unset: what a program this
// process starts (a browser for the help) is given, since the private folder
// it names goes when this process ends.
std::vector<std::string> EnvironmentAsGiven(const std::vector<std::string>& env,
                                            const std::vector<GivenVariable>& given);

// Starts `program` (found on the PATH when its name holds no '/') with
// `arguments`, handing it this process's environment as it came
// (EnvironmentAsGiven of VariablesAsGiven()), built for it alone: this
// process's own is left as it stands, read by the toolkit's threads. The
// program runs on its own, in a session of its own and no child of this
// process, which waits only to learn that it started. True when it did;
// false when it is nowhere on the PATH or could not be run.
bool StartWithEnvironmentAsGiven(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace io
