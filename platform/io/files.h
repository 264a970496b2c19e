#pragma once
// Files and folders: whole-file reads, atomic writes, the stored path form,
// safe single names, and the folders a program works in.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace io {

// The whole file, or nothing when it cannot be opened or read or is not a
// regular file (a FIFO is refused without waiting for a writer).
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path);
// Writes to a temporary file beside the target, syncs it and renames it over
// the target. On any failure the old file is left as it was, the temporary
// removed and the reason put in `error`. A symbolic link is written through
// to its target (which need not exist yet); a target that exists and is not
// a regular file (a FIFO, a device, a folder) is refused. The file keeps
// the mode of the one it replaces; a new one gets `new_mode` less the umask
// (kProgramMode for a program); the temporary has its mode before it takes
// the target's name.
bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string* error = nullptr,
                     int new_mode = 0666);
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// What a write made a piece at a time hands each piece to; false when the
// piece could not be written.
using WritePiece = std::function<bool(const void* data, size_t size)>;
// The same, for a file too large to hold: `produce` hands its bytes to the
// writer it is given, a piece at a time; its false fails the write as a
// failed write does, leaving the old file as it was.
bool WriteFileAtomicBy(const std::string& path, const std::function<bool(const WritePiece&)>& produce,
                       std::string* error = nullptr, int new_mode = 0666);
// Files that belong together (a courseware and its page), written each as
// WriteFileAtomicBy writes one and then given their names back to back, in
// the order given: a failure or a signal before leaves every old file as it
// was, a signal once they have begun is let in after the last (each rename
// waited for as one file's is, however slow the disk), a rename that fails
// puts back those before it, and only a process killed outright between two
// renames, or a disk stalled in one while the process ends, leaves the first
// new beside the second old. On failure `failed` is the index of the file
// that failed.
struct FileToWrite {
  std::string path;
  std::function<bool(const WritePiece&)> produce;
  int new_mode = 0666;
};
bool WriteFilesAtomic(const std::vector<FileToWrite>& files, std::string* error = nullptr, size_t* failed = nullptr);
// What a new program is made with before the umask: runnable by whom the
// umask lets run it (0700 under umask 077).
inline constexpr int kProgramMode = 0777;
// Appends to the file, creating it when missing.
bool AppendFile(const std::string& path, std::span<const uint8_t> bytes);
bool FileExists(const std::string& path);  // a regular file (or a link to one)
// The file `name` in `folder` ("" is the working folder) as the disk a lesson
// was made on finds it, letter case ignored: the exact name first, then the
// first in byte order that differs from it in ASCII letter case alone (a
// Chinese name has no case). Files copied from a Windows disk keep whatever
// case their author typed. Nothing when neither is a file.
std::optional<std::string> FindFileAnyCase(const std::string& folder, const std::string& name);
// The names in `folder` other than `name` that are `name` in some ASCII
// letter case, in byte order (whatever they are: files, folders, FIFOs).
std::vector<std::string> OtherSpellingsIn(const std::string& folder, const std::string& name);
// Why the file at `path` could not be opened for reading, `error` being the
// open's own errno (0 when it opened but is no plain file), in the
// programs' own words: missing, a loop of links, a folder on the way that
// may not be entered, a name the disk does not take, not a plain file, not
// readable by this user, or the system's cause (too many open files, a disk
// error), never one for another.
std::string UnreadableReason(const std::string& path, int error);
// What UnreadableReason says of a file that is not there.
inline constexpr char kFileMissing[] = "文件不存在";
// What a reader says of a file that changed while it was read, `how` saying
// how ("打开时有 N 字节，现在有 M 字节").
std::string ChangedWhileReadWords(const std::string& how);
// How the file at `path` differs from the `opened` bytes it had when it was
// opened, in words for the user ("打开时有 N 字节，现在有 M 字节"): a file
// cut or rewritten under a program that read it. Empty when its length is
// what it was (or it is gone, which UnreadableReason says).
std::string ChangedLengthReason(const std::string& path, uint64_t opened);
bool FolderExists(const std::string& path);
// True when the two paths name one file that exists: told by the file itself
// (device and inode, through links, hard links, "..", other spellings), not
// by how the names are written; or, on a disk that ignores letter case and
// gives each spelling of a name an inode of its own (exfat-fuse), by the
// folder: names that differ in letter case alone (over the whole of
// Unicode, as the disk folds it: "Été" and "été", "实验Ａ" and "实验ａ"), a
// link's name being the name it leads to, in one folder that holds a single
// entry answering to both, or that may not be listed and so cannot say it
// holds two. A command that writes an output
// refuses one that is any of its inputs, so a slip of the keyboard loses no
// lesson.
// Each name is looked up as an open looks it up: an output is given already
// followed as its write follows it (text::FollowLinks), so what is compared
// is the file the write would replace; an input, as it was read.
bool SameFile(const std::string& a, const std::string& b);
// For tests: how SameFile looks a path up, in place of stat() (a disk that
// ignores letter case, stood in for); nullptr restores stat().
void LookUpFilesForTests(int (*look_up)(const char* path, struct stat* st));
// What every command that writes a file says when `output` leads nowhere a
// file could be written, `error` being what text::FollowLinks (the writer's
// own follower) met on its way (its links loop or are too many, a component
// is no folder or may not be searched), naming it and the cause; nothing
// when it met nothing, or a folder that is missing (which each command says
// in its own words). A command follows its output once, refuses it by
// these words, and compares the path it was given with what it reads.
std::optional<std::string> UnfollowableOutputWords(const std::string& output, int error);
// The first of `inputs` that is the same file as `output`, or nothing.
std::optional<std::string> OutputIsAnInput(const std::string& output, const std::vector<std::string>& inputs);
// What every command that writes a file says when it will not write
// `output`, in one wording for every tool and window: it is `input`, one of
// the files the command reads (`what` says which: "实验文件", "底图", …), or
// it is a folder.
std::string OutputIsAnInputWords(const std::string& output, const std::string& input,
                                 const std::string& what = "文件");
std::string OutputIsAFolderWords(const std::string& output);
// True when a write of `a` and a write of `b` would write one file, each
// name followed as its write follows it (text::FollowLinks): to the same
// file (a hard link, a link either way round or a chain of them, a folder
// reached through a link, names SameFile finds one entry spelled twice) or
// to the same name in the same folder, told by
// the folder itself ("./x" and "x", a link to a file not made yet). A
// command that writes two files (a courseware and its page) would leave
// one of them in the other's place. False when either leads nowhere, which
// UnfollowableOutputWords says.
bool OutputsAreOneFile(const std::string& a, const std::string& b);
// What such a command says, naming both: `output` is `other`, the other
// file it writes (`what` says which: "网络课件"), as OutputIsAnInputWords
// says of an input.
std::string OutputIsAnOutputWords(const std::string& output, const std::string& other,
                                  const std::string& what = "文件");
bool RemoveFile(const std::string& path);

// Paths are stored with '\' separators; in memory they use '/'.
std::string FromStoredPath(std::string_view stored);
std::string ToStoredPath(std::string_view path);

// The name if it is one harmless file name inside a folder; nothing for an
// empty name, ".", "..", a name containing '/', '\' or NUL, or one starting
// with a drive ("C:").
std::optional<std::string> SafeName(std::string_view name);

// The folder part of a path without the trailing '/' ("" for a bare name,
// "/" for a file in the root).
std::string FolderOf(std::string_view path);
// The folder to open for `folder` as FolderOf gives it: "." for "".
std::string FolderOrCurrent(std::string folder);
// The last component of a path.
std::string NameOf(std::string_view path);
// a + "/" + b, without doubling a separator; b alone when a is empty.
std::string JoinPath(std::string_view a, std::string_view b);

// Folder of the running program (no trailing '/').
std::string ProgramFolder();
void SetProgramFolderForTests(const std::string& folder);  // "" restores the real one
// Path of the running program.
std::string OwnExecutable();
void SetOwnExecutableForTests(const std::string& path);  // "" restores the real one

// A private folder (mode 0700, under $TMPDIR or /tmp) made on first use and
// removed with its contents when the process exits normally (not by a forked
// child's exit) or ends on a signal; "" when no folder can be made, or once
// the process is ending. It holds a lock for the process's life, and making
// it first makes the process end on signals (private_folders.h).
std::string TempFolder();
// Why the last TempFolder() made no folder, in words for the user naming
// the folders it tried and the cause of each ("不能在“/tmp”中建立临时文件
// 夹：磁盘是只读的"); "不能建立临时文件夹" when it did make one.
std::string TempFolderFailure();
// Why `what` ("实验") could not be written into the private folder, or a
// folder of its (`folder`), for `cause` (the writer's words): the folder
// named, not a file the user asked for, whose disk may well have room
// ("不能把实验写进临时文件夹“/tmp/torvane-x”：磁盘已满，没有剩余的空间").
std::string TempFolderWriteFailure(const std::string& what, const std::string& folder, const std::string& cause);
// For tests: the folder tried when $TMPDIR gives none, in place of /tmp
// ("" restores it).
void SetFallbackTempBaseForTests(const std::string& base);
// True when the folder could not be made under $TMPDIR (it then lies in
// /tmp, or there is none), for programs that tell their user so.
bool TempFolderMadeElsewhere();
// Removes the private folder with its contents now rather than at exit;
// false when some of it stays. A later TempFolder() makes a new one.
bool RemoveTempFolderNow();

}  // namespace io
