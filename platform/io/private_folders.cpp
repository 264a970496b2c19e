#include "platform/io/private_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/io/files.h"
#include "platform/io/folder_entries.h"
#include "platform/io/process_ending.h"
#include "platform/text/cp936.h"
#include "platform/io/atomic_saves.h"
#include "platform/text/file_errors.h"

namespace io {
namespace {

// How deep a private folder's tree is followed.
constexpr int kDeepest = 64;

using detail::RemoveTreeAt;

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

// ---- what the toolkit is given -------------------------------------------------

// A path in which no folder can be made, by root either: the toolkit's
// runtime folder built from it ("/dev/null/runtime-root") fails as it
// should, where one built from a TMPDIR that does not exist ("" as the
// toolkit reads it) landed at the root of the file system.
constexpr char kNoFolderHere[] = "/dev/null";

struct ToolkitEnvironment {
  std::mutex mutex;
  std::vector<GivenVariable> given;
  bool withheld = false;
};

ToolkitEnvironment& Toolkit() {
  static ToolkitEnvironment* state = new ToolkitEnvironment;
  return *state;
}

std::optional<std::string> Variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Sets `name` for the toolkit, keeping the value the process was given.
void SetForTheToolkit(const std::string& name, const std::string& value) {
  ToolkitEnvironment& toolkit = Toolkit();
  std::lock_guard<std::mutex> lock(toolkit.mutex);
  bool kept = false;
  for (const GivenVariable& g : toolkit.given) kept = kept || g.name == name;
  if (!kept) toolkit.given.push_back({name, Variable(name)});
  setenv(name.c_str(), value.c_str(), 1);
}

// $TMPDIR as the process was given it ("" for none), whatever the toolkit
// was given since.
std::string GivenTmpdir() {
  ToolkitEnvironment& toolkit = Toolkit();
  std::lock_guard<std::mutex> lock(toolkit.mutex);
  for (const GivenVariable& g : toolkit.given) {
    if (g.name == "TMPDIR") return g.value.value_or("");
  }
  return Variable("TMPDIR").value_or("");
}

// ---- this process's own folder ----------------------------------------------

struct FolderState {
  // Everything below changes under this lock; see the header for who
  // removes the folder.
  std::mutex mutex;
  std::string path;
  int lock_fd = -1;
  bool elsewhere = false;
  // The folders the last attempt that made none tried, and why each failed.
  std::vector<std::pair<std::string, int>> tried;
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

// Where a private folder is made when $TMPDIR gives none.
std::string& FallbackBase() {
  static std::string* base = new std::string("/tmp");
  return *base;
}

// The folder made in `base`, or "" with why in `tried`.
std::string MakeFolder(const std::string& base, std::vector<std::pair<std::string, int>>& tried) {
  std::string templ = JoinPath(base, "torvane-XXXXXX");
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data())) return std::string(buf.data());
  tried.emplace_back(base, errno);
  return {};
}

// ---- what the process's ending removes ----------------------------------------

// Taken for good: nothing makes a folder after this one is removed. The
// other threads are held while it goes when there is one (the toolkit makes
// its runtime folder anew whenever it finds it gone).
bool CloseFolderForGood() {
  FolderState& state = Folder();
  state.mutex.lock();
  state.closed = true;
  // A forked child that ends must not take its parent's folder with it.
  if (state.owner.load() != getpid()) state.path.clear();
  return !state.path.empty();
}

void RemoveClosedFolder() { RemoveHeld(Folder()); }

// A program that ends normally removes its folder; one ending on a signal
// has it removed by the ending's steps.
void RemoveFolderAtExit() {
  FolderState& state = Folder();
  if (state.owner.load() != getpid()) return;
  std::lock_guard<std::mutex> lock(state.mutex);
  state.closed = true;
  RemoveHeld(state);
}

bool ClosePendingSavesForGood() {
  io::detail::ClosePendingSaves();
  return false;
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
  if (const std::string tmpdir = GivenTmpdir(); !tmpdir.empty()) bases.insert(tmpdir);
  int removed = 0;
  for (const std::string& b : bases) removed += ClearIn(b);
  return removed;
}

void EndOnSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    AddEndingStep({CloseFolderForGood, RemoveClosedFolder});
    // A save cut by the signal leaves neither its temporary nor a half
    // made file: its rename came before the signal landed and its file is
    // whole, or the temporary goes and the old file stays.
    // A command whose output has its name by then has done its work.
    AddEndingStep({ClosePendingSavesForGood, io::detail::RemovePendingSaves, io::detail::BeginEnding,
                   io::detail::OutputHasItsName});
    InstallProcessEnding();
    // Registered after the ending's own, so it runs before it.
    std::atexit(RemoveFolderAtExit);
    // After the handlers: once a starting program has cleared what killed
    // ones left, a signal ends it as it should.
    RemoveAbandonedPrivateFolders();
  });
}

void UsePrivateFolderAsRuntimeFolder() {
  if (const char* given = std::getenv("XDG_RUNTIME_DIR"); given && *given) return;
  const std::string folder = TempFolder();
  if (!folder.empty()) {
    SetForTheToolkit("XDG_RUNTIME_DIR", folder);
    return;
  }
  SetForTheToolkit("TMPDIR", kNoFolderHere);
  std::lock_guard<std::mutex> lock(Toolkit().mutex);
  Toolkit().withheld = true;
}

bool RuntimeFolderWithheld() {
  std::lock_guard<std::mutex> lock(Toolkit().mutex);
  return Toolkit().withheld;
}

std::vector<GivenVariable> VariablesAsGiven() {
  std::lock_guard<std::mutex> lock(Toolkit().mutex);
  return Toolkit().given;
}

std::vector<std::string> EnvironmentAsGiven(const std::vector<std::string>& env,
                                            const std::vector<GivenVariable>& given) {
  std::vector<std::string> out;
  std::set<std::string> put;
  for (const std::string& entry : env) {
    const std::string name = entry.substr(0, entry.find('='));
    const auto g = std::find_if(given.begin(), given.end(), [&](const GivenVariable& v) { return v.name == name; });
    if (g == given.end()) {
      out.push_back(entry);
    } else if (g->value && put.insert(name).second) {
      out.push_back(name + "=" + *g->value);
    }
  }
  // One the process was given and has since lost.
  for (const GivenVariable& g : given) {
    if (g.value && put.insert(g.name).second) out.push_back(g.name + "=" + *g.value);
  }
  return out;
}

namespace {

// Where `program` is found by the PATH of `env` (the system's default
// folders when it has none); "" when nowhere. A name holding '/' is taken
// as it is.
std::string FoundOnPath(const std::string& program, const std::vector<std::string>& env) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : "";
  std::string path = "/usr/local/bin:/usr/bin:/bin";
  for (const std::string& entry : env)
    if (entry.starts_with("PATH=")) path = entry.substr(5);
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find(':', start), path.size());
    // An empty entry is the working folder, as for the shell.
    const std::string found = JoinPath(end > start ? path.substr(start, end - start) : ".", program);
    struct stat st;
    if (stat(found.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(found.c_str(), X_OK) == 0) return found;
    start = end + 1;
  }
  return "";
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

bool StartWithEnvironmentAsGiven(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> here;
  for (char** e = environ; *e; ++e) here.emplace_back(*e);
  std::vector<std::string> env = EnvironmentAsGiven(here, VariablesAsGiven());
  const std::string path = FoundOnPath(program, env);
  if (path.empty()) return false;
  std::vector<std::string> args = {program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  // Everything the children use is made before they are: a child of a
  // process whose other threads run may call only what a signal handler
  // may, and their allocator's lock may be held.
  const std::vector<char*> argv = Pointers(args), envp = Pointers(env);
  int told[2];
  if (pipe2(told, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    // Started by a child that ends at once, so that it is no child of this
    // process's (which would never wait for it), in a session of its own,
    // as the toolkit starts the opener. What stopped it from starting goes
    // back through the pipe, which closes unwritten once it has started.
    close(told[0]);
    const pid_t opener = fork();
    if (opener != 0) _exit(opener < 0 ? 1 : 0);
    setsid();
    execve(path.c_str(), argv.data(), envp.data());
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(told[1], &error, sizeof error);
    _exit(127);
  }
  close(told[1]);
  int status = 0;
  while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t n = 0;
  while (child > 0 && (n = read(told[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(told[0]);
  return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

std::string TempFolder() {
  EndOnSignals();
  FolderState& state = Folder();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.closed) return {};
  if (!state.path.empty()) return state.path;
  const std::string tmpdir = GivenTmpdir();
  const std::string base = !tmpdir.empty() ? tmpdir : FallbackBase();
  state.tried.clear();
  state.path = MakeFolder(base, state.tried);
  // An unusable TMPDIR should not leave the program without a folder.
  state.elsewhere = state.path.empty();
  if (state.path.empty() && base != FallbackBase()) state.path = MakeFolder(FallbackBase(), state.tried);
  if (state.path.empty()) return {};
  state.tried.clear();
  state.owner.store(getpid());
  state.lock_fd = LockPrivateFolder(state.path);
  // What is written there is the process's own, never a command's output.
  io::detail::SetScratchFolder(state.path);
  return state.path;
}

std::string TempFolderFailure() {
  FolderState& state = Folder();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.closed) return "程序正在退出，不再建立临时文件夹";
  std::string words;
  for (const auto& [base, error] : state.tried) {
    const std::string folder = "“" + text::WellFormedUtf8(base) + "”";
    words += words.empty() ? "不能在" + folder + "中建立临时文件夹：" : "；在" + folder + "中也不能：";
    words += text::FileErrorWords(error);
  }
  return words.empty() ? "不能建立临时文件夹" : words;
}

std::string TempFolderWriteFailure(const std::string& what, const std::string& folder, const std::string& cause) {
  return "不能把" + what + "写进临时文件夹“" + text::WellFormedUtf8(folder) + "”：" + cause;
}

void SetFallbackTempBaseForTests(const std::string& base) {
  std::lock_guard<std::mutex> lock(Folder().mutex);
  FallbackBase() = base.empty() ? "/tmp" : base;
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
