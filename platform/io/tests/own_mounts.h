#pragma once
// Disks of a test's own for the programs it starts: a shell script run in a
// mount namespace of its own, inside a user namespace so that a test run as
// a user may mount there too, the tmpfs disks it mounts going with it.
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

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
// A read-only tmpfs of 16 KiB mounted on /tmp, the folders `kept` that lie
// under /tmp (the built programs and the examples of a clone made there)
// still reached at their own paths: hidden by the disk, the programs a test
// starts from there were "not found". Mount a tmpfs on /mnt first: the old
// /tmp is reached through /mnt/.kept-tmp.
inline std::string MountReadOnlyTmpKeeping(const std::vector<std::string>& kept) {
  std::string binds;
  for (const std::string& folder : kept) {
    const std::string path = std::filesystem::weakly_canonical(folder).string();
    if (!path.starts_with("/tmp/")) continue;
    const std::string below = path.substr(5);
    binds += " && mkdir -p " + io::testing::ShellWord("/tmp/" + below) + " && mount --bind " +
             io::testing::ShellWord("/mnt/.kept-tmp/" + below) + " " + io::testing::ShellWord("/tmp/" + below);
  }
  if (binds.empty()) return MountSmallDisk("/tmp", true);
  return "mkdir /mnt/.kept-tmp && mount --rbind /tmp /mnt/.kept-tmp && " + MountSmallDisk("/tmp", false) + binds +
         " && mount -o remount,bind,ro /tmp";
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
