// Reading files in parts and with a limit.
#include "platform/io/file_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/io/tests/temp_folder.h"

namespace {

using io::testing::Bytes;

TEST(ReadFileAtMost, RefusesAFileLongerThanTheLimitByItsSize) {
  io::testing::TempFolder folder;
  const std::string small = folder.Write("small.exp", "0123456789");
  struct Case {
    uint64_t limit;
    io::LimitedRead status;
  } cases[] = {{10, io::LimitedRead::kRead}, {1000, io::LimitedRead::kRead}, {9, io::LimitedRead::kTooLarge}};
  for (const Case& c : cases) {
    const io::LimitedFile read = io::ReadFileAtMost(small, c.limit);
    EXPECT_EQ(read.status, c.status) << c.limit;
    EXPECT_EQ(read.size, 10u) << c.limit;  // refused or not, what a refusal says of it
    EXPECT_EQ(read.bytes, c.status == io::LimitedRead::kRead ? Bytes("0123456789") : std::vector<uint8_t>{});
  }
  // A sparse gigabyte: refused without its bytes being read or held.
  const std::string big = (folder.path / "big.exp").string();
  ASSERT_EQ(truncate(folder.Write("big.exp", "       5.0").c_str(), off_t{1} << 30), 0);
  const io::LimitedFile refused = io::ReadFileAtMost(big, 64 << 20);
  EXPECT_EQ(refused.status, io::LimitedRead::kTooLarge);
  EXPECT_EQ(refused.size, uint64_t{1} << 30);
  // Nothing, a folder and a FIFO cannot be read as documents.
  ASSERT_EQ(mkfifo((folder.path / "fifo").c_str(), 0600), 0);
  for (const char* name : {"missing", "", "fifo"})
    EXPECT_EQ(io::ReadFileAtMost((folder.path / name).string(), 1000).status, io::LimitedRead::kCannotOpen) << name;
  EXPECT_EQ(io::ReadFileAtMost("", 1000).status, io::LimitedRead::kCannotOpen);
}

TEST(FileReader, ReadsOnlyWhatTheFileHolds) {
  io::testing::TempFolder folder;
  const io::FileReader file(folder.Write("player", "programPAYLOAD"));
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Size(), 14u);
  EXPECT_EQ(file.Read(7, 7), Bytes("PAYLOAD"));
  EXPECT_EQ(file.Read(14, 0), std::vector<uint8_t>{});
  EXPECT_EQ(file.Read(7, 8), std::nullopt);
  EXPECT_EQ(file.Read(15, 0), std::nullopt);
  EXPECT_EQ(file.Read(1, UINT64_MAX), std::nullopt);
  const io::FileReader none((folder.path / "none").string());
  EXPECT_FALSE(none.IsOpen());
  EXPECT_EQ(none.Read(0, 0), std::nullopt);
}

}  // namespace
