// Lumora, the optics player: shows and runs the optics document appended to
// its own executable.
#include <cstdio>
#include <exception>
#include <memory>

#include "optics/app/lumora_form.h"
#include "optics/dialogs/lumora_dialogs.h"
#include "platform/io/program_image.h"
#include "platform/ui/application.h"
#include "platform/ui/quit_on_signals.h"
#include "platform/ui/self_close.h"

// What a bind tells this lab's player by: the name it carries.
TORVANE_PLAYER_OF_LAB(io::kOpticsLab);

int main(int argc, char** argv) {
  ui::Application app(argc, argv);
  // A desktop logging out, Ctrl+C or a kill closes the window as a user
  // would, also while the window is being made; the private folders of
  // killed programs go first.
  ui::QuitOnSignals quit_on_signals;
  app.SetTitle("Torvane");
  try {
    auto form = std::make_unique<optics::TLumoraNetworkFrm>();
    app.SetMainForm(form.get());
    // What it carries was refused, its box said why: nothing to play.
    if (form->refused) return 1;
    // The property dialog and its text editor, made once after the window.
    optics::LumoraPropertyDialogs dialogs(*form, *form->scene);
    dialogs.on_applied = [&form] { form->ShowDrawing(); };
    // For checks that start the program: close after this many milliseconds,
    // first saying what the window shows when TORVANE_REPORT_WINDOW is set.
    auto quit = ui::CloseAfterFromEnvironment(*form, [&] {
      std::printf("caption: %s\nmaximized: %d\nobjects: %d\n", form->Caption().c_str(),
                  form->GetWindowState() == ui::WindowState::Maximized, form->scene->CountObjects());
      for (const auto& o : form->scene->Objects) std::printf("object: %s\n", o->ClassName.c_str());
    });
    app.Run();
  } catch (const std::exception& e) {
    app.ShowException(e.what());
  }
  return 0;
}
