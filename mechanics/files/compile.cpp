#include "mechanics/files/compile.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "mechanics/files/experiment_file.h"
#include "mechanics/files/lesson_texts.h"
#include "mechanics/files/picture_budget.h"
#include "mechanics/files/sound_block.h"
#include "mechanics/files/lesson_inputs.h"
#include "mechanics/model/model.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/program_image.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/file_errors.h"
#include "platform/io/tool_messages.h"

namespace mech {

CompileDialogState::CompileDialogState() {
  ticked.fill(true);
  enabled.fill(true);
  options = CompileOptions{};
}

void CompileDialogState::FormActivate() {
  auto& o = options.values;
  if (o[0] == 1) {
    // Full screen forgets the ticks: the boxes come back unticked.
    std::fill(o.begin() + 1, o.end(), 0);
    full_screen_selected = true;
    ticked.fill(false);
    enabled.fill(false);
  } else {
    o[0] = 0;
    o[1] = 1;
    full_screen_selected = false;
    enabled.fill(true);
    for (int box = 0; box < 6; ++box) ticked[box] = o[2 + box] == 1;
  }
}

void CompileDialogState::RadioButton1Click() {
  full_screen_selected = true;
  enabled.fill(false);
}

void CompileDialogState::RadioButton2Click() {
  full_screen_selected = false;
  enabled.fill(true);
}

CompileOptions CompileDialogState::BitBtn1Click() {
  auto& o = options.values;
  if (full_screen_selected) {
    o = CompileOptions::FullScreen().values;
  } else {
    o[0] = 0;
    o[1] = 1;
    for (int box = 0; box < 6; ++box) o[2 + box] = ticked[box] ? 1 : 0;
  }
  return options;
}

std::string PlayerTemplatePath() { return io::JoinPath(io::ProgramFolder(), "res/builder.dat"); }

bool CompileExperiment(Model& model, const ExperimentMedia& media, const CompileOptions& options,
                       int32_t timer_mode, const std::string& template_path, const std::string& exe_path,
                       const std::string& experiment_file) {
  const auto fail = [&exe_path](const std::string& reason = "") {
    sys::Ui().MessageBox(WriteFailureWords(sys::Tr(19, "不能正常编译,请检查您的文件系统,目标文件可能是只读属性。"),
                                           sys::Tr(9641, "不能正常编译："), exe_path, reason),
                         sys::Tr(2, "提示"), sys::Buttons::Ok);
    return false;
  };
  // Without the player template there is nothing to compile into: that is
  // said as it is, not blamed on the target file. The template is copied
  // from the open file a piece at a time as the player is written.
  // One that is there but cannot be opened is said with the cause (a
  // folder on the way that may not be entered), not as missing.
  const io::FileReader player(template_path);
  if (!player.IsOpen()) {
    const std::string cause = io::TemplateOpenFailure(template_path);
    sys::Ui().MessageBox(cause.empty() ? sys::Tr(9612, tool_messages::kNoTemplate) + template_path
                                       : tool_messages::CannotOpenTemplate(template_path, cause),
                         sys::Tr(2, "提示"), sys::Buttons::Ok);
    return false;
  }
  // A template cut short (a copy stopped part-way, a save over it) makes a
  // player that dies as it starts, an empty one a file of the lesson's bytes
  // marked executable, and another lab's player one that refuses the lesson
  // as it starts: none is written.
  const auto refuse_template = [](const std::string& words) {
    sys::Ui().MessageBox(words, sys::Tr(2, "提示"), sys::Buttons::Ok);
    return false;
  };
  // Worded once the template was found cut: a read the ending stopped
  // cuts it too, and is said as the ending.
  const auto cut_template = [&template_path] {
    return io::detail::EndingBegun() ? tool_messages::NotAWholeTemplate(template_path)
                                       : sys::Tr(9627, tool_messages::kNotAWholeTemplate) + template_path;
  };
  if (!io::WholeProgram(player)) return refuse_template(cut_template());
  if (const std::optional<std::string> refusal = io::TemplateRefusal(player, template_path, io::kMechanicsLab))
    return refuse_template(*refusal);
  if (player.Size() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    return fail(text::FileErrorWords(EFBIG));
  if (ReportMissingTargetFolder(exe_path)) return false;
  std::vector<CommandInput> inputs = LessonInputs(model, experiment_file);
  // The template this compile copies, which a tool may name elsewhere.
  inputs.push_back({template_path, sys::Tr(9625, "播放器模板")});
  if (ReportRefusedOutput({exe_path}, inputs)) return false;

  // The lesson goes into the player as a save writes it, its pictures from
  // where the lesson holds them: a lesson of hundreds of megabytes is held
  // once while it is compiled, not copied into the player's bytes.
  const ExperimentPieces experiment(model, media);
  if (RefusedForPictures(model, media, experiment.Size(), "编译")) return false;
  if (RefusedForTexts(experiment, sys::Tr(9641, "不能正常编译："), exe_path)) return false;
  io::Writer head;
  head.WriteInt32(static_cast<int32_t>(experiment.Size()));
  io::Writer tail;
  WriteSoundBlock(tail, CollectSoundNames(model), io::FolderOf(experiment_file));
  for (int32_t option : options.values) tail.WriteInt32(option);
  tail.WriteInt32(timer_mode);
  tail.WriteInt32(static_cast<int32_t>(player.Size()));

  std::string reason;
  bool template_cut = false;
  const bool written = io::WriteFileAtomicBy(
      exe_path,
      [&](const io::WritePiece& put) {
        // A template cut short since it was opened fails the write: the
        // size the player ends with is the one it was opened with.
        bool put_whole = true;
        if (!player.ReadInPieces(0, player.Size(), [&](std::span<const uint8_t> piece) {
              return put_whole = put(piece.data(), piece.size());
            })) {
          template_cut = put_whole;
          return false;
        }
        return put(head.Bytes().data(), head.Bytes().size()) && experiment.WriteTo(put) &&
               put(tail.Bytes().data(), tail.Bytes().size());
      },
      &reason, io::kProgramMode);
  // The template is what failed, not the target: said as a cut template is.
  if (!written && template_cut) return refuse_template(cut_template());
  if (!written) return fail(reason);
  SayBackgroundNotTaken(media, "编译出的播放器");

  sys::Ui().MessageBox(sys::Tr(20, "编译完成！"), sys::Tr(2, "提示"), sys::Buttons::Ok);
  return true;
}

}  // namespace mech
