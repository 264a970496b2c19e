// The dialogs' windows, worked as a user would: each is shown modally and a
// timer of its loop clicks and types.
#include "thermal/dialogs/forms.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/tests/mouse_and_typing.h"
#include "platform/ui/timer.h"
#include "thermal/dialogs/tests/dialog_fixture.h"

namespace thermal {
namespace {

// Shows the form modally and, once it is up, does what the user does. A
// form the user's keys and clicks left open is ended as a failure rather
// than waiting for ever.
int ShowModalAndDo(ui::Form& form, const std::function<void()>& user) {
  // ShowModal does not return until the form ends, so the user's part has to run from a timer
  // inside its loop.
  ui::Timer actor, guard;
  actor.SetInterval(10);
  actor.on_timer = [&] {
    // Until the form is up, the timer stays enabled and tries again at the next tick.
    if (!form.Modal()) return;
    // Switched off before the script runs, so that an event loop entered by the script cannot
    // start it a second time.
    actor.SetEnabled(false);
    user();
  };
  guard.SetInterval(5000);
  guard.on_timer = [&] {
    guard.SetEnabled(false);
    ADD_FAILURE() << form.Caption() << " stayed open";
    // Ending the form lets ShowModal return, so a form left open costs one failed test and not a
    // hung run.
    form.SetModalResult(ui::kMrAbort);
  };
  // Both timers are locals and go when this returns, so a guard that has not fired cannot strike a
  // later showing.
  return form.ShowModal();
}

using Windows = testing::DialogScene;

// Covers a refused OK, a corrected one and a cancel, with one form shown twice.
TEST_F(Windows, EnvironmentWindowTakesBothNumbersOnOK) {
  TForm10 form(nullptr, manager.environment);
  EXPECT_EQ(form.Caption(), "环境设置");
  EXPECT_EQ(form.Label3.Caption(), "帕斯卡");
  bool refused_stayed = false;
  const int result = ShowModalAndDo(form, [&] {
    // The text is made from the number on showing, hence "101325" and not the "101325.0" the model
    // starts with.
    EXPECT_EQ(form.Edit1.Text(), "101325");
    EXPECT_EQ(form.Edit2.Text(), "293.15");
    form.Edit1.UserEdit("90000");
    // The pressure is a number and the temperature is not, so OK refuses both and the form stays.
    form.Edit2.UserEdit("2x");
    form.SpeedButton1.Click();
    // Noted inside the script, because the form is no longer modal once ShowModal has returned.
    refused_stayed = form.Modal();
    form.Edit2.UserEdit("280");
    form.SpeedButton1.Click();
  });
  EXPECT_EQ(result, ui::kMrOk);
  EXPECT_TRUE(refused_stayed);
  ASSERT_EQ(ui.messages.size(), 1u);  // the refused OK, not the typing
  EXPECT_EQ(ui.messages[0].text, "请输入数值");
  EXPECT_EQ(manager.environment.ambient_pressure, 90000);
  EXPECT_EQ(manager.environment.ambient_temperature, 280);
  // 取消 changes nothing.
  EXPECT_EQ(ShowModalAndDo(form,
                           [&] {
                             form.Edit1.UserEdit("1");
                             form.SpeedButton2.Click();
                           }),
            ui::kMrCancel);
  EXPECT_EQ(manager.environment.ambient_pressure, 90000);
}

// Typed key by key, a value passes through texts that are no number ("-",
// "2.5e", "1e-"): no box opens while the user types, which would take the
// next keys. OK says "请输入数值" of a field still no number and puts the
// caret there; the value typed on is then taken.
TEST_F(Windows, EnvironmentWindowChecksItsNumbersAtOKNotWhileTyping) {
  TForm10 form(nullptr, manager.environment);
  // Starts at -1 so that a script that never ran fails the check for 0 messages.
  int while_typing = -1;
  bool stayed = false, caret_in_temperature = false;
  const int result = ShowModalAndDo(form, [&] {
    TypeOver(form.Edit1, "-9.5e4");
    TypeOver(form.Edit1, "1e-5x");
    TypeOver(form.Edit1, "9.5e4");
    // The K makes the whole text no number. The pressure before it has ended as a valid 9.5e4, so
    // Enter in the pressure box must move the caret to the temperature.
    TypeOver(form.Edit2, "2.5e2K");
    while_typing = static_cast<int>(ui.messages.size());
    PressKey(form.Edit1, Qt::Key_Return);
    stayed = form.Modal();
    caret_in_temperature = form.Edit2.Focused();
    TypeOver(form.Edit2, "2.5e2");
    PressKey(form.Edit2, Qt::Key_Return);
  });
  EXPECT_EQ(while_typing, 0);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(caret_in_temperature);
  EXPECT_EQ(result, ui::kMrOk);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "请输入数值");
  EXPECT_EQ(ui.messages[0].title, "警告");
  EXPECT_EQ(ui.messages[0].icon, sys::Icon::Warning);
  EXPECT_EQ(manager.environment.ambient_pressure, 95000);
  EXPECT_EQ(manager.environment.ambient_temperature, 250);
}

// Keys as a user presses them: Enter is OK and is refused with the reason
// for 0 Pa; Escape leaves the surroundings as they were.
TEST_F(Windows, EnvironmentWindowAnswersEnterAndEscape) {
  TForm10 form(nullptr, manager.environment);
  bool refused_stayed = false;
  EXPECT_EQ(ShowModalAndDo(form,
                           [&] {
                             // 0 parses as a number, so it passes the first check and is refused
                             // by the test for a pressure above 0, with that message and not the
                             // one for text that is no number.
                             TypeOver(form.Edit1, "0");
                             PressKey(form.Edit1, Qt::Key_Return);
                             refused_stayed = form.Modal();
                             TypeOver(form.Edit1, "90000");
                             TypeOver(form.Edit2, "280");
                             PressKey(form.Edit2, Qt::Key_Return);
                           }),
            ui::kMrOk);
  EXPECT_TRUE(refused_stayed);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "环境压强必须大于 0 Pa");
  EXPECT_EQ(manager.environment.ambient_pressure, 90000);
  EXPECT_EQ(manager.environment.ambient_temperature, 280);
  EXPECT_EQ(ShowModalAndDo(form,
                           [&] {
                             // 100 would be a valid temperature, so only the Escape keeps it from
                             // the surroundings.
                             TypeOver(form.Edit2, "100");
                             PressKey(form.Edit2, Qt::Key_Escape);
                           }),
            ui::kMrCancel);
  EXPECT_EQ(manager.environment.ambient_temperature, 280);
}

// Works the curve window from the first showing through a refused half pair to an accepted second
// pair, with a colour change in between.
TEST_F(Windows, CurveWindowShowsThePairsAndRefusesAHalfOne) {
  auto owned = std::make_unique<Curve>();
  owned->SetRanges(0, 0.034, 0, 3.4e5);
  owned->AddXVariable(manager.FindVariable("V"));
  owned->AddYVariable(manager.FindVariable("p"));
  owned->pair_count = 1;
  Curve* curve = owned.get();
  manager.AddCurve(std::move(owned));
  TForm5 form(nullptr, manager, names);
  form.model.edit = true;
  form.model.curve = curve;
  ChooseColour(gfx::clYellow);
  ShowModalAndDo(form, [&] {
    EXPECT_EQ(form.rows[0]->x_box.Item(form.rows[0]->x_box.ItemIndex()), "V");
    EXPECT_EQ(form.rows[0]->y_box.Item(form.rows[0]->y_box.ItemIndex()), "p");
    EXPECT_EQ(form.rows[1]->x_box.Item(form.rows[1]->x_box.ItemIndex()), "无变量");
    EXPECT_EQ(form.Edit3.Text(), "0.034");
    // The text arrives in one piece, so the refusal falls back to the "0" loaded from the curve
    // and not to a part of the new text.
    form.Edit1.UserEdit("0.0q");
    EXPECT_EQ(form.Edit1.Text(), "0");  // back to what passed
    // Item 3 is T. With no y variable the row is half a pair, so the first OK is refused and the
    // focus goes to the empty pair's x box.
    form.rows[2]->x_box.Select(3);
    form.SpeedButton1.Click();
    EXPECT_TRUE(form.Modal());
    EXPECT_TRUE(form.rows[2]->x_box.Focused());
    // p on the y side completes the pair, so the second OK can pass.
    form.rows[2]->y_box.Select(1);
    form.Label1.MouseUp();  // the background swatch
    EXPECT_EQ(form.Label1.BrushColor(), gfx::clYellow);
    EXPECT_EQ(form.rows[2]->x_box.ItemIndex(), 3);  // kept
    form.CheckBox2.Click();
    form.SpeedButton1.Click();
  });
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "横坐标与纵坐标都关联变量曲线才有效");
  // The second row stayed empty, so the third row's pair closes up to index 1, which is where T is
  // found below.
  EXPECT_EQ(curve->pair_count, 2);
  EXPECT_EQ(curve->GetXVariables()[1], manager.FindVariable("T"));
  EXPECT_EQ(curve->back_colour, gfx::clYellow);
  EXPECT_TRUE(curve->GetGrid());
  // Cleared by the closing of the form; a further showing would have to set it again.
  EXPECT_FALSE(form.model.edit);
}

// Edits in this window act on the vessel at once, so cancel has to restore the old state and OK
// only has to keep the new one. Both ways of closing are tried.
TEST_F(Windows, PropertyWindowChangesTheGasAndPistonAndCancelPutsThemBack) {
  cylinder->Rebuild();
  // Read before the window opens, to compare with after the cancel.
  const double p = Gas(0).GetPressure();
  TForm8 form(nullptr);
  form.model.vessel = cylinder;
  const int result = ShowModalAndDo(form, [&] {
    // Nothing is picked yet, so there is no gas for the field or its define button to act on.
    EXPECT_FALSE(form.Edit1.Enabled());
    EXPECT_FALSE(form.SpeedButton2.Enabled());
    // Positions are in the picture's own coordinates. The fixture adds p0 at 400, while the click
    // on it further down is at y 305.
    form.Image1.on_mouse_down(ui::MouseButton::Left, 0, 100, 450);  // the lower gas
    EXPECT_TRUE(form.Edit1.Enabled());
    EXPECT_EQ(form.Edit1.Text(), "2.00000e+05");
    EXPECT_TRUE(form.RadioButton4.Checked());
    EXPECT_FALSE(form.GroupBox2.Visible());
    form.Edit1.UserEdit("150000");
    // Checked while the form is still open: the gas has changed before any OK.
    EXPECT_EQ(Gas(0).GetPressure(), 150000);
    form.Image1.on_mouse_down(ui::MouseButton::Left, 0, 100, 305);  // piston p0
    EXPECT_TRUE(form.GroupBox2.Visible());
    // Choosing this button puts the piston in force mode 1 and opens the force field, which starts
    // at 100.
    form.RadioButton1.Click();
    EXPECT_EQ(form.Edit5.Text(), "100");
    EXPECT_TRUE(form.Edit5.Enabled());
    EXPECT_EQ(PistonAt(0).GetForceMode(), 1);
    form.N1.Click();  // 切换活塞状态
    EXPECT_FALSE(PistonAt(0).IsFree());
    // By now the gas pressure, the piston's force mode and its freedom have changed; the checks
    // after the showing expect each of them undone.
    form.SpeedButton5.Click();  // 取 消
  });
  EXPECT_EQ(result, ui::kMrCancel);
  EXPECT_EQ(Gas(0).GetPressure(), p);
  EXPECT_EQ(PistonAt(0).GetForceMode(), 0);
  EXPECT_TRUE(PistonAt(0).IsFree());
  EXPECT_EQ(cylinder->x1, 100);
  EXPECT_EQ(form.model.vessel, nullptr);
  // 确 认 keeps what was changed.
  form.model.vessel = cylinder;
  // Closing cleared the vessel, so it was set again for this second showing, where OK must leave
  // the 310 in place.
  ShowModalAndDo(form, [&] {
    form.Image1.on_mouse_down(ui::MouseButton::Left, 0, 100, 450);
    form.Edit2.UserEdit("310");
    form.SpeedButton1.Click();
  });
  EXPECT_EQ(Gas(0).GetTemperature(), 310);
}

// Checks the layout by comparing edges and not fixed positions, then that a refused value is
// explained in Label11 while the gas keeps its old one.
TEST_F(Windows, PropertyWindowKeepsItsRowsInsideAndSaysWhyAValueIsNotTaken) {
  cylinder->Rebuild();
  TForm8 form(nullptr);
  // Each row's field, unit and "..." button lie side by side inside the
  // dialog's fixed width.
  const struct {
    ui::Edit& edit;
    ui::Label& unit;
    ui::SpeedButton& define;
  } rows[] = {{form.Edit1, form.Label2, form.SpeedButton2},
              {form.Edit2, form.Label4, form.SpeedButton3},
              {form.Edit3, form.Label6, form.SpeedButton4}};
  form.model.vessel = cylinder;
  const double t = Gas(0).GetTemperature();
  ShowModalAndDo(form, [&] {
    EXPECT_EQ(form.ClientWidth(), 494);
    for (const auto& r : rows) {
      EXPECT_LE(r.edit.Left() + r.edit.Width(), r.unit.Left());
      EXPECT_LE(r.unit.Left() + r.unit.Width(), r.define.Left());
      EXPECT_LE(r.define.Left() + r.define.Width(), form.ClientWidth());
    }
    form.Image1.on_mouse_down(ui::MouseButton::Left, 0, 100, 450);  // the lower gas
    // 0 is a number but not a possible temperature, so the reason appears and the gas stays at
    // `t`. The valid 280 that follows must clear the message as well as reach the gas.
    form.Edit2.UserEdit("0");
    EXPECT_NE(form.Label11.Caption().find("温度必须高于 0 K"), std::string::npos);
    EXPECT_EQ(Gas(0).GetTemperature(), t);
    form.Edit2.UserEdit("280");
    EXPECT_EQ(form.Label11.Caption(), "");
    EXPECT_EQ(Gas(0).GetTemperature(), 280);
    // A force refused is said below the force group, which shows then.
    form.Image1.on_mouse_down(ui::MouseButton::Left, 0, 100, 305);  // piston p0
    form.RadioButton1.Click();
    // These are two letters O, not zeros. The text stays as typed, so the user can see and mend
    // it, in contrast to the name boxes, which go back to the last accepted text.
    form.Edit5.UserEdit("1OO");
    EXPECT_EQ(form.Edit5.Text(), "1OO");
    EXPECT_NE(form.Label11.Caption().find("请输入数值"), std::string::npos);
    EXPECT_TRUE(form.GroupBox2.Visible());
    // The message must fit between the bottom of the force group and the top of the OK button.
    EXPECT_GE(form.Label11.Top(), form.GroupBox2.Top() + form.GroupBox2.Height());
    EXPECT_LE(form.Label11.Top() + form.Label11.Height(), form.SpeedButton1.Top());
    form.Edit5.UserEdit("150");
    EXPECT_EQ(form.Label11.Caption(), "");
    EXPECT_EQ(PistonAt(0).GetForce(), 150);
    form.SpeedButton1.Click();
  });
}

// The two variable windows share one manager and one name registry, so a name made in the first is
// taken in the second.
TEST_F(Windows, VariableWindowsMakeVariablesFromWhatIsTyped) {
  TForm7 user(nullptr, manager, names);
  ShowModalAndDo(user, [&] {
    // A heading at item 0 and the fixture's p, V and T.
    EXPECT_EQ(user.ComboBox1.Count(), 4);
    EXPECT_EQ(user.ComboBox1.Item(0), "已定义变量");
    user.Edit1.UserEdit("k");
    // The underscore is refused with a message and the box returns to "k". This is the first
    // message of the test, checked below as messages[0].
    user.Edit1.UserEdit("k_");
    EXPECT_EQ(user.Edit1.Text(), "k");
    user.Edit2.UserEdit("p/1000");
    user.SpeedButton1.Click();
  });
  ASSERT_EQ(manager.variables.size(), 4u);
  EXPECT_EQ(manager.variables.back()->GetName(), "k");
  // p belongs to the lower gas at 2e5 Pa, so p/1000 gives 200; the tolerance allows for rounding
  // in the gas law.
  EXPECT_NEAR(manager.variables.back()->GetValue(), 200, 1e-9);
  EXPECT_EQ(ui.messages[0].text, "请用英文字符和数字来定义变量");
  cylinder->Rebuild();
  GasState picked;
  cylinder->GetGasAt(200, 500, picked);
  TForm9 system(nullptr, manager, names);
  // The code and the vessel go in before the showing, because the prompt in Label2 is built from
  // the model at that moment.
  system.model.code = kVarTemperature;
  system.model.vessel = cylinder;
  ShowModalAndDo(system, [&] {
    EXPECT_EQ(system.Label2.Caption(), "为温度定义变量");
    EXPECT_EQ(system.Edit1.Text(), "var");
    system.Edit1.UserEdit("k");
    system.SpeedButton1.Click();  // "k" is taken
    // "k" exists since the first window, so this OK is refused and the form waits for another
    // name.
    EXPECT_TRUE(system.Modal());
    system.Edit1.UserEdit("temp");
    system.SpeedButton1.Click();
  });
  EXPECT_EQ(ui.messages.back().text, "重复的变量名称");
  EXPECT_EQ(manager.variables.back()->GetName(), "temp");
  // Both gases of the fixture are at 300 K, so this value holds for either of them.
  EXPECT_EQ(manager.variables.back()->GetValue(), 300);
  EXPECT_EQ(system.model.vessel, nullptr);
}

// Follows an annotation through the window: its lines and font are loaded, both are changed, and
// OK writes them back and binds the field in the new text.
TEST_F(Windows, AnnotationWindowRewritesTheTextInTheChosenFont) {
  // The form's model holds a plain pointer to this local. It is declared before the form and
  // therefore outlives it.
  BText note;
  gfx::Font font;
  font.SetSize(12);
  note.SetContent({"one", "two", "three"}, manager.GetVariables(), font);
  TForm4 form(nullptr, manager);
  form.model.edit = true;
  form.model.text = &note;
  // Replaces the fixture's script, which cancels, with one that confirms size 20 in place of the
  // 12 set above.
  ui::FontDialog::SetScript([](gfx::Font& f) {
    f.SetSize(20);
    return true;
  });
  ShowModalAndDo(form, [&] {
    EXPECT_EQ(form.Memo1.Lines(), (std::vector<std::string>{"one", "two", "three"}));
    form.Memo1.SetLines({"p={p}"});
    form.Label1Catcher.Click();
    // The label shows the chosen font before OK; the annotation itself gets it only through
    // Confirm.
    EXPECT_EQ(form.Label1.Font().Size(), 20);
    form.SpeedButton1.Click();
  });
  EXPECT_EQ(note.GetLines(), std::vector<std::string>{"p={p}"});
  EXPECT_EQ(note.GetFont().Size(), 20);
  // "{p}" names the fixture's variable p, so the new text is linked to exactly one variable.
  EXPECT_EQ(note.LinkedVariables().size(), 1u);
  // A cleared memo may report no lines or a single empty one, and either counts as empty.
  EXPECT_TRUE(form.Memo1.Lines().empty() || form.Memo1.Lines() == std::vector<std::string>{""});
  EXPECT_FALSE(form.model.edit);
}

}  // namespace
}  // namespace thermal
