// What torvane-tool and lumora-tool say when they cannot read or write a
// file, as a teacher reads it: the file and the cause, in the words every
// writer and reader gives (a full or read-only disk, a missing folder, a
// FIFO, a file too large for the memory the process may have, a file that
// holds no document), never English nor a mere "check that it exists".
// tools/run-torvane refuses another lab's example by what it is, naming the lab.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/sanitizer.h"
#include "platform/io/files.h"
#include "platform/io/testing/shell_word.h"
#include "platform/io/testing/unprivileged.h"
#include "platform/io/tests/own_mounts.h"
#include "platform/io/tests/refused_calls.h"
#include "platform/io/tests/run_command.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/text/file_errors.h"
#include "platform/io/tool_messages.h"

// Named: the test sources compile together.
namespace refusals_in_words_test {

namespace fs = std::filesystem;
using io::testing::ShellWord;

// The folder CTest names in `variable`, else `fallback` (from the test's own folder).
std::string Given(const char* variable, const char* fallback) {
  const char* given = std::getenv(variable);
  return fs::absolute(given && *given ? given : fallback).string();
}
std::string Bin() { return Given("TORVANE_BIN", "../../build/bin"); }
std::string Source() { return Given("TORVANE_SOURCE", "../.."); }

// Both tools' render onto a full disk, a read-only one, into a folder that
// is not there and into a FIFO: exit 1, the file named with the cause, in
// the words each tool's other writers use (torvane-tool's resave, lumora-tool's bind).
TEST(WritersInWords, RenderSaysTheFileAndTheCause) {
  io::testing::TempFolder folder;
  const std::string full = (folder.path / "full").string(), read_only = (folder.path / "ro").string();
  fs::create_directories(full);
  fs::create_directories(read_only);
  if (!OwnMountsAvailable(full)) GTEST_SKIP() << "this system lets no test mount a disk of its own";
  const std::string pipe = (folder.path / "pipe.png").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    const char* tool;
    std::string lesson, head;
  } tools[] = {
      {"torvane-tool", Source() + "/examples/free_fall.exp", "保存失败："},
      {"lumora-tool", Source() + "/examples/optics/periscope.exo", "保存失败："},
  };
  const struct {
    std::string out, cause;
  } outputs[] = {
      {full + "/scene.png", text::FileErrorWords(ENOSPC)},
      {read_only + "/scene.png", text::FileErrorWords(EROFS)},
      {(folder.path / "missing/scene.png").string(), text::FileErrorWords(ENOENT)},
  };
  const std::string mounts = MountFullDisk(full) + " && " + MountSmallDisk(read_only, true) + " && ";
  for (const auto& t : tools) {
    for (const auto& o : outputs) {
      SCOPED_TRACE(std::string(t.tool) + " " + o.out);
      const CommandOutcome r = RunInOwnMounts(mounts + ShellWord(Bin() + "/" + t.tool) + " render " +
                                              ShellWord(t.lesson) + " " + ShellWord(o.out));
      EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1) << r.output;
      EXPECT_EQ(r.output, t.head + tool_messages::CannotWrite(o.out, o.cause) + "\n");
    }
    const CommandOutcome r = RunCommand(ShellWord(Bin() + "/" + t.tool) + " render " + ShellWord(t.lesson) + " " +
                                        ShellWord(pipe) + " 2>&1");
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1) << r.output;
    const std::string named = t.head + "无法写入文件“" + pipe + "”（";
    EXPECT_EQ(r.output.substr(0, named.size()), named) << r.output;
    EXPECT_NE(r.output.find("不是一个普通文件"), std::string::npos) << r.output;
  }
}

// A courseware and its page onto a disk that fills, at every size from one
// that holds neither to one that holds both: the command that fails says so,
// naming the file that did not fit, and leaves nothing on a first export
// and the old pair over one; the one that succeeds leaves both.
TEST(WritersInWords, ACoursewareOntoADiskThatFillsLeavesTheOldPairOrNothing) {
  io::testing::TempFolder folder;
  const std::string disk = (folder.path / "disk").string();
  fs::create_directories(disk);
  if (!OwnMountsAvailable(disk)) GTEST_SKIP() << "this system lets no test mount a disk of its own";
  const std::string nxp = disk + "/lab.nxp", page = disk + "/lab.htm";
  const std::string old_pair = "printf 'old courseware' >" + ShellWord(nxp) + " && printf 'old page' >" + ShellWord(page) + " && ";
  int failed_at_the_page = 0, written = 0;
  for (const bool first_export : {true, false}) {
    for (const int kib : {8, 12, 16, 20, 24, 28}) {
      SCOPED_TRACE(std::to_string(kib) + " KiB" + (first_export ? ", first export" : ", over an old pair"));
      const CommandOutcome r = RunInOwnMounts(
          "mount -t tmpfs -o size=" + std::to_string(kib) + "k none " + ShellWord(disk) + " && " +
          (first_export ? "" : old_pair) + ShellWord(Bin() + "/torvane-tool") + " courseware " +
          ShellWord(Source() + "/examples/projectile.exp") + " " + ShellWord(nxp) + "; echo \"status $?\"; ls -A " +
          ShellWord(disk) + " | tr '\\n' ' '; echo; head -c 14 " + ShellWord(nxp) + " 2>/dev/null; echo; head -c 8 " +
          ShellWord(page) + " 2>/dev/null; echo");
      const size_t at = r.output.find("status ");
      ASSERT_NE(at, std::string::npos) << r.output;
      const std::string said = r.output.substr(0, at), after = r.output.substr(at);
      if (after.starts_with("status 0\n")) {
        ++written;
        EXPECT_EQ(after.substr(0, after.find("\n", 9) + 1), "status 0\nlab.htm lab.nxp \n") << r.output;
        EXPECT_NE(after.find("<HTML>"), std::string::npos) << r.output;
        continue;
      }
      EXPECT_TRUE(after.starts_with("status 1\n")) << r.output;
      const bool on_page = said.find(page) != std::string::npos;
      failed_at_the_page += on_page ? 1 : 0;
      EXPECT_EQ(said, "保存失败：" + tool_messages::CannotWrite(on_page ? page : nxp, text::FileErrorWords(ENOSPC)) + "\n");
      EXPECT_EQ(after, first_export ? "status 1\n\n\n\n" : "status 1\nlab.htm lab.nxp \nold courseware\nold page\n");
    }
  }
  // The sizes reach from too small for either to room for both.
  EXPECT_GT(failed_at_the_page, 0);
  EXPECT_GT(written, 0);
}

// A tool's reading commands: its info and its bind (torvane-tool's compile).
// `player`: the player a bind opens before the lesson, which a refusal of
// every open meets first.
struct ReadingTool {
  std::string tool, lesson, bind, player;
};

// One tool a test, side by side: each starts its tool some twenty times.
class ReadersInWordsOfATool : public ::testing::TestWithParam<ReadingTool> {};

// Every tool's info, and every bind (torvane-tool's compile), says a file it
// cannot read in one form, the file and its cause (tool_messages::CannotRead),
// as a script or a teacher reads them on standard error: missing, a loop of
// links, behind a folder that may not be entered (as a user meets it: a run
// as root checks as nobody), a FIFO, a folder, a disk error while it is read
// and a name its disk refuses (EINVAL from open, as exFAT gives for "a:b").
// Only the missing file is said to be missing; heat-tool's and volt-tool's
// binds said none of the causes, volt-tool's reading a disk error in words of
// its own, and a refused name was said as a system error by its number.
TEST_P(ReadersInWordsOfATool, InfoAndBindSayTheFileItCannotReadAndWhy) {
  const ReadingTool& t = GetParam();
  io::testing::TempFolder folder;
  fs::permissions(folder.path, fs::perms::owner_all | fs::perms::others_exec);
  fs::create_symlink("loop-b", folder.path / "loop-a");
  fs::create_symlink("loop-a", folder.path / "loop-b");
  ASSERT_EQ(mkfifo((folder.path / "fifo").c_str(), 0600), 0);
  fs::create_directory(folder.path / "folder");
  fs::create_directory(folder.path / "locked");
  const std::string out = (folder.path / "out").string();
  // What each reading command says on standard error.
  const auto commands = [&](const std::string& program, const std::string& bind, const std::string& path) {
    return std::vector<std::string>{
        ShellWord(program) + " info " + ShellWord(path) + " 2>&1 >/dev/null",
        ShellWord(program) + " " + bind + " " + ShellWord(path) + " " + ShellWord(out) + " 2>&1 >/dev/null"};
  };
  // The tools nobody runs in a root run: copies in the test's own folder,
  // which every user may pass, as the build's folder need not be (a clone
  // in root's home folder of mode 0700).
  const fs::path reachable = folder.path / "tools";
  fs::create_directory(reachable);
  fs::permissions(reachable, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const auto says = [](int status, const std::string& output, const std::string& path, const std::string& cause) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << path;
    EXPECT_EQ(output, tool_messages::CannotRead(path, cause) + "\n");
  };
  const struct {
    std::string path, cause;
  } cases[] = {
      {(folder.path / "missing").string(), "文件不存在"},
      {(folder.path / "loop-a").string(), text::PathErrorWords(ELOOP)},
      {(folder.path / "fifo").string(), text::kNotARegularFile},
      {(folder.path / "folder").string(), text::kNotARegularFile},
  };
  const std::string program = Bin() + "/" + t.tool;
  for (const auto& c : cases) {
    for (const std::string& command : commands(program, t.bind, c.path)) {
      SCOPED_TRACE(command);
      const CommandOutcome r = RunCommand(command);
      says(r.status, r.output, c.path, c.cause);
    }
  }
  // The lesson's every read of its whole length failing as a bad disk's
  // does; its every open, as a disk that takes no such name.
  const std::string lesson = Source() + t.lesson;
  const io::testing::CallRefusal disk_error(__NR_pread64, 2, static_cast<uint32_t>(fs::file_size(lesson)), false, EIO);
  const io::testing::CallRefusal name_refused(__NR_openat, 2, O_NONBLOCK, true, EINVAL);
  for (const std::string& command : commands(program, t.bind, lesson)) {
    SCOPED_TRACE(command);
    const io::testing::RefusedOutcome read = io::testing::RunRefusing(disk_error, command);
    says(read.status, read.output, lesson, text::FileErrorWords(EIO));
    if (!t.player.empty() && command.find(" info ") == std::string::npos) continue;
    const io::testing::RefusedOutcome opened = io::testing::RunRefusing(name_refused, command);
    says(opened.status, opened.output, lesson, text::NameErrorWords(EINVAL));
  }
  // The tool's own example, behind a folder of mode 0.
  fs::permissions(folder.path / "locked", fs::perms::owner_all);
  const std::string behind = (folder.path / "locked/lesson").string();
  fs::copy_file(lesson, behind, fs::copy_options::overwrite_existing);
  fs::permissions(folder.path / "locked", fs::perms::none);
  std::string unprivileged = program;
  if (io::testing::RunsAsRoot()) {
    unprivileged = (reachable / t.tool).string();
    for (const std::string& name : {t.tool, t.player}) {
      if (name.empty()) continue;
      fs::copy_file(Bin() + "/" + name, reachable / name, fs::copy_options::overwrite_existing);
      fs::permissions(reachable / name, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    }
  }
  io::testing::RunUnprivileged([&] {
    for (const std::string& command : commands(unprivileged, t.bind, behind)) {
      SCOPED_TRACE(command);
      const CommandOutcome r = RunCommand(command);
      says(r.status, r.output, behind, text::PathErrorWords(EACCES));
    }
  });
  fs::permissions(folder.path / "locked", fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(out));
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ReadersInWordsOfATool,
                         ::testing::Values(ReadingTool{"torvane-tool", "/examples/free_fall.exp", "compile", ""},
                                           ReadingTool{"lumora-tool", "/examples/optics/periscope.exo", "bind",
                                                       "Lumora"},
                                           ReadingTool{"circuit-tool", "/examples/circuit/ohms_law.ele", "bind", ""},
                                           ReadingTool{"volt-tool", "/examples/classic_circuit/relay.txt", "bind", ""},
                                           ReadingTool{"heat-tool", "/examples/thermal/gas_laws.scp", "bind", ""},
                                           ReadingTool{"light-tool", "/examples/light/plane_mirror.txt", "bind", ""}),
                         [](const ::testing::TestParamInfo<ReadingTool>& info) {
                           std::string name = info.param.tool;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

// A process held to a handful of open files (ulimit -n 6 to 8): every
// tool's info, which draws nothing, reads the lesson or says that it cannot
// for that cause, and every command that draws (render, heat-tool's bind,
// whose check measures the curves' labels) starts the toolkit or says the
// same; none dies of a signal. heat-tool's info started the toolkit's
// application, whose start the toolkit ends with SIGABRT ("Reinstalling the
// application may fix this problem"), and so did every render. An info is
// given no toolkit that could start (a platform plugin there is none of),
// held to no limit as well: one that started it fails for the toolkit, not
// for the files it may open.
TEST(ReadersInWords, EveryToolShortOfOpenFilesSaysSoOrReads) {
#ifdef TORVANE_ASAN
  GTEST_SKIP() << "the sanitizers' runtime opens files of its own, which a limit this low refuses";
#else
  io::testing::TempFolder folder;
  const struct {
    std::string tool, lesson;
  } tools[] = {
      {"torvane-tool", "/examples/free_fall.exp"},         {"lumora-tool", "/examples/optics/periscope.exo"},
      {"circuit-tool", "/examples/circuit/ohms_law.ele"},  {"volt-tool", "/examples/classic_circuit/relay.txt"},
      {"heat-tool", "/examples/thermal/gas_laws.scp"},     {"light-tool", "/examples/light/plane_mirror.txt"},
  };
  const std::string picture = (folder.path / "scene.png").string(), player = (folder.path / "player").string();
  for (const auto& t : tools) {
    const std::string program = ShellWord(Bin() + "/" + t.tool), lesson = ShellWord(Source() + t.lesson);
    const std::string info = "QT_QPA_PLATFORM=no-such-platform " + program + " info " + lesson;
    std::vector<std::string> commands = {info, program + " render " + lesson + " " + ShellWord(picture)};
    if (t.tool == "heat-tool") commands.push_back(program + " bind " + lesson + " " + ShellWord(player));
    for (const int limit : {6, 7, 8, 0}) {
      for (const std::string& command : commands) {
        if (limit == 0 && command != info) continue;
        SCOPED_TRACE("ulimit -n " + std::to_string(limit) + "; " + command);
        // The shell's redirections made before the limit, which leaves it none to spare.
        const CommandOutcome r = RunCommand(
            "(" + (limit ? "ulimit -n " + std::to_string(limit) + " && " : std::string()) + "exec env " + command +
            ") 2>&1 >/dev/null");
        ASSERT_TRUE(WIFEXITED(r.status)) << r.output;
        if (WEXITSTATUS(r.status) == 0) continue;
        EXPECT_NE(limit, 0) << r.output;
        EXPECT_EQ(WEXITSTATUS(r.status), 1) << r.output;
        EXPECT_NE(r.output.find(text::FileErrorWords(EMFILE)), std::string::npos) << r.output;
      }
    }
  }
#endif
}

// A file cut short (a copy that stopped part-way) is said so by each lab's
// tool in torvane-tool's words, naming it and where it ends: a lesson, a
// document or a text cut in its first bytes, its middle and its end,
// and a bound Lumora cut in the document it carries. Exit 1, never a file
// of another product nor a wrong count.
TEST(ReadersInWords, EveryLabsToolSaysAFileCutShortNamingIt) {
  io::testing::TempFolder folder;
  const auto cut_words = [](const std::string& path, uint64_t size, const std::string& line) {
    return tool_messages::CannotRead(path, "文件不完整，它在第 " + std::to_string(size) + " 字节处" +
                                               (line.empty() ? "" : "（第 " + line + " 行）") +
                                               "就结束了，实验的内容还没有完，可能没有复制完");
  };
  const struct {
    std::string tool, lesson;
    bool lines;  // a text, whose cut names the line still wanted
  } tools[] = {
      {"torvane-tool", "/examples/free_fall.exp", false},
      {"lumora-tool", "/examples/optics/periscope.exo", false},
      {"heat-tool", "/examples/thermal/gas_laws.scp", true},
      {"light-tool", "/examples/light/plane_mirror.txt", true},
  };
  for (const auto& t : tools) {
    SCOPED_TRACE(t.tool);
    const std::optional<std::vector<uint8_t>> bytes = io::ReadFile(Source() + t.lesson);
    ASSERT_TRUE(bytes);
    const std::string whole(bytes->begin(), bytes->end());
    // A text's last line ("0") gone, not its line end alone: a last line
    // needs none.
    for (const size_t n : {size_t{3}, whole.size() / 2, whole.size() - (t.lines ? 3 : 1)}) {
      SCOPED_TRACE(n);
      const std::string path = folder.Write("cut" + std::to_string(n) + fs::path(t.lesson).extension().string(),
                                            whole.substr(0, n));
      // Standard error alone: light-tool's info prints what it read before.
      const CommandOutcome r =
          RunCommand(ShellWord(Bin() + "/" + t.tool) + " info " + ShellWord(path) + " 2>&1 >/dev/null");
      EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1) << r.output;
      const std::string expected = cut_words(path, n, t.lines ? "@" : "");
      if (t.lines) {  // the line, whichever it is
        const size_t at = expected.find('@');
        EXPECT_TRUE(r.output.starts_with(expected.substr(0, at)) && r.output.ends_with(expected.substr(at + 1) + "\n"))
            << r.output;
      } else {
        EXPECT_EQ(r.output, expected + "\n");
      }
    }
  }
  // A bound Lumora, cut in what it carries.
  const std::string bound = (folder.path / "LumoraLesson").string();
  const CommandOutcome made = RunCommand(ShellWord(Bin() + "/lumora-tool") + " bind " +
                                         ShellWord(Source() + "/examples/optics/periscope.exo") + " " + ShellWord(bound));
  ASSERT_EQ(made.status, 0) << made.output;
  const uint64_t size = fs::file_size(bound) - 100;
  fs::resize_file(bound, size);
  const CommandOutcome r = RunCommand(ShellWord(Bin() + "/lumora-tool") + " info " + ShellWord(bound) + " 2>&1");
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1) << r.output;
  EXPECT_EQ(r.output, tool_messages::CannotRead(bound, text::CutPlayerWords("Lumora", size)) + "\n");
}

// torvane-tool refuses what is no lesson's file by what it is, naming it:
// a FIFO, a folder, a device are no missing files, and a lesson larger
// than the memory the process may have is neither missing nor damaged.
TEST(ReadersInWords, TorvaneToolSaysWhatItCouldNotRead) {
  io::testing::TempFolder folder;
  const std::string pipe = (folder.path / "pipe.exp").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string inside = (folder.path / "lessons.exp").string();
  fs::create_directories(inside);
  const std::string tool = ShellWord(Bin() + "/torvane-tool");
  for (const std::string& path : {pipe, inside, std::string("/dev/null")}) {
    const CommandOutcome r = RunCommand(tool + " info " + ShellWord(path) + " 2>&1");
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1) << path;
    EXPECT_EQ(r.output, tool_messages::CannotRead(path, text::kNotARegularFile) + "\n");
  }
#ifdef TORVANE_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#else
  // A hole of 400 MB after a 5.0 header, read under a limit of 250 MB.
  const std::string large = folder.Write("large.exp", std::string("       5.0"));
  fs::resize_file(large, 400'000'000);
  const CommandOutcome r = RunCommand("ulimit -v 250000 && " + tool + " info " + ShellWord(large) + " 2>&1");
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1) << r.output;
  EXPECT_EQ(r.output, tool_messages::CannotRead(large, text::FileErrorWords(ENOMEM) + "，读不下它的 400000000 字节") + "\n");
#endif
}

// lumora-tool's reading commands head a file that holds no document as an
// open that failed, not as a player's own program gone wrong
// ("生成EXE有错误"), which bind still says of what it would write.
TEST(ReadersInWords, LumoraToolHeadsAFileThatIsNoDocumentAsAFailedOpen) {
  io::testing::TempFolder folder;
  const std::string lesson = Source() + "/examples/free_fall.exp";
  const std::string tiny = folder.Write("tiny.exo", std::string("vqs"));
  const std::string tool = ShellWord(Bin() + "/lumora-tool");
  const struct {
    std::string args, said;
  } cases[] = {
      {"info " + ShellWord(lesson), "打开文件失败.（文件头的产品名不是 vivazo）\n"},
      {"trace " + ShellWord(tiny), "打开文件失败.（文档不足 120 字节的文件头）\n"},
      {"render " + ShellWord(lesson) + " " + ShellWord((folder.path / "x.png").string()),
       "打开文件失败.（文件头的产品名不是 vivazo）\n"},
      {"bind " + ShellWord(lesson) + " " + ShellWord((folder.path / "player").string()),
       "生成EXE有错误（文件头的产品名不是 vivazo）\n"},
  };
  for (const auto& c : cases) {
    const CommandOutcome r = RunCommand(tool + " " + c.args + " 2>&1");
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1) << c.args;
    EXPECT_EQ(r.output, c.said) << c.args;
  }
  EXPECT_FALSE(folder.Exists("x.png"));
  EXPECT_FALSE(folder.Exists("player"));
}

// run-torvane starts Torvane on a mechanics lesson only: another lab's
// example (a bound player, its text) is refused by what it is, named, with
// the lab whose player it is or plays it, status 2, before any window opens
// (it ended on the mechanics reader's "当前的版本不能打开这个高版本的文件").
// The programs of the build under test are used (TORVANE_BIN): nothing is
// installed or built.
TEST(RunTorvane, RefusesWhatIsNoMechanicsLesson) {
  const std::string examples = Bin() + "/examples";
  const struct {
    std::string name, said;  // `said` within the refusal ("" for none to look for)
  } cases[] = {
      {"circuit", ""},
      {"no_such_example.exp", ""},
      {"circuit/ohms_law", "is TorvaneCircuitPlayer, another lab's player"},
      {"circuit/ohms_law.ele", "another lab's lesson (circuit-tool reads it, TorvaneCircuitPlayer plays it)"},
      {"classic_circuit/relay", "is TorvaneVoltPlayer, another lab's player"},
      {"classic_circuit/relay.txt", "another lab's lesson (volt-tool reads it, TorvaneVoltPlayer plays it)"},
      {"thermal/boyle_piston", "is TorvaneHeatPlayer, another lab's player"},
      {"thermal/boyle_piston.scp", "another lab's lesson (heat-tool reads it, TorvaneHeatPlayer plays it)"},
      {"light/plane_mirror", "is TorvaneLightPlayer, another lab's player"},
      {"light/plane_mirror.txt", "another lab's lesson (light-tool reads it, TorvaneLightPlayer plays it)"},
      {"optics/periscope", "is Lumora, another lab's player"},
      {"optics/periscope.exo", "another lab's lesson (lumora-tool reads it, Lumora plays it)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A window it wrongly opens would stay open: ended after two minutes
    // (timeout's status 124), far within the test's own limit, and said.
    const CommandOutcome r = RunCommand("ASAN_OPTIONS=detect_leaks=0 TORVANE_BIN=" + ShellWord(Bin()) +
                                        " timeout -k 10 120 bash " + ShellWord(Source() + "/tools/run-torvane") +
                                        " " + ShellWord(c.name) + " 2>&1 </dev/null");
    ASSERT_FALSE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 124)
        << "run-torvane started a window on " << c.name << " and it stayed open: " << r.output;
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 2) << r.output;
    EXPECT_NE(r.output.find(examples + "/" + c.name), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("当前的版本"), std::string::npos) << r.output;
  }
}

// Without a graphical session run-torvane says that it needs one before it
// installs or builds anything (it built everything, then the toolkit ended
// Torvane with SIGABRT).
TEST(RunTorvane, SaysItNeedsAGraphicalSessionFirst) {
  io::testing::TempFolder bin;
  const CommandOutcome r =
      RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TORVANE_BIN=" + ShellWord(bin.path.string()) +
                 " bash " + ShellWord(Source() + "/tools/run-torvane") + " 2>&1 </dev/null");
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 2) << r.output;
  EXPECT_NE(r.output.find("needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set"), std::string::npos)
      << r.output;
}

// A Unix socket at `path`, taking connections when `listening`; closed
// when it goes, as a server that ended leaves its socket file behind.
struct UnixSocket {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  UnixSocket(const std::string& path, bool listening) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    bound = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            (!listening || listen(fd, 4) == 0);
  }
  ~UnixSocket() {
    if (fd >= 0) close(fd);
  }
  UnixSocket(const UnixSocket&) = delete;
  UnixSocket& operator=(const UnixSocket&) = delete;
  bool bound = false;
};

// A display named that does not answer (no server there, a socket its
// server left behind) is said as a display not named is, before anything
// is installed or built (it built everything, then the toolkit ended
// Torvane); one that answers, or a platform the toolkit is told of, goes
// on to the lesson (here: none in an empty folder of programs).
TEST(RunTorvane, SaysTheNamedDisplayDoesNotAnswer) {
  io::testing::TempFolder bin, runtime;
  const std::string live = (runtime.path / "wayland-live").string();
  const UnixSocket answering(live, true), left((runtime.path / "wayland-left").string(), false);
  ASSERT_TRUE(answering.bound && left.bound) << runtime.path;
  // An X display number with no server's socket.
  int number = 900;
  while (number < 999 && fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
  const std::string display = ":" + std::to_string(number), runtime_dir = "XDG_RUNTIME_DIR=" + runtime.path.string();
  const std::string no_lesson = "no example " + bin.path.string() + "/examples/free_fall.exp";
  const struct {
    std::string environment, said;
  } cases[] = {
      {"DISPLAY=" + display, "needs a graphical session: DISPLAY=" + display + " names no X display that answers"},
      {runtime_dir + " WAYLAND_DISPLAY=wayland-none",
       "needs a graphical session: WAYLAND_DISPLAY=wayland-none names no Wayland socket that answers"},
      {runtime_dir + " WAYLAND_DISPLAY=wayland-left",
       "needs a graphical session: WAYLAND_DISPLAY=wayland-left names no Wayland socket that answers"},
      {"DISPLAY=" + display + " " + runtime_dir + " WAYLAND_DISPLAY=wayland-none",
       "DISPLAY=" + display + " names no X display that answers; WAYLAND_DISPLAY=wayland-none names no"},
      {"DISPLAY=" + display + " " + runtime_dir + " WAYLAND_DISPLAY=wayland-live", no_lesson},
      {"WAYLAND_DISPLAY=" + ShellWord(live), no_lesson},
      {"DISPLAY=" + display + " QT_QPA_PLATFORM=offscreen", no_lesson},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    const CommandOutcome r = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR " +
                                        c.environment + " TORVANE_BIN=" + ShellWord(bin.path.string()) + " bash " +
                                        ShellWord(Source() + "/tools/run-torvane") + " 2>&1 </dev/null");
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 2) << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
  }
}

// After run-torvane's own build the lab example folders are there but
// empty: a lab example asked for says that a whole build binds them, where
// it said "no example" as of a name mistyped.
TEST(RunTorvane, ALabExampleNotYetBuiltSaysWhatBuildsIt) {
  io::testing::TempFolder bin;
  std::filesystem::create_directories(bin.path / "examples" / "circuit");
  const CommandOutcome r = RunCommand("TORVANE_BIN=" + ShellWord(bin.path.string()) + " bash " +
                                      ShellWord(Source() + "/tools/run-torvane") + " circuit/ohms_law 2>&1 </dev/null");
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 2) << r.output;
  EXPECT_NE(r.output.find("until a whole build binds the lab examples (cmake --build build)"), std::string::npos)
      << r.output;
}

}  // namespace refusals_in_words_test
