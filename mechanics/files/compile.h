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

// What the compile settings dialog (Tbianyi_set) keeps between showings and
// does with its radio buttons and six check boxes, without the window: the
// form shows `full_screen_selected`, `ticked` and `enabled` and calls these
// handlers. Boxes: 0 settings button, 1 data button and 2 curve button (both
// never visible), 3 run buttons, 4 time, 5 exit button.
class CompileDialogState {
 public:
  CompileDialogState();  // FormCreate: tool bar, every box ticked
  void FormActivate();
  void RadioButton1Click();  // full screen: the boxes are disabled
  void RadioButton2Click();  // tool bar: the boxes are enabled
  // Stores the options from the controls and returns them for the compile.
  CompileOptions BitBtn1Click();

  bool full_screen_selected = false;
  std::array<bool, 6> ticked{};
  std::array<bool, 6> enabled{};
  CompileOptions options;
};

// res/builder.dat beside the program.
std::string PlayerTemplatePath();

// Writes the player to exe_path (atomically, keeping the template's
// permission bits, so an executable template gives an executable player).
// Sounds come from the folder of experiment_file ("" = never saved: the
// current folder). Shows "编译完成！" on success and the compile error when
// the template cannot be read or the player cannot be written; a template
// that is not a whole program (io::WholeProgram: cut short, empty), or not
// TorvanePlayer (io::PlayerLab: another lab's player, no player), is
// refused in words, nothing written.
bool CompileExperiment(Model& model, const ExperimentMedia& media, const CompileOptions& options,
                       int32_t timer_mode, const std::string& template_path, const std::string& exe_path,
                       const std::string& experiment_file);

}  // namespace mech
