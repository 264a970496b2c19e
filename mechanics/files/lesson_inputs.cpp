/*
 * Gathers the paths a lesson's commands must not write over and picks the folder its save boxes
 * open in. Each path carries the words that name it in a message. Whether a background picture is
 * listed depends on the header read from disk at the time of the call, not on the model.
 */
#include "mechanics/files/lesson_inputs.h"

#include <filesystem>
#include <system_error>

#include "mechanics/files/compile.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/files/sound_block.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/sys/tr.h"

namespace mech {

namespace {

// Told by the file as it is now: a 2.00 lesson saved since is a lesson of
// the current format, which holds its background itself.
bool Is200File(const std::string& path) {
  const io::FileReader file(path);
  const auto head = file.Read(0, kHeaderBytes);
  // A head that could not be read counts as not 2.00, so no picture is listed for it.
  return head && RecogniseHeader(*head) == FileGeneration::k200;
}

}  // namespace

std::vector<CommandInput> LessonInputs(const Model& model, const std::string& experiment_file) {
  std::vector<CommandInput> inputs;
  if (!experiment_file.empty()) {
    inputs.push_back({experiment_file, sys::Tr(9623, "实验文件")});
    if (Is200File(experiment_file)) {
      if (std::string picture = BackgroundBesidePath(experiment_file); !picture.empty())
        inputs.push_back({std::move(picture), sys::Tr(9626, "底图"), true});
    }
  }
  // Names that SafeName rejects are dropped before they are joined to the lesson's folder.
  for (const std::string& name : CollectSoundNames(model))
    if (io::SafeName(name)) inputs.push_back({io::JoinPath(io::FolderOf(experiment_file), name), sys::Tr(9624, "声音文件")});
  inputs.push_back({PlayerTemplatePath(), sys::Tr(9625, "播放器模板")});
  return inputs;
}

std::string SaveBoxFolder(const std::string& experiment_file) {
  if (experiment_file.empty()) return ".";
  // With an error code the call reports failure instead of throwing, and the folder then comes
  // from the path as given.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(experiment_file, error);
  return error ? io::FolderOf(experiment_file) : absolute.parent_path().string();
}

}  // namespace mech
