// Lumora, the optics player: shows and runs the optics document appended to
// its own executable.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "optics/app/lumora_form.h"
#include "optics/dialogs/lumora_dialogs.h"
#include "platform/ui/application.h"
#include "platform/ui/timer.h"

int main(int argc, char** argv) {
  ui::Application app(argc, argv);
  app.SetTitle("Torvane");
  try {
    auto form = std::make_unique<optics::TLumoraNetworkFrm>();
    app.SetMainForm(form.get());
    // The property dialog and its text editor, made once after the window.
    optics::LumoraPropertyDialogs dialogs(*form, *form->scene);
    dialogs.on_applied = [&form] { form->ShowDrawing(); };
    // For checks that start the program: close after this many milliseconds,
    // first saying what the window shows when TORVANE_REPORT_WINDOW is set.
    std::unique_ptr<ui::Timer> quit;
    if (const char* ms = std::getenv("TORVANE_QUIT_AFTER_MS")) {
      quit = std::make_unique<ui::Timer>();
      quit->SetInterval(std::max(1, std::atoi(ms)));
      quit->on_timer = [&] {
        quit->SetEnabled(false);
        if (std::getenv("TORVANE_REPORT_WINDOW")) {
          std::printf("caption: %s\nmaximized: %d\nobjects: %d\n", form->Caption().c_str(),
                      form->GetWindowState() == ui::WindowState::Maximized, form->scene->CountObjects());
          for (const auto& o : form->scene->Objects) std::printf("object: %s\n", o->ClassName.c_str());
          std::fflush(stdout);
        }
        form->Close();
      };
    }
    app.Run();
  } catch (const std::exception& e) {
    app.ShowException(e.what());
  }
  return 0;
}
