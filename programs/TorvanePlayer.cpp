// TorvanePlayer: plays the experiment compiled into it. Torvane's compile
// copies this program and appends the experiment; the build places a copy
// as res/builder.dat beside Torvane for that.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "mechanics/app/main_form.h"
#include "platform/io/program_image.h"
#include "platform/ui/application.h"
#include "platform/ui/quit_on_signals.h"
#include "platform/ui/self_close.h"

// What a bind tells this lab's player by: the name it carries.
TORVANE_PLAYER_OF_LAB(io::kMechanicsLab);

int main(int argc, char** argv) {
  ui::Application app(argc, argv);
  // A desktop logging out, Ctrl+C or a kill closes the window as a user
  // would, also while the window is being made; the private folders of
  // killed programs go first.
  ui::QuitOnSignals quit_on_signals;
  app.SetTitle("Torvane");
  // A player that refused what it carries ends with status 1.
  int status = 0;
  try {
    // The player ignores its command line: everything comes from its tail.
    auto form = std::make_unique<mech::TForm1>(mech::Edition::Player, "");
    app.SetMainForm(form.get());
    // For checks that start the program and need it to end by itself: the
    // window closes this many milliseconds after start, and first says on
    // standard output what it shows when TORVANE_REPORT_WINDOW is set.
    auto quit = ui::CloseAfterFromEnvironment(*form, [&] {
      const mech::Model& m = *form->model;
      std::printf(
          "title: %s\nscene: %d\nobject0: %s %.6g %.6g\nrun visible: %d\ntoolbar visible: %d\nmaximised: %d\n",
          app.Title().c_str(), m.edit.scene_ready, m.objects[0].name.c_str(), m.objects[0].x, m.objects[0].y,
          form->SpeedButton1.Visible(), form->ControlBar1.Visible(),
          form->GetWindowState() == ui::WindowState::Maximized);
    });
    status = app.Run();
  } catch (const std::exception& e) {
    app.ShowException(e.what());
  }
  return status;
}
