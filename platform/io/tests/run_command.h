#pragma once
// A shell command run to its end, for tests that start the built programs.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// The environment variable `name`, or `fallback` when it is unset or empty
// (where a test finds the built programs).
inline std::string EnvOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

// The environment a test starts a window program in, headless, to see what
// it shows (platform/ui/self_close.h): it says so on standard output and
// closes as soon as it has shown what it was started on, however long that
// takes on a loaded machine. The latest it closes is a bound only, well
// within a test's limit; closed by it, the program says first that it had
// not shown it.
inline constexpr char kShowThenClose[] =
    "TORVANE_QUIT_AFTER_SHOWN_MS=0 TORVANE_QUIT_AFTER_MS=60000 TORVANE_REPORT_WINDOW=1 QT_QPA_PLATFORM=offscreen ";

// What a shell command wrote on standard output and how it ended (its wait
// status; -1 when it could not be started).
struct CommandOutcome {
  int status = -1;
  std::string output;
};

inline CommandOutcome RunCommand(const std::string& command) {
  CommandOutcome out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 512> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.output.append(buffer.data(), n);
  out.status = pclose(pipe);
  return out;
}

// What a shell command wrote on each of its streams, and its exit code (-1
// when it could not be started or did not exit). Its standard error passes
// through `errors_file`, a file of the test's own.
struct SplitOutcome {
  int status = -1;
  std::string out, err;
};

inline SplitOutcome RunCommandSplit(const std::string& command, const std::string& errors_file) {
  SplitOutcome run;
  FILE* pipe = popen((command + " 2>'" + errors_file + "'").c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  while (const size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errors_file, std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

// What a shell command held at its peak, in KiB: the largest resident set of
// the shell and of what it ran, as /usr/bin/time -v reports it (0 when it
// could not be started), and its wait status. Its output goes where the
// test's goes.
struct PeakOutcome {
  int status = -1;
  long peak_kib = 0;
};

inline PeakOutcome RunCommandForPeak(const std::string& command) {
  PeakOutcome out;
  const pid_t pid = fork();
  if (pid < 0) return out;
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  struct rusage usage {};
  if (wait4(pid, &out.status, 0, &usage) == pid) out.peak_kib = usage.ru_maxrss;
  return out;
}
