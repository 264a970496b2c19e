#include "platform/ui/self_close.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "loop_util.h"
#include "platform/ui/form.h"
#include "platform/ui/timer.h"

namespace {

// The check mode's variables for one test, gone after it.
struct SelfCloseFixture : testing::Test {
  void SetUp() override { setenv("TORVANE_REPORT_WINDOW", "1", 1); }
  void TearDown() override {
    for (const char* name : {"TORVANE_REPORT_WINDOW", "TORVANE_QUIT_AFTER_MS", "TORVANE_QUIT_AFTER_SHOWN_MS"})
      unsetenv(name);
  }
  ui::Form form;
  std::string said;
  std::function<void()> Report() {
    return [this] { said += "report;"; };
  }
};

// A window that shows what it was started on late (a loaded machine, a
// large file, a slow download) is left open until it has, then closes,
// reporting once; a window that never does closes at the latest, and its
// report, on standard output where the check reads it, says first that it
// showed nothing whole.
TEST_F(SelfCloseFixture, WaitsForWhatItShowsWithTheLatestOnlyABound) {
  form.Show();
  bool ready = false;
  testing::internal::CaptureStdout();
  ui::SelfClose close(form, Report(), [&] { return ready; }, [this] { said += "shown;"; }, 60000, 0);
  RunLoopFor(200);
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(said, "");
  ready = true;
  const bool closed = RunLoopUntil([&] { return !form.Visible(); });
  RunLoopFor(50);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_TRUE(closed);
  EXPECT_EQ(said, "shown;report;");

  form.Show();
  said.clear();
  testing::internal::CaptureStdout();
  ui::SelfClose never(form, Report(), [] { return false; }, [this] { said += "shown;"; }, 100, 0);
  const bool closed_at_the_latest = RunLoopUntil([&] { return !form.Visible(); });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "not shown before the latest close\n");
  ASSERT_TRUE(closed_at_the_latest);
  EXPECT_EQ(said, "report;");
}

// Set by the environment, a window that is not told what to wait for
// closes once its showing and first activation were handled, what they
// load in it, and not before.
TEST_F(SelfCloseFixture, ByDefaultWaitsForTheWindowsOpeningToBeHandled) {
  setenv("TORVANE_QUIT_AFTER_SHOWN_MS", "0", 1);
  setenv("TORVANE_QUIT_AFTER_MS", "60000", 1);
  bool loading = false;
  form.on_activate = [this, &loading] {
    // What a window loads as it is first activated, however long it takes.
    if (loading) return;
    loading = true;
    RunLoopFor(100);
    said += "loaded;";
  };
  auto close = ui::CloseAfterFromEnvironment(form, Report());
  ASSERT_NE(close, nullptr);
  RunLoopFor(100);
  EXPECT_EQ(said, "");
  form.Show();
  ASSERT_TRUE(RunLoopUntil([&] { return !form.Visible(); }));
  EXPECT_EQ(said, "loaded;report;");
}

// A window that puts up a box as it opens (what it refused) has shown what
// it shows while the box waits for its answer, which nobody gives.
TEST_F(SelfCloseFixture, ByDefaultABoxWaitingForItsAnswerIsWhatIsShown) {
  setenv("TORVANE_QUIT_AFTER_SHOWN_MS", "0", 1);
  setenv("TORVANE_QUIT_AFTER_MS", "60000", 1);
  ui::Form box;
  // What ends the box here once the window closed: the program's end.
  ui::Timer ending;
  ending.SetInterval(1);
  ending.on_timer = [&] {
    if (box.Modal() && !form.Visible()) box.SetModalResult(ui::kMrOk);
  };
  form.on_activate = [&] {
    if (!said.empty()) return;
    said += "asking;";
    box.ShowModal();
    said += "answered;";
  };
  auto close = ui::CloseAfterFromEnvironment(form, Report());
  form.Show();
  ASSERT_TRUE(RunLoopUntil([&] { return said.find("answered;") != std::string::npos; }));
  EXPECT_EQ(said, "asking;report;answered;");
}

TEST_F(SelfCloseFixture, IsOffWithoutItsVariables) {
  EXPECT_EQ(ui::CloseAfterFromEnvironment(form, Report()), nullptr);
  EXPECT_FALSE(ui::SelfClosing());
}

}  // namespace
