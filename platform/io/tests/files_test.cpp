#include "platform/io/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/io/testing/unprivileged.h"
#include "platform/io/tests/case_blind_disk.h"
#include "platform/io/tests/link_chain.h"
#include "platform/io/tests/refused_calls.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/io/atomic_saves.h"
#include "platform/text/file_errors.h"
#include "platform/text/file_links.h"

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/torvane-io-test-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    folder_ = templ;
  }
  void TearDown() override {
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
};

TEST_F(Files, AtomicWriteCreatesAndReplaces) {
  const mode_t old_mask = umask(022);
  ASSERT_TRUE(io::WriteFileAtomic(Path("new.bin"), std::string_view("abc")));
  EXPECT_EQ(Read("new.bin"), "abc");
  struct stat st;
  ASSERT_EQ(stat(Path("new.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);  // not the private mode of a temporary file

  chmod(Path("new.bin").c_str(), 0640);
  const std::vector<uint8_t> bytes = {0, 1, 2};
  ASSERT_TRUE(io::WriteFileAtomic(Path("new.bin"), bytes));
  EXPECT_EQ(io::ReadFile(Path("new.bin")), bytes);
  ASSERT_EQ(stat(Path("new.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // a replaced file keeps its permissions
  EXPECT_EQ(Names(), std::vector<std::string>{"new.bin"});
  umask(old_mask);
}

TEST_F(Files, FailedWriteLeavesTheOldFileWhole) {
  Write("keep.bin", "old contents");
  // The process may not write more than 64 bytes into any file.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  struct rlimit limit = old_limit;
  limit.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const bool written = io::WriteFileAtomic(Path("keep.bin"), std::string(1000, 'x'));
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, SIG_DFL);

  EXPECT_FALSE(written);
  EXPECT_EQ(Read("keep.bin"), "old contents");
  EXPECT_EQ(Names(), std::vector<std::string>{"keep.bin"});  // no temporary left behind
}

TEST_F(Files, FailedRenameLeavesNoTemporary) {
  fs::create_directory(Path("target"));
  Write("target/inside", "x");
  EXPECT_FALSE(io::WriteFileAtomic(Path("target"), std::string_view("abc")));
  EXPECT_EQ(Names(), std::vector<std::string>{"target"});
  EXPECT_FALSE(io::WriteFileAtomic(Path("missing/x.bin"), std::string_view("abc")));
  EXPECT_FALSE(io::WriteFileAtomic("", std::string_view("abc")));
}

TEST_F(Files, ReadOnlyFolderRefusesTheWrite) {
  Write("keep.bin", "old");
  chmod(folder_.c_str(), 0555);
  // Permissions do not bind root: a root run tries it as nobody.
  io::testing::RunUnprivileged(
      [&] { EXPECT_FALSE(io::WriteFileAtomic(Path("keep.bin"), std::string_view("new"))); });
  chmod(folder_.c_str(), 0755);
  EXPECT_EQ(Read("keep.bin"), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"keep.bin"});
}

// A folder on the way that may not be entered is said as such, not as a
// read-only file or folder: the teacher's fix is the folder's x bit, and
// the read-only words would send them to the file's.
TEST_F(Files, AFolderOnTheWayThatMayNotBeEnteredIsSaidSo) {
  fs::create_directory(Path("closed"));
  Write("closed/keep.exp", "old");
  chmod(Path("closed").c_str(), 0666);
  chmod(folder_.c_str(), 0777);
  // Permissions do not bind root: a root run tries it as nobody.
  io::testing::RunUnprivileged([&] {
    std::string error;
    EXPECT_FALSE(io::WriteFileAtomic(Path("closed/keep.exp"), std::string_view("new"), &error));
    EXPECT_EQ(error, "没有进入路径中某个文件夹的权限");
    const text::FollowedPath followed = text::FollowLinks(Path("closed/keep.exp"));
    EXPECT_EQ(io::UnfollowableOutputWords("closed/keep.exp", followed.error),
              "不能写在“closed/keep.exp”上：没有进入路径中某个文件夹的权限。");
  });
  chmod(Path("closed").c_str(), 0755);
  EXPECT_EQ(Read("closed/keep.exp"), "old");
}

// A writer killed outright part-way: the file had no name yet, so nothing is
// left; where the file system cannot make an unnamed file, its named
// temporary is left, and the next write of the same file removes it, but
// not a live writer's, another file's, or one of the form builds before
// used (".NAME.XXXXXX", which other programs write too).
TEST_F(Files, AWriterKilledOutrightLeavesNothingBehind) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporaries" : "unnamed files");
    io::detail::UseNamedTemporariesForTests(named);
    Write("out.bin", "old");
    Write(".out.bin.Zz99Zz", "a leftover of an older build, or another program's");
    // Writes a megabyte, says so, and waits to be killed; its id, or 0.
    const auto start_writer = [&]() -> pid_t {
      int ready[2];
      if (pipe(ready) != 0) return 0;
      const pid_t pid = fork();
      if (pid == 0) {
        close(ready[0]);
        io::WriteFileAtomicBy(Path("out.bin"), [&](const io::WritePiece& put) {
          const std::string piece(1 << 20, 'x');
          if (!put(piece.data(), piece.size()) || write(ready[1], "w", 1) != 1) _exit(3);
          for (;;) pause();
          return true;
        }, nullptr, io::kProgramMode);
        _exit(4);
      }
      close(ready[1]);
      char c = 0;
      const bool wrote = pid > 0 && read(ready[0], &c, 1) == 1;
      close(ready[0]);
      if (pid > 0 && !wrote) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
      return wrote ? pid : 0;
    };
    const auto kill_writer = [](pid_t pid) {
      kill(pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFSIGNALED(status));
    };
    const auto temporaries = [&] {
      std::vector<std::string> names;
      for (const std::string& name : Names())
        if (name.starts_with(".out.bin.torvane-")) names.push_back(name);
      return names;
    };

    const pid_t first = start_writer();
    ASSERT_GT(first, 0) << "the writer never wrote";
    const std::vector<std::string> while_writing = temporaries();
    kill_writer(first);
    ASSERT_EQ(while_writing.size(), named ? 1u : 0u);
    if (named) {
      EXPECT_EQ(while_writing[0].rfind(".out.bin.torvane-" + std::to_string(first) + "-", 0), 0u);
    }
    EXPECT_EQ(temporaries().size(), named ? 1u : 0u);
    EXPECT_EQ(Read("out.bin"), "old");
    // Another file's write leaves it: it is no leftover of that file.
    ASSERT_TRUE(io::WriteFileAtomic(Path("other.bin"), std::string_view("other")));
    EXPECT_EQ(temporaries().size(), named ? 1u : 0u);

    // A writer still running keeps its temporary through another's write.
    const pid_t second = start_writer();
    ASSERT_GT(second, 0) << "the writer never wrote";
    const bool written = io::WriteFileAtomic(Path("out.bin"), std::string_view("new"));
    EXPECT_EQ(temporaries().size(), named ? 1u : 0u);
    kill_writer(second);
    EXPECT_TRUE(written);

    const std::vector<uint8_t> whole = io::testing::Bytes("whole");
    ASSERT_TRUE(io::WriteFileAtomic(Path("out.bin"), whole));
    EXPECT_EQ(Read("out.bin"), "whole");
    EXPECT_EQ(Names(), (std::vector<std::string>{".out.bin.Zz99Zz", "other.bin", "out.bin"}));
    fs::remove(Path("other.bin"));
    fs::remove(Path(".out.bin.Zz99Zz"));
  }
  io::detail::UseNamedTemporariesForTests(false);
}

// The id of a process that has ended: its temporaries are leftovers.
pid_t EndedProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// The temporary of a long name is cut between two characters, never inside
// one: NTFS and exFAT refuse a name that is no whole UTF-8, and every write
// onto such a disk under a long Chinese name would fail. What a killed
// write of the same name left is still found by the same cut.
std::string renamed_from;
void NoteTemporary(const char* temporary, const char*) { renamed_from = fs::path(temporary).filename(); }

TEST_F(Files, ALongNameInAnyScriptHasATemporaryOfWholeCharacters) {
  std::string ke, long_path;
  for (int i = 0; i < 78; ++i) ke += "课";
  std::string chapter = "第3章";
  while (chapter.size() < 232) chapter += "牛顿第二定律";
  std::string smiles;
  for (int i = 0; i < 60; ++i) smiles += "\xF0\x9F\x98\x80";
  const std::string names[] = {"a" + ke + ".exp", chapter + ".exp", "2024-" + ke + ".nxp", smiles + ".exp"};
  io::detail::WatchRenamesForTests(NoteTemporary);
  for (const bool named : {false, true}) {
    for (const std::string& name : names) {
      SCOPED_TRACE((named ? "named, " : "unnamed, ") + std::to_string(name.size()) + " bytes");
      ASSERT_LE(name.size(), 255u);
      io::detail::UseNamedTemporariesForTests(named);
      renamed_from.clear();
      std::string error;
      EXPECT_TRUE(io::WriteFileAtomic(Path(name), std::string_view("lesson"), &error)) << error;
      io::detail::UseNamedTemporariesForTests(false);
      ASSERT_LE(renamed_from.size(), 255u);
      const size_t stem = renamed_from.rfind(".torvane-");
      ASSERT_NE(stem, std::string::npos);
      const std::string kept = renamed_from.substr(1, stem - 1);
      EXPECT_TRUE(name.starts_with(kept));
      // The next byte of the name begins a character.
      if (kept.size() < name.size()) {
        EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80);
      }
      EXPECT_GT(kept.size(), 220u);
      // A leftover of a killed write of this name goes with the next one.
      Write("." + kept + ".torvane-" + std::to_string(EndedProcess()) + "-Ab12Cd", "left");
      EXPECT_TRUE(io::WriteFileAtomic(Path(name), std::string_view("again"), &error)) << error;
      EXPECT_EQ(Names(), std::vector<std::string>{name});
      fs::remove(Path(name));
    }
  }
  io::detail::WatchRenamesForTests(nullptr);
}

// What an inotify watch of IN_CLOSE and IN_DELETE saw happen to each name,
// in order: 'c' closed, 'd' deleted. The watch is closed.
std::map<std::string, std::string> ClosedAndDeleted(int watch) {
  std::map<std::string, std::string> seen;
  alignas(inotify_event) char events[16384];
  for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
    for (char* p = events; p < events + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
      if (const auto* e = reinterpret_cast<inotify_event*>(p); e->len > 0)
        seen[e->name] += (e->mask & IN_DELETE) ? 'd' : 'c';
  close(watch);
  return seen;
}

// A temporary that goes is let go first, then removed: a FUSE disk (NTFS,
// exFAT) keeps a file removed while open under a hidden name of its own,
// which a full disk has no room for, and the file then stays, holding the
// disk full. So for a failed write's own temporary and for the leftover of
// a killed one, the folder sees the file closed before it is deleted.
TEST_F(Files, ATemporaryIsClosedBeforeItIsRemoved) {
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder_.c_str(), IN_CLOSE | IN_DELETE), 0);
  const std::string leftover = ".out.bin.torvane-" + std::to_string(EndedProcess()) + "-Ab12Cd";
  Write(leftover, "left");
  Write("out.bin", "old");
  io::detail::UseNamedTemporariesForTests(true);
  io::detail::FailWritesForTests(ENOSPC);
  EXPECT_FALSE(io::WriteFileAtomic(Path("out.bin"), std::string_view("new")));
  io::detail::FailWritesForTests(0);
  io::detail::UseNamedTemporariesForTests(false);
  EXPECT_EQ(Read("out.bin"), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"out.bin"});
  const std::map<std::string, std::string> seen = ClosedAndDeleted(watch);
  std::string temporaries;
  for (const auto& [name, what] : seen) {
    if (!name.starts_with(".out.bin.torvane-")) continue;
    temporaries += name == leftover ? "leftover " : "own ";
    EXPECT_TRUE(what.ends_with("cd")) << name << ": " << what;
    EXPECT_EQ(what.find('d'), what.size() - 1) << name << ": " << what;
  }
  EXPECT_EQ(temporaries.size(), std::string("leftover own ").size()) << temporaries;
}

// An output whose name is as long as a folder takes is written as any
// other: its temporary's name is shortened to fit, and what a killed write
// of it left is found again by the same shortening.
TEST_F(Files, AnOutputOfTheLongestNameIsWritten) {
  const std::string name = std::string(251, 'n') + ".exp";
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporaries" : "unnamed files");
    Write("." + name.substr(0, 228) + ".torvane-" + std::to_string(EndedProcess()) + "-Ab12Cd", "left");
    io::detail::UseNamedTemporariesForTests(named);
    std::string error;
    EXPECT_TRUE(io::WriteFileAtomic(Path(name), std::string_view("lesson"), &error)) << error;
    io::detail::UseNamedTemporariesForTests(false);
    EXPECT_EQ(Read(name), "lesson");
    EXPECT_EQ(Names(), std::vector<std::string>{name});
  }
}

// What a write removes beside its output is what it can tell an earlier
// write of that same output made and left: named in the writer's own form,
// its process gone, a regular file. Every file of the user's, of another
// program or of another kind is left as it was, and is not even opened: a
// FIFO opened would release a writer blocked on it.
TEST_F(Files, AWriteRemovesOnlyWhatAnEarlierWriteOfTheSameFileLeft) {
  const std::string ended = std::to_string(EndedProcess());
  const std::string running = std::to_string(getpid());
  const struct {
    std::string name;
    bool removed;
  } files[] = {
      {".lab.exp.torvane-" + ended + "-Ab12Cd", true},
      {".lab.exp.torvane-" + ended + "-000000", true},
      // Its writer still runs, between making its file and locking it.
      {".lab.exp.torvane-" + running + "-Ab12Cd", false},
      {".LAB.EXP.torvane-" + ended + "-Ab12Cd", false},
      {".other.exp.torvane-" + ended + "-Ab12Cd", false},
      {".lab.exp.torvane-" + ended + "-Ab12C", false},
      {".lab.exp.torvane-" + ended + "-Ab12Cde", false},
      {".lab.exp.torvane-0" + ended + "-Ab12Cd", false},
      {".lab.exp.torvane--Ab12Cd", false},
      {".lab.exp.torvane-99999999999-Ab12Cd", false},
      {"lab.exp.torvane-" + ended + "-Ab12Cd", false},
      {".lab.exp.backup", false},
      {".lab.exp.ABCDEF", false},
      {".lab.exp.241216", false},
      {".notes.exp.backup", false},
      {".lab.exp.6Yhtnt", false},  // a sync tool's file on its way in
      {".lab.exp.orig01", false},
  };
  for (const auto& f : files) Write(f.name, "bytes");
  const std::string fifo_old = ".lab.exp.Ff12Ff", fifo_ours = ".lab.exp.torvane-" + ended + "-Ff12Ff";
  ASSERT_EQ(mkfifo(Path(fifo_old).c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(Path(fifo_ours).c_str(), 0600), 0);
  fs::create_directory(Path(".lab.exp.torvane-" + ended + "-Dd12Dd"));
  fs::create_symlink(Path(files[0].name), Path(".lab.exp.torvane-" + ended + "-Ll12Ll"));

  // Every file the write opens in the folder, by name.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder_.c_str(), IN_OPEN), 0);
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporaries" : "unnamed files");
    io::detail::UseNamedTemporariesForTests(named);
    ASSERT_TRUE(io::WriteFileAtomic(Path("lab.exp"), std::string_view("lesson")));
    io::detail::UseNamedTemporariesForTests(false);
  }
  std::vector<std::string> opened;
  alignas(inotify_event) char events[16384];
  for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
    for (char* p = events; p < events + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
      if (const auto* e = reinterpret_cast<inotify_event*>(p); e->len > 0) opened.push_back(e->name);
  close(watch);

  for (const auto& f : files) EXPECT_EQ(fs::exists(Path(f.name)), !f.removed) << f.name;
  for (const auto& f : files) {
    if (f.removed) continue;
    EXPECT_EQ(std::count(opened.begin(), opened.end(), f.name), 0) << f.name << " was opened";
  }
  for (const std::string& fifo : {fifo_old, fifo_ours}) {
    EXPECT_TRUE(fs::is_fifo(Path(fifo))) << fifo;
    EXPECT_EQ(std::count(opened.begin(), opened.end(), fifo), 0) << fifo << " was opened";
  }
  EXPECT_TRUE(fs::is_directory(Path(".lab.exp.torvane-" + ended + "-Dd12Dd")));
  EXPECT_TRUE(fs::is_symlink(Path(".lab.exp.torvane-" + ended + "-Ll12Ll")));
  EXPECT_EQ(Read("lab.exp"), "lesson");
}

// A file of the same form that something holds locked is a write under way
// (another process of this user on a shared folder, say): it stays.
TEST_F(Files, AWriteLeavesATemporarySomeoneHolds) {
  const std::string name = ".lab.exp.torvane-" + std::to_string(EndedProcess()) + "-Hh12Hh";
  Write(name, "half");
  const int held = open(Path(name).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ASSERT_TRUE(io::WriteFileAtomic(Path("lab.exp"), std::string_view("lesson")));
  EXPECT_TRUE(fs::exists(Path(name)));
  close(held);
  ASSERT_TRUE(io::WriteFileAtomic(Path("lab.exp"), std::string_view("lesson")));
  EXPECT_FALSE(fs::exists(Path(name)));
}

// A large file goes in pieces, and a process that begins ending while one
// is written stops the write before the next: a signal is not held until a
// quarter of a gigabyte has gone through one call. The ending is for good
// (the process dies of it), so it happens in a child.
TEST_F(Files, AWriteStopsBetweenPiecesWhenTheProcessEnds) {
  const struct {
    bool named, replaces;
  } cases[] = {{false, true}, {true, true}, {false, false}};
  for (const auto [named, replaces] : cases) {
    SCOPED_TRACE(std::string(named ? "named temporaries" : "unnamed files") + (replaces ? "" : ", a new file"));
    fs::remove(Path("big.bin"));
    if (replaces) Write("big.bin", "old");
    // Said as what became of the file, not as a disk that failed.
    const std::string said = replaces ? "程序被结束，原来的文件保持不变" : "程序被结束，文件没有写出";
    EXPECT_EXIT(
        {
          io::detail::UseNamedTemporariesForTests(named);
          static uint64_t written = 0;
          io::detail::WatchPiecesForTests([](uint64_t n) {
            // The signal comes while the first piece is written.
            if (written == 0) io::detail::ClosePendingSaves();
            written += n;
          });
          const std::string bytes(64 << 20, 'x');
          std::string error;
          const bool saved = io::WriteFileAtomic(Path("big.bin"), bytes, &error);
          std::fprintf(stderr, "saved %d, %llu of %zu bytes written: %s\n", int(saved),
                       static_cast<unsigned long long>(written), bytes.size(), error.c_str());
          std::exit(!saved && written > 0 && written < bytes.size() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "saved 0, .*: " + said);
    EXPECT_EQ(fs::exists(Path("big.bin")), replaces);
    const std::vector<std::string> left = replaces ? std::vector<std::string>{"big.bin"} : std::vector<std::string>{};
    EXPECT_EQ(Names(), left);
    if (replaces) {
      EXPECT_EQ(Read("big.bin"), "old");
    }
  }
}

// A save the ending stopped lets go of its file: a descriptor the ending
// has not taken is the save's to close, and is no longer the ending's to
// point at /dev/null, so a file another thread opens meanwhile under the
// same number keeps what is written to it.
TEST_F(Files, ADescriptorLetGoIsNoLongerTheEndings) {
  Write("keep.bin", "old");
  EXPECT_EXIT(
      {
        io::detail::UseNamedTemporariesForTests(true);
        io::detail::WatchPiecesForTests([](uint64_t) { io::detail::BeginEnding(); });
        std::string error;
        const bool saved = io::WriteFileAtomic(Path("keep.bin"), std::string(2 << 20, 'x'), &error);
        // The lowest free number: the one the save let go of.
        const int other = open(Path("other.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        io::detail::ClosePendingSaves();
        io::detail::RemovePendingSaves();
        const bool kept = write(other, "still mine", 10) == 10 && close(other) == 0 &&
                          io::ReadFile(Path("other.bin")) == io::testing::Bytes("still mine");
        std::fprintf(stderr, "saved %d (%s), the other file %s\n", int(saved), error.c_str(),
                     kept ? "kept" : "lost");
        std::exit(!saved && kept ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "the other file kept");
  EXPECT_EQ(Read("keep.bin"), "old");
}

// The ending lets go of a save's temporary before it removes it, as a failed
// save does (see ATemporaryIsClosedBeforeItIsRemoved): the folder sees it
// closed, then deleted.
TEST_F(Files, TheEndingClosesATemporaryBeforeItRemovesIt) {
  Write("keep.bin", "old");
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder_.c_str(), IN_CLOSE | IN_DELETE), 0);
  EXPECT_EXIT(
      {
        io::detail::UseNamedTemporariesForTests(true);
        io::detail::WatchPiecesForTests([](uint64_t) {
          // What the ending does, on whichever thread it comes.
          io::detail::ClosePendingSaves();
          io::detail::RemovePendingSaves();
        });
        const bool saved = io::WriteFileAtomic(Path("keep.bin"), std::string(2 << 20, 'x'));
        std::exit(saved ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  const std::map<std::string, std::string> seen = ClosedAndDeleted(watch);
  int temporaries = 0;
  for (const auto& [name, what] : seen) {
    if (!name.starts_with(".keep.bin.torvane-")) continue;
    ++temporaries;
    EXPECT_TRUE(what.starts_with("c")) << name << ": " << what;
    EXPECT_NE(what.find('d'), std::string::npos) << name << ": " << what;
  }
  EXPECT_EQ(temporaries, 1);
  EXPECT_EQ(Read("keep.bin"), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"keep.bin"});
}

TEST_F(Files, FindsAFileInAnyLetterCaseTheExactNameFirst) {
  Write("Mtube.BMP", "exact");
  Write("MTUBE.bmp", "upper");
  Write("mtube.bmp", "lower");
  Write("甲.Bmp", "chinese");
  fs::create_directory(Path("Only.bmp"));
  EXPECT_EQ(io::FindFileAnyCase(folder_, "Mtube.BMP"), Path("Mtube.BMP"));
  // No exact name: the first that differs in case alone, whatever the
  // folder lists first.
  EXPECT_EQ(io::FindFileAnyCase(folder_, "mTube.bmp"), Path("MTUBE.bmp"));
  EXPECT_EQ(io::FindFileAnyCase(folder_, "甲.BMP"), Path("甲.Bmp"));
  EXPECT_FALSE(io::FindFileAnyCase(folder_, "乙.bmp"));
  EXPECT_FALSE(io::FindFileAnyCase(folder_, "only.bmp"));  // a folder is no file
  EXPECT_FALSE(io::FindFileAnyCase(Path("none"), "mtube.bmp"));
}

TEST_F(Files, ReadFileAndExistence) {
  Write("a.bin", std::string("x\0y", 3));
  EXPECT_EQ(io::ReadFile(Path("a.bin")), (std::vector<uint8_t>{'x', 0, 'y'}));
  EXPECT_FALSE(io::ReadFile(Path("none")));
  EXPECT_FALSE(io::ReadFile(folder_));
  EXPECT_TRUE(io::FileExists(Path("a.bin")));
  EXPECT_FALSE(io::FileExists(folder_));
  EXPECT_TRUE(io::FolderExists(folder_));
  const std::vector<uint8_t> more = {'z'};
  EXPECT_TRUE(io::AppendFile(Path("a.bin"), more));
  EXPECT_TRUE(io::AppendFile(Path("b.bin"), more));
  EXPECT_EQ(Read("a.bin"), std::string("x\0yz", 4));
  EXPECT_EQ(Read("b.bin"), "z");
  EXPECT_TRUE(io::RemoveFile(Path("b.bin")));
  EXPECT_FALSE(io::FileExists(Path("b.bin")));
}

TEST_F(Files, ReadRefusesAFifoWithoutWaitingForAWriter) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  auto read = std::async(std::launch::async, [&] { return io::ReadFile(Path("pipe")); });
  if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    // Let the blocked open go before failing, so the test ends.
    std::ofstream(Path("pipe")) << "";
    FAIL() << "reading a FIFO waited for a writer";
  }
  EXPECT_FALSE(read.get());
  EXPECT_FALSE(io::ReadFile("/dev/null"));  // a device
}

// A save replaces a regular file or makes a new one; through a link it
// saves the link's target and keeps the link.
TEST_F(Files, AtomicWriteFollowsLinksAndRefusesWhatIsNoRegularFile) {
  fs::create_directory(Path("sub"));
  Write("sub/real.exp", "old");
  fs::create_symlink("sub/real.exp", Path("relative.lnk"));
  fs::create_symlink(Path("relative.lnk"), Path("chain.lnk"));
  fs::create_symlink("sub/new.exp", Path("dangling.lnk"));
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", Path("device.lnk"));
  fs::create_symlink("loop.lnk", Path("loop.lnk"));
  fs::create_directory(Path("folder"));

  struct Case {
    const char* name;
    bool saved;
    const char* reason;
  };
  const Case cases[] = {
      {"relative.lnk", true, ""},
      {"chain.lnk", true, ""},
      {"dangling.lnk", true, ""},
      {"pipe", false, "这不是一个普通文件"},
      {"device.lnk", false, "这不是一个普通文件"},
      {"folder", false, "它是一个文件夹"},
      {"loop.lnk", false, "符号链接太多或连成了环，找不到它指向的文件"},
      {"missing/x.exp", false, "路径中的文件夹不存在"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(io::WriteFileAtomic(Path(c.name), std::string_view(c.name), &error), c.saved);
    EXPECT_EQ(error, c.reason);
  }
  EXPECT_EQ(Read("sub/real.exp"), "chain.lnk");
  EXPECT_EQ(Read("sub/new.exp"), "dangling.lnk");
  for (const char* link : {"relative.lnk", "chain.lnk", "dangling.lnk", "device.lnk", "loop.lnk"})
    EXPECT_TRUE(fs::is_symlink(Path(link))) << link;
  EXPECT_TRUE(fs::is_fifo(Path("pipe")));
  EXPECT_TRUE(fs::is_empty(Path("folder")));
  // No temporary is left anywhere.
  EXPECT_EQ(Names(), (std::vector<std::string>{"chain.lnk", "dangling.lnk", "device.lnk", "folder", "loop.lnk",
                                               "pipe", "relative.lnk", "sub"}));
  std::vector<std::string> in_sub;
  for (const auto& e : fs::directory_iterator(Path("sub"))) in_sub.push_back(e.path().filename().string());
  std::sort(in_sub.begin(), in_sub.end());
  EXPECT_EQ(in_sub, (std::vector<std::string>{"new.exp", "real.exp"}));
}

TEST_F(Files, SameFileIsToldByTheFileNotItsName) {
  Write("lesson.exp", "x");
  Write("other.exp", "x");
  fs::create_directory(Path("sub"));
  fs::create_symlink(Path("lesson.exp"), Path("link.exp"));
  fs::create_hard_link(Path("lesson.exp"), Path("hard.exp"));
  const std::string lesson = Path("lesson.exp");
  for (const std::string& same : {lesson, Path("sub/../lesson.exp"), Path("./lesson.exp"), Path("link.exp"),
                                  Path("hard.exp"), folder_ + "//lesson.exp"})
    EXPECT_TRUE(io::SameFile(lesson, same)) << same;
  // Same bytes, another file; a missing output is no input.
  EXPECT_FALSE(io::SameFile(lesson, Path("other.exp")));
  EXPECT_FALSE(io::SameFile(Path("missing.exp"), Path("missing.exp")));
  EXPECT_EQ(io::OutputIsAnInput(Path("link.exp"), {Path("other.exp"), lesson}), lesson);
  EXPECT_EQ(io::OutputIsAnInput(Path("new.exp"), {Path("other.exp"), lesson}), std::nullopt);
}

// Two spellings of one name that a folder holds once are one file, on a disk
// that ignores letter case though it gives each spelling an inode of its own:
// an output spelled otherwise than the lesson is the lesson, and two outputs
// spelled so (or linked to names spelled so) are one. The case is Unicode's,
// as exFAT folds it: accented, Greek, Cyrillic and the full-width letters a
// Chinese input method types. A link of another name is the name it leads
// to, in a folder reached by a link of another name too. Where the folder
// holds both spellings, or the names differ in more than case, they are two.
TEST_F(Files, OneEntryUnderTwoSpellingsIsOneFile) {
  Write("LESSON.EXP", "lesson");
  Write("Two.exp", "a");
  Write("two.exp", "b");
  fs::create_directory(Path("Sub"));
  Write("Sub/A.EXP", "a");
  Write("X.NXP", "courseware");
  fs::create_symlink(Path("X.NXP"), Path("courseware.lnk"));
  fs::create_symlink(Path("x.nxp"), Path("page.lnk"));
  fs::create_symlink("LESSON.EXP", Path("desk-lesson.exp"));
  fs::create_directory_symlink("Sub", Path("desk"));
  for (const char* name : {"实验Ａ.exp", "Été.exp", "ΑΒ.exo", "气体Ｂ.scp", "ΣΟΦΙΑ.exp", "ΩМЕГА.exp", "Ёж.exp",
                           "Ä.txt", "ä.txt", "実験Ａ.exp"})
    Write(name, name);
  fs::create_directory(Path("Été"));
  Write("Été/Ǆ.exp", "x");
  const struct {
    std::string a, b;
    bool one;
  } cases[] = {
      {Path("LESSON.EXP"), Path("lesson.exp"), true},
      {Path("LESSON.EXP"), Path("./Lesson.Exp"), true},
      {Path("实验Ａ.exp"), Path("实验ａ.exp"), true},
      {Path("Été.exp"), Path("été.exp"), true},
      {Path("Été.exp"), Path("ÉTÉ.EXP"), true},
      {Path("ΑΒ.exo"), Path("αβ.exo"), true},
      {Path("气体Ｂ.scp"), Path("气体ｂ.scp"), true},
      {Path("ΣΟΦΙΑ.exp"), Path("σοφια.exp"), true},
      {Path("ΣΟΦΙΑ.exp"), Path("ςοφια.exp"), true},
      {Path("ΩМЕГА.exp"), Path("ωмега.exp"), true},
      {Path("Ёж.exp"), Path("ёЖ.exp"), true},
      // Folders spelled twice (the stand-in lists only as the disk spells them).
      {Path("Sub/A.EXP"), Path("sub/a.exp"), true},
      {Path("Sub/A.EXP"), Path("SUB/A.EXP"), true},
      {Path("Été/Ǆ.exp"), Path("éTÉ/ǆ.exp"), true},
      {Path("Été/Ǆ.exp"), Path("été/ǅ.EXP"), true},
      // A link of another name, to a file and to a folder.
      {Path("desk-lesson.exp"), Path("lesson.exp"), true},
      {Path("lesson.exp"), Path("desk-lesson.exp"), true},
      {Path("desk/a.exp"), Path("Sub/A.EXP"), true},
      {Path("desk/A.EXP"), Path("sub/a.exp"), true},
      {Path("Two.exp"), Path("two.exp"), false},
      {Path("Two.exp"), Path("TWO.EXP"), false},
      {Path("Ä.txt"), Path("ä.txt"), false},
      {Path("LESSON.EXP"), Path("lesson.ex"), false},
      {Path("LESSON.EXP"), Path("Sub/lesson.exp"), false},
      {Path("实验Ａ.exp"), Path("実験Ａ.exp"), false},
      {Path("desk-lesson.exp"), Path("Sub/A.EXP"), false},
  };
  {
    const io::testing::CaseBlindDisk disk(folder_);
    for (const auto& c : cases) EXPECT_EQ(io::SameFile(c.a, c.b), c.one) << c.a << " " << c.b;
    EXPECT_EQ(io::OutputIsAnInput(Path("lesson.exp"), {Path("LESSON.EXP")}), Path("LESSON.EXP"));
    EXPECT_EQ(io::OutputIsAnInput(Path("lesson.exp"), {Path("desk-lesson.exp")}), Path("desk-lesson.exp"));
    EXPECT_EQ(io::OutputIsAnInput(Path("实验ａ.exp"), {Path("实验Ａ.exp")}), Path("实验Ａ.exp"));
    EXPECT_TRUE(io::OutputsAreOneFile(Path("courseware.lnk"), Path("page.lnk")));
    EXPECT_TRUE(io::OutputsAreOneFile(Path("X.NXP"), Path("x.nxp")));
    EXPECT_FALSE(io::OutputsAreOneFile(Path("Two.exp"), Path("two.exp")));
  }
  // On this disk, which tells case, they are two.
  EXPECT_FALSE(io::SameFile(Path("LESSON.EXP"), Path("lesson.exp")));
  EXPECT_FALSE(io::OutputsAreOneFile(Path("courseware.lnk"), Path("page.lnk")));
}

// A folder that may be searched and written but not listed cannot say
// whether it holds one spelling of a name or two: names that differ in
// letter case alone are taken for one file there, so that no lesson is lost
// on a disk that ignores case; names that differ otherwise stay two, and
// once the folder may be listed it tells the two spellings apart. Run as a
// user, since root lists any folder.
TEST_F(Files, AFolderThatCannotBeListedTakesTwoSpellingsForOneFile) {
  io::testing::HandToUnprivileged(folder_);
  io::testing::RunUnprivileged([&] {
    fs::create_directory(Path("locked"));
    for (const char* name : {"locked/LESSON.EXP", "locked/lesson.exp", "locked/other.exp", "locked/实验Ａ.exp",
                             "locked/实验ａ.exp"})
      Write(name, name);
    fs::permissions(Path("locked"), fs::perms::owner_write | fs::perms::owner_exec);
    std::error_code unlisted;
    fs::directory_iterator(Path("locked"), unlisted);
    ASSERT_TRUE(unlisted) << "the folder can be listed";
    EXPECT_TRUE(io::SameFile(Path("locked/lesson.exp"), Path("locked/LESSON.EXP")));
    EXPECT_TRUE(io::SameFile(Path("locked/实验ａ.exp"), Path("locked/实验Ａ.exp")));
    EXPECT_EQ(io::OutputIsAnInput(Path("locked/lesson.exp"), {Path("locked/LESSON.EXP")}), Path("locked/LESSON.EXP"));
    EXPECT_FALSE(io::SameFile(Path("locked/other.exp"), Path("locked/LESSON.EXP")));
    fs::permissions(Path("locked"), fs::perms::owner_all);
    EXPECT_FALSE(io::SameFile(Path("locked/lesson.exp"), Path("locked/LESSON.EXP")));
    EXPECT_FALSE(io::SameFile(Path("locked/实验ａ.exp"), Path("locked/实验Ａ.exp")));
  });
}

// A name whose links run past what one lookup follows (the system gives up
// at 40 in all), the last of them through linked folders onto a file: the
// check that refuses an output and the write follow it alike, so it is
// refused in words and the file at its end stays whole. A shorter chain
// onto the same file is that file, and refused as an input.
TEST_F(Files, ACheckAndTheWriteFollowANameAlike) {
  const std::string name = io::testing::MakeLinkChain(Path("long"), 39);
  const std::string player = Path("long/bin/res/builder.dat");
  Write("long/bin/res/builder.dat", "player template");
  struct stat st;
  ASSERT_NE(stat(name.c_str(), &st), 0);  // past the system's lookup
  ASSERT_EQ(errno, ELOOP);
  const auto refusal = [](const std::string& output) {
    return io::UnfollowableOutputWords(output, text::FollowLinks(output).error);
  };
  EXPECT_EQ(refusal(name),
            "不能写在“" + name + "”上：符号链接太多或连成了环，找不到它指向的文件。");
  std::string error;
  EXPECT_FALSE(io::WriteFileAtomic(name, std::string_view("lesson"), &error));
  EXPECT_EQ(error, "符号链接太多或连成了环，找不到它指向的文件");
  EXPECT_EQ(Read("long/bin/res/builder.dat"), "player template");

  const std::string shorter = io::testing::MakeLinkChain(Path("short"), 30);
  const std::string shorter_player = Path("short/bin/res/builder.dat");
  Write("short/bin/res/builder.dat", "player template");
  EXPECT_EQ(refusal(shorter), std::nullopt);
  EXPECT_EQ(io::OutputIsAnInput(shorter, {Path("plain"), shorter_player}), shorter_player);
  EXPECT_FALSE(io::SameFile(shorter, player));
  // A link on through a file leads nowhere; a folder that is missing is
  // left to each command's own words.
  Write("plain", "x");
  fs::create_symlink("plain/x", Path("into_file.lnk"));
  EXPECT_EQ(refusal(Path("into_file.lnk")),
            "不能写在“" + Path("into_file.lnk") + "”上：路径中有一段不是文件夹。");
  EXPECT_EQ(refusal(Path("missing/x.exp")), std::nullopt);
}

// A write that finds the disk full says so, in words, and leaves the old
// file whole and no temporary.
TEST_F(Files, AFullDiskIsSaidAsSuch) {
  Write("keep.bin", "old contents");
  io::detail::FailWritesForTests(ENOSPC);
  std::string error;
  const bool written = io::WriteFileAtomic(Path("keep.bin"), std::string_view("new contents"), &error);
  io::detail::FailWritesForTests(0);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, "磁盘已满，没有剩余的空间");
  EXPECT_EQ(Read("keep.bin"), "old contents");
  EXPECT_EQ(Names(), std::vector<std::string>{"keep.bin"});
}

// A producer that goes on after a piece failed, and hands over the rest,
// does not have the later pieces' success hide the failure: the file would
// take its name with a piece missing.
TEST_F(Files, TheFirstFailedPieceIsTheOneSaid) {
  Write("keep.bin", "old contents");
  std::string error;
  const bool written = io::WriteFileAtomicBy(Path("keep.bin"), [](const io::WritePiece& put) {
    io::detail::FailWritesForTests(ENOSPC);
    [[maybe_unused]] const bool first = put("lost ", 5);
    io::detail::FailWritesForTests(0);
    [[maybe_unused]] const bool second = put("rest", 4);
    return true;
  }, &error);
  io::detail::FailWritesForTests(0);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, "磁盘已满，没有剩余的空间");
  EXPECT_EQ(Read("keep.bin"), "old contents");
  EXPECT_EQ(Names(), std::vector<std::string>{"keep.bin"});
}

// A named temporary is locked from the moment it has its name: a writer of
// the same file that cannot tell this process for a live one (another pid
// namespace) finds it held, and leaves it.
std::string locked_folder;
int lock_seen = -1;
void SeeTheTemporaryLocked(uint64_t) {
  for (const auto& entry : fs::directory_iterator(locked_folder)) {
    if (!entry.path().filename().string().starts_with(".out.bin.torvane-")) continue;
    const int fd = open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    lock_seen = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 1 : 0;
    if (fd >= 0) close(fd);
  }
}

TEST_F(Files, ANamedTemporaryIsLockedBeforeItIsHandedOut) {
  locked_folder = folder_;
  lock_seen = -1;
  io::detail::UseNamedTemporariesForTests(true);
  io::detail::WatchPiecesForTests(SeeTheTemporaryLocked);
  EXPECT_TRUE(io::WriteFileAtomic(Path("out.bin"), std::string_view("new")));
  io::detail::WatchPiecesForTests(nullptr);
  io::detail::UseNamedTemporariesForTests(false);
  EXPECT_EQ(lock_seen, 1) << "-1: no temporary seen; 0: it was not locked";
}

// ---- files that go together ----------------------------------------------------

// What a rename watch below does to the folder the moment the second file
// is about to take its name: puts a folder with a file in it there, so that
// its rename fails after the first one's went through.
std::string pair_second;
void BlockTheSecondRename(const char*, const char* target) {
  if (target != pair_second) return;
  fs::remove(pair_second);
  fs::create_directories(pair_second + "/inside");
}

// Two files written together are new or old together. Whatever fails
// before their renames (a disk that fills on either, the first's producer)
// leaves both old files, or nothing on a first write; a rename that fails
// after the first file took its name puts the first back; in each case no
// temporary stays and the failure names the file that failed.
TEST_F(Files, FilesWrittenTogetherAreNewOrOldTogether) {
  const std::string first = Path("lab.nxp"), second = Path("lab.htm");
  enum Fault { kNone, kFullOnFirst, kFullOnSecond, kFirstRefuses, kSecondRenameFails };
  const struct {
    const char* what;
    Fault fault;
    bool old_pair;
    size_t failed;
  } cases[] = {
      {"both written", kNone, true, 0},           {"both written, first time", kNone, false, 0},
      {"full on the first", kFullOnFirst, true, 0}, {"full on the first, first time", kFullOnFirst, false, 0},
      {"full on the second", kFullOnSecond, true, 1},
      {"full on the second, first time", kFullOnSecond, false, 1},
      {"the first's producer refuses", kFirstRefuses, true, 0},
      {"the second's rename fails", kSecondRenameFails, true, 1},
      {"the second's rename fails, first time", kSecondRenameFails, false, 1},
  };
  for (const bool named : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (named ? ", named temporaries" : ""));
      fs::remove_all(first);
      fs::remove_all(second);
      if (c.old_pair) {
        Write("lab.nxp", "old courseware");
        Write("lab.htm", "old page");
      }
      io::detail::UseNamedTemporariesForTests(named);
      pair_second = second;
      if (c.fault == kSecondRenameFails) io::detail::WatchRenamesForTests(BlockTheSecondRename);
      std::string error;
      size_t failed = 99;
      const bool written = io::WriteFilesAtomic(
          {{first,
            [&c](const io::WritePiece& put) {
              if (c.fault == kFullOnFirst) io::detail::FailWritesForTests(ENOSPC);
              return put("new courseware", 14) && c.fault != kFirstRefuses;
            }},
           {second,
            [&c](const io::WritePiece& put) {
              if (c.fault == kFullOnSecond) io::detail::FailWritesForTests(ENOSPC);
              return put("new page", 8);
            }}},
          &error, &failed);
      io::detail::FailWritesForTests(0);
      io::detail::WatchRenamesForTests(nullptr);
      io::detail::UseNamedTemporariesForTests(false);
      if (c.fault == kSecondRenameFails) fs::remove_all(second);
      EXPECT_EQ(written, c.fault == kNone) << error;
      if (c.fault == kNone) {
        EXPECT_EQ(Read("lab.nxp"), "new courseware");
        EXPECT_EQ(Read("lab.htm"), "new page");
        continue;
      }
      EXPECT_EQ(failed, c.failed);
      if (c.fault == kFullOnFirst || c.fault == kFullOnSecond) {
        EXPECT_EQ(error, "磁盘已满，没有剩余的空间");
      }
      if (c.old_pair) {
        EXPECT_EQ(Read("lab.nxp"), "old courseware");
        // The old page made way for the folder that refused the rename.
        const bool page_kept = c.fault != kSecondRenameFails;
        if (page_kept) {
          EXPECT_EQ(Read("lab.htm"), "old page");
        }
        const std::vector<std::string> left =
            page_kept ? std::vector<std::string>{"lab.htm", "lab.nxp"} : std::vector<std::string>{"lab.nxp"};
        EXPECT_EQ(Names(), left);
      } else {
        EXPECT_EQ(Names(), std::vector<std::string>{});
      }
    }
  }
}

// In a folder with the sticky bit (a class's shared folder, /tmp) a user may
// not replace a colleague's file, whatever its mode: the rule is said, not
// a read-only file that is not, and a pair whose second file is the
// colleague's leaves the user's own first file as it was.
TEST_F(Files, AStickyFolderKeepsAnotherUsersFileAndSaysWhy) {
  if (!io::testing::RunsAsRoot()) GTEST_SKIP() << "another user's file can be made only by root";
  ASSERT_EQ(chmod(folder_.c_str(), 01777), 0);
  Write("theirs.exp", "a colleague's lesson");
  ASSERT_EQ(chmod(Path("theirs.exp").c_str(), 0666), 0);
  Write("mine.nxp", "my old courseware");
  ASSERT_EQ(chown(Path("mine.nxp").c_str(), io::testing::kNobodyUser, io::testing::kNobodyGroup), 0);
  io::testing::RunUnprivileged([&] {
    std::string error;
    EXPECT_FALSE(io::WriteFileAtomic(Path("theirs.exp"), std::string_view("mine now"), &error));
    EXPECT_EQ(error, text::kStickyFolderWords);
    size_t failed = 0;
    EXPECT_FALSE(io::WriteFilesAtomic(
        {{Path("mine.nxp"), [](const io::WritePiece& put) { return put("my new courseware", 17); }},
         {Path("theirs.exp"), [](const io::WritePiece& put) { return put("mine now", 8); }}},
        &error, &failed));
    EXPECT_EQ(failed, 1u);
    EXPECT_EQ(error, text::kStickyFolderWords);
  });
  EXPECT_EQ(Read("theirs.exp"), "a colleague's lesson");
  EXPECT_EQ(Read("mine.nxp"), "my old courseware");
  EXPECT_EQ(Names(), (std::vector<std::string>{"mine.nxp", "theirs.exp"}));
}

// A name the disk will not take (NTFS and exFAT refuse ":*?\"<>|") is said
// as such where the call that made the name said EINVAL; the same errno
// anywhere else is said by its number, as nothing tells what it means there.
TEST_F(Files, ANameTheDiskRefusesIsSaidWhereTheNameIsMade) {
  EXPECT_EQ(text::FileErrorWords(EINVAL), "系统错误（错误号 " + std::to_string(EINVAL) + "）");
  EXPECT_EQ(text::FileErrorWords(EAGAIN), "系统错误（错误号 " + std::to_string(EAGAIN) + "）");
  Write("keep.bin", "old");
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporaries" : "unnamed files");
    EXPECT_EXIT(
        {
          io::detail::UseNamedTemporariesForTests(named);
          // Both ways a temporary is given its name: made by name, or an
          // unnamed file linked to one.
          if (!io::testing::RefuseCalls({__NR_linkat, __NR_rename, __NR_renameat, __NR_renameat2}, EINVAL))
            std::_Exit(2);
          std::string error;
          const bool written = io::WriteFileAtomic(Path("keep.bin"), std::string_view("new"), &error);
          std::fprintf(stderr, "%d %s\n", int(written), error.c_str());
          std::_Exit(written ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "0 这个磁盘不接受这样的文件名");
    EXPECT_EQ(Read("keep.bin"), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"keep.bin"});
  }
}

TEST(SafeName, RefusesAnythingButOneComponent) {
  const char* refused[] = {"..\\x", "/etc/x", "a\\..\\b",         "C:\\x", "c:x", "C:", "..", ".", "", "a/b",
                           "a\\b",  "/",      "\\\\server\\share"};
  for (const char* name : refused) EXPECT_FALSE(io::SafeName(name)) << name;
  EXPECT_FALSE(io::SafeName(std::string_view("a\0b", 3)));
  for (const char* name : {"声音.wav", "a.exp", "...", "1:2", "x y"}) EXPECT_EQ(io::SafeName(name), name);
}

TEST(Paths, StoredFormAndParts) {
  EXPECT_EQ(io::FromStoredPath("picture\\a\\1.bmp"), "picture/a/1.bmp");
  EXPECT_EQ(io::ToStoredPath("picture/a/1.bmp"), "picture\\a\\1.bmp");
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"a/b/c.exp", "a/b", "c.exp"}, {"c.exp", "", "c.exp"}, {"/c.exp", "/", "c.exp"}, {"a/", "a", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(io::FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(io::NameOf(c.path), c.name) << c.path;
  }
  EXPECT_EQ(io::JoinPath("a", "b"), "a/b");
  EXPECT_EQ(io::JoinPath("a/", "b"), "a/b");
  EXPECT_EQ(io::JoinPath("a/", "/b"), "a/b");
  EXPECT_EQ(io::JoinPath("", "b"), "b");
  EXPECT_EQ(io::JoinPath("/", "b"), "/b");
}

TEST(ProgramFolder, IsTheFolderOfThisExecutableUnlessOverridden) {
  const std::string exe = io::OwnExecutable();
  EXPECT_EQ(io::NameOf(exe), "platform_io_tests");
  EXPECT_EQ(io::JoinPath(io::ProgramFolder(), "platform_io_tests"), exe);
  EXPECT_NE(io::ProgramFolder().back(), '/');

  io::SetProgramFolderForTests("/opt/torvane/");
  io::SetOwnExecutableForTests("/opt/torvane/player");
  EXPECT_EQ(io::ProgramFolder(), "/opt/torvane");
  EXPECT_EQ(io::OwnExecutable(), "/opt/torvane/player");
  io::SetProgramFolderForTests("");
  io::SetOwnExecutableForTests("");
  EXPECT_EQ(io::OwnExecutable(), exe);
}

TEST(TempFolder, IsPrivateAndStable) {
  const std::string temp = io::TempFolder();
  ASSERT_FALSE(temp.empty());
  struct stat st;
  ASSERT_EQ(stat(temp.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(io::TempFolder(), temp);
}

TEST(TempFolder, SurvivesTheExitOfAForkedChild) {
  const std::string temp = io::TempFolder();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) std::exit(0);  // runs the exit handlers in the child
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(fs::is_directory(temp));
}

// Run as a separate process by TempFolder.RemovedWithItsContentsAtExit: makes
// its own folder, fills it and reports where it is, then exits normally.
TEST(TempFolderChild, ReportsItsFolder) {
  const char* report = std::getenv("TORVANE_TEMP_REPORT");
  if (!report) GTEST_SKIP() << "only run as the child of TempFolder.RemovedWithItsContentsAtExit";
  const std::string temp = io::TempFolder();
  ASSERT_FALSE(temp.empty());
  fs::create_directory(temp + "/sub");
  std::ofstream(temp + "/sub/file.bmp") << "x";
  std::ofstream(report) << temp;
}

TEST(TempFolder, RemovedWithItsContentsAtExit) {
  char templ[] = "/tmp/torvane-io-report-XXXXXX";
  const int fd = mkstemp(templ);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string report = templ;
  const int status = io::testing::RunThisProgramAs("TempFolderChild.ReportsItsFolder", {{"TORVANE_TEMP_REPORT", report}});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(report);
  const std::string temp(std::istreambuf_iterator<char>(in), {});
  fs::remove(report);
  ASSERT_NE(temp.find("torvane-"), std::string::npos) << temp;
  EXPECT_NE(temp, io::TempFolder());
  EXPECT_FALSE(fs::exists(temp));
}

// Run as a separate process by TempFolder.SaysWhereItCouldMakeNoFolder:
// tries to make its folder with /tmp in the place it is given, and reports
// what a program says when it cannot.
TEST(TempFolderChild, ReportsWhyItHasNoFolder) {
  const char* report = std::getenv("TORVANE_NO_FOLDER_REPORT");
  if (!report) GTEST_SKIP() << "only run as the child of TempFolder.SaysWhereItCouldMakeNoFolder";
  io::SetFallbackTempBaseForTests(std::getenv("TORVANE_FALLBACK_BASE"));
  EXPECT_EQ(io::TempFolder(), "");
  std::ofstream(report) << io::TempFolderFailure();
}

// A process that can make no private folder says where it tried and why,
// as a full one is named: $TMPDIR and then /tmp, or /tmp alone.
TEST(TempFolder, SaysWhereItCouldMakeNoFolder) {
  io::testing::TempFolder folder;
  const std::string missing = (folder.path / "missing").string();
  const std::string file = folder.Write("file", "x");
  const struct {
    std::string tmpdir, fallback, said;
  } cases[] = {
      {missing, file,
       "不能在“" + missing + "”中建立临时文件夹：路径中的文件夹不存在；在“" + file + "”中也不能：路径中有一段不是文件夹"},
      {"", missing, "不能在“" + missing + "”中建立临时文件夹：路径中的文件夹不存在"},
      {missing, missing, "不能在“" + missing + "”中建立临时文件夹：路径中的文件夹不存在"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tmpdir + " " + c.fallback);
    EXPECT_EQ(io::testing::ReportOfThisProgramAs("TempFolderChild.ReportsWhyItHasNoFolder", "TORVANE_NO_FOLDER_REPORT",
                                                 {{"TORVANE_FALLBACK_BASE", c.fallback}, {"TMPDIR", c.tmpdir}}),
              c.said);
  }
  // A process that has its folder has nothing to say of one.
  ASSERT_FALSE(io::TempFolder().empty());
  EXPECT_EQ(io::TempFolderFailure(), "不能建立临时文件夹");
}

}  // namespace
