#include "platform/io/atomic_saves.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/text/file_errors.h"
#include "platform/text/file_links.h"

namespace io::detail {
namespace {

std::atomic<int> failing_writes{0};

// Set once the process is ending: a write stops at its next piece.
std::atomic<bool> ending{false};

// Handed to the watch of written pieces, for tests; nullptr for none.
std::atomic<void (*)(uint64_t)> piece_watch{nullptr};

// How much one write() call takes: a file system holds a signal until its
// write returns (a FUSE one for seconds over a large call), so a large file
// goes in pieces, and a process ending is let go between two of them.
constexpr size_t kWritePiece = size_t(1) << 20;

// 0 when the bytes are all written; the write's errno, or ECANCELED when
// the process began ending first.
int WriteAll(int fd, const char* p, size_t size) {
  if (const int failure = failing_writes.load(std::memory_order_relaxed)) return failure;
  while (size > 0) {
    if (ending.load(std::memory_order_relaxed)) return ECANCELED;
    const ssize_t n = write(fd, p, std::min(size, kWritePiece));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    size -= static_cast<size_t>(n);
    if (const auto watch = piece_watch.load(std::memory_order_relaxed)) watch(uint64_t(n));
  }
  return 0;
}

// The umask, read without changing it where /proc says it: changed and
// put back, another thread's file made meanwhile would get the wrong one.
mode_t Umask() {
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return mode_t(mask & 0777);
  }
  const mode_t mask = umask(022);
  umask(mask);
  return mask;
}

// Gives the file `fd` the owner and group of the file it replaces, as far
// as this process may: root gives a user's lesson back to its user, a user
// keeps the group of a shared folder's file where they belong to it. What
// may not be kept (another user's file, a disk that has no owners) leaves
// the file the writer's: the save goes on, and ModeOfOutput then drops the
// set-ID bits that were given for another.
void KeepOwner(const struct stat& old, int fd) {
  struct stat made;
  if (fstat(fd, &made) != 0 || (made.st_uid == old.st_uid && made.st_gid == old.st_gid)) return;
  if (fchown(fd, old.st_uid, old.st_gid) == 0 || made.st_gid == old.st_gid) return;
  [[maybe_unused]] const int group_kept = fchown(fd, uid_t(-1), old.st_gid);
}

// The mode a write gives its output: a replaced file keeps its permissions
// (set-user-ID included: set after the bytes and the owner, for both clear
// it); a new one gets those asked for less the umask, as open() would give
// it (mkstemp alone would leave it readable by its owner only). A program
// (`new_mode` runs) that replaces a file may be started by whoever could
// read it: a player written over a 0644 file that could not start is no
// player. The set-user-ID and set-group-ID bits are kept only for the owner
// and group they were given for: another user's program must not become one
// that runs as us (or, written by root, as root).
mode_t ModeOfOutput(const struct stat* old, int fd, int new_mode) {
  if (!old) return mode_t(new_mode) & 0777 & ~Umask();
  mode_t mode = old->st_mode & 07777;
  if (new_mode & 0111) mode |= (mode & 0444) >> 2;
  struct stat made;
  const bool seen = fstat(fd, &made) == 0;
  if (!seen || old->st_uid != made.st_uid) mode &= ~mode_t(S_ISUID);
  if (!seen || old->st_gid != made.st_gid) mode &= ~mode_t(S_ISGID);
  return mode;
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never
  // come; anything but a regular file is refused once it is open.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

namespace {

bool Fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

// The file a save really replaces: every symbolic link on the way is
// followed, by the one follower the checks that refuse an output use, to
// where it leads (which need not exist yet), so a link stays and its target
// is saved; a name that leads nowhere is refused.
std::optional<std::string> SaveTarget(const std::string& path, std::string* error) {
  const text::FollowedPath followed = text::FollowLinks(path);
  if (followed.error) {
    Fail(error, text::PathErrorWords(followed.error));
    return std::nullopt;
  }
  struct stat st;
  if (lstat(followed.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Fail(error, S_ISDIR(st.st_mode) ? text::FileErrorWords(EISDIR) : text::kNotARegularFile);
    return std::nullopt;
  }
  return followed.path;
}

// A temporary's name is ".NAME.torvane-PID-XXXXXX": the file it will
// become, a mark no other program writes, the writing process's id and six
// letters or digits. From the name alone a later write of NAME knows the
// file for one of ours and can tell whether its writer still runs, before
// it so much as opens it; anything named otherwise (a user's ".NAME.backup",
// a sync tool's ".NAME.Ab12Cd", the ".NAME.XXXXXX" of builds before this
// form) is never touched.
constexpr std::string_view kTemporaryMark = ".torvane-";
constexpr size_t kRandomLetters = 6;

bool IsLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The NAME a temporary of `name` carries: the name itself, or as much of a
// long one as leaves room in a file name for the rest (the longest process
// id), so that an output whose name is near the longest a folder takes
// can still be written. A cut falls between two characters, never inside
// one: NTFS and exFAT refuse a name that is not whole UTF-8. Two such
// outputs alike up to the cut share it, and a write of either removes what
// a killed write of the other left.
std::string_view TemporaryStem(std::string_view name) {
  constexpr size_t kRoom = 255 - (1 + kTemporaryMark.size() + 10 + 1 + kRandomLetters);
  if (name.size() <= kRoom) return name;
  size_t cut = kRoom;
  // Back over the continuation bytes (10xxxxxx) of the character the cut
  // would split, at most the three a character has.
  for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80; ++back) --cut;
  return name.substr(0, cut);
}

// The name of a temporary of `folder` + `name` made by this process, its
// letters still to be filled in (the last kRandomLetters before the NUL).
std::vector<char> TemporaryTemplate(const std::string& folder, const std::string& name) {
  const std::string path = folder + "." + std::string(TemporaryStem(name)) + std::string(kTemporaryMark) +
                           std::to_string(getpid()) + "-" + std::string(kRandomLetters, 'X');
  std::vector<char> templ(path.begin(), path.end());
  templ.push_back('\0');
  return templ;
}

struct TemporaryName {
  std::string_view saved;  // the NAME it was to become
  pid_t writer = 0;
};

std::optional<TemporaryName> ParseTemporaryName(std::string_view file_name) {
  if (!file_name.starts_with('.') || file_name.size() < 1 + kRandomLetters) return std::nullopt;
  const std::string_view letters = file_name.substr(file_name.size() - kRandomLetters);
  if (!std::all_of(letters.begin(), letters.end(), IsLetterOrDigit)) return std::nullopt;
  std::string_view rest = file_name.substr(1, file_name.size() - 1 - kRandomLetters);
  if (!rest.ends_with('-')) return std::nullopt;
  rest.remove_suffix(1);
  size_t digits = 0;
  while (digits < rest.size() && rest[rest.size() - 1 - digits] >= '0' && rest[rest.size() - 1 - digits] <= '9')
    ++digits;
  if (digits == 0 || digits > 10 || rest[rest.size() - digits] == '0') return std::nullopt;
  uint64_t pid = 0;
  for (const char c : rest.substr(rest.size() - digits)) pid = pid * 10 + uint64_t(c - '0');
  rest.remove_suffix(digits);
  if (pid > uint64_t(INT_MAX) || !rest.ends_with(kTemporaryMark)) return std::nullopt;
  rest.remove_suffix(kTemporaryMark.size());
  if (rest.empty()) return std::nullopt;
  return TemporaryName{rest, pid_t(pid)};
}

// Whether the process may still be running: one of another user's answers
// EPERM, and counts as running. A reused id keeps a leftover a while
// longer, never the other way round.
bool MayBeRunning(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_ino == b.st_ino && a.st_dev == b.st_dev; }

// Removes `name` in the folder open as `dir` when it is a regular file of
// this user that no writer holds locked (a killed writer's lock went with
// its process). What it is, is read without opening it, so a FIFO or a
// device of that name is never opened.
void RemoveAbandoned(int dir, const char* name) {
  struct stat seen;
  if (fstatat(dir, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode) || seen.st_uid != geteuid())
    return;
  const int fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened, now;
  // Still the file the name leads to, and no longer held by anyone.
  const bool abandoned = fstat(fd, &opened) == 0 && SameInode(opened, seen) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                         fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameInode(now, seen);
  // Closed before it is removed: a FUSE disk (NTFS, exFAT) keeps a file
  // removed while open under a hidden name of its own, which a full disk
  // has no room for, and the removal then fails.
  close(fd);
  if (abandoned && fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameInode(now, seen)) unlinkat(dir, name, 0);
}

// A write killed part-way with a named temporary leaves it behind: the next
// write of the same file removes what such writes of it left, once their
// process is gone and nothing holds the file.
void RemoveLeftoversOf(const std::string& folder, const std::string& name) {
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  while (const dirent* entry = readdir(d)) {
    const std::optional<TemporaryName> temporary = ParseTemporaryName(entry->d_name);
    if (temporary && temporary->saved == TemporaryStem(name) && !MayBeRunning(temporary->writer))
      RemoveAbandoned(dirfd(d), entry->d_name);
  }
  closedir(d);
}

// The temporaries of saves under way, in fixed room: the process's ending
// reads them while its other threads may be held anywhere, an allocator's
// lock perhaps among what they hold. A save beyond the room, or with a
// longer path, goes untracked and its temporary is left to the next write
// of its file.
struct PendingSaves {
  // Held while a temporary is made and noted and while files take their
  // names; the ending takes it for good, waiting while the calls that give
  // them their names return (LockOnceNamed).
  std::timed_mutex mutex;
  // How many of those calls have returned (a temporary named, an old file
  // kept, a rename, a kept file let go), for the ending to tell a slow disk
  // from one that has stalled.
  std::atomic<uint64_t> naming_calls{0};
  // The ending holds the lock for good.
  std::atomic<bool> closed{false};
  // The ending could not take the lock in time: the slots may be changing.
  std::atomic<bool> unsettled{false};
  std::array<bool, 8> used{};
  // Each slot's descriptor, taken back whole by whichever of the save and
  // the ending comes first (see Discard and RemovePendingSaves).
  std::array<std::atomic<int>, 8> fds{};
  std::array<std::array<char, PATH_MAX>, 8> paths{};
};

// Never destroyed: a process may end on a signal while static objects are
// being torn down at exit.
PendingSaves& Pending() {
  static PendingSaves* pending = new PendingSaves;
  return *pending;
}

// Takes the pending lock for the ending: a save giving its files their
// names is waited for as long as each of its calls returns within
// kNamingWaitMilliseconds, so that on a slow disk (a USB stick, 200 ms and
// more a rename) the page's rename after the courseware's belongs to the
// same commit and the pair ends old or new, never one of each, while a
// disk that has stalled holds the ending only so long. False, the lock not
// taken, once that long has passed with no call returned.
bool LockOnceNamed(PendingSaves& pending) {
  for (;;) {
    const uint64_t returned = pending.naming_calls.load();
    if (pending.mutex.try_lock_for(std::chrono::milliseconds(kNamingWaitMilliseconds))) return true;
    if (pending.naming_calls.load() == returned) return false;
  }
}

// The command's outputs, for the ending to tell whether the command has done
// its work: how many are being written, and whether the last one written
// took its name.
std::atomic<int> outputs_under_way{0};
std::atomic<bool> output_named{false};

// A temporary just made, open as `fd`; `slot` is -1 when it is not tracked.
struct Temporary {
  int fd = -1;    // -1: none was made (errno says why, unless `ending`)
  int slot = -1;  // -1: not tracked
  bool ending = false;
};

// Notes `path` (a temporary just made, open as `fd`) in a free slot; the
// pending lock is held.
int Track(PendingSaves& pending, const char* path, int fd) {
  const size_t length = std::strlen(path);
  for (size_t slot = 0; slot < pending.used.size(); ++slot) {
    if (pending.used[slot] || length >= PATH_MAX) continue;
    std::memcpy(pending.paths[slot].data(), path, length + 1);
    pending.fds[slot].store(fd);
    pending.used[slot] = true;
    return int(slot);
  }
  return -1;
}

// Six letters or digits, at random.
void FillRandomLetters(char* six) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<uint64_t> counter{0};
  uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != ssize_t(sizeof bits))
    bits = (uint64_t(getpid()) << 32) ^ uint64_t(time(nullptr)) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  for (size_t i = 0; i < kRandomLetters; ++i, bits /= 62) six[i] = kLetters[bits % 62];
}

// Gives `templ` letters no file in its folder has yet and hands the name to
// `make` until it takes one (true), or fails otherwise than on a name in use.
template <typename Make>
bool TakeFreshName(std::vector<char>& templ, Make make) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    FillRandomLetters(templ.data() + templ.size() - 1 - kRandomLetters);
    if (make(templ.data())) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// Set once the process is ending: a write stops at its next piece.
bool Ending() { return ending.load(); }

Temporary MakeTrackedTemporary(std::vector<char>& templ) {
  PendingSaves& pending = Pending();
  std::lock_guard<std::timed_mutex> lock(pending.mutex);
  if (pending.closed || Ending()) return {-1, -1, true};
  int fd = -1;
  if (!TakeFreshName(templ, [&fd](const char* path) {
        fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        return fd >= 0;
      }))
    return {};
  // Locked before anyone is handed it: a writer that cannot tell this
  // process for a live one (another pid namespace) still sees the lock.
  flock(fd, LOCK_EX);
  return {fd, Track(pending, templ.data(), fd), false};
}

std::atomic<bool> named_temporaries_only{false};

// A file with no name in `folder`, or -1: with errno EOPNOTSUPP when the
// file system (or the kernel: EISDIR, EINVAL) cannot make one, or when no
// name could be given to it later (/proc is where an unnamed file is
// linked from), so the caller falls back to a named temporary.
int OpenUnnamed(const std::string& folder) {
  if (named_temporaries_only.load(std::memory_order_relaxed) || access("/proc/self/fd", X_OK) != 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EISDIR || errno == EINVAL)) errno = EOPNOTSUPP;
  return fd;
}

std::atomic<RenameWatch> rename_watch{nullptr};
std::atomic<NamedWatch> named_watch{nullptr};

// Causes beyond errno values, said in their own words (Words).
constexpr int kNameRefused = -1;   // EINVAL from a call that makes a name
constexpr int kStickyRefused = -2;  // a sticky folder keeps the file

// The cause a call that makes or renames a file by its name gives: EINVAL
// there is a name the disk will not take.
int ByName(int error) { return error == EINVAL ? kNameRefused : error; }

// The scratch folder, followed (realpath): what is written in it is no output.
std::mutex scratch_mutex;
std::string scratch_folder;

bool InScratch(const std::string& folder) {
  char real[PATH_MAX];
  if (!realpath(folder.c_str(), real)) return false;
  const std::string_view path(real);
  std::lock_guard<std::mutex> lock(scratch_mutex);
  return !scratch_folder.empty() && path.starts_with(scratch_folder) &&
         (path.size() == scratch_folder.size() || path[scratch_folder.size()] == '/');
}

// One file of a save under way.
struct Save {
  std::string given;   // the path as the caller gave it
  std::string target;  // the path followed to the file it replaces
  std::string folder;  // its folder, with a trailing '/'
  std::string name;
  std::vector<char> templ;
  std::string temp;  // the temporary's name, once it has one
  int fd = -1;
  int slot = -1;
  bool output = false;  // counted among the command's outputs
  bool existed = false;  // a file was there when its bytes were written
};

// The outputs of the save giving its files their names, and how far it has
// got (NamingStage), for the ending to word what became of them.
std::mutex naming_mutex;
std::vector<FileBeingNamed> files_being_named;
std::atomic<int> naming_stage{kNoneRenamed};
// Set once the ending has chosen its last words by the stage: no rename
// begins after it. Stored before the stage is read, as a save stores the
// stage before it reads this: either the words know of a rename, or the
// rename never begins.
std::atomic<bool> naming_over_for_the_words{false};

void NameFilesForTheEnding(const std::vector<Save>& saves) {
  std::vector<FileBeingNamed> files;
  for (const Save& save : saves)
    if (save.output) files.push_back({save.given, save.existed});
  std::lock_guard<std::mutex> lock(naming_mutex);
  files_being_named = std::move(files);
}

// The save no longer gives names: whatever became of its files, its own
// caller says.
void NamingOver() {
  naming_stage.store(kNoneRenamed);
  std::lock_guard<std::mutex> lock(naming_mutex);
  files_being_named.clear();
}

// Lets go of a save's file and removes its temporary. The descriptor is
// first taken back from the ending's note, never closed under it: once the
// ending has begun it may point a noted descriptor at /dev/null, and a
// number closed here and given meanwhile to another file would be that
// file's. Closed before the name goes: a FUSE disk (NTFS, exFAT) keeps a
// file removed while open under a hidden name of its own, which a full disk
// has no room for, so the file would stay, filling the disk.
void Discard(Save& save) {
  if (save.fd < 0) return;
  bool ours = true;
  if (save.slot >= 0) ours = Pending().fds[size_t(save.slot)].exchange(-1) >= 0;
  // When the ending took it, its number stays taken (by /dev/null) until
  // the process is gone.
  if (ours) close(save.fd);
  save.fd = -1;
  if (!save.temp.empty()) unlink(save.temp.c_str());
  // Once the process is ending its lock is taken for good, and the ending
  // removes the temporary by its slot anyway.
  if (save.slot >= 0 && !Ending()) {
    PendingSaves& pending = Pending();
    std::lock_guard<std::timed_mutex> lock(pending.mutex);
    pending.used[size_t(save.slot)] = false;
  }
  save.slot = -1;
}

// What a save that failed for `reason` says: in words, the ending's as what
// became of the file.
std::string Words(int reason, const Save& save) {
  switch (reason) {
    case kNameRefused:
      return text::NameErrorWords(EINVAL);
    case kStickyRefused:
      return text::kStickyFolderWords;
    case ECANCELED: {
      struct stat st;
      return lstat(save.target.c_str(), &st) == 0 ? text::kEndedOldKept : text::kEndedNoneMade;
    }
    default:
      return text::FileErrorWords(reason);
  }
}

// Writes one file of a save to its temporary, whole and synced, with the
// owner and mode it is to have: 0, or the cause it failed for (the
// temporary then gone). `save` has its target.
int Prepare(Save& save, const std::function<bool(const WritePiece&)>& produce, int new_mode) {
  const size_t slash = save.target.rfind('/');
  save.folder = slash == std::string::npos ? std::string("./") : save.target.substr(0, slash + 1);
  save.name = slash == std::string::npos ? save.target : save.target.substr(slash + 1);
  save.templ = TemporaryTemplate(save.folder, save.name);
  // The file has no name until it is whole, so a save killed outright
  // leaves nothing (a process ending may still make one: it goes with the
  // process, and is refused its name). Where the file system cannot make
  // such a file, a named temporary; what killed writes of this file left
  // that way goes first.
  RemoveLeftoversOf(save.folder, save.name);
  Temporary made;
  made.fd = OpenUnnamed(save.folder);
  if (made.fd < 0 && errno == EOPNOTSUPP) {
    made = MakeTrackedTemporary(save.templ);
    if (made.ending) return ECANCELED;
    if (made.fd < 0) return ByName(errno);
    save.temp = save.templ.data();
  }
  if (made.fd < 0) return errno;
  save.fd = made.fd;
  save.slot = made.slot;
  // Held until the temporary is renamed: a later write tells a live one by
  // this lock as well as by its process (the kernel drops the lock with a
  // killed process). A named temporary took it before it was handed out.
  if (save.temp.empty()) flock(save.fd, LOCK_EX);

  // The first failure is the one said: a producer that goes on after a
  // failed piece must not have a later piece's success hide it.
  int reason = 0;
  const int fd = save.fd;
  const WritePiece write = [fd, &reason](const void* data, size_t size) {
    if (!reason) reason = WriteAll(fd, static_cast<const char*>(data), size);
    return reason == 0;
  };
  if (!produce(write) && !reason) reason = EIO;
  struct stat old;
  const bool replaces = stat(save.target.c_str(), &old) == 0;
  save.existed = replaces;
  if (!reason && replaces) KeepOwner(old, fd);
  if (!reason && fchmod(fd, ModeOfOutput(replaces ? &old : nullptr, fd, new_mode)) != 0) reason = errno;
  if (!reason && fsync(fd) != 0) reason = errno;
  if (reason) Discard(save);
  return reason;
}

// Why a rename of a temporary onto `target` failed: a sticky folder's rule
// where that is what refused it.
int RenameFailure(int error, const std::string& target) {
  if ((error == EPERM || error == EACCES) && text::StickyFolderKeeps(target)) return kStickyRefused;
  return ByName(error);
}

// A fresh name of the temporaries' form for `save`'s target, linked to the
// file it replaces, so that it can be put back; "" when there is none or the
// disk makes no hard links (FAT, exFAT). A killed process leaves it as it
// leaves a temporary, for the next write of that file to remove.
std::string KeepOld(Save& save) {
  struct stat st;
  if (lstat(save.target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  std::vector<char> templ = save.templ;
  if (!TakeFreshName(templ, [&save](const char* path) { return link(save.target.c_str(), path) == 0; })) return {};
  return templ.data();
}

// Gives the whole files of `saves` their names, back to back: an unnamed
// one first a temporary's (noted in its slot), then the renames, in order.
// All of it under the pending lock, so that a process ending either comes
// first and no rename follows (the old files stay, and the process says it
// was ended), or comes after every rename (the new files are whole and in
// place); the ending never falls between the check and a rename, nor
// between two renames. 0, ECANCELED when the ending began first, or the
// cause of what failed, `failed` saying whose; a failed rename puts back
// the names given before it.
int Commit(std::vector<Save>& saves, size_t& failed) {
  PendingSaves& pending = Pending();
  std::lock_guard<std::timed_mutex> lock(pending.mutex);
  failed = 0;
  if (pending.closed || Ending()) return ECANCELED;
  // Named for the ending before any call on the disk: one that has stalled
  // may hold what follows past the ending's wait.
  NameFilesForTheEnding(saves);
  struct Over {
    ~Over() { NamingOver(); }
  } over;
  // Only the outputs count in the stage, as only they are named.
  int outputs_before = 0;
  // Each call on the disk from here on is told to the ending as it returns
  // (LockOnceNamed): it waits on while they do.
  const auto returned = [&pending] { pending.naming_calls.fetch_add(1); };
  for (size_t i = 0; i < saves.size(); ++i) {
    Save& save = saves[i];
    if (!save.temp.empty()) continue;
    char proc_path[40];
    std::snprintf(proc_path, sizeof proc_path, "/proc/self/fd/%d", save.fd);
    if (!TakeFreshName(save.templ, [&proc_path, &returned](const char* path) {
          const bool linked = linkat(AT_FDCWD, proc_path, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0;
          returned();
          return linked;
        })) {
      failed = i;
      return ByName(errno);
    }
    save.temp = save.templ.data();
    save.slot = Track(pending, save.temp.c_str(), save.fd);
  }
  // Every file but the last may have to be put back.
  std::vector<std::string> kept(saves.size());
  std::vector<bool> existed(saves.size());
  for (size_t i = 0; i + 1 < saves.size(); ++i) {
    struct stat st;
    existed[i] = lstat(saves[i].target.c_str(), &st) == 0;
    kept[i] = KeepOld(saves[i]);
    returned();
  }
  const auto let_go_of_kept = [&kept, &returned] {
    for (const std::string& old : kept) {
      if (old.empty()) continue;
      unlink(old.c_str());
      returned();
    }
  };
  for (size_t i = 0; i < saves.size(); ++i) {
    Save& save = saves[i];
    if (save.output) naming_stage.store(2 * outputs_before);
    // The ending has said what became of the outputs, as far as the renames
    // had got, and the process is about to die: a rename begun now would
    // belie its words (the page said as it was, yet given its new name).
    if (naming_over_for_the_words.load())
      for (;;) pause();
    if (const RenameWatch watch = rename_watch.load(std::memory_order_relaxed))
      watch(save.temp.c_str(), save.target.c_str());
    const bool renamed = rename(save.temp.c_str(), save.target.c_str()) == 0;
    const int rename_error = errno;
    returned();
    if (renamed) {
      if (save.output) naming_stage.store(2 * outputs_before++ + 1);
      continue;
    }
    naming_stage.store(kPuttingBack);
    const int reason = RenameFailure(rename_error, save.target);
    // Back to what was there: the old file where it was kept, none where
    // there was none. One that cannot be put back stays new.
    for (size_t back = i; back-- > 0;) {
      if (!kept[back].empty()) {
        if (rename(kept[back].c_str(), saves[back].target.c_str()) == 0) kept[back].clear();
        returned();
      } else if (!existed[back]) {
        unlink(saves[back].target.c_str());
        returned();
      }
    }
    let_go_of_kept();
    // The files renamed are gone from their temporaries' names.
    for (size_t done = 0; done < i; ++done) saves[done].temp.clear();
    failed = i;
    return reason;
  }
  // Every file has its name: the command's outputs are in place, whatever
  // becomes of the old files kept (an ending that gives up on a stalled
  // removal of one leaves it to the next write of that file).
  int outputs = 0;
  for (const Save& save : saves) outputs += save.output ? 1 : 0;
  if (outputs > 0) {
    output_named.store(true);
    outputs_under_way.fetch_sub(outputs);
  }
  let_go_of_kept();
  for (Save& save : saves) {
    if (save.slot >= 0) pending.used[size_t(save.slot)] = false;
    save.slot = -1;
    save.temp.clear();
  }
  return 0;
}

bool WriteFiles(const std::vector<FileToSave>& files, std::string* error, size_t* failed) {
  std::vector<Save> saves(files.size());
  // A target that cannot be written is refused before any file is made.
  for (size_t i = 0; i < files.size(); ++i) {
    if (failed) *failed = i;
    const std::string& path = files[i].path;
    if (path.empty() || path.back() == '/') return Fail(error, "这不是一个文件名");
    const std::optional<std::string> target = SaveTarget(path, error);
    if (!target) return false;
    saves[i].given = path;
    saves[i].target = *target;
  }
  int outputs = 0;
  for (Save& save : saves) {
    const size_t slash = save.target.rfind('/');
    save.output = !InScratch(slash == std::string::npos ? std::string(".") : save.target.substr(0, slash + 1));
    outputs += save.output ? 1 : 0;
  }
  if (outputs > 0) outputs_under_way.fetch_add(outputs);
  const auto fail = [&](size_t i, int reason) {
    for (Save& save : saves) Discard(save);
    if (outputs > 0) {
      output_named.store(false);
      outputs_under_way.fetch_sub(outputs);
    }
    if (failed) *failed = i;
    return Fail(error, Words(reason, saves[i]));
  };
  // Begun once the process is ending, it would write an output that is
  // never let take its name: refused before its producer is asked for a
  // byte (a compile's, a bind's work), so a command ended between two
  // outputs gets to its exit at once and says so.
  if (Ending()) return fail(0, ECANCELED);
  for (size_t i = 0; i < files.size(); ++i)
    if (const int reason = Prepare(saves[i], files[i].produce, files[i].new_mode)) return fail(i, reason);
  size_t which = 0;
  if (const int reason = Commit(saves, which)) return fail(which, reason);
  // In place and synced whole: a close that fails after an fsync that did
  // not has lost nothing.
  for (Save& save : saves) {
    close(save.fd);
    save.fd = -1;
  }
  // Make the renames themselves durable; a failure here no longer loses data.
  for (size_t i = 0; i < saves.size(); ++i) {
    if (const NamedWatch watch = named_watch.load(std::memory_order_relaxed)) watch(saves[i].target.c_str());
    bool synced = false;
    for (size_t before = 0; before < i && !synced; ++before) synced = saves[before].folder == saves[i].folder;
    if (synced) continue;
    const int dir = open(saves[i].folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
  }
  return true;
}

}  // namespace

void BeginEnding() { ending.store(true); }

bool EndingBegun() { return ending.load(); }

namespace {
std::mutex command_output_mutex;
CommandOutputWords command_output;
std::atomic<LookWatch> look_watch{nullptr};
}  // namespace

void SetCommandOutput(const std::string& path, const std::string& head) {
  {
    std::lock_guard<std::mutex> lock(command_output_mutex);
    command_output = {path, head, std::nullopt};
  }
  // Named before its disk is asked: a disk that has stalled holds the ask.
  if (const LookWatch watch = look_watch.load(std::memory_order_relaxed)) watch(path.c_str());
  struct stat st;
  std::optional<bool> existed;
  if (lstat(path.c_str(), &st) == 0) {
    existed = true;
  } else if (errno == ENOENT || errno == ENOTDIR) {
    existed = false;
  }
  // Otherwise (a folder that may not be entered, a disk that failed) the
  // disk has not said, and the ending says nothing it did not.
  std::lock_guard<std::mutex> lock(command_output_mutex);
  if (command_output.path == path) command_output.existed = existed;
}

namespace {
std::atomic<bool> ending_said{false};
}  // namespace

void NoteEndingSaid() { ending_said.store(true); }
bool EndingSaid() { return ending_said.load(); }

CommandOutputWords CommandOutput() {
  std::lock_guard<std::mutex> lock(command_output_mutex);
  return command_output;
}

void ClosePendingSaves() {
  // A write under way stops at its next piece.
  ending.store(true);
  PendingSaves& pending = Pending();
  // A save giving its files their names is waited for, not without end: a
  // rename on a stalled disk would hold the ending for as long.
  if (pending.unsettled || !LockOnceNamed(pending)) {
    pending.unsettled = true;
    return;
  }
  // Never let go: the process ends with it held.
  pending.closed = true;
}

void RemovePendingSaves() {
  PendingSaves& pending = Pending();
  // A save still giving its file its name may be changing the slots: what
  // it leaves, the next write of its file removes.
  if (!pending.closed) return;
  // Each file is let go before its name is removed, as a failed save lets
  // go of its own (see Discard); its descriptor is left pointing at
  // /dev/null rather than closed, so that a held writer's number is never
  // handed to another file. A descriptor the save took back first is its
  // own to close.
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  for (size_t slot = 0; slot < pending.used.size(); ++slot) {
    if (!pending.used[slot]) continue;
    if (null >= 0) {
      if (const int fd = pending.fds[slot].exchange(-1); fd >= 0) dup3(null, fd, O_CLOEXEC);
    }
    unlink(pending.paths[slot].data());
  }
  if (null >= 0) close(null);
}

std::vector<FileBeingNamed> FilesBeingNamed() {
  std::lock_guard<std::mutex> lock(naming_mutex);
  return files_being_named;
}

int NamingStage() { return naming_stage.load(); }

int NamingStageForTheWords() {
  naming_over_for_the_words.store(true);
  return naming_stage.load();
}

void SetScratchFolder(const std::string& folder) {
  char real[PATH_MAX];
  const std::string followed = !folder.empty() && realpath(folder.c_str(), real) ? std::string(real) : folder;
  std::lock_guard<std::mutex> lock(scratch_mutex);
  scratch_folder = followed;
}

bool OutputHasItsName() {
  PendingSaves& pending = Pending();
  if (!pending.closed && !pending.unsettled) {
    if (LockOnceNamed(pending)) {
      pending.mutex.unlock();
    } else {
      pending.unsettled = true;
    }
  }
  // Past the wait, a save still giving its files their names is under way
  // (and no output has its name) until its last has it.
  return output_named.load() && outputs_under_way.load() == 0;
}

void WatchRenamesForTests(RenameWatch watch) { rename_watch.store(watch); }
void WatchOutputLooksForTests(LookWatch watch) { look_watch.store(watch); }
void WatchNamedForTests(NamedWatch watch) { named_watch.store(watch); }
void WatchPiecesForTests(PieceWatch watch) { piece_watch.store(watch); }

bool WriteFileBytesAtomic(const std::string& path, const void* data, size_t size, std::string* error,
                          int new_mode) {
  return WriteFileBytesAtomicBy(
      path, [data, size](const WritePiece& write) { return write(data, size); }, error, new_mode);
}

bool WriteFileBytesAtomicBy(const std::string& path, const std::function<bool(const WritePiece&)>& produce,
                            std::string* error, int new_mode) {
  return WriteFiles({FileToSave{path, produce, new_mode}}, error, nullptr);
}

bool WriteFilesBytesAtomic(const std::vector<FileToSave>& files, std::string* error, size_t* failed) {
  return WriteFiles(files, error, failed);
}

void UseNamedTemporariesForTests(bool named) { named_temporaries_only.store(named); }

void FailWritesForTests(int error) { failing_writes.store(error); }

}  // namespace io::detail
