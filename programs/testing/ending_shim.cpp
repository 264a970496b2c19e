// Loaded (LD_PRELOAD) into a program a test starts, to end it at the point
// the test names, every time, rather than at a time that may fall anywhere:
// TORVANE_END_AT names a piece of a path, and the first write into a file
// whose path holds it, or the first opening for reading of one, puts
// SIGTERM to the process and goes on only once the ending has begun, as a
// signal that lands just there would. With TORVANE_END_AT_READ=N, it is
// the Nth positioned read (pread) of such a file instead, wherever the
// program stands in its reading of it. TORVANE_TIMER_SLACK_NS, when given,
// makes every timer of the process wake as late as that, as on a loaded
// machine. TORVANE_END_ON=open leaves the writes alone: the signal lands
// only at the first opening for reading, of a file the program wrote
// before it reads it back.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using WriteCall = ssize_t (*)(int, const void*, size_t);
using PreadCall = ssize_t (*)(int, void*, size_t, off_t);
using OpenCall = int (*)(const char*, int, ...);
using OpenAtCall = int (*)(int, const char*, int, ...);

WriteCall real_write = nullptr;
OpenCall real_open = nullptr;
OpenCall real_open64 = nullptr;
OpenAtCall real_openat = nullptr;
OpenAtCall real_openat64 = nullptr;
PreadCall real_pread = nullptr;
PreadCall real_pread64 = nullptr;
const char* end_at = nullptr;
long end_at_read = 0;  // 0: at the first write or opening, not at a read
std::atomic<long> reads{0};
bool on_writes = true;

std::atomic<bool> signalled{false};
std::atomic<bool> ending_begun{false};

__attribute__((constructor)) void Load() {
  real_write = reinterpret_cast<WriteCall>(dlsym(RTLD_NEXT, "write"));
  real_open = reinterpret_cast<OpenCall>(dlsym(RTLD_NEXT, "open"));
  real_open64 = reinterpret_cast<OpenCall>(dlsym(RTLD_NEXT, "open64"));
  real_openat = reinterpret_cast<OpenAtCall>(dlsym(RTLD_NEXT, "openat"));
  real_openat64 = reinterpret_cast<OpenAtCall>(dlsym(RTLD_NEXT, "openat64"));
  real_pread = reinterpret_cast<PreadCall>(dlsym(RTLD_NEXT, "pread"));
  real_pread64 = reinterpret_cast<PreadCall>(dlsym(RTLD_NEXT, "pread64"));
  const char* at = std::getenv("TORVANE_END_AT");
  end_at = at && *at ? at : nullptr;
  if (const char* read = std::getenv("TORVANE_END_AT_READ")) end_at_read = std::strtol(read, nullptr, 10);
  const char* on = std::getenv("TORVANE_END_ON");
  on_writes = !(on && std::strcmp(on, "open") == 0);
  if (const char* slack = std::getenv("TORVANE_TIMER_SLACK_NS"))
    prctl(PR_SET_TIMERSLACK, std::strtoul(slack, nullptr, 10));
}

bool IsPipe(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
}

// Puts SIGTERM to the process once, and waits until its ending has begun:
// the ending's handler, once it has, writes a single byte 1 to a pipe of
// its own (seen in Write below).
void EndHere() {
  if (signalled.exchange(true)) return;
  kill(getpid(), SIGTERM);
  const timespec millisecond{0, 1'000'000};
  for (int waited = 0; !ending_begun.load() && waited < 30'000; ++waited) nanosleep(&millisecond, nullptr);
}

bool Named(const char* path) { return end_at && path && std::strstr(path, end_at); }

bool FileNamed(int fd) {
  if (!end_at || fd <= STDERR_FILENO) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[4096];
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return Named(path);
}

void BeforeOpening(const char* path, int flags) {
  if (!signalled.load() && end_at_read == 0 && (flags & O_ACCMODE) == O_RDONLY && Named(path)) EndHere();
}

void BeforeReading(int fd) {
  if (end_at_read > 0 && !signalled.load() && FileNamed(fd) && ++reads == end_at_read) EndHere();
}

// Whether a call to open takes a mode: only then is one there to read.
bool TakesMode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

}  // namespace

// The mode an open call was given, when it takes one.
#define MODE_OF(flags)                                \
  mode_t mode = 0;                                    \
  if (TakesMode(flags)) {                             \
    va_list args;                                     \
    va_start(args, flags);                            \
    mode = va_arg(args, mode_t);                      \
    va_end(args);                                     \
  }

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  if (signalled.load() && size == 1 && *static_cast<const char*>(data) == 1 && IsPipe(fd)) {
    const ssize_t n = real_write(fd, data, size);
    ending_begun.store(true);
    return n;
  }
  if (on_writes && !signalled.load() && end_at_read == 0 && size > 0 && FileNamed(fd)) EndHere();
  return real_write(fd, data, size);
}

extern "C" ssize_t pread(int fd, void* into, size_t size, off_t offset) {
  BeforeReading(fd);
  return real_pread(fd, into, size, offset);
}

extern "C" ssize_t pread64(int fd, void* into, size_t size, off_t offset) {
  BeforeReading(fd);
  return real_pread64(fd, into, size, offset);
}

extern "C" int open(const char* path, int flags, ...) {
  MODE_OF(flags);
  BeforeOpening(path, flags);
  return real_open(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  MODE_OF(flags);
  BeforeOpening(path, flags);
  return real_open64(path, flags, mode);
}

extern "C" int openat(int dir, const char* path, int flags, ...) {
  MODE_OF(flags);
  BeforeOpening(path, flags);
  return real_openat(dir, path, flags, mode);
}

extern "C" int openat64(int dir, const char* path, int flags, ...) {
  MODE_OF(flags);
  BeforeOpening(path, flags);
  return real_openat64(dir, path, flags, mode);
}
