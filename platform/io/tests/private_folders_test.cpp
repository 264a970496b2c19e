#include "platform/io/private_folders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/files.h"
#include "platform/io/process_ending.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/text/file_errors.h"

namespace {

namespace fs = std::filesystem;

// What a killed process left is cleared; what a running one holds, what
// is not known to be ours and what only looks like it stays.
TEST(PrivateFolders, OnlyFoldersWhoseLockNobodyHoldsAreCleared) {
  io::testing::TempFolder base;
  struct Case {
    const char* name;
    bool lock_file, held, stays;
  };
  const Case cases[] = {
      {"torvane-killed", true, false, false},  {"torvane-inuse0", true, true, true},
      {"torvane-nolock", false, false, true},  {"torvane-test-killed", true, false, true},
      {"other-abcdef", true, false, true},
  };
  std::vector<int> held;
  for (const Case& c : cases) {
    base.Write(std::string(c.name) + "/payload/a.bmp", "x");
    if (!c.lock_file) continue;
    const std::string lock = base.Write(std::string(c.name) + "/" + io::kPrivateFolderLock, "");
    if (!c.held) continue;
    held.push_back(open(lock.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(flock(held.back(), LOCK_EX | LOCK_NB), 0);
  }
  // A link named like a folder, to a folder with a free lock, is not followed.
  base.Write("elsewhere/" + std::string(io::kPrivateFolderLock), "");
  fs::create_directory_symlink(base.path / "elsewhere", base.path / "torvane-linked");
  EXPECT_EQ(io::RemoveAbandonedPrivateFolders(base.path.string()), 1);
  for (const Case& c : cases) EXPECT_EQ(base.Exists(c.name), c.stays) << c.name;
  EXPECT_TRUE(base.Exists("elsewhere/" + std::string(io::kPrivateFolderLock)));
  for (int fd : held) close(fd);
  EXPECT_EQ(io::RemoveAbandonedPrivateFolders(base.path.string()), 1);
  EXPECT_FALSE(base.Exists("torvane-inuse0"));
}

// This process's own folder is held for as long as it lives, and cleared
// with nothing left when asked.
TEST(PrivateFolders, OwnFolderIsHeldUntilRemoved) {
  const std::string own = io::TempFolder();
  ASSERT_FALSE(own.empty());
  const int fd = open(io::JoinPath(own, io::kPrivateFolderLock).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
  close(fd);
  EXPECT_TRUE(io::FolderExists(own));
  EXPECT_FALSE(io::TempFolderMadeElsewhere());
  EXPECT_TRUE(io::RemoveTempFolderNow());
  EXPECT_FALSE(fs::exists(own));
  const std::string next = io::TempFolder();
  EXPECT_NE(next, own);
  EXPECT_TRUE(io::FolderExists(next));
}

// ---- ending on signals ---------------------------------------------------------

// This user's private folders in `tmpdir`, by name.
std::set<std::string> PrivateFolders(const fs::path& tmpdir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(tmpdir))
    if (e.path().filename().string().starts_with("torvane-")) out.insert(e.path().filename().string());
  return out;
}

std::string ReadReport(const fs::path& report) {
  std::ifstream in(report);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::atomic<bool> asked_to_quit{false};
void NoteQuitRequest(void*) { asked_to_quit = true; }

// Run as a separate process by PrivateFolders.EachSignalEndsTheProcessWithItsFolder:
// makes its folder, puts TORVANE_SIGNAL to itself, and then, as
// TORVANE_LOOP says, has no loop to ask ("none"), leaves its loop when asked
// ("leaves"), or never comes back to it while it goes on making, filling and
// removing its folder ("busy").
TEST(PrivateFoldersChild, EndsOnItsSignal) {
  const char* signal_number = std::getenv("TORVANE_SIGNAL");
  const char* loop = std::getenv("TORVANE_LOOP");
  const char* report = std::getenv("TORVANE_SIGNAL_REPORT");
  if (!signal_number || !loop || !report) GTEST_SKIP() << "only run as the child of PrivateFolders";
  const std::string mode = loop;
  if (mode != "none") io::SetQuitRequest(NoteQuitRequest, nullptr);
  const std::string folder = io::TempFolder();
  ASSERT_FALSE(folder.empty());
  std::ofstream(folder + "/temp.exp") << "x";
  kill(getpid(), std::atoi(signal_number));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!asked_to_quit && std::chrono::steady_clock::now() < until) {
  }
  if (mode == "leaves") {
    io::SetQuitRequest(nullptr, nullptr);
    std::ofstream(report) << (asked_to_quit ? "left its loop" : "never asked");
    return;
  }
  // Far longer than any grace; ending here means the signal was lost.
  for (int n = 0; std::chrono::steady_clock::now() < until; ++n) {
    const std::string now = io::TempFolder();
    if (now.empty()) continue;
    std::ofstream(now + "/part" + std::to_string(n % 50)) << n;
    if (n % 7 == 0) io::RemoveTempFolderNow();
  }
  std::ofstream(report) << "outlived";
}

// Whether or not the program has a loop to ask, and whether or not it
// leaves it in time, the process dies of the signal and its folder goes,
// made again and again as it may be while the signal ends it.
TEST(PrivateFolders, EachSignalEndsTheProcessWithItsFolder) {
  io::testing::TempFolder base;
  for (const char* loop : {"none", "leaves", "busy"}) {
    for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(loop) + " " + std::to_string(signo));
      const fs::path tmpdir = base.path / (std::string(loop) + std::to_string(signo));
      fs::create_directories(tmpdir);
      const fs::path report = base.path / (std::string(loop) + std::to_string(signo) + ".txt");
      const int status = io::testing::RunThisProgramAs(
          "PrivateFoldersChild.EndsOnItsSignal", {{"TORVANE_SIGNAL", std::to_string(signo)},
                                                  {"TORVANE_LOOP", loop},
                                                  {"TORVANE_SIGNAL_REPORT", report.string()},
                                                  {"TMPDIR", tmpdir.string()}});
      ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
      EXPECT_EQ(WTERMSIG(status), signo);
      EXPECT_EQ(ReadReport(report), std::string(loop) == "leaves" ? "left its loop" : "");
      EXPECT_EQ(PrivateFolders(tmpdir), std::set<std::string>{});
    }
  }
}

// Run as a separate process by PrivateFolders.AnIgnoredSignalAndAForkedChildAreLeftAsTheyWere.
TEST(PrivateFoldersChild, IgnoresHangUp) {
  const char* report = std::getenv("TORVANE_SIGNAL_REPORT");
  if (!report) GTEST_SKIP() << "only run as the child of PrivateFolders";
  signal(SIGHUP, SIG_IGN);
  ASSERT_FALSE(io::TempFolder().empty());
  kill(getpid(), SIGHUP);
  // A child forked without a new program, as a launcher forks, meets the
  // signals as it would without us, not through its parent's thread.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    kill(getpid(), SIGTERM);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::ofstream(report) << "alive, child " << (WIFSIGNALED(status) ? WTERMSIG(status) : -1);
}

// A program started under nohup goes on after a hang-up, and a child forked
// by a program is ended by a signal as if the program had installed nothing.
TEST(PrivateFolders, AnIgnoredSignalAndAForkedChildAreLeftAsTheyWere) {
  io::testing::TempFolder base;
  const fs::path report = base.path / "report";
  const int status = io::testing::RunThisProgramAs(
      "PrivateFoldersChild.IgnoresHangUp", {{"TORVANE_SIGNAL_REPORT", report.string()}, {"TMPDIR", base.path.string()}});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadReport(report), "alive, child " + std::to_string(SIGTERM));
  EXPECT_EQ(PrivateFolders(base.path), std::set<std::string>{});
}

// What a program this process starts is given: each variable the process
// set for the toolkit as it came, in its place, or left out where it came
// unset; the rest as it stands.
TEST(EnvironmentAsGiven, PutsBackWhatTheToolkitWasGiven) {
  const std::vector<std::string> env = {"HOME=/home/t", "XDG_RUNTIME_DIR=/tmp/torvane-abc123",
                                        "TMPDIR=/dev/null", "LANG=zh_CN.UTF-8"};
  const struct {
    const char* what;
    std::vector<io::GivenVariable> given;
    std::vector<std::string> child;
  } cases[] = {
      {"nothing set", {}, env},
      {"a runtime folder where none came",
       {{"XDG_RUNTIME_DIR", std::nullopt}},
       {"HOME=/home/t", "TMPDIR=/dev/null", "LANG=zh_CN.UTF-8"}},
      {"a runtime folder where an empty one came",
       {{"XDG_RUNTIME_DIR", ""}},
       {"HOME=/home/t", "XDG_RUNTIME_DIR=", "TMPDIR=/dev/null", "LANG=zh_CN.UTF-8"}},
      {"TMPDIR as it came, in its place",
       {{"TMPDIR", "/home/t/tmp"}, {"XDG_RUNTIME_DIR", std::nullopt}},
       {"HOME=/home/t", "TMPDIR=/home/t/tmp", "LANG=zh_CN.UTF-8"}},
      {"one that was given and is gone since",
       {{"TMPDIR", "/home/t/tmp"}},
       {"HOME=/home/t", "XDG_RUNTIME_DIR=/tmp/torvane-abc123", "TMPDIR=/home/t/tmp", "LANG=zh_CN.UTF-8"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(io::EnvironmentAsGiven(env, c.given), c.child);
  }
  EXPECT_EQ(io::EnvironmentAsGiven({"HOME=/home/t"}, {{"TMPDIR", "/home/t/tmp"}, {"XDG_RUNTIME_DIR", std::nullopt}}),
            (std::vector<std::string>{"HOME=/home/t", "TMPDIR=/home/t/tmp"}));
}

std::vector<std::string> Environ() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  return env;
}

std::string VariableOr(const char* name, const char* none) {
  const char* value = std::getenv(name);
  return value ? value : none;
}

// Run as a separate process by EnvironmentAsGiven.TheProgramsPointTheToolkitAndNotTheirChildren:
// points the toolkit at its private folder, or, with none to be had, at a
// TMPDIR in which no runtime folder can be made, and says what the toolkit
// and what a child would find.
TEST(EnvironmentAsGivenChild, PointsTheToolkit) {
  const char* report = std::getenv("TORVANE_ENV_REPORT");
  if (!report) GTEST_SKIP() << "only run as the child of EnvironmentAsGiven";
  io::SetFallbackTempBaseForTests(VariableOr("TORVANE_FALLBACK_BASE", ""));
  std::ofstream out(report);
  io::UsePrivateFolderAsRuntimeFolder();
  const bool withheld = io::RuntimeFolderWithheld();
  out << (withheld ? "withheld" : "given") << "\n"
      << "toolkit: " << VariableOr("XDG_RUNTIME_DIR", "(none)") << " " << VariableOr("TMPDIR", "(none)") << "\n";
  // By name: the environment's order is the test's.
  std::set<std::string> child;
  for (const std::string& entry : io::EnvironmentAsGiven(Environ(), io::VariablesAsGiven())) {
    if (entry.starts_with("XDG_RUNTIME_DIR=") || entry.starts_with("TMPDIR=")) child.insert(entry);
  }
  for (const std::string& entry : child) out << "child: " << entry << "\n";
  // A program started so finds it on the PATH, or is not started.
  if (io::StartWithEnvironmentAsGiven("torvane-no-such-opener", {})) out << "started what is not there\n";
  out << "after: " << VariableOr("XDG_RUNTIME_DIR", "(none)") << " " << VariableOr("TMPDIR", "(none)") << "\n";
  // The folders tried are those the process was given, not the toolkit's.
  if (withheld) out << io::TempFolderFailure() << "\n";
}

TEST(EnvironmentAsGiven, TheProgramsPointTheToolkitAndNotTheirChildren) {
  io::testing::TempFolder tmpdir;
  const std::string base = tmpdir.path.string();
  const std::string report = io::JoinPath(io::TempFolder(), "env_report");
  const auto run = [&](const std::string& given_tmpdir, const std::string& fallback) {
    const int status = io::testing::RunThisProgramAs(
        "EnvironmentAsGivenChild.*",
        {{"TORVANE_ENV_REPORT", report}, {"XDG_RUNTIME_DIR", ""}, {"TMPDIR", given_tmpdir}, {"TORVANE_FALLBACK_BASE", fallback}});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(report);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // A private folder: the toolkit's runtime folder, a child's the empty one
  // that came.
  const std::string given = run(base, base);
  const std::set<std::string> made = PrivateFolders(base);
  ASSERT_EQ(made.size(), 0u) << "the child's folder went with it";
  const size_t at = given.find(base + "/torvane-");
  ASSERT_NE(at, std::string::npos) << given;
  const std::string folder = given.substr(at, base.size() + std::string("/torvane-123456").size());
  EXPECT_EQ(given, "given\ntoolkit: " + folder + " " + base + "\nchild: TMPDIR=" + base + "\nchild: XDG_RUNTIME_DIR=" +
                       "\nafter: " + folder + " " + base + "\n");
  // None to be had: the toolkit's TMPDIR holds no folder, a child's is the
  // one that came, and the private folder is still sought there.
  const std::string missing = base + "/missing";
  EXPECT_EQ(run(missing, missing),
            "withheld\ntoolkit:  /dev/null\nchild: TMPDIR=" + missing + "\nchild: XDG_RUNTIME_DIR=" +
                "\nafter:  /dev/null\n不能在“" + missing + "”中建立临时文件夹：" +
                text::FileErrorWords(ENOENT) + "\n");
}

// A program started for the desktop (its opener, which may run as long as
// the document is open) runs on its own: the call that starts it returns
// once it has started, while it still runs, and it is no child of this
// process, nor holds anything that this process waits on.
TEST(StartWithEnvironmentAsGiven, ReturnsWhileWhatItStartedStillRuns) {
  io::testing::TempFolder folder;
  const std::string dir = folder.path.string();
  // Stays until the test lets it go: a minute at the most.
  const std::string opener =
      folder.Write("opener",
                   "#!/bin/sh\n"
                   "echo $$ >\"$1/started.part\"; mv \"$1/started.part\" \"$1/started\"\n"
                   "i=0\n"
                   "while [ ! -e \"$1/go\" ] && [ $i -lt 3000 ]; do sleep 0.02; i=$((i+1)); done\n"
                   ": >\"$1/gone\"\n");
  fs::permissions(opener, fs::perms::owner_all);
  std::atomic<int> result{-1};
  std::thread start([&] {
    result = io::StartWithEnvironmentAsGiven(opener, {dir}) ? 1 : 0;
    result.notify_all();
  });
  // Waited for as long as the opener stays, at the most.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (result.load() < 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool returned_first = result.load() >= 0;
  // It started, and goes on by itself, a child of none of ours.
  for (int i = 0; i < 3000 && !fs::exists(folder.path / "started"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream started(folder.path / "started");
  pid_t pid = 0;
  started >> pid;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const bool still_running = !fs::exists(folder.path / "gone");
  std::ofstream(folder.path / "go");
  start.join();
  // Gone before its folder goes (it holds the test's output open till then).
  for (int i = 0; i < 6000 && !fs::exists(folder.path / "gone"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(returned_first) << "the call waited for what it started";
  EXPECT_TRUE(still_running);
  EXPECT_EQ(result.load(), 1);
  ASSERT_GT(pid, 0);
  ASSERT_NE(line.rfind(')'), std::string::npos) << "gone before it was looked at";
  // The parent's id follows the state, after the name in parentheses.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  char state = 0;
  pid_t parent = 0;
  fields >> state >> parent;
  EXPECT_NE(parent, getpid());
}

}  // namespace
