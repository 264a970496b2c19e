#pragma once
// Where a command may write what it makes (a compiled player, a courseware
// and its page, a picture of the scene): a name in a folder that is not
// there is told as such, not blamed on the file; a name that is a folder, or
// a file the command reads, is refused before anything is written.
#include <optional>
#include <string>
#include <vector>

namespace mech {

// True, after saying which folder is missing, when the folder that would
// hold `path` does not exist (a bare name lives in the current folder).
bool ReportMissingTargetFolder(const std::string& path);

// A file a command reads, with the words that say what it is ("实验文件").
struct CommandInput {
  std::string path;
  std::string what;
  // Found by its name in any letter case: a file of its folder named as it
  // is but for letter case would be found in its place by a reader that
  // looks for the exact name first, and is refused as the file itself is.
  bool any_case = false;
};
// True, after naming it, when one of `outputs` is a folder or the same file
// as one of `inputs`, told by the file itself (a link, a hard link, another
// spelling), or would be found in an input's place: the output would be
// written over what it is made from, and a slip of the keyboard would lose
// the lesson. An output whose links lead nowhere a file could be (a loop,
// too many) is refused too, told by the follower the write itself uses.
// Nothing is written then.
bool ReportRefusedOutput(const std::vector<std::string>& outputs, const std::vector<CommandInput>& inputs);

// True, after naming both, when `second` and `first` (`what` says what it
// is: "网络课件"), two files one command writes, would be written as one
// file (io::OutputsAreOneFile): through a link or a hard link the one
// written last would take the other's place, and the command would say it
// made both. Nothing is written then.
bool ReportOutputsThatAreOne(const std::string& first, const std::string& what, const std::string& second);

// Why a write of `path` would fail before any byte is written, in the
// writer's words (text::FileErrorWords, text::kNotARegularFile): the name
// followed as the writer follows it leads nowhere, or to something that is
// no regular file (a FIFO, a device), or to a file that may not be replaced
// (immutable, append-only, another user's in a sticky folder), or into a
// folder that is missing or may not be written. Nothing when the write may go ahead; a disk that fills is known
// only as it is written. For a command that writes two files and must not
// replace the first when the second is refused.
std::optional<std::string> WhyOutputCannotBeWritten(const std::string& path);

// What a command says when it could not write `path` for `reason` (the
// writer's words): its own old `read_only_words` where the file, its folder
// or its disk is read-only, the one cause they name, then the file with the
// cause; otherwise `head` and the file with the cause (a full disk, a sticky
// folder's rule), so the teacher is not sent to look for a read-only file
// that is not there.
std::string WriteFailureWords(const std::string& read_only_words, const std::string& head, const std::string& path,
                              const std::string& reason);
// What every save says when it could not write `path` for `reason` (the
// writer's words): the file and the cause, whatever the cause
// ("保存失败：无法写入文件“PATH”（磁盘已满，没有剩余的空间）。").
std::string SaveFailureWords(const std::string& path, const std::string& reason);
// The same for a picture of the scene or of a curve.
std::string PictureSaveFailureWords(const std::string& path, const std::string& reason);

}  // namespace mech
