#include "mechanics/app/main_form.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app_fixture.h"
#include "mechanics/app/component_box.h"
#include "mechanics/files/experiment_io.h"

namespace {

std::vector<std::string> Captions(const ui::MenuItem& menu) {
  std::vector<std::string> out;
  for (int i = 0; i < menu.Count(); ++i) out.push_back(menu.Items(i).Caption());
  return out;
}

TEST(AppMainWindow, HasTheDocumentedWindowMenusAndBars) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  // The design frame names the experiment in the caption; there is none yet.
  EXPECT_EQ(w.Caption(), "MarniskTorvane-力学  网络版 ");
  std::vector<std::string> titles;
  for (int i = 0; i < w.MainMenu1.Count(); ++i) titles.push_back(w.MainMenu1.Items(i).Caption());
  EXPECT_EQ(titles, (std::vector<std::string>{"文件", "编辑", "度量", "程序", "运行", "视图", "帮助"}));
  EXPECT_EQ(Captions(w.N1), (std::vector<std::string>{"新建", "打开", "浏览打开", "-", "保存", "另存为...",
                                                      "保存为图片", "输出动画", "-", "编译成可执行文件",
                                                      "生成网络课件", "-", "打印设置", "打印", "-", "退出"}));
  EXPECT_EQ(Captions(w.N34),
            (std::vector<std::string>{"运行实验", "停止实验", "暂停/继续", "-", "实时数据输出设置",
                                      "实验数据曲线", "查看闪照时刻实验数据"}));
  EXPECT_EQ(Captions(w.N9),
            (std::vector<std::string>{"运动对象", "滑块", "平板", "斜面", "电场", "匀强磁场", "万有引力质心",
                                      "阻尼介质", "轻质细绳", "刚体连杆", "弹簧", "轨道", "-", "辅助点", "-",
                                      "行注释", "段落注解"}));
  EXPECT_EQ(Captions(w.N13), (std::vector<std::string>{"点电荷电场", "匀强电场"}));
  EXPECT_EQ(w.N68.ShortCut(), "Del");
  EXPECT_EQ(w.N69.ShortCut(), "Ctrl+A");
  std::vector<std::string> popup;
  for (int i = 0; i < w.PopupMenu1.Count(); ++i) popup.push_back(w.PopupMenu1.Items(i).Caption());
  EXPECT_EQ(popup, (std::vector<std::string>{"复制", "剪切", "粘贴", "删除 ", "-", "属性", "-", "画布"}));
  // Hidden items are made but never shown.
  for (ui::MenuItem* hidden : {&w.N11, &w.N71, &w.N79, &w.N39, &w.N96, &w.SiteLink, &w.N35})
    EXPECT_FALSE(hidden->Visible()) << hidden->Caption();
  EXPECT_TRUE(w.N93.Checked());
  EXPECT_TRUE(w.N49.Checked());
  EXPECT_EQ(w.StatusBar1.PanelCount(), 2);
  EXPECT_EQ(w.StatusBar1.Panels(0).Text(), "坐标:");
  EXPECT_EQ(w.StatusBar1.Panels(0).Width(), 200);
  // The font carriers of the drawing.
  EXPECT_FALSE(w.Label3.Visible());
  EXPECT_EQ(w.Label3.Caption(), "注释字体");
  EXPECT_EQ(w.Label3.Font().Height(), -13);
  EXPECT_EQ(w.Label9.Font().color, gfx::clYellow);
  EXPECT_EQ(w.Timer1.Interval(), 1);
  // The scene picture is the size of Image1.
  EXPECT_GT(w.Image1.Width(), 0);
  EXPECT_EQ(w.Image1.Picture().Width(), w.Image1.Width());
  EXPECT_EQ(w.Image1.Picture().Height(), w.Image1.Height());
}

TEST(AppMainWindow, FirstActivationWithoutAFileReadiesAnEmptyScene) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  ASSERT_EQ(w.window_activated, 1);
  EXPECT_TRUE(f.scripted.messages.empty());
  EXPECT_EQ(w.model->edit.scene_ready, 1);
  EXPECT_EQ(w.model->edit.toolbox_shown, 1);
  EXPECT_TRUE(w.N94.Checked());
  ASSERT_TRUE(w.Form31);
  EXPECT_GT(w.Form31->Width(), 0);
  EXPECT_EQ(w.model->settings.origin_x, w.Image1.Width() / 2 - w.Form31->Width());
  EXPECT_EQ(w.model->settings.origin_y, w.Image1.Height() / 2);
  for (ui::MenuItem* menu : {&w.N7, &w.N34, &w.N70, &w.N76, &w.N92}) EXPECT_TRUE(menu->Enabled());
  EXPECT_TRUE(w.SpeedButton1.Enabled());
  EXPECT_FALSE(w.SpeedButton2.Enabled());
  EXPECT_FALSE(w.SpeedButton3.Enabled());
  EXPECT_EQ(w.file_name, "");
  EXPECT_EQ(w.OpenDialog1.settings.initial_dir, f.folder.path.string() + "/examples");
  EXPECT_EQ(w.OpenDialog2.settings.initial_dir, w.OpenDialog1.settings.initial_dir);
  EXPECT_EQ(w.model->variables.count, 1);  // only the time variable "t"

  // Later activations change nothing.
  w.model->settings.origin_x = 5;
  w.FormActivate();
  EXPECT_EQ(w.model->settings.origin_x, 5);
}

TEST(AppMainWindow, CommandsWhoseWorkIsElsewhereStayDisabled) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  w.EnableSceneCommands();
  w.RunModeCommands(true);
  // Commands of other parts light up once their handlers are bound.
  for (ui::MenuItem* item : {&w.N12, &w.N29, &w.N31, &w.N77, &w.N78, &w.N23, &w.N56, &w.N97})
    EXPECT_EQ(item->Enabled(), item->on_click != nullptr) << item->Caption();
  // 撤销 and 重做 have no action.
  for (ui::SpeedButton* b : {&w.SpeedButton15, &w.SpeedButton14}) EXPECT_FALSE(b->Enabled()) << b->Caption();
  EXPECT_TRUE(w.N6.Enabled());
  EXPECT_TRUE(w.N45.Enabled());
}

TEST(AppMainWindow, SetTxtChoosesTheTickSource) {
  struct Case {
    const char* set_txt;  // nullptr: no file
    int timer_mode;
  };
  for (Case c : {Case{"1\r\n", 1}, Case{"0\r\n", 0}, Case{"2\r\n", 2}, Case{nullptr, 1}, Case{"x\r\n", 1}}) {
    MainWindowFixture f(c.set_txt);
    f.form = std::make_unique<mech::TForm1>(mech::Edition::Torvane, "");
    EXPECT_EQ(f.form->Host().timer_mode, c.timer_mode) << (c.set_txt ? c.set_txt : "(none)");
    EXPECT_FALSE(f.form->Timer1.Enabled()) << "nothing runs yet";
    EXPECT_EQ(f.form->model->engine.tick_enabled, 1);
  }
}

TEST(AppMainWindow, UnreadableCommandLineFileWarnsAndLeavesNoScene) {
  for (const char* name : {"/nonexistent/folder/lab.exp", "a folder"}) {
    MainWindowFixture f;
    std::filesystem::create_directories(f.folder.path / "a folder");
    std::string path = name[0] == '/' ? name : (f.folder.path / name).string();
    mech::TForm1& w = f.Start(path);
    ASSERT_EQ(f.scripted.messages.size(), 1u) << name;
    // A folder is there: said for what it is, naming it.
    const bool missing = name[0] == '/';
    EXPECT_EQ(f.scripted.messages[0].text, missing ? "Can not open this file ,please check you system."
                                                   : "不能打开文件“" + path + "”：这不是一个普通文件。");
    EXPECT_EQ(f.scripted.messages[0].title, missing ? "warning" : "提示");
    EXPECT_EQ(f.scripted.messages[0].buttons, sys::Buttons::OkCancel);
    EXPECT_EQ(w.model->edit.scene_ready, 0);
    EXPECT_FALSE(w.N7.Enabled());
    EXPECT_FALSE(w.SpeedButton1.Enabled());
  }
}

// A foreign file given on the command line is refused with the scene
// commands enabled, named (it may be another lab's file given by mistake);
// a lesson of ours that ends early is said to, named, with where it ends,
// as a file that could not be read is.
TEST(AppMainWindow, ForeignOrCutCommandLineFileIsRefusedWithCommandsEnabled) {
  for (bool cut : {false, true}) {
    MainWindowFixture f;
    std::string path;
    uint64_t size = 0;
    if (cut) {
      path = SaveMovingBall(f.folder);
      size = std::filesystem::file_size(path) / 2;
      std::filesystem::resize_file(path, size);
    } else {
      path = f.folder.Write("bad.exp", "not an experiment at all");
    }
    mech::TForm1& w = f.Start(path);
    ASSERT_EQ(f.scripted.messages.size(), 1u) << cut;
    EXPECT_EQ(f.scripted.messages[0].text,
              cut ? "不能打开文件“" + path + "”：文件不完整，它在第 " + std::to_string(size) +
                        " 字节处就结束了，实验的内容还没有完，可能没有复制完。"
                  : "这是一个无效的实验文件，或版本不同。（" + path + "）");
    EXPECT_EQ(f.scripted.messages[0].title, "提示");
    EXPECT_EQ(w.model->edit.scene_ready, 0);
    EXPECT_EQ(w.model->MovingObjectCount(), 0);
    EXPECT_TRUE(w.N7.Enabled());
  }
}

// A command-line name that is there but is no file (a FIFO, a folder) is
// said for what it is, naming it, where a missing one keeps the program's
// own words.
TEST(AppMainWindow, ACommandLineNameThatIsNoFileIsSaidForWhatItIs) {
  MainWindowFixture f;
  const std::string pipe = (f.folder.path / "pipe.exp").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const mech::TForm1& w = f.Start(pipe);
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "不能打开文件“" + pipe + "”：这不是一个普通文件。");
  EXPECT_EQ(f.scripted.messages[0].title, "提示");
  EXPECT_EQ(w.model->edit.scene_ready, 0);
  EXPECT_TRUE(w.file_name.empty());
}

// A file that was refused at start is never the one 保存 writes: the save
// asks for a name, and the file stays as it was (also after a run).
TEST(AppMainWindow, ARefusedCommandLineFileIsNeverSavedOver) {
  for (bool readable : {true, false}) {
    MainWindowFixture f;
    const std::string picture = "\x89PNG\r\n\x1a\n not an experiment";
    const std::string path =
        readable ? f.folder.Write("picture.png", picture) : (f.folder.path / "gone.exp").string();
    mech::TForm1& w = f.Start(path);
    ASSERT_EQ(f.scripted.messages.size(), 1u) << readable;
    EXPECT_TRUE(w.file_name.empty()) << readable;
    if (readable) {
      // The component box stays, ready for a new experiment.
      ASSERT_TRUE(w.Form31);
      EXPECT_TRUE(w.Form31->Visible());
      w.SpeedButton1Click();
      w.SpeedButton2Click();
    }
    f.scripted.file_answers.clear();  // the user cancels the name
    w.N4Click();
    ASSERT_FALSE(f.scripted.file_requests.empty()) << readable;
    EXPECT_EQ(f.scripted.file_requests.back().title, "保存实验") << readable;
    if (readable) {
      std::ifstream in(path, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), picture);
    } else {
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
}

TEST(AppMainWindow, CommandLineExperimentIsOpenedAtFirstActivation) {
  MainWindowFixture f;
  std::string path = (f.folder.path / "free fall.exp").string();
  {
    auto saved = mech::NewModel();
    saved->settings.origin_x = 123;
    saved->settings.origin_y = 45;
    mech::ExperimentMedia media;
    ASSERT_TRUE(mech::SaveExperiment(*saved, media, path));
  }
  mech::TForm1& w = f.Start(path);
  EXPECT_TRUE(f.scripted.messages.empty());
  EXPECT_EQ(w.file_name, path);
  EXPECT_EQ(w.Caption(), "MarniskTorvane-力学  网络版 free fall.exp");
  EXPECT_EQ(w.model->edit.scene_ready, 1);
  EXPECT_EQ(w.model->settings.origin_x, 123);
  EXPECT_EQ(w.model->settings.origin_y, 45);
  EXPECT_TRUE(w.SpeedButton1.Enabled());
  // The model read from the file keeps the window's tick switch on.
  EXPECT_EQ(w.model->engine.tick_enabled, 1);
}

TEST(AppMainWindow, OldAnimationFramesGoUpToTheFirstMissingOne) {
  MainWindowFixture f;
  for (int n : {0, 1, 2, 4, 5}) f.folder.Write("picture/" + std::to_string(n) + ".bmp", "BM");
  f.form = std::make_unique<mech::TForm1>(mech::Edition::Torvane, "");
  for (int n : {0, 1, 2}) EXPECT_FALSE(f.folder.Exists("picture/" + std::to_string(n) + ".bmp")) << n;
  for (int n : {4, 5}) EXPECT_TRUE(f.folder.Exists("picture/" + std::to_string(n) + ".bmp")) << n;
}

TEST(AppMainWindow, RunPauseAndStopSwitchTheWindow) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  EXPECT_FALSE(w.Timer1.Enabled()) << "stopped: no tick to wait for";
  w.SpeedButton1.Click();
  EXPECT_EQ(w.model->engine.engine_running, 1);
  EXPECT_TRUE(w.Timer1.Enabled());
  EXPECT_TRUE(w.Label4.Visible());
  EXPECT_EQ(w.Panel_t.Width(), 127);
  EXPECT_TRUE(w.SpeedButton2.Enabled());
  EXPECT_TRUE(w.SpeedButton3.Enabled());
  EXPECT_FALSE(w.SpeedButton3.Down());
  EXPECT_FALSE(w.N7.Enabled());
  EXPECT_FALSE(w.N92.Enabled());
  EXPECT_TRUE(w.N34.Enabled());
  EXPECT_FALSE(w.SpeedButton10.Enabled());

  // Timer1 drives the tick: time goes on and is shown.
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 0; }));
  EXPECT_EQ(w.Label4.Caption().rfind("  t = ", 0), 0u) << w.Label4.Caption();

  w.SpeedButton3.Click();
  EXPECT_EQ(w.model->engine.engine_running, 0);
  EXPECT_TRUE(w.SpeedButton3.Down());
  EXPECT_FALSE(w.Timer1.Enabled()) << "paused";
  double paused_at = w.model->settings.t;
  PumpUntil([] { return false; }, 60);
  EXPECT_EQ(w.model->settings.t, paused_at);
  w.N44.Click();  // the menu's pause/continue
  EXPECT_EQ(w.model->engine.engine_running, 1);
  EXPECT_FALSE(w.SpeedButton3.Down());
  EXPECT_TRUE(w.Timer1.Enabled());

  w.N94.SetChecked(false);
  w.SpeedButton2.Click();
  EXPECT_TRUE(w.N94.Checked());  // the component box is back after the run
  ExpectDesignWindow(w);
  EXPECT_FALSE(w.Timer1.Enabled());
}

TEST(AppMainWindow, ARunThatPausesItselfLeavesTheTimerAtRest) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  w.model->settings.pause_time = 0.05;
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->engine.engine_running == 0; }));
  EXPECT_EQ(w.model->engine.snapshot_held, 1);
  EXPECT_FALSE(w.Timer1.Enabled());
  w.SpeedButton3.Click();  // go on
  EXPECT_TRUE(w.Timer1.Enabled());
  w.SpeedButton2.Click();
}

TEST(AppMainWindow, IdleModeTicksWithoutTheTimer) {
  MainWindowFixture f("0\r\n");
  mech::TForm1& w = f.Start();
  EXPECT_FALSE(w.Timer1.Enabled());
  w.SpeedButton1.Click();
  EXPECT_FALSE(w.Timer1.Enabled()) << "the idle handler ticks";
  ASSERT_TRUE(WaitModallyUntil([&] { return w.model->settings.t > 0; }));
  EXPECT_GT(w.model->settings.t, 0.0);
  w.SpeedButton2.Click();
}

TEST(AppMainWindow, EscapeEndsBothLineDrawingsAndZoomReturns) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  w.fieldline_settings.fieldline_drawing = 1;
  w.equipotential_settings.eqline_drawing = 1;
  ui::Application::Instance()->on_key_down('A');
  EXPECT_EQ(w.fieldline_settings.fieldline_drawing, 1);
  EXPECT_EQ(w.equipotential_settings.eqline_drawing, 1);
  ui::Application::Instance()->on_key_down(ui::kKeyEscape);
  EXPECT_EQ(w.fieldline_settings.fieldline_drawing, 0);
  EXPECT_EQ(w.equipotential_settings.eqline_drawing, 0);

  double scale = w.model->settings.scale;
  w.SpeedButton10.Click();
  EXPECT_DOUBLE_EQ(w.model->settings.scale, scale * 5 / 6);
  w.SpeedButton5.Click();
  EXPECT_NEAR(w.model->settings.scale, scale, 1e-12 * scale);
}

TEST(AppMainWindow, ClosingAsksAboutChangesThenEmptiesTheModel) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  w.model->settings.origin_x = 7;
  f.scripted.answers = {sys::kNo};  // do not save
  w.Close();  // not the application's main window here: no exit
  EXPECT_EQ(w.window_closing, 1);
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].buttons, sys::Buttons::YesNoCancel);
  EXPECT_FALSE(w.Visible());
  w.FormActivate();  // an activation after closing does nothing
  EXPECT_EQ(w.window_activated, 1);
}

}  // namespace

namespace {

TEST(AppMainWindow, OpenedExperimentIsDrawnAndMovesWhileRunning) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start(SaveMovingBall(f.folder));
  ASSERT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  const gfx::Bitmap& scene = w.Image1.Picture();
  ASSERT_EQ(&scene, &w.surfaces.back_buffer);
  const int cx = w.model->settings.origin_x + 100, cy = w.model->settings.origin_y - 100;
  const gfx::Color background = gfx::ColorToRgb(static_cast<gfx::Color>(w.model->settings.back_color));
  // The shaded ball sits at (1 m, 1 m) in the design frame.
  EXPECT_NE(scene.Pixel(cx, cy), background);

  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 0.5; }));
  w.SpeedButton3.Click();
  // It has rolled on: its old place shows the background, its new one the ball.
  const int moved = w.model->settings.origin_x + static_cast<int>(w.model->objects[0].x / 0.01);
  EXPECT_GT(moved, cx + 100);
  EXPECT_EQ(scene.Pixel(cx, cy), background);
  EXPECT_NE(scene.Pixel(moved, cy), background);

  // Stop puts the scene back as it was.
  w.SpeedButton2.Click();
  EXPECT_EQ(w.model->objects[0].x, 1.0);
  EXPECT_NE(scene.Pixel(cx, cy), background);
}

}  // namespace

namespace {

TEST(AppMainWindow, AnimationExportSavesOneFramePerTickUntilStop) {
  MainWindowFixture f;
  // Frames of an earlier export, with a gap after 1.
  for (int n : {0, 1, 3}) f.folder.Write("picture/" + std::to_string(n) + ".bmp", "old");
  f.folder.Write("avi.exe", "");
  mech::TForm1& w = f.Start();
  w.N11.Click();
  EXPECT_EQ(w.model->engine.engine_running, 1);
  ASSERT_TRUE(PumpUntil([&] { return w.Host().frame_number >= 3; }));
  w.SpeedButton3.Click();  // pause: no more frames
  const int frames = w.Host().frame_number;
  for (int n = 0; n < frames; ++n) {
    std::ifstream in(f.folder.path / "picture" / (std::to_string(n) + ".bmp"), std::ios::binary);
    std::string head(2, '\0');
    in.read(head.data(), 2);
    EXPECT_EQ(head, "BM") << n;  // a new frame, not the old file
  }
  w.SpeedButton2.Click();
  EXPECT_EQ(w.Host().export_frames, 0);
  EXPECT_EQ(w.Host().frame_number, 0);
  // The animation builder beside the program is started once.
  ASSERT_EQ(f.scripted.shell_opens.size(), 1u);
  EXPECT_EQ(f.scripted.shell_opens[0], f.folder.path.string() + "/avi.exe");
  EXPECT_TRUE(f.scripted.messages.empty());
}

TEST(AppMainWindow, UnwritableFrameEndsTheExportWithOneMessage) {
  MainWindowFixture f;
  f.folder.Write("picture", "a file where the folder should be");
  mech::TForm1& w = f.Start();
  w.N11.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 0.1; }));
  w.SpeedButton2.Click();
  EXPECT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(w.Host().export_frames, 0);
  EXPECT_TRUE(f.scripted.shell_opens.empty());
}

TEST(AppMainWindow, RunCommitsTheValueTypedIntoTheSceneEditor) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  mech::allbl& vars = w.model->variables;
  vars[1].name = "k";
  vars[1].value = vars[1].initial = "1";
  vars.count = 2;
  w.model->edit.edit_bl_name = "k";
  w.Edit.SetText("abc");
  w.Edit.Show();
  w.SpeedButton1.Click();
  // Refused: the editor stays, nothing runs.
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "请输入一个实数。");
  EXPECT_EQ(w.model->engine.engine_running, 0);
  EXPECT_TRUE(w.Edit.Visible());
  EXPECT_FALSE(w.SpeedButton2.Enabled());

  w.Edit.SetText("2.5");
  w.SpeedButton1.Click();
  EXPECT_EQ(w.model->engine.engine_running, 1);
  EXPECT_FALSE(w.Edit.Visible());
  EXPECT_EQ(vars[1].initial, "2.5");
  EXPECT_EQ(vars[1].value, "2.5");
  w.SpeedButton2.Click();
}

}  // namespace
