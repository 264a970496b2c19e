/*
 * Checks when the idle handler is called, that an exception from it becomes one message, and which
 * codes the key hook receives. The tests share the one application object and put their own
 * handlers on it. The idle tests serve the event loop through helpers, while the key test sends
 * its events straight to the form.
 */
#include "platform/ui/application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <stdexcept>

#include "loop_util.h"
#include "platform/sys/interaction.h"
#include "platform/ui/form.h"
#include "platform/ui/timer.h"

namespace {

struct UiIdleFixture : testing::Test {
  ui::Application& app = *ui::Application::Instance();
  // The handlers capture locals of the test body by reference, and the application outlives them,
  // so they must not stay set for the next test.
  void TearDown() override {
    app.on_idle = nullptr;
    app.on_key_down = nullptr;
  }
};

TEST_F(UiIdleFixture, RunsWhenTheQueueDrainsAndWaitsWhenDone) {
  int calls = 0;
  app.on_idle = [&](bool&) { ++calls; };
  RunLoopFor(200);
  // Called once the queue drained; then, with nothing happening, it waits
  // instead of spinning.
  EXPECT_GE(calls, 1);
  // A handler called again without any wait would pass 20 long before the 200 ms are over.
  EXPECT_LT(calls, 20);
  // Something happening (a tick) brings it back.
  int before = calls;
  ui::Timer timer;
  timer.SetInterval(1);
  int ticks = 0;
  timer.on_timer = [&] {
    if (++ticks == 3) timer.SetEnabled(false);
  };
  RunLoopUntil([&] { return ticks >= 3; });
  RunLoopFor(50);
  EXPECT_GT(calls, before);
}

TEST_F(UiIdleFixture, KeepsBeingCalledWhileItWantsMore) {
  int calls = 0;
  app.on_idle = [&](bool& done) {
    ++calls;
    done = calls >= 500;
  };
  EXPECT_TRUE(RunLoopUntil([&] { return calls >= 500; }));
}

TEST_F(UiIdleFixture, GoesOnInsideAModalWindow) {
  ui::Form dialog;
  int calls_inside = 0;
  // The tenth idle call made while the dialog is modal closes it, so the test ends only if idle
  // calls go on inside ShowModal.
  app.on_idle = [&](bool& done) {
    if (dialog.Modal() && ++calls_inside == 10) dialog.SetModalResult(ui::kMrYes);
    done = false;
  };
  ui::Timer opener;
  opener.SetInterval(1);
  int result = -1;
  // ShowModal returns inside this tick, once the idle handler has set a result. The timer is
  // switched off first so that the dialog's own loop cannot fire it again; -1 means not returned
  // yet.
  opener.on_timer = [&] {
    opener.SetEnabled(false);
    result = dialog.ShowModal();
  };
  ASSERT_TRUE(RunLoopUntil([&] { return result != -1; }));
  EXPECT_EQ(result, ui::kMrYes);
}

TEST_F(UiIdleFixture, AnExceptionFromTheIdleHandlerIsShownAndTheLoopGoesOn) {
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scope(&scripted);
  int calls = 0;
  app.on_idle = [&](bool& done) {
    done = false;
    // Throws on the second call alone, so reaching ten calls shows the loop went on, and one
    // message shows nothing was reported twice.
    if (++calls == 2) throw std::logic_error("idle failed");
  };
  ASSERT_TRUE(RunLoopUntil([&] { return calls >= 10; }));
  ASSERT_EQ(scripted.messages.size(), 1u);
  EXPECT_EQ(scripted.messages[0].text, "idle failed");
  EXPECT_EQ(scripted.messages[0].icon, sys::Icon::Error);
}

TEST_F(UiIdleFixture, KeyHookSeesEscapeOnce) {
  ui::Form form;
  form.Show();
  std::vector<int> keys;
  app.on_key_down = [&](int key) { keys.push_back(key); };
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(form.Widget(), &press);
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
  QApplication::sendEvent(form.Widget(), &letter);
  // The letter arrives as the key's code, 'Q', not as the typed text "q".
  EXPECT_EQ(keys, (std::vector<int>{ui::kKeyEscape, 'Q'}));
}

}  // namespace
