// The main window's start-up path of the network edition: the splash, the
// classroom-server login, and the about box of the help menu.
#include "mechanics/app/main_form.h"
#include "platform/io/files.h"
#include "platform/net/desktop_secret_store.h"
#include "platform/ui/form_placement.h"

namespace mech {

void TForm1::ShowSplash() {
  TForm28 splash(this);
  splash.SetBorderStyle(ui::BorderStyle::None);
  splash.SetClientSize(splash.Image1.Width(), splash.Image1.Height());
  splash.splash_mode = 1;
  // In the middle of the screen: the main window is not up yet.
  ui::ShowModalOnScreen(splash);
}

void TForm1::StartupLogin() {
  if (!secret_store) secret_store = std::make_unique<net::DesktopSecretStore>("Torvane classroom server");
  // The dialog has no owner: the main window is disabled while the login
  // runs, and the dialog must not be disabled with it.
  if (!SetSeverForm) SetSeverForm = std::make_unique<TSetSeverForm>(nullptr);
  classroom.reset();
  classroom =
      std::make_unique<ClassroomSession>(*SetSeverForm, *secret_store, io::JoinPath(program_folder, "server.add"));
  classroom->port.show_modal = show_server_dialog;
  SetEnabled(false);
  classroom->login.Run();
  SetEnabled(true);
}

void TForm1::N56Click() {
  TForm28 about(this);
  ShowDialog(about);
}

}  // namespace mech
