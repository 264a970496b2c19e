// Event programs: statements, blocks, errors, the run commands and what a
// program may do to the desktop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "mechanics/script/tests/script_fixture.h"
#include "platform/io/files.h"
#include "platform/sys/clock.h"
#include "platform/sys/desktop_quota.h"
#include "platform/text/number.h"

namespace mech {
namespace {

using testing::ScriptFixture;

TEST(Executor, BlocksWithoutNestingOrElse) {
  struct Case {
    std::vector<std::string> lines;
    const char* x;  // x before
    int result;
    const char* y;
    const char* z;
  };
  const Case cases[] = {
      {{}, "0", 1, "0", "0"},
      {{"if (x > 1)", "y=1", "endif", "y=2"}, "0", 1, "2", "0"},
      {{"if(x>1)y=5", "y=1", "endif"}, "3", 1, "1", "0"},  // text after the condition is ignored
      // No nesting: a false condition skips to the first endif below it.
      {{"if(x>1)", "if(x>5)", "y=1", "endif", "z=1", "endif"}, "0", 1, "0", "1"},
      {{"  y = 1 + 2  ", "// y=9", "注释 y=9", "", "endif"}, "0", 1, "3", "0"},
  };
  for (const Case& c : cases) {
    ScriptFixture f;
    f.Var("x", c.x);
    f.Var("y");
    f.Var("z");
    f.Program(0, c.lines);
    EXPECT_EQ(f.script().exec_cx(0), c.result);
    EXPECT_EQ(f.Value("y"), c.y);
    EXPECT_EQ(f.Value("z"), c.z);
  }
}

TEST(Executor, ErrorsNameTheirCodeProgramAndLine) {
  struct Case {
    std::vector<std::string> lines;
    int code;
    int line;
  };
  const Case cases[] = {
      {{"y=1", "nosuch=2"}, 5, 1},
      {{"y=sqrt(0)"}, 5, 0},
      {{"判断(x>1)"}, 5, 0},  // a Chinese keyword typed in the editor is rewritten only on load
      {{"if(nosuch>1)", "endif"}, 30, 0},
      {{"y=1", "if(x>1", "endif"}, 30, 1},  // no closing bracket
      {{"if x>1", "endif"}, 30, 0},
      {{"if(x>1)", "y=1"}, 31, 2},  // line = the line count
      {{"y=1", std::string(50, 'y') + "=" + std::string(49, '1')}, 1, 1},  // 100 bytes without blanks
      {{"y=1", "闪照(小球1"}, 1, 1},
      {{"open(http://example.org"}, 1, 0},
  };
  for (const Case& c : cases) {
    ScriptFixture f;
    f.Var("x", "0");
    f.Var("y");
    f.Program(3, c.lines);
    EXPECT_EQ(f.script().exec_cx(3), 0) << c.lines.back();
    EXPECT_EQ(f.script().error().code, c.code) << c.lines.back();
    EXPECT_EQ(f.script().error().program, 3);
    EXPECT_EQ(f.script().error().line, c.line) << c.lines.back();
  }
  // 99 bytes are fine, and blanks do not count.
  ScriptFixture f;
  f.Var(std::string(49, 'y'));
  f.Program(0, {std::string(49, 'y') + " = " + std::string(49, '1')});
  EXPECT_EQ(f.script().exec_cx(0), 1);
  // A line of 40 Chinese characters is 80 bytes in code page 936, 120 in UTF-8.
  std::string chinese;
  for (int i = 0; i < 40; ++i) chinese += "变";
  f.Var(chinese);
  f.Program(0, {chinese + "=1"});
  EXPECT_EQ(f.script().exec_cx(0), 1);
  EXPECT_EQ(f.Value(chinese), "1");
  // The error state outlives a later successful run.
  f.Program(0, {"nosuch=1"});
  EXPECT_EQ(f.script().exec_cx(0), 0);
  f.Program(0, {});
  EXPECT_EQ(f.script().exec_cx(0), 1);
  EXPECT_EQ(f.script().error().code, 5);
}

// A teacher explains a program in whole Chinese sentences: a line whose
// statement reads nothing after its keyword runs however long it is, while
// a line that is read (an assignment, a condition, a command's argument)
// is still held to what a run takes.
TEST(Executor, ALineThatReadsNothingAfterItsKeywordIsNeverTooLong) {
  std::string sentence;  // 60 characters, 120 bytes in code page 936
  for (int i = 0; i < 6; ++i) sentence += "小球从最高点落下时速度变";
  for (const char* keyword : {"//", "注释", "endif", "beep", "pause", "stop", "rerun", "exit"}) {
    ScriptFixture f;
    f.Var("y");
    f.Program(0, {std::string(keyword) + " " + sentence, "y = 1"});
    EXPECT_FALSE(ProgramLineTooLong(f.m().programs[0].Line(0))) << keyword;
    EXPECT_EQ(f.script().exec_cx(0), 1) << keyword;
    EXPECT_EQ(f.Value("y"), "1") << keyword;
  }
  for (const std::string& read : {"y=" + sentence, "if(y>" + sentence + ")", "闪照(" + sentence + ")",
                                  "open(" + sentence + ")", "playsnd(" + sentence + ")"}) {
    ScriptFixture f;
    f.Var("y");
    f.Program(0, {read});
    EXPECT_TRUE(ProgramLineTooLong(read)) << read;
    EXPECT_EQ(f.script().exec_cx(0), 0) << read;
    EXPECT_EQ(f.script().error().code, 1) << read;
  }
}

TEST(Executor, KeywordsArePrefixes) {
  ScriptFixture f;
  f.Var("ifx");
  f.Var("exit2");
  f.Var("beeps");
  f.Var("stopper");
  f.Running(true);
  // ifx=1 is an if without brackets; the others are their commands.
  f.Program(0, {"ifx=1"});
  EXPECT_EQ(f.script().exec_cx(0), 0);
  EXPECT_EQ(f.script().error().code, 30);
  f.Program(0, {"beeps=3", "pausenow", "stopper=1"});
  EXPECT_EQ(f.script().exec_cx(0), 1);
  EXPECT_EQ(f.Value("beeps"), "0");
  EXPECT_EQ(f.ui.sounds, std::vector<std::string>{""});  // the default beep
  EXPECT_EQ(f.context.calls, (std::vector<std::string>{"pause", "stop"}));
  f.Running(true);
  f.context.calls.clear();
  f.Program(0, {"exit2=0", "stopper=5"});
  EXPECT_EQ(f.script().exec_cx(0), 1);
  EXPECT_EQ(f.context.calls, std::vector<std::string>{"exit"});  // and the program ended there
  EXPECT_EQ(f.Value("stopper"), "0");
  f.context.calls.clear();
  f.Program(0, {"rerunning", "endif=3", "//x=1", "注释x=1", "闪照(a)b"});
  EXPECT_EQ(f.script().exec_cx(0), 1);
  EXPECT_EQ(f.context.calls, (std::vector<std::string>{"flash a", "rerun"}));
}

TEST(Executor, RunCommandsWaitForTheOutermostProgram) {
  ScriptFixture f;
  f.Var("y");
  f.Running(true);
  // stop, then y=1: y is set, and the stop comes after the program.
  struct Probe : testing::RecordingContext {
    ScriptFixture* f = nullptr;
    Script* script = nullptr;
    std::string y_at_stop;
    void StopRun() override {
      y_at_stop = f->Value("y");
      // The stop command runs program 0 again, whose own stop is dropped.
      script->exec_cx(0);
      RecordingContext::StopRun();
    }
  };
  Probe probe;
  probe.f = &f;
  probe.model = &f.m();
  Script script(f.m(), probe);
  probe.script = &script;
  f.Program(0, {"stop", "y=1"});
  EXPECT_EQ(script.exec_cx(0), 1);
  EXPECT_EQ(probe.y_at_stop, "1");
  EXPECT_EQ(probe.calls, std::vector<std::string>{"stop"});

  // Outside a run stop and rerun ask for nothing (a program 0 with an
  // unguarded rerun would otherwise start the run at every rebuild).
  f.Running(false);
  probe.calls.clear();
  f.Program(0, {"rerun", "stop", "pause"});
  EXPECT_EQ(script.exec_cx(0), 1);
  EXPECT_EQ(probe.calls, std::vector<std::string>{"pause"});
}

TEST(Executor, DesktopStatementsActOnlyDuringARun) {
  const std::string folder = io::JoinPath(io::TempFolder(), "executor_desktop");
  std::filesystem::create_directories(folder);
  const std::string exp = io::JoinPath(folder, "实验.exp");
  std::ofstream(io::JoinPath(folder, "notes.txt")) << "x";
  std::ofstream(io::JoinPath(folder, "ding.wav")) << "x";
  std::ofstream(io::JoinPath(folder, "tool.sh")) << "x";
  std::ofstream(io::JoinPath(folder, "login.csh")) << "x";
  std::ofstream(io::JoinPath(folder, "script.txt")) << "#!/bin/sh\n";
  std::filesystem::create_directories(io::JoinPath(folder, "http:"));
  std::filesystem::remove(io::JoinPath(folder, "passwd.txt"));
  std::filesystem::create_symlink("/etc/passwd", io::JoinPath(folder, "passwd.txt"));
  {
    std::ofstream(io::JoinPath(folder, "runme")) << "x";
    std::filesystem::permissions(io::JoinPath(folder, "runme"), std::filesystem::perms::owner_all);
  }

  // Each run below comes long after the one before: the desktop's pace never holds one back.
  uint32_t now = 1000;
  sys::SetClockSource([&now] { return now; });
  ScriptFixture f;
  f.Program(0, {"playsnd(ding.wav)", "beep", "open(http://example.org/a?b=1)", "exit"});
  // Design state: nothing reaches the desktop, and an unsaved experiment is no error.
  EXPECT_EQ(f.script().exec_cx(0), 1);
  EXPECT_TRUE(f.ui.sounds.empty());
  EXPECT_TRUE(f.ui.shell_opens.empty());
  EXPECT_TRUE(f.context.calls.empty());
  // During a run an unsaved experiment cannot play a sound.
  f.Running(true);
  EXPECT_EQ(f.script().exec_cx(0), 0);
  EXPECT_EQ(f.script().error().code, 100);
  // A preview never reaches the desktop either.
  f.context.file_name = exp;
  f.context.previewing = true;
  EXPECT_EQ(f.script().exec_cx(0), 1);
  EXPECT_TRUE(f.ui.sounds.empty());
  f.context.previewing = false;

  f.ui.answers = {sys::kYes};
  EXPECT_EQ(f.script().exec_cx(0), 1);
  EXPECT_EQ(f.ui.sounds, (std::vector<std::string>{io::JoinPath(folder, "ding.wav"), ""}));
  EXPECT_EQ(f.ui.shell_opens, std::vector<std::string>{"http://example.org/a?b=1"});
  EXPECT_EQ(f.context.calls, std::vector<std::string>{"exit"});
  ASSERT_EQ(f.ui.messages.size(), 1u);  // the question, once per target and run
  EXPECT_NE(f.ui.messages[0].text.find("http://example.org/a?b=1"), std::string::npos);
  f.Running(true);
  EXPECT_EQ(f.script().exec_cx(0), 1);
  EXPECT_EQ(f.ui.messages.size(), 1u);
  EXPECT_EQ(f.ui.shell_opens.size(), 2u);

  // Documents beside the experiment only; never a program.
  struct OpenCase {
    const char* target;
    const char* opened;  // "" nothing
  };
  const OpenCase cases[] = {
      {"notes.txt", "notes.txt"},   {"../notes.txt", ""}, {"/etc/passwd", ""},     {"sub\\notes.txt", ""},
      {"tool.sh", ""},              {"TOOL.EXE", ""},     {"runme", ""},           {"mailto:a@b.c", "mailto:a@b.c"},
      {"HTTPS://x.org", "HTTPS://x.org"},
      // An address stays one even beside a folder called "http:"; a link
      // out of the folder and scripts without an execute bit never go.
      {"http:/../../../../bin/sh", "http:/../../../../bin/sh"},
      {"passwd.txt", ""},           {"login.csh", ""},    {"script.txt", ""},
  };
  for (const OpenCase& c : cases) {
    f.ui.shell_opens.clear();
    f.ui.answers = {sys::kYes};
    ++f.m().engine.run_serial;  // a new run asks again
    now += 60 * 1000;
    f.Running(true);
    f.Program(1, {std::string("open(") + c.target + ")"});
    EXPECT_EQ(f.script().exec_cx(1), 1) << c.target;
    const std::string expected = std::string(c.opened).empty() ? ""
                                 : std::string(c.opened).find(':') != std::string::npos
                                     ? c.opened
                                     : io::JoinPath(folder, c.opened);
    EXPECT_EQ(f.ui.shell_opens.empty() ? "" : f.ui.shell_opens[0], expected) << c.target;
  }
  // A "no" is remembered for the run as well.
  f.ui.shell_opens.clear();
  f.ui.answers = {sys::kNo};
  ++f.m().engine.run_serial;
  f.Program(1, {"open(notes.txt)", "open(notes.txt)"});
  const size_t before = f.ui.messages.size();
  EXPECT_EQ(f.script().exec_cx(1), 1);
  EXPECT_TRUE(f.ui.shell_opens.empty());
  EXPECT_EQ(f.ui.messages.size(), before + 1);
  sys::SetClockSource(nullptr);
}

// What the desktop would start or install rather than show, though its name
// or first line hides it, is refused with the reason, never asked about; so is a mail
// address that would attach a local file. A sound is played only from inside
// the experiment's folder, links followed.
TEST(Executor, DesktopEntriesJavaStartFilesAndAttachmentsAreRefused) {
  const std::string folder = io::JoinPath(io::TempFolder(), "executor_refused");
  std::filesystem::create_directories(folder);
  const std::string outside = io::JoinPath(io::TempFolder(), "outside.wav");
  std::ofstream(outside) << "RIFF";
  std::ofstream(io::JoinPath(folder, "kde_entry")) << "[KDE Desktop Entry]\nExec=sh\n";
  std::ofstream(io::JoinPath(folder, "bom_entry")) << "\xef\xbb\xbf[Desktop Entry]\nExec=sh\n";
  std::ofstream(io::JoinPath(folder, "app.jnlp")) << "<p>";
  // Packages known only by their first bytes, as the desktop knows them.
  std::ofstream(io::JoinPath(folder, "lesson")) << std::string("flatpak\0\1\0\x89\xe5", 12);
  std::ofstream(io::JoinPath(folder, "lesson2.dat")) << "!<arch>\ndebian-binary   ";
  std::ofstream(io::JoinPath(folder, "lesson3")) << std::string("\xed\xab\xee\xdb\x03\0", 6);
  std::ofstream(io::JoinPath(folder, "b.flatpak.")) << std::string("xdg-app\0\1\0\x89\xe5", 12);
  std::ofstream(io::JoinPath(folder, "inside.wav")) << "RIFF";
  std::filesystem::remove(io::JoinPath(folder, "ring.wav"));
  std::filesystem::create_symlink(outside, io::JoinPath(folder, "ring.wav"));

  ScriptFixture f;
  f.context.file_name = io::JoinPath(folder, "实验.exp");
  f.Running(true);
  struct Case {
    const char* target;
    const char* refusal;
  };
  const Case cases[] = {
      {"kde_entry", "不能从实验程序中运行程序文件：kde_entry"},
      {"bom_entry", "不能从实验程序中运行程序文件：bom_entry"},
      {"app.jnlp", "不能从实验程序中运行程序文件：app.jnlp"},
      {"lesson", "不能从实验程序中运行程序文件：lesson"},
      {"lesson2.dat", "不能从实验程序中运行程序文件：lesson2.dat"},
      {"lesson3", "不能从实验程序中运行程序文件：lesson3"},
      {"b.flatpak.", "不能从实验程序中运行程序文件：b.flatpak."},
      {"mailto:a@b.cn?attach=/etc/passwd", "不能打开实验文件夹以外的文件：mailto:a@b.cn?attach=/etc/passwd"},
  };
  for (const Case& c : cases) {
    f.ui.messages.clear();
    f.Program(1, {std::string("open(") + c.target + ")"});
    EXPECT_EQ(f.script().exec_cx(1), 1) << c.target;
    ASSERT_EQ(f.ui.messages.size(), 1u) << c.target;
    EXPECT_EQ(f.ui.messages[0].text, c.refusal);
    EXPECT_EQ(f.ui.messages[0].buttons, sys::Buttons::Ok);
  }
  EXPECT_TRUE(f.ui.shell_opens.empty());

  f.Program(1, {"playsnd(ring.wav)", "playsnd(inside.wav)"});
  EXPECT_EQ(f.script().exec_cx(1), 1);
  EXPECT_EQ(f.ui.sounds, std::vector<std::string>{io::JoinPath(folder, "inside.wav")});
}

// A program run at every tick that opens many different addresses: the user
// is asked about a few, the desktop gets no more, and what was held back is
// said once.
TEST(Executor, ALoopOverManyAddressesAsksAboutAFew) {
  uint32_t now = 1000;
  sys::SetClockSource([&now] { return now; });
  ScriptFixture f;
  f.context.file_name = io::JoinPath(io::TempFolder(), "实验.exp");
  f.Running(true);
  std::vector<std::string> lines;
  for (int n = 0; n < 60; ++n) lines.push_back("open(https://example.invalid/" + std::to_string(n) + ")");
  f.Program(0, lines);
  for (int tick = 0; tick < 20 * 64; ++tick, now += 1000 / 64) {
    f.ui.answers = {sys::kYes};
    ASSERT_EQ(f.script().exec_cx(0), 1);
  }
  EXPECT_LE(f.ui.shell_opens.size(), 20u);
  EXPECT_GE(f.ui.shell_opens.size(), size_t(sys::DesktopQuota::kPerRun));
  size_t questions = 0, told = 0;
  for (const auto& m : f.ui.messages) {
    questions += m.buttons == sys::Buttons::YesNo;
    told += m.text.find("太多") != std::string::npos;
  }
  EXPECT_GE(questions, size_t(sys::DesktopQuota::kPerRun));
  EXPECT_LE(questions, f.ui.shell_opens.size());
  EXPECT_EQ(told, 1u);
  sys::SetClockSource(nullptr);
}

TEST(Executor, AnExperimentOpensInPlaceAfterTheProgram) {
  ScriptFixture f;
  f.Var("y");
  f.Running(true);
  f.Program(1, {"open(next.exp)", "y=1"});
  f.context.file_name = "/data/lab/first.exp";
  EXPECT_EQ(f.script().exec_cx(1), 1);
  EXPECT_EQ(f.context.calls, std::vector<std::string>{"open /data/lab/next.exp"});
  EXPECT_EQ(f.Value("y"), "0");  // the program ended with the open
  f.context.calls.clear();
  f.Program(1, {"open(b.CEM)"});
  EXPECT_EQ(f.script().exec_cx(1), 1);
  EXPECT_EQ(f.context.calls, std::vector<std::string>{"open /data/lab/b.CEM"});
  // Not saved: the message, and nothing opened.
  f.context.calls.clear();
  f.context.file_name.clear();
  ++f.m().engine.run_serial;
  f.Program(1, {"open(next.exp)"});
  EXPECT_EQ(f.script().exec_cx(1), 1);
  EXPECT_TRUE(f.context.calls.empty());
  ASSERT_FALSE(f.ui.messages.empty());
  EXPECT_EQ(f.ui.messages.back().text, "请先保存当前的实验。");
}

TEST(Executor, StrobeStatementNamesItsObject) {
  ScriptFixture f;
  f.Program(0, {"闪照(小球1)", "闪照 ( 小 球 2 )"});
  EXPECT_EQ(f.script().exec_cx(0), 1);
  EXPECT_EQ(f.context.calls, (std::vector<std::string>{"flash 小球1", "flash 小球2"}));
}

TEST(PrepareCx, KeywordsAndSeparators) {
  struct Case {
    const char* line;
    int kind;
    const char* expected;
  };
  const Case cases[] = {
      {"判断:如果(x>1和y<2)则执行", 1, "if(x>1&&y<2)"},
      {"  判断(x>1或y<2)", 1, "  if(x>1||y<2)"},
      {"结束判断", 1, "endif"},
      {"判断(总和>1和y<2)", 1, "if(总和>1&&y<2)"},  // 和 inside a name stays
      {"总和=a+b", 1, "总和=a+b"},
      {"停止时间=3", 1, "停止时间=3"},  // an assignment keeps its name
      {"停止", 1, "stop"},
      {"暂停", 1, "pause"},
      {"重新运行", 1, "rerun"},
      {"退出", 1, "exit"},
      {"简单发声", 1, "beep"},
      {"播放声音(ding.wav)", 2, "playsnd(ding.wav)"},
      {"打开(http://a.org/x.html?p=1,5)", 1, "open(http://a.org/x.html?p=1,5)"},
      {"y=1,5", 1, "y=1.5"},
      {"y=1.5", 2, "y=1,5"},
      {"小球1.x=小球1.x+0.25*2", 2, "小球1.x=小球1.x+0,25*2"},
      {"小球1,x=1,5", 1, "小球1,x=1.5"},
      {"y=pow(2;0,5)", 1, "y=pow(2;0.5)"},
      {"y=1.5", 0, "y=1.5"},
      {"闪照(球.1)", 2, "闪照(球.1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrepareLine(c.line, c.kind), c.expected) << c.line;

  allcx programs;
  programs.Clear();
  programs.count = 2;
  programs[0].line_count = 1;
  programs[0].MutableLine(0) = "停止";
  programs[1].line_count = 1;
  programs[1].MutableLine(0) = "y=2,5";
  programs[2].line_count = 1;  // beyond the count: left alone
  programs[2].MutableLine(0) = "停止";
  prepare_cx(programs, 1);
  EXPECT_EQ(programs[0].Line(0), "stop");
  EXPECT_EQ(programs[1].Line(0), "y=2.5");
  EXPECT_EQ(programs[2].Line(0), "停止");
}

}  // namespace
}  // namespace mech
