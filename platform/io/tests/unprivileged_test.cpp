#include "platform/io/testing/unprivileged.h"

#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <sys/syscall.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <set>
#include <string>

#include "platform/io/tests/refused_calls.h"
#include "platform/io/tests/temp_folder.h"

namespace {

// The body meets permissions as a user does, in a folder handed to it, and
// what it finds wrong fails the test here, whoever runs it.
TEST(Unprivileged, TheBodyIsBoundByPermissionsAndItsFailuresAreReportedHere) {
  io::testing::TempFolder folder;
  io::testing::HandToUnprivileged(folder.path);
  const std::string secret = folder.Write("secret", "root's");
  ASSERT_EQ(chmod(secret.c_str(), 0), 0);
  const std::string made = (folder.path / "made").string();
  io::testing::RunUnprivileged([&] {
    EXPECT_NE(geteuid(), 0u);
    EXPECT_NE(getegid(), 0u);
    EXPECT_LT(open(secret.c_str(), O_RDONLY), 0);
    const int fd = open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    EXPECT_GE(fd, 0);
    close(fd);
  });
  struct stat st {};
  ASSERT_EQ(stat(made.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, io::testing::RunsAsRoot() ? io::testing::kNobodyUser : geteuid());

  EXPECT_NONFATAL_FAILURE(io::testing::RunUnprivileged([] { ADD_FAILURE() << "said by the body"; }),
                          "said by the body");
  // A body that dies, or never ends, is said, and a fatal failure ends the
  // child's body: only a child may do these.
  if (io::testing::RunsAsRoot()) {
    EXPECT_NONFATAL_FAILURE(io::testing::RunUnprivileged([] {
      ASSERT_TRUE(false) << "a fatal failure ends the body";
      ADD_FAILURE() << "never reached";
    }), "a fatal failure ends the body");
    EXPECT_NONFATAL_FAILURE(io::testing::RunUnprivileged([] { std::abort(); }), "signal 6");
    EXPECT_NONFATAL_FAILURE(io::testing::RunUnprivileged([] { pause(); }, 1), "did not end within 1 s");
  }
}

// What a root run's child meets is said here and ends the child there: a
// body that throws is a failure, not a child that goes on to run the rest
// of the test program as nobody; a fork that fails is a failure that keeps
// no descriptor open.
TEST(Unprivileged, ABodyThatThrowsOrCannotStartIsAFailureHere) {
  if (!io::testing::RunsAsRoot()) GTEST_SKIP() << "only a root run starts a child for the body";
  EXPECT_NONFATAL_FAILURE(io::testing::RunUnprivileged([] { throw std::runtime_error("thrown by the body"); }, 20),
                          "thrown by the body");
  EXPECT_NONFATAL_FAILURE(io::testing::RunUnprivileged([] { throw 7; }, 20), "no std::exception");
  EXPECT_EXIT(
      {
        // From here on this process can start no other: every clone fails
        // as a process table that is full makes it fail.
        if (!io::testing::RefuseCalls({__NR_clone, __NR_clone3}, EAGAIN)) std::_Exit(2);
        const auto open_descriptors = [] {
          int count = 0;
          for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
          return count;
        };
        const int before = open_descriptors();
        ::testing::TestPartResultArray results;
        {
          ::testing::ScopedFakeTestPartResultReporter keep(
              ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
          io::testing::RunUnprivileged([] { std::_Exit(3); });
        }
        const int after = open_descriptors();
        std::fprintf(stderr, "%d failures, %d descriptors before, %d after\n", results.size(), before, after);
        std::_Exit(results.size() == 1 && after == before ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "1 failures");
}

// Both halves run in a root run, the second as nobody; one otherwise.
TEST(Unprivileged, HereAndUnprivilegedCoversBothUsers) {
  io::testing::TempFolder folder;
  io::testing::HandToUnprivileged(folder.path);
  io::testing::RunHereAndUnprivileged([&] {
    const std::string mine = (folder.path / ("user" + std::to_string(geteuid()))).string();
    const int fd = open(mine.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    EXPECT_GE(fd, 0) << mine;
    close(fd);
  });
  std::set<std::string> users;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path)) users.insert(entry.path().filename());
  const std::set<std::string> expected =
      io::testing::RunsAsRoot() ? std::set<std::string>{"user0", "user65534"}
                                : std::set<std::string>{"user" + std::to_string(geteuid())};
  EXPECT_EQ(users, expected);
}

}  // namespace
