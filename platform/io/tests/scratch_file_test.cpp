// Private-folder files written without a sync.
#include "platform/io/scratch_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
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

// A copy that fails part way leaves nothing: a lesson of hundreds of
// megabytes cut by a full private folder would hold the rest of that disk
// until the window closes. Cut by the system's own bound on a file's size
// (a real short write, then a refused one, as a disk filling up gives), and
// by a full disk after a first piece or within it; a file that was there
// and emptied goes too, and a later copy is whole.
TEST(WriteScratchFile, ACopyCutShortLeavesNothing) {
  io::testing::TempFolder folder;
  const std::string path = (folder.path / "temp.exp").string();
  std::vector<uint8_t> lesson(3 << 20);
  for (size_t i = 0; i < lesson.size(); ++i) lesson[i] = static_cast<uint8_t>(i * 7);
  {
    struct rlimit was;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    struct rlimit cut = was;
    cut.rlim_cur = (3 << 20) / 2;
    ASSERT_LE(cut.rlim_cur, was.rlim_max);
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &before), 0);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
    std::string why;
    const bool written = io::WriteScratchFile(path, lesson, &why);
    setrlimit(RLIMIT_FSIZE, &was);
    sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(why, "文件太大");
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  for (const uint64_t after : {uint64_t(1) << 20, uint64_t(5000)}) {
    SCOPED_TRACE(after);
    ASSERT_TRUE(io::WriteScratchFile(path, std::string_view("the copy before")));
    io::FailScratchWritesForTests(ENOSPC, after);
    std::string why;
    EXPECT_FALSE(io::WriteScratchFile(path, lesson, &why));
    // A file no larger than the bytes the failure comes after is whole.
    EXPECT_TRUE(io::WriteScratchFile((folder.path / "small").string(), std::string_view("x")));
    io::FailScratchWritesForTests(0);
    EXPECT_EQ(why, "磁盘已满，没有剩余的空间");
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  ASSERT_TRUE(io::WriteScratchFile(path, lesson));
  EXPECT_EQ(io::ReadFile(path), lesson);
  // What was refused as no plain file of this write's own stays.
  ASSERT_EQ(mkfifo((folder.path / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(io::WriteScratchFile((folder.path / "fifo").string(), lesson));
  EXPECT_TRUE(std::filesystem::is_fifo(folder.path / "fifo"));
}

}  // namespace
