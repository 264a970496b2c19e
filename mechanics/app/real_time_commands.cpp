// The main window's side of the real-time data: the window a run with an
// output object shows, and the output-object dialog.
#include "mechanics/app/main_form.h"
#include "mechanics/app/real_time_windows.h"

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
  real_time_window = &window;
  ShowDialog(window);
  real_time_window = nullptr;
}

void TForm1::RealTimeData(const RealTimeSample& sample, const std::array<std::string, 11>& texts) {
  if (real_time_window) real_time_window->ShowData(sample, texts);
}

void TForm1::ShowOutputObjectDialog(int current_element) {
  TForm26 dialog(this, *model, current_element);
  ShowDialog(dialog);
}

}  // namespace mech
