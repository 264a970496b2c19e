#pragma once
// Test helpers shared by the test programs of several folders: a private
// folder of files a test writes, removed afterwards, and files of the source
// tree read whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace io::testing {

inline std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    char pattern[] = "/tmp/torvane-test-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // Writes NAME (which may lie in subfolders, made as needed) and returns its full path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((path / name).parent_path());
    std::ofstream(path / name, std::ios::binary) << bytes;
    return (path / name).string();
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    return Write(name, std::string(bytes.begin(), bytes.end()));
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path / name); }
};

// A folder of this test program's own for files a test writes under a fixed
// name, made once and removed when the program exits (never by a forked
// child's exit). The shared /tmp will not do: a name left there by another
// user's run (root's, say) belongs to them, and a write of it is refused.
// Ends with a slash, as ::testing::TempDir() does.
inline const std::string& PrivateTempDir() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/torvane-test-XXXXXX";
    const std::string made = mkdtemp(pattern) ? std::string(pattern) + "/" : std::string("/tmp/");
    static const pid_t maker = getpid();
    static std::string removed;
    removed = made;
    if (made != "/tmp/")
      std::atexit([] {
        std::error_code ec;
        if (getpid() == maker) std::filesystem::remove_all(removed, ec);
      });
    return made;
  }();
  return folder;
}

// The source tree: TORVANE_SOURCE when set (CTest sets it); else where the
// build says it lies from the test program (torvane_tests_find_source); else
// three folders up, which is right in a test's own tests/ folder.
inline std::string SourceFolder() {
  const char* source = std::getenv("TORVANE_SOURCE");
  if (source && *source) return source;
#ifdef TORVANE_SOURCE_FROM_TESTS
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return (exe.parent_path() / TORVANE_SOURCE_FROM_TESTS).lexically_normal().string();
#endif
  return "../../..";
}

// A file of the source tree (examples and the like), read whole.
inline std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(SourceFolder() + "/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs this test program again as a child process with a gtest filter and
// more environment, and waits for it: for tests that need a process of their
// own (its private folder, its signals). The child starts with the usual
// actions of the signals that end a session, whatever this process was
// started with. Returns the wait status; a child that outlives `seconds`
// (when given) is killed, and its status says SIGKILL.
inline int RunThisProgramAs(const std::string& filter,
                            const std::vector<std::pair<std::string, std::string>>& environment,
                            int seconds = 0) {
  std::error_code ec;
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
      signal(signo, SIG_DFL);
      sigaddset(&ending, signo);
    }
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    const std::string argument = "--gtest_filter=" + filter;
    execl(exe.c_str(), exe.c_str(), argument.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (seconds > 0) {
    for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited) {
      if (waited == seconds * 100) kill(child, SIGKILL);
      usleep(10'000);
    }
    return status;
  }
  waitpid(child, &status, 0);
  return status;
}

// RunThisProgramAs for a child that writes what it has to say into the file
// the environment's `report` names: what it wrote, or "(status N)" when it
// did not exit with 0.
inline std::string ReportOfThisProgramAs(const std::string& filter, const std::string& report,
                                         std::vector<std::pair<std::string, std::string>> environment) {
  TempFolder folder;
  const std::string path = (folder.path / "report").string();
  environment.emplace_back(report, path);
  const int status = RunThisProgramAs(filter, environment);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(status " + std::to_string(status) + ")";
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes this thread has read so far, as the kernel counts them for it
// (whatever it read them from): what a test of a reader that must not read
// a file's bulk measures.
inline uint64_t BytesReadByThisThread() {
  std::ifstream io("/proc/thread-self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

}  // namespace io::testing
