/*
 * Checks that ModalWindowOpen is true while a modal form or a message box is up and false before
 * and after. Both block their caller, so they are opened from a timer tick, then observed and
 * closed from the idle handler.
 */
#include "platform/ui/modal_state.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/qt_interaction.h"
#include "platform/ui/timer.h"
#include "loop_util.h"

namespace {

// Runs `open` from a tick and records, from the idle handler, whether a
// modal window was reported while it was up; `close` ends it.
bool SeenModalFromIdle(const std::function<void()>& open, const std::function<void()>& close) {
  ui::Application& app = *ui::Application::Instance();
  bool seen = false;
  bool finished = false;
  app.on_idle = [&](bool& done) {
    if (ui::ModalWindowOpen()) {
      seen = true;
      close();
    }
    done = true;
  };
  ui::Timer opener;
  opener.SetInterval(1);
  opener.on_timer = [&] {
    // Stop the timer first: open blocks in an event loop of its own, where another tick would open
    // a second time.
    opener.SetEnabled(false);
    open();
    finished = true;
  };
  // finished is set after open returns, so this waits until the window has closed again.
  RunLoopUntil([&] { return finished; });
  // The handler refers to locals of this function and must be gone before they are.
  app.on_idle = nullptr;
  return seen;
}

TEST(UiModalState, ReportsModalDialogsAndMessageBoxesWhileTheyAreUp) {
  EXPECT_FALSE(ui::ModalWindowOpen());
  ui::Form dialog;
  EXPECT_TRUE(SeenModalFromIdle([&] { dialog.ShowModal(); }, [&] { dialog.SetModalResult(ui::kMrOk); }));
  EXPECT_FALSE(ui::ModalWindowOpen());

  ui::QtInteraction desktop;
  EXPECT_TRUE(SeenModalFromIdle([&] { desktop.MessageBox("text", "title", sys::Buttons::Ok, sys::Icon::None); },
                                [] {
                                  if (QWidget* box = QApplication::activeModalWidget()) box->close();
                                }));
  EXPECT_FALSE(ui::ModalWindowOpen());
}

}  // namespace
