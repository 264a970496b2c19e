// TorvaneLightPlayer, the classic optics player: shows and traces the
// experiment text appended to its own executable.
#include <cstdio>
#include <exception>
#include <memory>

#include "classic/optics/app/light_form.h"
#include "platform/io/program_image.h"
#include "platform/ui/application.h"
#include "platform/ui/quit_on_signals.h"
#include "platform/ui/self_close.h"

// What a bind tells this lab's player by: the name it carries.
TORVANE_PLAYER_OF_LAB(io::kLightLab);

int main(int argc, char** argv) {
  ui::Application app(argc, argv);
  // A desktop logging out, Ctrl+C or a kill closes the window as a user
  // would, also while the window is being made; the private folders of
  // killed programs go first.
  ui::QuitOnSignals quit_on_signals;
  app.SetTitle(light::kPlayerTitle);
  // A player that refused what it carries ends with status 1.
  int status = 0;
  try {
    auto form = std::make_unique<light::TForm1>();
    app.SetMainForm(form.get());
    // For checks that start the program: close after this many milliseconds,
    // first saying what the window shows when TORVANE_REPORT_WINDOW is set.
    auto quit = ui::CloseAfterFromEnvironment(*form, [&] {
      const light::ObjectTables& t = form->player.Tables();
      std::printf("caption: %s\nscale: %d\nrays: %d\nluminous: %d\nimages: %d\n", form->Caption().c_str(),
                  t.Scale, t.LightRayTable.count, t.LuminousObjectTable.count, t.ImagePointTable.count);
    });
    status = app.Run();
  } catch (const std::exception& e) {
    app.ShowException(e.what());
  }
  return status;
}
