#pragma once
// A main window started in its own program folder, with scripted dialogs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "mechanics/app/main_form.h"
#include "mechanics/files/experiment_io.h"
#include "platform/io/files.h"
#include "platform/io/tests/run_command.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/sys/interaction.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/timer.h"

using io::testing::ReadSourceFile;
using io::testing::SourceFolder;
using io::testing::TempFolder;

// The built programs' folder: TORVANE_BIN, or bin/ beside the folder of the
// test program.
inline std::string BinFolder() {
  const char* bin = std::getenv("TORVANE_BIN");
  return bin && *bin ? bin
                     : (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin").string();
}

// Runs a built program headless with the given argument text (shell syntax)
// until it closes itself, saying first what its window shows; standard error
// is in the output too.
inline CommandOutcome RunSelfClosing(const std::string& program, const std::string& arguments = "") {
  return RunCommand(std::string(kShowThenClose) + "LSAN_OPTIONS=suppressions='" +
                    SourceFolder() + "/tools/lsan.supp' '" + program + "' " + arguments +
                    " 2>&1");
}

// The program ended by itself, with no sanitizer report.
inline void ExpectCleanExit(const CommandOutcome& out) {
  ASSERT_TRUE(WIFEXITED(out.status)) << out.output;
  EXPECT_EQ(WEXITSTATUS(out.status), 0) << out.output;
  EXPECT_EQ(out.output.find("Sanitizer"), std::string::npos) << out.output;
  EXPECT_EQ(out.output.find("runtime error"), std::string::npos) << out.output;
}

// An experiment with one ball moving to the right, saved by us.
// `adjust` changes the experiment before it is saved.
inline std::string SaveMovingBall(const TempFolder& folder, const std::string& name = "ball.exp",
                                  const std::function<void(mech::Model&)>& adjust = {}) {
  auto m = mech::NewModel();
  m->settings.origin_x = 100;
  m->settings.origin_y = 150;
  mech::S_OBJ& o = m->objects[0];
  o.kind = mech::kBall;
  o.x0 = o.x = 1;
  o.y0 = o.y = 1;
  o.vx0 = o.vx = 4;
  o.r = 0.08;
  o.m0 = o.m = 1;
  o.enable = o.visible = 1;
  o.red = 255;
  o.name = "ball";
  // Where the picture sits around the position, as a saved ball stores it.
  o.pic_left = o.pic_top = -8;
  o.pic_right = o.pic_bottom = 8;
  mech::SUB_STRUCT a;
  a.kind = mech::kMovingObject;
  a.enable = a.visible = 1;
  a.name = o.name;
  m->registry.Add(a);
  m->settings.use_gravity = 0;
  m->settings.scale = 0.01;  // metres per pixel
  m->settings.show_axes = 0;
  m->settings.show_grid = 0;
  m->settings.show_fine_grid = 0;
  if (adjust) adjust(*m);
  mech::ExperimentMedia media;
  std::string path = (folder.path / name).string();
  EXPECT_TRUE(mech::SaveExperiment(*m, media, path));
  return path;
}

// A lesson as the library saves it, without what opening it in the window
// works out afresh: for every moving object the forces and accelerations of
// the update cycle, the step before them and the pixel it stands at, for a
// measurement its value, for a note or a measurement the box its text takes
// up. All else it stores comes back from an open and a save byte for byte.
inline std::vector<uint8_t> StoredBytesButTheWorkedOutState(const std::string& path, const TempFolder& folder) {
  std::unique_ptr<mech::Model> m;
  mech::ExperimentMedia media;
  if (!mech::LoadExperiment(path, nullptr, m, media).Ok()) return {};
  for (mech::S_OBJ& o : m->objects) {
    o.ax = o.ay = o.fx = o.fy = o.x_prev = o.y_prev = o.vx_prev = o.vy_prev = o.ax_est = o.ay_est = 0;
    o.screen_x = o.screen_y = 0;
  }
  for (mech::ZHU_SHI& n : m->notes) n.width = n.height = 0;
  for (mech::DU_LIANG& d : m->measurements) {
    d.value = 0;
    d.label_width = d.label_height = 0;
  }
  const std::string out = (folder.path / "compared.exp").string();
  if (!mech::SaveExperiment(*m, media, out)) return {};
  return io::ReadFile(out).value_or(std::vector<uint8_t>{});
}

// How long (experiment seconds) a window test lets a run go before it acts:
// `usual`, or longer when TORVANE_LOOK_SECONDS asks for time to look at the
// windows under a real X server.
inline double LookSeconds(double usual) {
  const char* look = std::getenv("TORVANE_LOOK_SECONDS");
  return look ? std::max(usual, std::atof(look)) : usual;
}

// Shows `form` modally and, once it is up, does what the user does; lingers
// first when TORVANE_LOOK_SECONDS asks for time to look at it.
inline int ShowAndDo(ui::Form& form, const std::function<void()>& user) {
  const char* look = std::getenv("TORVANE_LOOK_SECONDS");
  ui::Timer actor;
  actor.SetInterval(look ? static_cast<int>(std::atof(look) * 1000) : 20);
  actor.on_timer = [&] {
    if (!form.Modal()) return;
    actor.SetEnabled(false);
    user();
  };
  return form.ShowModal();
}

// Handles events until the condition holds (false after the limit, which is
// there for a fault only: a loaded machine may take many seconds).
inline bool PumpUntil(const std::function<bool()>& done, int limit_ms = 60000) {
  auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limit_ms)) return false;
    ui::Application::Instance()->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Waits in a modal loop until the condition holds. Idle ticks run from the
// loop that waits, not from ProcessMessages, so this drives either tick mode.
// False when the condition never held.
inline bool WaitModallyUntil(const std::function<bool()>& done, int limit_ms = 60000) {
  ui::Form host;
  ui::Timer check;
  check.SetInterval(10);
  // The loop is left at the limit too, so a failure does not hang.
  const auto start = std::chrono::steady_clock::now();
  check.on_timer = [&] {
    if (done() || std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limit_ms))
      host.SetModalResult(ui::kMrOk);
  };
  ui::Timer opener;
  opener.SetInterval(1);
  bool shown = false;
  opener.on_timer = [&] {
    opener.SetEnabled(false);
    host.ShowModal();
    shown = true;
  };
  return PumpUntil([&] { return shown; }, 2 * limit_ms) && done();
}

// The window after a stop: the design state and its appearance.
inline void ExpectDesignWindow(mech::TForm1& w) {
  EXPECT_EQ(w.model->engine.engine_running, 0);
  EXPECT_EQ(w.model->engine.snapshot_held, 0);
  EXPECT_EQ(w.model->settings.t, 0.0);
  EXPECT_FALSE(w.Label4.Visible());
  EXPECT_EQ(w.Panel_t.Width(), 3);
  EXPECT_FALSE(w.SpeedButton2.Enabled());
  EXPECT_FALSE(w.SpeedButton3.Enabled());
  EXPECT_FALSE(w.SpeedButton3.Down());
  EXPECT_TRUE(w.SpeedButton1.Enabled());
  EXPECT_TRUE(w.SpeedButton10.Enabled());
  EXPECT_TRUE(w.SpeedButton5.Enabled());
  for (ui::MenuItem* menu : {&w.N7, &w.N70, &w.N76, &w.N92, &w.N34}) EXPECT_TRUE(menu->Enabled());
}

struct MainWindowFixture {
  TempFolder folder;
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scope{&scripted};
  std::unique_ptr<mech::TForm1> form;

  explicit MainWindowFixture(const char* set_txt = "1\r\n") {
    if (set_txt) folder.Write("set.txt", set_txt);
    io::SetProgramFolderForTests(folder.path.string());
  }
  ~MainWindowFixture() {
    form.reset();
    io::SetProgramFolderForTests("");
  }
  // Creates the window and shows it up to its first activation.
  mech::TForm1& Start(const std::string& command_line = "") {
    form = std::make_unique<mech::TForm1>(mech::Edition::Torvane, command_line);
    form->SetWindowState(ui::WindowState::Normal);
    form->SetClientSize(640, 480);
    form->Show();
    PumpUntil([&] { return form->window_activated == 1 || !scripted.messages.empty(); });
    return *form;
  }
};
