#include "mechanics/files/target_folder.h"

#include <filesystem>
#include <system_error>

#include "mechanics/files/sound_block.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"

namespace mech {

bool ReportMissingTargetFolder(const std::string& path) {
  std::string folder = io::FolderOf(path);
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return false;
  sys::Ui().MessageBox(sys::Tr(9613, "保存失败，这个文件夹不存在：") + folder, sys::Tr(2, "提示"),
                       sys::Buttons::Ok);
  return true;
}

std::vector<CommandInput> LessonInputs(const Model& model, const std::string& experiment_file) {
  std::vector<CommandInput> inputs;
  if (!experiment_file.empty()) inputs.push_back({experiment_file, sys::Tr(9623, "实验文件")});
  for (const std::string& name : CollectSoundNames(model))
    if (io::SafeName(name)) inputs.push_back({io::JoinPath(io::FolderOf(experiment_file), name), sys::Tr(9624, "声音文件")});
  return inputs;
}

bool ReportOutputOverAnInput(const std::vector<std::string>& outputs, const std::vector<CommandInput>& inputs) {
  for (const std::string& output : outputs) {
    for (const CommandInput& input : inputs) {
      if (!io::SameFile(output, input.path)) continue;
      std::string text = sys::Tr(9621, "不能写在要读取的文件上：") + output + "（" + input.what + "）";
      if (output != input.path) text += "，" + sys::Tr(9622, "它就是") + input.path;
      sys::Ui().MessageBox(text, sys::Tr(2, "提示"), sys::Buttons::Ok);
      return true;
    }
  }
  return false;
}

}  // namespace mech
