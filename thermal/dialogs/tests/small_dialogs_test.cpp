#include <gtest/gtest.h>

#include "thermal/dialogs/scene_dialogs.h"
#include "thermal/dialogs/tests/dialog_fixture.h"
#include "thermal/dialogs/variable_dialogs.h"
#include "platform/ui/testing/font_dialog_user.h"

namespace thermal {
namespace {

using Dialogs = testing::DialogScene;

TEST_F(Dialogs, ANameTakesOnlyEnglishLettersAndDigits) {
  NameField name("var");
  const struct {
    const char* typed;
    const char* shown;
    bool told;
  } cases[] = {{"p", "p", false}, {"p_", "p", true},  {"p1", "p1", false},      {"p 1", "p1", true},
               {"", "", false},   {"压强", "", true}, {"AbZ09", "AbZ09", false}};
  for (const auto& c : cases) {
    ui.messages.clear();
    EXPECT_EQ(name.Edited(c.typed), c.shown) << c.typed;
    EXPECT_EQ(ui.messages.size(), c.told ? 1u : 0u) << c.typed;
    if (c.told) {
      EXPECT_EQ(ui.messages[0].text, "请用英文字符和数字来定义变量");
      EXPECT_EQ(ui.messages[0].title, "提示");
    }
  }
  // Beyond the check's copy a name is refused too.
  EXPECT_EQ(name.Edited(std::string(1024, 'a')), "AbZ09");
  EXPECT_EQ(name.Edited(std::string(1023, 'a')), std::string(1023, 'a'));
}

TEST_F(Dialogs, AUserVariableIsMadeFromANameAndAFormula) {
  UserVariableDialog d(manager, names);
  d.Show();
  EXPECT_EQ(d.defined, (std::vector<std::string>{"已定义变量", "p", "V", "T"}));
  d.name.Edited("1e5");
  d.formula = "T*2";
  EXPECT_FALSE(d.Confirm());
  EXPECT_EQ(d.name.Text(), "var");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "请不要用纯数字来定义变量");
  EXPECT_EQ(manager.variables.size(), 3u);
  d.name.Edited("e5");
  ASSERT_TRUE(d.Confirm());
  ASSERT_EQ(manager.variables.size(), 4u);
  Variable& made = *manager.variables.back();
  EXPECT_EQ(made.GetName(), "e5");
  EXPECT_EQ(made.GetValue(), 600);
  EXPECT_EQ(names.Names().back(), "e5");
  // The same name again is taken here; a formula naming nothing reads 0.
  d.formula = "nothing+1";
  ASSERT_TRUE(d.Confirm());
  EXPECT_EQ(manager.variables.back()->GetName(), "e5");
  EXPECT_EQ(manager.variables.back()->GetKind(), kVarRejected);
  EXPECT_EQ(names.Count(), 5u);
  // An empty name is a name.
  d.name.Edited("");
  d.formula = "p";
  ASSERT_TRUE(d.Confirm());
  EXPECT_EQ(manager.variables.back()->GetName(), "");
  // The fields keep what was typed for the next showing.
  d.Show();
  EXPECT_EQ(d.formula, "p");
  EXPECT_EQ(d.defined.size(), 7u);
}

TEST_F(Dialogs, ASystemVariableFollowsTheGasPickedInTheVessel) {
  SystemVariableDialog d(manager, names);
  for (const auto& [code, prompt] :
       {std::pair{1, "为压强定义变量"}, {2, "为体积定义变量"}, {3, "为温度定义变量"}}) {
    d.code = code;
    d.Show();
    EXPECT_EQ(d.prompt, prompt);
  }
  d.code = 9;
  d.Show();
  EXPECT_EQ(d.prompt, "为温度定义变量");  // left as it was
  EXPECT_EQ(d.name.Text(), "var");
  // Without a vessel nothing is made.
  EXPECT_TRUE(d.Confirm());
  EXPECT_EQ(manager.variables.size(), 3u);
  // A vessel with no gas picked: said, nothing made, the dialog closes.
  d.code = kVarVolume;
  d.vessel = cylinder;
  EXPECT_TRUE(d.Confirm());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "没有选中的气体，无法关联变量");
  EXPECT_EQ(manager.variables.size(), 3u);
  // A name already defined: said, the name field gets the focus.
  GasState picked;
  cylinder->Rebuild();
  cylinder->GetGasAt(200, 500, picked);
  ASSERT_EQ(cylinder->GetSelectedGas(), &Gas(0));
  d.name.Edited("V");
  EXPECT_FALSE(d.Confirm());
  EXPECT_TRUE(d.name_focused);
  EXPECT_EQ(ui.messages.back().text, "重复的变量名称");
  d.name.Edited("12");
  EXPECT_FALSE(d.Confirm());
  EXPECT_EQ(ui.messages.back().text, "请不要用纯数字来定义变量");
  EXPECT_EQ(d.name.Text(), "var");
  d.name.Edited("vol");
  ASSERT_TRUE(d.Confirm());
  Variable& made = *manager.variables.back();
  EXPECT_EQ(made.GetName(), "vol");
  EXPECT_EQ(made.GetGas(), &Gas(0));
  EXPECT_EQ(made.GetValue(), Gas(0).GetVolume());
  EXPECT_EQ(names.Names().back(), "vol");
  d.Close();
  EXPECT_EQ(d.vessel, nullptr);
}

TEST_F(Dialogs, AFullRegistryTakesNoMoreVariables) {
  while (names.Count() < VariableNames::kCapacity) names.Add("x");
  UserVariableDialog user(manager, names);
  user.name.Edited("more");
  EXPECT_FALSE(user.Confirm());
  SystemVariableDialog system(manager, names);
  system.vessel = cylinder;
  system.name.Edited("more");
  EXPECT_FALSE(system.Confirm());
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text, "变量数量溢出。");
  EXPECT_EQ(manager.variables.size(), 3u);
}

TEST_F(Dialogs, TheEnvironmentTakesBothValuesOrNeither) {
  EnvironmentDialog d(manager.environment);
  d.Show();
  EXPECT_EQ(d.pressure_text, "101325");
  EXPECT_EQ(d.temperature_text, "293.15");
  // A text that is no number stays as typed, without a word while typing;
  // OK says so and points at it.
  d.TemperatureEdited("2");
  d.TemperatureEdited("2x");
  d.TemperatureEdited("2xy");
  EXPECT_EQ(d.temperature_text, "2xy");
  EXPECT_TRUE(ui.messages.empty());
  d.PressureEdited("90000");
  EXPECT_FALSE(d.Confirm());
  EXPECT_EQ(d.focus, 1);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "请输入数值");
  EXPECT_EQ(ui.messages[0].title, "警告");
  EXPECT_EQ(ui.messages[0].icon, sys::Icon::Warning);
  EXPECT_EQ(manager.environment.ambient_pressure, 101325);  // not half taken
  EXPECT_EQ(manager.environment.ambient_temperature, 293.15);
  d.TemperatureEdited("280");
  ASSERT_TRUE(d.Confirm());
  EXPECT_EQ(manager.environment.ambient_pressure, 90000);
  EXPECT_EQ(manager.environment.ambient_temperature, 280);
  // 取消 is a dialog closed without Confirm: the next opening shows the values.
  d.PressureEdited("1");
  d.Show();
  EXPECT_EQ(d.pressure_text, "90000");
  EXPECT_EQ(manager.environment.ambient_pressure, 90000);
  // The pistons feel the new surroundings.
  EXPECT_EQ(cylinder->AmbientPressure(), 90000);
}

// No pressure around the pistons lets a column pour out and a gas expand
// without end; 0 K is no temperature. Such values are refused with the
// reason, and neither value is taken.
TEST_F(Dialogs, TheEnvironmentRefusesNoPressureAndAbsoluteZero) {
  EnvironmentDialog d(manager.environment);
  const struct {
    const char* pressure;
    const char* temperature;
    const char* says;
    int focus;
  } cases[] = {
      {"0", "293.15", "环境压强必须大于 0 Pa", 0},
      {"-101325", "293.15", "环境压强必须大于 0 Pa", 0},
      {"101325", "0", "环境温度必须高于 0 K", 1},
      {"101325", "-1", "环境温度必须高于 0 K", 1},
      {"1e39", "293.15", "数值太大", 0},
      {"101325", "1e39", "数值太大", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pressure) + " " + c.temperature);
    ui.messages.clear();
    d.Show();
    d.PressureEdited(c.pressure);
    d.TemperatureEdited(c.temperature);
    EXPECT_FALSE(d.Confirm());
    EXPECT_EQ(d.focus, c.focus);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.says);
    EXPECT_EQ(ui.messages[0].icon, sys::Icon::Warning);
    EXPECT_EQ(manager.environment.ambient_pressure, 101325);
    EXPECT_EQ(manager.environment.ambient_temperature, 293.15);
  }
}

TEST_F(Dialogs, AnAnnotationTakesTheLinesAndTheFont) {
  gfx::Font font;
  font.name = "宋体";
  font.SetSize(14);
  font.color = gfx::clRed;
  BText note;
  note.SetContent({"p = {p}", "second", "third"}, manager.GetVariables(), font);
  TextDialog d(manager);
  d.edit = true;
  d.text = &note;
  d.Show();
  EXPECT_EQ(d.lines, (std::vector<std::string>{"p = {p}", "second", "third"}));
  EXPECT_EQ(d.font.Size(), 14);
  d.Confirm();  // unchanged
  d.Close();
  EXPECT_EQ(note.GetLines(), (std::vector<std::string>{"p = {p}", "second", "third"}));
  EXPECT_EQ(note.GetFont().Size(), 14);
  EXPECT_EQ(note.LinkedVariables(), std::vector<Variable*>{manager.FindVariable("p")});
  EXPECT_FALSE(d.edit);
  EXPECT_TRUE(d.lines.empty());
  // A font chosen, then 取消: the note keeps its own, and shows it next time.
  auto choose = [&d](int points) {
    ui::FontDialog::SetScript([points](gfx::Font& f) {
      f.SetSize(points);
      return true;
    });
    d.ChooseFont();
  };
  d.edit = true;
  d.text = &note;
  d.Show();
  choose(30);
  EXPECT_EQ(d.font.Size(), 30);
  d.Close();
  EXPECT_EQ(note.GetFont().Size(), 14);
  d.edit = true;
  d.text = &note;
  d.Show();
  EXPECT_EQ(d.font.Size(), 14);
  // OK with new lines binds their fields.
  d.lines = {"T={T} K"};
  d.ChooseFont();
  d.Confirm();
  d.Close();
  EXPECT_EQ(note.GetLines(), std::vector<std::string>{"T={T} K"});
  EXPECT_EQ(note.GetFont().Size(), 30);
  EXPECT_EQ(note.DisplayLines(), std::vector<std::string>{"T=300 K"});
  // A size past what the font dialog takes comes out at its largest.
  d.edit = true;
  d.text = &note;
  d.Show();
  choose(1000);
  d.Confirm();
  d.Close();
  EXPECT_EQ(note.GetFont().Size(), kMaxNoteFontPoints);
  // Without the edit mark nothing is filled or written.
  d.Show();
  EXPECT_TRUE(d.lines.empty());
}

// Label1's font chooser, the toolkit's own dialog, confirmed without a
// choice: the note keeps its font as 确定 alone keeps it, face and all.
TEST_F(Dialogs, AnAnnotationsFontConfirmedWithoutAChoiceStaysAsItWas) {
  ui::FontDialog::SetScript(nullptr);
  ui::testing::FontDialogUser user;
  for (const auto& [name, points, style] : {std::tuple("宋体", 12, 0u), std::tuple("MS Sans Serif", 8, 0u),
                                            std::tuple("楷体", 18, unsigned(gfx::kFontBold))}) {
    SCOPED_TRACE(name);
    gfx::Font font;
    font.name = name;
    font.SetSize(points);
    font.style = style;
    font.color = gfx::clRed;
    BText note;
    note.SetContent({"p = {p}"}, manager.GetVariables(), font);
    TextDialog d(manager);
    d.edit = true;
    d.text = &note;
    d.Show();
    d.ChooseFont();
    d.Confirm();
    d.Close();
    EXPECT_EQ(note.GetFont(), font);
  }
  EXPECT_EQ(user.Shown().size(), 3u);
}

}  // namespace
}  // namespace thermal
