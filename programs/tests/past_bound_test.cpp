// A file past what a lab's player reads is said by its size and the bound,
// as an open that failed: it may well be that lab's lesson, and the gas-law
// tool called a payload of 64 MiB + 1 "文件太大，不是一个热学实验", the
// circuit tool a text of 8 MiB + 1 "这不是一个有效的实验文件". A file at
// the bound is read, whatever its reader then says of its bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/io/testing/shell_word.h"
#include "platform/io/tests/run_command.h"
#include "platform/io/tests/temp_folder.h"

// Named: the test sources compile together.
namespace past_bound_test {

namespace fs = std::filesystem;
using io::testing::ShellWord;

fs::path Bin() { return fs::absolute(EnvOr("TORVANE_BIN", "../../build/bin")); }

// A sparse file of `size` bytes.
std::string Sparse(const io::testing::TempFolder& folder, const std::string& name, uint64_t size) {
  const std::string path = folder.Write(name, std::string());
  fs::resize_file(path, size);
  return path;
}

// A program of four bytes with a payload of `size` bytes (sparse) behind
// it, the offset 4 in its last four bytes.
std::string WithPayload(const io::testing::TempFolder& folder, const std::string& name, uint64_t size) {
  const std::string path = folder.Write(name, std::string("\x7F" "ELF"));
  fs::resize_file(path, 4 + size);
  std::ofstream(path, std::ios::binary | std::ios::app) << std::string("\x04\x00\x00\x00", 4);
  return path;
}

TEST(PastTheBound, IsSaidBySizeAndBound) {
  const io::testing::TempFolder folder;
  constexpr uint64_t kText = uint64_t{8} << 20, kDocument = uint64_t{4} << 20, kPayload = uint64_t{64} << 20;
  const struct {
    const char* tool;
    std::string file;
    std::string said;  // "" at the bound: whatever is said, not the bound
  } cases[] = {
      {"circuit-tool", Sparse(folder, "at.ele", kText), ""},
      {"circuit-tool", Sparse(folder, "past.ele", kText + 1),
       "打开时出错：“" + (folder.path / "past.ele").string() + "”有 8388609 字节，实验文件至多 8388608 字节。\n"},
      {"heat-tool", Sparse(folder, "at.scp", kDocument), ""},
      {"heat-tool", Sparse(folder, "past.scp", kDocument + 1),
       "打开时出错：“" + (folder.path / "past.scp").string() + "”有 4194305 字节，一个实验文档至多 4194304 字节\n"},
      {"heat-tool", WithPayload(folder, "AtPlayer", kPayload), ""},
      {"heat-tool", WithPayload(folder, "PastPlayer", kPayload + 1),
       "打开时出错：“PastPlayer”末尾的实验数据有 67108865 字节，至多 67108864 字节\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const CommandOutcome r = RunCommand("ASAN_OPTIONS=detect_leaks=0 " + ShellWord((Bin() / c.tool).string()) +
                                        " info " + ShellWord(c.file) + " 2>&1 >/dev/null");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 1) << r.output;
    if (c.said.empty()) {
      EXPECT_EQ(r.output.find("字节，"), std::string::npos) << r.output;
      EXPECT_EQ(r.output.find("文件太大"), std::string::npos) << r.output;
    } else {
      EXPECT_EQ(r.output, c.said);
    }
  }
}

// A lab's player with more after it than its bind writes is refused by
// that size, whatever the bytes are (zeros, random words, blocks as a bind
// writes them), before they are read: a gigabyte of zeros was walked as a
// quarter of a milliard of empty blocks, seconds of work, and random words
// were called a copy cut short. The tails past the first megabyte are
// sparse.
TEST(PastTheBound, APlayerWithAGigabyteAfterItIsRefusedByThatSize) {
  const io::testing::TempFolder folder;
  constexpr uint64_t kGigabyte = uint64_t{1} << 30;
  const struct {
    const char* tool;
    const char* player;
    uint64_t most;  // what its players read after the program, the last four bytes aside
  } labs[] = {
      {"circuit-tool", "TorvaneCircuitPlayer", (uint64_t{64} << 20) - 4},
      {"volt-tool", "TorvaneVoltPlayer", (uint64_t{338} << 20) + (uint64_t{64} << 20)},
      {"heat-tool", "TorvaneHeatPlayer", uint64_t{64} << 20},
  };
  std::string random(1 << 20, '\0');
  uint32_t seed = 9;
  for (char& c : random) c = char((seed = seed * 1103515245u + 12345u) >> 16);
  std::string blocks;
  for (int i = 0; i < 16; ++i) blocks += std::string("\xFC\xFF\x00\x00", 4) + std::string(0xFFFC, 'b');
  const struct {
    const char* what;
    std::string first;  // then zeros up to a gigabyte
  } tails[] = {{"zeros", ""}, {"random words", random}, {"blocks", blocks}};
  for (const auto& lab : labs) {
    std::ifstream in(Bin() / lab.player, std::ios::binary);
    const std::string program((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(program.empty()) << lab.player;
    for (const auto& tail : tails) {
      SCOPED_TRACE(std::string(lab.tool) + ", " + tail.what);
      const std::string name = std::string(lab.player) + "-" + tail.what;
      const std::string path = folder.Write(name, program + tail.first);
      fs::resize_file(path, program.size() + kGigabyte);
      const CommandOutcome r = RunCommand("ASAN_OPTIONS=detect_leaks=0 " + ShellWord((Bin() / lab.tool).string()) +
                                          " info " + ShellWord(path) + " 2>&1 >/dev/null");
      ASSERT_TRUE(WIFEXITED(r.status)) << r.output;
      EXPECT_EQ(WEXITSTATUS(r.status), 1) << r.output;
      EXPECT_EQ(r.output, "打开时出错：“" + name + "”末尾的实验数据有 " + std::to_string(kGigabyte - 4) + " 字节，至多 " +
                              std::to_string(lab.most) + " 字节\n");
    }
  }
}

}  // namespace past_bound_test
