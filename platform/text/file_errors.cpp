/*
 * Turns errno values and failed reads or writes into Chinese wording. NameErrorWords and
 * PathErrorWords reword the codes whose meaning depends on the call that failed and hand the rest
 * to FileErrorWords. The wording also serves as a classification: SaysReadOnly and SaysEnded
 * compare a reason with the exact text, so it must reach them with nothing added around it. Only
 * StickyFolderKeeps looks at the file system.
 */
#include "platform/text/file_errors.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace text {

std::string FileErrorWords(int error) {
  switch (error) {
    case ENOSPC:
      return "磁盘已满，没有剩余的空间";
    case EDQUOT:
      return "磁盘配额已用完，没有剩余的空间";
    case EACCES:
    case EPERM:
      return "没有写入的权限，文件或它所在的文件夹是只读的";
    case EROFS:
      return "磁盘是只读的";
    case ELOOP:
      return "符号链接太多或连成了环，找不到它指向的文件";
    case ENOTDIR:
      return "路径中有一段不是文件夹";
    case ENOENT:
      return "路径中的文件夹不存在";
    case EISDIR:
      return "它是一个文件夹";
    case ENAMETOOLONG:
      return "文件名太长";
    case EFBIG:
      return "文件太大";
    case EIO:
      return "读写磁盘时出错";
    case EMFILE:
    case ENFILE:
      return "同时打开的文件太多";
    case ENOMEM:
      return "内存不足";
    case EBUSY:
    case ETXTBSY:
      return "文件正在使用中";
    case EILSEQ:
      return "文件名里有这个磁盘不接受的字符";
    case EEXIST:
      return "已经有同名的文件";
    case ENOTEMPTY:
      return "文件夹不是空的";
    case EXDEV:
      return "不能跨磁盘移动文件";
    case EOPNOTSUPP:
      return "这个磁盘不支持这样的操作";
    case ENXIO:
    case ENODEV:
    case ENOTCONN:
    case ESTALE:
      return "磁盘已断开或不存在";
    case EOVERFLOW:
      return "文件太大，不能一次读写";
    case ECANCELED:
      return "程序正在退出";
    case ETIMEDOUT:
      return "磁盘没有响应";
    default: {
      std::string words = "系统错误（错误号 ";
      words += std::to_string(error);
      return words += "）";
    }
  }
}

std::string NameErrorWords(int error) {
  // The one call that gives EINVAL for a name is the one that makes or
  // renames it: the disk refuses a character (NTFS and exFAT refuse
  // ":*?\"<>|"), as the system's manual says. Elsewhere EINVAL and EAGAIN
  // are said by their number, as nothing tells what they mean there.
  if (error == EINVAL) return "这个磁盘不接受这样的文件名";
  return FileErrorWords(error);
}

std::string PathErrorWords(int error) {
  if (error == EACCES || error == EPERM) return "没有进入路径中某个文件夹的权限";
  return FileErrorWords(error);
}

bool SaysReadOnly(const std::string& reason) {
  // EPERM needs no comparison of its own because it shares the words of EACCES. PathErrorWords
  // gives EACCES other words, so a folder that cannot be entered yields false.
  return reason == FileErrorWords(EACCES) || reason == FileErrorWords(EROFS);
}

bool StickyFolderKeeps(const std::string& target) {
  if (geteuid() == 0) return false;
  const size_t slash = target.rfind('/');
  // A slash at index 0 is kept, as cutting there would leave an empty name: "/a" gives "/",
  // "tmp/a" gives "tmp" and "a" gives ".".
  const std::string holder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  struct stat file, folder;
  // lstat takes the owner of a link itself, which is what a rename would replace, while stat
  // follows a folder reached through a link. If either call fails the answer is false, so a name
  // that does not exist yet is not held back.
  return lstat(target.c_str(), &file) == 0 && stat(holder.c_str(), &folder) == 0 &&
         (folder.st_mode & S_ISVTX) != 0 && file.st_uid != geteuid() && folder.st_uid != geteuid();
}

bool SaysEnded(const std::string& reason) { return reason == kEndedOldKept || reason == kEndedNoneMade; }

std::string CannotOpenFile(const std::string& path, const std::string& why) {
  return "不能打开文件“" + path + "”：" + why + "。";
}

std::string PastBoundWords(const std::string& what, uint64_t size, uint64_t most) {
  return what + "有 " + std::to_string(size) + " 字节，实验文件至多 " + std::to_string(most) + " 字节。";
}

std::string CutShortWords(uint64_t size, uint64_t line) {
  return "文件不完整，它在第 " + std::to_string(size) + " 字节处" +
         (line ? "（第 " + std::to_string(line) + " 行）" : std::string()) +
         "就结束了，实验的内容还没有完，可能没有复制完";
}

std::string CutPlayerWords(std::string_view player, uint64_t size) {
  return "文件不完整，它是" + std::string(player) + "播放器，在第 " + std::to_string(size) +
         " 字节处就结束了，它带的实验还没有完，可能没有复制完";
}

}  // namespace text
