#include "platform/io/private_folders.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/io/files.h"
#include "platform/io/tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// What a killed process left is cleared; what a running one holds, what
// is not known to be ours and what only looks like it stays.
TEST(PrivateFolders, OnlyFoldersWhoseLockNobodyHoldsAreCleared) {
  io::testing::TempFolder base;
  struct Case {
    const char* name;
    bool lock_file, held, stays;
  };
  const Case cases[] = {
      {"torvane-killed", true, false, false},  {"torvane-inuse0", true, true, true},
      {"torvane-nolock", false, false, true},  {"torvane-test-killed", true, false, true},
      {"other-abcdef", true, false, true},
  };
  std::vector<int> held;
  for (const Case& c : cases) {
    base.Write(std::string(c.name) + "/payload/a.bmp", "x");
    if (!c.lock_file) continue;
    const std::string lock = base.Write(std::string(c.name) + "/" + io::kPrivateFolderLock, "");
    if (!c.held) continue;
    held.push_back(open(lock.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(flock(held.back(), LOCK_EX | LOCK_NB), 0);
  }
  // A link named like a folder, to a folder with a free lock, is not followed.
  base.Write("elsewhere/" + std::string(io::kPrivateFolderLock), "");
  fs::create_directory_symlink(base.path / "elsewhere", base.path / "torvane-linked");
  EXPECT_EQ(io::RemoveAbandonedPrivateFolders(base.path.string()), 1);
  for (const Case& c : cases) EXPECT_EQ(base.Exists(c.name), c.stays) << c.name;
  EXPECT_TRUE(base.Exists("elsewhere/" + std::string(io::kPrivateFolderLock)));
  for (int fd : held) close(fd);
  EXPECT_EQ(io::RemoveAbandonedPrivateFolders(base.path.string()), 1);
  EXPECT_FALSE(base.Exists("torvane-inuse0"));
}

// This process's own folder is held for as long as it lives, and cleared
// with nothing left when asked.
TEST(PrivateFolders, OwnFolderIsHeldUntilRemoved) {
  const std::string own = io::TempFolder();
  ASSERT_FALSE(own.empty());
  const int fd = open(io::JoinPath(own, io::kPrivateFolderLock).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
  close(fd);
  EXPECT_TRUE(io::FolderExists(own));
  EXPECT_FALSE(io::TempFolderMadeElsewhere());
  EXPECT_TRUE(io::RemoveTempFolderNow());
  EXPECT_FALSE(fs::exists(own));
  const std::string next = io::TempFolder();
  EXPECT_NE(next, own);
  EXPECT_TRUE(io::FolderExists(next));
}

}  // namespace
