// A file cut short, as a copy stopped part-way leaves it, is said cut and
// named: every shipped classic example cut anywhere, and a bound player that
// lost its end. The reader said "文件不完整：第 N 行之前已到文件末尾"
// without the file, a text cut within its header "这不是一个有效的实验文件",
// one cut within its last line was taken whole, and a cut player was
// "不能打开这个程序文件 ,请检查您的文件系统。" with 确定 and 取消.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "classic/circuit/model/payload.h"
#include "classic/circuit/model/player.h"
#include "classic/circuit/model/reader.h"
#include "classic/circuit/model/tests/test_support.h"
#include "platform/io/tests/cut_files.h"

// Named: the test sources compile together.
namespace volt::cut_files_test {
namespace {

namespace fs = std::filesystem;

using io::testing::ReadWhole;
using io::testing::SaidCut;
using ToolRun = SplitOutcome;

ToolRun Tool(const std::string& arguments, const io::testing::TempFolder& folder) {
  return io::testing::RunTool("volt-tool", arguments, folder);
}

// Read as the tool reads a file: a piece at a time, from the disk.
ReadResult ReadFile(const std::string& path) {
  VoltScene scene;
  testing::SizePictureMaker maker;
  return ReadExperimentFile(scene, path, maker);
}

TEST(CutVoltFiles, EveryExampleCutAnywhereIsSaidCutAndWholeReadsAsBefore) {
  const io::testing::TempFolder folder;
  const std::vector<fs::path> examples = io::testing::SourceFilesEndingIn("examples/classic_circuit", ".txt");
  ASSERT_GE(examples.size(), 4u);
  for (const fs::path& example : examples) {
    SCOPED_TRACE(example.filename().string());
    const std::string bytes = ReadWhole(example);
    const ReadResult whole = ReadFile(example.string());
    ASSERT_TRUE(whole.header_ok && whole.complete);
    EXPECT_FALSE(whole.ends_early);
    // One copy, shorter and shorter. Its last line ("0") needs no line
    // end, nor its CR the LF after it: cut there, nothing is missing.
    ASSERT_TRUE(bytes.ends_with("\r\n0\r\n"));
    const std::string path = folder.Write("cut.txt", bytes);
    std::vector<size_t> taken, whole_refused;
    for (size_t n = bytes.size() - 1; n > 0; --n) {
      fs::resize_file(path, n);
      const ReadResult r = ReadFile(path);
      if (n + 2 >= bytes.size()) {
        if (r.ends_early || !r.complete) whole_refused.push_back(n);
      } else if (!r.ends_early || r.complete) {
        taken.push_back(n);
      }
    }
    EXPECT_EQ(taken, std::vector<size_t>{}) << "cut after these many bytes and not said cut";
    EXPECT_EQ(whole_refused, std::vector<size_t>{}) << "nothing missing, and not read whole";
  }
}

// What is not cut stays as it was: a damaged line before the last, a
// header of no known version, a text whose lines end in a lone CR, one
// whose last line has no line end (or its CR no LF), as a script or an
// editor leaves it; and bytes held in memory (a player's block) are not
// judged by their last line.
TEST(CutVoltFiles, OnlyATextThatEndsBeforeItsContentsIsCut) {
  const io::testing::TempFolder folder;
  const std::string relay = io::testing::ReadSourceFile("examples/classic_circuit/relay.txt");
  std::string cr_only = relay;
  std::erase(cr_only, '\n');
  std::string damaged = relay.substr(0, relay.size() - 2);
  // The count of the first section, its third line.
  damaged.replace(damaged.find("\r\n", damaged.find("\r\n") + 2) + 2, 1, "x");
  struct Case {
    const char* what;
    std::string bytes;
    bool cut;
  };
  const Case cases[] = {
      {"whole", relay, false},
      {"its lines ending in a lone CR", cr_only, false},
      {"a damaged line, the last without its end", damaged, false},
      {"no known version", "hello world", false},
      {"its last line without its end", relay.substr(0, relay.size() - 2), false},
      {"its last line's CR without its LF", relay.substr(0, relay.size() - 1), false},
      {"its last line gone", relay.substr(0, relay.size() - 3), true},
      {"a header cut", relay.substr(0, 9), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = ReadFile(folder.Write("case.txt", c.bytes));
    EXPECT_EQ(r.ends_early, c.cut);
    if (c.cut) {
      EXPECT_FALSE(r.complete);
    } else if (relay.starts_with(c.bytes) || c.bytes == cr_only) {
      EXPECT_TRUE(r.complete);
    }
  }
  VoltScene scene;
  testing::SizePictureMaker maker;
  const std::string unended = relay.substr(0, relay.size() - 2);
  const ReadResult held = ReadExperiment(scene, std::span(reinterpret_cast<const uint8_t*>(unended.data()), unended.size()),
                                         "block", maker);
  EXPECT_TRUE(held.complete);
}

// Every command that reads a text refuses a cut one: exit 1, the file
// named and said cut, nothing printed, nothing bound; one past the bound
// is named with its size and the bound.
TEST(CutVoltFiles, TheToolNamesACutOrOversizedTextAndWritesNothing) {
  const io::testing::TempFolder folder;
  const std::string relay = io::testing::ReadSourceFile("examples/classic_circuit/relay.txt");
  const std::string out = (folder.path / "out").string();
  for (const size_t n : {size_t{1}, size_t{7}, size_t{900}, relay.size() - 3}) {
    const std::string path = folder.Write("剪短的.txt", relay.substr(0, n));
    for (const std::string& command : {"info '" + path + "'", "solve '" + path + "' --steps 3",
                                       "render '" + path + "' '" + out + ".png'", "bind '" + path + "' '" + out + "'"}) {
      SCOPED_TRACE(command);
      const ToolRun run = Tool(command, folder);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, SaidCut(path, n) + "\n");
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out + ".png"));
  }
  const std::string huge = folder.Write("大.txt", relay);
  fs::resize_file(huge, kMaxExperimentBytes + 1);
  for (const std::string& command : {"info '" + huge + "'", "bind '" + huge + "' '" + out + "'"}) {
    SCOPED_TRACE(command);
    const ToolRun run = Tool(command, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "文件“大.txt”有 354418689 字节，实验文件至多 354418688 字节。\n");
  }
  EXPECT_FALSE(fs::exists(out));
}

// A bound player that lost its end in a copy: its last four bytes are no
// offset but what the cut left there. Cut within its lesson or within the
// program itself it is said cut, named, in a box with 确定 alone.
TEST(CutVoltFiles, APlayerThatLostItsEndIsSaidCut) {
  const io::testing::TempFolder folder;
  const std::string text = (fs::path(io::testing::SourceFolder()) / "examples/classic_circuit/relay.txt").string();
  const std::string player = (folder.path / "继电器").string();
  ASSERT_EQ(Tool("bind '" + text + "' '" + player + "'", folder).status, 0);
  const std::string bytes = ReadWhole(player);
  const size_t size = bytes.size();
  const size_t offset = io::testing::AppendedOffset(bytes);
  ASSERT_LT(offset, size);
  EXPECT_EQ(ReadProgramPayload(player).status, ProgramPayload::Status::kBound);
  testing::SizePictureMaker maker;
  PlayerHost host;
  VoltPlayer volt(host, maker);
  // Shorter and shorter, as copies stopped ever earlier leave it; the one
  // place a cut cannot be told, where the program itself ends, left out.
  for (const size_t n : {size - 1, size - 4, size - 5, offset + 100, offset + 1, offset - 1, offset / 2, size_t{63}}) {
    SCOPED_TRACE(n);
    fs::resize_file(player, n);
    const ProgramPayload program = ReadProgramPayload(player);
    EXPECT_TRUE(program.ends_early);
    EXPECT_NE(program.status, ProgramPayload::Status::kBound);
    EXPECT_EQ(UnreadableMessage(program, volt), "不能打开文件“继电器”：文件不完整，它在第 " + std::to_string(n) +
                                                   " 字节处就结束了，实验的内容还没有完，可能没有复制完。");
    if (n == size - 5 || n == offset - 1) {
      const ToolRun run = Tool("info '" + player + "'", folder);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, SaidCut(player, n) + "\n");
    }
  }
  // Damage that is no cut keeps its own words.
  ProgramPayload damaged;
  damaged.status = ProgramPayload::Status::kDamaged;
  EXPECT_EQ(UnreadableMessage(damaged, volt), kMsgCannotOpenProgram);
}

}  // namespace
}  // namespace volt::cut_files_test
