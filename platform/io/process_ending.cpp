#include "platform/io/process_ending.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <time.h>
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
#include "platform/io/atomic_saves.h"
#include "platform/io/tool_messages.h"

namespace io {
namespace {

constexpr std::array kEndingSignals = {SIGTERM, SIGINT, SIGHUP};

constexpr int64_t kNanosecondsPerMillisecond = 1'000'000;

int64_t MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Waits until `deadline` (CLOCK_MONOTONIC, in nanoseconds) or until `over()`
// holds, looking again every millisecond. Each wake is measured against the
// clock: a wake that comes late (a loaded machine, a thread's timer slack)
// leaves less of the wait, never adds to it.
template <typename Over>
void WaitUntil(int64_t deadline, Over over) {
  for (int64_t now = MonotonicNow(); !over() && now < deadline; now = MonotonicNow()) {
    const int64_t next = std::min(deadline, now + kNanosecondsPerMillisecond);
    const timespec until{time_t(next / 1'000'000'000), long(next % 1'000'000'000)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
  }
}

void WaitUntil(int64_t deadline) {
  WaitUntil(deadline, [] { return false; });
}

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

// The ending signals this process handles, and those of them the thread
// that installed the ending had blocked before (what a forked child gets
// back).
sigset_t handled_signals;
sigset_t handled_blocked_before;

// When the grace a loop or a command has after the signal is over, and when
// the ending thread, should it still be running the steps, ends the process
// without them (CLOCK_MONOTONIC, in nanoseconds; 0 before a signal).
std::atomic<int64_t> grace_over{0};
std::atomic<int64_t> ending_deadline{0};
// The thread that keeps that deadline, and the one that writes the last
// words: never held, as the one must outlive a step that does not return
// and the other is to say what the held threads cannot.
std::atomic<pid_t> deadline_keeper{0};
std::atomic<pid_t> words_writer{0};
// SetEndingDeadlineForTests; 0 for kEndingDeadlineMilliseconds.
std::atomic<int> deadline_for_tests{0};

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
  // Begun before it is told: whoever sees EndingHasBegun finds the saves
  // stopped already.
  const size_t count = step_count.load(std::memory_order_acquire);
  for (size_t i = 0; i < count; ++i)
    if (steps[i].begin) steps[i].begin();
  int none = 0;
  ending_signal.compare_exchange_strong(none, signo);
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
  const pid_t keeper = deadline_keeper.load();
  const pid_t writer = words_writer.load();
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
      if (tid <= 0 || tid == self || tid == keeper || tid == writer ||
          std::find(asked.begin(), asked.begin() + count, tid) != asked.begin() + count)
        return;
      if (count < asked.size() && tgkill(getpid(), tid, hold) == 0) {
        asked[count++] = tid;
        more = true;
      }
    });
    close(tasks);
    if (more) WaitUntil(MonotonicNow() + 100 * kNanosecondsPerMillisecond, [count] {
      return held_threads.load() >= int(count);
    });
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

// What a command that did not get to its exit says as it dies: made
// before the steps hold the program's threads (one may hold the
// allocator's lock), by whoever takes the ending, and written with a
// system call only, by a thread of its own.
std::atomic<const tool_messages::UnsaidWords*> last_words{nullptr};

void MakeLastWords() {
  // Never freed: the process ends with it.
  if (!has_loop.load()) last_words.store(new tool_messages::UnsaidWords(tool_messages::UnsaidEndingWords()));
}

// The words handed to the writer, and whether they are all written: a
// standard error that takes nothing (a full pipe nobody reads, a file on a
// disk that has stalled) holds the writer, never the ending.
std::atomic<const std::string*> words_to_write{nullptr};
// When the writer took them (CLOCK_MONOTONIC; 0 before), and whether it has
// written them all.
std::atomic<int64_t> words_taken{0};
std::atomic<bool> words_written{false};

// How long a write of the words is waited for once the writer has taken
// them: a standard error that takes them does so at once, and one that
// takes nothing would hold the ending for as long as it is waited for.
constexpr int64_t kWordsWrittenWithin = 100 * kNanosecondsPerMillisecond;

void WriteWordsWhenHanded() {
  words_to_write.wait(nullptr);
  words_taken.store(MonotonicNow());
  const std::string* words = words_to_write.load();
  for (size_t done = 0; done < words->size();) {
    const ssize_t n = write(STDERR_FILENO, words->data() + done, words->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  words_written.store(true);
  for (;;) pause();
}

// Hands the last words to their writer, once, and waits until they are
// written, no longer than `until` (CLOCK_MONOTONIC) for the writer to take
// them (a loaded machine may be slow to run it), and kWordsWrittenWithin
// for its write.
void SayLastWords(int64_t until) {
  const tool_messages::UnsaidWords* unsaid = last_words.exchange(nullptr);
  // As far as the disk has got by now: a save the ending gave up on may
  // have given its output its name, or be giving it.
  const std::string* words =
      unsaid ? &tool_messages::ChooseUnsaidWords(*unsaid, io::detail::NamingStageForTheWords()) : nullptr;
  if (words && !words->empty() && !io::detail::EndingSaid()) {
    words_to_write.store(words);
    words_to_write.notify_all();
  }
  if (!words_to_write.load()) return;
  WaitUntil(until, [] { return words_taken.load() != 0; });
  if (const int64_t taken = words_taken.load())
    WaitUntil(std::min(until, taken + kWordsWrittenWithin), [] { return words_written.load(); });
}

// How long, past the deadline, the keeper gives the words it hands over.
constexpr int64_t kWordsAfterTheDeadline = 150 * kNanosecondsPerMillisecond;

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
  WaitUntil(MonotonicNow() + int64_t{kSignalGraceMilliseconds} * kNanosecondsPerMillisecond);
  if (CommandDone()) _exit(0);
  DieOf(signo);
}

[[noreturn]] void EndNow(int signo) {
  // A command is let go to its exit for the grace: what it reads or writes
  // stops at its next piece and a save it begins from now on is refused
  // before its first byte, so it gets there at once and says what became
  // of its output before it dies; one busy elsewhere, or held by a disk
  // that has stalled, is ended without it. Its exit then runs the steps
  // and returns its own status when its output has its name. A program
  // with a loop had its grace already.
  if (!has_loop.load()) WaitUntil(grace_over.load(), [] { return ending_runner.load() != kNobody; });
  if (!TakeTheEnding(kEndingThread)) AfterTheExit(signo);
  MakeLastWords();
  RunSteps(true);
  // Asked with the saves closed (a write begun since has failed): a
  // command whose output has its name ends with 0, its messages unsaid.
  if (CommandDone()) _exit(0);
  SayLastWords(ending_deadline.load());
  DieOf(signo);
}

// Keeps the ending's deadline by the clock, however late the ending thread
// runs: a step of the ending thread that does not return (a removal on a
// disk that has stalled, where even a close waits for the disk), words that
// are not taken, or an ending thread that has not yet come to the steps (a
// loaded machine) do not hold the process, which then dies of the signal
// with what is left for the next start and the next write to remove. Only
// the program's own exit, when it took the steps, is left to end as it
// does.
[[noreturn]] void KeepTheDeadline() {
  ending_deadline.wait(0);
  const int64_t at = ending_deadline.load();
  WaitUntil(at);
  // Nobody has the steps yet: the keeper takes them, to run none. Nothing
  // holds the program's threads, so its words may still be made.
  if (TakeTheEnding(kEndingThread)) MakeLastWords();
  if (ending_runner.load() == kEndingThread) {
    if (CommandDone()) _exit(0);
    SayLastWords(MonotonicNow() + kWordsAfterTheDeadline);
    DieOf(ending_signal.load());
  }
  for (;;) pause();
}

void WatchSignals(int fd) {
  WaitForSignal(fd);
  const int64_t signalled = MonotonicNow();
  grace_over.store(signalled + int64_t{kSignalGraceMilliseconds} * kNanosecondsPerMillisecond);
  const int deadline_ms = deadline_for_tests.load();
  ending_deadline.store(signalled + int64_t{deadline_ms > 0 ? deadline_ms : kEndingDeadlineMilliseconds} *
                                        kNanosecondsPerMillisecond);
  ending_deadline.notify_all();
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
  if (asked) WaitUntil(grace_over.load());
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

// A child forked without running a new program has no ending thread: it
// takes the signals on the thread that forked it, as the process did before
// the ending was installed, and so does a program it runs.
void UnblockInChild() {
  sigset_t unblock = handled_signals;
  for (const int signo : kEndingSignals)
    if (sigismember(&handled_blocked_before, signo)) sigdelset(&unblock, signo);
  pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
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
    // A signal the program was started to ignore (nohup, a background job
    // of a script) stays ignored.
    sigemptyset(&handled_signals);
    for (const int signo : kEndingSignals) {
      struct sigaction previous {};
      sigaction(signo, nullptr, &previous);
      if (previous.sa_handler != SIG_IGN) sigaddset(&handled_signals, signo);
    }
    // Taken by the ending thread alone. The kernel gives a signal sent to
    // the process to any thread that does not block it, the main thread
    // first, and a thread waiting in a call that only SIGKILL cuts short (a
    // FUSE disk, NTFS or exFAT, whose driver has stopped) runs no handler
    // until the call returns: the signal would wait as long. Blocked here,
    // before any thread of the program starts, every thread started from
    // here on is born with it blocked.
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &handled_signals, &before);
    sigemptyset(&handled_blocked_before);
    for (const int signo : kEndingSignals)
      if (sigismember(&before, signo)) sigaddset(&handled_blocked_before, signo);
    pthread_atfork(nullptr, nullptr, UnblockInChild);
    // Waited for until it is idle, waiting for a signal: a thread still
    // starting may hold a lock of the allocator, and a child the program
    // forks then (to run something else, or to exit at once) would inherit
    // it held.
    static std::atomic<int> started{0};
    try {
      std::thread([fd = fds[0]] {
        pthread_sigmask(SIG_UNBLOCK, &handled_signals, nullptr);
        started.fetch_add(1);
        started.notify_one();
        WatchSignals(fd);
      }).detach();
      std::thread([] {
        deadline_keeper.store(gettid());
        started.fetch_add(1);
        started.notify_one();
        KeepTheDeadline();
      }).detach();
      std::thread([] {
        words_writer.store(gettid());
        started.fetch_add(1);
        started.notify_one();
        WriteWordsWhenHanded();
      }).detach();
    } catch (const std::system_error&) {
      // Without its threads the process ends on the signals as it would
      // have without us.
      UnblockInChild();
      installer.store(0);
      return;
    }
    for (int now = started.load(); now < 3; now = started.load()) started.wait(now);
    for (const int signo : kEndingSignals) {
      if (!sigismember(&handled_signals, signo)) continue;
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

void SetEndingDeadlineForTests(int milliseconds) { deadline_for_tests.store(milliseconds); }

}  // namespace io
