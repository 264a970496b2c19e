#include "platform/io/appended_payload.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/testing/unprivileged.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/io/atomic_saves.h"

namespace {

using io::testing::Bytes;

std::string Text(std::span<const uint8_t> s) { return {s.begin(), s.end()}; }

TEST(AppendedPayload, ReadsBackTheBlocksInOrderIncludingEmptyOnes) {
  io::PayloadWriter w;
  w.Add(std::string_view("names\r\n"));
  w.Add(std::string_view(""));
  w.Add(std::string_view("experiment"));
  const std::vector<uint8_t> program = Bytes("\x7f" "ELF-program");
  const std::vector<uint8_t> file = w.Bind(program);
  ASSERT_EQ(file.size(), program.size() + 4 + 7 + 4 + 4 + 10 + 4);

  auto r = io::PayloadReader::Open(file);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Offset(), program.size());
  EXPECT_EQ(Text(*r->Next()), "names\r\n");
  EXPECT_TRUE(r->Next()->empty());
  EXPECT_EQ(Text(*r->Next()), "experiment");
  EXPECT_EQ(r->Remaining(), 0u);
  EXPECT_FALSE(r->Next());  // the offset itself is never read as a block
}

TEST(AppendedPayload, NegativeCountIsAnEmptyBlock) {
  std::vector<uint8_t> file = Bytes("prog");
  for (uint8_t b : {0xFF, 0xFF, 0xFF, 0xFF}) file.push_back(b);  // -1
  for (uint8_t b : {4, 0, 0, 0}) file.push_back(b);
  auto r = io::PayloadReader::Open(file);
  ASSERT_TRUE(r);
  auto block = r->Next();
  ASSERT_TRUE(block);
  EXPECT_TRUE(block->empty());
}

TEST(AppendedPayload, RefusesOffsetsAndCountsOutsideTheFile) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"too short", {1, 2, 3}, false},
      {"offset past the end", {'a', 'b', 9, 0, 0, 0}, false},
      {"negative offset", {'a', 'b', 0xFE, 0xFF, 0xFF, 0xFF}, false},
      {"offset into its own four bytes", {'a', 'b', 3, 0, 0, 0}, false},
      {"offset at the last four bytes", {'a', 'b', 2, 0, 0, 0}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(io::PayloadReader::Open(c.file).has_value(), c.opens) << c.what;

  // A count running past the payload, and one reaching into the offset bytes.
  for (uint8_t count : {0x7F, 3}) {
    std::vector<uint8_t> file = {count, 0, 0, 0, 'x', 'y', 0, 0, 0, 0};
    auto r = io::PayloadReader::Open(file);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->Next()) << int(count);
  }
  // A count cut short by the end.
  std::vector<uint8_t> file = {5, 0, 0, 0, 0, 0};
  auto r = io::PayloadReader::Open(file);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->Next());
}

TEST(AppendedPayload, WriteExecutableMakesARunnableFile) {
  io::testing::TempFolder folder;
  const std::string path = (folder.path / "player").string();
  const mode_t old_mask = umask(022);
  ASSERT_TRUE(io::WriteExecutable(path, Bytes("#!/bin/sh\n")));
  umask(old_mask);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(*io::ReadFile(path), Bytes("#!/bin/sh\n"));
}

// Bound a piece at a time, files read as they are written, a payload is the
// file PayloadWriter binds in memory, and as runnable; a file that no longer
// holds what it held when it was opened fails the write and leaves the old
// bound file as it was, the file cut pointed to.
TEST(AppendedPayload, BoundFromOpenFilesAsInMemory) {
  io::testing::TempFolder folder;
  std::string large(3 << 20, 'x');
  for (size_t k = 0; k < large.size(); k += 4099) large[k] = char(k >> 12);
  const auto program = std::make_shared<io::FileReader>(folder.Write("player", "\x7f" "ELF-program"));
  const auto text = std::make_shared<const io::FileReader>(folder.Write("text", large));
  const auto empty = std::make_shared<const io::FileReader>(folder.Write("empty", ""));
  io::PayloadFileWriter pieces;
  io::PayloadWriter whole;
  pieces.Add(text);
  whole.Add(large);
  pieces.Add(std::vector<uint8_t>());
  whole.Add(std::string_view(""));
  pieces.Add(Bytes("BM-picture"));
  whole.Add(std::string_view("BM-picture"));
  pieces.Add(empty);
  whole.Add(std::string_view(""));
  const std::string path = (folder.path / "bound").string();
  std::string error;
  ASSERT_TRUE(pieces.WriteExecutable(path, *program, &error)) << error;
  EXPECT_EQ(*io::ReadFile(path), whole.Bind(*io::ReadFile((folder.path / "player").string())));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  std::filesystem::resize_file(folder.path / "text", large.size() - 1);
  const io::FileReader* unread = nullptr;
  EXPECT_FALSE(pieces.WriteExecutable(path, *program, &error, &unread));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(unread, text.get()) << "the file cut is not the one said";
  EXPECT_EQ(*io::ReadFile(path), whole.Bind(*io::ReadFile((folder.path / "player").string())));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 4);
}

// The mode the temporary has at the moment it takes the target's name, -1
// when it was not seen.
int mode_at_rename = -1;

void NoteModeAtRename(const char* temporary, const char*) {
  struct stat st {};
  mode_at_rename = stat(temporary, &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A bound program has the user's permissions: a new one is runnable by
// whom the umask lets run it, one it replaces keeps its mode (a private
// 0700 player stays private, a set-user-ID one keeps the bit a write would
// clear) with execute added wherever it gives read. Whoever finds it under its name finds it so from the first
// moment: the name is never visible on a file of another mode.
TEST(AppendedPayload, WriteExecutableHasTheUsersPermissionsFromTheMomentItTakesItsName) {
  io::testing::TempFolder folder;
  const struct {
    const char* name;
    mode_t umask;
    int old_mode;  // -1: no file there yet
    bool through_link;
    mode_t expected;
  } cases[] = {
      {"new", 022, -1, false, 0755},         {"private new", 077, -1, false, 0700},
      {"group new", 002, -1, false, 0775},   {"private", 022, 0700, false, 0700},
      {"set-user-ID", 077, 04755, false, 04755}, {"linked", 022, 0750, true, 0750},
      // A player written over a file anyone could read starts for whoever
      // could read it.
      {"readable by all", 077, 0644, false, 0755}, {"group readable", 022, 0640, false, 0750},
      {"owner only", 022, 0600, false, 0700},     {"written only", 022, 0200, false, 0200},
  };
  io::detail::WatchRenamesForTests(NoteModeAtRename);
  // A user's write clears the set-ID bits, root's does not, so the mode
  // set after the bytes is seen only by a user: a root run is a user's too.
  io::testing::HandToUnprivileged(folder.path);
  io::testing::RunHereAndUnprivileged([&] {
    const std::string own = std::to_string(geteuid()) + "/";
    std::filesystem::create_directory(folder.path / own);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      std::string path = (folder.path / own / c.name).string();
      if (c.old_mode >= 0) {
        const std::string file = folder.Write(own + c.name + (c.through_link ? ".target" : ""), "old\n");
        ASSERT_EQ(chmod(file.c_str(), mode_t(c.old_mode)), 0);
        if (c.through_link) std::filesystem::create_symlink(file, path);
      }
      mode_at_rename = -1;
      const mode_t old_mask = umask(c.umask);
      const bool written = io::WriteExecutable(path, Bytes("#!/bin/sh\n"));
      umask(old_mask);
      ASSERT_TRUE(written);
      EXPECT_EQ(mode_at_rename, int(c.expected)) << std::oct << mode_at_rename;
      struct stat st {};
      ASSERT_EQ(stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << (st.st_mode & 07777);
    }
  });
  io::detail::WatchRenamesForTests(nullptr);
}

// A file of another user that root replaces stays that user's, with its
// mode, set-ID bits included (they run as whom they ran as before): a
// user's lesson resaved with sudo is still theirs to read. A user who may
// not give the file back to its owner makes it theirs, and then a
// set-user-ID program loses the bits that would make it run as them.
TEST(AppendedPayload, AReplacedFileKeepsItsOwnerWhereTheWriterMaySetIt) {
  // Root-only: a user cannot become root, and only root gives a file to another user.
  if (geteuid() != 0) GTEST_SKIP() << "root-only: making another user's file takes root";
  io::testing::TempFolder folder;
  ASSERT_EQ(chmod(folder.path.c_str(), 0777), 0);
  const struct {
    const char* name;
    mode_t old_mode;
    bool program;
    uid_t writer;  // 0: root itself, else nobody
    uid_t owner;
    mode_t expected;
  } cases[] = {
      {"lesson.exp", 0600, false, 0, 12345, 0600},
      {"player", 06755, true, 0, 12345, 06755},
      {"theirs", 06755, true, io::testing::kNobodyUser, io::testing::kNobodyUser, 0755},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.Write(c.name, "old\n");
    ASSERT_EQ(chown(path.c_str(), 12345, 12345), 0);
    ASSERT_EQ(chmod(path.c_str(), c.old_mode), 0);
    const auto write = [&] {
      EXPECT_TRUE(c.program ? io::WriteExecutable(path, Bytes("#!/bin/sh\n"))
                            : io::WriteFileAtomic(path, std::string_view("lesson")));
    };
    if (c.writer == 0)
      write();
    else
      io::testing::RunUnprivileged(write);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.owner);
    EXPECT_EQ(st.st_gid, c.writer ? c.writer : 12345u);
    EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << (st.st_mode & 07777);
  }
}

}  // namespace
