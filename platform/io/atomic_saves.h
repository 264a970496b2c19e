#pragma once
// The file primitives underneath io::ReadFile and io::WriteFileAtomic: the
// saves through temporaries, files saved together, and the state a process
// ending stops them by. Everything else should use platform/io/files.h.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace io::detail {

// The whole regular file, or nothing when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);
// A file with no name in the target's folder (O_TMPFILE), written a piece
// at a time, synced, then given a temporary's name and renamed over the
// target, so that a save killed outright leaves nothing; where the file
// system cannot make an unnamed file, a named temporary from the start. The
// temporary is named ".NAME.torvane-PID-XXXXXX" (the writing process's id,
// six letters or digits) and locked while the save runs; each save first
// removes those of its own target whose process is gone and that nothing
// holds, and never touches a file named otherwise.
// On failure the target is untouched, the temporary removed and the reason in
// `error`, in words (text::FileErrorWords). A symbolic link is written
// through to where text::FollowLinks says it leads, a name that leads
// nowhere refused;
// a target that exists but is no regular file (a FIFO, a device, a folder)
// is refused. The file keeps the owner, group and mode of the one it
// replaces, as far as the process may set them (set-ID bits only where
// owner and group are kept), and a program (`new_mode` with execute bits)
// may be run by whoever could read the file it replaced; a new one gets
// `new_mode` less the umask, as open() gives it (0777 for a program).
// Either way the temporary has them before it takes the target's name,
// so the target never exists with the wrong ones. A process ending
// (BeginEnding) stops a save under way at its next piece, refuses one
// begun afterwards before its producer is asked for a byte, and no save
// takes its target's name once the ending has begun; a save so stopped
// gives text::kEndedOldKept or text::kEndedNoneMade for its reason. A name the disk will
// not take is said so (text::NameErrorWords); a file a sticky folder keeps from
// being replaced (text::StickyFolderKeeps), by text::kStickyFolderWords.
bool WriteFileBytesAtomic(const std::string& path, const void* data, size_t size, std::string* error = nullptr,
                          int new_mode = 0666);
// What a save made a piece at a time hands each piece to; false when the
// piece could not be written.
using WritePiece = std::function<bool(const void* data, size_t size)>;
// The same save, of the bytes `produce` hands to the writer it is given, a
// piece at a time, for a file too large to hold: a false from `produce`
// fails the save as a failed write does (with the write's reason, or an
// input error when the write did not fail).
bool WriteFileBytesAtomicBy(const std::string& path, const std::function<bool(const WritePiece&)>& produce,
                            std::string* error = nullptr, int new_mode = 0666);

// One file of several saved together (WriteFilesBytesAtomic): its path,
// what hands its bytes to the writer, a piece at a time, and the mode a new
// one gets.
struct FileToSave {
  std::string path;
  std::function<bool(const WritePiece&)> produce;
  int new_mode = 0666;
};
// Saves files that belong together (a courseware and its page), each as
// WriteFileBytesAtomicBy saves one, in the order given: every one is
// written whole and synced first, then they take their names back to back,
// in the order given, with no ending let in between: once the first has
// its name, the ending waits for the rest as for one rename (however slow
// the disk, as long as each call returns within kNamingWaitMilliseconds). A
// failure or an ending before leaves every old file as it was (and no new
// one); a rename that fails after an earlier one took its name puts the
// earlier back (the old file, kept under a temporary's name meanwhile where
// the disk has hard links, or none). Only a process killed outright between
// two renames, or a disk that stalls in one past kNamingWaitMilliseconds
// while the process ends, leaves the first new beside the second old. On
// failure `failed` is the index of the file that failed and `error` why.
bool WriteFilesBytesAtomic(const std::vector<FileToSave>& files, std::string* error = nullptr,
                           size_t* failed = nullptr);

// Marks the process as ending: every save under way stops at its next
// piece and none takes its target's name from then on. Only stores a flag:
// safe in a signal handler, where the ending begins.
void BeginEnding();
// True once BeginEnding has been called.
bool EndingBegun();
// The file the command writes, as it was given ("" for none), and the
// words its failed save begins with ("保存失败：" for a resave): what it
// says of the ending, whatever it was reading or writing when the signal
// landed (tool_messages::EndedWords).
struct CommandOutputWords {
  std::string path;
  std::string head;
  // When it was set (a stopped command leaves it so): nothing until the
  // disk has said, which one that has stalled never does, nor one whose
  // look failed otherwise than on a name not there.
  std::optional<bool> existed;
};
void SetCommandOutput(const std::string& path, const std::string& head = "");
CommandOutputWords CommandOutput();
// Whether the command has put the ending into words already (a save the
// ending stopped, a read it cut): the ending then says nothing more.
void NoteEndingSaid();
bool EndingSaid();
// The temporaries of the saves under way, for a process ending on a signal:
// ClosePendingSaves() makes every later save fail before it names a
// temporary (an unnamed file it may still make goes with the process) and
// keeps the saves' lock for good, once a save giving its files their names
// has done so (waiting while its calls return, kNamingWaitMilliseconds at
// most for each); RemovePendingSaves() then
// lets go of the files of the saves under way and removes their named
// temporaries. A save that got its renames in first has its whole files in
// place; one that did not fails. The removal makes system calls only and
// allocates nothing.
void ClosePendingSaves();
void RemovePendingSaves();
// An output of the save that is giving its files their names, for the
// ending to say what became of it: its path as the caller gave it, and
// whether a file was there before.
struct FileBeingNamed {
  std::string path;
  bool existed = false;
};
// The outputs of the save giving its files their names, in their order
// (empty when none is), made before it makes any call on the disk; the lock
// it takes is held for the copy only, never across a call on the disk.
std::vector<FileBeingNamed> FilesBeingNamed();
// How far that save has got, read with no lock: kNoneRenamed before the
// rename of its first output (every output as it was) and once it is over;
// 2k while the rename of output k is under way (those before it have their
// new names), 2k + 1 once output k has its name; kPuttingBack when a rename
// failed and the files renamed before it are being put back.
inline constexpr int kNoneRenamed = -1;
inline constexpr int kPuttingBack = INT_MAX;
int NamingStage();
// The same, for the ending's last words, the process dying once they are
// said: from then on no save begins a rename (its thread waits for the
// process to die), so that the outputs the stage says are still to be
// named stay as they were.
int NamingStageForTheWords();

// How long the ending waits for a call of a save that is giving its files
// their names (a rename on a disk that has stalled): past it, with no call
// returned meanwhile, the ending goes on without the saves' lock and leaves
// their temporaries to the next write of each file. A slow disk whose every
// call returns within it is waited for to the save's last name.
inline constexpr int kNamingWaitMilliseconds = 400;

// The process's own private folder: a file written there is scratch, never
// an output of the command; "" for none.
void SetScratchFolder(const std::string& folder);
// True when the last output this process wrote (a file outside its scratch
// folder) has its name and no other is being written: a command that
// writes one output has then done its work, whatever signal comes. Waits
// for a save that is giving its files their names, as ClosePendingSaves()
// does (false past it, unless its last file had its name by then).
bool OutputHasItsName();

// For tests: `watch` is called with the temporary's and the target's paths
// just before the temporary takes the target's name, so a test can see the
// file as it is the moment the name becomes visible; nullptr for none.
using RenameWatch = void (*)(const char* temporary, const char* target);
void WatchRenamesForTests(RenameWatch watch);
// For tests: `watch` is called with the target's path once the file has its
// name and the saves' lock is let go, just before its folder is synced;
// nullptr for none.
using NamedWatch = void (*)(const char* target);
void WatchNamedForTests(NamedWatch watch);
// For tests: `watch` is called with the command's output's path just
// before SetCommandOutput first looks at it on its disk, so that a test can
// hold the look as a disk that has stalled holds it; nullptr for none.
using LookWatch = void (*)(const char* path);
void WatchOutputLooksForTests(LookWatch watch);
// For tests: `watch` is called with the size of each piece a save has just
// written into its file; nullptr for none.
using PieceWatch = void (*)(uint64_t written);
void WatchPiecesForTests(PieceWatch watch);
// For tests: true makes every save use a named temporary from the start, as
// on a file system that cannot make an unnamed file.
void UseNamedTemporariesForTests(bool named);
// For tests: every later write of a save's bytes fails with `error` (ENOSPC,
// as on a full disk), the save then failing as such a write makes it; 0 for
// none.
void FailWritesForTests(int error);

}  // namespace io::detail
