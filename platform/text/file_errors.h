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

}  // namespace text
