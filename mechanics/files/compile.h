#pragma once
// Compiling an experiment into a player: a copy of the player template with
// the experiment, its sounds, eight display options, the timer mode and,
// last, the template's size appended.
#include <array>
#include <cstdint>
#include <string>

namespace mech {

class Model;
struct ExperimentMedia;

// The eight options in the order they are stored: full screen, tool bar,
// settings button, data button, curve button, run buttons, time, exit button.
struct CompileOptions {
  std::array<int32_t, 8> values{0, 1, 1, 1, 1, 1, 1, 1};

  // Full screen: no tool panel, every other option 0.
  static CompileOptions FullScreen() { return CompileOptions{{1, 0, 0, 0, 0, 0, 0, 0}}; }
  // With the tool panel; the six buttons as ticked.
  static CompileOptions ToolBar(bool settings, bool data, bool curve, bool run, bool time, bool exit) {
    return CompileOptions{{0, 1, settings, data, curve, run, time, exit}};
  }
};

// res/builder.dat beside the program.
std::string PlayerTemplatePath();

// Writes the player to exe_path (atomically, keeping the template's
// permission bits, so an executable template gives an executable player).
// Sounds come from the folder of experiment_file ("" = never saved: the
// current folder). Shows "编译完成！" on success and the compile error when
// the template cannot be read or the player cannot be written.
bool CompileExperiment(Model& model, const ExperimentMedia& media, const CompileOptions& options,
                       int32_t timer_mode, const std::string& template_path, const std::string& exe_path,
                       const std::string& experiment_file);

}  // namespace mech
