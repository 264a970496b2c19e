// The data dialogs' models: the variable and program editors, the
// measurement dialogs, the auxiliary-point dialog and the note dialogs.
#include <gtest/gtest.h>

#include "mechanics/app/aux_point_dialog_state.h"
#include "mechanics/app/measurement_dialog_state.h"
#include "mechanics/app/note_dialog_state.h"
#include "mechanics/app/program_editor_state.h"
#include "mechanics/app/variable_editor_state.h"
#include "mechanics/model/model.h"
#include "platform/sys/interaction.h"

namespace {

using mech::VariableEdit;

// Drives the state objects behind the data dialogs without opening windows: a test fills in the
// fields a user would type, calls a button's handler, then checks both the answer and the model. A
// handler that stores returns an empty result on success and a refusal, with its message, when it
// stores nothing. Where a dialog shows existing data, FormActivate or FormShow has to run first,
// since it loads the fields from the model. Each test builds its own fixture, whose reset model
// holds just the clock variable t at index 0, so added variables start at index 1 and the expected
// counts include t.
struct ModelFixture {
  std::unique_ptr<mech::Model> model = mech::NewModel();
  sys::ScriptedInteraction scripted;
  // Declared after the scripted interaction it points to, so it is destroyed first and the pointer
  // stays valid for its whole life.
  sys::ScopedUi scope{&scripted};
  ModelFixture() { model->ResetExperiment(); }
  mech::allbl& Vars() { return model->variables; }
  // Appends behind the existing variables and sets the current and the initial value alike. The
  // name is not checked here, so a test can set up whatever table it needs.
  int AddVariable(const std::string& name, const std::string& value) {
    mech::bl v;
    v.name = name;
    v.value = v.initial = value;
    return Vars().Append(v);
  }
  // A moving object of mass 1 named `name` in slot i.
  void AddObject(int i, const std::string& name) {
    mech::S_OBJ& o = model->objects[i];
    o.kind = mech::kBall;
    o.m0 = o.m = 1;
    o.name = name;
  }
  // Marks the point as used, which is what sets an accepted point apart from one just placed,
  // whose dialog is still to be confirmed.
  void AddPoint(int i, const std::string& name, double x, double y) {
    mech::GU_DING_DIAN& p = model->points[i];
    p.used = 1;
    p.name = name;
    p.x = x;
    p.y = y;
  }
};

// ---- variable editor --------------------------------------------------------

TEST(VariableEditor, AddsAVariableAndRefusesEachFaultWithItsFocus) {
  // Fields 1 and 2 of the editor are the name and value of a variable to add; fields 3, 4 and 5
  // are the name, value and description of the selected one.
  ModelFixture f;
  f.AddVariable("a", "1");
  mech::VariableEditorState editor(*f.model);
  struct Case {
    const char* name;
    const char* value;
    const char* message;
    VariableEdit focus;
  };
  // Each row breaks one rule while its other field is valid, so both the message and the focused
  // field can be tied to that rule. The last row collides with the variable added above.
  const Case refusals[] = {
      {"", "1", "请输入名称", VariableEdit::Edit1},
      {"1x", "1", "变量名称不合法，请重新输入。", VariableEdit::Edit1},
      {"x+1", "1", "变量名称不合法，请重新输入。", VariableEdit::Edit1},  // breaks expressions
      {"ball.x", "1", "变量名称不合法，请重新输入。", VariableEdit::Edit1},  // looks owned by an element
      {"b,c", "1", "变量名称不合法，请重新输入。", VariableEdit::Edit1},
      {"stopper", "1", "变量名称不合法，请重新输入。", VariableEdit::Edit1},  // begins with a keyword
      {"Exit2", "1", "变量名称不合法，请重新输入。", VariableEdit::Edit1},
      {"pause", "1", "变量名称不合法，请重新输入。", VariableEdit::Edit1},
      {"v", "", "输入的值有误,请检查", VariableEdit::Edit2},
      {"v", "abc", "输入的值有误,请检查", VariableEdit::Edit2},
      {"a", "2", "已经有此名称的变量,请用另外一个名称", VariableEdit::Edit1},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.name);
    editor.edit[1] = c.name;
    editor.edit[2] = c.value;
    auto refusal = editor.SpeedButton1Click();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, c.message);
    EXPECT_EQ(refusal->focus, c.focus);
    // The clock and "a" are still the only two: a refused addition must not leave a half-filled
    // record behind.
    EXPECT_EQ(f.Vars().count, 2);
  }
  // The accepted name mixes letters, an underscore, a digit and Chinese characters, so the name
  // rule cannot be narrowed to ASCII.
  editor.edit[1] = "speed_1速度";
  editor.edit[2] = "2.5";
  ASSERT_FALSE(editor.SpeedButton1Click());
  ASSERT_EQ(f.Vars().count, 3);
  EXPECT_EQ(f.Vars()[2].name, "speed_1速度");
  EXPECT_EQ(f.Vars()[2].initial, "2.5");
  EXPECT_EQ(f.Vars()[2].value, "2.5");
  EXPECT_EQ(f.Vars()[2].binding, 0);
  const auto grid = editor.Grid();
  // One header row plus t, a and the new variable. Row r shows variable r - 1, which is why row 3
  // carries the number 2.
  ASSERT_EQ(grid.size(), 4u);
  EXPECT_EQ(grid[0], (std::array<std::string, 4>{"编号", "名称", "说明", "初始值"}));
  EXPECT_EQ(grid[3][0], "2");
  EXPECT_EQ(grid[3][3], "2.5");
}

TEST(VariableEditor, AFullTableTakesNoMore) {
  ModelFixture f;
  // Raising the count is enough to make the table full; the records behind it stay as they were.
  f.Vars().count = mech::kMaxVariables;
  mech::VariableEditorState editor(*f.model);
  editor.edit[1] = "v";
  editor.edit[2] = "1";
  auto refusal = editor.SpeedButton1Click();
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->text, "变量数量溢出。");
  EXPECT_EQ(f.Vars().count, mech::kMaxVariables);
}

TEST(VariableEditor, TheClockVariableCanBeNeitherChangedNorDeleted) {
  ModelFixture f;
  mech::VariableEditorState editor(*f.model);
  // Grid row 1 is variable 0, the clock, because row 0 is the header.
  editor.SelectCell(1);
  EXPECT_EQ(editor.edit[3], "t");
  EXPECT_FALSE(editor.modify_enabled);
  editor.SpeedButton2Click();
  EXPECT_EQ(f.Vars().count, 1);
  editor.edit[3] = "u";
  // The change is dropped silently: there is no refusal to show, yet the name stays t. A caller
  // cannot read an empty result here as proof that something was stored.
  EXPECT_FALSE(editor.SpeedButton4Click());
  EXPECT_EQ(f.Vars()[0].name, "t");
}

TEST(VariableEditor, ChangingRenamesMeasurementsAndAuxiliaryBindings) {
  ModelFixture f;
  f.AddVariable("a", "1");
  f.AddVariable("b", "2");
  // A reference into the model's table, so the checks at the end see what the editor wrote to the
  // measurement.
  mech::DU_LIANG& d = f.model->measurements[0];
  d.kind = 1;
  d.var_name = "a";
  f.AddPoint(0, "P", 0, 0);
  f.model->points[0].x_var = "a";
  mech::VariableEditorState editor(*f.model);

  // Row 2 is variable 1, "a", the one that both the measurement and the point refer to by name.
  editor.SelectCell(2);
  EXPECT_TRUE(editor.modify_enabled);
  EXPECT_EQ(editor.edit[3], "a");
  struct Case {
    const char* name;
    const char* value;
    const char* message;
    VariableEdit focus;
  };
  // These refusals focus fields 3 and 4, the change fields, where adding focuses 1 and 2. An empty
  // value also has its own message here, while adding reports it like a malformed number.
  for (const Case& c : {Case{"", "1", "请输入名称", VariableEdit::Edit3},
                        Case{"9a", "1", "变量名称不合法，请重新输入。", VariableEdit::Edit3},
                        Case{"c", "", "请输入值", VariableEdit::Edit4},
                        Case{"c", "abc", "输入的值有误,请检查", VariableEdit::Edit4},
                        Case{"b", "1", "已经有此名称的变量,请用另外一个名称", VariableEdit::Edit3},
                        Case{"t", "1", "已经有此名称的变量,请用另外一个名称", VariableEdit::Edit3}}) {
    SCOPED_TRACE(c.name);
    editor.edit[3] = c.name;
    editor.edit[4] = c.value;
    auto refusal = editor.SpeedButton4Click();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, c.message);
    EXPECT_EQ(refusal->focus, c.focus);
    // Each refusal must come before the first write, or the later rows would start from a renamed
    // variable.
    EXPECT_EQ(f.Vars()[1].name, "a");
  }
  // Keeping its own name is allowed.
  editor.edit[3] = "a";
  // The duplicate search has to skip the selected variable itself; otherwise a value could not be
  // changed without also changing the name.
  editor.edit[4] = "3";
  EXPECT_FALSE(editor.SpeedButton4Click());
  editor.edit[3] = "alpha";
  editor.edit[4] = "4";
  editor.edit[5] = "角度";
  ASSERT_FALSE(editor.SpeedButton4Click());
  EXPECT_EQ(f.Vars()[1].name, "alpha");
  EXPECT_EQ(f.Vars()[1].initial, "4");
  EXPECT_EQ(f.Vars()[1].value, "4");
  EXPECT_EQ(f.Vars()[1].description, "角度");
  // Measurements and points find their variable by its name, so a rename has to reach them in the
  // same step or they would refer to a variable that no longer exists. The measurement's own
  // copies of the value and description follow too.
  EXPECT_EQ(d.var_name, "alpha");
  EXPECT_EQ(d.value_text, "4");
  EXPECT_EQ(d.description, "角度");
  EXPECT_EQ(f.model->points[0].x_var, "alpha");
}

TEST(VariableEditor, DeletingAMeasuredVariableRemovesItsMeasurement) {
  ModelFixture f;
  f.AddVariable("a", "1");
  f.AddVariable("b", "2");
  f.model->measurements[0].kind = 2;
  f.model->measurements[0].var_name = "a";
  f.model->measurements[1].kind = 2;
  f.model->measurements[1].var_name = "b";
  mech::VariableEditorState editor(*f.model);
  // Row 2 again selects variable 1, here "a", whose measurement sits in slot 0.
  editor.SelectCell(2);
  editor.SpeedButton2Click();
  ASSERT_EQ(f.Vars().count, 2);
  EXPECT_EQ(f.Vars()[1].name, "b");
  // Both tables close the gap. "b" moves from variable 2 to 1 and its measurement from slot 1 to
  // 0, leaving slot 1 empty with kind 0, so an index kept from before a deletion may point at
  // another record.
  EXPECT_EQ(f.model->measurements[0].var_name, "b");
  EXPECT_EQ(f.model->measurements[1].kind, 0);
}

// ---- program editor ---------------------------------------------------------

TEST(ProgramEditor, ShowsTheProgramAndInsertsTemplatesAtTheCaret) {
  ModelFixture f;
  f.AddVariable("speed", "1");
  // Program 0 belongs to the system clock event. Its line count is set by hand because writing a
  // line through MutableLine is followed here by no other step that would count it.
  mech::cx& p = f.model->programs[0];
  p.MutableLine(0) = "a=1";
  p.MutableLine(1) = "b=2";
  p.line_count = 2;
  mech::ProgramEditorState editor(*f.model);
  editor.caption_suffix = "(程序中第2行有误)";
  editor.FormShow();
  // The lines are joined with single breaks and none after the last, so showing a program does not
  // add an empty line to it.
  EXPECT_EQ(editor.text, "a=1\nb=2");
  EXPECT_EQ(editor.Caption(), "程序编辑器-系统时钟事件(程序中第2行有误)");
  EXPECT_EQ(editor.Grid()[0][3], "当前值");

  // "a=1" and its line break take four characters, so offset 4 is where "b=2" begins.
  editor.sel_start = 4;  // the start of line 2
  editor.SpeedButton1Click();
  EXPECT_EQ(editor.text, "a=1\nif(    )\n                      \nendif\nb=2");
  // Three characters from the end is just before "b=2", on the line below the endif. The template
  // goes in there with a line break of its own.
  editor.sel_start = editor.text.size() - 3, editor.sel_length = 0;  // after the endif
  editor.ComboBox1Click(11);  // pow(;)
  EXPECT_EQ(editor.text, "a=1\nif(    )\n                      \nendif\npow(;)\nb=2");
  // A selection is replaced by the variable's name, without a line break.
  editor.sel_start = editor.text.size() - 3;
  // The selection is the single letter b. Grid row 2 is variable 1, "speed", so "b=2" becomes
  // "speed=2".
  editor.sel_length = 1;
  editor.StringGrid1DblClick(2);
  EXPECT_EQ(editor.text.substr(editor.text.size() - 7), "speed=2");
  // The previous insertion left the caret behind "speed" with nothing selected, so the template
  // lands between the name and "=2". Unlike the variable's name, it brings a line break.
  editor.ComboBox2Click(5);
  EXPECT_NE(editor.text.find("speedstop\n"), std::string::npos);
}

// 判断 puts its block on lines of its own wherever the caret stands, and
// leaves the caret inside its brackets: typing writes the condition.
TEST(ProgramEditor, TheIfBlockStartsOnALineOfItsOwnWithTheCaretInItsCondition) {
  ModelFixture f;
  const std::string block = "if(    )\n                      \nendif\n";
  // The caret cases are an empty text, the end of an unfinished line, the start of a line, the end
  // of a line that has a break after it, and the middle of a line. A break is added in front only
  // when the caret is not already at the start of a line.
  struct Case {
    std::string text;
    size_t caret;
    std::string after;
  } cases[] = {
      {"", 0, block},
      {"endif", 5, "endif\n" + block},
      {"a=1\nb=2", 4, "a=1\n" + block + "b=2"},
      {"a=1\nb=2", 3, "a=1\n" + block + "\nb=2"},
      {"a=1", 1, "a\n" + block + "=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " @" + std::to_string(c.caret));
    mech::ProgramEditorState editor(*f.model);
    editor.text = c.text;
    editor.sel_start = c.caret;
    editor.SpeedButton1Click();
    EXPECT_EQ(editor.text, c.after);
    // Counts back from the end: the text behind the caret is unchanged and the block stands right
    // before it. For "endif" with the caret at 5 nothing follows, so the block starts at 6, after
    // the added break. The caret belongs 3 further on, past "if(".
    const size_t if_at = c.after.size() - (c.text.size() - c.caret) - block.size();
    EXPECT_EQ(editor.sel_start, if_at + 3);
    EXPECT_EQ(editor.sel_length, 0u);
    editor.Insert("t>1");
    // Twelve characters cover the whole line: "if(" and "t>1" make six, then come the four blanks
    // of the template, the bracket and the line break. Typing pushes the blanks along instead of
    // replacing them.
    EXPECT_EQ(editor.text.substr(if_at, 12), "if(t>1    )\n");
  }
}

TEST(ProgramEditor, OkStoresAsTypedStopAndCancelKeepTheProgram) {
  ModelFixture f;
  mech::cx& p = f.model->programs[1];
  p.MutableLine(0) = "old";
  p.line_count = 1;
  mech::ProgramEditorState editor(*f.model);
  // Has to be set before FormShow, which loads the text of the chosen program. Index 1 is the
  // first label's click program.
  editor.program_index = 1;
  editor.FormShow();
  EXPECT_EQ(editor.Caption(), "程序编辑器-动态标签点击事件");
  editor.text = "如果(x>1)\n  x = 0\n";
  // Stop only raises a flag; the typed text stays in the editor and the stored program is
  // untouched.
  editor.SpeedButton2Click();
  EXPECT_EQ(editor.stop_requested, 1);
  EXPECT_EQ(p.line_count, 1);
  EXPECT_EQ(p.Line(0), "old");
  // Cancelling also withdraws the stop request, so a flag raised earlier does not outlive the
  // dialog.
  editor.SpeedButton5Click();
  EXPECT_EQ(editor.stop_requested, 0);
  EXPECT_EQ(p.Line(0), "old");
  ASSERT_FALSE(editor.SpeedButton4Click());
  // The break at the end of the text does not count as a third, empty line. The indentation and
  // the Chinese keyword are kept exactly as typed.
  EXPECT_EQ(p.line_count, 2);
  EXPECT_EQ(p.Line(0), "如果(x>1)");
  EXPECT_EQ(p.Line(1), "  x = 0");
  editor.caption_suffix = "x";
  // The suffix describes one error in one program, so closing clears it before the editor is shown
  // again.
  editor.FormClose();
  EXPECT_EQ(editor.caption_suffix, "");
}

TEST(ProgramEditor, MoreLinesThanAProgramHoldsAreRefused) {
  ModelFixture f;
  mech::ProgramEditorState editor(*f.model);
  editor.FormShow();
  // Every line ends with a break, so the text holds exactly the maximum. The text added later
  // stands on a line of its own and is the first one too many.
  for (int i = 0; i < mech::kMaxProgramLines; ++i) editor.text += "x=" + std::to_string(i) + "\n";
  ASSERT_FALSE(editor.SpeedButton4Click());
  EXPECT_EQ(f.model->programs[0].line_count, mech::kMaxProgramLines);
  editor.text += "one=more";
  auto refusal = editor.SpeedButton4Click();
  ASSERT_TRUE(refusal);
  EXPECT_EQ(*refusal, "一个程序最多只能有500行。");
  // The count is still that of the earlier successful store: the longer text was refused as a
  // whole, not cut to fit.
  EXPECT_EQ(f.model->programs[0].line_count, mech::kMaxProgramLines);
}

// ---- measurement dialogs ----------------------------------------------------

TEST(MeasurementDialogs, ObjectValueLocksAnExistingVariableAndPlacesTheLabel) {
  ModelFixture f;
  f.AddObject(0, "球");
  f.AddObject(1, "块");
  // Handed to the dialog by reference. It preselects the object, here index 1, and takes the new
  // index when the user picks another one.
  int measured = 1;
  {
    mech::MeasurementDialogState d(*f.model, mech::MeasureDialog::ObjectValue, 0, measured);
    d.FormActivate();
    EXPECT_EQ(d.objects, (std::vector<std::string>{"球", "块"}));
    ASSERT_EQ(d.quantities.size(), 16u);
    EXPECT_EQ(d.label, "块 位移x分量 ");
    EXPECT_TRUE(d.variable_enabled);
    d.variable = "bx";
    d.color = 0x0000FF;
    ASSERT_FALSE(d.BitBtn1Click());
  }
  const mech::DU_LIANG& first = f.model->measurements[0];
  EXPECT_EQ(first.kind, 1);
  EXPECT_EQ(first.ref_type, 1);
  EXPECT_EQ(first.object1, "块");
  // The stored quantity is 100 plus the index in the list: the first entry gives 100, and entry 4
  // would give 104.
  EXPECT_EQ(first.quantity, 100);
  EXPECT_EQ(first.var_name, "bx");
  EXPECT_EQ(first.description, "块 位移x分量 ");
  EXPECT_EQ(first.color, 0x0000FF);
  EXPECT_EQ(first.show_line, 1);
  EXPECT_EQ(first.label_x, 10);
  // Labels are stacked by slot at 10 + 20 × slot, so slot 0 starts at 10 and slot 17 at 350.
  // Labels placed this way do not cover one another.
  EXPECT_EQ(first.label_y, 10);
  ASSERT_EQ(f.Vars().count, 2);
  EXPECT_EQ(f.Vars()[1].name, "bx");
  EXPECT_EQ(f.Vars()[1].binding, 1);
  EXPECT_EQ(f.Vars()[1].value, "0");

  // The same quantity again: its variable shown, locked, and refused.
  f.model->measurements[17].kind = 0;
  // Slot 17 is empty, but slot 0 already measures this quantity of this object, and that is what
  // brings up and locks the name "bx".
  mech::MeasurementDialogState d(*f.model, mech::MeasureDialog::ObjectValue, 17, measured);
  d.FormActivate();
  EXPECT_EQ(d.variable, "bx");
  EXPECT_FALSE(d.variable_enabled);
  auto refusal = d.BitBtn1Click();
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->text, "此变量名已存在，请重新定义变量名。");
  EXPECT_TRUE(refusal->focus_variable);
  EXPECT_EQ(f.model->measurements[17].kind, 0);
  d.ComboBox2Change(4);  // 速度Vx分量 unlocks the name
  EXPECT_TRUE(d.variable_enabled);
  EXPECT_EQ(d.variable, "");
  EXPECT_EQ(d.label, "块 速度Vx分量 ");
  d.ComboBox1Change(0);
  EXPECT_EQ(measured, 0);
  EXPECT_EQ(d.label, "球 速度Vx分量 ");
  // Without a name no variable is added, so the count stays at 2 while the measurement itself is
  // stored.
  ASSERT_FALSE(d.BitBtn1Click());  // no variable: a measurement all the same
  EXPECT_EQ(f.model->measurements[17].label_y, 10 + 20 * 17);
  EXPECT_EQ(f.Vars().count, 2);
}

TEST(MeasurementDialogs, LabelsBeyondSlot17KeepTheirPlaceAndAFullTableIsRefused) {
  ModelFixture f;
  f.AddObject(0, "球");
  int measured = 0;
  // Slot 18 lies past the last one that gets a computed position. These coordinates differ from
  // what the formula would give, 10 and 370, so an overwrite would show.
  f.model->measurements[18].label_x = 300;
  f.model->measurements[18].label_y = 200;
  mech::MeasurementDialogState d(*f.model, mech::MeasureDialog::ObjectValue, 18, measured);
  d.FormActivate();
  ASSERT_FALSE(d.BitBtn1Click());
  EXPECT_EQ(f.model->measurements[18].label_x, 300);
  EXPECT_EQ(f.model->measurements[18].label_y, 200);

  // No name is typed in the dialog below, and the full table still refuses it.
  f.Vars().count = mech::kMaxVariables;
  mech::MeasurementDialogState full(*f.model, mech::MeasureDialog::ObjectValue, 19, measured);
  full.FormActivate();
  auto refusal = full.BitBtn1Click();
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->text, "变量已经用完了.");
  EXPECT_EQ(f.model->measurements[19].kind, 0);
}

TEST(MeasurementDialogs, DistanceAndAngleBindings) {
  ModelFixture f;
  // These two dialogs are not driven by a preselected index. They take the names of what they
  // measure from the record, which must therefore be filled in before FormActivate builds the
  // label.
  int unused = -1;
  mech::DU_LIANG& dist = f.model->measurements[2];
  dist.object1 = "A";
  dist.object2 = "B";
  {
    mech::MeasurementDialogState d(*f.model, mech::MeasureDialog::Distance, 2, unused);
    d.FormActivate();
    EXPECT_EQ(d.Caption(), "度量距离设置");
    EXPECT_EQ(d.label, "A与B的距离 ");
    EXPECT_TRUE(d.show);
    d.variable = "ab";
    d.show = false;
    ASSERT_FALSE(d.BitBtn1Click());
  }
  EXPECT_EQ(dist.kind, 2);
  EXPECT_EQ(dist.show_line, 0);
  EXPECT_EQ(dist.var_name, "ab");
  EXPECT_EQ(f.Vars()[1].binding, 1);
  EXPECT_EQ(f.Vars()[1].measure_code, 0);

  mech::DU_LIANG& angle = f.model->measurements[3];
  angle.object1 = "A";
  angle.object2 = "B";
  angle.object3 = "C";
  mech::MeasurementDialogState d(*f.model, mech::MeasureDialog::Angle, 3, unused);
  d.FormActivate();
  EXPECT_EQ(d.label, "A、B、C的角度 ");
  d.variable = "ab";
  // "ab" was created by the distance dialog above. Variable names are unique across the
  // measurement dialogs, not just within one kind.
  auto refusal = d.BitBtn1Click();
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->text, "此变量名已存在，请重新定义变量名。");
  d.variable = "abc";
  ASSERT_FALSE(d.BitBtn1Click());
  EXPECT_EQ(angle.kind, 3);
  EXPECT_EQ(f.Vars()[2].binding, 2);
  EXPECT_EQ(f.Vars()[2].measure_code, 1);
}

// A measurement's variable is optional, but one that is named follows the
// variable editor's rule, in every one of the four dialogs.
TEST(MeasurementDialogs, ANamedVariableMustBeALegalName) {
  const mech::MeasureDialog kinds[] = {mech::MeasureDialog::ObjectValue, mech::MeasureDialog::AuxPointValue,
                                       mech::MeasureDialog::Distance, mech::MeasureDialog::Angle};
  // A single blank is refused rather than taken as no name. Chinese characters may follow a
  // letter, as in the last entry, but the purely Chinese name is refused.
  const struct {
    const char* name;
    bool accepted;
  } names[] = {{"1 a", false}, {" ", false}, {"a b", false}, {"x.y", false}, {"stopper", false},
               {"", true},     {"d1", true}, {"距离", false}, {"v_速度", true}};
  for (const mech::MeasureDialog kind : kinds) {
    for (const auto& n : names) {
      SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " '" + n.name + "'");
      // A new model for each of the 4 × 9 combinations, so a variable stored by an accepted name
      // cannot turn the next attempt into a duplicate.
      ModelFixture f;
      f.AddObject(0, "球");
      f.AddPoint(0, "P", 1, 2);
      mech::DU_LIANG& d = f.model->measurements[0];
      // Fills in every reference a dialog may need, so that the name is the only thing left that
      // can cause a refusal.
      d.ref_type = d.ref_type2 = d.ref_type3 = 1;
      d.object1 = d.object2 = d.object3 = "球";
      int measured = 0;
      mech::MeasurementDialogState dialog(*f.model, kind, 0, measured);
      dialog.FormActivate();
      dialog.variable = n.name;
      const auto refusal = dialog.BitBtn1Click();
      EXPECT_EQ(!refusal, n.accepted);
      if (refusal) {
        EXPECT_EQ(refusal->text, "变量名称不合法，请重新输入。");
        EXPECT_TRUE(refusal->focus_variable);
        EXPECT_EQ(d.kind, 0) << "nothing stored";
        EXPECT_EQ(f.Vars().count, 1);
      } else {
        EXPECT_NE(d.kind, 0);
        // The first character of an empty name is the terminating zero, so only the clock is
        // expected then; any other accepted name adds one variable.
        EXPECT_EQ(f.Vars().count, n.name[0] ? 2 : 1);
      }
    }
  }
}

TEST(MeasurementDialogs, AuxiliaryPointCoordinate) {
  ModelFixture f;
  f.AddPoint(0, "P", 1, 2);
  f.AddPoint(1, "Q", 3, 4);
  // Selects the second point, Q. Choosing entry 1 of the quantities then gives code 101, by the
  // same 100-plus-index rule as for objects.
  int measured = 1;
  mech::MeasurementDialogState d(*f.model, mech::MeasureDialog::AuxPointValue, 0, measured);
  d.FormActivate();
  EXPECT_EQ(d.quantities, (std::vector<std::string>{"坐标 x", "坐标 y"}));
  d.ComboBox2Change(1);
  EXPECT_EQ(d.label, "Q 坐标 y ");
  ASSERT_FALSE(d.BitBtn1Click());
  EXPECT_EQ(f.model->measurements[0].ref_type, 2);
  EXPECT_EQ(f.model->measurements[0].quantity, 101);
  EXPECT_EQ(f.model->measurements[0].object1, "Q");
}

// ---- auxiliary-point dialog -------------------------------------------------

TEST(AuxPointDialog, ABindingAddsOneRecordAndOneVariableRenamingRenamesBothClearingRemovesBoth) {
  ModelFixture f;
  f.AddVariable("other", "0");
  // Takes slot 0, so the point's binding has to go to slot 1, and the later removal must leave
  // this record alone.
  f.model->measurements[0].kind = 2;  // an unrelated distance
  f.model->measurements[0].var_name = "other";
  f.model->points[0].name = "P1";     // just placed: not yet used
  f.model->points[0].x = 1.5;
  f.model->points[0].y = -2;
  {
    mech::AuxPointDialogState d(*f.model, 0);
    d.FormActivate();
    EXPECT_EQ(d.x_text, "1.5");
    EXPECT_EQ(d.x_variable, "");
    d.x_variable = "px";
    ASSERT_FALSE(d.BitBtn1Click());
  }
  EXPECT_EQ(f.model->points[0].used, 1);
  ASSERT_EQ(f.Vars().count, 3);
  EXPECT_EQ(f.Vars()[2].name, "px");
  EXPECT_EQ(f.Vars()[2].value, "1.5");
  EXPECT_EQ(f.Vars()[2].binding, 1);
  const mech::DU_LIANG& b = f.model->measurements[1];
  // The negative kind marks a record that only ties a variable to the point's coordinate, as
  // opposed to kinds 1 to 3, which the measurement dialogs store.
  EXPECT_EQ(b.kind, -1);
  EXPECT_EQ(b.ref_type, 2);
  EXPECT_EQ(b.object1, "P1");
  EXPECT_EQ(b.quantity, 100);
  EXPECT_EQ(b.var_name, "px");
  EXPECT_EQ(b.description, "P1 坐标 x ");
  EXPECT_EQ(f.model->measurements[2].kind, 0);

  {
    // Opened afresh, the dialog finds the name through the stored record. Changing it must rename
    // that record and its variable in place, so the count stays at 3.
    mech::AuxPointDialogState d(*f.model, 0);
    d.FormActivate();
    EXPECT_EQ(d.x_variable, "px");
    EXPECT_EQ(d.x_binding, 1);
    d.x_variable = "xp";
    ASSERT_FALSE(d.BitBtn1Click());
  }
  EXPECT_EQ(f.Vars().count, 3);
  EXPECT_EQ(f.Vars()[2].name, "xp");
  EXPECT_EQ(f.model->measurements[1].var_name, "xp");

  {
    mech::AuxPointDialogState d(*f.model, 0);
    d.FormActivate();
    // An emptied field means the binding is to go: the variable and its record disappear together,
    // while "other" and its distance keep their places.
    d.x_variable.clear();
    ASSERT_FALSE(d.BitBtn1Click());
  }
  EXPECT_EQ(f.Vars().count, 2);
  EXPECT_EQ(f.Vars()[1].name, "other");
  EXPECT_EQ(f.model->measurements[0].var_name, "other");
  EXPECT_EQ(f.model->measurements[1].kind, 0);
}

TEST(AuxPointDialog, EveryRefusalStoresNothing) {
  ModelFixture f;
  f.AddPoint(1, "Q", 0, 0);
  f.AddVariable("taken", "0");
  struct Case {
    std::function<void(mech::AuxPointDialogState&)> change;
    const char* message;
    mech::AuxPointEdit focus;
  };
  // The last case uses one new name for both coordinates. Neither exists in the table yet, so the
  // two fields must also be compared with each other, and the second one gets the focus.
  const Case cases[] = {
      {[](auto& d) { d.x_text = "x"; }, "请输入一个实数。", mech::AuxPointEdit::Edit2},
      {[](auto& d) { d.y_text = "1..2"; }, "请输入一个实数。", mech::AuxPointEdit::Edit3},
      {[](auto& d) { d.name.clear(); }, "请输入辅助点的名称。", mech::AuxPointEdit::Edit1},
      {[](auto& d) { d.name = "Q"; }, "已经有同名的辅助点，请输入其它的名称。", mech::AuxPointEdit::Edit1},
      {[](auto& d) { d.show_vector = true; d.scale_text = "big"; }, "请输入一个实数。", mech::AuxPointEdit::Edit4},
      {[](auto& d) { d.show_vector = true; d.scale_text = "0"; }, "矢量比例不能为零。", mech::AuxPointEdit::Edit4},
      {[](auto& d) { d.x_variable = "t"; }, "已经有此名称的变量,请用另外一个名称", mech::AuxPointEdit::Edit6},
      {[](auto& d) { d.y_variable = "taken"; }, "已经有此名称的变量,请用另外一个名称", mech::AuxPointEdit::Edit7},
      {[](auto& d) { d.x_variable = d.y_variable = "same"; }, "已经有此名称的变量,请用另外一个名称",
       mech::AuxPointEdit::Edit7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Starts each case from an unused point at zero, so that a value left by an earlier case
    // cannot hide a store.
    f.model->points[0] = mech::GU_DING_DIAN{};
    f.model->points[0].name = "P";
    mech::AuxPointDialogState d(*f.model, 0);
    d.FormActivate();
    // A valid new coordinate, set before the faulty change. If the dialog wrote x before finishing
    // its checks, the point would end up at 5 instead of 0.
    d.x_text = "5";
    c.change(d);
    auto refusal = d.BitBtn1Click();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, c.message);
    EXPECT_EQ(refusal->focus, c.focus);
    EXPECT_EQ(f.model->points[0].used, 0);
    EXPECT_EQ(f.model->points[0].x, 0);
    EXPECT_EQ(f.Vars().count, 2);
    EXPECT_EQ(f.model->measurements[0].kind, 0);
  }
  // No free record at 97 or below for a new binding.
  for (int i = 0; i < 98; ++i) f.model->measurements[i].kind = 2;
  mech::AuxPointDialogState d(*f.model, 0);
  d.FormActivate();
  d.x_variable = "px";
  auto refusal = d.BitBtn1Click();
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->text, "您的变量定义的太多了。");
  EXPECT_EQ(f.model->points[0].used, 0);
}

TEST(AuxPointDialog, VectorComponentsAndRename) {
  ModelFixture f;
  f.AddVariable("vx", "0");
  f.AddPoint(0, "P", 0, 0);
  f.model->measurements[0].kind = 2;
  f.model->measurements[0].object1 = "P";
  mech::AuxPointDialogState d(*f.model, 0);
  d.FormActivate();
  // The list starts with NULL and then follows the variable table, so item 2 is "vx" and item 0
  // means no variable, which is stored as the text "0".
  EXPECT_EQ(d.variable_items, (std::vector<std::string>{"NULL", "t", "vx"}));
  d.show_vector = true;
  d.scale_text = "2";
  d.page = 0;
  d.component_item = {2, 0, 0, 0};  // X 变量 vx, Y 变量 NULL
  d.name = "Point";
  ASSERT_FALSE(d.BitBtn1Click());
  const mech::GU_DING_DIAN& p = f.model->points[0];
  EXPECT_EQ(p.vector_shown, 1);
  EXPECT_EQ(p.vector_scale, 2);
  EXPECT_EQ(p.vector_form, 0);
  EXPECT_EQ(p.x_var, "vx");
  EXPECT_EQ(p.y_var, "0");
  EXPECT_EQ(p.name, "Point");
  // Measurements refer to a point by name, so renaming it has to update them as well.
  EXPECT_EQ(f.model->measurements[0].object1, "Point");
}

// ---- note dialogs -----------------------------------------------------------

TEST(NoteDialogs, OneLineNoteStoresTextFrameAndFont) {
  ModelFixture f;
  mech::OneLineNoteState d(*f.model, 0);
  d.FormActivate();
  // Emptied only after activation, because FormActivate sets the field itself.
  d.text.clear();
  ASSERT_EQ(d.BitBtn5Click(), std::optional<std::string>("请输入注释。"));
  EXPECT_EQ(f.model->notes[0].frame, 0);
  d.text = "速度 {v}";
  d.framed = true;
  d.font.name = "宋体";
  d.font.SetHeight(-16);
  ASSERT_FALSE(d.BitBtn5Click());
  // One field holds both facts: 0 is no note, 1 a note without a border and 2 a note with one.
  // That is why unticking the border later gives 1 and not 0.
  EXPECT_EQ(f.model->notes[0].frame, 2);
  EXPECT_EQ(f.model->notes[0].text, "速度 {v}");
  EXPECT_EQ(f.model->notes[0].font_name, "宋体");
  EXPECT_EQ(f.model->notes[0].font_height, -16);
  // Note n runs program n + 1, since program 0 belongs to the clock. Note 3 below therefore uses
  // program 4.
  EXPECT_EQ(d.ProgramIndex(), 1);
  mech::OneLineNoteState again(*f.model, 0);
  again.FormActivate();
  EXPECT_TRUE(again.framed);
  again.framed = false;
  ASSERT_FALSE(again.BitBtn5Click());
  EXPECT_EQ(f.model->notes[0].frame, 1);
}

TEST(NoteDialogs, ACancelledNewNoteKeepsNoProgramEditedThroughIt) {
  ModelFixture f;
  mech::OneLineNoteState d(*f.model, 3);
  d.FormActivate();
  // 编辑程序, then 确定 in the program editor, then 取消 here.
  mech::ProgramEditorState editor(*f.model);
  editor.program_index = d.ProgramIndex();
  editor.FormShow();
  editor.text = "x=1";
  // The program editor writes to the model at once, before the note itself is confirmed.
  // Cancelling a new note therefore has to empty the program again, or the next note in this slot
  // would inherit it.
  ASSERT_FALSE(editor.SpeedButton4Click());
  EXPECT_EQ(f.model->programs[4].line_count, 1);
  d.BitBtn1Click();
  EXPECT_EQ(f.model->programs[4].line_count, 0);
  EXPECT_EQ(f.model->notes[3].frame, 0);

  // An existing note keeps what its program editor stored.
  f.model->notes[3].frame = 1;
  f.model->notes[3].text = "n";
  mech::OneLineNoteState existing(*f.model, 3);
  existing.FormActivate();
  editor.FormShow();
  editor.text = "y=2";
  ASSERT_FALSE(editor.SpeedButton4Click());
  existing.BitBtn1Click();
  EXPECT_EQ(f.model->programs[4].Line(0), "y=2");
}

TEST(NoteDialogs, MultiLineNoteSizeRules) {
  ModelFixture f;
  mech::MultiLineNoteState d(*f.model, 0);
  d.FormActivate();
  // Two lines without text count as no note, the same as no lines at all. An empty line is fine as
  // long as another one has text.
  d.lines = {"", ""};
  ASSERT_EQ(d.BitBtn2Click(), std::optional<std::string>("请填入注释。"));
  d.lines = {};
  ASSERT_TRUE(d.BitBtn2Click());
  EXPECT_EQ(f.model->multi_notes[0].used, 0);
  d.lines = {"", "第二行", "short"};
  d.font.name = "Arial";
  d.font.SetHeight(-12);
  ASSERT_FALSE(d.BitBtn2Click());
  const mech::ZHU_SHI_S& n = f.model->multi_notes[0];
  EXPECT_EQ(n.used, 1);
  // The product is cut off, not rounded. The 12 is the size of the font height, which is negative
  // in the font itself.
  EXPECT_EQ(n.height, 39);  // 3 × 12 × 1.1 = 39.6
  EXPECT_EQ(n.lines, d.lines);
  // The box is as wide as its widest line, measured in the note's font. Taking the maximum avoids
  // assuming which of the two lines is wider.
  EXPECT_EQ(n.width, std::max(mech::MultiLineNoteState::BoxWidth({"第二行"}, d.font),
                              mech::MultiLineNoteState::BoxWidth({"short"}, d.font)));
  // Keeps the comparison above from passing merely because both measured widths came out as
  // nothing.
  EXPECT_GT(n.width, 10);
  EXPECT_EQ(mech::MultiLineNoteState::BoxHeight(3, 12), 39);
}

// Every line is drawn into each design frame: a note holds as much as a
// scene can show (a worksheet of two or three pages pasted in), and more is
// refused with the note left as it was.
TEST(NoteDialogs, MultiLineNoteHoldsAtMostAHundredLinesAnd10000Bytes) {
  ModelFixture f;
  mech::MultiLineNoteState d(*f.model, 0);
  d.FormActivate();
  d.lines.assign(mech::kMaxNoteLines + 1, "行");
  EXPECT_EQ(d.BitBtn2Click(), std::optional<std::string>("一个多行注释最多只能有100行。"));
  std::string half;  // 2500 Chinese characters, 5000 bytes as stored
  for (int i = 0; i < 2500; ++i) half += "汉";
  // Counted at two bytes per Chinese character, the halves make 10000 and the x makes 10001, one
  // too many. In memory the strings are longer, so their size() is not the number being limited.
  d.lines = {half, half + "x"};
  EXPECT_EQ(d.BitBtn2Click(), std::optional<std::string>("一个多行注释的文字不能超过10000个字节（5000个汉字）。"));
  EXPECT_EQ(f.model->multi_notes[0].used, 0);
  EXPECT_TRUE(f.model->multi_notes[0].lines.empty());
  // Exactly 10000 bytes on two lines is accepted, so the limit is inclusive and the break between
  // lines is not counted.
  d.lines = {half, half};
  ASSERT_FALSE(d.BitBtn2Click());
  EXPECT_EQ(f.model->multi_notes[0].lines, d.lines);
  // Exactly the maximum number of lines, stored over a note that already exists: the old text is
  // replaced, not added to.
  d.lines.assign(mech::kMaxNoteLines, "行");
  ASSERT_FALSE(d.BitBtn2Click());
  EXPECT_EQ(f.model->multi_notes[0].lines.size(), 100u);
}

}  // namespace
