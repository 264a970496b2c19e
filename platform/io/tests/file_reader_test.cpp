// Reading files in parts and with a limit.
#include "platform/io/file_reader.h"

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "platform/io/files.h"
#include "platform/io/testing/unprivileged.h"
#include "platform/io/tests/rewritten_while_read.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/text/file_errors.h"

// Called, when a test sets it, with the path a watch is about to be put
// on (a FileReader's own /proc/self/fd/N): a test changes the file there,
// between the reader's first look at it and its watch.
void (*before_watch)(const char* path) = nullptr;

// Every inotify_add_watch of this test program comes here first.
extern "C" int inotify_add_watch(int fd, const char* path, uint32_t mask) noexcept {
  using Call = int (*)(int, const char*, uint32_t);
  static const Call real = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "inotify_add_watch"));
  if (before_watch) before_watch(path);
  return real(fd, path, mask);
}

namespace {

using io::testing::Bytes;

TEST(ReadFileAtMost, RefusesAFileLongerThanTheLimitByItsSize) {
  io::testing::TempFolder folder;
  const std::string small = folder.Write("small.exp", "0123456789");
  struct Case {
    uint64_t limit;
    io::LimitedRead status;
  } cases[] = {{10, io::LimitedRead::kRead}, {1000, io::LimitedRead::kRead}, {9, io::LimitedRead::kTooLarge}};
  for (const Case& c : cases) {
    const io::LimitedFile read = io::ReadFileAtMost(small, c.limit);
    EXPECT_EQ(read.status, c.status) << c.limit;
    EXPECT_EQ(read.size, 10u) << c.limit;  // refused or not, what a refusal says of it
    EXPECT_EQ(read.bytes, c.status == io::LimitedRead::kRead ? Bytes("0123456789") : std::vector<uint8_t>{});
  }
  // A sparse gigabyte: refused without its bytes being read or held.
  const std::string big = (folder.path / "big.exp").string();
  ASSERT_EQ(truncate(folder.Write("big.exp", "       5.0").c_str(), off_t{1} << 30), 0);
  const io::LimitedFile refused = io::ReadFileAtMost(big, 64 << 20);
  EXPECT_EQ(refused.status, io::LimitedRead::kTooLarge);
  EXPECT_EQ(refused.size, uint64_t{1} << 30);
  // Nothing, a folder and a FIFO cannot be read as documents.
  ASSERT_EQ(mkfifo((folder.path / "fifo").c_str(), 0600), 0);
  for (const char* name : {"missing", "", "fifo"})
    EXPECT_EQ(io::ReadFileAtMost((folder.path / name).string(), 1000).status, io::LimitedRead::kCannotOpen) << name;
  EXPECT_EQ(io::ReadFileAtMost("", 1000).status, io::LimitedRead::kCannotOpen);
}

TEST(FileReader, ReadsOnlyWhatTheFileHolds) {
  io::testing::TempFolder folder;
  const io::FileReader file(folder.Write("player", "programPAYLOAD"));
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Size(), 14u);
  EXPECT_EQ(file.Read(7, 7), Bytes("PAYLOAD"));
  EXPECT_EQ(file.Read(14, 0), std::vector<uint8_t>{});
  EXPECT_EQ(file.Read(7, 8), std::nullopt);
  EXPECT_EQ(file.Read(15, 0), std::nullopt);
  EXPECT_EQ(file.Read(1, UINT64_MAX), std::nullopt);
  const io::FileReader none((folder.path / "none").string());
  EXPECT_FALSE(none.IsOpen());
  EXPECT_EQ(none.Read(0, 0), std::nullopt);
}

// Bytes read into storage of their own (large pages for a large read) are
// the file's, every one of them, and outlive the reader; what the file does
// not hold is refused as Read refuses it.
TEST(FileReader, SharedReadsHoldTheFilesEveryByte) {
  io::testing::TempFolder folder;
  std::vector<uint8_t> pattern(6 * 1024 * 1024 + 7);
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = uint8_t((i * 2654435761u) >> 13);
  const std::string path = folder.Write("lesson.exp", pattern);
  std::optional<io::SharedBytes> kept;
  {
    const io::FileReader file(path);
    ASSERT_TRUE(file.IsOpen());
    struct Case {
      uint64_t offset, count;
    } cases[] = {{0, 0}, {0, 10}, {5, 4096}, {1, (2u << 20) - 1}, {0, 2u << 20}, {3, pattern.size() - 3},
                 {0, pattern.size()}};
    for (const Case& c : cases) {
      const std::optional<io::SharedBytes> shared = file.ReadShared(c.offset, c.count);
      ASSERT_TRUE(shared) << c.offset << " " << c.count;
      ASSERT_EQ(shared->size(), c.count);
      EXPECT_TRUE(std::equal(shared->begin(), shared->end(), pattern.begin() + std::ptrdiff_t(c.offset)))
          << c.offset << " " << c.count;
    }
    EXPECT_EQ(file.ReadShared(1, pattern.size()), std::nullopt);
    EXPECT_EQ(file.ReadShared(pattern.size() + 1, 0), std::nullopt);
    EXPECT_EQ(file.ReadShared(1, UINT64_MAX), std::nullopt);
    kept = file.ReadShared(0, pattern.size());
  }
  ASSERT_TRUE(kept);
  EXPECT_TRUE(std::equal(kept->begin(), kept->end(), pattern.begin(), pattern.end()));

  const io::LimitedSharedFile whole = io::ReadSharedFileAtMost(path, pattern.size());
  EXPECT_EQ(whole.status, io::LimitedRead::kRead);
  EXPECT_TRUE(std::equal(whole.bytes.begin(), whole.bytes.end(), pattern.begin(), pattern.end()));
  const io::LimitedSharedFile refused = io::ReadSharedFileAtMost(path, pattern.size() - 1);
  EXPECT_EQ(refused.status, io::LimitedRead::kTooLarge);
  EXPECT_EQ(refused.size, pattern.size());
  EXPECT_TRUE(refused.bytes.empty());
  EXPECT_EQ(io::ReadSharedFileAtMost((folder.path / "none").string(), 1000).status, io::LimitedRead::kCannotOpen);
}

// A file's stamp tells one file under any of its names from another, and
// the bytes it held from what was written over them, however alike.
TEST(FileReader, StampsTellAFileAndItsVersion) {
  io::testing::TempFolder folder;
  const std::string path = folder.Write("lab.nxp", "version one");
  std::filesystem::create_symlink(path, folder.path / "link.nxp");
  ASSERT_EQ(link(path.c_str(), (folder.path / "hard.nxp").c_str()), 0);  // a change of the file, its count of names
  const io::FileStamp first = io::FileReader(path).Stamp();
  EXPECT_EQ(first.size, 11u);
  for (const char* other : {"link.nxp", "hard.nxp", "./lab.nxp"})
    EXPECT_EQ(io::FileReader((folder.path / other).string()).Stamp(), first) << other;
  EXPECT_NE(io::FileReader(folder.Write("twin.nxp", "version one")).Stamp(), first);
  // The same length written in place, a tick of the file system's clock
  // later, and a new file renamed over it.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  {
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_TRUE(f);
    std::fputs("version two", f);
    std::fclose(f);
  }
  const io::FileStamp rewritten = io::FileReader(path).Stamp();
  EXPECT_NE(rewritten, first);
  std::filesystem::rename(folder.Write("new.nxp", "version one"), path);
  EXPECT_NE(io::FileReader(path).Stamp(), rewritten);
  EXPECT_EQ(io::FileReader((folder.path / "none").string()).Stamp(), io::FileStamp{});
}

// Why a file could not be opened is what its open met, never another
// cause: a loop of links or a folder on the way that may not be entered is
// not a missing file, a FIFO or a folder is no plain file, and a process
// out of descriptors is not refused by a permission. Only what is not there
// is missing. The permissions are checked as a user meets them (a run as
// root checks as nobody).
TEST(FileReader, SaysWhyAFileCouldNotBeOpened) {
  io::testing::TempFolder folder;
  std::filesystem::permissions(folder.path, std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
  const std::string lesson = folder.Write("lesson.exp", "       5.0");
  std::filesystem::create_symlink("loop-b", folder.path / "loop-a");
  std::filesystem::create_symlink("loop-a", folder.path / "loop-b");
  std::filesystem::create_symlink("gone.exp", folder.path / "dangling.exp");
  ASSERT_EQ(mkfifo((folder.path / "fifo.exp").c_str(), 0600), 0);
  std::filesystem::create_directory(folder.path / "folder.exp");
  const struct {
    std::string path, why;
    bool missing;
  } cases[] = {
      {(folder.path / "none.exp").string(), "文件不存在", true},
      {(folder.path / "dangling.exp").string(), "文件不存在", true},
      {(folder.path / "nofolder/lesson.exp").string(), "文件不存在", true},
      {lesson + "/inside.exp", text::PathErrorWords(ENOTDIR), true},
      {(folder.path / "loop-a").string(), text::PathErrorWords(ELOOP), false},
      {(folder.path / "loop-a/lesson.exp").string(), text::PathErrorWords(ELOOP), false},
      {(folder.path / "fifo.exp").string(), text::kNotARegularFile, false},
      {(folder.path / "folder.exp").string(), text::kNotARegularFile, false},
  };
  for (const auto& c : cases) {
    const io::FileReader file(c.path);
    EXPECT_FALSE(file.IsOpen()) << c.path;
    EXPECT_EQ(file.UnreadableReason(), c.why) << c.path;
    EXPECT_EQ(file.Missing(), c.missing) << c.path;
  }
  EXPECT_EQ(io::FileReader(lesson).UnreadableReason(), "");

  // Permissions, as a user meets them: the file's own mode, a folder on
  // the way of mode 0.
  const std::string own = folder.Write("own.exp", "       5.0");
  std::filesystem::permissions(own, std::filesystem::perms::none);
  std::filesystem::create_directory(folder.path / "locked");
  const std::string behind = folder.Write("locked/lesson.exp", "       5.0");
  std::filesystem::permissions(folder.path / "locked", std::filesystem::perms::none);
  io::testing::RunUnprivileged([&] {
    EXPECT_EQ(io::FileReader(own).UnreadableReason(), "没有读取它的权限");
    EXPECT_EQ(io::FileReader(behind).UnreadableReason(), text::PathErrorWords(EACCES));
    EXPECT_FALSE(io::FileReader(behind).Missing());
  });
  std::filesystem::permissions(folder.path / "locked", std::filesystem::perms::owner_all);

  // Out of descriptors: the limit lowered to those open now.
  rlimit was{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &was), 0);
  const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  rlimit low = was;
  low.rlim_cur = rlim_t(probe);  // the lowest free descriptor is past the limit
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  const io::FileReader starved(lesson);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &was), 0);
  close(probe);
  EXPECT_FALSE(starved.IsOpen());
  EXPECT_EQ(starved.UnreadableReason(), text::FileErrorWords(EMFILE));
  EXPECT_FALSE(starved.Missing());
}

// A file that changed since it was opened is told from one that did not:
// cut, grown or written over in place at its own length (its time moved),
// its write time put back or not, whatever happened to its names meanwhile.
// A file whose names alone changed (replaced under its name by a new one,
// removed, given a second name or losing one) is the file opened, whole. A
// read the change cut short says how it changed.
TEST(FileReader, SaysWhetherAFileChangedSinceItWasOpened) {
  io::testing::TempFolder folder;
  const std::string path = folder.Write("lesson.exp", std::string(4096, 'a'));
  // Written long ago, so that a write now moves its time whatever the file
  // system clock's tick.
  const timespec long_ago[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  const auto write_over = [](const std::filesystem::path& name) {
    std::fstream f(name, std::ios::in | std::ios::out | std::ios::binary);
    f << "bbbb";
  };
  const struct {
    const char* what;
    std::function<void()> change;
    std::string why;  // empty: as it was
  } cases[] = {
      {"cut", [&] { std::filesystem::resize_file(path, 100); },
       "它在读取时变了，打开时有 4096 字节，现在有 100 字节"},
      {"grown", [&] { std::ofstream(path, std::ios::app) << "more"; },
       "它在读取时变了，打开时有 4096 字节，现在有 4100 字节"},
      {"written over in place", [&] { write_over(path); },
       "它在读取时变了，在原处被改写了，长度仍是 4096 字节"},
      {"replaced by a new file", [&] { std::filesystem::rename(folder.Write("new.exp", std::string(4096, 'b')), path); },
       ""},
      {"removed", [&] { std::filesystem::remove(path); }, ""},
      // Its change time moves as a write's does; no byte of it was written.
      {"given a second name", [&] { std::filesystem::create_hard_link(path, folder.path / "twin.exp"); }, ""},
      {"given a second name, then losing its first",
       [&] {
         std::filesystem::create_hard_link(path, folder.path / "twin.exp");
         std::filesystem::rename(folder.Write("new.exp", std::string(4096, 'b')), path);
       },
       ""},
      // Its write time put back: the change time moved all the same.
      {"written over in place, its write time put back",
       [&] {
         write_over(path);
         ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), long_ago, 0), 0);
       },
       "它在读取时变了，在原处被改写了，长度仍是 4096 字节"},
      // And a name made for it as well: its names changed, and it was
      // written.
      {"written over in place, its write time put back and a second name made",
       [&] {
         write_over(path);
         ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), long_ago, 0), 0);
         std::filesystem::create_hard_link(path, folder.path / "twin.exp");
       },
       "它在读取时变了，在原处被改写了，长度仍是 4096 字节"},
      {"written over through a second name, its write time put back",
       [&] {
         std::filesystem::create_hard_link(path, folder.path / "twin.exp");
         write_over(folder.path / "twin.exp");
         ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), long_ago, 0), 0);
       },
       "它在读取时变了，在原处被改写了，长度仍是 4096 字节"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(folder.path / "twin.exp");
    folder.Write("lesson.exp", std::string(4096, 'a'));
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), long_ago, 0), 0);
    const io::FileReader file(path);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.ChangedSinceOpened(), "");
    c.change();
    EXPECT_EQ(file.ChangedSinceOpened(), c.why);
    EXPECT_EQ(file.ReadFailure(), "");  // no read has failed
  }
  // The cut one's read, cut short by it.
  folder.Write("lesson.exp", std::string(4096, 'a'));
  const io::FileReader file(path);
  std::filesystem::resize_file(path, 100);
  EXPECT_EQ(file.Read(0, 4096), std::nullopt);
  EXPECT_EQ(file.ReadFailure(), "它在读取时变了，打开时有 4096 字节，现在有 100 字节");
}

// A class opening a courseware while it is saved again reads the old one
// whole: a save of a pair keeps the old courseware under a second name,
// renames the new one over it, renames the page and removes the kept name,
// and a slow disk leaves a reader of the old courseware between any two of
// those steps. None writes a byte of it. The same steps with the old file
// written over in place (its write time put back) are said.
TEST(FileReader, ReadsTheOldCoursewareWhileASaveReplacesIt) {
  io::testing::TempFolder folder;
  const std::string courseware = (folder.path / "lesson.nxp").string();
  const std::string page = (folder.path / "lesson.htm").string();
  const std::string kept = (folder.path / ".lesson.nxp.kept").string();
  const std::string old_bytes(8542, 'o');
  const timespec long_ago[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  const std::function<void()> steps[] = {
      [&] { ASSERT_EQ(link(courseware.c_str(), kept.c_str()), 0); },
      [&] { std::filesystem::rename(folder.Write("new.nxp", std::string(9000, 'n')), courseware); },
      [&] { std::filesystem::rename(folder.Write("new.htm", "<html>"), page); },
      [&] { std::filesystem::remove(kept); },
  };
  const auto fresh = [&] {
    std::filesystem::remove(kept);
    folder.Write("lesson.nxp", old_bytes);
    folder.Write("lesson.htm", "<html>old");
    ASSERT_EQ(utimensat(AT_FDCWD, courseware.c_str(), long_ago, 0), 0);
    io::testing::PastTheTickOf(courseware);
  };
  // A reader between each step and the next: its bytes are the old
  // courseware's.
  for (size_t done = 1; done <= std::size(steps); ++done) {
    SCOPED_TRACE("read after " + std::to_string(done) + " steps");
    fresh();
    const io::FileReader file(courseware);
    ASSERT_TRUE(file.IsOpen());
    const auto head = file.Read(0, 100);
    for (size_t step = 0; step < done; ++step) steps[step]();
    EXPECT_EQ(head, std::optional(std::vector<uint8_t>(100, 'o')));
    EXPECT_EQ(file.Read(0, file.Size()), std::optional(std::vector<uint8_t>(old_bytes.begin(), old_bytes.end())))
        << file.ReadFailure();
    EXPECT_EQ(file.ChangedSinceOpened(), "");
  }
  // Written over through the kept name while the save stands between its
  // steps: said, whichever step came last.
  for (size_t done = 1; done <= 3; ++done) {
    SCOPED_TRACE("written over after " + std::to_string(done) + " steps");
    fresh();
    const io::FileReader file(courseware);
    ASSERT_TRUE(file.IsOpen());
    for (size_t step = 0; step < done; ++step) steps[step]();
    {
      std::fstream f(kept, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(4000);
      f << "x";
    }
    ASSERT_EQ(utimensat(AT_FDCWD, kept.c_str(), long_ago, 0), 0);
    EXPECT_EQ(file.Read(0, file.Size()), std::nullopt);
    EXPECT_EQ(file.ReadFailure(), "它在读取时变了，在原处被改写了，长度仍是 8542 字节");
  }
}

// Every read says a file written over while it is read, however it reads
// it (in part, whole, shared, in pieces, with a limit): the bytes it got
// are no version of the file. The check is the read's own, so that no
// reader of a lab has to remember it. Read again once nothing writes to
// it, the file is read whole.
TEST(FileReader, EveryReadSaysAFileWrittenOverWhileItIsRead) {
  io::testing::TempFolder folder;
  const std::string path = (folder.path / "lesson.exp").string();
  const timespec long_ago[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  const std::string changed = "它在读取时变了，在原处被改写了，长度仍是 4096 字节";
  const auto fresh = [&] {
    std::filesystem::remove(path + ".twin");
    std::filesystem::remove(path);
    folder.Write("lesson.exp", std::string(4096, 'a'));
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), long_ago, 0), 0);
  };
  std::optional<io::testing::RewrittenWhileRead> rewritten(path);
  const struct {
    const char* how;
    std::function<std::string()> read;  // the failure said, "" when it read
  } reads[] = {
      {"in part",
       [&] {
         const io::FileReader f(path);
         return f.Read(100, 10) ? "" : f.ReadFailure();
       }},
      {"shared",
       [&] {
         const io::FileReader f(path);
         return f.ReadShared(0, f.Size()) ? "" : f.ReadFailure();
       }},
      {"in pieces",
       [&] {
         const io::FileReader f(path);
         return f.ReadInPieces(0, f.Size(), [](std::span<const uint8_t>) { return true; }) ? "" : f.ReadFailure();
       }},
      {"with a limit", [&] { return io::ReadFileAtMost(path, 10000).reason; }},
      {"shared with a limit", [&] { return io::ReadSharedFileAtMost(path, 10000).reason; }},
  };
  for (const auto& r : reads) {
    SCOPED_TRACE(r.how);
    fresh();
    EXPECT_EQ(r.read(), changed);
  }
  rewritten.reset();
  fresh();
  const io::LimitedFile whole = io::ReadFileAtMost(path, 10000);
  EXPECT_EQ(whole.status, io::LimitedRead::kRead);
  EXPECT_EQ(whole.bytes, std::vector<uint8_t>(4096, 'a'));
}

// The descriptors of this process that see writes (inotify's).
std::vector<int> WatchDescriptors() {
  std::vector<int> fds;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(e.path(), ec);
    if (!ec && target == "anon_inode:inotify") fds.push_back(std::stoi(e.path().filename().string()));
  }
  return fds;
}

// A file of 4096 bytes last written and changed long ago, or at least
// before the file system's clock last ticked.
std::string OldFile(const io::testing::TempFolder& folder, const std::string& name) {
  const std::string path = folder.Write(name, std::string(4096, 'a'));
  const timespec long_ago[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), long_ago, 0), 0);
  io::testing::PastTheTickOf(path);
  return path;
}

// Written over in place at its own length, its write time put back and a
// second name made for it: its change time moved as a change of names
// alone would move it, and only the watch tells the write.
void WriteOverQuietly(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "b", 1, 2000), 1);
  close(fd);
  const timespec long_ago[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), long_ago, 0), 0);
  std::filesystem::create_hard_link(path, path + ".twin");
}

constexpr char kWrittenOver[] = "它在读取时变了，在原处被改写了，长度仍是 4096 字节";

// The one descriptor that sees writes is made for the first reader and
// kept for the next ones, however many come and go (made and closed for
// each, it cost hundreds of microseconds a reader); it is closed on exec,
// so a program this one starts holds none of it.
TEST(FileReader, KeepsOneWatchDescriptorThatNoProgramItStartsHolds) {
  io::testing::TempFolder folder;
  const std::string path = folder.Write("lesson.exp", "lesson");
  std::vector<int> kept;
  {
    const io::FileReader first(path);
    ASSERT_TRUE(first.IsOpen());
    kept = WatchDescriptors();
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(WatchDescriptors(), kept) << "closed with its last reader";
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(io::FileReader(path).Read(0, 6).has_value());
  EXPECT_EQ(WatchDescriptors(), kept);
  EXPECT_NE(fcntl(kept[0], F_GETFD) & FD_CLOEXEC, 0);
  const io::FileReader open_now(path);
  FILE* child = popen("ls -l /proc/$$/fd", "r");
  ASSERT_NE(child, nullptr);
  std::string listed;
  char buffer[256];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, child)) > 0;) listed.append(buffer, n);
  pclose(child);
  EXPECT_NE(listed.find("->"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("inotify"), std::string::npos) << listed;
}

// A forked child's readers see the writes made to their files, and leave
// those its parent's readers see to the parent: reading from the
// descriptor they share, the child took the parent's news of a write, and
// the parent's reader took a file written over for one whose names alone
// changed.
TEST(FileReader, AForkedChildLeavesItsParentsWritesToItsParent) {
  io::testing::TempFolder folder;
  const std::string path = OldFile(folder, "lesson.exp");
  const std::string other = folder.Write("other.exp", "other");
  const io::FileReader file(path);
  ASSERT_TRUE(file.IsOpen());
  WriteOverQuietly(path);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A reader of its own, which looks for the writes made to its file.
    const io::FileReader mine(other);
    _exit(mine.Read(0, 5).has_value() && mine.ChangedSinceOpened().empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's reader failed";
  EXPECT_EQ(file.ChangedSinceOpened(), kWrittenOver);
}

// A reader is stamped once its watch is made: a file written as it was
// opened is read as the version the watch counts from, not said to have
// changed since it was opened (its length, taken before the write, no
// longer its length).
TEST(FileReader, IsStampedOnceItsWatchIsMade) {
  io::testing::TempFolder folder;
  const std::string path = OldFile(folder, "lesson.exp");
  static std::string grown;
  grown = path;
  before_watch = [](const char*) {
    before_watch = nullptr;
    std::ofstream(grown, std::ios::app) << "more";
  };
  const io::FileReader file(path);
  before_watch = nullptr;
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Size(), 4100u);
  EXPECT_EQ(file.ChangedSinceOpened(), "");
  EXPECT_EQ(file.Read(4096, 4), std::optional(Bytes("more")));
}

// A file last changed seconds before it was opened is read without asking
// the watch while its change time stands: every write moves that time away
// from the stamp's, so a write is told all the same, with its times put
// back or its names changed as well, and a change of names alone is not.
TEST(FileReader, AFileLongUnchangedIsToldChangedAllTheSame) {
  io::testing::TempFolder folder;
  const struct {
    const char* what;
    std::function<void(const std::string&)> change;
    std::string why;
  } cases[] = {
      {"written over in place, its write time put back and a second name made", WriteOverQuietly, kWrittenOver},
      {"cut", [](const std::string& p) { std::filesystem::resize_file(p, 100); },
       "它在读取时变了，打开时有 4096 字节，现在有 100 字节"},
      {"given a second name", [](const std::string& p) { std::filesystem::create_hard_link(p, p + ".twin"); }, ""},
  };
  std::vector<std::string> paths;
  for (size_t i = 0; i < std::size(cases); ++i) paths.push_back(OldFile(folder, std::to_string(i) + ".exp"));
  // Until the clock is well past their last change (two seconds and more).
  struct stat st;
  ASSERT_EQ(stat(paths.back().c_str(), &st), 0);
  for (timespec now{}; clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 && now.tv_sec <= st.st_ctim.tv_sec + 3;) {
    const timespec tenth{0, 100'000'000};
    nanosleep(&tenth, nullptr);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const io::FileReader file(paths[i]);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.Read(0, 4096).has_value());
    cases[i].change(paths[i]);
    EXPECT_EQ(file.ChangedSinceOpened(), cases[i].why);
    EXPECT_EQ(file.Read(0, 10).has_value(), cases[i].why.empty());
  }
}

// The kernel's queue of writes has a bound; past it, the writes made
// meanwhile go untold but for one word that some were lost. That word
// counts as a write to every file watched: a file written over while the
// queue was full is said, not taken for one whose names alone changed.
TEST(FileReader, AFullQueueOfWritesCountsAsAWrite) {
  std::ifstream limit("/proc/sys/fs/inotify/max_queued_events");
  uint64_t most = 0;
  if (!(limit >> most) || most > (uint64_t{1} << 20)) GTEST_SKIP() << "the kernel's queue holds " << most;
  io::testing::TempFolder folder;
  const std::string path = OldFile(folder, "lesson.exp");
  const std::string a = folder.Write("a.exp", "a"), b = folder.Write("b.exp", "b");
  const io::FileReader file(path), reader_a(a), reader_b(b);
  ASSERT_TRUE(file.IsOpen() && reader_a.IsOpen() && reader_b.IsOpen());
  // Writes to two files in turn, which the kernel cannot fold into one.
  const int fd_a = open(a.c_str(), O_WRONLY | O_CLOEXEC), fd_b = open(b.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_TRUE(fd_a >= 0 && fd_b >= 0);
  for (uint64_t i = 0; i <= most; ++i) {
    ASSERT_EQ(pwrite(fd_a, "x", 1, 0), 1);
    ASSERT_EQ(pwrite(fd_b, "x", 1, 0), 1);
  }
  close(fd_a);
  close(fd_b);
  WriteOverQuietly(path);
  EXPECT_EQ(file.ChangedSinceOpened(), kWrittenOver);
}

// The bytes a thread has read so far, as the kernel counts them for it.
uint64_t ThreadReadBytes(pid_t tid) {
  std::ifstream io("/proc/self/task/" + std::to_string(tid) + "/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

// A large file is read by several calls, not one: a signal's handler runs
// only when a call returns, and the kernel ends a read of a regular file
// early for nothing short of SIGKILL, so one call over a 500 MB lesson held
// a Ctrl+C for the whole read. Seen from outside, the reading thread's count
// of bytes read stops part-way through a read.
TEST(FileReader, ReadsALargeFileInCallsASignalCanComeBetween) {
  io::testing::TempFolder folder;
  constexpr uint64_t kSize = uint64_t(128) << 20;
  const std::string path = folder.Write("large.exp", "x");
  ASSERT_EQ(truncate(path.c_str(), off_t(kSize)), 0);
  const io::FileReader file(path);
  ASSERT_TRUE(file.IsOpen());
  std::atomic<pid_t> reader{0};
  std::atomic<bool> go{false}, part_way{false}, done{false};
  std::thread reading([&] {
    reader = gettid();
    while (!go) std::this_thread::yield();
    for (int round = 0; round < 40 && !part_way; ++round) EXPECT_TRUE(file.ReadShared(0, kSize).has_value());
    done = true;
  });
  while (!reader) std::this_thread::yield();
  // Read by this thread: the reader's count holds nothing but its reads.
  const uint64_t base = ThreadReadBytes(reader);
  go = true;
  while (!done && !part_way) {
    const uint64_t read = ThreadReadBytes(reader) - base;
    if (read % kSize != 0) part_way = true;
  }
  reading.join();
  EXPECT_TRUE(part_way) << "every read was one call";
}

}  // namespace
