#include "classic/circuit/model/event_programs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

#include "classic/circuit/model/reader.h"
#include "classic/circuit/model/testing/experiment_writer.h"
#include "classic/circuit/model/tests/allocation_count.h"
#include "classic/circuit/model/tests/test_support.h"
#include "classic/circuit/model/variables.h"
#include "platform/io/files.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"

namespace volt {
namespace {

class Programs : public ::testing::Test {
 protected:
  void SetUp() override { programs.random = &random; }

  void Var(const std::string& name, const std::string& value) {
    const auto v = s->allbl.bl.Edit(size_t(s->allbl.count++));
    v->name = name;
    v->value = value;
  }
  std::string Value(const std::string& name) {
    const int32_t k = find_variable(s->allbl, name);
    return k < 0 ? "?" : s->allbl.bl[size_t(k)].value;
  }
  bool Run(std::vector<std::string> lines) {
    CX& program = s->allcx.cx[0];
    program.line_count = int32_t(lines.size());
    program.lines = std::move(lines);
    s->allcx.count = 1;
    return programs.run_event_programs(0);
  }
  std::optional<double> Eval(const std::string& text) {
    double v = 0;
    if (!programs.eval_expr(text, v)) return std::nullopt;
    return v;
  }

  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped{&ui};
  std::unique_ptr<VoltScene> s = MakeScene();
  sys::Random random{1};
  EventPrograms programs{*s};
};

TEST_F(Programs, ExpressionsEvaluateLeftToRightWithinALevel) {
  Var("x", "-2.5");
  Var("tiny", "1e-25");
  Var("n", "4");
  Var("cost", "3");
  Var("bad", "abc");
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"2+3*4", 14},
      {"-5+2", -3},
      {"8-3-2", 3},
      {"8/4/2", 1},
      {"2*-3", std::nullopt},
      {"pow(2,10)", 1024},
      {"pow(0-2,3)", -8},
      {"pow(4,0.5)", 2},
      {"pow(pow(2,2),3)", 64},
      {"sqrt(0)", std::nullopt},
      {"sqrt(16)", 4},
      {"log(0)", std::nullopt},
      {"log10(1000)", 3},
      {"acos(2)", std::nullopt},
      {"acos(1)", 0},
      {"arcsin(1)*2", M_PI},
      {"1e-3*1000", 1},
      {"2.5E+2", 250},
      {"random(0)", 0},
      {"signum(0-7)", -1},
      {"fd(3)", 1},
      {"abs(0-3)+fabs(0-1)", 4},
      {"cos(0)+exp(0)+tg(0)", 2},
      {"(1+2)*3", 9},
      {"(2)", 2},
      // One enclosing pair is taken off a node, not every one.
      {"((2))", std::nullopt},
      {"((1+2))*3", std::nullopt},
      {"1/0", std::nullopt},
      {"x*2", -5},
      {"2*x", -5},
      {"tiny+1", 1},
      {"n*n-1", 15},
      {"cost+1", std::nullopt},  // a name beginning with a function's is never looked up
      {"clock", std::nullopt},
      {"pd(1)", std::nullopt},
      {"nobody+1", std::nullopt},
      {"bad+1", std::nullopt},
      {"cosx", std::nullopt},
      {"pow(2)", std::nullopt},
      {"1e308*10", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> v = Eval(c.text);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << (v ? *v : 0);
    if (v) { EXPECT_NEAR(*v, *c.value, 1e-12); }
  }
}

TEST_F(Programs, RandomDrawsFromTheGenerator) {
  sys::Random same{1};
  const double expected = same.Next() % 10;
  EXPECT_EQ(Eval("random(10)"), expected);
}

TEST_F(Programs, OversizedExpressionsFailWithoutOverrunningTheirTables) {
  // Every "+" of an empty sum makes a node: more than the table holds.
  EXPECT_EQ(Eval(std::string(499, '+')), std::nullopt);
  EXPECT_EQ(Eval("1" + std::string(600, '0')), std::nullopt);
  // A value put in for a name can make the text too long.
  Var("big", "1.23456789012345");
  std::string sum = "big";
  for (int k = 0; k < 40; ++k) sum += "+big";
  ASSERT_LT(sum.size(), kExpressionBytes);
  EXPECT_EQ(Eval(sum), std::nullopt);
  // A sum as long as a text may be.
  std::string ones = "1";
  for (int k = 0; k < 248; ++k) ones += "+1";
  EXPECT_EQ(Eval(ones), 249);
}

TEST_F(Programs, ConditionsJoinStrictlyLeftToRight) {
  Var("a", "2");
  struct Case {
    const char* text;
    int32_t result;
  } cases[] = {
      {"1<2或1>2和1>2", 0}, {"(1<2或1>2)和1<2", 1}, {"1<2和(1>2或2>1)", 1}, {"1=1.005", 1},
      {"1=1.02", 0},         {"a>=2", 1},            {"a<=1", 0},             {"a!=2", 0},
      {"1!=2", 1},           {"((a>1))", 1},         {"1==1", -1},            {"a", -1},
      {"1<nobody", -1},      {"1<2和1", -1},          {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(programs.eval_condition(c.text), c.result) << c.text;
  EXPECT_EQ(programs.eval_condition(std::string(100, '1') + "<2"), -1);
}

// Both connectives over every pair of truth values, the false side first and last.
TEST_F(Programs, ConnectivesFollowTheirTruthTables) {
  const char* truth[] = {"1>2", "1<2"};
  for (int a = 0; a < 2; ++a) {
    for (int b = 0; b < 2; ++b) {
      const std::string A = truth[a], B = truth[b];
      EXPECT_EQ(programs.eval_condition(A + "和" + B), a && b) << A << " 和 " << B;
      EXPECT_EQ(programs.eval_condition(A + "或" + B), a || b) << A << " 或 " << B;
    }
  }
  // In a program: the block runs only when the condition holds.
  Var("A", "1");
  Var("B", "0");
  Var("hit", "0");
  ASSERT_TRUE(Run({"hit=0", "判断1:(A=1和B=1)", "hit=1", "结束判断1", "判断2:(B=1或A=1)", "hit=hit+10", "结束判断2"}));
  EXPECT_EQ(Value("hit"), "10");
}

// The assignment fails with its code when the expression keeps a second pair.
TEST_F(Programs, ARedundantSecondPairFailsTheAssignment) {
  Var("v", "0");
  EXPECT_TRUE(Run({"v=(2)"}));
  EXPECT_EQ(Value("v"), "2");
  EXPECT_FALSE(Run({"v=((2))"}));
  EXPECT_EQ(programs.error_code, kProgramAssignmentFailed);
  EXPECT_EQ(programs.error_line, 0);
}

TEST_F(Programs, ConditionalBlocksRunOrSkipToTheirOwnEnd) {
  Var("A", "0");
  Var("B", "0");
  ASSERT_TRUE(Run({"A=1", "判断1:(A>0)", "B=2", "结束判断1"}));
  EXPECT_EQ(Value("B"), "2");
  ASSERT_TRUE(Run({"A=0", "B=5", "判断1: (A>0)", "B=2", "  结束判断1  ", "B=B+1"}));
  EXPECT_EQ(Value("B"), "6");
  // Labels stand whole: the end of block 10 does not end block 1.
  ASSERT_TRUE(Run({"B=0", "判断1:(A>0)", "B=1", "结束判断10", "B=B+10", "结束判断1", "B=B+100"}));
  EXPECT_EQ(Value("B"), "100");
  ASSERT_TRUE(Run({"B=0", "判断1:(A>0)", "B=1", "结束判断1//then on", "B=B+100"}));
  EXPECT_EQ(Value("B"), "100");
}

TEST_F(Programs, LoopsRepeatUntilTheirHeadFails) {
  Var("i", "0");
  Var("j", "0");
  ASSERT_TRUE(Run({"循环1:(i<3)", "i=i+1", "结束循环1"}));
  EXPECT_EQ(Value("i"), "3");
  // The end goes back to its own head, not to one whose label it begins.
  ASSERT_TRUE(Run({"i=0", "j=0", "循环1:(i<2)", "循环10:(j<0)", "结束循环10", "i=i+1", "j=j+1", "结束循环1"}));
  EXPECT_EQ(Value("i"), "2");
  EXPECT_EQ(Value("j"), "2");
}

// Blocks are matched once for a program's lines: skipping a block or closing
// a loop does the same work however many lines lie between. Each program is
// generated with its padding (comment lines, inside a block that is skipped
// where a run would otherwise execute them) one line and 200 lines long; both
// end alike, and a repeated run makes the same allocations.
TEST_F(Programs, BlocksCostTheSameHoweverManyLinesTheyPassOver) {
  Var("n", "0");
  Var("m", "0");
  programs.statement_budget = 1000;
  using Lines = std::vector<std::string>;
  struct Case {
    const char* what;
    std::function<Lines(const Lines& pad)> make;
    int32_t code;  // 0: the run ends well
    int32_t from_end;  // the failing line, counted from the program's line count
    const char *n, *m;
  };
  const auto skipped = [](const std::string& label, const Lines& pad) {
    Lines l = {"判断" + label + ":(1>2)"};
    l.insert(l.end(), pad.begin(), pad.end());
    l.push_back("结束判断" + label);
    return l;
  };
  const auto join = [](std::initializer_list<Lines> parts) {
    Lines l;
    for (const Lines& part : parts) l.insert(l.end(), part.begin(), part.end());
    return l;
  };
  const Case cases[] = {
      {"a false block in a loop, as the issue has it",
       [&](const Lines& pad) { return join({{"n=0", "循环:(n<50)", "n=n+1"}, skipped("", pad), {"结束循环"}}); }, 0, 0,
       "50", "0"},
      {"nested loops and blocks",
       [&](const Lines& pad) {
         return join({{"n=0", "m=0", "循环1:(n<10)", "n=n+1", "判断1:(n>5)", "循环2:(m<n)"}, skipped("3", pad),
                      {"m=m+1", "结束循环2", "结束判断1"}, skipped("2", pad), {"结束循环1"}});
       },
       0, 0, "10", "10"},
      {"a loop of one label inside another: both ends go back to the nearer head",
       [&](const Lines& pad) {
         return join({{"n=0", "m=0", "循环:(n<3)", "n=n+1", "m=0", "循环:(m<2)", "m=m+1"}, skipped("1", pad),
                      {"结束循环", "结束循环"}});
       },
       kProgramRunaway, -1, "1", "2"},
      {"a false condition without its end",
       [&](const Lines& pad) { return join({{"n=1", "判断1:(n>1)"}, pad, {"结束判断2", "n=2"}}); },
       kProgramNoEndOfCondition, 0, "1", "0"},
      {"a loop without its end",
       [&](const Lines& pad) { return join({{"n=1", "循环1:(n>1)"}, pad, {"结束循环10"}}); }, kProgramNoEndOfLoop,
       0, "1", "0"},
      {"an end of loop with no head",
       [&](const Lines& pad) { return join({{"n=1"}, skipped("1", pad), {"结束循环1", "n=2"}}); },
       kProgramNoEndOfLoop, -2, "1", "0"},
      {"an end of loop whose label no head above has",
       [&](const Lines& pad) {
         return join({{"n=0", "循环1:(n<3)", "n=n+1"}, skipped("1", pad), {"结束循环10", "结束循环1"}});
       },
       kProgramNoEndOfLoop, -2, "1", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int64_t work[2] = {};
    for (const size_t padding : {size_t(1), size_t(200)}) {
      const Lines program = c.make(Lines(padding, "// 这一行只是说明，运行时跳过它：" + std::string(24, '.')));
      ASSERT_LE(program.size(), size_t(kProgramLines));
      for (const char* name : {"n", "m"}) s->allbl.bl.Edit(size_t(find_variable(s->allbl, name)))->value = "0";
      Run(program);  // matches the blocks
      bool ok = false;
      work[padding == 1 ? 0 : 1] = testing::AllocationsOf([&] { ok = programs.run_event_programs(0); });
      EXPECT_EQ(ok, c.code == 0) << padding;
      if (!ok) {
        EXPECT_EQ(programs.error_code, c.code) << padding;
        EXPECT_EQ(programs.error_line, int32_t(program.size()) + c.from_end) << padding;
      }
      EXPECT_EQ(Value("n"), c.n) << padding;
      EXPECT_EQ(Value("m"), c.m) << padding;
    }
    EXPECT_EQ(work[0], work[1]);
  }
  // The matching follows the lines: a line changed in place is matched again.
  ASSERT_TRUE(Run({"n=0", "判断1:(1>2)", "结束判断1", "n=1", "结束判断2"}));
  EXPECT_EQ(Value("n"), "1");
  s->allcx.cx[0].lines[1] = "判断2:(1>2)";
  ASSERT_TRUE(programs.run_event_programs(0));
  EXPECT_EQ(Value("n"), "0");
}

TEST_F(Programs, FailuresSetTheirCodeAndLine) {
  Var("A", "0");
  struct Case {
    std::vector<std::string> lines;
    int32_t code, line;
  } cases[] = {
      {{"A=1", "判断1:(A<0)", "A=2"}, kProgramNoEndOfCondition, 3},
      {{"循环1:(A<0)", "A=2"}, kProgramNoEndOfLoop, 2},
      {{"A=1", "判断1:(A<<0)", "结束判断1"}, kProgramConditionFailed, 1},
      {{"判断1(A<0)", "结束判断1"}, kProgramConditionFailed, 0},
      {{"循环1:(A)", "结束循环1"}, kProgramLoopConditionFailed, 0},
      {{"A=1", "C=2"}, kProgramAssignmentFailed, 1},
      {{"A==2"}, kProgramAssignmentFailed, 0},
      {{"A=sqrt(0-1)"}, kProgramAssignmentFailed, 0},
      {{"A=1", "结束循环1"}, kProgramNoEndOfLoop, 1},
      {{"A=1", "A=" + std::string(98, '1')}, kProgramStatementFailed, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    EXPECT_FALSE(Run(c.lines));
    EXPECT_EQ(programs.error_code, c.code);
    EXPECT_EQ(programs.error_line, c.line);
    EXPECT_EQ(programs.error_program, 0);
  }
  // What ran before the failure stays done, and a good run leaves the code.
  EXPECT_EQ(Value("A"), "1");
  EXPECT_TRUE(Run({"A=3"}));
  EXPECT_EQ(programs.error_code, kProgramStatementFailed);
}

TEST_F(Programs, QuietStatementsGoOnToTheNextLine) {
  Var("A", "0");
  ASSERT_TRUE(Run({"暂停", "停止", "重新运行", "// A=5", "注释 A=6", "", "   ", "结束判断7", "A = A + 1"}));
  EXPECT_EQ(Value("A"), "1");
  EXPECT_TRUE(ui.shell_opens.empty());
}

TEST_F(Programs, ALoopThatNeverEndsUsesUpItsBudget) {
  Var("i", "0");
  programs.statement_budget = 300;
  EXPECT_FALSE(Run({"i=0", "循环1:(1<2)", "i=i+1", "结束循环1", "i=-1"}));
  EXPECT_EQ(programs.error_code, kProgramRunaway);
  EXPECT_EQ(Value("i"), "100");
}

TEST_F(Programs, QuitEndsTheRunAndAsksTheWindowToClose) {
  Var("A", "0");
  int quits = 0;
  programs.on_quit = [&] { ++quits; };
  EXPECT_TRUE(Run({"A=1", "退出", "A=2"}));
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(Value("A"), "1");
}

class Desktop : public Programs {
 protected:
  void SetUp() override {
    Programs::SetUp();
    folder = io::JoinPath(io::TempFolder(), "desktop");
    std::filesystem::create_directories(folder);
    for (const char* name : {"讲义.htm", "ring.wav", "setup.sh", "tool", "login.csh"})
      io::WriteFileAtomic(io::JoinPath(folder, name), "x");
    io::WriteFileAtomic(io::JoinPath(folder, "chime.wav"), "x");
    std::filesystem::create_directories(io::JoinPath(folder, "http:"));
    std::filesystem::remove(io::JoinPath(folder, "passwd.htm"));
    std::filesystem::create_symlink("/etc/passwd", io::JoinPath(folder, "passwd.htm"));
    std::filesystem::permissions(io::JoinPath(folder, "tool"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    io::WriteFileAtomic(io::JoinPath(io::TempFolder(), "outside.htm"), "x");
    programs.program_folder = folder;
  }
  std::string folder;
};

TEST_F(Desktop, OpenHandsOverAddressesAndTheExperimentsOwnDocumentsOnly) {
  ASSERT_TRUE(Run({"打开(http://www.quillmark.cn/a b)", "打开(mailto:t@quillmark.cn)", "打开(HTTPS://x.cn)",
                   "打开(讲义.htm)", "打开(missing.htm)", "打开(../outside.htm)", "打开(/etc/passwd)",
                   "打开(setup.sh)", "打开(tool)", "打开(file:///etc/passwd)", "打开讲义.htm", "打开(讲义.htm",
                   "打开(passwd.htm)", "打开(login.csh)", "打开(http:/../../../../bin/sh)",
                   "打开(mailto:t@quillmark.cn?attach=/etc/passwd)"}));
  EXPECT_EQ(ui.shell_opens, (std::vector<std::string>{"http://www.quillmark.cn/ab", "mailto:t@quillmark.cn",
                                                      "HTTPS://x.cn", io::JoinPath(folder, "讲义.htm"),
                                                      "http:/../../../../bin/sh"}));
  programs.program_folder.clear();
  ui.shell_opens.clear();
  ASSERT_TRUE(Run({"打开(讲义.htm)"}));
  EXPECT_TRUE(ui.shell_opens.empty());
}

// A program that loops, or runs at every step, hands each target out once per
// run and at most once a second; the budget still stops a loop that never ends.
TEST_F(Desktop, ALoopDoesNotFloodTheDesktop) {
  uint32_t now = 5000;
  sys::SetClockSource([&now] { return now; });
  const std::vector<std::string> flood = {"循环1:(1<2)", "打开(https://example.invalid/x)", "播放声音(ring.wav)",
                                          "打开(讲义.htm)", "结束循环1"};
  EXPECT_FALSE(Run(flood));
  EXPECT_EQ(programs.error_code, kProgramRunaway);
  EXPECT_EQ(ui.shell_opens, (std::vector<std::string>{"https://example.invalid/x", io::JoinPath(folder, "讲义.htm")}));
  EXPECT_EQ(ui.sounds, std::vector<std::string>{io::JoinPath(folder, "ring.wav")});
  // The next steps within the second add nothing; a second later each goes once more.
  const std::vector<std::string> once = {"打开(https://example.invalid/x)", "播放声音(ring.wav)", "播放声音(chime.wav)"};
  now += 999;
  EXPECT_TRUE(Run(once));
  EXPECT_EQ(ui.shell_opens.size(), 2u);
  EXPECT_EQ(ui.sounds.size(), 2u);  // chime, never played before, goes at once
  now += 1;
  EXPECT_TRUE(Run(once));
  EXPECT_EQ(ui.shell_opens.size(), 3u);
  EXPECT_EQ(ui.sounds.size(), 3u);
  EXPECT_EQ(ui.sounds.back(), io::JoinPath(folder, "ring.wav"));
  // Within one run the same line reached twice goes once, whatever the clock.
  now += 5000;
  EXPECT_TRUE(Run({"打开(https://example.invalid/x)", "打开(https://example.invalid/x)"}));
  EXPECT_EQ(ui.shell_opens.size(), 4u);
  sys::SetClockSource(nullptr);
}

// Hundreds of different addresses, in a loop that never ends and then at
// every step of the circuit: the rule per target lets each through, so the
// desktop must be held to a few in all.
TEST_F(Desktop, ManyDifferentAddressesReachTheDesktopAFewAtATime) {
  uint32_t now = 5000;
  sys::SetClockSource([&now] { return now; });
  std::vector<std::string> addresses;
  for (int n = 0; n < 200; ++n) addresses.push_back("打开(https://example.invalid/" + std::to_string(n) + ")");
  std::vector<std::string> loop = {"循环1:(1<2)"};
  loop.insert(loop.end(), addresses.begin(), addresses.end());
  loop.push_back("结束循环1");
  EXPECT_FALSE(Run(loop));
  EXPECT_EQ(programs.error_code, kProgramRunaway);
  EXPECT_EQ(ui.shell_opens.size(), size_t(sys::DesktopQuota::kPerRun));
  for (; now < 5000 + 20000; now += 1000 / 64) ASSERT_TRUE(Run(addresses));
  EXPECT_LE(ui.shell_opens.size(), 20u);
  const std::string told = programs.TakeHeldBackMessage();
  EXPECT_NE(told.find("https://example.invalid/" + std::to_string(sys::DesktopQuota::kPerRun)), std::string::npos)
      << told;
  EXPECT_EQ(programs.TakeHeldBackMessage(), "");
  sys::SetClockSource(nullptr);
}

TEST_F(Desktop, SoundsComeFromTheExperimentsFolder) {
  ASSERT_TRUE(Run({"播放声音(ring.wav)", "播放声音(none.wav)", "播放声音(../ring.wav)", "播放声音(setup.sh)",
                   "简单发声"}));
  EXPECT_EQ(ui.sounds, (std::vector<std::string>{io::JoinPath(folder, "ring.wav"), ""}));
}

// A beep in a loop is a sound like any other: it goes once a run, and once a
// second across runs, not once for every round the budget allows.
TEST_F(Desktop, TheBeepSoundsOnceARunAndOnceASecond) {
  uint32_t now = 5000;
  sys::SetClockSource([&now] { return now; });
  EXPECT_FALSE(Run({"循环1:(1<2)", "简单发声", "结束循环1"}));
  EXPECT_EQ(programs.error_code, kProgramRunaway);
  EXPECT_EQ(ui.sounds, std::vector<std::string>{""});
  now += 999;
  EXPECT_TRUE(Run({"简单发声"}));
  EXPECT_EQ(ui.sounds.size(), 1u);
  now += 1;
  EXPECT_TRUE(Run({"简单发声", "简单发声"}));
  EXPECT_EQ(ui.sounds, (std::vector<std::string>{"", ""}));
  sys::SetClockSource(nullptr);
}

// What a run has done with a target it does not do again: a loop naming it
// costs in every further round what a comment costs, whether the target was
// handed out, held back or not found.
TEST_F(Desktop, ARoundOfALoopLooksForNoTargetAgain) {
  sys::SetClockSource([] { return uint32_t(5000); });
  const auto rounds = [&](const std::string& line, int64_t budget) {
    const std::vector<std::string> loop = {"循环1:(1<2)", line, "结束循环1"};
    programs.statement_budget = budget;
    Run(loop);
    return testing::AllocationsOf([&] { programs.run_event_programs(0); });
  };
  const auto extra = [&](const std::string& line) { return rounds(line, 3000) - rounds(line, 300); };
  const int64_t comment = extra("//");
  for (const char* line : {"打开(讲义.htm)", "打开(missing.htm)", "打开(https://example.invalid/page)",
                           "播放声音(ring.wav)", "播放声音(none.wav)"})
    EXPECT_EQ(extra(line), comment) << line;
  EXPECT_EQ(ui.shell_opens, (std::vector<std::string>{io::JoinPath(folder, "讲义.htm"), "https://example.invalid/page"}));
  EXPECT_EQ(ui.sounds, std::vector<std::string>{io::JoinPath(folder, "ring.wav")});
  sys::SetClockSource(nullptr);
}

// ---- what a run costs -------------------------------------------------------------------

// Ten thousand variables and program 0 summing one of them, as often as a line
// holds, in a loop that runs until its budget is used up; written as a file
// and read back. `at_end` puts the summed variable and the one assigned last
// in the table instead of first; `value` is the summed variable's text.
std::unique_ptr<VoltScene> SummingExperiment(bool at_end, const std::string& value) {
  auto made = MakeScene();
  ALLBL& table = made->allbl;
  table.count = kVariables;
  for (int k = 1; k < kVariables; ++k) table.bl.Edit(size_t(k))->name = "v" + std::to_string(k);
  const auto put = [&](size_t k, const char* name, const std::string& text) {
    const auto v = table.bl.Edit(k);
    v->name = name;
    v->value = text;
  };
  put(at_end ? kVariables - 2 : 1, "a", "0");
  put(at_end ? kVariables - 1 : 2, "z", value);
  std::string sum = "a=z";
  while (sum.size() + 2 <= kProgramLineBytes) sum += "+z";
  CX& program = made->allcx.cx[0];
  program.lines = {"循环1:(1<2)", sum, "结束循环1"};
  program.line_count = 3;
  made->allcx.count = 1;
  testing::ExperimentWriter w;
  w.Scene(*made, 6);
  const std::string bytes = w.Bytes();
  auto read = MakeScene();
  testing::SizePictureMaker maker;
  EXPECT_TRUE(ReadExperiment(*read, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "x",
                             maker)
                  .complete);
  return read;
}

// A run does the same work wherever its names stand among ten thousand
// variables and however long the value text the file gave them: each name
// used to be sought record by record, and each value read from its text
// again, for every time a loop named it.
TEST(ProgramCost, NamesAndValueTextsCostTheSameWhereverAndHoweverLong) {
  const std::string blanks(100000, ' ');
  struct Variant {
    bool at_end;
    std::string value;
    const char* sum;
  };
  struct Case {
    const char* what;
    Variant easy, hostile;
  } cases[] = {
      {"the names last in the table", {false, "1", "49"}, {true, "1", "49"}},
      {"a value of 100,000 digits", {false, "0", "0"}, {false, "0." + std::string(100000, '0'), "0"}},
      {"a value between 100,000 blanks", {false, "1", "49"}, {false, blanks + "1" + blanks, "49"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t reads[2] = {};
    int64_t allocations[2] = {};
    for (const int k : {0, 1}) {
      const Variant& v = k == 0 ? c.easy : c.hostile;
      auto s = SummingExperiment(v.at_end, v.value);
      EventPrograms programs(*s);
      programs.statement_budget = 1000;
      programs.run_event_programs(0);  // finds the names, reads the value once
      const uint64_t before = s->allbl.bl.Reads();
      bool ran = true;
      allocations[k] = testing::AllocationsOf([&] { ran = programs.run_event_programs(0); });
      reads[k] = s->allbl.bl.Reads() - before;
      EXPECT_FALSE(ran);
      EXPECT_EQ(programs.error_code, kProgramRunaway);
      EXPECT_EQ(s->allbl.bl[size_t(find_variable(s->allbl, "a"))].value, v.sum);
    }
    EXPECT_EQ(reads[0], reads[1]);
    EXPECT_EQ(allocations[0], allocations[1]);
  }
}

}  // namespace
}  // namespace volt
