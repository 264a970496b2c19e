// A copy of a player or a courseware that stopped part-way, as a class
// copies them, is said cut by every host and tool, naming the file: never a
// lesson of another version, a plug-in to download, nothing bound or a
// payload offset outside the file. The hosts are read through their check
// mode, which says each box as it is put up; a player that refused what it
// carries ends by itself, with status 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/appended_payload.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/program_image.h"
#include "platform/io/testing/shell_word.h"
#include "platform/io/tests/run_command.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/sys/check_mode.h"
#include "platform/text/file_errors.h"
#include "platform/io/tool_messages.h"

// Named: the test sources compile together.
namespace cut_copies_test {

namespace fs = std::filesystem;
using io::testing::ShellWord;

std::string Bin() { return fs::absolute(EnvOr("TORVANE_BIN", "../../build/bin")).string(); }

std::vector<uint8_t> Bytes(const std::string& path) {
  std::optional<std::vector<uint8_t>> bytes = io::ReadFile(path);
  EXPECT_TRUE(bytes) << path;
  return bytes.value_or(std::vector<uint8_t>{});
}

uint64_t ImageOf(const std::string& path) { return io::ElfImageSize(io::FileReader(path)).value_or(0); }

// The first `size` bytes of `whole`, written as a program at `path`.
std::string CutCopy(const std::vector<uint8_t>& whole, uint64_t size, const std::string& path) {
  EXPECT_LT(size, whole.size());
  EXPECT_TRUE(
      io::WriteExecutable(path, std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(size))));
  return path;
}

// The box a player or host puts up for a copy cut short: the file named
// as the user started it, where it ends.
std::string CutBox(const std::string& path, const std::string& why) {
  return sys::BoxLine("提示", text::CannotOpenFile(io::NameOf(path), why));
}

// A program in the check mode, the time given only as an upper bound: a
// refusing player ends after its box; a viewer once its courseware is read.
CommandOutcome Checked(const std::string& command) {
  return RunCommand("timeout 250 env " + std::string(kShowThenClose) + command + " 2>/dev/null");
}

// Says the box `box` on its own line, and ended with `status`.
void ExpectBoxAndStatus(const CommandOutcome& run, const std::string& box, int status) {
  EXPECT_NE(("\n" + run.output).find("\n" + box + "\n"), std::string::npos) << run.output;
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == status) << run.status << "\n" << run.output;
}

// The gas-law player bound to an example, cut inside its lesson, by its
// last thousand bytes and inside its program (in its section table: a
// program cut within what is loaded of it does not start at all).
TEST(CutCopies, TheHeatPlayerSaysItselfCutNamingItself) {
  const std::string bound = Bin() + "/examples/thermal/boyle_piston";
  const std::vector<uint8_t> whole = Bytes(bound);
  const uint64_t image = ImageOf(bound);
  ASSERT_GT(image, 0u);
  ASSERT_GT(whole.size(), image + 8);
  io::testing::TempFolder folder;
  const struct {
    uint64_t size;
    std::string why;
  } cuts[] = {
      {image + (whole.size() - image) / 2,
       text::CutPlayerWords(io::kHeatLab, image + (whole.size() - image) / 2)},
      {whole.size() - 1, text::CutPlayerWords(io::kHeatLab, whole.size() - 1)},
      {whole.size() - 1000, text::CutShortWords(whole.size() - 1000)},
      {image - 1, text::CutShortWords(image - 1)},
  };
  for (const auto& c : cuts) {
    SCOPED_TRACE(c.size);
    const std::string copy = CutCopy(whole, c.size, (folder.path / "波义耳定律").string());
    ExpectBoxAndStatus(Checked(ShellWord(copy)), CutBox(copy, c.why), 1);
  }
}

// The classic optics player bound to an example, a few bytes short: its
// text, which runs to the player's end, lost its last line end and part of
// the last line ("160" read as "16" or "1"). Said cut, naming the file and
// the line, by light-tool and by the player, which ends.
TEST(CutCopies, TheClassicOpticsPlayerShortOfItsLastLineSaysItselfCut) {
  io::testing::TempFolder folder;
  for (const char* example : {"glass_block", "total_reflection"}) {
    const std::string text = io::testing::ReadSourceFile(std::string("examples/light/") + example + ".txt");
    const uint64_t last_line = uint64_t(std::count(text.begin(), text.end(), '\n'));
    ASSERT_GT(last_line, 0u);
    const std::vector<uint8_t> whole = Bytes(Bin() + "/examples/light/" + example);
    for (const uint64_t size : {whole.size() - 3, whole.size() - 4}) {
      SCOPED_TRACE(std::string(example) + " " + std::to_string(size));
      const std::string copy = CutCopy(whole, size, (folder.path / "玻璃砖").string());
      const std::string why = text::CutShortWords(size, last_line);
      const CommandOutcome info =
          RunCommand(ShellWord(Bin() + "/light-tool") + " info " + ShellWord(copy) + " 2>&1 >/dev/null");
      EXPECT_EQ(info.output, tool_messages::CannotRead(copy, why) + "\n");
      EXPECT_TRUE(WIFEXITED(info.status) && WEXITSTATUS(info.status) == 1) << info.status;
      ExpectBoxAndStatus(Checked(ShellWord(copy)),
                         sys::BoxLine("提示", tool_messages::CannotRead(io::NameOf(copy), why)), 1);
    }
    // The text without its last line end, as a script writes it, binds to
    // a player that reads as the example does.
    const std::string unended = folder.Write("unended.txt", text.substr(0, text.size() - 2));
    const std::string bound = (folder.path / "bound").string();
    const std::string tool = ShellWord(Bin() + "/light-tool");
    ASSERT_EQ(RunCommand(tool + " bind " + ShellWord(unended) + " " + ShellWord(bound)).status, 0);
    const CommandOutcome read = RunCommand(tool + " info " + ShellWord(bound) + " 2>&1");
    EXPECT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, RunCommand(tool + " info " + ShellWord(Bin() + "/examples/light/" + example)).output);
  }
}

// A compiled mechanics lesson cut in its tail (its sounds and options), in
// its lesson and in the program's section table: said cut, and the player
// ends.
TEST(CutCopies, TheCompiledMechanicsPlayerSaysItselfCutAndEnds) {
  io::testing::TempFolder folder;
  const std::string compiled = (folder.path / "free_fall").string();
  ASSERT_EQ(RunCommand(ShellWord(Bin() + "/torvane-tool") + " compile " +
                       ShellWord(Bin() + "/examples/free_fall.exp") + " " + ShellWord(compiled) +
                       " > /dev/null 2>&1")
                .status,
            0);
  const std::vector<uint8_t> whole = Bytes(compiled);
  const uint64_t image = ImageOf(compiled);
  ASSERT_GT(whole.size(), image + 100);
  for (const uint64_t size : {whole.size() - 1, whole.size() - 10, whole.size() - 40,
                              image + (whole.size() - image) / 2, image + 3, image - 1}) {
    SCOPED_TRACE(size);
    const std::string copy = CutCopy(whole, size, (folder.path / "自由落体").string());
    ExpectBoxAndStatus(Checked(ShellWord(copy)), CutBox(copy, text::CutShortWords(size)), 1);
  }
  // Whole, it plays, and says no box.
  const CommandOutcome played = RunCommand(
      "timeout 250 env TORVANE_QUIT_AFTER_MS=500 TORVANE_REPORT_WINDOW=1 QT_QPA_PLATFORM=offscreen " +
      ShellWord(compiled) + " 2>/dev/null");
  EXPECT_EQ(played.output.find("box: "), std::string::npos) << played.output;
  EXPECT_NE(played.output.find("scene: 1\n"), std::string::npos) << played.output;
  EXPECT_TRUE(WIFEXITED(played.status) && WEXITSTATUS(played.status) == 0) << played.output;
}

// A courseware handed to the viewer by itself, cut at half, missing its
// last ten bytes or within its tag: said cut, naming it, not a version
// that a newer plug-in would open, nor a file that is no courseware.
TEST(CutCopies, TheWebViewerSaysACutCoursewareCut) {
  io::testing::TempFolder folder;
  const std::string courseware = (folder.path / "free_fall.nxp").string();
  ASSERT_EQ(RunCommand(ShellWord(Bin() + "/torvane-tool") + " courseware " +
                       ShellWord(Bin() + "/examples/free_fall.exp") + " " + ShellWord(courseware) +
                       " > /dev/null 2>&1")
                .status,
            0);
  const std::vector<uint8_t> whole = Bytes(courseware);
  for (const uint64_t size : {whole.size() / 2, whole.size() - 10, whole.size() - 1, uint64_t{7}}) {
    SCOPED_TRACE(size);
    const std::string copy = (folder.path / "课件.nxp").string();
    ASSERT_TRUE(
        io::WriteFileAtomic(copy, std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(size))));
    const CommandOutcome run = Checked(ShellWord(Bin() + "/TorvaneWeb") + " " + ShellWord(copy));
    EXPECT_NE(run.output.find("box: 提示 | " + text::CannotOpenFile(copy, text::CutShortWords(size)) + "\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("下载最新网络插件"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("既不是网络课件"), std::string::npos) << run.output;
  }
}

// An optics courseware (a copy of Lumora with its lesson appended, as
// lumora-tool bind writes one) cut at half, by its last byte or thousand
// bytes or within its first bytes: said cut, naming it, by both viewers,
// named on a page or handed over by itself; never a courseware without its
// mark nor no courseware at all.
TEST(CutCopies, TheWebViewersSayACutOpticsCoursewareCut) {
  io::testing::TempFolder folder;
  const std::string courseware = (folder.path / "lens.exo").string();
  ASSERT_EQ(RunCommand(ShellWord(Bin() + "/lumora-tool") + " bind " +
                       ShellWord(Bin() + "/examples/optics/converging_lens.exo") + " " +
                       ShellWord(courseware) + " > /dev/null 2>&1")
                .status,
            0);
  const std::vector<uint8_t> whole = Bytes(courseware);
  const std::string copy = (folder.path / "透镜.exo").string();
  ASSERT_TRUE(
      io::WriteFileAtomic((folder.path / "透镜.htm").string(),
                          "<object id=o classid=\"clsid:46065AA7-E4A8-4896-A815-2D842E62E802\"></object>\n"
                          "<script>\no.caption=location.href\no.filename=\"透镜.exo\"\n</script>\n"));
  for (const uint64_t size : {whole.size() / 2, whole.size() - 1, whole.size() - 1000, uint64_t{7}}) {
    ASSERT_TRUE(
        io::WriteFileAtomic(copy, std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(size))));
    // Cut at half in both viewers each way; otherwise its page in
    // LumoraWeb (the table of cuts and ways is the viewers' own test).
    const bool half = size == whole.size() / 2;
    for (const char* viewer : {"LumoraWeb", "TorvaneWeb"}) {
      for (const std::string& opened : {(folder.path / "透镜.htm").string(), copy}) {
        if (!half && (viewer != std::string_view("LumoraWeb") || opened == copy)) continue;
        SCOPED_TRACE(std::to_string(size) + " " + viewer + " " + opened);
        const CommandOutcome run = Checked(ShellWord(Bin() + "/" + viewer) + " " + ShellWord(opened));
        EXPECT_NE(
            run.output.find("box: " + std::string(viewer) + " | 不能打开文件“" + copy + "”：文件不完整，"),
            std::string::npos)
            << run.output;
        for (const char* wrong : {"VQSEXE", "既不是网络课件", "下载最新网络插件"})
          EXPECT_EQ(run.output.find(wrong), std::string::npos) << run.output;
      }
    }
  }
}

// Lumora with nothing bound says so in its own words and ends, as the lab
// players do; cut short, it says that, naming itself, and ends too.
TEST(CutCopies, LumoraRefusingWhatItCarriesEnds) {
  io::testing::TempFolder folder;
  const std::string bare = (folder.path / "Lumora").string();
  ASSERT_TRUE(io::WriteExecutable(bare, Bytes(Bin() + "/Lumora")));
  ExpectBoxAndStatus(Checked(ShellWord(bare)),
                     sys::BoxLine("提示", "生成EXE有错误（文件末尾没有文档的标记 VQSEXE）"), 1);
  const std::string bound = Bin() + "/examples/optics/periscope";
  const std::vector<uint8_t> whole = Bytes(bound);
  const std::string copy = CutCopy(whole, whole.size() - 20, (folder.path / "潜望镜").string());
  const CommandOutcome cut = Checked(ShellWord(copy));
  EXPECT_NE(cut.output.find("“潜望镜”：" + text::CutPlayerWords(io::kOpticsLab, whole.size() - 20)),
            std::string::npos)
      << cut.output;
  EXPECT_TRUE(WIFEXITED(cut.status) && WEXITSTATUS(cut.status) == 1) << cut.output;
}

// Every lab's tool given a copy of its bound player that stopped within its
// first bytes, or within its program: said cut on standard error, naming
// the file, whatever is left of its header.
TEST(CutCopies, ToolsSayAPlayerCutWithinItsFirstBytesCut) {
  io::testing::TempFolder folder;
  const struct {
    const char* tool;
    std::string bound;
  } tools[] = {
      {"circuit-tool", Bin() + "/examples/circuit/ohms_law"},
      {"volt-tool", Bin() + "/examples/classic_circuit/series_meters"},
      {"lumora-tool", Bin() + "/examples/optics/periscope"},
      {"heat-tool", Bin() + "/examples/thermal/boyle_piston"},
      {"light-tool", Bin() + "/examples/light/concave_mirror"},
  };
  for (const auto& t : tools) {
    const std::vector<uint8_t> whole = Bytes(t.bound);
    for (const uint64_t size : {1, 2, 3, 4, 7, 8, 52, 63, 64, 119, 4096}) {
      SCOPED_TRACE(std::string(t.tool) + " " + std::to_string(size));
      const std::string copy = CutCopy(whole, size, (folder.path / "实验").string());
      const CommandOutcome run =
          RunCommand(ShellWord(Bin() + "/" + t.tool) + " info " + ShellWord(copy) + " 2>&1");
      // (light-tool's info then lists the empty tables it was left with.)
      EXPECT_TRUE(run.output.starts_with(tool_messages::CannotRead(copy, text::CutShortWords(size)) + "\n"))
          << run.output;
      EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
    }
  }
}

}  // namespace cut_copies_test
