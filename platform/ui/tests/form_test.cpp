#include "platform/ui/form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include "loop_util.h"
#include "platform/ui/application.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/edit.h"
#include "platform/ui/form_placement.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/timer.h"

namespace {

// Runs ShowModal from a tick and performs `inside` every 40 ms while the
// window is up.
int ShowModalAndDo(ui::Form& form, const std::function<void()>& inside) {
  int result = -1;
  ui::Timer opener;
  opener.SetInterval(1);
  opener.on_timer = [&] {
    opener.SetEnabled(false);
    result = form.ShowModal();
  };
  ui::Timer actor;
  actor.SetInterval(40);
  actor.on_timer = [&] {
    if (form.Modal()) inside();
  };
  RunLoopUntil([&] { return result != -1; });
  return result;
}

TEST(UiForm, ModalCloseAndCloseBoxGiveCancel) {
  ui::Form dialog;
  EXPECT_EQ(ShowModalAndDo(dialog, [&] { dialog.Close(); }), ui::kMrCancel);
  EXPECT_EQ(ShowModalAndDo(dialog,
                           [&] {
                             QCloseEvent close;
                             QApplication::sendEvent(dialog.Widget(), &close);
                           }),
            ui::kMrCancel);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(dialog.Modal());
}

// Escape closes a modal window as its close box does, also when it is
// pressed in one of its edits; a window that is not modal hears of it.
TEST(UiForm, EscapeCancelsAModalWindowAndReachesOtherWindows) {
  ui::Form dialog;
  ui::Edit edit(dialog);
  bool vetoed = false;
  dialog.on_close = [&](ui::CloseAction&) { vetoed = true; };
  EXPECT_EQ(ShowModalAndDo(dialog, [&] { edit.UserKey(ui::kKeyEscape); }), ui::kMrCancel);
  EXPECT_TRUE(vetoed) << "the close handler was asked, as for the close box";
  EXPECT_EQ(ShowModalAndDo(dialog, [&] { dialog.UserKey(ui::kKeyEscape); }), ui::kMrCancel);
  // With a cancel button Escape presses it: its handler runs, as for a click.
  ui::BitBtn cancel(dialog, dialog);
  int cancelled = 0;
  cancel.on_click = [&] { ++cancelled; };
  cancel.SetModalResult(ui::kMrCancel);
  EXPECT_EQ(ShowModalAndDo(dialog, [&] { edit.UserKey(ui::kKeyEscape); }), ui::kMrCancel);
  EXPECT_EQ(cancelled, 1);
  cancel.SetModalResult(ui::kMrOk);  // no longer the cancel button
  EXPECT_EQ(ShowModalAndDo(dialog, [&] { edit.UserKey(ui::kKeyEscape); }), ui::kMrCancel);
  EXPECT_EQ(cancelled, 1);

  ui::Form main;
  ui::Panel scene(main);
  int escapes = 0;
  main.on_escape = [&] { ++escapes; };
  main.Show();
  scene.UserKey(ui::kKeyEscape);
  scene.UserKey(ui::kKeyReturn);  // other keys are not Escape
  EXPECT_EQ(escapes, 1);
  EXPECT_TRUE(main.Visible());
}

TEST(UiForm, CloseHandlerCanKeepAModalWindowOpen) {
  ui::Form dialog;
  int asked = 0;
  dialog.on_close = [&](ui::CloseAction& action) {
    if (++asked == 1) action = ui::CloseAction::None;
  };
  int result = ShowModalAndDo(dialog, [&] {
    // After the veto the window is still modal with its result cleared.
    if (asked == 1) {
      EXPECT_EQ(dialog.ModalResult(), ui::kMrNone);
    }
    dialog.SetModalResult(ui::kMrOk);
  });
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(result, ui::kMrOk);
}

TEST(UiForm, ShowActivatesAndReportsItsEvents) {
  ui::Form form;
  std::vector<std::string> events;
  form.on_show = [&] { events.push_back("show"); };
  form.on_activate = [&] { events.push_back("activate"); };
  form.SetCaption("Torvane   Ver 5.0");
  form.Show();
  ASSERT_TRUE(RunLoopUntil([&] { return events.size() >= 2; }));
  EXPECT_EQ(events[0], "show");
  EXPECT_EQ(events[1], "activate");
  EXPECT_EQ(form.Widget()->windowTitle().toStdString(), "Torvane   Ver 5.0");
  form.Close();  // not the main form: it hides
  EXPECT_FALSE(form.Visible());
}

TEST(UiForm, AlignedChildrenShareTheClientArea) {
  ui::Form form;
  ui::Panel top(form);
  top.SetHeight(44);
  top.SetAlign(ui::Align::Top);
  ui::StatusBar status(form);
  status.SetHeight(20);
  ui::Panel client(form);
  client.SetAlign(ui::Align::Client);
  ui::Panel right(form);
  right.SetWidth(30);
  right.SetAlign(ui::Align::Right);
  form.SetClientSize(400, 300);
  form.Show();
  RunLoopFor(20);
  EXPECT_EQ(form.ClientWidth(), 400);
  EXPECT_EQ(form.ClientHeight(), 300);
  EXPECT_EQ(top.Top(), 0);
  EXPECT_EQ(top.Width(), 400);
  EXPECT_EQ(status.Top(), 280);
  EXPECT_EQ(status.Width(), 400);
  EXPECT_EQ(right.Left(), 370);
  EXPECT_EQ(right.Top(), 44);
  EXPECT_EQ(right.Height(), 236);
  EXPECT_EQ(client.Left(), 0);
  EXPECT_EQ(client.Top(), 44);
  EXPECT_EQ(client.Width(), 370);
  EXPECT_EQ(client.Height(), 236);
  // A hidden bar gives its room to the client.
  status.Hide();
  EXPECT_EQ(client.Height(), 256);
  form.Hide();
}

TEST(UiForm, ADialogOpensOverItsWindowBesideItOrInTheMiddleOfTheScreen) {
  ui::Form main;
  main.SetBounds(100, 80, 800, 600);
  main.Show();
  ui::Form dialog(&main);
  dialog.SetClientSize(200, 100);
  ui::CentreOn(dialog, main);
  const QRect frame = main.Widget()->frameGeometry();
  const QPoint middle = frame.center();
  const QRect placed = dialog.Widget()->frameGeometry();
  EXPECT_NEAR(placed.center().x(), middle.x(), 1);
  EXPECT_NEAR(placed.center().y(), middle.y(), 1);
  // Never off the top or left of the screen, even over a small window.
  main.SetBounds(0, 0, 100, 50);
  ui::CentreOn(dialog, main);
  EXPECT_GE(dialog.Widget()->x(), 0);
  EXPECT_GE(dialog.Widget()->y(), 0);
  // A window that accompanies a scene stands inside its top-right corner.
  main.SetBounds(100, 80, 800, 600);
  ui::Form panel(&main);
  panel.SetClientSize(200, 300);
  ui::DockAtRightOf(panel, main, 8);
  const QRect beside = panel.Widget()->frameGeometry();
  // A frame comes only with the first showing: one pixel either way.
  EXPECT_NEAR(beside.right(), main.Widget()->frameGeometry().right() - 8, 1);
  EXPECT_EQ(beside.top(), main.Widget()->frameGeometry().top() + 8);
  main.SetBounds(0, 0, 100, 50);  // narrower than the panel: kept on the screen
  ui::DockAtRightOf(panel, main, 8);
  EXPECT_EQ(panel.Widget()->x(), 0);

  // A window of its own opens in the middle of the screen.
  ui::Form alone;
  alone.SetClientSize(300, 200);
  ui::CentreOnScreen(alone);
  const QRect screen = alone.Widget()->screen()->availableGeometry();
  EXPECT_EQ(ui::AvailableScreenArea(alone).Width(), screen.width());
  EXPECT_NEAR(alone.Widget()->frameGeometry().center().x(), screen.center().x(), 1);
  EXPECT_NEAR(alone.Widget()->frameGeometry().center().y(), screen.center().y(), 1);
  // Larger than the screen: made to fit it.
  alone.SetClientSize(screen.width() + 300, screen.height() + 200);
  ui::CentreOnScreen(alone);
  EXPECT_TRUE(screen.contains(alone.Widget()->frameGeometry()));
}

TEST(UiStatusBar, PanelsKeepTheirTexts) {
  ui::Form form;
  ui::StatusBar bar(form);
  bar.AddPanel(200, "坐标:");
  bar.AddPanel(50);
  bar.Panels(1).SetText("有运动对象已经超越了显示的范围，当前实验已被停止。");
  EXPECT_EQ(bar.PanelCount(), 2);
  EXPECT_EQ(bar.Panels(0).Text(), "坐标:");
  EXPECT_EQ(bar.Panels(0).Width(), 200);
  EXPECT_EQ(bar.Panels(1).Text(), "有运动对象已经超越了显示的范围，当前实验已被停止。");
}

// A status bar is opaque: a picture that reaches under it (a player's
// drawing sized to the whole screen) does not show through its texts.
TEST(UiStatusBar, HidesWhatLiesUnderIt) {
  ui::Form form;
  form.SetClientSize(300, 200);
  ui::Image image(form);
  image.SetBounds(0, 0, 300, 200);
  image.Picture().SetSize(300, 200);
  image.Picture().Fill(gfx::clRed);
  ui::StatusBar bar(form);
  bar.AddPanel(50, "X:1");
  bar.AddPanel(100);
  form.Show();
  RunLoopFor(20);
  ASSERT_GT(bar.Height(), 4);
  const QImage shot = form.Widget()->grab().toImage();
  const int y = bar.Top() + bar.Height() / 2;
  int red = 0;
  for (int x = 0; x < 300; ++x) red += (shot.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
  EXPECT_EQ(red, 0);
  EXPECT_EQ(shot.pixel(150, 20) & 0xFFFFFF, 0xFF0000u);  // the picture above the bar
}

}  // namespace
