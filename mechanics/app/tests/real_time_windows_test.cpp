// The real-time data window and the output-object dialog as the main window
// shows them: a run with an output object keeps ticking under the modal
// window, which is filled as it goes; closing it stops the run.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "mechanics/app/tests/mouse_events.h"
#include "mechanics/app/real_time_windows.h"
#include "mechanics/dialogs/tests/show_modal_and_do.h"
#include "mechanics/render/png_file.h"

namespace {

struct RealTimeRun {
  MainWindowFixture f;
  mech::TForm1* w = nullptr;
  int windows = 0;
  explicit RealTimeRun(int output_object, const std::function<void(mech::Model&)>& adjust = {}) {
    const std::string path = SaveMovingBall(f.folder, "ball.exp", [&](mech::Model& m) {
      m.settings.output_object = output_object;
      m.settings.digits = 4;
      if (adjust) adjust(m);
    });
    w = &f.Start(path);
  }
  // Runs, and inside the real-time window waits until t reaches `until`,
  // then lets `user` act on the window.
  void Run(double until, const std::function<void(mech::TForm25&)>& user) {
    w->show_dialog = [&, until](ui::Form& dialog) {
      auto& d = dynamic_cast<mech::TForm25&>(dialog);
      ++windows;
      ui::Timer watch;
      watch.SetInterval(10);
      watch.on_timer = [&] {
        if (w->model->settings.t < LookSeconds(until)) return;
        watch.SetEnabled(false);
        user(d);
      };
      return mech::ShowModalAndDo(d, [&] {
        // The main window's run controls are off while the window is up.
        EXPECT_FALSE(w->SpeedButton1.Enabled());
        EXPECT_FALSE(w->SpeedButton2.Enabled());
        EXPECT_FALSE(w->SpeedButton3.Enabled());
        EXPECT_EQ(w->real_time_window, &d);
        // Beside the experiment at the scene's right edge, clear of its middle.
        EXPECT_LE(d.Left() + d.Width(), w->Left() + w->Width());
        EXPECT_GT(d.Left(), w->Left() + w->Width() / 2);
        EXPECT_GT(d.Top(), w->Top());
        EXPECT_LT(d.Top(), w->Top() + w->Height() / 2);
        watch.SetEnabled(true);
      });
    };
    w->SpeedButton1Click();
  }
};

TEST(RealTimeWindows, ARunShowsTheOutputObjectAndTheCloseBoxStops) {
  RealTimeRun r(0);
  std::string t_text, x_text;
  r.Run(0.3, [&](mech::TForm25& d) {
    EXPECT_EQ(d.Caption(), "实时数据");
    EXPECT_EQ(d.ComboBox1.Count(), 1);
    EXPECT_EQ(d.ComboBox1.ItemIndex(), 0);
    t_text = d.Edit(7).Text();
    x_text = d.Edit(1).Text();
    EXPECT_TRUE(d.Edit(7).ReadOnly());
    // The ball moves to the right at 4 m/s: no vertical speed, direction 0.
    EXPECT_EQ(d.Edit(3).Text(), "4");
    EXPECT_EQ(d.Edit(4).Text(), "0");
    EXPECT_EQ(d.Edit(8).Text(), "4");
    EXPECT_EQ(d.Edit(9).Text(), "0");
    EXPECT_EQ(d.Edit(11).Text(), "");  // no acceleration, no direction
    EXPECT_EQ(d.state.velocity_dial.Pixel(49, 27), gfx::clRed);  // the head at the right
    if (const char* keep = std::getenv("TORVANE_KEEP_REALTIME")) {
      mech::SavePng(d.state.velocity_dial, keep);
    }
    d.Close();
  });
  EXPECT_EQ(r.windows, 1);
  EXPECT_FALSE(t_text.empty());
  EXPECT_NE(t_text, "0");
  EXPECT_FALSE(x_text.empty());
  EXPECT_EQ(r.w->real_time_window, nullptr);
  ExpectDesignWindow(*r.w);
  EXPECT_EQ(r.w->model->variables[0].value, "0");
  EXPECT_EQ(r.w->model->objects[0].x, 1);  // the snapshot restored
}

TEST(RealTimeWindows, TheStopButtonStopsOnceAndTheRunButtonStartsTheClockAgain) {
  RealTimeRun r(0);
  int result = 0;
  r.Run(0.2, [&](mech::TForm25& d) {
    EXPECT_GT(r.w->model->objects[0].x, 1);
    d.SpeedButton3.Click();  // pause
    EXPECT_TRUE(d.SpeedButton3.Down());
    EXPECT_EQ(r.w->model->engine.engine_running, 0);
    d.SpeedButton1.Click();  // run again from here
    EXPECT_FALSE(d.SpeedButton3.Down());
    EXPECT_EQ(r.w->model->settings.t, 0);
    // No snapshot is restored, but the design frame the run button draws
    // puts the objects at their initial state.
    EXPECT_EQ(r.w->model->objects[0].x, 1);
    EXPECT_EQ(r.w->model->engine.snapshot_held, 1);
    EXPECT_EQ(r.w->model->engine.engine_running, 1);
    // A run the engine stopped meanwhile starts again from the window, the
    // main window's run controls still off.
    r.w->SpeedButton2Click();
    d.SpeedButton1.Click();
    EXPECT_EQ(r.w->model->engine.snapshot_held, 1);
    EXPECT_EQ(r.w->model->engine.engine_running, 1);
    EXPECT_FALSE(r.w->SpeedButton2.Enabled());
    EXPECT_FALSE(r.w->SpeedButton3.Enabled());
    d.SpeedButton2.Click();
    result = d.ModalResult();
  });
  EXPECT_EQ(result, ui::kMrOk);
  ExpectDesignWindow(*r.w);
  EXPECT_EQ(r.w->model->objects[0].x, 1);
}

// A program's pause stands the run still as the window's own 暂停 does, and
// the button shows it: down while the run stands, up once a press on it has
// let the run go on.
TEST(RealTimeWindows, APauseByTheProgramShowsOnThePauseButton) {
  RealTimeRun r(0, [](mech::Model& m) {
    mech::bl flag;
    flag.name = "flag";
    flag.value = flag.initial = "0";
    m.variables.Append(flag);
    const std::vector<std::string> lines = {"if (t >= 0.2 && flag < 1)", "flag = 1", "pause", "endif"};
    mech::cx& program = m.programs[0];
    program.line_count = static_cast<int>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) program.MutableLine(static_cast<int>(i)) = lines[i];
  });
  mech::EngineGlobals& engine = r.w->model->engine;
  r.Run(0.2, [&](mech::TForm25& d) {
    ASSERT_EQ(engine.engine_running, 0) << "the program paused the run";
    EXPECT_TRUE(d.SpeedButton3.Down());
    Click(d.SpeedButton3);
    EXPECT_EQ(engine.engine_running, 1);
    EXPECT_FALSE(d.SpeedButton3.Down());
    const double t = r.w->model->settings.t;
    EXPECT_TRUE(WaitModallyUntil([&] { return r.w->model->settings.t > t + 0.1; }));
    EXPECT_FALSE(d.SpeedButton3.Down()) << "running";
    Click(d.SpeedButton3);
    EXPECT_EQ(engine.engine_running, 0);
    EXPECT_TRUE(d.SpeedButton3.Down());
    d.Close();
  });
  ExpectDesignWindow(*r.w);
}

TEST(RealTimeWindows, NoOutputObjectNoWindow) {
  RealTimeRun r(-1);
  r.w->show_dialog = [&](ui::Form&) {
    ++r.windows;
    return ui::kMrCancel;
  };
  r.w->SpeedButton1Click();
  EXPECT_EQ(r.windows, 0);
  EXPECT_EQ(r.w->model->engine.engine_running, 1);
  EXPECT_TRUE(r.w->SpeedButton2.Enabled());
  r.w->SpeedButton2Click();
}

TEST(RealTimeWindows, OutputObjectDialogSetsOrClearsTheOutputObject) {
  RealTimeRun r(-1);
  r.w->show_dialog = [&](ui::Form& dialog) {
    auto& d = dynamic_cast<mech::TForm26&>(dialog);
    return mech::ShowModalAndDo(d, [&] {
      EXPECT_EQ(d.Caption(), "实时数据输出设置");
      ASSERT_EQ(d.ComboBox1.Count(), 2);
      EXPECT_EQ(d.ComboBox1.Item(0), "不输出数据");
      EXPECT_EQ(d.ComboBox1.Item(1), "ball");
      EXPECT_EQ(d.ComboBox1.ItemIndex(), 0);  // nothing was hit
      d.ComboBox1.Select(1);
      d.BitBtn1.Click();
    });
  };
  r.w->ShowOutputObjectDialog(-1);
  EXPECT_EQ(r.w->model->settings.output_object, 0);
  r.w->show_dialog = [&](ui::Form& dialog) {
    auto& d = dynamic_cast<mech::TForm26&>(dialog);
    return mech::ShowModalAndDo(d, [&] {
      EXPECT_EQ(d.ComboBox1.ItemIndex(), 1);  // the object under the pointer
      d.ComboBox1.Select(0);
      d.BitBtn2.Click();  // 取消 changes nothing
    });
  };
  r.w->ShowOutputObjectDialog(0);
  EXPECT_EQ(r.w->model->settings.output_object, 0);
  r.w->show_dialog = [&](ui::Form& dialog) {
    auto& d = dynamic_cast<mech::TForm26&>(dialog);
    return mech::ShowModalAndDo(d, [&] {
      d.ComboBox1.Select(0);
      d.BitBtn1.Click();
    });
  };
  r.w->ShowOutputObjectDialog(0);
  EXPECT_EQ(r.w->model->settings.output_object, -1);
}

}  // namespace
