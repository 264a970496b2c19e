// What a lab's tool is given where a lesson belongs is said for what it is,
// not as a file cut short: its own lab's player with nothing bound, a
// program of no lab (a system's program, a compiled object), an empty file,
// bytes that are no lesson's. Its own lab's bound player given to bind as
// the lesson is said to be a player, not refused for its size or a long
// line. Each was called "文件不完整，…可能没有复制完" or worse.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/io/testing/lab_lessons.h"
#include "platform/io/testing/shell_word.h"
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

// What a text lab's reader is given that is no text at all (a mechanics
// lesson, random bytes: a zero byte with more after it) is said so, naming
// the file, not as a file cut short, nor as the first line the reader
// stumbled on, quoted with its bytes ("'       5.0d\x00…' 不是有效的浮点数值").
// An empty file is said empty. The classic optics text is told by nothing
// at its start; the other labs' readers decide it by the same rule.
TEST(NotALesson, EachTextLabsToolTellsWhatIsNoText) {
  const io::testing::TempFolder folder;
  std::mt19937 random(7);
  std::string noise(4096, '\0');
  for (char& c : noise) c = char(random() & 0xFF);
  noise[100] = '\0';
  noise[101] = 'x';
  const std::string mechanics = io::testing::ReadSourceFile("examples/free_fall.exp");
  ASSERT_EQ(mechanics[11], '\0');
  const auto no_text = [](size_t zero) {
    return "它不是实验文本：第 " + std::to_string(zero) + " 字节是零字节，其后还有内容";
  };
  const std::tuple<std::string, std::string, std::string> files[] = {
      {"empty.txt", "", "文件是空的"},
      {"noise.bin", noise, no_text(noise.find('\0') + 1)},
      {"free_fall.exp", mechanics, no_text(12)},
  };
  for (const Lab& lab : kLabs) {
    if (std::string(lab.player) == "Lumora") continue;  // a binary document
    for (const auto& [name, bytes, why] : files) {
      SCOPED_TRACE(std::string(lab.tool) + " " + name);
      const std::string path = folder.Write(name, bytes);
      ExpectSaid(RunTool(lab, lab.read, path, folder), tool_messages::CannotRead(path, why));
    }
  }
}

// Every tool, each of torvane-tool's commands, says an empty file is
// empty, naming it: it was called cut at its 0th byte, an invalid
// experiment file, or a file with a first line of no known version.
TEST(NotALesson, EveryToolSaysAnEmptyFileIsEmpty) {
  const io::testing::TempFolder folder;
  const std::string empty = folder.Write("空的.exp", "");
  const std::string said = tool_messages::CannotRead(empty, "文件是空的");
  for (const Lab& lab : kLabs) {
    SCOPED_TRACE(lab.tool);
    ExpectSaid(RunTool(lab, lab.read, empty, folder), said);
  }
  for (const char* command : {"info FILE", "dump FILE", "run FILE --ticks 1", "render FILE x.png", "resave FILE x.exp",
                              "compile FILE x", "courseware FILE x.nxp"}) {
    SCOPED_TRACE(command);
    const Lab torvane{"torvane-tool", "TorvanePlayer", "", command};
    ExpectSaid(RunTool(torvane, command, empty, folder), said);
  }
  EXPECT_FALSE(fs::exists(folder.path / "x.png"));
  EXPECT_FALSE(fs::exists(folder.path / "x.exp"));
}

// The bytes of `program`'s file.
std::string ProgramBytes(const std::string& program) { return io::testing::ReadWhole(program); }

// Four bytes, little-endian.
std::string Le32(uint32_t n) {
  return {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char((n >> 24) & 0xFF)};
}

// The mechanics player carrying `lesson` as the compile lays it out after
// the program: its length, the lesson, no sounds, the eight options, the
// timer mode and where the program ends.
std::string CompiledCarrying(const std::string& player, const std::string& lesson) {
  std::string out = player + Le32(uint32_t(lesson.size())) + lesson + Le32(0);
  for (uint32_t option : {0u, 1u, 1u, 1u, 1u, 1u, 1u, 1u}) out += Le32(option);
  return out + Le32(1) + Le32(uint32_t(player.size()));
}

// torvane-tool reads a mechanics lesson: whatever else it is given is said
// for what it is, naming the file, by every command, as the lab tools say
// it, where each was "当前的版本不能打开这个高版本的文件;或这是一个无效的
// 实验文件." and named no file: a program of no lab, the player with
// nothing compiled in, another lab's lesson, random bytes, and a compiled
// player cut within its program or within what it carries, which was
// called a whole compiled player.
TEST(NotALesson, TheMechanicsToolSaysWhatItWasGiven) {
  const io::testing::TempFolder folder;
  const std::string bin = io::testing::BuiltProgramsFolder();
  const std::string player = ProgramBytes(bin + "/TorvanePlayer");
  const std::string compiled = CompiledCarrying(player, io::testing::ReadSourceFile("examples/free_fall.exp"));
  const uint64_t image = player.size();
  std::mt19937 random(11);
  std::string noise(2048, '\0');
  for (char& c : noise) c = char(random() & 0xFF);
  std::vector<std::pair<std::string, std::string>> cases;  // file, what is said
  const auto add = [&](const std::string& name, const std::string& bytes, auto said) {
    const std::string path = folder.Write(name, bytes);
    fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
    cases.emplace_back(path, said(path));
  };
  // No lesson header of any version: random bytes, the one lab's lesson
  // that its start tells nothing of.
  const auto no_header = [](const std::string& p) {
    return tool_messages::CannotRead(p, "它的开头不是这个版本认得的实验文件头：它不是实验文件，或是更高版本的实验文件");
  };
  const auto cut = [](uint64_t size) {
    return [size](const std::string& p) { return tool_messages::CannotRead(p, text::CutShortWords(size)); };
  };
  // A program, bytes that begin as no lesson, and a compiled player cut
  // within what it carries first: every command is run on these.
  add("thing.o", ObjectFile(), ProgramIsNoLesson);
  add("noise.bin", noise, no_header);
  add("cut", compiled.substr(0, compiled.size() - 40), cut(compiled.size() - 40));
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  cases.emplace_back(self, ProgramIsNoLesson(self));
  add("TorvanePlayer", player, [](const std::string& p) { return NothingBound(p, "TorvanePlayer"); });
  add("plane_mirror.txt", io::testing::ReadSourceFile("examples/light/plane_mirror.txt"), no_header);
  for (const io::testing::LabLesson& l : io::testing::kLabLessons)
    add(fs::path(l.example).filename().string(), io::testing::ExampleBytes(l.example),
        [&](const std::string& p) { return tool_messages::AnotherLabsLessonFile(p, l.lab, "TorvanePlayer"); });
  add("compiled", compiled, [](const std::string& p) { return tool_messages::PlayerIsNoLesson(p, "TorvanePlayer"); });
  // The player followed by bytes no compile writes (noise, zeros, a length
  // no lesson has): nothing readable after it, not a copy cut at its end.
  const auto nothing_readable = [](const std::string& p) {
    return "“" + p + "”是TorvanePlayer，它后面附加的内容不是可读的实验，不能打开。";
  };
  add("with-noise", player + noise, nothing_readable);
  add("with-zeros", player + std::string(3000, '\0'), nothing_readable);
  // A length within the bound whose lesson begins with no tag.
  add("with-no-tag", player + std::string("\x10\x00\x00\x00", 4) + std::string(3000, 'x'), nothing_readable);
  for (const uint64_t size : {compiled.size() - 1, image + (compiled.size() - image) / 2, image + 3, image - 1})
    add("cut" + std::to_string(size), compiled.substr(0, size), cut(size));
  // Every command opens a file alike: info alone is run on the rest.
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& [path, said] = cases[i];
    std::vector<std::string> commands = {"info FILE"};
    if (i < 3)
      commands.insert(commands.end(), {"dump FILE", "run FILE --ticks 1", "render FILE x.png", "resave FILE x.exp",
                                       "compile FILE x", "courseware FILE x.nxp"});
    for (const std::string& command : commands) {
      SCOPED_TRACE(path + " " + command);
      const Lab torvane{"torvane-tool", "TorvanePlayer", "", command.c_str()};
      ExpectSaid(RunTool(torvane, command, path, folder), said);
      EXPECT_FALSE(fs::exists(folder.path / "x.png") || fs::exists(folder.path / "x.exp") ||
                   fs::exists(folder.path / "x") || fs::exists(folder.path / "x.nxp"));
    }
  }
}

// The mechanics player carrying bytes that are no lesson (another lab's
// lesson, random bytes) says so in its box and ends with status 1, as
// every lab's player does, where it stayed open on an empty scene with
// status 0; with nothing compiled in, it says "打开时出错" titled with its
// name and stays open, as it always has.
TEST(NotALesson, TheMechanicsPlayerCarryingNoLessonEnds) {
  const io::testing::TempFolder folder;
  const std::string player = ProgramBytes(io::testing::BuiltProgramsFolder() + "/TorvanePlayer");
  const auto start = [&](const std::string& name, const std::string& bytes) {
    const std::string path = folder.Write(name, bytes);
    fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
    return RunCommand("timeout 250 env " + std::string(kShowThenClose) + io::testing::ShellWord(path) +
                      " 2>/dev/null");
  };
  const std::string invalid = "当前的版本不能打开这个高版本的文件;或这是一个无效的实验文件.";
  for (const auto& [name, lesson] :
       {std::pair<std::string, std::string>{"热学", io::testing::ExampleBytes("thermal/boyle_piston.scp")},
        {"乱码", std::string(300, '\x5A') + std::string(1, '\0') + "x"}}) {
    SCOPED_TRACE(name);
    const CommandOutcome run = start(name, CompiledCarrying(player, lesson));
    EXPECT_NE(run.output.find("box: 提示 | " + invalid + "（“" + name + "”中的实验）\n"), std::string::npos)
        << run.output;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status << "\n" << run.output;
  }
  const CommandOutcome bare = start("空的", player);
  EXPECT_NE(bare.output.find("box: 空的 | 打开时出错\n"), std::string::npos) << bare.output;
  EXPECT_TRUE(WIFEXITED(bare.status) && WEXITSTATUS(bare.status) == 0) << bare.status << "\n" << bare.output;
}

}  // namespace
}  // namespace not_a_lesson_test
