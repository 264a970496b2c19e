// A lab tool that cannot write what it was asked to says which file and
// why, in the words every writer uses ("无法写入文件“OUT”（…）。", after
// "保存失败：" for a picture, as torvane-tool's render says it): render
// into a missing folder, onto a FIFO, or past what the disk (here the
// process's file size limit) takes, where it named the file alone; bind
// whose private copy for its check cannot be written names the output it
// could not make, not that copy nor the copy's folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/io/testing/shell_word.h"
#include "platform/io/tests/run_command.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/text/file_errors.h"

// Named: the test sources compile together.
namespace lab_write_failures_test {

namespace fs = std::filesystem;
using io::testing::ShellWord;

std::string Bin() { return fs::absolute(EnvOr("TORVANE_BIN", "../../build/bin")).string(); }
fs::path Examples() { return fs::absolute(EnvOr("TORVANE_SOURCE", "../..")) / "examples"; }

// The command with no file it writes larger than `most` bytes: a disk
// that fills as it is written, for the tool alone.
CommandOutcome RunWritingAtMost(const std::string& command, rlim_t most) {
  struct rlimit old_limit {};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  struct rlimit limit = old_limit;
  limit.rlim_cur = most;
  // Ignored, the signal leaves the write to fail with EFBIG, in the tool too.
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limit);
  const CommandOutcome run = RunCommand(command);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  return run;
}

struct Lab {
  const char* tool;
  const char* example;  // under examples/
};

const Lab kLabs[] = {
    {"circuit-tool", "circuit/ohms_law.ele"},
    {"volt-tool", "classic_circuit/series_meters.txt"},
    {"heat-tool", "thermal/boyle_piston.scp"},
    {"light-tool", "light/plane_mirror.txt"},
};

TEST(LabRender, APictureItCannotWriteIsNamedWithTheCause) {
  for (const Lab& lab : kLabs) {
    SCOPED_TRACE(lab.tool);
    const io::testing::TempFolder folder;
    fs::copy_file(Examples() / lab.example, folder.path / "lesson");
    ASSERT_EQ(mkfifo((folder.path / "fifo.png").c_str(), 0600), 0);
    const auto render = [&](const std::string& out) {
      return "cd " + ShellWord(folder.path.string()) + " && ASAN_OPTIONS=detect_leaks=0 " +
             ShellWord(Bin() + "/" + lab.tool) + " render lesson " + ShellWord(out) + " 2>&1";
    };
    const struct {
      const char* out;
      std::string cause;
      rlim_t most;
    } cases[] = {
        {"missing/out.png", text::FileErrorWords(ENOENT), RLIM_INFINITY},
        // The writer's words for what is no regular file, whichever it keeps.
        {"fifo.png", "普通文件", RLIM_INFINITY},
        {"full.png", text::FileErrorWords(EFBIG), 64},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.out);
      const CommandOutcome run = RunWritingAtMost(render(c.out), c.most);
      EXPECT_EQ(run.status, 1 << 8) << run.output;
      const std::string said = "保存失败：无法写入文件“" + std::string(c.out) + "”（";
      EXPECT_EQ(run.output.rfind(said, 0), 0u) << run.output;
      EXPECT_TRUE(run.output.ends_with(c.cause + "）。\n")) << run.output;
      EXPECT_FALSE(fs::exists(folder.path / "full.png"));
    }
  }
}

// The labs whose bind checks its player by copying the lesson into the
// private folder first.
TEST(LabBind, AFullPrivateFolderNamesTheOutputWithTheCause) {
  const Lab binders[] = {
      {"circuit-tool", "circuit/ohms_law.ele"},
      {"heat-tool", "thermal/boyle_piston.scp"},
  };
  for (const Lab& b : binders) {
    SCOPED_TRACE(b.tool);
    const io::testing::TempFolder folder;
    fs::copy_file(Examples() / b.example, folder.path / "lesson");
    ASSERT_GT(fs::file_size(folder.path / "lesson"), 512u);
    const CommandOutcome run =
        RunWritingAtMost("cd " + ShellWord(folder.path.string()) + " && ASAN_OPTIONS=detect_leaks=0 " +
                             ShellWord(Bin() + "/" + b.tool) + " bind lesson Player 2>&1",
                         512);
    EXPECT_EQ(run.status, 1 << 8) << run.output;
    EXPECT_EQ(run.output, "无法写入文件“Player”（" + text::FileErrorWords(EFBIG) + "）。\n");
    EXPECT_FALSE(fs::exists(folder.path / "Player"));
  }
}

}  // namespace lab_write_failures_test
