/*
 * These windows show the title picture and ask for the classroom server's login, and small
 * adapters join the login logic to a socket and to the dialog. The dialog's values travel in a
 * ServerDialogState: Load fills the controls, ConfirmServerDialog judges what was typed, and Store
 * hands it back with the confirmed flag. Socket events go to the login only while one is bound,
 * which ClassroomSession does for its own lifetime.
 */
#include "mechanics/app/login_windows.h"

#include "platform/sys/interaction.h"
#include "platform/ui/application.h"
#include "platform/ui/form_placement.h"

namespace mech {

namespace {
constexpr int kTitleWidth = 480;
constexpr int kTitleHeight = 360;
constexpr int kSplashMs = 2000;

gfx::Font TitleFont(const char* name, int height, gfx::Color color, unsigned style) {
  gfx::Font f;
  f.name = name;
  f.SetHeight(height);
  f.color = color;
  f.style = style;
  return f;
}
}  // namespace

gfx::Bitmap TitlePicture() {
  gfx::Bitmap b(kTitleWidth, kTitleHeight);
  gfx::Canvas& c = b.Canvas();
  // A sky-to-ground band with a ball's flight over it.
  for (int y = 0; y < kTitleHeight; ++y) {
    // t runs from 0 in the top row to 255 in the bottom one, so the colour goes from (20, 40, 120)
    // to (62, 103, 205) and no channel exceeds 255.
    const int t = y * 255 / (kTitleHeight - 1);
    c.pen.color = gfx::Rgb(20 + t / 6, 40 + t / 4, 120 + t / 3);
    c.MoveTo(0, y);
    c.LineTo(kTitleWidth, y);
  }
  c.pen.color = gfx::Rgb(250, 220, 80);
  c.pen.width = 1;
  c.pen.style = gfx::PenStyle::Dot;
  // With a clear brush the circles are outlines and the band shows through them.
  c.brush.style = gfx::BrushStyle::Clear;
  for (int x = 40; x <= 440; x += 40) {
    const int dx = x - 240;
    // A parabola in whole numbers: at x = 40 and x = 440 dx * dx is 40000 and y is 300, while at x
    // = 240 y is 100, the top of the flight.
    const int y = 300 - (40000 - dx * dx) / 200;
    c.Ellipse(x - 3, y - 3, x + 4, y + 4);
  }
  c.pen.style = gfx::PenStyle::Solid;
  c.brush.style = gfx::BrushStyle::Clear;
  // The font has to be set before TextWidth is asked, or the centring would be worked out for
  // another font.
  c.font = TitleFont("Arial", -56, gfx::clWhite, gfx::kFontBold);
  const std::string title = "Torvane";
  c.TextOut((kTitleWidth - c.TextWidth(title)) / 2, 120, title);
  c.font = TitleFont("宋体", -20, gfx::Rgb(255, 240, 200), 0);
  const std::string line = "力学与电磁学实验室  5.0";
  c.TextOut((kTitleWidth - c.TextWidth(line)) / 2, 200, line);
  return b;
}

// ---------------------------------------------------------------------------
// TForm28
// ---------------------------------------------------------------------------

TForm28::TForm28(ui::Form* owner) : ui::Form(owner), Image1(*this) {
  SetCaption("关于 Torvane ");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(kTitleWidth, kTitleHeight);
  Image1.SetBounds(0, 0, kTitleWidth, kTitleHeight);
  Image1.Picture() = TitlePicture();
  Image1.Invalidate();
  // The timer stays off until FormShow, so the two seconds count from the showing and not from the
  // construction.
  Timer1.SetEnabled(false);
  Timer1.SetInterval(kSplashMs);
  Timer1.on_timer = [this] { Timer1Timer(); };
  Image1.on_mouse_up = [this](ui::MouseButton, ui::ShiftState, int, int) { Image1MouseUp(); };
  on_show = [this] { FormShow(); };
  FormCreate();
}

// A new window is the kind closed by a click; whoever wants the timed splash sets splash_mode
// after construction and before showing it.
void TForm28::FormCreate() { splash_mode = 0; }

void TForm28::FormShow() { Timer1.SetEnabled(splash_mode != 0); }

void TForm28::Timer1Timer() {
  // Stopped before closing, so that it cannot fire again on a closed window; FormShow starts it
  // anew if the splash is shown once more.
  Timer1.SetEnabled(false);
  Close();
}

void TForm28::Image1MouseUp() {
  // A click does not cut the splash short; in that mode only the timer closes the window from
  // here.
  if (splash_mode == 0) Close();
}

// ---------------------------------------------------------------------------
// TSetSeverForm
// ---------------------------------------------------------------------------

TSetSeverForm::TSetSeverForm(ui::Form* owner)
    : ui::Form(owner),
      Label2(*this),
      Edit1(*this),
      Button1(*this, *this),
      Button2(*this, *this),
      Label3(*this),
      Edit2(*this),
      Label4(*this),
      Edit3(*this),
      CheckBox1(*this),
      CheckBox2(*this),
      Edit4(*this),
      Label5(*this),
      Edit5(*this),
      Bevel1(*this),
      Label1(*this),
      Edit6(*this) {
  SetCaption("设置服务器地址");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(289, 190);
  gfx::Font bold;
  bold.name = "宋体";
  bold.SetHeight(-12);
  bold.style = gfx::kFontBold;

  Label2.SetCaption("服务器地址:");
  Label2.SetBounds(8, 12, 72, 16);
  Edit1.SetBounds(80, 8, 120, 21);
  Edit1.SetFont(bold);
  Edit6.SetBounds(204, 8, 44, 21);
  Edit6.SetFont(bold);
  Edit6.SetHint("端口,一般不要修改");
  Button1.SetCaption("确认(&O)");
  Button1.SetBounds(208, 40, 75, 25);
  Button2.SetCaption("取消(&C)");
  Button2.SetBounds(208, 72, 75, 25);
  Label3.SetCaption("用户名:");
  Label3.SetBounds(8, 42, 60, 16);
  Edit2.SetBounds(80, 38, 120, 21);
  Label4.SetCaption("密码:");
  Label4.SetBounds(8, 70, 60, 16);
  Edit3.SetBounds(80, 66, 120, 21);
  CheckBox1.SetCaption("修改密码");
  CheckBox1.SetBounds(8, 96, 90, 18);
  CheckBox2.SetCaption(kRememberCaption);
  CheckBox2.SetBounds(104, 96, 100, 18);
  Edit4.SetBounds(8, 120, 90, 21);
  Label5.SetCaption("重复");
  Label5.SetBounds(104, 124, 28, 16);
  Edit5.SetBounds(134, 120, 90, 21);
  Bevel1.SetBounds(4, 150, 281, 2);
  Label1.SetCaption("提示信息");
  gfx::Font blue;
  blue.name = "宋体";
  blue.SetHeight(-12);
  blue.color = gfx::clBlue;
  Label1.SetFont(blue);
  Label1.SetBounds(8, 160, 273, 20);

  for (ui::Edit* e : {&Edit2, &Edit3, &Edit4, &Edit5}) e->SetMaxBytes(kLoginFieldBytes);
  for (ui::Edit* e : {&Edit3, &Edit4, &Edit5}) e->SetPasswordChar(true);
  // Enter in any of the six fields acts as the confirm button, with the same checks.
  for (ui::Edit* e : {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6}) e->on_enter = [this] { Edit1KeyPress(); };
  // This matches the unticked change-password box; from then on CheckBox1Click keeps the three in
  // step with it.
  for (ui::Control* c : {static_cast<ui::Control*>(&Edit4), static_cast<ui::Control*>(&Label5),
                         static_cast<ui::Control*>(&Edit5)})
    c->SetEnabled(false);
  Button1.on_click = [this] { Button1Click(); };
  Button2.on_click = [this] { Button2Click(); };
  CheckBox1.on_click = [this] { CheckBox1Click(); };
  on_show = [this] { FormShow(); };
}

void TSetSeverForm::Load(const ServerDialogState& s) {
  Edit1.SetText(s.address);
  Edit6.SetText(s.port);
  Edit2.SetText(s.user);
  Edit3.SetText(s.password);
  Edit4.SetText(s.new_password);
  Edit5.SetText(s.new_password_again);
  CheckBox1.SetChecked(s.change_password);
  // Called directly so that the new-password fields follow the loaded tick, without relying on
  // SetChecked to raise a click.
  CheckBox1Click();
  // Without a secret store the box says so and cannot be ticked.
  CheckBox2.SetCaption(s.remember_possible ? kRememberCaption : kCannotRememberCaption);
  CheckBox2.SetChecked(s.remember && s.remember_possible);
  CheckBox2.SetEnabled(s.remember_possible);
  Edit1.SetEnabled(s.address_enabled);
  Edit6.SetEnabled(s.address_enabled);
  Label1.SetCaption(s.message);
  confirmed = s.confirmed;
}

void TSetSeverForm::Store(ServerDialogState& s) const {
  s.address = Edit1.Text();
  s.port = Edit6.Text();
  s.user = Edit2.Text();
  s.password = Edit3.Text();
  s.new_password = Edit4.Text();
  s.new_password_again = Edit5.Text();
  s.change_password = CheckBox1.Checked();
  // remember_possible is read from the state passed in, not from the box, so the caller must have
  // set it before Store; without it the wish to remember is dropped.
  s.remember = CheckBox2.Checked() && s.remember_possible;
  s.message = Label1.Caption();
  s.confirmed = confirmed;
}

// Each showing starts unconfirmed, so a dialog that is closed in any way but a successful confirm
// reads as cancelled.
void TSetSeverForm::FormShow() { confirmed = 0; }

void TSetSeverForm::Button1Click() {
  ServerDialogState s;
  Store(s);
  // The fresh state did not know whether remembering is possible when Store ran, so both values
  // are taken again from the box, whose enabled state Load set from remember_possible.
  s.remember_possible = CheckBox2.Enabled();
  s.remember = CheckBox2.Checked();
  // A failed check leaves the dialog open with the focus on the field to correct; only Confirmed
  // ends it.
  switch (ConfirmServerDialog(s)) {
    case ServerDialogCheck::EmptyAddress:
      sys::Ui().MessageBox(kEmptyAddressMessage, ui::Application::Instance() ? ui::Application::Instance()->Title() : "",
                           sys::Buttons::Ok);
      Edit1.SetFocus();
      return;
    case ServerDialogCheck::EmptyNewPassword:
      Label1.SetCaption(s.message);
      Edit4.SetFocus();
      return;
    case ServerDialogCheck::NewPasswordsDiffer:
      Label1.SetCaption(s.message);
      // Both fields are refilled from the state, so they show whatever the check left in it.
      Edit4.SetText(s.new_password);
      Edit5.SetText(s.new_password_again);
      Edit4.SetFocus();
      return;
    case ServerDialogCheck::Confirmed:
      // The flag is what Store passes on and ShowServerDialog tests; the modal result only ends
      // the dialog.
      confirmed = 1;
      SetModalResult(ui::kMrOk);
      return;
  }
}

void TSetSeverForm::Button2Click() { Close(); }

void TSetSeverForm::Edit1KeyPress() { Button1Click(); }

// Unticking disables the fields but keeps their text, and Store still returns it, so
// change_password must be looked at before the new passwords are used.
void TSetSeverForm::CheckBox1Click() {
  const bool on = CheckBox1.Checked();
  Edit4.SetEnabled(on);
  Edit5.SetEnabled(on);
  Label5.SetEnabled(on);
}

// ---------------------------------------------------------------------------
// The login's bindings
// ---------------------------------------------------------------------------

SocketLoginConnection::SocketLoginConnection() {
  // Every handler tests login_ at the moment of the event, since the socket can exist before a
  // login is bound and after it is released.
  ClientSocket1.on_connect = [this] {
    if (login_) login_->ClientSocket1Connect();
  };
  ClientSocket1.on_error = [this] {
    if (login_) login_->ClientSocket1Error();
  };
  ClientSocket1.on_disconnect = [this] {
    if (login_) login_->ClientSocket1Disconnect();
  };
  ClientSocket1.on_read = [this] {
    // The waiting bytes are taken from the socket even with no login bound, and are then dropped.
    const std::vector<uint8_t> bytes = ClientSocket1.Receive(ClientSocket1.BytesWaiting());
    if (login_) login_->ClientSocket1Read(bytes);
  };
}

bool SocketLoginConnection::Open(const std::string& address, int port) {
  ClientSocket1.SetAddress(address);
  ClientSocket1.SetPort(port);
  return ClientSocket1.Open();
}

void SocketLoginConnection::Close() { ClientSocket1.Close(); }

bool SocketLoginConnection::Send(std::span<const uint8_t> bytes) { return ClientSocket1.Send(bytes); }

// The wait runs an event loop instead of blocking, so socket events can reach the login meanwhile;
// Wake ends it early.
bool SocketLoginConnection::Wait(int timeout_ms) { return loop_.Run(timeout_ms); }

void SocketLoginConnection::Wake() { loop_.Quit(); }

bool WindowLoginPort::ShowServerDialog(ServerDialogState& state) {
  state.confirmed = 0;
  dialog_.Load(state);
  // The login comes before the main window is up (and without an owner):
  // the dialog opens in the middle of the screen.
  if (show_modal)
    ui::ShowModalOnScreen(dialog_, [this](ui::Form&) { return show_modal(dialog_); });
  else
    ui::ShowModalOnScreen(dialog_);
  // The fields are copied back after a cancel too, so the state keeps what was typed and only the
  // return value tells the two outcomes apart.
  dialog_.Store(state);
  // A close by the window's close box is a cancel.
  return state.confirmed == 1;
}

void WindowLoginPort::ShowMessage(int, const std::string& text) {
  const ui::Application* app = ui::Application::Instance();
  sys::Ui().MessageBox(text, app ? app->Title() : "", sys::Buttons::Ok);
}

void WindowLoginPort::Post(std::function<void()> f) { ui::Post(std::move(f)); }

ClassroomSession::ClassroomSession(TSetSeverForm& dialog, sys::SecretStore& secrets, const std::string& path)
    : port(dialog), login(connection, port, secrets, state, path) {
  // Bound in the body, when the login is fully constructed, so no socket event can reach it half
  // built.
  connection.Bind(&login);
}

// Unbound before any member is destroyed, so a disconnect event raised while the socket is torn
// down finds no login to call.
ClassroomSession::~ClassroomSession() { connection.Bind(nullptr); }

}  // namespace mech
