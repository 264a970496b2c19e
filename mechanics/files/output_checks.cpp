#include "mechanics/files/output_checks.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/io/files.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/ascii.h"
#include "platform/text/file_errors.h"
#include "platform/text/file_links.h"
#include "platform/io/tool_messages.h"

namespace mech {

namespace {

// The folder a path names its file in; a bare name lives in the current one.
std::string FolderHolding(const std::string& path) {
  return io::FolderOrCurrent(io::FolderOf(path));
}

// Whether writing `target` (an output's name followed to the file the
// write makes or replaces) would take the place of `input`.
bool TakesThePlaceOf(const std::string& target, const CommandInput& input) {
  if (io::SameFile(target, input.path)) return true;
  return input.any_case && text::SameAnyCase(io::NameOf(target), io::NameOf(input.path)) &&
         io::SameFile(FolderHolding(target), FolderHolding(input.path));
}

}  // namespace

bool ReportMissingTargetFolder(const std::string& path) {
  const std::string folder = FolderHolding(path);
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return false;
  sys::Ui().MessageBox(sys::Tr(9613, "保存失败，这个文件夹不存在：") + folder, sys::Tr(2, "提示"),
                       sys::Buttons::Ok);
  return true;
}

bool ReportRefusedOutput(const std::vector<std::string>& outputs, const std::vector<CommandInput>& inputs) {
  const auto refuse = [](const std::string& text) {
    sys::Ui().MessageBox(text, sys::Tr(2, "提示"), sys::Buttons::Ok);
    return true;
  };
  for (const std::string& output : outputs) {
    if (io::FolderExists(output)) return refuse(io::OutputIsAFolderWords(output));
    // Followed once, as the write will follow it.
    const text::FollowedPath target = text::FollowLinks(output);
    if (const auto words = io::UnfollowableOutputWords(output, target.error)) return refuse(*words);
    for (const CommandInput& input : inputs)
      if (TakesThePlaceOf(target.error ? output : target.path, input))
        return refuse(io::OutputIsAnInputWords(output, input.path, input.what));
  }
  return false;
}

bool ReportOutputsThatAreOne(const std::string& first, const std::string& what, const std::string& second) {
  if (!io::OutputsAreOneFile(first, second)) return false;
  sys::Ui().MessageBox(io::OutputIsAnOutputWords(second, first, what), sys::Tr(2, "提示"), sys::Buttons::Ok);
  return true;
}

std::optional<std::string> WhyOutputCannotBeWritten(const std::string& path) {
  const text::FollowedPath target = text::FollowLinks(path);
  if (target.error) return text::PathErrorWords(target.error);
  struct stat st;
  if (lstat(target.path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return text::FileErrorWords(EISDIR);
    if (!S_ISREG(st.st_mode)) return std::string(text::kNotARegularFile);
    // Only its owner may replace a file in a sticky folder, whatever its mode.
    if (text::StickyFolderKeeps(target.path)) return std::string(text::kStickyFolderWords);
    // A rename over an immutable or append-only file is refused, even to
    // root.
    const int fd = open(target.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      int flags = 0;
      const bool fixed = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
      close(fd);
      if (fixed) return text::FileErrorWords(EPERM);
    }
  } else if (errno != ENOENT) {
    return text::FileErrorWords(errno);
  }
  // The writer makes its file in the target's folder and renames it there.
  const std::string folder = FolderHolding(target.path);
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return text::FileErrorWords(errno);
  return std::nullopt;
}

std::string WriteFailureWords(const std::string& read_only_words, const std::string& head, const std::string& path,
                              const std::string& reason) {
  // The old words, which name no file, are followed by the file and why.
  if (reason.empty() || text::SaysReadOnly(reason)) return read_only_words + tool_messages::CannotWrite(path, reason);
  return head + tool_messages::CannotWrite(path, reason);
}

std::string SaveFailureWords(const std::string& path, const std::string& reason) {
  return sys::Tr(9642, tool_messages::kSaveFailed) + tool_messages::CannotWrite(path, reason);
}

std::string PictureSaveFailureWords(const std::string& path, const std::string& reason) {
  return sys::Tr(9605, "不能保存图片：") + tool_messages::CannotWrite(path, reason);
}

}  // namespace mech
