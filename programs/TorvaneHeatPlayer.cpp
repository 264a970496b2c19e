// TorvaneHeatPlayer, the gas-law player: shows and runs the experiment
// appended to its own executable.
#include <cstdio>
#include <exception>
#include <memory>

#include "platform/io/program_image.h"
#include "platform/ui/application.h"
#include "platform/ui/quit_on_signals.h"
#include "platform/ui/self_close.h"
#include "thermal/app/heat_form.h"
#include "thermal/partitions/mercury.h"

// What a bind tells this lab's player by: the name it carries.
TORVANE_PLAYER_OF_LAB(io::kHeatLab);

int main(int argc, char** argv) {
  ui::Application app(argc, argv);
  // A desktop logging out, Ctrl+C or a kill closes the window as a user
  // would, also while the window is being made; the private folders of
  // killed programs go first.
  ui::QuitOnSignals quit_on_signals;
  app.SetTitle("Torvane热学");
  // A player that refused what it carries ends with status 1.
  int status = 0;
  try {
    auto form = std::make_unique<thermal::TForm1>();
    app.SetMainForm(form.get());
    // For checks that start the program: close after this many milliseconds,
    // first saying what the window shows when TORVANE_REPORT_WINDOW is set.
    auto quit = ui::CloseAfterFromEnvironment(*form, [&] {
      std::printf("caption: %s\nmaximized: %d\nrunning: %d\nvessels: %zu\n", form->Caption().c_str(),
                  form->GetWindowState() == ui::WindowState::Maximized, form->control->running,
                  form->manager->vessels.size());
      for (const auto& v : form->manager->vessels) {
        for (const auto& p : v->partitions) {
          if (const auto* m = dynamic_cast<const thermal::Mercury*>(p.get())) {
            std::printf("column: %s %d %d\n", p->GetName().c_str(), m->spanFirst, m->spanLast);
          } else {
            std::printf("piston: %s %.3f %.3f\n", p->GetName().c_str(), p->x1, p->y1);
          }
        }
      }
    });
    status = app.Run();
  } catch (const std::exception& e) {
    app.ShowException(e.what());
  }
  return status;
}
