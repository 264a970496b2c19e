#pragma once
// Why a file could not be written or reached, in the words every program
// puts in its Chinese sentences: the system's reasons are English, and a
// teacher reads the message, not the error number.
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// The cause an errno value gives, as a clause without a full stop
// ("磁盘已满，没有剩余的空间"); every value has words, an unusual one its
// number.
std::string FileErrorWords(int error);
// The cause an errno value gives when the call that met it makes or
// renames a file by its name (open with O_CREAT, link, rename): there
// EINVAL is a name the disk will not take. Otherwise FileErrorWords.
std::string NameErrorWords(int error);
// The cause an errno value gives when it was met on the way to a file,
// following its folders (text::FollowLinks): there EACCES means a folder
// that may not be entered, not a file or folder that may not be written.
std::string PathErrorWords(int error);
// Why a name that leads to a FIFO, a device, a folder or a link refused on
// purpose is not read or written as a file.
inline constexpr char kNotARegularFile[] = "这不是一个普通文件";
// True when `reason` (words FileErrorWords gave) says the file, its folder
// or its disk is read-only or may not be written: the one cause the programs'
// old message ("……目标文件可能是只读属性。") is right about.
bool SaysReadOnly(const std::string& reason);

// True when `target` is a file in a folder with the sticky bit (/tmp, a
// class's shared folder) that neither it nor the folder belongs to this
// user: the system lets only the file's owner (or the folder's, or root)
// replace or remove it there, whatever the file's own permissions.
bool StickyFolderKeeps(const std::string& target);
// Why a file in a folder with the sticky bit (/tmp, a class's shared folder)
// may not be replaced by this user: only the file's owner (or the folder's)
// may, whatever the file's own permissions say.
inline constexpr char kStickyFolderWords[] =
    "它所在的文件夹设了粘滞位，只有文件的主人才能替换它，而它是别的用户的文件";
// What a write ended by the process's ending gives for its reason: the
// command was ended before its file took its name, so the file it would
// have replaced is as it was, or none was made. Said whole by
// tool_messages::CannotWrite, not as a disk that failed.
inline constexpr char kEndedOldKept[] = "程序被结束，原来的文件保持不变";
inline constexpr char kEndedNoneMade[] = "程序被结束，文件没有写出";
// True when `reason` is one of those two.
bool SaysEnded(const std::string& reason);
// Why a read stopped part-way: the process was ended, not the file.
inline constexpr char kEndedReading[] = "程序被结束，没有读完";

// Why a file whose bytes end before what they hold does is not opened: a
// copy cut short or still under way, not a damaged file nor one of another
// version. `size` is where it ends; `line` (1-based), for a text, the line
// the reader still wanted there, 0 for none. Every lab's reader says it of
// the file it names: "文件不完整，它在第 N 字节处就结束了，实验的内容还没有完，可能没有复制完";
// the tools in tool_messages::CannotRead, the windows in CannotOpenFile.
std::string CutShortWords(uint64_t size, uint64_t line = 0);
// The same of a lab's player (`player`, as its section names it: "Lumora")
// whose appended experiment ends early: the program is whole, what it
// carries is not.
std::string CutPlayerWords(std::string_view player, uint64_t size);
// What a window says of a file (`path`, as the user knows it) it could not
// open, and why (a clause such as CutShortWords).
std::string CannotOpenFile(const std::string& path, const std::string& why);
// A lesson file past the bound of what its lab reads, named (`what`, say
// "文件“x.txt”"), by its size and the bound.
std::string PastBoundWords(const std::string& what, uint64_t size, uint64_t most);

}  // namespace text
