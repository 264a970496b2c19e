#pragma once
// Disks of a test's own for the programs it starts: a shell script run in a
// mount namespace of its own, inside a user namespace so that a test run as
// a user may mount there too, the tmpfs disks it mounts going with it.
#include <sys/wait.h>

#include <string>

#include "platform/io/testing/shell_word.h"
#include "platform/io/tests/run_command.h"

// `script` run by sh in its own mounts; its output and error together.
inline CommandOutcome RunInOwnMounts(const std::string& script) {
  return RunCommand("unshare -rm sh -c " + io::testing::ShellWord(script) + " 2>&1");
}
// Mounts a tmpfs of 16 KiB on `folder`, read-only when asked.
inline std::string MountSmallDisk(const std::string& folder, bool read_only) {
  return std::string("mount -t tmpfs -o ") + (read_only ? "ro," : "") + "size=16k none " +
         io::testing::ShellWord(folder);
}
// The same, then filled: not a byte more fits.
inline std::string MountFullDisk(const std::string& folder) {
  return MountSmallDisk(folder, false) + " && { cat /dev/zero >" + io::testing::ShellWord(folder + "/filler") +
         " 2>/dev/null; true; }";
}
// Whether this system lets a test mount a disk of its own on `folder`.
inline bool OwnMountsAvailable(const std::string& folder) {
  const CommandOutcome probe = RunInOwnMounts(MountSmallDisk(folder, false));
  return WIFEXITED(probe.status) && WEXITSTATUS(probe.status) == 0;
}
