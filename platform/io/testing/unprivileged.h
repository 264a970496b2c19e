#pragma once
// Permissions do not bind root, and a user cannot become root: a test of what
// permissions refuse, or of what a write does to a mode as a user's write
// does (the kernel drops set-ID bits on a user's write, never on root's),
// would otherwise be run by only one of the users a test run may have. Here
// a test run as root runs such a body again, or only, as the unprivileged
// user `nobody`, in a forked child whose failures are reported in this
// process with their file and line; a test run by any other user runs it
// in place, as that user.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

namespace io::testing {

// The unprivileged user and group a root run drops to.
inline constexpr uid_t kNobodyUser = 65534;
inline constexpr gid_t kNobodyGroup = 65534;

inline bool RunsAsRoot() { return geteuid() == 0; }

// Gives a test's own folder (a mkdtemp folder, private to root) to the user a
// body runs as, so that the body may make and remove its files there: to
// `nobody` in a root run, a no-op otherwise. The folders above it must let
// every user pass, as /tmp does.
inline void HandToUnprivileged(const std::filesystem::path& folder) {
  if (!RunsAsRoot()) return;
  ASSERT_EQ(chown(folder.c_str(), kNobodyUser, kNobodyGroup), 0) << folder << ": " << std::strerror(errno);
}

namespace detail {

// The failures the child met, sent to the parent each as FILE \x1f LINE \x1f
// MESSAGE \x1e; how many there were.
inline int SendFailures(int fd, const ::testing::TestPartResultArray& results) {
  std::string sent;
  int failures = 0;
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& result = results.GetTestPartResult(i);
    if (!result.failed()) continue;
    ++failures;
    sent += std::string(result.file_name() ? result.file_name() : "") + '\x1f' +
            std::to_string(result.line_number()) + '\x1f' + result.message() + '\x1e';
  }
  for (size_t at = 0; at < sent.size();) {
    const ssize_t n = write(fd, sent.data() + at, sent.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    at += size_t(n);
  }
  return failures;
}

// Reports in this process the failures a child sent: each record at its own
// file and line.
inline void ReportChildFailures(const std::string& sent) {
  size_t begin = 0;
  for (size_t end; (end = sent.find('\x1e', begin)) != std::string::npos; begin = end + 1) {
    const std::string record = sent.substr(begin, end - begin);
    const size_t a = record.find('\x1f'), b = a == std::string::npos ? a : record.find('\x1f', a + 1);
    if (b == std::string::npos) {
      ADD_FAILURE() << "as nobody: " << record;
      continue;
    }
    const std::string file = record.substr(0, a);
    const int line = std::atoi(record.substr(a + 1, b - a - 1).c_str());
    ADD_FAILURE_AT(file.empty() ? "unknown" : file.c_str(), line) << "as nobody: " << record.substr(b + 1);
  }
}

}  // namespace detail

// Runs `body` as an unprivileged user: here when this process is not root;
// else in a forked child that has dropped every group and become `nobody`,
// waited for up to `seconds`. The body's files must be where nobody may go
// (HandToUnprivileged); it runs in a copy of this process, so what it
// changes in memory is not seen here, and it ends without exit handlers.
// The child's failures are reported here as non-fatal ones (a fatal one has
// ended the body there), and so is a child that died or did not end, and a
// body that threw: the child then ends there, never going on to run the
// rest of the test program as nobody.
inline void RunUnprivileged(const std::function<void()>& body, int seconds = 50) {
  if (!RunsAsRoot()) {
    body();
    return;
  }
  int report[2];
  ASSERT_EQ(pipe2(report, O_CLOEXEC), 0) << std::strerror(errno);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    FAIL() << "could not start the body as nobody: " << std::strerror(error);
  }
  if (child == 0) {
    close(report[0]);
    // Every failure the body meets, on any thread, is kept here whatever
    // was reporting them in the parent when it forked, and sent to the parent.
    ::testing::TestPartResultArray results;
    {
      ::testing::ScopedFakeTestPartResultReporter keep_all(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
      ::testing::ScopedFakeTestPartResultReporter keep_this(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      if (setgroups(0, nullptr) != 0 || setgid(kNobodyGroup) != 0 || setuid(kNobodyUser) != 0 || getuid() == 0) {
        ADD_FAILURE() << "could not become nobody: " << std::strerror(errno);
      } else {
        try {
          body();
        } catch (const std::exception& e) {
          ADD_FAILURE() << "the body threw: " << e.what();
        } catch (...) {
          ADD_FAILURE() << "the body threw something that is no std::exception";
        }
      }
    }
    const int failures = detail::SendFailures(report[1], results);
    std::fflush(nullptr);
    _exit(failures != 0 ? 1 : 0);
  }
  close(report[1]);
  std::string sent;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool timed_out = false;
  for (char buffer[4096];;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd p{report[0], POLLIN, 0};
    const int ready = poll(&p, 1, int(std::max<int64_t>(0, left.count())));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timed_out = true;
      kill(child, SIGKILL);
      break;
    }
    const ssize_t n = read(report[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent.append(buffer, size_t(n));
  }
  close(report[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  detail::ReportChildFailures(sent);
  if (timed_out) {
    ADD_FAILURE() << "the body run as nobody did not end within " << seconds << " s";
  } else if (WIFSIGNALED(status)) {
    ADD_FAILURE() << "the body run as nobody was ended by signal " << WTERMSIG(status);
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && sent.empty()) {
    ADD_FAILURE() << "the body run as nobody failed (exit " << WEXITSTATUS(status) << ") without saying why";
  }
}

// Runs `body` here and, when here is root, again as nobody: for a behaviour
// that differs by who runs it, so that every run covers both.
inline void RunHereAndUnprivileged(const std::function<void()>& body) {
  body();
  if (RunsAsRoot()) RunUnprivileged(body);
}

}  // namespace io::testing
