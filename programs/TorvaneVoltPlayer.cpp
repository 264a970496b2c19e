// TorvaneVoltPlayer, the classic circuit player: plays the circuit
// experiment appended to its own executable.
#include <cstdio>
#include <exception>
#include <memory>

#include "classic/circuit/app/volt_form.h"
#include "platform/io/program_image.h"
#include "platform/ui/application.h"
#include "platform/ui/quit_on_signals.h"
#include "platform/ui/self_close.h"

// What a bind tells this lab's player by: the name it carries.
TORVANE_PLAYER_OF_LAB(io::kVoltLab);

int main(int argc, char** argv) {
  ui::Application app(argc, argv);
  // A desktop logging out, Ctrl+C or a kill closes the window as a user
  // would, also while the window is being made; the private folders of
  // killed programs go first.
  ui::QuitOnSignals quit_on_signals;
  app.SetTitle("TorvaneVoltPlayer");
  // A player that refused what it carries ends with status 1.
  int status = 0;
  try {
    auto form = std::make_unique<volt::TForm1>();
    app.SetMainForm(form.get());
    // For checks that start the program: close after this many milliseconds,
    // first saying what the window shows when TORVANE_REPORT_WINDOW is set.
    auto quit = ui::CloseAfterFromEnvironment(*form, [&] {
      const volt::VoltScene& s = form->Scene();
      std::printf("caption: %s\nmaximized: %d\ncomponents: %d\nwires: %d\n", form->Caption().c_str(),
                  form->GetWindowState() == ui::WindowState::Maximized, volt::UsedCount(s.part_table),
                  volt::UsedCount(s.wire_table));
      for (int i = 0; i < volt::UsedCount(s.part_table); ++i) {
        const volt::PART_REC& p = s.part_table[size_t(i)];
        std::printf("component: %s %d %.9g\n", p.name.c_str(), p.kind, p.current);
      }
      // Where each rod on its rails has got to, for checks of its pace.
      for (int i = 0; i < volt::UsedCount(s.part_table); ++i) {
        const volt::PART_REC& p = s.part_table[size_t(i)];
        if (p.kind == volt::kRodOnRails) std::printf("rod: %s %.9g\n", p.name.c_str(), p.value[3]);
      }
    });
    status = app.Run();
    form->player->RemoveUnpackFolder();
  } catch (const std::exception& e) {
    app.ShowException(e.what());
  }
  return status;
}
