// What a lab's tool is given where a lesson belongs is said for what it is,
// not as a file cut short: its own lab's player with nothing bound, a
// program of no lab (a system's program, a compiled object), an empty file,
// bytes that are no lesson's. Its own lab's bound player given to bind as
// the lesson is said to be a player, not refused for its size or a long
// line. Each was called "文件不完整，…可能没有复制完" or worse.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/io/tests/cut_files.h"
#include "platform/io/tool_messages.h"

// Named: the test sources compile together.
namespace not_a_lesson_test {
namespace {

namespace fs = std::filesystem;

struct Lab {
  const char* tool;
  const char* player;  // as its mark names it, and its file's name
  const char* bound;   // a bound example, beside the programs
  const char* read;    // a command that reads FILE and prints nothing when refused
};

const Lab kLabs[] = {
    {"circuit-tool", "TorvaneCircuitPlayer", "examples/circuit/ohms_law", "info FILE"},
    {"volt-tool", "TorvaneVoltPlayer", "examples/classic_circuit/relay", "info FILE"},
    {"heat-tool", "TorvaneHeatPlayer", "examples/thermal/boyle_piston", "info FILE"},
    {"light-tool", "TorvaneLightPlayer", "examples/light/plane_mirror", "trace FILE"},
    {"lumora-tool", "Lumora", "examples/optics/periscope", "info FILE"},
};

// A compiled object as a compiler leaves it (a ".o"): an ELF header of a
// relocatable file and its table of one empty section, and no program
// header table at all.
std::string ObjectFile() {
  std::string elf(128, '\0');
  const auto put = [&](size_t at, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) elf[at + i] = char((value >> (8 * i)) & 0xFF);
  };
  elf.replace(0, 7, "\x7f" "ELF\x02\x01\x01");
  put(0x10, 1, 2);   // e_type: relocatable
  put(0x12, 62, 2);  // e_machine: x86-64
  put(0x14, 1, 4);   // e_version
  put(0x28, 64, 8);  // e_shoff
  put(0x34, 64, 2);  // e_ehsize
  put(0x3A, 64, 2);  // e_shentsize
  put(0x3C, 1, 2);   // e_shnum
  return elf;
}

SplitOutcome RunTool(const Lab& lab, std::string command, const std::string& file, const io::testing::TempFolder& folder) {
  command.replace(command.find("FILE"), 4, "'" + file + "'");
  return io::testing::RunTool(lab.tool, command, folder);
}

void ExpectSaid(const SplitOutcome& run, const std::string& words) {
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, words + "\n");
}

std::string NothingBound(const std::string& path, const std::string& lab) {
  return "“" + path + "”是" + lab + "，这个播放程序没有绑定实验，不能打开。";
}

std::string ProgramIsNoLesson(const std::string& path) {
  return "“" + path + "”是一个程序，不是播放器，也不是实验文件，不能打开。";
}

TEST(NotALesson, EachToolSaysItsBarePlayerHasNothingBound) {
  const io::testing::TempFolder folder;
  for (const Lab& lab : kLabs) {
    SCOPED_TRACE(lab.tool);
    const std::string player = io::testing::BuiltProgramsFolder() + "/" + lab.player;
    ASSERT_TRUE(fs::exists(player));
    ExpectSaid(RunTool(lab, lab.read, player, folder), NothingBound(player, lab.player));
  }
}

// Its own lab's player with bytes after it that are no lesson (random
// bytes, none of them a block a bind writes nor a document's start) has
// nothing readable bound, and is no copy cut short: it was said "cut at
// byte N", N being the whole file. The classic optics player reads any
// text after it, and is left out.
TEST(NotALesson, EachToolSaysItsPlayerWithBytesThatAreNoLessonCarriesNothingReadable) {
  const io::testing::TempFolder folder;
  std::minstd_rand random(122);
  std::string bytes(3000, '\0');
  for (char& c : bytes) c = char(random() & 0xFF);
  bytes[3] = char(0x80 | bytes[3]);  // a first count below 0, as half of random bytes read
  for (const Lab& lab : kLabs) {
    if (std::string(lab.tool) == "light-tool") continue;
    SCOPED_TRACE(lab.tool);
    const std::string player = folder.Write(std::string(lab.player) + "-and-bytes",
                                            io::testing::ReadWhole(io::testing::BuiltProgramsFolder() + "/" + lab.player) + bytes);
    ExpectSaid(RunTool(lab, lab.read, player, folder),
               std::string(lab.tool) == "lumora-tool"
                   ? "无法打开文件“" + player + "”（它是Lumora播放器，后面附加的内容不是可读的实验）。"
                   : "“" + player + "”是" + lab.player + "，它后面附加的内容不是可读的实验，不能打开。");
  }
}

TEST(NotALesson, EachToolSaysAProgramOfNoLabIsNoLesson) {
  const io::testing::TempFolder folder;
  const std::string object = folder.Write("thing.o", ObjectFile());
  // This test program: a whole program that no lab made.
  const std::string program = fs::read_symlink("/proc/self/exe").string();
  for (const Lab& lab : kLabs) {
    SCOPED_TRACE(lab.tool);
    for (const std::string& file : {object, program}) {
      SCOPED_TRACE(file);
      ExpectSaid(RunTool(lab, lab.read, file, folder), ProgramIsNoLesson(file));
      ExpectSaid(RunTool(lab, "bind FILE out", file, folder), ProgramIsNoLesson(file));
    }
    EXPECT_FALSE(fs::exists(folder.path / "out"));
  }
}

// A lab's own bound player given to bind as the lesson is a player; the
// optics lab's bind takes a compiled player's document, as its window
// does, and is left out.
TEST(NotALesson, EachBindSaysItsOwnLabsPlayerIsAPlayer) {
  const io::testing::TempFolder folder;
  for (const Lab& lab : kLabs) {
    if (std::string(lab.player) == "Lumora") continue;
    SCOPED_TRACE(lab.tool);
    const std::string bound = io::testing::BuiltProgramsFolder() + "/" + lab.bound;
    ASSERT_TRUE(fs::exists(bound));
    ExpectSaid(RunTool(lab, "bind FILE out", bound, folder), tool_messages::PlayerIsNoLesson(bound, lab.player));
    EXPECT_FALSE(fs::exists(folder.path / "out"));
  }
}

// The classic optics text is told by nothing at its start: an empty file,
// and bytes that a zero byte ends with more after it (a mechanics lesson,
// random bytes), are no lesson, not one cut short.
TEST(NotALesson, TheClassicOpticsToolTellsWhatIsNoText) {
  const io::testing::TempFolder folder;
  const Lab& light = kLabs[3];
  const std::string empty = folder.Write("empty.txt", "");
  ExpectSaid(RunTool(light, light.read, empty, folder), tool_messages::CannotRead(empty, "文件是空的"));
  std::mt19937 random(7);
  std::string noise(4096, '\0');
  for (char& c : noise) c = char(random() & 0xFF);
  noise[100] = '\0';
  noise[101] = 'x';
  const std::string mechanics = io::testing::ReadSourceFile("examples/free_fall.exp");
  ASSERT_EQ(mechanics[11], '\0');
  for (const auto& [name, bytes, zero] : {std::tuple<std::string, std::string, size_t>{"noise.bin", noise, 0},
                                          {"free_fall.exp", mechanics, 12}}) {
    SCOPED_TRACE(name);
    const std::string path = folder.Write(name, bytes);
    const SplitOutcome run = RunTool(light, light.read, path, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("无法打开文件“" + path + "”（它不是实验文本：第 ")) << run.err;
    if (zero) {
      EXPECT_NE(run.err.find("第 " + std::to_string(zero) + " 字节是零字节"), std::string::npos) << run.err;
    }
  }
}

}  // namespace
}  // namespace not_a_lesson_test
