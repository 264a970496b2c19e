// Every program and tool, started as a user or a desktop starts it, ends on
// the signals that end a session (a desktop logging out, Ctrl+C, a kill)
// within a second, dying of that signal as its parent must see, and takes its
// private folder with it; at its start it has cleared the folder a killed
// one left, but not one that a running program holds, nor one that is not
// known to be ours.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/files.h"
#include "platform/io/private_folders.h"
#include "platform/io/tests/run_command.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/base/sanitizer.h"
#include "shells/web/page.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Folders a test lays out beside the program's own: one a killed program
// left, one a running program holds, one that is not known to be ours.
constexpr const char* kKilled = "torvane-killed";
constexpr const char* kInUse = "torvane-inuse0";
constexpr const char* kNoLock = "torvane-nolock";

// How a program is started. In its words, {bin}, {source} and {scratch}
// stand for the built programs, the source tree and a folder of files the
// suite made for it.
struct Program {
  const char* name;
  std::vector<std::string> words;
  // Whether it keeps a private folder of its own; one that does not is
  // started only to see it clear the others' and end on a signal.
  bool makes_folder;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

std::string Expand(std::string word, const std::map<std::string, std::string>& places) {
  for (const auto& [key, value] : places) {
    for (size_t at; (at = word.find(key)) != std::string::npos;) word.replace(at, key.size(), value);
  }
  return word;
}

std::string BinFolder() { return EnvOr("TORVANE_BIN", "../../build/bin"); }
std::string SourceFolder() { return EnvOr("TORVANE_SOURCE", "../.."); }

// This user's private folders in `tmpdir`, by name.
std::set<std::string> PrivateFolders(const std::string& tmpdir) {
  std::set<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(tmpdir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("torvane-")) out.insert(name);
  }
  return out;
}

// The environment a desktop would give the program: a folder of its own for
// temporary files, no runtime folder (so the tools keep theirs in the private
// folder), and the window checks' self-closing mode far off, which also
// skips Torvane's classroom login.
std::vector<std::string> ChildEnvironment(const std::string& tmpdir) {
  static const std::set<std::string> kDropped = {"TMPDIR", "XDG_RUNTIME_DIR", "TORVANE_QUIT_AFTER_MS",
                                                 "TORVANE_QUIT_AFTER_SHOWN_MS", "TORVANE_REPORT_WINDOW",
                                                 "QT_QPA_PLATFORM"};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    if (!kDropped.contains(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  env.push_back("TMPDIR=" + tmpdir);
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back("TORVANE_QUIT_AFTER_MS=600000");
  return env;
}

// A program started with the environment above, its standard error thrown
// away and its standard output to `out` (-1: thrown away too), and a
// descriptor that tells when it has ended.
struct Started {
  pid_t pid = -1;
  int pidfd = -1;
};

Started Start(const std::vector<std::string>& words, const std::string& tmpdir, int out = -1) {
  // Everything the child needs is made before the fork: between fork and
  // exec only what is safe in a copy of a threaded process.
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  const std::vector<std::string> env = ChildEnvironment(tmpdir);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  Started s;
  s.pid = fork();
  if (s.pid == 0) {
    dup2(out >= 0 ? out : null, 1);
    dup2(null, 2);
    // The signals' usual actions, whatever the test was started with.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigset_t set;
    sigemptyset(&set);
    for (const int signo : kSignals) {
      sigaction(signo, &plain, nullptr);
      sigaddset(&set, signo);
    }
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(null);
  if (s.pid > 0) s.pidfd = int(syscall(SYS_pidfd_open, s.pid, 0));
  return s;
}

// What one start and signal came to.
struct Outcome {
  bool started = false;  // its folder made, or the killed one's cleared
  bool ended = false;
  int status = 0;
  double seconds = 0;  // from the signal to the process's end
  std::set<std::string> left;
};

class ProgramsOnSignals : public ::testing::TestWithParam<Program> {
 public:
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<io::testing::TempFolder>();
    const std::string s = scratch_->path.string();
    // A compiled mechanics experiment (a failed compile shows as the player
    // not built), and pages holding one courseware object of each kind (an
    // object makes its control whether or not a file is named).
    const std::string compile = BinFolder() + "/torvane-tool compile '" + SourceFolder() +
                                "/examples/clock_pause.exp' '" + s + "/clock_pause' >/dev/null 2>&1";
    [[maybe_unused]] const int compiled = std::system(compile.c_str());
    for (const auto& [page, id] :
         {std::pair{"mechanics.htm", shells::kMechanicsClassId}, std::pair{"optics.htm", shells::kOpticsClassId}}) {
      scratch_->Write(page, std::string("<html>\r\n<OBJECT id=\"a\" classid=\"clsid:") + id +
                                "\" width=400 height=300></OBJECT>\r\n</html>\r\n");
    }
  }
  static void TearDownTestSuite() { scratch_.reset(); }

 protected:
  std::vector<std::string> Words(const Program& p) const {
    const std::map<std::string, std::string> places = {
        {"{bin}", BinFolder()}, {"{source}", SourceFolder()},
        {"{scratch}", scratch_->path.string()}};
    std::vector<std::string> words;
    for (const std::string& w : p.words) words.push_back(Expand(w, places));
    return words;
  }

  // Starts the program with the three folders beside it in `tmpdir`, waits
  // until it has started (its own folder made and locked, or the killed
  // one's cleared), sends `signo` and waits for its end.
  Outcome StartAndSignal(const Program& p, const std::string& tmpdir, int signo) const {
    Outcome out;
    fs::create_directories(tmpdir);
    for (const char* name : {kKilled, kInUse, kNoLock}) {
      fs::create_directories(tmpdir + "/" + name + "/payload");
      std::ofstream(tmpdir + "/" + name + "/payload/a.bmp") << "x";
    }
    std::ofstream(tmpdir + "/" + kKilled + "/" + io::kPrivateFolderLock);
    std::ofstream(tmpdir + "/" + kInUse + "/" + io::kPrivateFolderLock);
    const int held = open((tmpdir + "/" + kInUse + "/" + io::kPrivateFolderLock).c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

    // Standard output goes to a pipe nobody reads: a tool that prints a line
    // a step stops there, folder made, until it is ended.
    int out_pipe[2];
    EXPECT_EQ(pipe2(out_pipe, O_CLOEXEC), 0);
    const Started started = Start(Words(p), tmpdir, out_pipe[1]);
    const pid_t child = started.pid;
    close(out_pipe[1]);
    EXPECT_GT(child, 0);
    if (child <= 0) return out;
    const int pidfd = started.pidfd;
    EXPECT_GE(pidfd, 0);
    pollfd exit_watch{pidfd, POLLIN, 0};

    const std::set<std::string> laid_out = {kKilled, kInUse, kNoLock};
    const auto has_started = [&] {
      const std::set<std::string> now = PrivateFolders(tmpdir);
      if (!p.makes_folder) return !now.contains(kKilled);
      for (const std::string& name : now) {
        if (!laid_out.contains(name) && fs::exists(tmpdir + "/" + name + "/" + io::kPrivateFolderLock)) return true;
      }
      return false;
    };
    // A sanitized program on a loaded machine may take many seconds to
    // start; the wait ends as soon as it has, or has ended early.
    const auto give_up = Clock::now() + std::chrono::seconds(90);
    while (!(out.started = has_started()) && Clock::now() < give_up && poll(&exit_watch, 1, 0) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Held still while the signal is put to it, so that a short tool cannot
    // finish its work first; the signal comes as it goes on.
    kill(child, SIGSTOP);
    kill(child, signo);
    const auto signalled = Clock::now();
    kill(child, SIGCONT);
    out.ended = poll(&exit_watch, 1, 60'000) == 1;
    out.seconds = std::chrono::duration<double>(Clock::now() - signalled).count();
    if (!out.ended) kill(child, SIGKILL);
    waitpid(child, &out.status, 0);
    close(pidfd);
    close(out_pipe[0]);
    close(held);
    out.left = PrivateFolders(tmpdir);
    return out;
  }

  static inline std::unique_ptr<io::testing::TempFolder> scratch_;
};

// A program ends on the signal, not when its work is done (that outlasts the
// test) nor never; how soon on a quiet machine is a matter for measuring by
// hand. The bound is there for a program that carries on: a loaded machine
// took a second and a half.
TEST_P(ProgramsOnSignals, EndOnTheSignalTakingTheirFolderAndClearWhatKilledOnesLeft) {
  const Program& p = GetParam();
  const std::string program = Words(p)[0];
  ASSERT_TRUE(fs::exists(program)) << "not built: " << program;
  for (const int signo : kSignals) {
    SCOPED_TRACE(std::string(p.name) + " on signal " + std::to_string(signo));
    const Outcome o = StartAndSignal(p, scratch_->path.string() + "/tmp_" + p.name + "_" + std::to_string(signo), signo);
    EXPECT_TRUE(o.started) << "neither its own folder was made nor the killed one's cleared";
    EXPECT_TRUE(o.ended);
    ASSERT_TRUE(WIFSIGNALED(o.status)) << "exited with " << WEXITSTATUS(o.status);
    EXPECT_EQ(WTERMSIG(o.status), signo) << "SIGKILL: did not end";
    EXPECT_LT(o.seconds, 10.0);
    EXPECT_EQ(o.left, (std::set<std::string>{kInUse, kNoLock}));
  }
}

// The windowed programs: signalled once their window is being made or shown.
const Program kWindowed[] = {
    {"Torvane", {"{bin}/Torvane", "{source}/examples/free_fall.exp"}, false},
    {"TorvanePlayer", {"{scratch}/clock_pause"}, true},
    {"TorvaneWeb", {"{bin}/TorvaneWeb", "{scratch}/mechanics.htm"}, true},
    {"Lumora", {"{bin}/examples/optics/periscope"}, false},
    {"LumoraWeb", {"{bin}/LumoraWeb", "{scratch}/optics.htm"}, true},
    {"TorvaneCircuitPlayer", {"{bin}/examples/circuit/ohms_law"}, true},
    {"TorvaneVoltPlayer", {"{bin}/examples/classic_circuit/series_meters"}, true},
    {"TorvaneHeatPlayer", {"{bin}/examples/thermal/boyle_piston"}, true},
    {"TorvaneLightPlayer", {"{bin}/examples/light/plane_mirror"}, false},
};

// The tools, each at work that outlasts the test: signalled while they work.
const Program kTools[] = {
    {"torvane_tool_render",
     {"{bin}/torvane-tool", "render", "{source}/examples/spring_oscillator.exp", "{scratch}/spring.png", "--ticks",
      "2000000000"},
     true},
    {"lumora_tool_render",
     {"{bin}/lumora-tool", "render", "{source}/examples/optics/periscope.exo", "{scratch}/periscope.png", "--size",
      "4096x4096"},
     true},
    {"circuit_tool_solve",
     {"{bin}/circuit-tool", "solve", "{bin}/examples/circuit/capacitor_charging", "--solves", "100000000", "--every",
      "1"},
     true},
    {"volt_tool_solve",
     {"{bin}/volt-tool", "solve", "{bin}/examples/classic_circuit/rod_in_field", "--steps", "10000000"},
     true},
    {"heat_tool_run",
     {"{bin}/heat-tool", "run", "{bin}/examples/thermal/boyle_piston", "--ticks", "2000000000", "--every", "1"},
     true},
    {"light_tool_render",
     {"{bin}/light-tool", "render", "{source}/examples/light/plane_mirror.txt", "{scratch}/plane_mirror.png", "--size",
      "4096x4096"},
     true},
};

std::string CaseName(const ::testing::TestParamInfo<Program>& info) { return info.param.name; }

// Its status once it has ended, or -1 when it outlived `seconds` (and was killed).
int WaitFor(const Started& s, int seconds) {
  pollfd watch{s.pidfd, POLLIN, 0};
  const bool ended = poll(&watch, 1, seconds * 1000) == 1;
  if (!ended) kill(s.pid, SIGKILL);
  int status = 0;
  waitpid(s.pid, &status, 0);
  close(s.pidfd);
  return ended ? status : -1;
}

// Every tool's start clears the folders that killed programs left, however
// short its work and whether or not it makes a folder of its own.
TEST(ShortToolRuns, ClearWhatKilledProgramsLeft) {
  io::testing::TempFolder scratch;
  const std::string bin = BinFolder();
  const std::string source = SourceFolder();
  const std::string out = scratch.path.string() + "/out.png";
  const std::vector<std::vector<std::string>> runs = {
      {bin + "/circuit-tool", "info", source + "/examples/circuit/ohms_law.ele"},
      {bin + "/circuit-tool", "solve", source + "/examples/circuit/ohms_law.ele"},
      {bin + "/circuit-tool", "render", source + "/examples/circuit/ohms_law.ele", out},
      {bin + "/torvane-tool", "info", source + "/examples/free_fall.exp"},
      {bin + "/lumora-tool", "info", source + "/examples/optics/periscope.exo"},
      {bin + "/volt-tool", "info", source + "/examples/classic_circuit/relay.txt"},
      {bin + "/heat-tool", "info", bin + "/examples/thermal/boyle_piston"},
      {bin + "/light-tool", "info", source + "/examples/light/plane_mirror.txt"},
  };
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(runs[i][0] + " " + runs[i][1]);
    const std::string tmpdir = scratch.path.string() + "/tmp" + std::to_string(i);
    fs::create_directories(tmpdir + "/" + kKilled);
    std::ofstream(tmpdir + "/" + kKilled + "/" + io::kPrivateFolderLock);
    fs::create_directories(tmpdir + "/" + kInUse);
    std::ofstream(tmpdir + "/" + kInUse + "/" + io::kPrivateFolderLock);
    const int held = open((tmpdir + "/" + kInUse + "/" + io::kPrivateFolderLock).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const int status = WaitFor(Start(runs[i], tmpdir), 120);
    close(held);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(PrivateFolders(tmpdir), std::set<std::string>{kInUse});
  }
}

// A bind cut by a signal at any point leaves beside its output no temporary,
// and no output that is not the whole runnable player: the output is the
// finished one, made executable before it took its name, or none.
TEST(BindsOnSignals, LeaveNoTemporaryAndNoPlayerThatCannotRun) {
  io::testing::TempFolder scratch;
  const std::string bin = BinFolder();
  const std::string source = SourceFolder();
  const struct {
    const char* tool;
    std::string text;
  } binds[] = {
      {"volt-tool", source + "/examples/classic_circuit/relay.txt"},
      {"light-tool", source + "/examples/light/plane_mirror.txt"},
  };
  constexpr int kRounds = 20;
  for (const auto& b : binds) {
    SCOPED_TRACE(b.tool);
    const std::string folder = scratch.path.string() + "/" + b.tool;
    const std::string tmpdir = folder + "-tmp";
    fs::create_directories(folder);
    fs::create_directories(tmpdir);
    const std::string out = folder + "/lesson";
    const std::vector<std::string> words = {bin + "/" + b.tool, "bind", b.text, out};
    // The whole bind, to know the player it makes and how long it takes.
    const auto began = Clock::now();
    ASSERT_EQ(WaitFor(Start(words, tmpdir), 120), 0);
    const double whole = std::chrono::duration<double>(Clock::now() - began).count();
    const std::optional<std::vector<uint8_t>> player = io::ReadFile(out);
    ASSERT_TRUE(player);
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      fs::remove(out);
      const Started s = Start(words, tmpdir);
      // Spread over the whole bind and a little beyond.
      std::this_thread::sleep_for(std::chrono::duration<double>(whole * 1.2 * (round + 0.5) / kRounds));
      kill(s.pid, SIGTERM);
      const int status = WaitFor(s, 60);
      ASSERT_NE(status, -1) << "did not end";
      // Ended by the signal, before its handlers are set or after its
      // ending, or finished first.
      if (!WIFSIGNALED(status)) {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
      } else {
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
      }
      for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string(), "lesson") << "left beside the output";
      if (!fs::exists(out)) continue;
      EXPECT_EQ((fs::status(out).permissions() & fs::perms::all),
                fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                    fs::perms::others_exec);
      EXPECT_TRUE(io::ReadFile(out) == player) << "not the whole player";
    }
    EXPECT_EQ(PrivateFolders(tmpdir), std::set<std::string>{});
  }
}

// A bind ended while it writes the player it checks into its private
// folder, or reads it back, says what became of its output, as every
// command the ending stops does: never the private folder (the ending's to
// remove) nor the check's copy. The signal lands just there, put by a
// library loaded into the tool (TORVANE_END_AT).
TEST(BindsOnSignals, EndedWhileCheckingTheirPlayerSayWhatBecameOfTheOutput) {
#ifdef TORVANE_ASAN
  GTEST_SKIP() << "the sanitizer's own write and open come before a preloaded library's";
#endif
  io::testing::TempFolder scratch;
  const std::string bin = BinFolder();
  const std::string source = SourceFolder();
  const struct {
    const char* tool;
    std::string lesson;
    const char* end_at;  // in the private folder, unless a path of its own
    const char* end_on;  // "open": only where it opens the file to read it
    const char* where;
  } binds[] = {
      {"circuit-tool", source + "/examples/circuit/ohms_law.ele", "", "", "writing the check's copy"},
      {"circuit-tool", source + "/examples/circuit/ohms_law.ele", "/bound-check", "", "reading it back"},
      {"circuit-tool", source + "/examples/circuit/ohms_law.ele", "/temp_data/", "open",
       "reading the pictures it unpacked"},
      {"heat-tool", source + "/examples/thermal/gas_laws.scp", "/bind/", "", "unpacking the check's files"},
      {"heat-tool", source + "/examples/thermal/gas_laws.scp", "/qmkscp.tmp", "", "reading the lesson back"},
  };
  int round = 0;
  for (const auto& b : binds) {
    for (const bool existed : {false, true}) {
      SCOPED_TRACE(std::string(b.tool) + ", " + b.where + (existed ? ", over an old file" : ""));
      const std::string tmpdir = scratch.path.string() + "/tmp" + std::to_string(round);
      const std::string out = scratch.path.string() + "/out" + std::to_string(round++);
      fs::create_directories(tmpdir);
      if (existed) std::ofstream(out) << "old";
      const std::string end_at = *b.end_at ? std::string(b.end_at) : tmpdir + "/torvane-";
      const std::string said = scratch.path.string() + "/said";
      // The shell's own word of the signal goes elsewhere.
      const CommandOutcome run =
          RunCommand("(TMPDIR='" + tmpdir + "' TORVANE_END_AT='" + end_at + "' TORVANE_END_ON='" + b.end_on +
                     "' LD_PRELOAD='" TORVANE_ENDING_SHIM "' '" + bin + "/" + b.tool + "' bind '" + b.lesson +
                     "' '" + out + "' 2>'" + said + "') 2>/dev/null; echo $?");
      EXPECT_EQ(run.output, std::to_string(128 + SIGTERM) + "\n");
      std::ifstream words(said);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(words), {}),
                existed ? "程序被结束，“" + out + "”没有改动，仍是原来的文件。\n"
                        : "程序被结束，没有写出文件“" + out + "”。\n");
      if (existed) {
        std::ifstream in(out);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
      } else {
        EXPECT_FALSE(fs::exists(out));
      }
      EXPECT_EQ(PrivateFolders(tmpdir), std::set<std::string>{});
    }
  }
}

// A tool ended while it reads a bound player, at any of its reads of it
// (what the file is, where its lesson lies, the lesson), says the ending's
// words naming the player: never what a read the ending stopped would make
// of the file (a program of no lab's, a player cut short, a text past its
// bound). The signal lands at the named read, put by a library loaded into
// the tool; the read it lands in goes through, and the next is stopped.
TEST(ToolsOnSignals, EndedWhileReadingABoundPlayerSayTheEnding) {
#ifdef TORVANE_ASAN
  GTEST_SKIP() << "the sanitizer's own read comes before a preloaded library's";
#endif
  io::testing::TempFolder scratch;
  const std::string bin = BinFolder();
  const std::string source = SourceFolder();
  const struct {
    const char* tool;
    std::string lesson;
    int reads;  // the reads of the player before its last one
  } labs[] = {
      {"circuit-tool", source + "/examples/circuit/ohms_law.ele", 8},
      {"volt-tool", source + "/examples/classic_circuit/relay.txt", 8},
      {"heat-tool", source + "/examples/thermal/gas_laws.scp", 8},
      {"light-tool", source + "/examples/light/glass_block.txt", 8},
      {"lumora-tool", source + "/examples/optics/concave_mirror.exo", 7},
  };
  const std::string tmpdir = scratch.path.string() + "/tmp";
  fs::create_directories(tmpdir);
  const std::string said = scratch.path.string() + "/said";
  for (const auto& lab : labs) {
    const std::string player = scratch.path.string() + "/bound-by-" + lab.tool;
    ASSERT_EQ(RunCommand("'" + bin + "/" + lab.tool + "' bind '" + lab.lesson + "' '" + player + "' >/dev/null 2>&1; echo $?")
                  .output,
              "0\n")
        << lab.tool;
    for (int read = 1; read <= lab.reads; ++read) {
      SCOPED_TRACE(std::string(lab.tool) + ", read " + std::to_string(read));
      // The shell's own word of the signal goes elsewhere.
      const CommandOutcome run =
          RunCommand("(TMPDIR='" + tmpdir + "' TORVANE_END_AT='/bound-by-' TORVANE_END_AT_READ=" + std::to_string(read) +
                     " LD_PRELOAD='" TORVANE_ENDING_SHIM "' '" + bin + "/" + lab.tool + "' info '" + player +
                     "' >/dev/null 2>'" + said + "') 2>/dev/null; echo $?");
      EXPECT_EQ(run.output, std::to_string(128 + SIGTERM) + "\n");
      std::ifstream words(said);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(words), {}), "程序被结束，没有读完文件“" + player + "”。\n");
    }
  }
  EXPECT_EQ(PrivateFolders(tmpdir), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Windowed, ProgramsOnSignals, ::testing::ValuesIn(kWindowed), CaseName);
INSTANTIATE_TEST_SUITE_P(Tools, ProgramsOnSignals, ::testing::ValuesIn(kTools), CaseName);

}  // namespace
