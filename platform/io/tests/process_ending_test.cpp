#include "platform/io/process_ending.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/appended_payload.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/private_folders.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/io/atomic_saves.h"
#include "platform/text/file_errors.h"
#include "platform/io/tool_messages.h"

namespace {

namespace fs = std::filesystem;

// Sends SIGTERM to this process, as a kill from outside does, and returns
// once the ending has begun: the ending thread takes it, whichever thread
// sends it.
void EndThisProcess() {
  kill(getpid(), SIGTERM);
  const timespec millisecond{0, 1'000'000};
  for (int waited = 0; !io::EndingHasBegun() && waited < 30'000; ++waited) nanosleep(&millisecond, nullptr);
}

// Holds the calling thread in a call that no signal but SIGKILL cuts short,
// as a FUSE disk whose driver has stopped holds a write or a close: a vfork
// whose child never goes on, and dies with the thread. `ready`, when not
// -1, is written a byte once the thread is held. System calls only, as an
// ending's step may make.
void HoldInTheKernel(int ready) {
  const pid_t parent = getpid();
  if (vfork() == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(0);
    if (ready >= 0) [[maybe_unused]] const ssize_t n = write(ready, "x", 1);
    for (;;) pause();
  }
}

constexpr size_t kProgramSize = 8u << 20;

// Run as a separate process by ProcessEnding.ASaveCutBySignalLeavesNoTemporaryAndNoHalfMadeProgram:
// writes a bound program over and over, as a bind does, while a thread puts
// SIGTERM to the process TORVANE_SIGNAL_AFTER_US microseconds in, and exits
// once a save fails, as a tool does.
TEST(ProcessEndingChild, WritesProgramsUntilEnded) {
  const char* out = std::getenv("TORVANE_PROGRAM_OUT");
  const char* after = std::getenv("TORVANE_SIGNAL_AFTER_US");
  if (!out || !after) GTEST_SKIP() << "only run as the child of ProcessEnding";
  io::EndOnSignals();
  umask(022);  // a new program is then rwxr-xr-x
  const std::vector<uint8_t> program(kProgramSize, 0x5a);
  std::thread([us = std::atoi(after)] {
    std::this_thread::sleep_for(std::chrono::microseconds(us));
    kill(getpid(), SIGTERM);
  }).detach();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until && io::WriteExecutable(out, program)) {
  }
  std::exit(1);
}

// Whenever the signal comes, the folder holds no temporary of the save and
// the program, if it is there at all, is whole and runnable.
TEST(ProcessEnding, ASaveCutBySignalLeavesNoTemporaryAndNoHalfMadeProgram) {
  io::testing::TempFolder base;
  const fs::path out = base.path / "lesson";
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(out);
    const int status = io::testing::RunThisProgramAs(
        "ProcessEndingChild.WritesProgramsUntilEnded",
        {{"TORVANE_PROGRAM_OUT", out.string()},
         {"TORVANE_SIGNAL_AFTER_US", std::to_string(2000 + round * 1500)},
         {"TMPDIR", base.path.string()}});
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    for (const auto& e : fs::directory_iterator(base.path)) {
      const std::string name = e.path().filename().string();
      EXPECT_FALSE(name.starts_with(".lesson.")) << "left " << name;
      EXPECT_FALSE(name.starts_with("torvane-")) << "left " << name;
    }
    if (!fs::exists(out)) continue;
    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_EQ(size_t(st.st_size), kProgramSize);
  }
}

// Run as a separate process by ProcessEnding.ASignalBeforeTheRenameLeavesTheOldFile:
// saves TORVANE_SAVE_OUT, the signal landing on the saving thread once its
// bytes are written, before it syncs and renames them (where a user's
// Ctrl+C lands on a large lesson, the sync being the slow part).
TEST(ProcessEndingChild, SavesWithASignalBeforeItsRename) {
  const char* out = std::getenv("TORVANE_SAVE_OUT");
  const char* named = std::getenv("TORVANE_NAMED");
  if (!out || !named) GTEST_SKIP() << "only run as the child of ProcessEnding";
  // The ending thread is slow to come to the saves, as on a loaded
  // machine: the save has long since synced by then.
  io::AddEndingStep({[] {
                       std::this_thread::sleep_for(std::chrono::milliseconds(300));
                       return false;
                     },
                     [] {}});
  io::EndOnSignals();
  io::detail::UseNamedTemporariesForTests(std::string(named) == "1");
  io::detail::WatchPiecesForTests([](uint64_t) { EndThisProcess(); });
  const bool saved = io::WriteFileAtomic(out, std::string_view("new"));
  // Ended by now, or soon: the status then says what was left.
  std::this_thread::sleep_for(std::chrono::seconds(30));
  std::exit(saved ? 0 : 1);
}

// Once the signal has landed, no rename follows: the process dies of the
// signal and the old file is there, whole, with no temporary beside it. A
// script that trusts the status is never told "ended" of a file replaced.
TEST(ProcessEnding, ASignalBeforeTheRenameLeavesTheOldFile) {
  io::testing::TempFolder base;
  for (const char* named : {"0", "1"}) {
    SCOPED_TRACE(std::string("named temporaries: ") + named);
    const std::string out = base.Write("lesson.exp", "old");
    const int status = io::testing::RunThisProgramAs(
        "ProcessEndingChild.SavesWithASignalBeforeItsRename",
        {{"TORVANE_SAVE_OUT", out}, {"TORVANE_NAMED", named}, {"TMPDIR", base.path.string()}}, 60);
    EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : -1, SIGTERM)
        << (WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status)) : "");
    std::ifstream in(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(base.path)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"lesson.exp"});
  }
}

// ---- a command whose output has its name -------------------------------------------

void RaiseTermInRename(const char*, const char*) { EndThisProcess(); }
void RaiseTermOnceNamed(const char*) { EndThisProcess(); }
void AskNothing(void*) {}

// Run as a separate process by EndingWithTheOutput.ACommandWhoseOutputHasItsNameEndsWithZero:
// saves TORVANE_SAVE_OUT (in its private folder when TORVANE_LANDS is
// "scratch") with SIGTERM landing where TORVANE_LANDS says: just as the
// file takes its name ("rename"), in the folder's sync after it ("sync"),
// as the command exits ("exit") or while it lingers after its work
// ("linger"); "loop" is a program with a loop whose save is done.
TEST(ProcessEndingChild, SavesWithASignalAsItsOutputTakesItsName) {
  const char* out = std::getenv("TORVANE_SAVE_OUT");
  const char* lands = std::getenv("TORVANE_LANDS");
  if (!out || !lands) GTEST_SKIP() << "only run as the child of ProcessEnding";
  const std::string where = lands;
  io::EndOnSignals();
  const char* named = std::getenv("TORVANE_NAMED_ONLY");
  io::detail::UseNamedTemporariesForTests(named && std::string(named) == "1");
  if (where == "loop") io::SetQuitRequest(AskNothing, nullptr);
  if (where == "rename") io::detail::WatchRenamesForTests(RaiseTermInRename);
  if (where == "sync") io::detail::WatchNamedForTests(RaiseTermOnceNamed);
  const std::string path = where == "scratch" ? io::JoinPath(io::TempFolder(), "scratch.bin") : out;
  const bool saved = io::WriteFileAtomic(path, std::string_view("new"));
  if (where == "exit") {
    EndThisProcess();
    std::exit(saved ? 0 : 1);
  }
  if (where == "linger" || where == "scratch" || where == "loop") EndThisProcess();
  // Ended by now, or soon: the status says how.
  std::this_thread::sleep_for(std::chrono::seconds(30));
  std::exit(saved ? 0 : 1);
}

// Once a command's output has its name, the command has done its work: a
// signal that lands as the file takes its name, in the folder's sync, or as
// the command exits or lingers after its work ends it with status 0, its
// private folder gone and no temporary left, so a script that trusts the
// status never reads "ended" over a new file. A file in its own private
// folder is no output, and a program with a loop ends by the signal.
TEST(EndingWithTheOutput, ACommandWhoseOutputHasItsNameEndsWithZero) {
  io::testing::TempFolder base;
  const struct {
    const char* lands;
    int signo;  // 0: exits with 0
  } cases[] = {
      {"rename", 0}, {"sync", 0}, {"exit", 0}, {"linger", 0}, {"scratch", SIGTERM}, {"loop", SIGTERM},
  };
  for (const bool named : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.lands) + (named ? ", named temporaries" : ""));
      const fs::path folder = base.path / (std::string(c.lands) + (named ? "-named" : ""));
      const fs::path tmpdir = folder / "tmp";
      fs::create_directories(tmpdir);
      const std::string out = (folder / "lesson.exp").string();
      std::ofstream(out) << "old";
      const int status = io::testing::RunThisProgramAs(
          "ProcessEndingChild.SavesWithASignalAsItsOutputTakesItsName",
          {{"TORVANE_SAVE_OUT", out}, {"TORVANE_LANDS", c.lands}, {"TMPDIR", tmpdir.string()},
           {"TORVANE_NAMED_ONLY", named ? "1" : "0"}},
          60);
      if (c.signo == 0) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                    : "exited with " + std::to_string(WEXITSTATUS(status)));
      } else {
        EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : -1, c.signo)
            << (WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status)) : "");
      }
      std::ifstream in(out);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(c.lands) == "scratch" ? "old" : "new");
      std::vector<std::string> names;
      for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"lesson.exp", "tmp"}));
      EXPECT_TRUE(fs::is_empty(tmpdir)) << "its private folder left";
    }
  }
}

// Run as a separate process by EndingOnAStalledDisk.ARenameThatDoesNotReturnHoldsTheEndingOnlySoLong:
// the disk stalls (a call on it never returns) where TORVANE_STALLED_AT
// says: in the save's rename ("rename"), or before the command first looks
// at its output ("look"), and SIGTERM comes from another thread meanwhile.
std::atomic<bool> stalled{false};
void Stall() {
  stalled = true;
  stalled.notify_all();
  for (;;) pause();
}
void StallTheRename(const char*, const char*) { Stall(); }
void StallTheLook(const char*) { Stall(); }

// Its standard error goes into TORVANE_STALLED_REPORT.
TEST(ProcessEndingChild, WritesOnAStalledDisk) {
  const char* out = std::getenv("TORVANE_STALLED_OUT");
  const char* report = std::getenv("TORVANE_STALLED_REPORT");
  const char* at = std::getenv("TORVANE_STALLED_AT");
  if (!out || !report || !at) GTEST_SKIP() << "only run as the child of ProcessEnding";
  io::EndOnSignals();
  const int said = open(report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(said, 0);
  dup2(said, STDERR_FILENO);
  std::thread([] {
    stalled.wait(false);
    kill(getpid(), SIGTERM);
  }).detach();
  if (std::string(at) == "look") io::detail::WatchOutputLooksForTests(StallTheLook);
  io::detail::SetCommandOutput(out, tool_messages::kSaveFailed);
  io::detail::WatchRenamesForTests(StallTheRename);
  io::WriteFileAtomic(out, std::string_view("new"));
}

// What a child wrote on its standard error into `report`, without what
// the test framework says of itself.
std::string Said(const std::string& report) {
  std::ifstream said(report);
  std::string words;
  for (std::string line; std::getline(said, line);)
    if (!line.starts_with("Note: Google Test") && !line.starts_with("Running main()")) words += line + "\n";
  return words;
}

// A rename that does not return holds the ending a moment, not for as long
// as the disk takes: the process is ended by the signal, the old file in
// place, and what the stalled save leaves goes with the next write. Only
// the wait for the rename can end the stalled stage; within the ending's
// deadline it leaves time to remove the private folder, and a process
// that is still there after a few seconds (a wait of 15 s) is killed. The
// disk may yet answer the rename, or have answered it already: the file
// is said to be either, never unchanged. A disk that stalled before the
// command first looked at its output never said whether the file was
// there: it is said untouched, in words true either way, never "not
// written" over an old file.
TEST(EndingOnAStalledDisk, ARenameThatDoesNotReturnHoldsTheEndingOnlySoLong) {
  const std::string untouched =
      "”：原来有这个文件的话，它没有改动，仍是原来的文件；原来没有的话，也没有写出。\n";
  const struct {
    const char* at;
    bool existed;
    std::string said_before, said_after;  // around the path
  } cases[] = {
      {"rename", true, "保存失败：程序被结束时磁盘还没有答完“",
       "”的改名：“{}”可能已是新的文件，也可能仍是原来的文件。\n"},
      {"rename", false, "保存失败：程序被结束时磁盘还没有答完“",
       "”的改名：“{}”可能已经写出，也可能没有写出。\n"},
      {"look", true, "保存失败：程序被结束，没有动过“", untouched},
      {"look", false, "保存失败：程序被结束，没有动过“", untouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("stalled at the ") + c.at +
                 (c.existed ? ", over an old file" : ", a first write"));
    io::testing::TempFolder base;
    const fs::path tmpdir = base.path / "tmp";
    fs::create_directories(tmpdir);
    const std::string out = (base.path / "lesson.exp").string();
    if (c.existed) base.Write("lesson.exp", "old");
    const std::string report = (base.path / "said").string();
    const int status = io::testing::RunThisProgramAs("ProcessEndingChild.WritesOnAStalledDisk",
                                                     {{"TORVANE_STALLED_OUT", out},
                                                      {"TORVANE_STALLED_REPORT", report},
                                                      {"TORVANE_STALLED_AT", c.at},
                                                      {"TMPDIR", tmpdir.string()}},
                                                     8);
    EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : -1, SIGTERM)
        << (WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status)) : "");
    std::string after = c.said_after;
    if (const size_t at = after.find("{}"); at != std::string::npos) after.replace(at, 2, out);
    EXPECT_EQ(Said(report), c.said_before + out + after);
    fs::remove(report);
    std::ifstream in(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.existed ? "old" : "");
    EXPECT_EQ(fs::exists(out), c.existed);
    EXPECT_TRUE(fs::is_empty(tmpdir)) << "its private folder left";
    ASSERT_TRUE(io::WriteFileAtomic(out, std::string_view("next")));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(base.path)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"lesson.exp", "tmp"}));
  }
}

// ---- files that belong together on a slow disk ------------------------------------

// How long each rename of the pair below is held, as on a slow USB stick:
// under the ending's wait for one rename, the two together over it and
// over the grace, so that the page's rename is still under way when the
// ending comes to the saves.
constexpr int kSlowRenameMs = 350;
static_assert(kSlowRenameMs < io::detail::kNamingWaitMilliseconds &&
              2 * kSlowRenameMs > io::detail::kNamingWaitMilliseconds &&
              2 * kSlowRenameMs > io::kSignalGraceMilliseconds);

std::atomic<int> renames_begun{0};
void SlowRenameWithTheSignalInTheFirst(const char*, const char*) {
  if (renames_begun++ == 0) EndThisProcess();
  std::this_thread::sleep_for(std::chrono::milliseconds(kSlowRenameMs));
}
// The courseware's rename is quick, the page's never returns: a disk whose
// driver stopped between the two.
void StallThePagesRename(const char*, const char*) {
  if (renames_begun++ == 0) {
    EndThisProcess();
    return;
  }
  for (;;) pause();
}

// The courseware's rename never returns: a disk whose driver stopped
// before it.
void StallTheCoursewaresRename(const char*, const char*) {
  EndThisProcess();
  for (;;) pause();
}

// The courseware's rename is answered once the ending has said its last
// words into `pair_report` (seen by `words_said`, an inotify watch of it),
// and every later rename is noted there, as a disk that answers late would
// go on.
int pair_report = -1;
int words_said = -1;
void AnswerTheCoursewaresRenameLate(const char*, const char*) {
  if (renames_begun++ != 0) {
    [[maybe_unused]] const ssize_t n = write(pair_report, "a rename after the words\n", 25);
    return;
  }
  EndThisProcess();
  char event[sizeof(inotify_event) + NAME_MAX + 1];
  [[maybe_unused]] const ssize_t n = read(words_said, event, sizeof event);
}

// Run as a separate process by EndingWithAPair.ThePairIsOldOrNewAndTheStatusSaysWhich:
// writes a courseware and its page (lab.nxp, lab.htm in TORVANE_PAIR_FOLDER)
// as one, each rename slow, SIGTERM landing as TORVANE_LANDS says: inside
// the courseware's rename ("rename") or as the page's bytes are written
// ("page"); or the page's rename never returns ("stall"), or the
// courseware's ("stall first"), or the courseware's is answered only once
// the ending has spoken ("late"). Its standard error goes into
// TORVANE_PAIR_REPORT; its output is the courseware.
TEST(ProcessEndingChild, WritesAPairOnASlowDisk) {
  const char* folder = std::getenv("TORVANE_PAIR_FOLDER");
  const char* lands = std::getenv("TORVANE_LANDS");
  const char* named = std::getenv("TORVANE_NAMED_ONLY");
  const char* report = std::getenv("TORVANE_PAIR_REPORT");
  if (!folder || !lands || !named || !report) GTEST_SKIP() << "only run as the child of ProcessEnding";
  const std::string mode = lands;
  io::EndOnSignals();
  const std::string courseware_path = io::JoinPath(folder, "lab.nxp");
  io::detail::SetCommandOutput(courseware_path);
  pair_report = open(report, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  ASSERT_GE(pair_report, 0);
  dup2(pair_report, STDERR_FILENO);
  if (mode == "late") {
    words_said = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(words_said, 0);
    ASSERT_GE(inotify_add_watch(words_said, report, IN_MODIFY), 0);
  }
  io::detail::UseNamedTemporariesForTests(std::string(named) == "1");
  io::detail::WatchRenamesForTests(mode == "stall"         ? StallThePagesRename
                                   : mode == "stall first" ? StallTheCoursewaresRename
                                   : mode == "late"        ? AnswerTheCoursewaresRenameLate
                                                           : SlowRenameWithTheSignalInTheFirst);
  static const std::string courseware = "new courseware", page = "new page";
  if (std::string(lands) == "page")
    io::detail::WatchPiecesForTests([](uint64_t n) {
      if (n == page.size()) EndThisProcess();
    });
  const auto bytes = [](const std::string& b) {
    return [&b](const io::WritePiece& put) { return put(b.data(), b.size()); };
  };
  const bool saved =
      io::WriteFilesAtomic({{courseware_path, bytes(courseware)}, {io::JoinPath(folder, "lab.htm"), bytes(page)}});
  // Ended by now, or soon: the status says how.
  std::this_thread::sleep_for(std::chrono::seconds(30));
  std::exit(saved ? 0 : 1);
}

// A courseware and its page end old or new together, whenever the signal
// lands: once the courseware has taken its name the page's rename is part
// of the same commit, however slow the disk, each rename being waited for
// as a single file's is, past the grace. The status says which: 0 over the
// new pair, the signal over the old one; no temporary is left either way.
// Only a disk that stops answering between the two renames leaves the new
// courseware beside the old page (or none), and the words say so: the
// courseware new, the page either. One that stops answering in the
// courseware's rename leaves the page as it was, said so beside the
// courseware that may be either; answered late, once the ending has
// spoken, no rename follows it.
TEST(EndingWithAPair, ThePairIsOldOrNewAndTheStatusSaysWhich) {
  io::testing::TempFolder base;
  const struct {
    const char* lands;
    bool first_export;
    int signo;  // 0: exits with 0, the new pair in place
    const char* courseware;
    const char* page;
  } cases[] = {
      {"rename", false, 0, "new courseware", "new page"},
      {"page", false, SIGTERM, "old courseware", "old page"},
      {"stall", false, SIGTERM, "new courseware", "old page"},
      {"stall", true, SIGTERM, "new courseware", ""},
      {"stall first", false, SIGTERM, "old courseware", "old page"},
      {"stall first", true, SIGTERM, "", ""},
      {"late", false, SIGTERM, "new courseware", "old page"},
      {"late", true, SIGTERM, "new courseware", ""},
  };
  for (const bool named : {false, true}) {
    for (const auto& c : cases) {
      const std::string name =
          std::string(c.lands) + (c.first_export ? "-first" : "") + (named ? "-named" : "");
      SCOPED_TRACE(name);
      const fs::path folder = base.path / name;
      const fs::path tmpdir = folder / "tmp";
      fs::create_directories(tmpdir);
      const std::string report = (base.path / (name + ".said")).string();
      if (!c.first_export) {
        std::ofstream(folder / "lab.nxp") << "old courseware";
        std::ofstream(folder / "lab.htm") << "old page";
      }
      const int status = io::testing::RunThisProgramAs(
          "ProcessEndingChild.WritesAPairOnASlowDisk",
          {{"TORVANE_PAIR_FOLDER", folder.string()}, {"TORVANE_LANDS", c.lands},
           {"TORVANE_NAMED_ONLY", named ? "1" : "0"}, {"TORVANE_PAIR_REPORT", report}, {"TMPDIR", tmpdir.string()}},
          60);
      if (c.signo == 0) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                    : "exited with " + std::to_string(WEXITSTATUS(status)));
      } else {
        EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : -1, c.signo)
            << (WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status)) : "");
      }
      const auto read = [&](const char* file) {
        std::ifstream in(folder / file);
        return std::string(std::istreambuf_iterator<char>(in), {});
      };
      // Answered late, the courseware's rename may come before the process
      // dies, or not.
      const std::string courseware_now = read("lab.nxp");
      const bool late_and_old =
          std::string(c.lands) == "late" && courseware_now == (c.first_export ? "" : "old courseware");
      EXPECT_EQ((late_and_old ? std::string(c.courseware) : courseware_now) + ", " + read("lab.htm"),
                std::string(c.courseware) + ", " + c.page);
      const std::string courseware = (folder / "lab.nxp").string(), page = (folder / "lab.htm").string();
      const std::string said = Said(report);
      if (c.signo == 0) {
        EXPECT_EQ(said, "");
      } else if (std::string(c.lands) == "page") {
        EXPECT_EQ(said, "程序被结束，“" + courseware + "”没有改动，仍是原来的文件。\n");
      } else if (std::string(c.lands) != "stall") {
        EXPECT_EQ(said, "程序被结束时磁盘还没有答完“" + courseware + "”的改名：“" + courseware +
                            (c.first_export
                                 ? "”可能已经写出，也可能没有写出；与它一起保存的“" + page + "”没有写出。\n"
                                 : "”可能已是新的文件，也可能仍是原来的文件；与它一起保存的“" + page +
                                       "”没有改动，仍是原来的文件。\n"));
      } else {
        EXPECT_EQ(said, "程序被结束，“" + courseware + "”已是新的文件；磁盘还没有答完与它一起保存的“" + page +
                            "”的改名：“" + page +
                            (c.first_export ? "”可能已经写出，也可能没有写出。\n"
                                            : "”可能已是新的文件，也可能仍是原来的文件。\n"));
      }
      EXPECT_TRUE(fs::is_empty(tmpdir)) << "its private folder left";
      // What a stalled rename leaves goes with the next write of its file.
      if (std::string(c.lands) != "rename" && std::string(c.lands) != "page") continue;
      std::vector<std::string> names;
      for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"lab.htm", "lab.nxp", "tmp"}));
    }
  }
}

// ---- a thread that cannot take the signal -----------------------------------------

int held_ready[2] = {-1, -1};

// Run as a separate process by EndingWhileAThreadIsHeld.ACallThatNeverReturnsDoesNotHoldTheEnding:
// a resave of TORVANE_HELD_OUT, its standard error into TORVANE_HELD_REPORT;
// as TORVANE_HELD says, the main thread is held in the kernel while it
// writes ("write"), as on a disk whose driver has stopped, and SIGTERM
// comes once it is; or a step of the ending is held so as it removes
// ("step"); or the command is busy elsewhere and its standard error is a
// full pipe nobody reads ("words"), as a disk whose driver has stopped
// holds a write too; or it has a loop whose request to end never returns
// (a post held by a lock of a thread held so), so that nobody comes to the
// ending's steps ("request"). Its timers wake as late as
// TORVANE_TIMER_SLACK_NS lets them (a thread's timer slack, which the
// threads it starts take): a loaded machine's, made certain. The ending's
// deadline is TORVANE_DEADLINE_MS when that is not 0.
TEST(ProcessEndingChild, HasAThreadHeldInTheKernel) {
  const char* held = std::getenv("TORVANE_HELD");
  const char* out = std::getenv("TORVANE_HELD_OUT");
  const char* report = std::getenv("TORVANE_HELD_REPORT");
  const char* slack = std::getenv("TORVANE_TIMER_SLACK_NS");
  const char* deadline = std::getenv("TORVANE_DEADLINE_MS");
  if (!held || !out || !report || !slack || !deadline)
    GTEST_SKIP() << "only run as the child of ProcessEnding";
  ASSERT_EQ(prctl(PR_SET_TIMERSLACK, std::strtoul(slack, nullptr, 10)), 0);
  const std::string mode = held;
  if (mode == "step") io::AddEndingStep({[] { return false; }, [] { HoldInTheKernel(-1); }});
  io::SetEndingDeadlineForTests(std::atoi(deadline));
  io::EndOnSignals();
  if (mode == "request") io::SetQuitRequest([](void*) { HoldInTheKernel(-1); }, nullptr);
  io::detail::SetCommandOutput(out, tool_messages::kSaveFailed);
  const int said = open(report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(said, 0);
  dup2(said, STDERR_FILENO);
  ASSERT_EQ(pipe2(held_ready, O_CLOEXEC), 0);
  ASSERT_FALSE(io::TempFolder().empty());
  if (mode == "words") {
    int full[2];
    ASSERT_EQ(pipe2(full, O_NONBLOCK | O_CLOEXEC), 0);
    const std::string filler(4096, 'x');
    while (write(full[1], filler.data(), filler.size()) > 0) {
    }
    fcntl(full[1], F_SETFL, 0);
    dup2(full[1], STDERR_FILENO);
  }
  if (mode == "step" || mode == "words" || mode == "request") {
    kill(getpid(), SIGTERM);
    for (;;) pause();
  }
  std::thread([] {
    char byte = 0;
    if (read(held_ready[0], &byte, 1) == 1) kill(getpid(), SIGTERM);
  }).detach();
  io::detail::WatchPiecesForTests([](uint64_t) { HoldInTheKernel(held_ready[1]); });
  io::WriteFileAtomic(out, std::string_view("new"));
}

// A thread held in a call that only SIGKILL cuts short (a write, or the
// ending's own removal, on a FUSE disk whose driver has stopped) does not
// hold the ending, nor does a standard error that takes nothing, nor a
// request to end that never returns: though the call never returns, the
// process dies of the signal within the few seconds it is given, having
// said what became of its output where its words could be written, and
// the old file is in place. The ending keeps its deadline by the clock:
// timers that wake late (by 100 ms here) make its waits no longer. Given
// a deadline far off, the ending shows that its own waits are short: the
// threads it cannot hold are waited for a moment by the clock, however
// late the timers wake, before it removes the private folder; a write of
// the last words that does not return, a moment once begun.
TEST(EndingWhileAThreadIsHeld, ACallThatNeverReturnsDoesNotHoldTheEnding) {
  io::testing::TempFolder base;
  const struct {
    const char* held;
    const char* slack;
    int deadline_ms;  // 0: the ending's own
  } cases[] = {
      {"write", "50000", 0},     {"step", "50000", 0},        {"words", "50000", 0},
      {"write", "100000000", 0}, {"step", "100000000", 0},    {"words", "100000000", 0},
      {"request", "50000", 0},   {"request", "100000000", 0}, {"write", "100000000", 8000},
      {"words", "50000", 30000},
  };
  for (const auto& c : cases) {
    const std::string held = c.held;
    const std::string name = held + "-" + c.slack + "-" + std::to_string(c.deadline_ms);
    SCOPED_TRACE(held + ", timer slack " + c.slack + " ns, deadline " + std::to_string(c.deadline_ms) +
                 " ms");
    const fs::path tmpdir = base.path / ("tmp-" + name);
    fs::create_directories(tmpdir);
    const std::string out = base.Write("lesson-" + name + ".exp", "old");
    const std::string report = (base.path / ("said-" + name)).string();
    const auto began = std::chrono::steady_clock::now();
    const int status = io::testing::RunThisProgramAs("ProcessEndingChild.HasAThreadHeldInTheKernel",
                                                     {{"TORVANE_HELD", held},
                                                      {"TORVANE_HELD_OUT", out},
                                                      {"TORVANE_HELD_REPORT", report},
                                                      {"TORVANE_TIMER_SLACK_NS", c.slack},
                                                      {"TORVANE_DEADLINE_MS", std::to_string(c.deadline_ms)},
                                                      {"TMPDIR", tmpdir.string()}},
                                                     20);
    // SIGKILL: the signal was held until the child was killed.
    EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : -1, SIGTERM)
        << (WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status)) : "") << " after "
        << std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() << " s";
    // A program with a loop says nothing of its own as it dies.
    EXPECT_EQ(Said(report), held == "words" || held == "request"
                                ? ""
                                : "保存失败：程序被结束，“" + out + "”没有改动，仍是原来的文件。\n");
    std::ifstream in(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    if (c.deadline_ms > 0) {
      EXPECT_TRUE(fs::is_empty(tmpdir)) << "its private folder left";
    }
  }
}

// ---- what a command says of the ending ------------------------------------------

// Run as a separate process by EndingACommand.ItSaysWhatBecameOfItsOutputBeforeItDies:
// a resave of TORVANE_SAID_OUT, its standard error into TORVANE_SAID_REPORT,
// SIGTERM landing as TORVANE_LANDS says: while its bytes are written
// ("write"), or once a first output (TORVANE_SAID_FIRST) has its name,
// before a second whose producer, once asked, never returns ("between").
// Then it says, a moment later as a tool does after its clean-up, what the
// save said, and exits; or it is busy elsewhere and never gets to its exit
// ("busy").
TEST(ProcessEndingChild, SaysWhatTheEndingLeft) {
  const char* out = std::getenv("TORVANE_SAID_OUT");
  const char* first = std::getenv("TORVANE_SAID_FIRST");
  const char* lands = std::getenv("TORVANE_LANDS");
  const char* report = std::getenv("TORVANE_SAID_REPORT");
  if (!out || !first || !lands || !report) GTEST_SKIP() << "only run as the child of ProcessEnding";
  io::EndOnSignals();
  io::detail::SetCommandOutput(out, tool_messages::kSaveFailed);
  const int said = open(report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(said, 0);
  dup2(said, STDERR_FILENO);
  std::string error;
  bool saved = false;
  if (std::string(lands) == "busy") {
    EndThisProcess();
    for (;;) pause();
  } else if (std::string(lands) == "write") {
    io::detail::WatchPiecesForTests([](uint64_t) { EndThisProcess(); });
    saved = io::WriteFileAtomic(out, std::string_view("new"), &error);
  } else {
    ASSERT_TRUE(io::WriteFileAtomic(first, std::string_view("new")));
    EndThisProcess();
    saved = io::WriteFileAtomicBy(
        out,
        [](const io::WritePiece&) {
          std::cerr << "produced\n";
          for (;;) pause();
          return false;
        },
        &error);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (!saved) std::cerr << tool_messages::SaveFailed(out, error) << "\n";
  std::exit(saved ? 0 : 1);
}

// A command whose save the ending stopped gets to its exit and says so
// there, every time, before it dies of the signal: its words are not lost
// to an ending that raced them. One that does not get there within the
// grace has the ending say them, once. A second output begun once the
// ending has begun is refused before its producer is asked for a byte (a
// compile's or a bind's work), rather than waited for as a command whose
// work is done.
TEST(EndingACommand, ItSaysWhatBecameOfItsOutputBeforeItDies) {
  io::testing::TempFolder base;
  for (const char* lands : {"write", "between", "busy"}) {
    SCOPED_TRACE(lands);
    const fs::path folder = base.path / lands;
    const fs::path tmpdir = folder / "tmp";
    fs::create_directories(tmpdir);
    const std::string first = (folder / "first.exp").string();
    const std::string out = (folder / "lesson.exp").string();
    const std::string report = (folder / "report").string();
    std::ofstream(out) << "old";
    const int status = io::testing::RunThisProgramAs(
        "ProcessEndingChild.SaysWhatTheEndingLeft",
        {{"TORVANE_SAID_OUT", out}, {"TORVANE_SAID_FIRST", first}, {"TORVANE_LANDS", lands},
         {"TORVANE_SAID_REPORT", report}, {"TMPDIR", tmpdir.string()}},
        60);
    EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : -1, SIGTERM)
        << (WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status)) : "");
    std::ifstream said(report);
    std::string words;
    for (std::string line; std::getline(said, line);)
      if (!line.starts_with("Note: Google Test") && !line.starts_with("Running main()")) words += line + "\n";
    EXPECT_EQ(words, "保存失败：程序被结束，“" + out + "”没有改动，仍是原来的文件。\n");
    std::ifstream in(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_TRUE(fs::is_empty(tmpdir)) << "its private folder left";
  }
}

// Run as a separate process by EndingMidRead.AReadStopsOnceTheEndingHasBegun:
// a program with a loop (which is given the grace to end by itself) reads
// a file after the signal has landed, as a window does that is opening a
// large lesson when it is asked to close, and says what a command writing
// TORVANE_READ_OUTPUT (none when empty) says of the read and of a template.
TEST(ProcessEndingChild, ReadsAfterTheSignal) {
  const char* file = std::getenv("TORVANE_READ_FILE");
  const char* report = std::getenv("TORVANE_READ_REPORT");
  const char* output = std::getenv("TORVANE_READ_OUTPUT");
  if (!file || !report || !output) GTEST_SKIP() << "only run as the child of ProcessEnding";
  io::EndOnSignals();
  io::SetQuitRequest(AskNothing, nullptr);
  // A resave's words, where it has an output (a bind's have no head).
  const std::string head = *output && std::string(output).ends_with("kept.exp") ? tool_messages::kSaveFailed : "";
  io::detail::SetCommandOutput(output, head);
  EndThisProcess();
  const io::FileReader reader(file);
  const bool read = reader.IsOpen() && reader.Read(0, reader.Size()).has_value();
  std::ofstream(report) << (read ? "read" : "stopped") << "\n"
                        << tool_messages::CannotRead(file, reader.ReadFailure()) << "\n"
                        << tool_messages::NotAWholeTemplate(file);
  std::this_thread::sleep_for(std::chrono::seconds(30));
}

// A read the ending stopped is said as the ending, never as a file that
// could not be read or a template cut short: a command says what became of
// its output, as it does of a save the ending stopped.
TEST(EndingMidRead, AReadStopsOnceTheEndingHasBegun) {
  io::testing::TempFolder base;
  const std::string file = base.Write("big.exp", std::string(1 << 20, 'x'));
  const std::string kept = base.Write("kept.exp", "old");
  const struct {
    std::string output;
    std::string said;
  } cases[] = {
      {"", "程序被结束，没有读完文件“" + file + "”。"},
      {kept, "保存失败：程序被结束，“" + kept + "”没有改动，仍是原来的文件。"},
      {(base.path / "new.exp").string(), "程序被结束，没有写出文件“" + (base.path / "new.exp").string() + "”。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const std::string report = (base.path / "report").string();
    const int status = io::testing::RunThisProgramAs(
        "ProcessEndingChild.ReadsAfterTheSignal",
        {{"TORVANE_READ_FILE", file}, {"TORVANE_READ_REPORT", report}, {"TORVANE_READ_OUTPUT", c.output},
         {"TMPDIR", base.path.string()}},
        60);
    EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : -1, SIGTERM);
    std::ifstream in(report);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "stopped\n" + c.said + "\n" + c.said);
  }
}

// ---- who runs the ending, and how the process ends ------------------------------

// Where the steps of a child below say they ran: written with system calls
// only, as a step's finish must.
int step_report = -1;
// How long the first step's finish takes, in milliseconds.
int first_step_ms = 0;

void Note(const char* what) { [[maybe_unused]] const ssize_t n = write(step_report, what, 2); }

template <int kStep>
bool CloseStep() {
  constexpr char kMark[] = {'c', char('0' + kStep), '\0'};
  Note(kMark);
  return false;
}

template <int kStep>
void FinishStep() {
  if (kStep == 0 && first_step_ms > 0) {
    const timespec pause{first_step_ms / 1000, (first_step_ms % 1000) * 1'000'000L};
    nanosleep(&pause, nullptr);
  }
  constexpr char kMark[] = {'f', char('0' + kStep), '\0'};
  Note(kMark);
}

std::atomic<bool> asked_to_end{false};
void NoteAsked(void*) { asked_to_end = true; }

// Run as a separate process by ProcessEnding.RunsItsStepsOnceAndDiesOfTheSignal:
// three steps of its own before the private folder's and the saves', a
// folder, then TORVANE_SIGNAL put to itself. As TORVANE_ENDING says, it has
// no loop to ask and goes on working ("at once"); leaves its loop when asked
// and exits ("exits"), its first step then outlasting the grace ("slow exit");
// or exits with output buffered for a pipe that nobody reads and that is
// full ("stuck output"), so that its exit never gets past flushing it.
TEST(ProcessEndingChild, EndsOnItsSignal) {
  const char* signal_number = std::getenv("TORVANE_SIGNAL");
  const char* ending = std::getenv("TORVANE_ENDING");
  const char* report = std::getenv("TORVANE_STEP_REPORT");
  if (!signal_number || !ending || !report) GTEST_SKIP() << "only run as the child of ProcessEnding";
  const std::string mode = ending;
  step_report = open(report, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  ASSERT_GE(step_report, 0);
  if (mode == "slow exit") first_step_ms = 3 * io::kSignalGraceMilliseconds;
  io::AddEndingStep({CloseStep<0>, FinishStep<0>});
  io::AddEndingStep({CloseStep<1>, FinishStep<1>});
  io::AddEndingStep({CloseStep<2>, FinishStep<2>});
  if (mode != "at once") io::SetQuitRequest(NoteAsked, nullptr);
  const std::string folder = io::TempFolder();
  ASSERT_FALSE(folder.empty());
  std::ofstream(folder + "/temp.exp") << "x";
  kill(getpid(), std::atoi(signal_number));
  // Far longer than any grace; ending here means the signal was lost.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!asked_to_end && std::chrono::steady_clock::now() < until) {
  }
  if (!asked_to_end) return;
  if (mode == "stuck output") {
    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC), 0);
    const std::string filler(4096, 'x');
    while (write(pipe_fds[1], filler.data(), filler.size()) > 0) {
    }
    std::fflush(stdout);
    std::fputs("never read\n", stdout);
    fcntl(pipe_fds[1], F_SETFL, 0);
    dup2(pipe_fds[1], STDOUT_FILENO);
  }
  std::exit(0);
}

// Whoever comes first runs the ending's steps, each once, in their order:
// the ending thread or the program's exit once its loop has ended on the
// signal; the other waits without a lock of the steps, and does not run
// them again when the exit takes longer than the grace. In every case the
// process dies of the signal itself, as its parent (a shell's loop) must
// see, with its folder removed, and every step the code adds has room.
TEST(ProcessEnding, RunsItsStepsOnceAndDiesOfTheSignal) {
  io::testing::TempFolder base;
  const struct {
    const char* ending;
    int signo;
  } cases[] = {
      {"at once", SIGTERM}, {"exits", SIGINT}, {"slow exit", SIGTERM}, {"stuck output", SIGINT}, {"at once", SIGHUP},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::string(cases[i].ending) + " on " + std::to_string(cases[i].signo));
    const fs::path tmpdir = base.path / ("tmp" + std::to_string(i));
    fs::create_directories(tmpdir);
    const fs::path report = base.path / ("steps" + std::to_string(i));
    const int status = io::testing::RunThisProgramAs("ProcessEndingChild.EndsOnItsSignal",
                                                     {{"TORVANE_SIGNAL", std::to_string(cases[i].signo)},
                                                      {"TORVANE_ENDING", cases[i].ending},
                                                      {"TORVANE_STEP_REPORT", report.string()},
                                                      {"TMPDIR", tmpdir.string()}},
                                                     60);
    // SIGKILL: it never ended by itself.
    EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : -1, cases[i].signo)
        << (WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status)) : "");
    std::ifstream in(report);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "c0c1c2f0f1f2");
    EXPECT_TRUE(fs::is_empty(tmpdir)) << "its private folder left";
  }
}

// A step the code adds past the room is no silent loss: the program stops
// at once and says why.
TEST(ProcessEndingDeathTest, AStepBeyondTheRoomAbortsWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        for (int i = 0; i <= io::kMostEndingSteps; ++i) io::AddEndingStep({CloseStep<0>, FinishStep<0>});
      },
      "no room for more than 8 ending steps");
}

}  // namespace
