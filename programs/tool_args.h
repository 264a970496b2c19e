#pragma once
// What the command-line tools do with their arguments before a command reads
// them. After the command, the first argument names the file read and, for the
// commands that write one, the second the file written. An option standing
// there is a slip of the hand: taken as a name, `resave a.exp --help` wrote a
// file called "--help".
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/png.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/program_image.h"
#include "platform/io/atomic_saves.h"
#include "platform/text/cp936.h"
#include "platform/text/file_errors.h"
#include "platform/text/file_links.h"
#include "platform/io/tool_messages.h"
#include "platform/text/usage_options.h"

namespace tool_args {

// What a tool's reading command says before why a bound player could not
// be opened, as the players' own refusals begin.
inline constexpr char kOpenFailed[] = "打开时出错：";

// The commands that write a file take it second.
inline size_t FileArguments(std::string_view command) {
  return command == "resave" || command == "render" || command == "bind" || command == "compile" ||
                 command == "courseware"
             ? 2
             : 1;
}

// The first argument standing where a file's name belongs and reading as an
// option, or empty.
inline std::string OptionWhereFileBelongs(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  const size_t files = FileArguments(args[0]);
  for (size_t i = 1; i <= files && i < args.size(); ++i)
    if (args[i].size() > 1 && args[i][0] == '-') return args[i];
  return {};
}

// -1 to go on; otherwise the exit status: 0 after printing the usage asked
// for, 2 after saying which option stands where a file belongs, 1 after
// saying that the output named is a folder (written through, a save would
// fail at its end and say less).
// `usage(out)` prints the tool's usage to `out`; the options it shows with
// a value are the ones whose values are never taken for a request for help.
template <class Usage>
int Screen(std::string_view tool, const std::vector<std::string>& args, Usage usage) {
  std::ostringstream shown;
  usage(shown);
  if (text::AsksForHelp(args, text::OptionsWithValues(shown.str()))) {
    usage(std::cout);
    return 0;
  }
  if (const std::string option = OptionWhereFileBelongs(args); !option.empty()) {
    std::cerr << tool << ": " << option << " stands where a file's name belongs\n";
    usage(std::cerr);
    return 2;
  }
  // Whatever the command is reading or writing when a signal ends it, it
  // says what became of this file (tool_messages::EndedWords); named first,
  // as a disk that has stalled holds every look at it.
  if (args.size() > 2 && FileArguments(args[0]) == 2)
    io::detail::SetCommandOutput(
        args[2], args[0] == "resave" || args[0] == "render" ? tool_messages::kSaveFailed
                 : args[0] == "compile"                      ? "不能正常编译："
                                                             : "");
  if (args.size() > 2 && FileArguments(args[0]) == 2 && io::FolderExists(args[2])) {
    std::cerr << io::OutputIsAFolderWords(args[2]) << "\n";
    return 1;
  }
  return -1;
}

// Whether `output` may be written: not when it is one of the files the
// command reads (told by the file, through links and other spellings of its
// name), nor when its links lead nowhere a file could be, which is then said
// on standard error and every file left as it was.
inline bool OutputIsNoInput(const std::string& output, const std::vector<std::string>& inputs) {
  // Followed once, as the write will follow it.
  const text::FollowedPath target = text::FollowLinks(output);
  if (const std::optional<std::string> words = io::UnfollowableOutputWords(output, target.error)) {
    std::cerr << *words << "\n";
    return false;
  }
  const std::optional<std::string> input = io::OutputIsAnInput(target.error ? output : target.path, inputs);
  if (input) std::cerr << io::OutputIsAnInputWords(output, *input) << "\n";
  return !input;
}

// Says on standard error that the player a bind copies (at `path`) could
// not be opened, with the cause, in compile's words: one that is there
// behind a folder that may not be entered is no player missing.
inline void SayTemplateCannotBeOpened(const std::string& path) {
  std::cerr << tool_messages::CannotOpenTemplate(path, io::TemplateOpenFailure(path)) << "\n";
}

// Whether the player a bind copies (`player`, read from `path`) is `lab`'s
// player whole: one cut short would make a player that dies as it starts,
// and another lab's one that refuses its own payload, so either is refused
// on standard error, in compile's words, before anything is written.
template <class Program>
bool LabsTemplate(const Program& player, const std::string& path, std::string_view lab) {
  const std::optional<std::string> refusal = io::TemplateRefusal(player, path, lab);
  if (refusal) std::cerr << *refusal << "\n";
  return !refusal;
}

// A player of the lab whose tool was given it (`lab`) with nothing bound to
// it, in the words the player says of itself: there is no lesson in it, and
// nothing of it is cut.
inline std::string NothingBound(const std::string& path, const std::string& lab) {
  return tool_messages::Quoted(path) + "是" + lab + "，这个播放程序没有绑定实验，不能打开。";
}

// A program that is no lab's player (a program of the system, a compiled
// object) given where a lesson or a player belongs: what it holds is no
// lesson, and nothing of it is cut.
inline std::string ProgramIsNoLesson(const std::string& path) {
  return tool_messages::Quoted(path) + "是一个程序，不是播放器，也不是实验文件，不能打开。";
}

// Whether a look at `file` (opened from `path`) to tell what it is failed:
// stopped by the process's ending, or finding the file changed. Said on
// standard error for that (the ending's words, the change), never taken
// for what the file is: a read the ending stopped finds no lab's mark.
inline bool SaidUnread(const io::FileReader& file, const std::string& path) {
  const std::string why = file.ReadFailure();
  if (!why.empty()) std::cerr << tool_messages::CannotRead(path, why) << "\n";
  return !why.empty();
}

// A player of the lab whose tool was given it (`lab`) with bytes after it
// that are no lesson (no blocks a bind writes): nothing readable is bound
// to it, and nothing of it is cut.
inline std::string NothingReadableBound(const std::string& path, const std::string& lab) {
  return tool_messages::Quoted(path) + "是" + lab + "，它后面附加的内容不是可读的实验，不能打开。";
}

// Whether `path` may be opened by the tool of `lab` as a lesson or as its
// lab's bound player; when not, says why on standard error. Not another
// lab's bound player, as its mark says: read as this lab's file, its
// payload would be called damaged ("实验数据位置 168636426 在文件之外") or
// its program unreadable. Not this lab's player with nothing bound, nor a
// program of no lab (a system's program, a ".o": an ELF file whose header
// tables lie within it and that carries no lab's mark): read for the lesson
// after its image, either was called a file cut short. A file with no mark
// whose tables do not lie within it (a bare text, a player cut short) is
// left to the reader. Nor a copy of a player that stopped within the program
// itself, within its first bytes too, whichever lab's: said cut, naming it,
// where its few bytes would be read as a lesson of another version, or as
// too short to say where a payload begins.
// Of a lab whose players carry blocks (circuit, volt, heat: `most_blocks`
// given, the most bytes its bind writes after the program, its blocks and
// the offset after them), nor its player with more after its program:
// refused by that size, as its player refuses it, before a byte of them is
// read (a gigabyte after the player was walked block by block, seconds of
// work, to be refused by its size all the same); nor its player with bytes
// after it whose first count no bind writes: nothing readable is bound to
// it, not a copy cut short. Each look reads a few small pieces of the file;
// one that the process's ending stopped, or that found the file changed,
// is said as such, never taken for what the file is.
inline bool LabsLessonOrPlayer(const std::string& path, std::string_view lab,
                               std::optional<uint64_t> most_blocks = std::nullopt) {
  const io::FileReader file(path);
  const std::optional<uint64_t> elf_image = io::ElfImageSize(file);
  if (elf_image ? file.Size() < *elf_image : io::ProgramCutShort(file)) {
    std::cerr << tool_messages::CannotRead(path, text::CutShortWords(file.Size())) << "\n";
    return false;
  }
  const std::optional<std::string> found = io::PlayerLab(file);
  if (SaidUnread(file, path)) return false;
  if (found && *found != lab) {
    std::cerr << tool_messages::AnotherLabsPlayer(path, *found, std::string(lab)) << "\n";
    return false;
  }
  if (found && io::NothingAppended(file)) {
    std::cerr << NothingBound(path, *found) << "\n";
    return false;
  }
  if (SaidUnread(file, path)) return false;
  if (!found && elf_image && *elf_image <= file.Size()) {
    std::cerr << ProgramIsNoLesson(path) << "\n";
    return false;
  }
  if (!found || !elf_image || !most_blocks) return true;
  // What a bound player's blocks hold, its offset's four bytes aside.
  const uint64_t appended = file.Size() - *elf_image;
  if (appended > *most_blocks) {
    std::cerr << kOpenFailed
              << tool_messages::PayloadPastBound(text::WellFormedUtf8(io::NameOf(path)), appended - 4,
                                                 *most_blocks - 4)
              << "\n";
    return false;
  }
  const bool no_blocks = io::AppendedHoldsNoBlocks(file, *most_blocks);
  if (SaidUnread(file, path)) return false;
  if (no_blocks) {
    std::cerr << NothingReadableBound(path, *found) << "\n";
    return false;
  }
  return true;
}

// Whether `path` may be bound by the tool of `lab` as a lesson: not when it
// is a program (its first bytes an ELF header), which is then said on
// standard error for what it is: this lab's player, bound or not, another
// lab's, or any other program. Read as a lesson text, a player was refused
// for its size or a line too long.
inline bool LessonToBind(const std::string& path, std::string_view lab) {
  const io::FileReader file(path);
  if (!file.IsOpen() || !io::StartsAsElf(file)) return true;
  const std::optional<std::string> found = io::PlayerLab(file);
  if (SaidUnread(file, path)) return false;
  std::cerr << (!found          ? ProgramIsNoLesson(path)
                : *found == lab ? tool_messages::PlayerIsNoLesson(path, *found)
                                : tool_messages::AnotherLabsPlayer(path, *found, std::string(lab)))
            << "\n";
  return false;
}

// Whether there is a private folder to unpack a bound player's lesson into;
// when there is none, says so on standard error: the folders tried and why,
// as the players name them, in the words heat-tool's reading commands use
// ("打开时出错：不能在“/tmp”中建立临时文件夹：磁盘是只读的"), not the
// player's "不能播放这个实验", since a tool plays nothing, nor a temporary
// file the user never asked for.
inline bool PrivateFolderToUnpackInto() {
  if (!io::TempFolder().empty()) return true;
  std::cerr << kOpenFailed << io::TempFolderFailure() << "\n";
  return false;
}

// Writes `render`'s picture; false, said on standard error in every tool's
// words for a save that failed, when it cannot be written.
inline bool SavePicture(const gfx::Bitmap& picture, const std::string& out) {
  std::string why;
  if (gfx::SavePngFile(picture, out, &why)) return true;
  std::cerr << tool_messages::SaveFailed(out, why) << "\n";
  return false;
}

// Whether `render LESSON PICTURE` (args[0] the command) may write its
// picture: a picture written over the lesson it shows would lose the lesson.
inline bool RenderOutputIsNoInput(const std::vector<std::string>& args) {
  return !(args.size() >= 3 && args[0] == "render") || OutputIsNoInput(args[2], {args[1]});
}

}  // namespace tool_args
