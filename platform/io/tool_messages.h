#pragma once
// What the players' command-line tools say on standard error when they
// cannot go on, worded in Chinese as the players word their own messages:
// the teacher who binds a lesson reads them as the players' users would.
// The labs' binding code, which reads what a tool is given as its player
// will, says it in these words too.
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/atomic_saves.h"
#include "platform/text/file_errors.h"

namespace tool_messages {

// A file's name as the messages quote it.
inline std::string Quoted(const std::string& path) { return "“" + path + "”"; }

// What became of `path` when the process's ending stopped its write: the
// old file kept, or none made.
inline std::string EndedWrite(const std::string& path, bool old_kept) {
  return old_kept ? "程序被结束，" + Quoted(path) + "没有改动，仍是原来的文件。"
                  : "程序被结束，没有写出文件" + Quoted(path) + "。";
}

// The same, of a file left untouched whose disk never said whether it was
// there (a disk that stalled before the command first looked at it): true
// whichever it was.
inline std::string EndedUntouched(const std::string& path) {
  return "程序被结束，没有动过" + Quoted(path) +
         "：原来有这个文件的话，它没有改动，仍是原来的文件；原来没有的话，也没有写出。";
}

// What became of `path`, left as it was, as far as the disk has said
// whether it was there (`existed`).
inline std::string EndedWrite(const std::string& path, std::optional<bool> existed) {
  return existed ? EndedWrite(path, *existed) : EndedUntouched(path);
}

// `reason` is the system's own (say, a full disk), when it gave one. A
// write the command's ending stopped failed on no disk: it is said as what
// became of the file (and the ending then adds nothing of its own).
inline std::string CannotWrite(const std::string& path, const std::string& reason = "") {
  if (text::SaysEnded(reason)) {
    io::detail::NoteEndingSaid();
    return EndedWrite(path, reason == text::kEndedOldKept);
  }
  return "无法写入文件“" + path + "”" + (reason.empty() ? "" : "（" + reason + "）") + "。";
}

// Once the process is ending (a signal landed), a read or a copy it cut
// short is no fault of the file: whatever a command was reading, it says
// the ending and what became of its output (io::detail::CommandOutput),
// as a save the ending stopped does; `read` is named when it writes none.
inline std::string EndedWords(const std::string& read) {
  const io::detail::CommandOutputWords output = io::detail::CommandOutput();
  if (output.path.empty()) return "程序被结束，没有读完文件" + Quoted(read) + "。";
  struct stat st;
  return output.head + CannotWrite(output.path, lstat(output.path.c_str(), &st) == 0 ? text::kEndedOldKept
                                                                                      : text::kEndedNoneMade);
}

// A file whose rename the disk had not answered when the process was
// ended: the disk may yet give it its new name, or may not.
inline std::string RenameUnanswered(const std::string& path, bool existed, const std::string& which = "") {
  return "磁盘还没有答完" + which + Quoted(path) + "的改名：" + Quoted(path) +
         (existed ? "可能已是新的文件，也可能仍是原来的文件" : "可能已经写出，也可能没有写出");
}

// What a command says of a file of its own private folder (a check copy, a
// player's pictures unpacked) that it could not write or read back for
// `reason`: once the process's ending has begun, the ending and what became
// of its output (EndedWords), as for a read the ending cut, never the
// private folder, which the ending removes, nor the copy; otherwise
// `words`, naming the folder with the cause.
inline std::string PrivateFolderFailed(const std::string& path, const std::string& reason, const std::string& words) {
  if (text::SaysEnded(reason) || io::detail::EndingBegun()) return EndedWords(path);
  return words;
}

// What the ending says for a command that did not get to its exit to say
// it (busy past the grace, or held by a disk that has stalled), touching
// no disk, for each thing the disk may have done by the time the process
// dies: made before the ending holds the program's threads, chosen
// (ChooseUnsaidWords) once it has, allocating nothing. Each word is empty
// when the command said it already, or writes no file.
struct UnsaidWords {
  // The output as the command found it when it began (in words true either
  // way when its disk never said whether it was there): no save of it took
  // a name.
  std::string as_it_was;
  // Its rename under way, or being undone.
  std::string either;
  // Its rename under way, and the outputs saved with it after it as they
  // were: a save whose words are chosen begins no further rename
  // (io::detail::NamingStageForTheWords).
  std::string under_way;
  // The output has its new name; [k] while output k of the same save is
  // still to be named (empty for the output itself and those before it).
  std::vector<std::string> beside;
  // Whether a save was giving its outputs their names, and which of them
  // is the command's (beside.size() when none is).
  bool naming = false;
  size_t output = 0;
};

inline UnsaidWords UnsaidEndingWords() {
  const io::detail::CommandOutputWords output = io::detail::CommandOutput();
  UnsaidWords words;
  if (output.path.empty() || io::detail::EndingSaid()) return words;
  const std::string head = output.head + "程序被结束";
  words.as_it_was = output.head + EndedWrite(output.path, output.existed) + "\n";
  const std::vector<io::detail::FileBeingNamed> files = io::detail::FilesBeingNamed();
  words.naming = !files.empty();
  words.output = files.size();
  for (size_t i = 0; i < files.size() && words.output == files.size(); ++i)
    if (files[i].path == output.path) words.output = i;
  const bool existed = words.output < files.size() ? files[words.output].existed : output.existed.value_or(false);
  const std::string unanswered = head + "时" + RenameUnanswered(output.path, existed);
  words.either = unanswered + "。\n";
  words.under_way = unanswered;
  for (size_t k = words.output + 1; k < files.size(); ++k)
    words.under_way += "；与它一起保存的" + Quoted(files[k].path) +
                       (files[k].existed ? "没有改动，仍是原来的文件" : "没有写出");
  words.under_way += "。\n";
  words.beside.resize(files.size());
  for (size_t k = words.output + 1; k < files.size(); ++k)
    words.beside[k] = head + "，" + Quoted(output.path) + "已是新的文件；" +
                      RenameUnanswered(files[k].path, files[k].existed, "与它一起保存的") + "。\n";
  return words;
}

// The words of `words` for a save that has got as far as `stage`
// (io::detail::NamingStage): never a file unchanged that may have its new
// name.
inline const std::string& ChooseUnsaidWords(const UnsaidWords& words, int stage) {
  if (stage == io::detail::kNoneRenamed) return words.as_it_was;
  // A save whose outputs were not known when the words were made, or that
  // names the output otherwise than the command: it may be among them.
  if (!words.naming || stage == io::detail::kPuttingBack || words.output == words.beside.size()) return words.either;
  // The outputs that have their new names; the next is under way or about to be.
  const size_t named = size_t(stage / 2) + size_t(stage % 2);
  if (named <= words.output) return stage == 2 * int(words.output) ? words.under_way : words.as_it_was;
  return named < words.beside.size() ? words.beside[named] : words.either;
}

// `reason` says why, when known (say, the file is missing).
inline std::string CannotRead(const std::string& path, const std::string& reason = "") {
  if (io::detail::EndingBegun()) return EndedWords(path);
  return "无法打开文件" + Quoted(path) + (reason.empty() ? "" : "（" + reason + "）") + "。";
}

// What every tool says when it could not save a file it writes whole (a
// picture of the scene, a lesson resaved): the file and the cause.
inline constexpr char kSaveFailed[] = "保存失败：";
inline std::string SaveFailed(const std::string& path, const std::string& reason = "") {
  return kSaveFailed + CannotWrite(path, reason);
}

// A player template that cannot be opened: not there (`cause` empty), or for
// `cause` (a folder on the way that may not be entered, say), which is no
// template missing. Compile and every bind say it in these words.
inline constexpr char kNoTemplate[] = "找不到播放器模板，不能编译：";
inline std::string CannotOpenTemplate(const std::string& path, const std::string& cause) {
  if (io::detail::EndingBegun()) return EndedWords(path);
  return cause.empty() ? kNoTemplate + path : "不能打开播放器模板（" + cause + "），不能编译：" + path;
}

// A player template cut short (a copy stopped part-way, a save over it) or
// no program at all: a player made of it would die as it starts. Compile and
// every bind refuse it in these words.
inline constexpr char kNotAWholeTemplate[] = "播放器模板不是完整的播放器，不能编译：";
inline std::string NotAWholeTemplate(const std::string& path) {
  if (io::detail::EndingBegun()) return EndedWords(path);
  return kNotAWholeTemplate + path;
}
// A whole program that is not the player of the lab that copies it
// (`lab`): another lab's (`found`, when it says which) or none. A player
// made of it would refuse its own payload as it starts.
inline std::string NotTheLabsTemplate(const std::string& path, const std::string& lab, const std::string& found) {
  return "播放器模板" + (found.empty() ? "" : "是" + found + "，") + "不是" + lab + "，不能编译：" + path;
}

// A bound player whose payload is larger than the player reads, named
// (`player`, its file name), with the payload's size and the bound: what
// every lab's player says on screen.
inline std::string PayloadPastBound(const std::string& player, uint64_t size, uint64_t most) {
  return Quoted(player) + "末尾的实验数据有 " + std::to_string(size) + " 字节，至多 " + std::to_string(most) + " 字节";
}

// A bound player of another lab (`found`, as its mark names it) given to
// the tool of `lab`: what it carries is read by its own lab's player only,
// and read as this lab's it would be called damaged.
inline std::string AnotherLabsPlayer(const std::string& path, const std::string& found, const std::string& lab) {
  return Quoted(path) + "是" + found + "，另一个实验室的播放器，不是" + lab + "，不能打开。";
}

// A bound player of the lab whose tool reads no player, only the lessons it
// plays (torvane-tool, given a player its compile made): named as
// AnotherLabsPlayer names one, what it is and whose, not as a lesson of
// another version.
inline std::string PlayerIsNoLesson(const std::string& path, const std::string& found) {
  return Quoted(path) + "是" + found + "，编译好的播放器，不是实验文件，不能打开。";
}

// A lesson of another lab (`found`, the lab its first lines name) given to
// the player of `lab`: its own lab's player plays it, and read as this lab's
// it would be called damaged at its first line.
inline std::string AnotherLabsLesson(const std::string& found, const std::string& lab) {
  return "这是" + found + "的实验，另一个实验室的实验，不是" + lab + "的实验，不能播放。";
}

// A lesson file of another lab (`found`, the lab its first lines name)
// given to the tool of `lab` (`path`, the file): named, and said for what
// it is, as AnotherLabsPlayer says a player.
inline std::string AnotherLabsLessonFile(const std::string& path, const std::string& found, const std::string& lab) {
  return Quoted(path) + "是" + found + "的实验，另一个实验室的实验，不是" + lab + "的实验，不能打开。";
}

// A file a bind opened (`path`) that no longer holds what it held then
// (`how`, say its two lengths): what is bound is what was read, and the
// rest of it is gone.
inline std::string ChangedWhileBound(const std::string& path, const std::string& how) {
  return Quoted(path) + "在绑定时变了（" + how + "），无法绑定。";
}

// A bind that stops for `why` (its private folder cannot be made or takes
// nothing more, say).
inline std::string CannotBind(const std::string& why) { return why + "，无法绑定。"; }

inline std::string TooLargeToBind(const std::string& path) { return "“" + path + "”太大，无法绑定。"; }

inline std::string NotAPlainPictureName(const std::string& name) {
  return "图片名“" + name + "”不是单纯的文件名，无法绑定。";
}

// A file given for a picture that holds none, or nothing at all.
inline std::string NotABitmap(const std::string& path) { return Quoted(path) + "不是位图文件。"; }
inline std::string EmptyNotABitmap(const std::string& path) {
  return Quoted(path) + "是空文件，不是位图文件。";
}

// Two files given for one picture (`what`): one would be bound and the
// other left out without a word. Each as said: quoted, or what brings it
// in (a glass picture's mask comes from beside the file given).
inline std::string GivenTwiceAsSaid(const std::string& what, const std::string& first,
                                    const std::string& second) {
  return what + "给了两次（" + first + "和" + second + "），只能绑定一个文件。";
}
inline std::string GivenTwice(const std::string& what, const std::string& first, const std::string& second) {
  return GivenTwiceAsSaid(what, Quoted(first), Quoted(second));
}

// A file given for a picture (`what`) the lesson never shows: it would be
// bound for nothing, and the teacher would look for it in vain.
inline std::string NotUsedByTheLesson(const std::string& path, const std::string& what) {
  return "“" + path + "”是" + what + "，这个实验不用它，无法绑定。";
}

}  // namespace tool_messages
