#pragma once
// The windows of the start-up path: the title picture (splash and about box),
// the classroom-server dialog bound to its UI-free boxes, and the bindings of
// the login to a real socket and to these windows.
#include <functional>
#include <memory>

#include "mechanics/app/classroom_login.h"
#include "platform/gfx/bitmap.h"
#include "platform/net/client_socket.h"
#include "platform/ui/bevel.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/check_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/local_loop.h"
#include "platform/ui/timer.h"

namespace mech {

// The title picture of the splash and the about box, 480 x 360, drawn by us.
gfx::Bitmap TitlePicture();

// The title picture as the start-up splash (closes itself after two seconds,
// clicks do nothing) or as the about box (a click or the close box closes it).
class TForm28 : public ui::Form {
 public:
  explicit TForm28(ui::Form* owner);

  ui::Image Image1;
  ui::Timer Timer1;
  int splash_mode = 0;  // 0 about box, 1 splash

  void FormCreate();
  void FormShow();
  void Timer1Timer();
  void Image1MouseUp();
};

// 设置服务器地址: the classroom-server dialog. It shows a ServerDialogState
// and writes what the user typed back into it; its checks are the state's.
class TSetSeverForm : public ui::Form {
 public:
  explicit TSetSeverForm(ui::Form* owner);

  ui::Label Label2;
  ui::Edit Edit1;
  ui::BitBtn Button1;
  ui::BitBtn Button2;
  ui::Label Label3;
  ui::Edit Edit2;
  ui::Label Label4;
  ui::Edit Edit3;
  ui::CheckBox CheckBox1;
  ui::CheckBox CheckBox2;
  ui::Edit Edit4;
  ui::Label Label5;
  ui::Edit Edit5;
  ui::BevelLine Bevel1;
  ui::Label Label1;
  ui::Edit Edit6;
  uint8_t confirmed = 0;

  // The boxes from the state, before a showing; back into it after.
  void Load(const ServerDialogState& state);
  void Store(ServerDialogState& state) const;

  void FormShow();
  void Button1Click();
  void Button2Click();
  void Edit1KeyPress();  // Enter in any box
  void CheckBox1Click();
};

// The login's connection over a real socket; waits run a local event loop.
class SocketLoginConnection : public LoginConnection {
 public:
  SocketLoginConnection();
  // Events go to this login from now on.
  void Bind(ClassroomLogin* login) { login_ = login; }

  bool Open(const std::string& address, int port) override;
  void Close() override;
  bool Send(std::span<const uint8_t> bytes) override;
  bool Wait(int timeout_ms) override;
  void Wake() override;

  net::ClientSocket ClientSocket1;

 private:
  ClassroomLogin* login_ = nullptr;
  ui::LocalLoop loop_;
};

// The login's user side in the program: the one server dialog, message boxes
// of the interaction object, work posted to the loop.
class WindowLoginPort : public LoginUserPort {
 public:
  explicit WindowLoginPort(TSetSeverForm& dialog) : dialog_(dialog) {}
  bool ShowServerDialog(ServerDialogState& state) override;
  void ShowMessage(int key, const std::string& text) override;
  void Post(std::function<void()> f) override;

  // Shows the dialog modally; ShowModal when empty. Tests answer through it.
  std::function<int(TSetSeverForm&)> show_modal;

 private:
  TSetSeverForm& dialog_;
};

// Everything of one login, alive for the whole run: after start-up the
// connection stays open and the server's "bye" is still shown.
struct ClassroomSession {
  ClassroomSession(TSetSeverForm& dialog, sys::SecretStore& secrets, const std::string& server_add_path);
  ~ClassroomSession();
  SocketLoginConnection connection;
  WindowLoginPort port;
  ServerDialogState state;
  ClassroomLogin login;
};

}  // namespace mech
