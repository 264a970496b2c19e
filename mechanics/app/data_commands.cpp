// The 程序 and 运行 menus' data windows: the variable and program editors,
// the strobe-time data text and the experiment-data curve window.
#include "mechanics/app/data_windows.h"
#include "mechanics/app/main_form.h"
#include "mechanics/files/lesson_inputs.h"

namespace mech {

void TForm1::N77Click() {
  TBlForm dialog(this, *model);
  ShowDialog(dialog);
  if (model->engine.engine_running != 1) prepar_obj();
}

void TForm1::N78Click() {
  // The clock program is edited; the notes' programs after it stay counted.
  if (model->programs.count < 1) model->programs.count = 1;
  TGcForm dialog(this, *model);
  dialog.state.program_index = 0;
  dialog.show_dialog = show_dialog;
  ShowDialog(dialog);
  if (model->engine.engine_running != 1) prepar_obj();
}

bool TForm1::ShowProgramEditor(int program, int line, const std::string& caption_suffix) {
  TGcForm dialog(this, *model);
  dialog.state.program_index = program;
  dialog.state.error_line = line;
  dialog.state.caption_suffix = caption_suffix;
  dialog.show_dialog = show_dialog;
  ShowDialog(dialog);
  return dialog.state.stop_requested == 1;
}

void TForm1::N23Click() {
  TDatatxt dialog(this, StrobeImages().data_lines, LessonInputs(*model, file_name), SaveBoxFolder(file_name));
  ShowDialog(dialog);
}

void TForm1::N39Click() {
  TForm29 window(this, *model, Host(),
                 {[this] { SpeedButton1Click(); }, [this] { SpeedButton2Click(); }, [this] { SpeedButton3Click(); }},
                 LessonInputs(*model, file_name));
  window.show_dialog = show_dialog;
  curve_window_ = &window;
  ShowDialog(window);
  curve_window_ = nullptr;
  Host().curve_window_open = 0;
}

void TForm1::CurveDot(int px, int py, int color) {
  if (curve_window_) curve_window_->PlotDot(px, py, color);
}

}  // namespace mech
