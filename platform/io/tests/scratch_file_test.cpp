// Private-folder files written without a sync.
#include "platform/io/scratch_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
  EXPECT_FALSE(io::WriteScratchFile(link.string(), std::string_view("x")));
  EXPECT_EQ(io::ReadFile(outside), Bytes("kept"));
  ASSERT_EQ(mkfifo((folder.path / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(io::WriteScratchFile((folder.path / "fifo").string(), std::string_view("x")));
  EXPECT_FALSE(io::WriteScratchFile(folder.path.string(), std::string_view("x")));
  EXPECT_FALSE(io::WriteScratchFile((folder.path / "no" / "such").string(), std::string_view("x")));
}

}  // namespace
