// The 文件 menu driven as a user would, through the scripted interaction
// object: dialogs answered from queues, questions recorded.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <thread>

#include "app_fixture.h"
#include "mechanics/app/compile_dialogs.h"
#include "mechanics/app/data_windows.h"
#include "mechanics/dialogs/tests/show_modal_and_do.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/files/tests/left_out_pictures.h"
#include "mechanics/render/scene_media.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"
#include "platform/io/private_folders.h"
#include "platform/io/process_ending.h"
#include "platform/io/tests/case_blind_disk.h"
#include "platform/io/tests/link_chain.h"
#include "platform/io/tests/stand_in_program.h"
#include "platform/sys/shell_open.h"
#include "platform/io/atomic_saves.h"
#include "platform/text/file_errors.h"
#include "platform/text/number.h"
#include "platform/ui/printer.h"
#include "platform/ui/testing/shown_whole.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> Image(mech::TForm1& w) { return mech::WriteExperiment(*w.model, w.media); }

// A window started empty, with the projectile example in its examples folder.
struct FileFixture : MainWindowFixture {
  std::string example;
  mech::TForm1* w = nullptr;
  FileFixture() {
    example = folder.Write("examples/projectile.exp", ReadSourceFile("examples/projectile.exp"));
    w = &Start();
    scripted.messages.clear();
  }
  void Open(const std::string& path) {
    scripted.file_answers.push_back(path);
    w->N3Click();
  }
  // Runs `command`, whose dialog is confirmed as it stands and whose file
  // dialog is answered with `answer`; only the messages of this run are kept.
  template <class Dialog>
  void Confirm(void (mech::TForm1::*command)(), const std::string& answer) {
    scripted.messages.clear();
    scripted.file_answers = {answer};
    w->show_dialog = [](ui::Form& dialog) {
      auto& d = dynamic_cast<Dialog&>(dialog);
      return mech::ShowModalAndDo(d, [&] { d.BitBtn1.Click(); });
    };
    (w->*command)();
  }
  // 另存为, then 保存为图片, each chosen from its menu and answered with
  // `answer`: what they said.
  std::vector<std::string> SaveBoxesSay(const std::string& answer) {
    scripted.messages.clear();
    scripted.file_answers = {answer, answer};
    w->N5.Click();
    w->N86.Click();
    return Said();
  }
  // 运行's strobe data window's 另存为, then the curve window's
  // 生成实验曲线图象, each answered with `answer`: what they said.
  std::vector<std::string> DataWindowsSay(const std::string& answer) {
    scripted.messages.clear();
    scripted.file_answers = {answer, answer};
    w->show_dialog = [](ui::Form& dialog) {
      if (auto* data = dynamic_cast<mech::TDatatxt*>(&dialog))
        return mech::ShowModalAndDo(*data, [&] {
          data->BitBtn1.Click();  // 另存为
          data->BitBtn2.Click();
        });
      auto& curves = dynamic_cast<mech::TForm29&>(dialog);
      return mech::ShowModalAndDo(curves, [&] {
        curves.BitBtn4.Click();  // 生成实验曲线图象
        curves.BitBtn5.Click();
      });
    };
    w->N23Click();  // 查看闪照时刻实验数据
    w->N39Click();  // 实验数据曲线
    return Said();
  }
  // The texts of the messages shown since the last command began.
  std::vector<std::string> Said() const {
    std::vector<std::string> texts;
    for (const auto& m : scripted.messages) texts.push_back(m.text);
    return texts;
  }
  // The answer of an external program's picture check, e.g. "BMP 640x480".
  static std::string Identify(const std::string& path) {
    std::string out;
    FILE* p = popen(("identify -format '%m %wx%h' '" + path + "' 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
    return out;
  }
};

TEST(FileCommands, NewOpenModifySaveAsAndReopenGiveTheSameExperiment) {
  FileFixture f;
  mech::TForm1& w = *f.w;
  w.N2Click();  // New on the empty start: nothing to ask
  EXPECT_TRUE(f.scripted.messages.empty());
  EXPECT_EQ(w.model->edit.scene_mode, 1);
  EXPECT_EQ(w.model->settings.origin_x, 100);
  EXPECT_EQ(w.file_name, "");

  f.Open(f.example);
  ASSERT_EQ(w.file_name, f.example);
  EXPECT_TRUE(f.scripted.messages.empty());
  EXPECT_EQ(f.scripted.file_requests.back().title, "打开实验");
  EXPECT_EQ(f.scripted.file_requests.back().initial_dir, f.folder.path.string() + "/examples");
  EXPECT_EQ(w.model->edit.scene_ready, 1);
  EXPECT_EQ(w.model->edit.scene_mode, 0);
  EXPECT_NE(w.model->objects[0].kind, 0);
  EXPECT_FALSE(w.Modified());

  w.model->settings.g = 1.25;
  w.model->objects[0].vx0 = 7.5;
  w.prepar_obj();  // as every edit ends
  EXPECT_TRUE(w.Modified());
  const std::string copy = (f.folder.path / "copy.exp").string();
  f.scripted.file_answers.push_back(copy);
  w.N5Click();
  EXPECT_EQ(f.scripted.file_requests.back().title, "保存实验");
  EXPECT_EQ(w.file_name, copy);
  EXPECT_FALSE(w.Modified());
  const std::vector<uint8_t> saved = Image(w);

  f.Open(copy);  // nothing changed since the save: no question
  EXPECT_TRUE(f.scripted.messages.empty());
  EXPECT_EQ(Image(w), saved);
  EXPECT_EQ(w.model->settings.g, 1.25);
  EXPECT_EQ(w.model->objects[0].vx0, 7.5);
}

TEST(FileCommands, SaveGoesToSaveAsWithoutANameOrANameEndingInLowerCaseM) {
  FileFixture f;
  mech::TForm1& w = *f.w;
  struct Case {
    std::string name;
    bool asks;
  };
  const std::string folder = f.folder.path.string();
  for (const Case& c : {Case{"", true}, Case{folder + "/lab.exm", true}, Case{folder + "/lab.exp", false},
                        Case{folder + "/LAB.EXM", false}}) {
    SCOPED_TRACE(c.name);
    w.file_name = c.name;
    f.scripted.file_requests.clear();
    w.N4Click();  // the save-as dialog, if shown, is cancelled
    EXPECT_EQ(f.scripted.file_requests.size(), c.asks ? 1u : 0u);
    EXPECT_EQ(f.folder.Exists(c.name.empty() ? "none" : c.name.substr(folder.size() + 1)), !c.asks);
  }
  EXPECT_TRUE(f.scripted.messages.empty());
}

// 打开 and 浏览打开 alike: a file that is not read leaves the experiment
// and its name as they were, and is said, named with why, as a user meets
// it: a lesson cut short (not one of a later version), a FIFO and a folder
// for what they are (the FIFO not waited on), a loop of links as a loop.
// Only a missing file is called missing.
// ---- on the window's way out -------------------------------------------------

std::atomic<bool> said_what_it_showed{false};
void AskNothing(void*) {}

// Run as a separate process by FileCommands.AWindowEndedWhileItReadsALessonClosesWithoutABox:
// a window with a loop to end, asked to end by SIGTERM, then opening the
// lesson TORVANE_WINDOW_LESSON through 打开, as it does when the signal
// lands while it reads; the boxes it put up go into TORVANE_WINDOW_REPORT,
// one a line, before the ending (held until they are) ends it.
TEST(FileCommandsChild, OpensALessonOnItsWayOut) {
  const char* lesson = std::getenv("TORVANE_WINDOW_LESSON");
  const char* report = std::getenv("TORVANE_WINDOW_REPORT");
  if (!lesson || !report) GTEST_SKIP() << "only run as the child of FileCommands";
  io::AddEndingStep({[] {
                       said_what_it_showed.wait(false);
                       return false;
                     },
                     [] {}});
  io::EndOnSignals();
  io::SetQuitRequest(AskNothing, nullptr);
  FileFixture f;
  kill(getpid(), SIGTERM);
  for (int waited = 0; !io::EndingHasBegun() && waited < 30'000; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  f.Open(lesson);
  {
    std::ofstream said(report);
    for (const auto& m : f.scripted.messages) said << m.title << " | " << m.text << "\n";
  }
  said_what_it_showed = true;
  said_what_it_showed.notify_all();
  for (;;) pause();
}

// A window asked to end while it reads a lesson stops reading and closes:
// it puts up no box saying the lesson was not read, which nobody would be
// there to close.
TEST(FileCommands, AWindowEndedWhileItReadsALessonClosesWithoutABox) {
  TempFolder folder;
  const std::string lesson = folder.Write("projectile.exp", ReadSourceFile("examples/projectile.exp"));
  const std::string report = (folder.path / "boxes").string();
  const int status = io::testing::RunThisProgramAs(
      "FileCommandsChild.OpensALessonOnItsWayOut",
      {{"TORVANE_WINDOW_LESSON", lesson}, {"TORVANE_WINDOW_REPORT", report}, {"TMPDIR", folder.path.string()}}, 60);
  EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : -1, SIGTERM);
  ASSERT_TRUE(std::filesystem::exists(report));
  EXPECT_EQ(ReadAll(report), "");
}

TEST(FileCommands, AFailedOpenKeepsTheExperimentAndItsName) {
  FileFixture f;
  mech::TForm1& w = *f.w;
  f.Open(f.example);
  const std::vector<uint8_t> before = Image(w);
  const std::string cut = f.folder.Write("cut.exp", "       5.0 cut short");
  const std::string foreign = f.folder.Write("foreign.exp", "not an experiment at all");
  const std::string pipe = (f.folder.path / "pipe.exp").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string folder = (f.folder.path / "lessons.exp").string();
  std::filesystem::create_directory(folder);
  const std::string loop = (f.folder.path / "loop.exp").string();
  std::filesystem::create_symlink("loop.exp", loop);
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {cut, "不能打开文件“" + cut + "”：文件不完整，它在第 20 字节处就结束了，实验的内容还没有完，可能没有复制完。"},
      {foreign, "当前的版本不能打开这个高版本的文件;或这是一个无效的实验文件.（" + foreign + "）"},
      {f.folder.path.string() + "/missing.exp", "不能打开这个文件,请检查这个文件是否存在."},
      {pipe, "不能打开文件“" + pipe + "”：这不是一个普通文件。"},
      {folder, "不能打开文件“" + folder + "”：这不是一个普通文件。"},
      {loop, "不能打开文件“" + loop + "”：" + text::PathErrorWords(ELOOP) + "。"},
  };
  for (void (mech::TForm1::*command)() : {&mech::TForm1::N3Click, &mech::TForm1::N10Click}) {
    for (const Case& c : cases) {
      SCOPED_TRACE((command == &mech::TForm1::N3Click ? "打开 " : "浏览打开 ") + c.path);
      f.scripted.messages.clear();
      f.scripted.file_answers.push_back(c.path);
      (w.*command)();
      ASSERT_EQ(f.scripted.messages.size(), 1u);
      EXPECT_EQ(f.scripted.messages[0].text, c.message);
      EXPECT_EQ(f.scripted.messages[0].title, "提示");
      EXPECT_EQ(w.file_name, f.example);
      EXPECT_EQ(Image(w), before);
      EXPECT_EQ(w.model->edit.scene_ready, 1);
    }
  }
}

// A disk with no room: 保存为图片 (a bitmap or a JPEG) and the data windows'
// 另存为 and 生成实验曲线图象 each name the file and the cause, as every save
// does, not "不能保存图片：PATH" nor a read-only file that is not there.
TEST(FileCommands, PictureAndDataSavesOnAFullDiskNameTheFileAndTheCause) {
  FileFixture f;
  f.Open(f.example);
  const std::string full = text::FileErrorWords(ENOSPC);
  const std::string bmp = (f.folder.path / "scene.bmp").string(), jpg = (f.folder.path / "scene.jpg").string();
  const std::string data = (f.folder.path / "data.txt").string();
  io::detail::FailWritesForTests(ENOSPC);
  std::vector<sys::ScriptedInteraction::Message> said;
  for (const std::string& picture : {bmp, jpg}) {
    f.scripted.messages.clear();
    f.scripted.file_answers = {picture};
    f.w->N86Click();  // 保存为图片
    said.insert(said.end(), f.scripted.messages.begin(), f.scripted.messages.end());
  }
  const std::vector<std::string> data_said = f.DataWindowsSay(data);
  const auto data_boxes = f.scripted.messages;
  io::detail::FailWritesForTests(0);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].text, "不能保存图片：无法写入文件“" + bmp + "”（" + full + "）。");
  EXPECT_EQ(said[1].text, "不能保存图片：无法写入文件“" + jpg + "”（" + full + "）。");
  EXPECT_EQ(data_said, (std::vector<std::string>{"保存失败：无法写入文件“" + data + "”（" + full + "）。",
                                                 "不能保存图片：无法写入文件“" + data + "”（" + full + "）。"}));
  ASSERT_EQ(data_boxes.size(), 2u);
  EXPECT_EQ(data_boxes[0].title, "提示");
  EXPECT_FALSE(f.folder.Exists("scene.bmp") || f.folder.Exists("scene.jpg") || f.folder.Exists("data.txt"));
}

TEST(FileCommands, UnsavedChangesAreAskedAboutExactlyWhenThereAreSome) {
  FileFixture f;
  mech::TForm1& w = *f.w;
  f.Open(f.example);
  // A run and a stop change nothing of the experiment.
  w.SpeedButton1Click();
  ASSERT_TRUE(WaitModallyUntil([&] { return w.model->settings.t > 0.05; }));
  w.SpeedButton2Click();
  EXPECT_FALSE(w.Modified());
  w.prepar_obj();
  EXPECT_FALSE(w.Modified());

  w.model->settings.g = 3;
  f.scripted.answers = {sys::kCancel};
  w.N2Click();
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "当前实验已被修改，是否保存？");
  EXPECT_EQ(f.scripted.messages[0].buttons, sys::Buttons::YesNoCancel);
  EXPECT_EQ(w.file_name, f.example);  // cancelled: nothing discarded
  EXPECT_EQ(w.model->settings.g, 3);

  f.scripted.answers = {sys::kCancel};
  w.N3Click();  // Open asks before its dialog
  EXPECT_EQ(f.scripted.messages.size(), 2u);
  EXPECT_TRUE(f.scripted.file_requests.size() == 1u);  // only the first open's dialog
  EXPECT_EQ(w.model->settings.g, 3);

  // Close: cancelled keeps the window open, "no" closes without saving.
  f.scripted.answers = {sys::kCancel};
  w.N6Click();
  EXPECT_EQ(w.window_closing, 0);
  EXPECT_EQ(f.scripted.messages.size(), 3u);

  // Yes saves in place, then goes on.
  f.scripted.answers = {sys::kYes};
  w.N2Click();
  EXPECT_EQ(f.scripted.messages.size(), 4u);
  EXPECT_EQ(w.file_name, "");
  EXPECT_EQ(w.model->edit.scene_mode, 1);
  auto reread = mech::NewModel();
  mech::ExperimentMedia media;
  ASSERT_TRUE(mech::LoadExperiment(f.example, nullptr, reread, media).Ok());
  EXPECT_EQ(reread->settings.g, 3);

  // New again without changes: no question; with "no": discarded.
  w.N2Click();
  EXPECT_EQ(f.scripted.messages.size(), 4u);
  w.model->settings.g = 4;
  f.scripted.answers = {sys::kNo};
  w.N6Click();
  EXPECT_EQ(f.scripted.messages.size(), 5u);
  EXPECT_EQ(w.window_closing, 1);
}

// A block seated on a slope sits at a place its 15-digit variable text
// cannot give back exactly; a click on empty board must leave it there.
TEST(FileCommands, AClickThatChangesNothingAsksNothingAtTheNextOpen) {
  FileFixture f;
  mech::TForm1& w = *f.w;
  w.dialog_hooks = {};  // every element with its defaults
  const int ox = w.model->settings.origin_x, oy = w.model->settings.origin_y;
  auto click = [&](int x, int y) {
    w.Image1.on_mouse_down(ui::MouseButton::Left, 0, x, y);
    w.Image1.on_mouse_up(ui::MouseButton::Left, 0, x, y);
  };
  w.Editor().ChooseTool(mech::kMovingObject, mech::kSlope);
  click(ox + 200, oy - 100);
  w.Editor().ChooseTool(mech::kMovingObject, mech::kSlider);
  click(ox + 230, oy - 80);
  ASSERT_EQ(w.model->objects[1].kind, mech::kSlider);
  const double y = w.model->objects[1].y0;
  ASSERT_NE(text::StrToFloatDef(text::FloatToStr(y), 0), y) << "a place 15 digits do not give back";
  const std::string path = (f.folder.path / "slope.exp").string();
  f.scripted.file_answers.push_back(path);
  w.N5Click();
  f.Open(path);
  ASSERT_EQ(w.model->objects[1].y0, y);

  click(20, w.Image1.Height() - 20);
  EXPECT_EQ(w.model->objects[1].y0, y);
  EXPECT_FALSE(w.Modified());
  f.scripted.messages.clear();
  f.Open(path);
  EXPECT_TRUE(f.scripted.messages.empty());
}

TEST(FileCommands, BrowsingPreviewsEachExperimentAndCancelGivesBackTheEditedOne) {
  FileFixture f;
  mech::TForm1& w = *f.w;
  const std::string spring =
      f.folder.Write("examples/spring.exp", ReadSourceFile("examples/spring_oscillator.exp"));
  const std::string orbit = f.folder.Write("examples/orbit.exp", ReadSourceFile("examples/planet_orbit.exp"));
  f.Open(f.example);
  w.model->settings.g = 2.5;  // an edit not saved
  std::vector<std::string> shown;
  f.scripted.while_file_dialog = [&](const sys::FileDialogRequest& request) {
    ASSERT_TRUE(request.on_selection_change);
    for (const std::string& name : {spring, f.folder.path.string() + "/examples", orbit, f.example}) {
      request.on_selection_change(name);
      shown.push_back(w.file_name);
    }
  };
  w.N10Click();  // cancelled
  EXPECT_EQ(f.scripted.file_requests.back().title, "浏览打开");
  EXPECT_EQ(shown, (std::vector<std::string>{spring, spring, orbit, f.example}));
  EXPECT_EQ(w.file_name, f.example);
  EXPECT_EQ(w.model->settings.g, 2.5);  // the edit is still there
  EXPECT_TRUE(w.Modified());
  EXPECT_TRUE(f.scripted.messages.empty());

  // Confirmed: the edited experiment is asked about first.
  f.scripted.file_answers = {orbit};
  f.scripted.answers = {sys::kNo};
  w.N10Click();
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "当前实验已被修改，是否保存？");
  EXPECT_EQ(w.file_name, orbit);
  EXPECT_FALSE(w.Modified());
  EXPECT_EQ(w.model->edit.toolbox_shown, 1);
}

TEST(FileCommands, PicturesAreWrittenAsBmpOrJpegAndOtherNamesAreRefused) {
  FileFixture f;
  mech::TForm1& w = *f.w;
  f.Open(f.example);
  const int width = w.surfaces.back_buffer.Width(), height = w.surfaces.back_buffer.Height();
  ASSERT_GT(width, 0);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string bmp = (f.folder.path / "scene.bmp").string();
  const std::string jpg = (f.folder.path / "scene.JPG").string();
  const std::string jpeg = (f.folder.path / "scene.jpeg").string();
  const std::string png = (f.folder.path / "scene.png").string();
  f.scripted.file_answers = {bmp, jpg, jpeg, png};
  for (int i = 0; i < 4; ++i) w.N86Click();
  EXPECT_EQ(f.scripted.file_requests[1].title, "保存为图片");
  EXPECT_EQ(FileFixture::Identify(bmp).substr(0, 3), "BMP");
  EXPECT_EQ(FileFixture::Identify(bmp).substr(FileFixture::Identify(bmp).find(' ') + 1), size);
  EXPECT_EQ(FileFixture::Identify(jpg), "JPEG " + size);
  EXPECT_EQ(FileFixture::Identify(jpeg), "JPEG " + size);
  EXPECT_FALSE(f.folder.Exists("scene.png"));
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "只能保存为 .bmp 或 .jpg 格式的图片。");
  // A BMP's pixels are the scene's.
  auto loaded = gfx::LoadPictureFile(bmp);
  ASSERT_TRUE(loaded);
  for (auto [x, y] : {std::pair{0, 0}, {width / 2, height / 2}, {width - 1, height - 1}})
    EXPECT_EQ(loaded->Pixel(x, y), w.surfaces.back_buffer.Pixel(x, y));
}

TEST(FileCommands, PrintingStretchesTheSceneAcrossThePageWidth) {
  FileFixture f;
  mech::TForm1& w = *f.w;
  f.Open(f.example);
  w.surfaces.SetSceneSize(800, 600);
  w.prepar_obj();
  const std::string pdf = (f.folder.path / "print.pdf").string();
  int dialogs = 0;
  ui::Printer::SetDialogScript([&](ui::Printer& printer) {
    ++dialogs;
    printer.SetPdfOutput(pdf, 4800, 6400, 600);
    return true;
  });
  w.N88Click();
  w.N89Click();
  ui::Printer::SetDialogScript(nullptr);
  EXPECT_EQ(dialogs, 2);
  ui::Printer& printer = ui::Printer::Current();
  EXPECT_EQ(printer.PageWidth(), 4800);
  ASSERT_EQ(printer.drawings.size(), 1u);
  const ui::Printer::Drawing& d = printer.drawings[0];
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);
  EXPECT_EQ(d.width, 4800);
  EXPECT_EQ(d.height, 3600);
  EXPECT_EQ(d.source_width, 800);
  EXPECT_EQ(d.source_height, 600);
  // The PDF holds one page with the 800 x 600 picture on it.
  const std::string bytes = ReadAll(pdf);
  ASSERT_GT(bytes.size(), 100u);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_NE(bytes.find("/Width 800"), std::string::npos);
  EXPECT_NE(bytes.find("/Height 600"), std::string::npos);
  EXPECT_TRUE(f.scripted.messages.empty());

  // A cancelled print dialog prints nothing.
  ui::Printer::SetDialogScript([](ui::Printer&) { return false; });
  std::remove(pdf.c_str());
  w.N89Click();
  ui::Printer::SetDialogScript(nullptr);
  EXPECT_FALSE(f.folder.Exists("print.pdf"));
}

TEST(FileCommands, CompileWritesAPlayerWithTheDialogsOptions) {
  FileFixture f;
  mech::TForm1& w = *f.w;
  const std::string player_template = io::testing::StandInProgram("PLAYER-TEMPLATE");
  f.folder.Write("res/builder.dat", player_template);
  f.Open(f.example);
  const std::string exe = (f.folder.path / "lab.exe").string();
  f.scripted.file_answers = {exe};
  w.show_dialog = [&](ui::Form& dialog) {
    auto& d = dynamic_cast<mech::Tbianyi_set&>(dialog);
    return mech::ShowModalAndDo(d, [&] {
      EXPECT_EQ(d.Caption(), "编译设置");
      EXPECT_TRUE(d.RadioButton2.Checked());
      EXPECT_TRUE(d.CheckBox1.Checked());
      EXPECT_FALSE(d.CheckBox2.Visible());
      d.CheckBox5.Click();  // no time shown
      d.BitBtn1.Click();
    });
  };
  w.N46Click();
  EXPECT_EQ(f.scripted.file_requests.back().title, "编译程序保存");
  const std::string bytes = ReadAll(exe);
  ASSERT_GT(bytes.size(), player_template.size() + 44);
  EXPECT_EQ(bytes.substr(0, player_template.size()), player_template);
  auto int_at = [&](size_t offset) {
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
  };
  EXPECT_EQ(int_at(bytes.size() - 4), static_cast<int32_t>(player_template.size()));
  EXPECT_EQ(int_at(bytes.size() - 8), 1);  // timer mode of set.txt
  // The eight options: tool bar with every box but the time.
  std::vector<int32_t> options;
  for (int i = 0; i < 8; ++i) options.push_back(int_at(bytes.size() - 40 + 4 * i));
  EXPECT_EQ(options, (std::vector<int32_t>{0, 1, 1, 1, 1, 1, 0, 1}));
  ASSERT_FALSE(f.scripted.messages.empty());
  EXPECT_EQ(f.scripted.messages.back().text, "编译完成！");
  EXPECT_FALSE(w.bianyi_set.ticked[4]);  // kept for the next showing
}

TEST(FileCommands, CoursewareDialogChecksTheSizeThenExportsBothFiles) {
  FileFixture f;
  mech::TForm1& w = *f.w;
  f.Open(f.example);
  const std::string nxp = (f.folder.path / "lab.nxp").string();
  f.scripted.file_answers = {nxp};
  w.show_dialog = [&](ui::Form& dialog) {
    auto& d = dynamic_cast<mech::Tnetbuilder_set&>(dialog);
    return mech::ShowModalAndDo(d, [&] {
      ui::testing::ExpectShownWhole(d, "网络课件设置");
      EXPECT_TRUE(ui::testing::InOrder(ui::testing::CaptionsTopToBottom(d),
                                       {"网页标题:", "课件简介:", "课件作者:", "课件尺寸:", "宽度:", "像素", "高度:", "像素"}));
      EXPECT_EQ(d.RadioButton1.Caption(), "全屏方式");
      EXPECT_EQ(d.RadioButton2.Caption(), "带有工具条");
      EXPECT_TRUE(d.RadioButton2.Checked());
      EXPECT_EQ(d.Edit3.Text(), "700");
      d.Edit1.SetText("抛体运动");
      d.Memo1.SetLines({"第一行", "第二行"});
      d.Edit3.SetText("50");
      d.BitBtn1.Click();
      EXPECT_TRUE(d.Modal());
      EXPECT_EQ(d.focused, 0);
      d.Edit3.SetText("640");
      d.Edit4.SetText("7a");
      d.BitBtn1.Click();
      EXPECT_EQ(d.focused, 1);
      d.Edit4.SetText("480");
      d.BitBtn1.Click();
    });
  };
  w.N28Click();
  ASSERT_EQ(f.scripted.messages.size(), 3u);
  EXPECT_EQ(f.scripted.messages[0].text, "课件的宽度必须大于50,而且小于1024.");
  EXPECT_EQ(f.scripted.messages[1].text, "请输入一个整数.");
  EXPECT_EQ(f.scripted.messages[2].text.rfind("网络课件已生成：", 0), 0u);
  EXPECT_EQ(f.scripted.file_requests.back().title, "保存网络课件");
  ASSERT_TRUE(f.folder.Exists("lab.nxp"));
  ASSERT_TRUE(f.folder.Exists("lab.htm"));
  EXPECT_EQ(w.netbuilder_set.width_text, "640");
  EXPECT_EQ(w.netbuilder_set.introduction, "第一行第二行");  // the memo's lines run together
  EXPECT_EQ(w.file_name, f.example);  // the courseware is not the experiment
}

TEST(FileCommands, SavingAndCompilingWaitForStop) {
  FileFixture f;
  mech::TForm1& w = *f.w;
  f.Open(f.example);
  w.SpeedButton1Click();
  for (auto command : {&mech::TForm1::N4Click, &mech::TForm1::N5Click, &mech::TForm1::N46Click,
                       &mech::TForm1::N28Click}) {
    f.scripted.messages.clear();
    (w.*command)();
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    EXPECT_EQ(f.scripted.messages[0].text, "实验正在运行，请先停止实验。");
  }
  EXPECT_TRUE(f.scripted.file_requests.size() == 1u);  // only the open's
  // The menu items are off during the run too.
  EXPECT_FALSE(w.N4.Enabled());
  EXPECT_FALSE(w.N46.Enabled());
  EXPECT_TRUE(w.N86.Enabled());
  EXPECT_TRUE(w.N89.Enabled());
  w.SpeedButton2Click();
  EXPECT_TRUE(w.N4.Enabled());
}

TEST(FileCommands, HelpOpensTheManualBesideTheProgramOrSaysThereIsNone) {
  FileFixture f;
  mech::TForm1& w = *f.w;
  const std::string manual = f.folder.path.string() + "/Torvane.html";
  w.N54Click();
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "没有找到帮助文件：" + manual);
  EXPECT_TRUE(f.scripted.shell_opens.empty());
  f.folder.Write("Torvane.html", "manual");
  w.SpeedButton13.Click();
  ASSERT_EQ(f.scripted.shell_opens.size(), 1u);
  EXPECT_EQ(f.scripted.shell_opens[0], manual);
  EXPECT_EQ(f.scripted.messages.size(), 1u) << "opened: nothing more to say";
  // A desktop with nothing that opens a page: said, not silence.
  f.scripted.shell_opens_succeed = false;
  w.N54Click();
  ASSERT_EQ(f.scripted.messages.size(), 2u);
  EXPECT_EQ(f.scripted.messages[1].text, "桌面上没有能打开它的程序，请用浏览器或文件管理器打开：\n" + manual);
}

// The build lays our manual out beside the built program, in Chinese, and
// it names the commands of the menus it documents.
TEST(FileCommands, TheBuildPlacesTheManualBesideTorvane) {
  std::ifstream in(BinFolder() + "/" + mech::kHelpFile, std::ios::binary);
  const std::string page(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(page.empty());
  EXPECT_NE(page.find("charset=\"utf-8\""), std::string::npos);
  for (const char* named :
       {"放置底图", "编译成可执行文件", "生成网络课件", "器件箱", "server.add", "free_fall.exp"})
    EXPECT_NE(page.find(named), std::string::npos) << named;
  // It tells what the program does: regions by two presses, settings by
  // 属性 (a double click opens none), the toolbar's 属性 with nothing selected.
  // The first experiment moves only with gravity switched on, which a new
  // experiment has off; the scale is asked for 100 pixels; TorvaneWeb shows
  // only the top-left 1024 × 735 pixels of the scene.
  for (const char* as_it_is : {"先单击区域的一个角，再单击它的对角", "双击元件不会打开对话框",
                                "什么都没有选中时", "按工具栏上的“属性”打开实验设置", "勾选 <b>考虑重力作用</b>",
                                "100 像素的距离相当于多少米", "1024×735 像素"})
    EXPECT_NE(page.find(as_it_is), std::string::npos) << as_it_is;
  // Variables hold numbers; formulas are written in programs.
  for (const char* not_so : {"拖出一个区域", "双击元件或者", "点击或拖动", "每个像素代表多少米", "定义自己的变量和公式"})
    EXPECT_EQ(page.find(not_so), std::string::npos) << not_so;
  // The gravity step comes before the first run.
  EXPECT_LT(page.find("考虑重力作用"), page.find("小球在重力作用下运动"));
}

// What a failed compile or export says names its real cause; a good export
// says where its files went.
TEST(FileCommands, CompileAndExportSayWhatIsMissingAndWhereTheFilesWent) {
  FileFixture f;
  f.Open(f.example);
  auto compile = [&](const std::string& target) {
    f.Confirm<mech::Tbianyi_set>(&mech::TForm1::N46Click, target);
  };
  // No template beside the program (the build did not make the player).
  compile((f.folder.path / "lab").string());
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text,
            "找不到播放器模板，不能编译：" + f.folder.path.string() + "/res/builder.dat");
  EXPECT_FALSE(f.folder.Exists("lab"));
  // The name is taken as typed: no suffix is added on this desktop.
  EXPECT_EQ(f.scripted.file_requests.back().default_ext, "");
  // A template that is no whole player (empty, or cut in its headers) is
  // refused as such, nothing written.
  for (const std::string& cut : {std::string(), io::testing::StandInProgram("PLAYER-TEMPLATE").substr(0, 100)}) {
    f.folder.Write("res/builder.dat", cut);
    compile((f.folder.path / "lab").string());
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    EXPECT_EQ(f.scripted.messages[0].text,
              "播放器模板不是完整的播放器，不能编译：" + f.folder.path.string() + "/res/builder.dat");
    EXPECT_FALSE(f.folder.Exists("lab"));
  }
  // Nor is another lab's whole player, or a program marked as none (the
  // editor's), whose player would refuse the lesson as it started.
  const std::string template_path = f.folder.path.string() + "/res/builder.dat";
  for (const auto& [lab, said] :
       {std::pair<std::string, std::string>{"TorvaneHeatPlayer", "播放器模板是TorvaneHeatPlayer，不是TorvanePlayer，不能编译："},
        {"Torvane", "播放器模板不是TorvanePlayer，不能编译："}}) {
    const std::string other = io::testing::StandInProgram("PLAYER-TEMPLATE", lab);
    f.folder.Write("res/builder.dat", other);
    compile((f.folder.path / "lab").string());
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    EXPECT_EQ(f.scripted.messages[0].text, said + template_path);
    EXPECT_FALSE(f.folder.Exists("lab"));
    EXPECT_EQ(ReadAll(template_path), other);
  }
  f.folder.Write("res/builder.dat", io::testing::StandInProgram("PLAYER-TEMPLATE"));
  compile((f.folder.path / "no such folder" / "lab").string());
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text,
            "保存失败，这个文件夹不存在：" + (f.folder.path / "no such folder").string());
  compile((f.folder.path / "lab").string());
  EXPECT_EQ(f.scripted.messages.back().text, "编译完成！");
  EXPECT_TRUE(f.folder.Exists("lab"));

  auto export_to = [&](const std::string& nxp) {
    f.Confirm<mech::Tnetbuilder_set>(&mech::TForm1::N28Click, nxp);
  };
  export_to((f.folder.path / "no such folder" / "lab.nxp").string());
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text,
            "保存失败，这个文件夹不存在：" + (f.folder.path / "no such folder").string());
  const std::string nxp = (f.folder.path / "lab.nxp").string();
  export_to(nxp);
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text,
            "网络课件已生成：" + nxp + "\n网页：" + (f.folder.path / "lab.htm").string());
  EXPECT_TRUE(f.folder.Exists("lab.htm"));
}

// 编译 and 生成网络课件 never write over the open lesson, whatever the name
// chosen for it: the lesson is named, nothing is written, the lesson stays.
TEST(FileCommands, CompileAndExportNeverWriteOverTheOpenLesson) {
  FileFixture f;
  f.folder.Write("res/builder.dat", io::testing::StandInProgram("PLAYER-TEMPLATE"));
  f.Open(f.example);
  const std::string lesson = ReadAll(f.example);
  const std::string other_spelling = (f.folder.path / "examples/../examples/projectile.exp").string();
  for (const std::string& chosen : {f.example, other_spelling}) {
    SCOPED_TRACE(chosen);
    f.Confirm<mech::Tbianyi_set>(&mech::TForm1::N46Click, chosen);
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    EXPECT_EQ(f.scripted.messages[0].text.rfind("不能写在“" + chosen + "”上：它就是要读取的实验文件“", 0), 0u)
        << f.scripted.messages[0].text;
    f.Confirm<mech::Tnetbuilder_set>(&mech::TForm1::N28Click, chosen);
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    EXPECT_EQ(f.scripted.messages[0].text.rfind("不能写在“" + chosen + "”上：它就是要读取的实验文件“", 0), 0u)
        << f.scripted.messages[0].text;
    EXPECT_EQ(ReadAll(f.example), lesson);
    EXPECT_FALSE(f.folder.Exists("examples/projectile.htm"));
  }
  EXPECT_EQ(f.w->file_name, f.example);
}

// 生成网络课件 never writes a courseware over itself with its own page (the
// page's name a link to it): refused naming both, nothing written, and no
// word of a courseware made.
TEST(FileCommands, ExportRefusesAPageThatIsTheCourseware) {
  FileFixture f;
  f.Open(f.example);
  const std::string nxp = f.folder.Write("lab.nxp", "OLD");
  const std::string page = (f.folder.path / "lab.htm").string();
  std::filesystem::create_symlink("lab.nxp", page);
  f.Confirm<mech::Tnetbuilder_set>(&mech::TForm1::N28Click, nxp);
  EXPECT_EQ(f.Said(), std::vector<std::string>{"不能写在“" + page + "”上：它就是同时要写出的网络课件“" + nxp +
                                               "”，写出会毁掉它。"});
  EXPECT_EQ(ReadAll(nxp), "OLD");
  EXPECT_TRUE(std::filesystem::is_symlink(page));
}

// A lesson whose pictures cannot all be drawn opens with the rest drawn and
// says on the status line, as it opens, which pictures it left out and
// why, whether opened with 打开 or named on the command line; the
// pictures' bytes stay the lesson's, and a save keeps them. The first run
// clears the line.
TEST(FileCommands, ALessonSaysWhichPicturesItLeftOutAsItOpens) {
  const mech::crafted::PicturesLeftOut lesson;
  const std::string said = mech::JoinLeftOut(lesson.said);
  {
    FileFixture f;
    const std::string path =
        f.folder.Write("pictures.exp", std::string(lesson.file.begin(), lesson.file.end()));
    f.Open(path);
    ASSERT_EQ(f.w->file_name, path);
    EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    EXPECT_EQ(f.w->StatusBar1.Panels(1).Text(), said);
    EXPECT_FALSE(f.w->surfaces.obj_bitmap[3].Empty()) << "the whole picture is drawn";
    const std::span<const uint8_t> held = f.w->media.background;
    const std::vector<uint8_t> background(held.begin(), held.end());
    f.w->N4Click();  // 保存
    std::unique_ptr<mech::Model> saved;
    mech::ExperimentMedia media;
    ASSERT_TRUE(mech::LoadExperiment(path, nullptr, saved, media).Ok());
    EXPECT_TRUE(std::ranges::equal(std::span<const uint8_t>(media.background), background));
    EXPECT_EQ(media.objects[0].bitmap.size(), 16u) << "the PNG's bytes";
    f.w->SpeedButton1Click();  // 运行
    EXPECT_EQ(f.w->StatusBar1.Panels(1).Text(), "");
    f.w->SpeedButton2Click();
    // Another lesson, whose pictures are all drawn, leaves nothing said.
    f.Open(f.example);
    EXPECT_EQ(f.w->StatusBar1.Panels(1).Text(), "");
  }
  MainWindowFixture f;
  const std::string path =
      f.folder.Write("pictures.exp", std::string(lesson.file.begin(), lesson.file.end()));
  mech::TForm1& w = f.Start(path);
  ASSERT_EQ(w.file_name, path);
  EXPECT_EQ(w.StatusBar1.Panels(1).Text(), said);
  // A background photo cut before its last rows is drawn as far as it goes,
  // and said so there.
  const mech::crafted::BackgroundCutShort cut;
  f.scripted.file_answers.push_back(f.folder.Write("cut.exp", std::string(cut.file.begin(), cut.file.end())));
  w.N3Click();
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  EXPECT_EQ(w.StatusBar1.Panels(1).Text(), cut.said);
  EXPECT_FALSE(w.surfaces.background_picture.Empty());
}

// The data windows' 另存为 and 生成实验曲线图象 never write over the open
// lesson, however it is named, in the words 编译 and 生成网络课件 use; another
// file they write.
TEST(FileCommands, TheDataWindowsNeverWriteOverTheOpenLesson) {
  FileFixture f;
  f.Open(f.example);
  const std::string lesson = ReadAll(f.example);
  const std::string other_spelling = (f.folder.path / "examples/../examples/projectile.exp").string();
  for (const std::string& chosen : {f.example, other_spelling}) {
    SCOPED_TRACE(chosen);
    const std::string said = "不能写在“" + chosen + "”上：它就是要读取的实验文件“" + f.example + "”，写出会毁掉它。";
    EXPECT_EQ(f.DataWindowsSay(chosen), (std::vector<std::string>{said, said}));
    EXPECT_EQ(ReadAll(f.example), lesson);
  }
  const std::string text = (f.folder.path / "data.txt").string();
  EXPECT_TRUE(f.DataWindowsSay(text).empty());
  EXPECT_TRUE(f.folder.Exists("data.txt"));
  EXPECT_EQ(FileFixture::Identify(text).substr(0, 3), "BMP") << "the curve picture written last";
}

// A 2.00 lesson takes its background from the bitmap beside it: 编译,
// 生成网络课件, 保存为图片, 另存为 and the data windows' 另存为 and
// 生成实验曲线图象 never write over that bitmap, however it is named, nor into
// a folder's place; each names what it refuses and writes nothing, and the
// lesson opened again has its background. Saved in the current format, the
// lesson holds its background and 保存为图片 may write the scene beside it.
TEST(FileCommands, AnOldLessonsBackgroundAndFoldersAreNeverWrittenOver) {
  FileFixture f;
  f.folder.Write("res/builder.dat", io::testing::StandInProgram("PLAYER-TEMPLATE"));
  const std::string lesson = f.folder.Write("old.exp", ReadSourceFile("fuzz/corpus/experiment/old_200.exp"));
  const std::vector<uint8_t> picture = gfx::Bitmap(40, 30).ToBmpBytes();
  const std::string bmp = f.folder.Write("old.bmp", std::string(picture.begin(), picture.end()));
  const std::string folder = (f.folder.path / "scenes.bmp").string();  // a folder named as a picture
  std::filesystem::create_directory(folder);
  f.Open(lesson);
  ASSERT_EQ(f.w->file_name, lesson);
  ASSERT_EQ(f.w->media.background_mode, mech::kBackgroundTopLeft);
  const std::string other_spelling = (f.folder.path / "scenes.bmp/../old.bmp").string();
  const struct {
    std::string chosen, message;
  } cases[] = {
      {bmp, "不能写在“" + bmp + "”上：它就是要读取的底图“" + bmp + "”，写出会毁掉它。"},
      {other_spelling, "不能写在“" + other_spelling + "”上：它就是要读取的底图“" + bmp + "”，写出会毁掉它。"},
      {folder, "不能写在“" + folder + "”上：它是一个文件夹。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    f.Confirm<mech::Tbianyi_set>(&mech::TForm1::N46Click, c.chosen);
    EXPECT_EQ(f.Said(), std::vector<std::string>{c.message});
    f.Confirm<mech::Tnetbuilder_set>(&mech::TForm1::N28Click, c.chosen);
    EXPECT_EQ(f.Said(), std::vector<std::string>{c.message});
    f.scripted.messages.clear();
    f.scripted.file_answers = {c.chosen};
    f.w->N86Click();  // 保存为图片
    EXPECT_EQ(f.Said(), std::vector<std::string>{c.message});
    f.scripted.messages.clear();
    f.scripted.file_answers = {c.chosen};
    f.w->N5Click();  // 另存为, after the file dialog's own question
    EXPECT_EQ(f.Said(), std::vector<std::string>{c.message});
    EXPECT_EQ(f.w->file_name, lesson);
    EXPECT_EQ(f.DataWindowsSay(c.chosen), (std::vector<std::string>{c.message, c.message}));
    EXPECT_EQ(ReadAll(bmp), std::string(picture.begin(), picture.end()));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
  }
  EXPECT_FALSE(f.folder.Exists("old.htm"));
  std::unique_ptr<mech::Model> reopened;
  mech::ExperimentMedia media;
  ASSERT_TRUE(mech::LoadExperiment(lesson, nullptr, reopened, media).Ok());
  EXPECT_EQ(media.background, picture);

  f.scripted.messages.clear();
  f.w->N4Click();  // 保存, in the current format
  f.scripted.file_answers = {bmp};
  f.w->N86Click();
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  EXPECT_NE(ReadAll(bmp), std::string(picture.begin(), picture.end()));
  ASSERT_TRUE(mech::LoadExperiment(lesson, nullptr, reopened, media).Ok());
  EXPECT_EQ(media.background_mode, mech::kBackgroundTopLeft);
}

// Every dialog that writes a file refuses the player template beside the
// program, which 编译 copies, in the words 编译 refuses it in, however it is
// named: 另存为, 保存为图片, 编译, 生成网络课件, and the data windows' 另存为 and
// 生成实验曲线图象. The template stays whole and the lesson keeps its name.
TEST(FileCommands, EveryWritingDialogRefusesThePlayerTemplate) {
  FileFixture f;
  const std::string whole_player = io::testing::StandInProgram("PLAYER-TEMPLATE");
  const std::string player = f.folder.Write("res/builder.dat", whole_player);
  f.Open(f.example);
  ASSERT_EQ(f.w->file_name, f.example);
  // Through links: 39 of them, the last through linked folders, are more
  // than one lookup follows, and the writer followed them on to the
  // template; 30 lead to the template itself.
  const std::string long_chain = io::testing::MakeLinkChain((f.folder.path / "long").string(), 39, "../res");
  const std::string short_chain = io::testing::MakeLinkChain((f.folder.path / "short").string(), 30, "../res");
  const auto is_template = [&](const std::string& chosen) {
    return "不能写在“" + chosen + "”上：它就是要读取的播放器模板“" + player + "”，写出会毁掉它。";
  };
  const std::pair<std::string, std::string> cases[] = {
      {player, is_template(player)},
      {(f.folder.path / "examples/../res/builder.dat").string(),
       is_template((f.folder.path / "examples/../res/builder.dat").string())},
      {short_chain, is_template(short_chain)},
      {long_chain, "不能写在“" + long_chain + "”上：符号链接太多或连成了环，找不到它指向的文件。"},
  };
  for (const auto& [chosen, said] : cases) {
    SCOPED_TRACE(chosen);
    EXPECT_EQ(f.SaveBoxesSay(chosen), (std::vector<std::string>{said, said}));
    f.Confirm<mech::Tbianyi_set>(&mech::TForm1::N46Click, chosen);
    EXPECT_EQ(f.Said(), std::vector<std::string>{said});
    f.Confirm<mech::Tnetbuilder_set>(&mech::TForm1::N28Click, chosen);
    EXPECT_EQ(f.Said(), std::vector<std::string>{said});
    EXPECT_EQ(f.DataWindowsSay(chosen), (std::vector<std::string>{said, said}));
    EXPECT_EQ(ReadAll(player), whole_player);
    EXPECT_EQ(f.w->file_name, f.example);
  }
}

// A 2.00 lesson copied from a disk that ignores letter case, its bitmap
// "old.BMP", and opened through a link to it: the window shows its
// background; 另存为, 保存为图片 and the data windows refuse the bitmap under
// any spelling a later open would find first, naming it, and write nothing;
// 保存 through the link rewrites the file the link names with the background.
// On a disk that folds case beyond ASCII and gives each spelling an inode of
// its own (exfat-fuse), the bitmap's full-width or accented other spelling
// is the bitmap itself, and is refused so.
TEST(FileCommands, AnOldLessonThroughALinkKeepsABackgroundOfAnyLetterCase) {
  FileFixture f;
  const std::string lesson = f.folder.Write("real/old.exp", ReadSourceFile("fuzz/corpus/experiment/old_200.exp"));
  const std::vector<uint8_t> picture = gfx::Bitmap(40, 30).ToBmpBytes();
  const std::string bmp = f.folder.Write("real/old.BMP", std::string(picture.begin(), picture.end()));
  const std::string link = (f.folder.path / "via.exp").string();
  std::filesystem::create_symlink("real/old.exp", link);
  // Each of `names` (in `folder`, beside the lesson and its bitmap `bmp`)
  // refused by every save box, naming the bitmap, with nothing written.
  const auto refused = [&](const std::string& folder, std::initializer_list<const char*> names,
                           const std::string& bmp, const std::string& opened) {
    for (const char* name : names) {
      const std::string chosen = (f.folder.path / folder / name).string();
      SCOPED_TRACE(chosen);
      const std::string said = "不能写在“" + chosen + "”上：它就是要读取的底图“" + bmp + "”，写出会毁掉它。";
      EXPECT_EQ(f.SaveBoxesSay(chosen), (std::vector<std::string>{said, said}));
      EXPECT_EQ(f.DataWindowsSay(chosen), (std::vector<std::string>{said, said}));
      EXPECT_EQ(f.w->file_name, opened);
      EXPECT_EQ(ReadAll(bmp), std::string(picture.begin(), picture.end()));
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.folder.path / folder),
                              std::filesystem::directory_iterator()),
                2)
          << "nothing written beside the lesson";
    }
  };
  f.Open(link);
  ASSERT_EQ(f.w->file_name, link);
  EXPECT_EQ(f.w->media.background_mode, mech::kBackgroundTopLeft);
  EXPECT_EQ(f.w->StatusBar1.Panels(1).Text(), "");
  refused("real", {"old.BMP", "old.bmp", "OLD.bmp", "./Old.Bmp"}, bmp, link);
  f.scripted.messages.clear();
  f.w->N4.Click();  // 保存
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  std::unique_ptr<mech::Model> saved;
  mech::ExperimentMedia media;
  ASSERT_TRUE(mech::LoadExperiment(lesson, nullptr, saved, media).Ok());
  EXPECT_EQ(media.background_mode, mech::kBackgroundTopLeft);
  EXPECT_EQ(gfx::SniffPictureType(media.background), gfx::PictureType::Jpeg) << "held as the current format holds it";

  const std::string wide = f.folder.Write("wide/实验Ａé.exp", ReadSourceFile("fuzz/corpus/experiment/old_200.exp"));
  const std::string wide_bmp = f.folder.Write("wide/实验Ａé.bmp", std::string(picture.begin(), picture.end()));
  f.Open(wide);
  ASSERT_EQ(f.w->file_name, wide);
  ASSERT_EQ(f.w->media.background_mode, mech::kBackgroundTopLeft);
  const io::testing::CaseBlindDisk disk(f.folder.path.string());
  refused("wide", {"实验ａé.bmp", "实验ＡÉ.bmp", "./实验ａÉ.BMP"}, wide_bmp, wide);
}

// What the status line says of a background left out as a lesson opened
// goes when the background does: 清除底图 leaves what it says of the objects'
// pictures, 放置底图 of a picture that is drawn likewise, and 新建 leaves
// nothing. Once the first run has cleared the line, neither brings it back.
TEST(FileCommands, TheStatusLineForgetsABackgroundNoLongerShown) {
  const mech::crafted::PicturesLeftOut lesson;
  std::vector<std::string> objects_said = lesson.said;
  objects_said.pop_back();
  FileFixture f;
  const std::string path = f.folder.Write("pictures.exp", std::string(lesson.file.begin(), lesson.file.end()));
  const auto line = [&] { return f.w->StatusBar1.Panels(1).Text(); };
  f.Open(path);
  ASSERT_EQ(line(), mech::JoinLeftOut(lesson.said));
  f.w->N32.Click();  // 清除底图
  EXPECT_EQ(line(), mech::JoinLeftOut(objects_said));
  f.scripted.answers = {sys::kNo};  // not saved
  f.w->N2.Click();  // 新建
  EXPECT_EQ(line(), "");

  f.Open(path);
  ASSERT_EQ(line(), mech::JoinLeftOut(lesson.said));
  gfx::Bitmap drawn(40, 30);
  drawn.Fill(gfx::clRed);
  const std::string bmp = (f.folder.path / "back.bmp").string();
  ASSERT_TRUE(drawn.SaveToFile(bmp));
  f.scripted.file_answers = {bmp};
  f.w->show_dialog = [](ui::Form&) { return ui::kMrOk; };
  f.w->N31.Click();  // 放置底图
  EXPECT_EQ(line(), mech::JoinLeftOut(objects_said));

  f.scripted.answers = {sys::kNo};
  f.Open(path);
  ASSERT_EQ(line(), mech::JoinLeftOut(lesson.said));
  f.w->SpeedButton1Click();  // 运行
  f.w->SpeedButton2Click();
  ASSERT_EQ(line(), "");
  f.w->N32.Click();
  EXPECT_EQ(line(), "");

  // A lesson whose background alone is left out says nothing once it is cleared.
  const mech::crafted::PicturesLeftOut background_only(false);
  f.scripted.answers = {sys::kNo};
  f.Open(f.folder.Write("background.exp", std::string(background_only.file.begin(), background_only.file.end())));
  ASSERT_EQ(line(), background_only.said[0]);
  f.w->N32.Click();
  EXPECT_EQ(line(), "");
  for (const std::string& said : f.Said()) EXPECT_EQ(said, "当前实验已被修改，是否保存？");
}

// 另存为 of a lesson named on the command line by a relative path
// (`Torvane t200/lesson.exp`) opens its box in the lesson's folder, from the
// root, with the lesson's name, not in the folder the program was started
// in; so does 生成网络课件's.
TEST(FileCommands, SaveBoxesOfALessonNamedByARelativePathOpenInItsFolder) {
  MainWindowFixture f;
  f.folder.Write("t200/lesson.exp", ReadSourceFile("examples/projectile.exp"));
  const std::filesystem::path started_in = std::filesystem::current_path();
  std::filesystem::current_path(f.folder.path);
  struct Back {
    std::filesystem::path folder;
    ~Back() { std::filesystem::current_path(folder); }
  } back{started_in};
  mech::TForm1& w = f.Start("t200/lesson.exp");
  ASSERT_EQ(w.file_name, "t200/lesson.exp");
  const std::string folder = (f.folder.path / "t200").string();
  f.scripted.file_answers = {""};  // cancelled
  w.N5.Click();  // 另存为
  ASSERT_FALSE(f.scripted.file_requests.empty());
  EXPECT_EQ(f.scripted.file_requests.back().title, "保存实验");
  EXPECT_EQ(f.scripted.file_requests.back().initial_dir, folder);
  EXPECT_EQ(f.scripted.file_requests.back().file_name, folder + "/lesson.exp");
  w.show_dialog = [](ui::Form& dialog) {
    auto& d = dynamic_cast<mech::Tnetbuilder_set&>(dialog);
    return mech::ShowModalAndDo(d, [&] { d.BitBtn1.Click(); });
  };
  f.scripted.file_answers = {""};
  w.N28.Click();  // 生成网络课件
  EXPECT_EQ(f.scripted.file_requests.back().title, "保存网络课件");
  EXPECT_EQ(f.scripted.file_requests.back().initial_dir, folder);
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;

  // 编译's, 保存为图片's and the strobe data's 另存为 likewise; a name refused
  // elsewhere (the program's own folder) moves none of them there, the
  // name being proposed in the lesson's folder.
  w.show_dialog = [](ui::Form& dialog) {
    if (auto* data = dynamic_cast<mech::TDatatxt*>(&dialog))
      return mech::ShowModalAndDo(*data, [&] {
        data->BitBtn1.Click();  // 另存为
        data->BitBtn2.Click();
      });
    auto& d = dynamic_cast<mech::Tbianyi_set&>(dialog);
    return mech::ShowModalAndDo(d, [&] { d.BitBtn1.Click(); });
  };
  const std::string elsewhere = (f.folder.path / "bin/res/builder.dat").string();
  const struct {
    const char* title;
    std::function<void()> command;
  } boxes[] = {{"编译程序保存", [&] { w.N46.Click(); }},
               {"保存为图片", [&] { w.N86.Click(); }},
               {"另存为", [&] { w.N23Click(); }}};
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.title);
    for (int time = 0; time < 2; ++time) {
      f.scripted.file_answers = {elsewhere};
      box.command();
      ASSERT_FALSE(f.scripted.file_requests.empty());
      EXPECT_EQ(f.scripted.file_requests.back().title, box.title);
      EXPECT_EQ(f.scripted.file_requests.back().initial_dir, folder);
      if (time == 1 && std::string(box.title) != "另存为") {
        EXPECT_EQ(f.scripted.file_requests.back().file_name, folder + "/builder.dat");
      }
    }
  }
  EXPECT_FALSE(f.folder.Exists("bin/res/builder.dat"));
}

// 生成网络课件's save box opens in the lesson's folder, as 另存为's does, not
// in the folder the program was started in; a lesson never saved has none.
TEST(FileCommands, TheCoursewareSaveBoxOpensBesideTheLesson) {
  FileFixture f;
  f.Open(f.example);
  f.Confirm<mech::Tnetbuilder_set>(&mech::TForm1::N28Click, "");
  ASSERT_FALSE(f.scripted.file_requests.empty());
  EXPECT_EQ(f.scripted.file_requests.back().title, "保存网络课件");
  EXPECT_EQ(f.scripted.file_requests.back().initial_dir, (f.folder.path / "examples").string());
  f.w->file_name.clear();
  f.Confirm<mech::Tnetbuilder_set>(&mech::TForm1::N28Click, "");
  EXPECT_EQ(f.scripted.file_requests.back().initial_dir, ".");
}

TEST(FileCommands, NewWithoutASceneSaysSoAndChangesNothing) {
  FileFixture f;
  mech::TForm1& w = *f.w;
  w.model->edit.scene_ready = 0;
  w.file_name = "kept.exp";
  w.N2Click();
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "set_ok_key=0");
  EXPECT_EQ(w.file_name, "kept.exp");
}

}  // namespace
