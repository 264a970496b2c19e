#pragma once
// What a check sees of the file system as a user who is not root sees it,
// whoever runs the tests: root reads a file of mode 0 and enters a folder
// of mode 0, so a test run as root does the check in a child that first
// becomes nobody (uid and gid 65534, no other groups). Every run, as root
// or as a user, then covers what a user meets.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

namespace mech::testing {

inline constexpr uid_t kNobody = 65534;

// What `observe` returns, run as a user who is not root: in place when the
// tests run as one, else in a child that has become nobody, handed back
// through a pipe. Nothing when the child could not become nobody or did
// not finish. What it observes must be reachable by nobody (a folder of
// the test's own made searchable by all).
inline std::optional<std::string> ObservedAsNonRoot(const std::function<std::string()>& observe) {
  if (geteuid() != 0) return observe();
  int ends[2];
  if (pipe(ends) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) {
    close(ends[0]);
    close(ends[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    close(ends[0]);
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
    const std::string seen = observe();
    for (size_t done = 0; done < seen.size();) {
      const ssize_t n = write(ends[1], seen.data() + done, seen.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) _exit(4);
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(ends[1]);
  std::string seen;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(ends[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
  }
  close(ends[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return seen;
}

}  // namespace mech::testing
