/*
 * Checks that a target path's folder exists, and tells the user when it does not.
 */
#include "mechanics/files/target_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/io/files.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"

namespace mech {

bool ReportMissingTargetFolder(const std::string& path) {
  std::string folder = io::FolderOf(path);
  if (folder.empty()) folder = ".";
  std::error_code ec;
  // With `ec` a failed lookup returns false instead of throwing, and is reported as missing.
  if (std::filesystem::is_directory(folder, ec)) return false;
  sys::Ui().MessageBox(sys::Tr(9613, "保存失败，这个文件夹不存在：") + folder, sys::Tr(2, "提示"),
                       sys::Buttons::Ok);
  return true;
}

}  // namespace mech
