// The main window's side of the real-time data: the window a run with an
// output object shows, and the output-object dialog.
#include "mechanics/app/main_form.h"
#include "mechanics/app/real_time_windows.h"
#include "platform/ui/form_placement.h"

namespace mech {

void TForm1::ShowRealTimeWindow() {
  auto buttons_off = [this] {
    for (ui::SpeedButton* b : {&SpeedButton1, &SpeedButton2, &SpeedButton3}) b->SetEnabled(false);
  };
  buttons_off();
  TForm25 window(this, *model, Host(), [this] {
    SpeedButton2Click();
    SpeedButton1.SetEnabled(true);
  });
  window.main_run_buttons_off = buttons_off;
  // Beside the experiment, where the component box stands at design time:
  // the numbers go with the motion the teacher is watching, not over it.
  ui::DockAtRightOf(window, Image1, 8);
  real_time_window = &window;
  if (show_dialog)
    show_dialog(window);
  else
    window.ShowModal();
  real_time_window = nullptr;
}

void TForm1::RealTimeData(const RealTimeSample& sample, const std::array<std::string, 11>& texts) {
  if (real_time_window) real_time_window->ShowData(sample, texts);
}

}  // namespace mech
