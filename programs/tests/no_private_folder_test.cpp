// The programs with no private folder to be had: TMPDIR leading nowhere and
// /tmp read-only, in mounts of the test's own, so that a run as root and one
// as a user meet the same. The lab tools say of a bound player the folders
// they tried and why, as the players do, in a tool's words; and no program
// that starts the toolkit leaves anything outside a private folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/io/testing/shell_word.h"
#include "platform/io/tests/own_mounts.h"
#include "platform/io/tests/run_command.h"
#include "platform/text/file_errors.h"

// Named: the test sources compile together.
namespace no_private_folder_test {

namespace fs = std::filesystem;
using io::testing::ShellWord;

std::string Bin() { return fs::absolute(EnvOr("TORVANE_BIN", "../../build/bin")).string(); }
std::string Examples() { return (fs::absolute(EnvOr("TORVANE_SOURCE", "../..")) / "examples").string(); }

// The toolkit builds the runtime folder it makes when none is given from
// TMPDIR as it reads it, the ".." taken away before the folder is looked
// for: this TMPDIR leads nowhere for the programs, yet what the toolkit
// would make of it lies in /mnt/watch, where the test sees it. (Given a
// TMPDIR that does not exist at all it made "/runtime-root" at the root of
// the file system, as root; as a user it fails there unseen.)
constexpr char kNowhere[] = "/mnt/watch/missing/..";

// `commands` run in /mnt/out with no private folder to be had and no
// runtime folder given, then what /mnt/watch holds listed after "watch:".
CommandOutcome RunWithoutPrivateFolder(const std::string& commands) {
  return RunInOwnMounts("mount -t tmpfs none /mnt && mkdir /mnt/watch /mnt/out && " +
                        MountReadOnlyTmpKeeping({Bin(), Examples()}) +
                        " && cd /mnt/out && unset XDG_RUNTIME_DIR; export TMPDIR=" + kNowhere +
                        " QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0; " + commands +
                        " echo watch:; ls -A /mnt/watch");
}

bool MountsAvailable() { return fs::is_directory("/mnt") && OwnMountsAvailable("/mnt"); }

// Every reading command of the labs that unpack a bound player into the
// private folder: circuit-tool said "创建临时文件1失败，请检查您的文件系统。",
// naming neither folder nor cause, and volt-tool ended in the player's
// "，不能播放这个实验。", though a tool plays nothing.
TEST(NoPrivateFolder, TheToolsNameTheFoldersTriedOfABoundPlayer) {
  if (!MountsAvailable()) GTEST_SKIP() << "this system lets no test mount a disk";
  const std::string examples = Bin() + "/examples/";
  const std::string said = "打开时出错：不能在“" + std::string(kNowhere) + "”中建立临时文件夹：" +
                           text::FileErrorWords(ENOENT) + "；在“/tmp”中也不能：" +
                           text::FileErrorWords(EROFS) + "\n";
  const struct {
    const char* tool;
    const char* args;  // PLAYER standing for the lab's bound example
    const char* player;
  } cases[] = {
      {"circuit-tool", "info PLAYER", "circuit/ohms_law"},
      {"circuit-tool", "solve PLAYER", "circuit/ohms_law"},
      {"circuit-tool", "render PLAYER out.png", "circuit/ohms_law"},
      {"volt-tool", "info PLAYER", "classic_circuit/relay"},
      {"volt-tool", "render PLAYER out.png", "classic_circuit/relay"},
      {"heat-tool", "info PLAYER", "thermal/boyle_piston"},
  };
  for (const auto& c : cases) {
    std::string args = c.args;
    args.replace(args.find("PLAYER"), 6, ShellWord(examples + c.player));
    SCOPED_TRACE(std::string(c.tool) + " " + args);
    const CommandOutcome r =
        RunWithoutPrivateFolder(ShellWord(Bin() + "/" + c.tool) + " " + args + " 2>&1; echo \" $?\"; ls -A;");
    EXPECT_EQ(r.output, said + " 1\nwatch:\n");
  }
}

// Every tool's command that starts the toolkit, on a bare lesson it renders
// all the same, and every lab's player, bound (the mechanics player as
// compile copies it), and the window programs: nothing is made in the folder
// the toolkit's fallback would take (it made "runtime-root" there, and said
// so on standard error), and nothing is said of it.
TEST(NoPrivateFolder, NothingIsLeftOutsideByWhatStartsTheToolkit) {
  if (!MountsAvailable()) GTEST_SKIP() << "this system lets no test mount a disk";
  const std::string src = Examples() + "/";
  const std::string bin = Bin() + "/";
  const std::string renders[] = {
      "torvane-tool render " + ShellWord(src + "free_fall.exp"),
      "circuit-tool render " + ShellWord(src + "circuit/ohms_law.ele"),
      "volt-tool render " + ShellWord(src + "classic_circuit/relay.txt"),
      "heat-tool render " + ShellWord(src + "thermal/boyle_piston.scp"),
      "light-tool render " + ShellWord(src + "light/plane_mirror.txt"),
      "lumora-tool render " + ShellWord(src + "optics/periscope.exo"),
  };
  for (const std::string& render : renders) {
    SCOPED_TRACE(render);
    const CommandOutcome r =
        RunWithoutPrivateFolder(ShellWord(bin) + render + " out.png 2>&1; echo \" $?\"; ls -A;");
    EXPECT_EQ(r.output, " 0\nout.png\nwatch:\n");
  }
  // The players and windows close themselves as soon as their loop runs;
  // one that cannot play without a folder says so in a box and ends.
  const std::string programs[] = {
      "res/builder.dat",
      "examples/optics/periscope",
      "examples/circuit/ohms_law",
      "examples/classic_circuit/relay",
      "examples/thermal/boyle_piston",
      "examples/light/plane_mirror",
      "Torvane",
      "TorvaneWeb",
      "LumoraWeb",
  };
  for (const std::string& program : programs) {
    SCOPED_TRACE(program);
    const CommandOutcome r = RunWithoutPrivateFolder("TORVANE_QUIT_AFTER_MS=1 " + ShellWord(bin + program) +
                                                     " </dev/null 2>&1 | grep -c QStandardPaths; ls -A;");
    EXPECT_EQ(r.output, "0\nwatch:\n");
  }
}

}  // namespace no_private_folder_test
