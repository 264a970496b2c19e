#pragma once
// Faults a test cannot make happen on the machine's own disks (a name the
// disk refuses, a process table that is full): from the moment this is
// called the process's calls of `call` fail with `error` without reaching
// the kernel. For good, so only in a child (a death test's, a forked one),
// and only for calls nothing else in it makes.
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace io::testing {

inline bool RefuseCalls(std::initializer_list<long> calls, int error) {
  std::vector<sock_filter> filter = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
  // Each listed call jumps over the rest of the list and the allowing
  // return to the refusal at the end.
  unsigned char left = static_cast<unsigned char>(calls.size());
  for (const long call : calls) {
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), left, 0));
    --left;
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)));
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// The calls of `call` whose argument number `arg` (its low 32 bits) is
// `value`, or with `any_bit` has any of its bits set, fail with `error`: a
// fault met by one file alone (a disk error reading a lesson of that
// length, a name its disk refuses) in a program the test starts, the calls
// of its loader and of the shell left alone. Made before a fork; Install
// allocates nothing, for the child of a process with threads.
class CallRefusal {
 public:
  CallRefusal(long call, unsigned arg, uint32_t value, bool any_bit, int error) {
    const unsigned char test = any_bit ? BPF_JSET : BPF_JEQ;
    filter_ = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<unsigned>(offsetof(seccomp_data, args) + 8 * arg)),
        BPF_JUMP(BPF_JMP | test | BPF_K, value, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    program_ = {static_cast<unsigned short>(filter_.size()), filter_.data()};
  }
  bool Install() const {
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program_) == 0;
  }

 private:
  std::vector<sock_filter> filter_;
  sock_fprog program_{};
};

// What `command`, run by sh under `refusal`, wrote on standard output, and
// its wait status (-1 when it could not be started).
struct RefusedOutcome {
  int status = -1;
  std::string output;
};
inline RefusedOutcome RunRefusing(const CallRefusal& refusal, const std::string& command) {
  RefusedOutcome out;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return out;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    if (refusal.Install()) execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_fds[1]);
  char buffer[512];
  for (ssize_t n; pid > 0 && ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR));)
    if (n > 0) out.output.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  if (pid > 0) waitpid(pid, &out.status, 0);
  return out;
}

}  // namespace io::testing
