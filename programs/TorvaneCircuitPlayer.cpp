// TorvaneCircuitPlayer, the circuit player: shows and runs the circuit
// experiment bound to its own executable.
#include <cstdio>
#include <exception>
#include <memory>

#include "circuit/app/circuit_form.h"
#include "platform/io/program_image.h"
#include "platform/ui/application.h"
#include "platform/ui/quit_on_signals.h"
#include "platform/ui/self_close.h"

// What a bind tells this lab's player by: the name it carries.
TORVANE_PLAYER_OF_LAB(io::kCircuitLab);

int main(int argc, char** argv) {
  ui::Application app(argc, argv);
  // A desktop logging out, Ctrl+C or a kill closes the window as a user
  // would, also while the window is being made; the private folders of
  // killed programs go first.
  ui::QuitOnSignals quit_on_signals;
  app.SetTitle("TorvaneCircuitPlayer");
  // A player that refused what it carries ends with status 1.
  int status = 0;
  try {
    auto form = std::make_unique<circuit::TForm1>();
    form->load_experiment = circuit::LoadFromOwnExecutable;
    app.SetMainForm(form.get());
    // For checks that start the program: close after this many milliseconds,
    // first saying what the window shows when TORVANE_REPORT_WINDOW is set.
    auto quit = ui::CloseAfterFromEnvironment(*form, [&] {
      std::printf("caption: %s\nmaximized: %d\n", form->Caption().c_str(),
                  form->GetWindowState() == ui::WindowState::Maximized);
      if (form->manager) {
        for (const circuit::Graphics_Impl* p : form->manager->entities) std::printf("picture: %s\n", p->GetName().c_str());
      }
    });
    status = app.Run();
  } catch (const std::exception& e) {
    app.ShowException(e.what());
    return 1;
  }
  return status;
}
