// Private-folder files written without a sync.
#include "platform/io/scratch_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/io/files.h"
#include "platform/io/tests/temp_folder.h"

namespace {

using io::testing::Bytes;

TEST(WriteScratchFile, WritesAndReplacesTheWholeFile) {
  io::testing::TempFolder folder;
  const std::string path = (folder.path / "picture.bmp").string();
  ASSERT_TRUE(io::WriteScratchFile(path, std::string_view("a longer first content")));
  ASSERT_TRUE(io::WriteScratchFile(path, std::string_view("short")));
  EXPECT_EQ(io::ReadFile(path), Bytes("short"));
  ASSERT_TRUE(io::WriteScratchFile(path, std::string_view()));
  EXPECT_EQ(io::ReadFile(path), std::vector<uint8_t>{});
}

TEST(WriteScratchFile, RefusesWhatIsNotAPlainFile) {
  io::testing::TempFolder folder;
  const std::string outside = folder.Write("outside.txt", "kept");
  const std::filesystem::path link = folder.path / "link";
  std::filesystem::create_symlink(outside, link);
  ASSERT_EQ(mkfifo((folder.path / "fifo").c_str(), 0600), 0);
  // Each refused, and said why in the user's words.
  const struct {
    std::string path, why;
  } cases[] = {
      {link.string(), "这不是一个普通文件"},
      {(folder.path / "fifo").string(), "这不是一个普通文件"},
      {folder.path.string(), "这不是一个普通文件"},
      {(folder.path / "no" / "such").string(), "路径中的文件夹不存在"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(io::WriteScratchFile(c.path, std::string_view("x"), &why)) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
  }
  EXPECT_EQ(io::ReadFile(outside), Bytes("kept"));
}

// A disk with no room is said as such, and a cause without words of its own
// by its number, never in English.
TEST(WriteScratchFile, SaysAFullDiskForWhatItIs) {
  io::testing::TempFolder folder;
  const std::string path = (folder.path / "lesson").string();
  io::FailScratchWritesForTests(ENOSPC);
  std::string why;
  EXPECT_FALSE(io::WriteScratchFile(path, std::string_view("x"), &why));
  io::FailScratchWritesForTests(0);
  EXPECT_EQ(why, "磁盘已满，没有剩余的空间");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(io::WriteScratchFile(path, std::string_view("x"), &why));
}

}  // namespace
