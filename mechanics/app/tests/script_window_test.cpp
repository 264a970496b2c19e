// Event programs, measurements and note references in the main window: the
// two script examples run as their notes say, a click on a note runs its
// program, and the run commands and opens of a program land safely.
#include <cmath>

#include "mechanics/app/data_windows.h"
#include "mechanics/app/tests/app_fixture.h"
#include "mechanics/edit/scene_editor.h"
#include "mechanics/render/scene_view.h"
#include "mechanics/script/scripted_host.h"

namespace {

std::string Example(const char* file) {
  return io::JoinPath(io::JoinPath(SourceFolder(), "examples"), file);
}

// The note text as the drawing shows it.
std::string Shown(mech::TForm1& w, int note) {
  return dynamic_cast<mech::RenderHost&>(w.Host()).ExpandVariables(*w.model, w.model->notes[note].text);
}

mech::Script& ScriptOf(mech::TForm1& w) { return dynamic_cast<mech::ScriptedEngineHost&>(w.Host()).script(); }

TEST(ScriptWindow, DistanceMeasurementShownInANote) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start(Example("distance_measurement.exp"));
  ASSERT_EQ(w.file_name, Example("distance_measurement.exp"));
  // At design time the note already shows the distance of the initial state.
  EXPECT_EQ(Shown(w, 0), "小球B以 1 m/s 匀速运动，测得 A、B 间的距离 d = 5 m，t = 0 s。");
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t >= 1.0 - 1e-9; }));
  w.SpeedButton3.Click();  // pause where it stands
  const double t = w.model->settings.t;
  const double d = std::hypot(3 + t, 4);  // B moves along x at 1 m/s
  EXPECT_NEAR(w.model->measurements[0].value, d, 1e-9);
  double dab = 0;
  ASSERT_TRUE(ScriptOf(w).Value("dAB", dab));
  EXPECT_NEAR(dab, d, 1e-12);
  EXPECT_EQ(Shown(w, 0), "小球B以 1 m/s 匀速运动，测得 A、B 间的距离 d = " + mech::GeneralForm(d, 3) +
                             " m，t = " + mech::GeneralForm(t, 3) + " s。");
  w.SpeedButton2.Click();
  ExpectDesignWindow(w);
  EXPECT_EQ(Shown(w, 0), "小球B以 1 m/s 匀速运动，测得 A、B 间的距离 d = 5 m，t = 0 s。");
}

TEST(ScriptWindow, ClockProgramPausesOnceAtTwoSecondsWithoutSound) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start(Example("clock_pause.exp"));
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->engine.engine_running == 0; }));
  EXPECT_NEAR(w.model->settings.t, 2.0, 1e-9);
  EXPECT_EQ(w.model->engine.snapshot_held, 1);
  EXPECT_TRUE(w.SpeedButton3.Down());
  EXPECT_EQ(Shown(w, 0), "自由落体计时：t = 2 s 时速度 vy = -19.6 m/s，程序在 t = 2 s 时暂停。");
  EXPECT_NEAR(w.model->objects[0].vy, -9.8 * 2, 1e-6);
  EXPECT_TRUE(f.scripted.sounds.empty());
  // Continue: the program has recorded its pause and lets the run go on.
  w.SpeedButton3.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 2.2; }));
  EXPECT_EQ(w.model->engine.engine_running, 1);
  w.SpeedButton2.Click();
  ExpectDesignWindow(w);
  double flag = -1;
  ASSERT_TRUE(ScriptOf(w).Value("flag", flag));
  EXPECT_EQ(flag, 0);  // back to its initial value
  EXPECT_TRUE(f.scripted.sounds.empty());
  EXPECT_TRUE(f.scripted.messages.empty());
}

// A moving ball with one note whose program is `note_program`, and program 0.
std::string SaveWithPrograms(const TempFolder& folder, const std::string& name,
                             const std::vector<std::string>& program0,
                             const std::vector<std::string>& note_program) {
  return SaveMovingBall(folder, name, [&](mech::Model& m) {
    mech::ZHU_SHI& n = m.notes[0];
    n.x = 20, n.y = 20, n.width = 80, n.font_height = -13, n.frame = 1;
    n.text = "count = {count}";
    n.font_name = "宋体";
    mech::bl v;
    v.name = "count";
    v.value = v.initial = "0";
    m.variables.Append(v);
    auto fill = [](mech::cx& p, const std::vector<std::string>& lines) {
      p.line_count = static_cast<int>(lines.size());
      for (size_t i = 0; i < lines.size(); ++i) p.MutableLine(static_cast<int>(i)) = lines[i];
    };
    fill(m.programs[0], program0);
    fill(m.programs[1], note_program);
  });
}

TEST(ScriptWindow, AClickOnANoteRunsItsProgramDuringARunOnly) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start(SaveWithPrograms(f.folder, "note.exp", {}, {"count = count + 1"}));
  EXPECT_EQ(mech::edit::NoteAt(*w.model, 25, 25), 0);
  EXPECT_EQ(mech::edit::NoteAt(*w.model, 300, 300), -1);
  ASSERT_TRUE(w.Image1.on_mouse_up);
  w.Image1.on_mouse_up(ui::MouseButton::Left, 0, 25, 25);  // design time: nothing
  EXPECT_EQ(Shown(w, 0), "count = 0");
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 0.1; }));
  w.Image1.on_mouse_up(ui::MouseButton::Left, 0, 25, 25);
  w.Image1.on_mouse_up(ui::MouseButton::Right, 0, 25, 25);  // either button
  w.SpeedButton3.Click();
  w.Image1.on_mouse_up(ui::MouseButton::Left, 0, 25, 25);  // paused: still a run
  EXPECT_EQ(Shown(w, 0), "count = 3");
  w.SpeedButton2.Click();
  EXPECT_EQ(Shown(w, 0), "count = 0");
}

// The program editor a failing program opens, answered by `user`; the
// captions it came up with are kept.
struct EditorAnswers {
  std::vector<std::string> captions;
  std::vector<std::string> selected;  // the text selected when it came up
  std::function<void(mech::TGcForm&)> user;
  void Bind(mech::TForm1& w) {
    w.show_dialog = [this](ui::Form& dialog) {
      auto* editor = dynamic_cast<mech::TGcForm*>(&dialog);
      if (!editor) return dialog.ShowModal();
      return ShowAndDo(*editor, [this, editor] {
        captions.push_back(editor->Caption());
        const std::string text = editor->Memo1.Text();
        selected.push_back(text.substr(editor->Memo1.SelStart(), editor->Memo1.SelLength()));
        user(*editor);
      });
    };
  }
};

TEST(ScriptWindow, AFailingNoteProgramIsReportedAndTheRunGoesOn) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start(SaveWithPrograms(f.folder, "bad.exp", {}, {"count = nosuch + 1"}));
  EditorAnswers answers;
  answers.user = [](mech::TGcForm& editor) { editor.SpeedButton5.Click(); };  // 取消: go on
  answers.Bind(w);
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 0.1; }));
  w.Image1.on_mouse_up(ui::MouseButton::Left, 0, 25, 25);  // a click on the note
  EXPECT_EQ(ScriptOf(w).error().code, 5);
  EXPECT_EQ(ScriptOf(w).error().program, 1);
  EXPECT_EQ(answers.captions, std::vector<std::string>{"程序编辑器-动态标签点击事件(程序中第1行有误)"});
  EXPECT_EQ(answers.selected, std::vector<std::string>{"count = nosuch + 1"});
  EXPECT_EQ(w.model->engine.engine_running, 1);
  w.SpeedButton2.Click();
}

// A line longer than a run takes (an assignment of some fifty characters,
// as an earlier build let a teacher store) stops the run at that line with
// why; 确定 refuses it with why and keeps the editor open on it, and takes
// the program once the line is short enough, blanks not counted. A comment
// of a whole Chinese sentence is taken as it is: a run reads nothing of it.
TEST(ScriptWindow, ALineLongerThanARunTakesSaysWhyWhenTheRunStopsAndAtConfirm) {
  MainWindowFixture f;
  std::string comment = "//";
  for (int i = 0; i < 60; ++i) comment += "测";  // 122 bytes in code page 936
  std::string sum = "count=count";
  for (int i = 0; i < 45; ++i) sum += "+0";  // 101 bytes
  const std::string blanks_only_long = "count = count + 1" + std::string(100, ' ');
  const std::vector<std::string> program = {blanks_only_long, comment, sum, "count = count + 1"};
  mech::TForm1& w = f.Start(SaveWithPrograms(f.folder, "comment.exp", program, {}));
  const std::string why = "一行程序去掉空格后不能超过99个字节";
  EditorAnswers answers;
  bool stayed_open = false;
  const std::string shorter = sum.substr(0, sum.size() - 2);
  answers.user = [&](mech::TGcForm& editor) {
    editor.SpeedButton4.Click();  // 确定 with the line as it is
    stayed_open = editor.ModalResult() == 0;
    const std::string text = editor.Memo1.Text();
    EXPECT_EQ(text.substr(editor.Memo1.SelStart(), editor.Memo1.SelLength()), sum);
    editor.Memo1.SetText(blanks_only_long + "\n" + comment + "\n" + shorter + "\ncount = count + 1");
    editor.SpeedButton4.Click();
  };
  answers.Bind(w);
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return !answers.captions.empty(); }));
  EXPECT_EQ(answers.captions[0], "程序编辑器-系统时钟事件(程序中第3行有误：" + why + ")");
  EXPECT_EQ(answers.selected[0], sum);
  EXPECT_TRUE(stayed_open);
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "程序中第3行太长：" + why + "。");
  // 99 bytes: taken, the comment with it, and the run goes on.
  EXPECT_EQ(w.model->programs[0].Line(1), comment);
  EXPECT_EQ(w.model->programs[0].Line(2), shorter);
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 0.2; }));
  EXPECT_EQ(answers.captions.size(), 1u);
  w.SpeedButton2.Click();
}

// A clock program that names a variable nobody made stops at that line
// during the run and says so in the program editor; 停止 ends the run, and
// the corrected program, stored with 确定, runs on.
TEST(ScriptWindow, AnUnknownNameInTheClockProgramOpensTheEditorOnItsLine) {
  MainWindowFixture f;
  const std::vector<std::string> program = {"count = count + 1", "if (t >= 0.2 && flag = 0)", "pause", "endif"};
  mech::TForm1& w = f.Start(SaveWithPrograms(f.folder, "flag.exp", program, {}));
  EditorAnswers answers;
  answers.user = [](mech::TGcForm& editor) { editor.SpeedButton2.Click(); };  // 停止
  answers.Bind(w);
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->engine.snapshot_held == 0; }));
  EXPECT_EQ(answers.captions, std::vector<std::string>{"程序编辑器-系统时钟事件(程序中第2行有误)"});
  EXPECT_EQ(answers.selected, std::vector<std::string>{program[1]});
  ExpectDesignWindow(w);

  answers.user = [](mech::TGcForm& editor) {
    editor.Memo1.SetText("count = count + 1\nif (t >= 0.2)\npause\nendif");
    editor.SpeedButton4.Click();  // 确定
  };
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->engine.engine_running == 0; }));
  EXPECT_EQ(answers.captions.size(), 2u);
  EXPECT_EQ(w.model->engine.snapshot_held, 1) << "paused by the corrected program";
  EXPECT_NEAR(w.model->settings.t, 0.2, 0.051);
  w.SpeedButton2.Click();
  EXPECT_TRUE(f.scripted.messages.empty());
}

TEST(ScriptWindow, AnUnguardedStopInProgramZeroEndsTheRunOnce) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start(SaveWithPrograms(f.folder, "stop.exp", {"count = count + 1", "stop"}, {}));
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->engine.snapshot_held == 0; }));
  ExpectDesignWindow(w);
  EXPECT_EQ(w.model->objects[0].x, 1.0);  // the scene given back
  // A run again starts and stops the same way: nothing was left pending.
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->engine.snapshot_held == 0; }));
  ExpectDesignWindow(w);
}

TEST(ScriptWindow, ANoteProgramOpensAnotherExperimentInPlace) {
  MainWindowFixture f;
  const std::string second = SaveMovingBall(f.folder, "second.exp", [](mech::Model& m) {
    m.objects[0].name = "second ball";
    m.objects[0].x = m.objects[0].x0 = 2;
  });
  mech::TForm1& w = f.Start(SaveWithPrograms(f.folder, "first.exp", {}, {"open(second.exp)", "count = 5"}));
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 0.1; }));
  w.Image1.on_mouse_up(ui::MouseButton::Left, 0, 25, 25);  // a click on the note
  ASSERT_TRUE(PumpUntil([&] { return w.file_name == second; }));
  EXPECT_EQ(w.model->objects[0].name, "second ball");
  EXPECT_EQ(w.model->engine.snapshot_held, 0);
  EXPECT_EQ(w.model->engine.engine_running, 0);
  EXPECT_TRUE(f.scripted.shell_opens.empty());
  // The new experiment's own programs run: its window works as usual.
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 0.1; }));
  w.SpeedButton2.Click();
  ExpectDesignWindow(w);
}

TEST(ScriptWindow, ExitClosesTheWindowThroughItsCloseHandler) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start(SaveWithPrograms(f.folder, "exit.exp", {"if (t > 0.1)", "exit", "endif"}, {}));
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.window_closing == 1; }));
  EXPECT_FALSE(w.Timer1.Enabled());
}

}  // namespace
