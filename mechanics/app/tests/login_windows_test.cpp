// The splash and about box, the server dialog, and the main window's
// start-up login with them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <optional>

#include "app_fixture.h"
#include "mechanics/app/login_windows.h"
#include "platform/net/server_socket.h"
#include "platform/sys/tr.h"

namespace {

// Runs `action` from the loop once the modal window that is about to open
// is showing.
void Soon(ui::Timer& timer, std::function<void()> action, int ms = 20) {
  timer.SetInterval(ms);
  timer.on_timer = [&timer, action] {
    timer.SetEnabled(false);
    action();
  };
  timer.SetEnabled(true);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// How far the middle of a window stands from the middle of the screen
// (without its panels), in pixels along either axis.
int OffTheScreensMiddle(const QRect& window) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  return std::max(std::abs(window.center().x() - screen.center().x()),
                  std::abs(window.center().y() - screen.center().y()));
}

TEST(LoginWindows, SplashClosesItselfAfterTwoSecondsAndIgnoresClicks) {
  mech::TForm28 splash(nullptr);
  splash.SetBorderStyle(ui::BorderStyle::None);
  splash.splash_mode = 1;
  ui::Timer click;
  Soon(click, [&] { splash.Image1.on_mouse_up(ui::MouseButton::Left, {}, 10, 10); });
  const auto start = std::chrono::steady_clock::now();
  splash.ShowModal();
  EXPECT_EQ(splash.Timer1.Interval(), 2000);
  EXPECT_GE(Seconds(start), 1.9);
  EXPECT_LT(Seconds(start), 20.0);  // a bound for a fault only: a loaded machine is slow
  EXPECT_EQ(splash.Image1.Picture().Width(), 480);
  EXPECT_EQ(splash.Image1.Picture().Height(), 360);
}

TEST(LoginWindows, AboutBoxClosesOnAClickAndNotByItself) {
  mech::TForm28 about(nullptr);
  EXPECT_EQ(about.Caption(), "关于 Torvane ");
  EXPECT_EQ(about.splash_mode, 0);
  ui::Timer click;
  bool open_at_the_click = false;
  int closed_by_the_click = ui::kMrNone;
  Soon(click, [&] {
    EXPECT_FALSE(about.Timer1.Enabled());
    open_at_the_click = about.Modal() && about.ModalResult() == ui::kMrNone;
    about.Image1.on_mouse_up(ui::MouseButton::Right, {}, 5, 5);
    closed_by_the_click = about.ModalResult();
  });
  EXPECT_EQ(about.ShowModal(), ui::kMrCancel);
  EXPECT_TRUE(open_at_the_click);
  EXPECT_EQ(closed_by_the_click, ui::kMrCancel);
}

struct DialogRig {
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scope{&scripted};
  mech::TSetSeverForm dialog{nullptr};
  mech::WindowLoginPort port{dialog};
  ui::Timer user;
};

TEST(LoginWindows, ServerDialogEnterIsOkAndItsChecksKeepItOpen) {
  DialogRig rig;
  mech::ServerDialogState state;
  state.port = "1024";
  int step = 0;
  // The user presses Enter in the name box with no address, then fills the
  // address and asks for a password change with two different passwords,
  // then with equal ones.
  std::function<void()> act = [&] {
    ++step;
    if (step == 1) {
      EXPECT_TRUE(rig.dialog.Visible());
      rig.dialog.Edit2.SetText("teacher");
      rig.dialog.Edit2.PressEnter();
      EXPECT_EQ(rig.scripted.messages.size(), 1u);
      rig.dialog.Edit1.SetText("10.1.2.3");
      rig.dialog.CheckBox1.Click();
      EXPECT_TRUE(rig.dialog.Edit4.Enabled());
      rig.dialog.Edit4.SetText("aaa");
      rig.dialog.Edit5.SetText("bbb");
      rig.dialog.Edit3.PressEnter();
      EXPECT_EQ(rig.dialog.Label1.Caption(), "请重新输入新密码");
      EXPECT_EQ(rig.dialog.Edit4.Text(), "");
      EXPECT_EQ(rig.dialog.Edit5.Text(), "");
      rig.dialog.Edit4.SetText("ccc");
      rig.dialog.Edit5.SetText("ccc");
      rig.dialog.Edit6.PressEnter();
    }
  };
  Soon(rig.user, act);
  EXPECT_TRUE(rig.port.ShowServerDialog(state));
  ASSERT_EQ(rig.scripted.messages.size(), 1u);
  EXPECT_EQ(rig.scripted.messages[0].text, "服务器地址不能为空");
  EXPECT_EQ(state.address, "10.1.2.3");
  EXPECT_EQ(state.user, "teacher");
  EXPECT_TRUE(state.change_password);
  EXPECT_EQ(state.new_password, "ccc");

  // Cancel, and the close box, are no confirmation.
  Soon(rig.user, [&] { rig.dialog.Button2.Click(); });
  EXPECT_FALSE(rig.port.ShowServerDialog(state));
  Soon(rig.user, [&] { rig.dialog.HandleCloseBox(); });
  EXPECT_FALSE(rig.port.ShowServerDialog(state));
}

TEST(LoginWindows, ServerDialogBoxesLimitBytesAndShowTheStoreState) {
  DialogRig rig;
  mech::ServerDialogState state;
  state.user = "教师用户名";  // 10 bytes in code page 936
  state.remember_possible = false;
  state.remember = true;
  state.address_enabled = false;
  rig.dialog.Load(state);
  EXPECT_EQ(rig.dialog.Edit2.Text(), "教师用户");
  EXPECT_EQ(rig.dialog.CheckBox2.Caption(), mech::kCannotRememberCaption);
  EXPECT_FALSE(rig.dialog.CheckBox2.Enabled());
  EXPECT_FALSE(rig.dialog.CheckBox2.Checked());
  EXPECT_FALSE(rig.dialog.Edit1.Enabled());
  EXPECT_FALSE(rig.dialog.Edit6.Enabled());
  // Unticking 修改密码 disables the new-password boxes but keeps their text.
  rig.dialog.CheckBox1.Click();
  rig.dialog.Edit4.SetText("xyz");
  rig.dialog.CheckBox1.Click();
  EXPECT_FALSE(rig.dialog.Edit4.Enabled());
  EXPECT_FALSE(rig.dialog.Label5.Enabled());
  EXPECT_EQ(rig.dialog.Edit4.Text(), "xyz");
}

// The main window of the network edition at its first show.
TEST(LoginWindows, MainWindowShowsTheSplashThenLogsInWithTheRealDialog) {
  MainWindowFixture f;
  net::ServerSocket server;
  ASSERT_TRUE(server.Listen());
  std::vector<uint8_t> received;
  server.on_read = [&] {
    auto b = server.ReceiveAll();
    received.insert(received.end(), b.begin(), b.end());
    if (received.size() == 20) server.Send(std::vector<uint8_t>{'u', 's', 'e', 'p', 'a', 's', 's', 'w', 'o', 'r', 'd', 0});
    if (received.size() == 40) server.Send(std::vector<uint8_t>{'p', 'a', 's', 's', 'o', 'k', 0});
  };
  const std::string port = std::to_string(server.Port());
  f.folder.Write("server.add", "127.0.0.1\r\n" + port + "\r\nteacher\r\n\r\n0\r\n");

  f.form = std::make_unique<mech::TForm1>(mech::Edition::Torvane, "");
  mech::TForm1& w = *f.form;
  w.startup_login = true;
  w.secret_store = std::make_unique<sys::MemorySecretStore>();
  bool main_disabled_during_login = false;
  std::string label;
  // Where the splash and the dialog stand, seen from the loop while each is
  // open: both before the main window is up, in the middle of the screen.
  std::optional<QRect> splash_at, dialog_at;
  ui::Timer watch;
  watch.SetInterval(10);
  watch.on_timer = [&] {
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->size() == QSize(480, 360)) splash_at = modal->frameGeometry();
  };
  watch.SetEnabled(true);
  w.show_server_dialog = [&](mech::TSetSeverForm& d) {
    dialog_at = d.Widget()->frameGeometry();
    main_disabled_during_login = !w.Enabled();
    label = d.Label1.Caption();
    EXPECT_EQ(d.Edit1.Text(), "127.0.0.1");
    EXPECT_FALSE(d.Edit1.Enabled());
    d.Edit3.SetText("pw");
    d.Edit3.PressEnter();
    return d.ModalResult();
  };
  w.SetWindowState(ui::WindowState::Normal);
  w.SetClientSize(640, 480);
  const auto start = std::chrono::steady_clock::now();
  w.Show();
  EXPECT_TRUE(PumpUntil([&] { return w.window_activated == 1; }, 10000));
  EXPECT_GE(Seconds(start), 1.9);  // the splash's two seconds came first
  watch.SetEnabled(false);
  ASSERT_TRUE(splash_at && dialog_at);
  EXPECT_LE(OffTheScreensMiddle(*splash_at), 1) << splash_at->x() << "," << splash_at->y();
  EXPECT_LE(OffTheScreensMiddle(*dialog_at), 1) << dialog_at->x() << "," << dialog_at->y();
  EXPECT_TRUE(main_disabled_during_login);
  EXPECT_TRUE(w.Enabled());
  EXPECT_EQ(label, "已经连接到服务器,需要验证用户名和密码");
  ASSERT_TRUE(w.classroom);
  EXPECT_EQ(w.classroom->login.CurrentStep(), mech::LoginStep::FinishedOnline);
  ASSERT_EQ(received.size(), 40u);
  EXPECT_EQ(received[20], 21);
  EXPECT_EQ(received[21], 1);
  EXPECT_EQ(std::string(received.begin() + 31, received.begin() + 33), "pw");
  EXPECT_TRUE(f.scripted.messages.empty());

  // The connection stays open; the server's "bye" is shown later.
  server.Send(std::vector<uint8_t>{'b', 'y', 'e', 0});
  EXPECT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "服务器被关闭了");
}

TEST(LoginWindows, MainWindowWithoutServerAddWorksOffline) {
  MainWindowFixture f;
  f.form = std::make_unique<mech::TForm1>(mech::Edition::Torvane, "");
  mech::TForm1& w = *f.form;
  w.startup_login = true;
  w.secret_store = std::make_unique<sys::MemorySecretStore>();
  w.Show();
  EXPECT_TRUE(PumpUntil([&] { return w.window_activated == 1; }, 10000));
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "找不到server.add文件");
  EXPECT_EQ(w.classroom->login.CurrentStep(), mech::LoginStep::FinishedOffline);
  EXPECT_EQ(w.model->edit.scene_ready, 1);
  // 关于 opens the title picture as the about box.
  EXPECT_TRUE(w.N56.Enabled());
}

}  // namespace
