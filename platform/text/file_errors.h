#pragma once
// Why a file could not be written or reached, in the words every program
// puts in its Chinese sentences: the system's reasons are English, and a
// teacher reads the message, not the error number.
#include <string>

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

}  // namespace text
