// What a killed save leaves beside its target is cleared by the next save or
// open in that folder; files of other naming, other kinds and saves still
// running are left alone.
#include "platform/io/save_leftovers.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "platform/io/tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(SaveLeftovers, RemovesOnlyAbandonedTemporariesOfTheGivenKinds) {
  io::testing::TempFolder folder;
  struct Case {
    const char* name;
    bool removed;
  } cases[] = {
      {".keep.exp.Ab12Cd", true},  {".KEEP.EXP.zzzzzz", true},   {".a b.exp.000000", true},
      {"keep.exp", false},         {".keep.exp", false},         {".exp.Ab12Cd", false},
      {".keep.exp.Ab12C", false},  {".keep.exp.Ab12Cde", false}, {".keep.exp.Ab_2Cd", false},
      {".keep.exp-Ab12Cd", false}, {".bashrc.Ab12Cd", false},    {".keep.nxp.Ab12Cd", false},
      {"x.keep.exp.Ab12Cd", false},
  };
  for (const Case& c : cases) folder.Write(c.name, "left");
  // A folder and a link of the same form are no save's temporaries.
  fs::create_directory(folder.path / ".dir.exp.AAAAAA");
  fs::create_symlink(folder.path / "keep.exp", folder.path / ".link.exp.BBBBBB");
  // A save still running holds its temporary locked.
  const std::string running = folder.Write(".busy.exp.Cc33Dd", "half");
  const int held = open(running.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  EXPECT_EQ(io::RemoveSaveLeftovers(folder.path.string(), {".exp"}), 3);
  for (const Case& c : cases) EXPECT_EQ(folder.Exists(c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(folder.path / ".dir.exp.AAAAAA"));
  EXPECT_TRUE(fs::is_symlink(folder.path / ".link.exp.BBBBBB"));
  EXPECT_TRUE(folder.Exists(".busy.exp.Cc33Dd"));

  // Once the save is gone (a killed process loses its locks), so is its file.
  close(held);
  EXPECT_EQ(io::RemoveSaveLeftovers(folder.path.string(), {".nxp", ".exp"}), 2);
  EXPECT_FALSE(folder.Exists(".busy.exp.Cc33Dd"));
  EXPECT_FALSE(folder.Exists(".keep.nxp.Ab12Cd"));
  EXPECT_EQ(io::RemoveSaveLeftovers((folder.path / "missing").string(), {".exp"}), 0);
}

}  // namespace
