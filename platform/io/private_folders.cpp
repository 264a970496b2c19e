#include "platform/io/private_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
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
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/io/files.h"

namespace io {
namespace {

// How deep a private folder's tree is followed.
constexpr int kDeepest = 64;

// Calls `f` with the name of every entry of the open folder but "." and
// "..". System calls only, nothing allocated: the signal thread uses it
// while the program's other threads are held wherever they stood, a lock of
// the allocator perhaps among what they hold.
template <class F>
void ForEachEntry(int folder, F&& f) {
  alignas(dirent64) char entries[4096];
  ssize_t n = 0;
  while ((n = getdents64(folder, entries, sizeof entries)) > 0) {
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      const char* e = entry->d_name;
      if (!(e[0] == '.' && (e[1] == '\0' || (e[1] == '.' && e[2] == '\0')))) f(e);
    }
  }
}

// Removes `name` in `dir`, and all it holds when it is a folder; as
// ForEachEntry, it allocates nothing.
bool RemoveTreeAt(int dir, const char* name, int depth) {
  if (unlinkat(dir, name, 0) == 0 || errno == ENOENT) return true;
  if (errno != EISDIR || depth == 0) return false;
  const int folder = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return errno == ENOENT;
  ForEachEntry(folder, [&](const char* entry) { RemoveTreeAt(folder, entry, depth - 1); });
  close(folder);
  return unlinkat(dir, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

bool IsPrivateFolderName(std::string_view name) {
  constexpr std::string_view kPrefix = "torvane-";
  return name.size() == kPrefix.size() + 6 && name.starts_with(kPrefix);
}

// The folder at `name` in `dir` when it is a real folder of this user (not a
// link) holding a lock file that can be taken now; the lock stays held
// through `lock_fd` while the folder is removed.
bool TakeAbandoned(int dir, const char* name, int& lock_fd) {
  struct stat st;
  if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    return false;
  const int folder = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return false;
  lock_fd = openat(folder, kPrivateFolderLock, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  close(folder);
  if (lock_fd < 0) return false;
  struct stat lock;
  if (fstat(lock_fd, &lock) != 0 || !S_ISREG(lock.st_mode) || flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    close(lock_fd);
    lock_fd = -1;
    return false;
  }
  return true;
}

int ClearIn(const std::string& base) {
  DIR* d = opendir(base.c_str());
  if (!d) return 0;
  int removed = 0;
  while (const dirent* entry = readdir(d)) {
    if (!IsPrivateFolderName(entry->d_name)) continue;
    int lock_fd = -1;
    if (!TakeAbandoned(dirfd(d), entry->d_name, lock_fd)) continue;
    if (RemoveTreeAt(dirfd(d), entry->d_name, kDeepest)) ++removed;
    close(lock_fd);
  }
  closedir(d);
  return removed;
}

// ---- this process's own folder ----------------------------------------------

struct FolderState {
  // Everything below changes under this lock; see the header for who
  // removes the folder.
  std::mutex mutex;
  std::string path;
  int lock_fd = -1;
  bool elsewhere = false;
  // The process is ending: the folder is removed and none is made again.
  bool closed = false;
  // The process that made the folder: a forked child shares the state but
  // not the folder.
  std::atomic<pid_t> owner{0};
};

// Never destroyed: the signal thread may need it while static objects are
// being torn down at exit.
FolderState& Folder() {
  static FolderState* state = new FolderState;
  return *state;
}

// With the state's lock held. The lock file goes with the folder, still
// held, so no starting program takes a folder half removed for abandoned.
bool RemoveHeld(FolderState& state) {
  if (state.path.empty()) return true;
  bool gone = false;
  // What the program wrote while the folder was going is taken on the next pass.
  for (int pass = 0; pass < 3 && !gone; ++pass) gone = RemoveTreeAt(AT_FDCWD, state.path.c_str(), kDeepest);
  if (state.lock_fd >= 0) close(state.lock_fd);
  state.lock_fd = -1;
  state.path.clear();
  return gone;
}

std::string MakeFolder(const std::string& base) {
  std::string templ = JoinPath(base, "torvane-XXXXXX");
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

// ---- ending on signals ---------------------------------------------------------

constexpr std::array kEndingSignals = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> ending_signal{0};
std::atomic<int> signal_pipe_write{-1};
// The process that installed the handlers: only it has the signal thread.
std::atomic<pid_t> installer{0};

std::mutex request_mutex;
QuitRequest quit_request = nullptr;
void* quit_context = nullptr;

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
    ForEachEntry(tasks, [&](const char* name) {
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

[[noreturn]] void EndNow(int signo) {
  FolderState& state = Folder();
  // Taken before the others are held (none is held with it) and never let
  // go: nothing makes a folder after this one is removed.
  state.mutex.lock();
  state.closed = true;
  // The program would otherwise go on beside this thread, and what it does
  // may make the folder again (the toolkit makes its runtime folder anew
  // whenever it finds it gone).
  if (!state.path.empty()) HoldOtherThreads();
  RemoveHeld(state);
  _exit(128 + signo);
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

void AtExit() {
  FolderState& state = Folder();
  // A forked child that exits must not take its parent's folder with it.
  if (state.owner.load() == getpid()) {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.closed = true;
    RemoveHeld(state);
  }
  // A program that left its loop on a signal ends with that signal's status.
  if (const int signo = ending_signal.load(); signo != 0 && installer.load() == getpid()) {
    std::fflush(nullptr);
    _exit(128 + signo);
  }
}

void InstallEnding() {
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
}

}  // namespace

int LockPrivateFolder(const std::string& folder) {
  // Made under another name and locked before it takes its own, so no one
  // ever sees the folder's lock free while its process lives.
  const std::string fresh = folder + "/" + kPrivateFolderLock + ".new";
  const std::string lock = folder + "/" + kPrivateFolderLock;
  const int fd = open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || std::rename(fresh.c_str(), lock.c_str()) != 0) {
    close(fd);
    unlink(fresh.c_str());
    return -1;
  }
  return fd;
}

int RemoveAbandonedPrivateFolders(const std::string& base) {
  if (!base.empty()) return ClearIn(base);
  std::set<std::string> bases = {"/tmp"};
  if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && *tmpdir) bases.insert(tmpdir);
  int removed = 0;
  for (const std::string& b : bases) removed += ClearIn(b);
  return removed;
}

void EndOnSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    InstallEnding();
    // After the handlers: once a starting program has cleared what killed
    // ones left, a signal ends it as it should.
    RemoveAbandonedPrivateFolders();
  });
}

void SetQuitRequest(QuitRequest request, void* context) {
  std::lock_guard<std::mutex> lock(request_mutex);
  quit_request = request;
  quit_context = context;
}

std::string TempFolder() {
  EndOnSignals();
  FolderState& state = Folder();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.closed) return {};
  if (!state.path.empty()) return state.path;
  const char* base = std::getenv("TMPDIR");
  state.path = MakeFolder(base && *base ? base : "/tmp");
  // An unusable TMPDIR should not leave the program without a folder.
  state.elsewhere = state.path.empty();
  if (state.path.empty()) state.path = MakeFolder("/tmp");
  if (state.path.empty()) return {};
  state.owner.store(getpid());
  state.lock_fd = LockPrivateFolder(state.path);
  return state.path;
}

bool TempFolderMadeElsewhere() {
  FolderState& state = Folder();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.elsewhere;
}

bool RemoveTempFolderNow() {
  FolderState& state = Folder();
  if (state.owner.load() != getpid()) return true;
  std::lock_guard<std::mutex> lock(state.mutex);
  return RemoveHeld(state);
}

}  // namespace io
