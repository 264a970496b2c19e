// A lab tool that cannot write what it was asked to says which file and
// why, in the words every writer uses ("无法写入文件“OUT”（…）。", after
// "保存失败：" for a picture, as torvane-tool's render says it): render
// into a missing folder, onto a FIFO, or past what the disk (here the
// process's file size limit) takes, where it named the file alone; bind
// whose private copy for its check cannot be written names the private
// folder, as the players do, not the output it could not make.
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
#include "platform/io/tests/own_mounts.h"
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

// The labs whose bind checks its player by copying it, or the lesson and
// its pictures, into the private folder first. A private folder that is
// full, or none to be had, is named with the cause, as the players name it:
// it was said as the output's disk being full, with gigabytes free there,
// and with no private folder circuit-tool wrote its check's copy into the
// current folder. Nothing is written.
TEST(LabBind, APrivateFolderItCannotWriteIsNamedWithTheCause) {
  const io::testing::TempFolder folder;
  const std::string full = (folder.path / "full").string(), out = (folder.path / "out").string();
  fs::create_directories(full);
  fs::create_directories(out);
  const std::string runtime = (folder.path / "runtime").string();
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  if (!OwnMountsAvailable(full) || !fs::is_directory("/mnt")) GTEST_SKIP() << "this system lets no test mount a disk";
  const Lab binders[] = {
      {"circuit-tool", "circuit/ohms_law.ele"},
      {"heat-tool", "thermal/boyle_piston.scp"},
  };
  for (const Lab& b : binders) {
    SCOPED_TRACE(b.tool);
    // Qt's runtime folder where it says nothing of it.
    const auto bind = [&](const std::string& runtime) {
      return "XDG_RUNTIME_DIR=" + ShellWord(runtime) + " ASAN_OPTIONS=detect_leaks=0 " + ShellWord(Bin() + "/" + b.tool) +
             " bind " + ShellWord((Examples() / b.example).string()) + " Player; echo \" $?\"; ls -A";
    };
    // Its folder made on a full disk: named, under TMPDIR.
    const CommandOutcome filled =
        RunInOwnMounts(MountFullDisk(full) + " && cd " + ShellWord(out) + " && TMPDIR=" + ShellWord(full) + " " +
                       bind(runtime));
    const std::string said = "”：" + text::FileErrorWords(ENOSPC) + "，无法绑定。\n 1\n";
    EXPECT_EQ(filled.output.rfind("不能把", 0), 0u) << filled.output;
    EXPECT_NE(filled.output.find("写进临时文件夹“" + full + "/torvane-"), std::string::npos) << filled.output;
    EXPECT_TRUE(filled.output.ends_with(said)) << filled.output;
    // None to be made, TMPDIR unset and /tmp read-only: the folder tried,
    // and nothing written where the tool runs.
    const CommandOutcome none =
        RunInOwnMounts("mount -t tmpfs none /mnt && mkdir -m 700 /mnt/runtime /mnt/out && " +
                       MountReadOnlyTmpKeeping({Bin(), Examples().string()}) + " && cd /mnt/out && unset TMPDIR; " + bind("/mnt/runtime"));
    EXPECT_EQ(none.output, "不能在“/tmp”中建立临时文件夹：" + text::FileErrorWords(EROFS) + "，无法绑定。\n 1\n");
  }
  EXPECT_TRUE(fs::is_empty(out));
}

}  // namespace lab_write_failures_test
