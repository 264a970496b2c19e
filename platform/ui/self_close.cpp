#include "platform/ui/self_close.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ui {

std::unique_ptr<Timer> CloseAfterFromEnvironment(Form& form, std::function<void()> report) {
  const char* ms = std::getenv("TORVANE_QUIT_AFTER_MS");
  if (!ms) return nullptr;
  return CloseAfter(form, std::atoi(ms), std::move(report));
}

std::unique_ptr<Timer> CloseAfter(Form& form, int ms, std::function<void()> report) {
  auto quit = std::make_unique<Timer>();
  Timer* timer = quit.get();
  quit->SetInterval(std::max(1, ms));
  quit->on_timer = [timer, &form, report = std::move(report)] {
    timer->SetEnabled(false);
    if (report && std::getenv("TORVANE_REPORT_WINDOW")) {
      report();
      std::fflush(stdout);
    }
    form.Close();
  };
  quit->SetEnabled(true);
  return quit;
}

}  // namespace ui
