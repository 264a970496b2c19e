// Torvane, the mechanics-and-fields lab editor.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "mechanics/app/main_form.h"
#include "mechanics/app/startup.h"
#include "platform/ui/application.h"
#include "platform/ui/quit_on_signals.h"
#include "platform/ui/self_close.h"

int main(int argc, char** argv) {
  ui::Application app(argc, argv);
  // A desktop logging out, Ctrl+C or a kill closes the window as a user
  // would, also while the window is being made; the private folders of
  // killed programs go first.
  ui::QuitOnSignals quit_on_signals;
  app.SetTitle("Torvane");
  try {
    // The toolkit has taken its own options out of argv by now.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    auto form = std::make_unique<mech::TForm1>(mech::Edition::Torvane, mech::CommandLineFile(arguments));
    app.SetMainForm(form.get());
    // The network edition shows its splash and logs in to the classroom
    // server at the first show; checks that let the program end by itself
    // (below) run without them, as nobody is there to answer the dialogs.
    form->startup_login = !ui::SelfClosing();
    // For checks that start the program and need it to end by itself: the
    // main window closes this many milliseconds after start, and first says
    // on standard output what it shows when TORVANE_REPORT_WINDOW is set.
    auto quit = ui::CloseAfterFromEnvironment(*form, [&] {
      std::string menus;
      for (int i = 0; i < form->MainMenu1.Count(); ++i) menus += " " + form->MainMenu1.Items(i).Caption();
      std::printf("caption: %s\nmenus:%s\nscene: %d\n", form->Caption().c_str(), menus.c_str(),
                  form->model->edit.scene_ready);
    });
    app.Run();
  } catch (const std::exception& e) {
    app.ShowException(e.what());
  }
  return 0;
}
