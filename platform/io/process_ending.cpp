#include "platform/io/process_ending.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/io/folder_entries.h"

namespace io {
namespace {

constexpr std::array kEndingSignals = {SIGTERM, SIGINT, SIGHUP};

std::mutex steps_mutex;
std::array<EndingStep, kMostEndingSteps> steps{};
// Published after its step is in place: the ending reads without the lock.
std::atomic<size_t> step_count{0};

// Who runs the ending's steps: the first to take it.
enum Runner : int { kNobody, kEndingThread, kProgramExit };
std::atomic<int> ending_runner{kNobody};
// Set once the runner has finished every step.
std::atomic<bool> steps_done{false};

std::atomic<int> ending_signal{0};
std::atomic<int> signal_pipe_write{-1};
// The process that installed the handlers: only it has the signal thread.
std::atomic<pid_t> installer{0};

std::mutex request_mutex;
QuitRequest quit_request = nullptr;
void* quit_context = nullptr;
// Set for good by the first quit request: the process has a loop.
std::atomic<bool> has_loop{false};

void OnSignal(int signo) {
  const int saved = errno;
  if (getpid() != installer.load(std::memory_order_relaxed)) {
    // A child forked without running a new program has no signal thread:
    // the signal does what it would have done without us.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signo, &plain, nullptr);
    raise(signo);
    errno = saved;
    return;
  }
  int none = 0;
  ending_signal.compare_exchange_strong(none, signo);
  const size_t count = step_count.load(std::memory_order_acquire);
  for (size_t i = 0; i < count; ++i)
    if (steps[i].begin) steps[i].begin();
  // Nothing else here is safe in a handler; a full pipe already has a byte waiting.
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(signal_pipe_write.load(std::memory_order_relaxed), &byte, 1);
  errno = saved;
}

// Waits until the handler has written to the pipe.
void WaitForSignal(int fd) {
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

// Holds every other thread of the process in a handler that never returns,
// as far as it can: one that keeps the signal blocked, or is stuck in the
// kernel, is waited for a little and then left running.
std::atomic<int> held_threads{0};

void HoldThread(int) {
  held_threads.fetch_add(1);
  for (;;) pause();
}

void HoldOtherThreads() {
  const int hold = SIGRTMIN + 7;
  struct sigaction action {};
  action.sa_handler = HoldThread;
  sigfillset(&action.sa_mask);
  sigaction(hold, &action, nullptr);
  const pid_t self = gettid();
  std::array<pid_t, 512> asked{};
  size_t count = 0;
  // Listed again until no new thread turns up: a thread not yet held may
  // have started another.
  for (bool more = true; more;) {
    more = false;
    const int tasks = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0) return;
    detail::ForEachEntry(tasks, [&](const char* name) {
      pid_t tid = 0;
      for (const char* c = name; *c >= '0' && *c <= '9'; ++c) tid = tid * 10 + (*c - '0');
      if (tid <= 0 || tid == self || std::find(asked.begin(), asked.begin() + count, tid) != asked.begin() + count)
        return;
      if (count < asked.size() && tgkill(getpid(), tid, hold) == 0) {
        asked[count++] = tid;
        more = true;
      }
    });
    close(tasks);
    const timespec millisecond{0, 1'000'000};
    for (int waited = 0; more && held_threads.load() < int(count) && waited < 100; ++waited)
      nanosleep(&millisecond, nullptr);
  }
}

bool TakeTheEnding(Runner runner) {
  int none = kNobody;
  return ending_runner.compare_exchange_strong(none, runner);
}

// Closes every step for good, holds the program's other threads when a step
// asks for it and `may_hold`, and finishes every step.
void RunSteps(bool may_hold) {
  const size_t count = step_count.load(std::memory_order_acquire);
  // Each step is closed before the others are held (none is held with a
  // step's lock) and never let go: nothing is made after it is removed.
  bool hold = false;
  for (size_t i = 0; i < count; ++i) hold = steps[i].close() || hold;
  // The program would otherwise go on beside this thread, and what it does
  // may make again what is removed (the toolkit makes its runtime folder
  // anew whenever it finds it gone).
  if (hold && may_hold) HoldOtherThreads();
  for (size_t i = 0; i < count; ++i) steps[i].finish();
  steps_done.store(true);
  steps_done.notify_all();
}

// Whether the process is a command whose work is done (see the header).
bool CommandDone() {
  if (has_loop.load()) return false;
  const size_t count = step_count.load(std::memory_order_acquire);
  bool done = false;
  for (size_t i = 0; i < count; ++i)
    if (steps[i].done) done = steps[i].done() || done;
  return done;
}

// Ends the process by the signal itself, as it would have ended without
// us, so that its parent (a shell, a script's loop) sees what ended it.
[[noreturn]] void DieOf(int signo) {
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signo, &plain, nullptr);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signo);
  pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
  raise(signo);
  // Only if the signal somehow did not end it: the status a shell gives it.
  _exit(128 + signo);
}

// Ends the process once the exit, which took the steps, has run them: it
// dies or exits by itself then, unless it hangs after them (flushing its
// output into a pipe nobody reads), when it is ended here. It never waits
// on a lock the exit holds.
[[noreturn]] void AfterTheExit(int signo) {
  steps_done.wait(false);
  std::this_thread::sleep_for(std::chrono::milliseconds(kSignalGraceMilliseconds));
  if (CommandDone()) _exit(0);
  DieOf(signo);
}

[[noreturn]] void EndNow(int signo) {
  // A command that has done its work is let go to its exit, which says what
  // it did and returns its own status, for the grace at most; one that
  // begins another output meanwhile has work left, which the ending stops.
  const timespec millisecond{0, 1'000'000};
  for (int waited = 0; waited < kSignalGraceMilliseconds && ending_runner.load() == kNobody && CommandDone(); ++waited)
    nanosleep(&millisecond, nullptr);
  if (!TakeTheEnding(kEndingThread)) AfterTheExit(signo);
  RunSteps(true);
  // Asked again with the saves closed (a write begun since has failed): a
  // command whose output has its name ends with 0, its messages unsaid.
  if (CommandDone()) _exit(0);
  DieOf(signo);
}

void WatchSignals(int fd) {
  WaitForSignal(fd);
  const int signo = ending_signal.load();
  bool asked = false;
  {
    std::lock_guard<std::mutex> lock(request_mutex);
    if (quit_request) {
      quit_request(quit_context);
      asked = true;
    }
  }
  // A loop that was asked ends the program within the grace, and the
  // program's exit ends the process (AtExit) before this thread goes on.
  if (asked) std::this_thread::sleep_for(std::chrono::milliseconds(kSignalGraceMilliseconds));
  EndNow(signo);
}

// A program that left its loop on a signal dies of that signal, what the
// steps remove removed as on the signal thread.
void AtExit() {
  const int signo = ending_signal.load();
  if (signo == 0 || installer.load() != getpid()) return;
  if (!TakeTheEnding(kProgramExit)) {
    // The ending thread has the steps and ends the process: wait for it,
    // held or not, without touching what it closed.
    for (;;) pause();
  }
  RunSteps(false);
  std::fflush(nullptr);
  // A command whose output has its name exits with its own status.
  if (CommandDone()) return;
  DieOf(signo);
}

}  // namespace

void AddEndingStep(EndingStep step) {
  std::lock_guard<std::mutex> lock(steps_mutex);
  const size_t count = step_count.load();
  if (count == steps.size()) {
    std::fprintf(stderr, "io::AddEndingStep: no room for more than %d ending steps\n", kMostEndingSteps);
    std::abort();
  }
  steps[count] = step;
  step_count.store(count + 1, std::memory_order_release);
}

void InstallProcessEnding() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::atexit(AtExit);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    signal_pipe_write.store(fds[1]);
    installer.store(getpid());
    // Waited for until it is idle, waiting for a signal: a thread still
    // starting may hold a lock of the allocator, and a child the program
    // forks then (to run something else, or to exit at once) would inherit
    // it held.
    static std::atomic<bool> watching{false};
    try {
      std::thread([fd = fds[0]] {
        watching = true;
        watching.notify_one();
        WatchSignals(fd);
      }).detach();
    } catch (const std::system_error&) {
      close(fds[0]);
      close(fds[1]);
      return;
    }
    watching.wait(false);
    for (const int signo : kEndingSignals) {
      struct sigaction previous {};
      sigaction(signo, nullptr, &previous);
      // A signal the program was started to ignore (nohup, a background job
      // of a script) stays ignored.
      if (previous.sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = OnSignal;
      sigemptyset(&action.sa_mask);
      for (const int other : kEndingSignals) sigaddset(&action.sa_mask, other);
      action.sa_flags = SA_RESTART;
      sigaction(signo, &action, nullptr);
    }
  });
}

void SetQuitRequest(QuitRequest request, void* context) {
  if (request) has_loop.store(true);
  std::lock_guard<std::mutex> lock(request_mutex);
  quit_request = request;
  quit_context = context;
}

bool EndingHasBegun() { return ending_signal.load(std::memory_order_relaxed) != 0; }

}  // namespace io
