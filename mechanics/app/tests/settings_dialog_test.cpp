/*
 * Checks the experiment settings dialog at two levels: first its state object alone, then the
 * window TForm6 built over the same kind of settings. FormActivate turns the model's settings into
 * entry texts and switches, the tests change those entries, and BitBtn1Click either returns a
 * refusal with text, title and focus or writes the entries to the settings. Both levels work on
 * the settings inside a Model, so a test can read the outcome there. The experiment has to be
 * reset before the dialog is filled, since the expected texts are those of a reset experiment.
 */
#include <gtest/gtest.h>

#include <functional>

#include "mechanics/app/settings_dialog.h"
#include "mechanics/dialogs/tests/show_modal_and_do.h"
#include "mechanics/model/model.h"
#include "platform/sys/interaction.h"
#include "platform/ui/tests/mouse_and_typing.h"

namespace {

using mech::SettingsEdit;

// Returns a reference, so a test types into an edit by assigning to the result. The enum value is
// the index: Edit6 is entries.edit[6].
std::string& E(mech::SettingsDialogState& d, SettingsEdit e) { return d.entries.edit[static_cast<int>(e)]; }

// The model is declared before the dialog because members are built in that order and the dialog
// is bound to model->settings.
struct SettingsFixture {
  std::unique_ptr<mech::Model> model = mech::NewModel();
  mech::SettingsDialogState dialog{model->settings};
  SettingsFixture() {
    model->ResetExperiment();
    // Must follow the reset: activation copies the settings into the entries, and a later reset
    // would not show in them.
    dialog.FormActivate();
  }
};

TEST(SettingsDialog, FillsFromTheSettingsOfAResetExperiment) {
  SettingsFixture f;
  const mech::SettingsEntries& e = f.dialog.entries;
  EXPECT_EQ(e.edit[6], "9.8");
  EXPECT_EQ(e.edit[7], "6.672E-11");
  EXPECT_EQ(e.edit[8], "9E9");
  EXPECT_EQ(e.edit[9], "3E8");
  EXPECT_EQ(e.edit[1], "0.0005");
  EXPECT_EQ(e.edit[2], "100");
  EXPECT_EQ(e.edit[3], "0");
  EXPECT_EQ(e.edit[10], "3");
  // A positive digits value means significant digits, so Edit10 is the enabled edit and Edit4 is
  // not.
  EXPECT_TRUE(e.significant);
  EXPECT_TRUE(e.edit10_enabled);
  EXPECT_FALSE(e.edit4_enabled);
  EXPECT_TRUE(e.check[1]);   // axes
  EXPECT_FALSE(e.check[7]);  // line width 1
}

TEST(SettingsDialog, DigitsZeroBecomeThreeAndNegativeDigitsShowDecimals) {
  SettingsFixture f;
  f.model->settings.digits = 0;
  f.dialog.FormActivate();
  // Activation itself corrects the stored value; no confirm is needed for 0 to become 3.
  EXPECT_EQ(f.model->settings.digits, 3);
  EXPECT_EQ(f.dialog.entries.edit[10], "3");
  // The sign picks the form and the magnitude is the number shown: -4 means 4 decimals, and both
  // edits show 4 while only Edit4 is enabled.
  f.model->settings.digits = -4;
  f.dialog.FormActivate();
  EXPECT_FALSE(f.dialog.entries.significant);
  EXPECT_EQ(f.dialog.entries.edit[4], "4");
  EXPECT_EQ(f.dialog.entries.edit[10], "4");
  EXPECT_TRUE(f.dialog.entries.edit4_enabled);
  EXPECT_FALSE(f.dialog.entries.edit10_enabled);
}

TEST(SettingsDialog, StoresEverySwitchAndValue) {
  SettingsFixture f;
  mech::SettingsEntries& e = f.dialog.entries;
  // A copy, not a reference, since the confirm below overwrites the model's settings.
  const mech::ExperimentSettings before = f.model->settings;
  for (int i = 1; i <= 9; ++i) e.check[i] = !e.check[i];
  e.axis_color = 0x123456;
  E(f.dialog, SettingsEdit::Edit6) = "1.62";
  E(f.dialog, SettingsEdit::Edit7) = "1e-10";
  E(f.dialog, SettingsEdit::Edit8) = "8.99e9";
  E(f.dialog, SettingsEdit::Edit9) = "299792458";
  // Selects decimals before Edit4 is typed, which is why the 2 is stored as -2.
  f.dialog.RadioButton2Click();
  E(f.dialog, SettingsEdit::Edit4) = "2";
  E(f.dialog, SettingsEdit::Edit1) = "0.001";
  E(f.dialog, SettingsEdit::Edit2) = "1";
  E(f.dialog, SettingsEdit::Edit3) = "2.5";
  // An empty result means nothing was refused and the entries have been stored.
  ASSERT_FALSE(f.dialog.BitBtn1Click());
  const mech::ExperimentSettings& s = f.model->settings;
  // Every switch flipped, each stored as 0 or 1.
  EXPECT_EQ(s.show_axes, !before.show_axes);
  EXPECT_EQ(s.use_gravity, !before.use_gravity);
  EXPECT_EQ(s.relativity, !before.relativity);
  EXPECT_EQ(s.mutual_gravitation, !before.mutual_gravitation);
  EXPECT_EQ(s.mutual_coulomb, !before.mutual_coulomb);
  EXPECT_EQ(s.collisions, !before.collisions);
  // This switch stands for a width and not a flag: checked stores 2, unchecked stores 1.
  EXPECT_EQ(s.line_width, before.line_width > 1 ? 1 : 2);
  EXPECT_EQ(s.show_grid, before.show_grid == 1 ? 0 : 1);
  EXPECT_EQ(s.show_fine_grid, before.show_fine_grid == 1 ? 0 : 1);
  EXPECT_EQ(s.axis_color, 0x123456);
  EXPECT_DOUBLE_EQ(s.g, 1.62);
  EXPECT_DOUBLE_EQ(s.G, 1e-10);
  EXPECT_DOUBLE_EQ(s.k, 8.99e9);
  EXPECT_DOUBLE_EQ(s.c, 299792458);
  EXPECT_EQ(s.digits, -2);
  EXPECT_DOUBLE_EQ(s.dt, 0.001);
  EXPECT_EQ(s.substeps, 1);  // one sub-step is accepted
  EXPECT_DOUBLE_EQ(s.pause_time, 2.5);
}

// The edits show rounded text, so parsing them again on an unchanged confirm would lose digits: G
// would drop from 6.67259e-11 to 6.673e-11. The comparisons are therefore exact.
TEST(SettingsDialog, ConfirmingUnchangedKeepsTheExactConstants) {
  SettingsFixture f;
  f.model->settings.G = 6.67259e-11;
  f.model->settings.c = 299792458;
  f.dialog.FormActivate();
  EXPECT_EQ(f.dialog.entries.edit[7], "6.673E-11");
  ASSERT_FALSE(f.dialog.BitBtn1Click());
  EXPECT_EQ(f.model->settings.G, 6.67259e-11);
  EXPECT_EQ(f.model->settings.c, 299792458);
  // A constant typed anew is taken as typed.
  f.dialog.FormActivate();
  // Equal in value to the text shown but written with a small e, so it counts as changed and
  // replaces the exact constant.
  E(f.dialog, SettingsEdit::Edit7) = "6.673e-11";
  ASSERT_FALSE(f.dialog.BitBtn1Click());
  EXPECT_EQ(f.model->settings.G, 6.673e-11);
}

TEST(SettingsDialog, DefaultsButtonWritesOnlyTheConstantEdits) {
  SettingsFixture f;
  E(f.dialog, SettingsEdit::Edit6) = "1";
  E(f.dialog, SettingsEdit::Edit9) = "2";
  E(f.dialog, SettingsEdit::Edit1) = "0.5";
  f.dialog.BitBtn4Click();
  EXPECT_EQ(f.dialog.entries.edit[6], "9.8");
  EXPECT_EQ(f.dialog.entries.edit[7], "6.672E-11");
  EXPECT_EQ(f.dialog.entries.edit[8], "9E9");
  EXPECT_EQ(f.dialog.entries.edit[9], "3E8");
  EXPECT_EQ(f.dialog.entries.edit[1], "0.5");
  EXPECT_EQ(f.model->settings.dt, 0.0005);  // nothing stored yet
}

TEST(SettingsDialog, EveryRefusalWithItsMessageAndFocusAndNothingStored) {
  struct Case {
    SettingsEdit edit;
    const char* typed;
    bool decimals;  // RadioButton2
    const char* message;
    const char* title;
    SettingsEdit focus;
  };
  // The first rows fail to parse or break the digits rule, the later ones parse but break a timing
  // bound. 2000000000 still fits a 32-bit int, so it gets the message about the limit and not the
  // one about an invalid integer.
  const Case cases[] = {
      {SettingsEdit::Edit6, "9.8x", false, "9.8x  不是一个有效的实数!", "提示", SettingsEdit::Edit6},
      {SettingsEdit::Edit7, "", false, "  不是一个有效的实数!", "提示", SettingsEdit::Edit7},
      {SettingsEdit::Edit8, "abc", false, "abc  不是一个有效的实数!", "提示", SettingsEdit::Edit8},
      {SettingsEdit::Edit9, "3e8e", false, "3e8e  不是一个有效的实数!", "提示", SettingsEdit::Edit9},
      {SettingsEdit::Edit10, "11", false, "请输入一个不大于10的正整数。", "", SettingsEdit::Edit10},
      {SettingsEdit::Edit10, "0", false, "请输入一个不大于10的正整数。", "", SettingsEdit::Edit10},
      {SettingsEdit::Edit10, "2.5", false, "请输入一个不大于10的正整数。", "", SettingsEdit::Edit10},
      {SettingsEdit::Edit4, "-1", true, "请输入一个不大于10的正整数。", "", SettingsEdit::Edit4},
      {SettingsEdit::Edit1, "fast", false, "fast  不是一个有效的实数!", "提示", SettingsEdit::Edit1},
      {SettingsEdit::Edit2, "1.5", false, "1.5  不是一个有效的整数!", "提示", SettingsEdit::Edit2},
      {SettingsEdit::Edit3, "later", false, "later  不是一个有效的实数!", "提示", SettingsEdit::Edit3},
      {SettingsEdit::Edit1, "0", false, "实验最小扫描时间必须大于零。", "提示", SettingsEdit::Edit1},
      {SettingsEdit::Edit1, "-1e-3", false, "实验最小扫描时间必须大于零。", "提示", SettingsEdit::Edit1},
      {SettingsEdit::Edit2, "0", false, "每脉扫描次数不能小于1。", "提示", SettingsEdit::Edit2},
      {SettingsEdit::Edit2, "10001", false, "每脉扫描次数不能大于10000。", "提示", SettingsEdit::Edit2},
      {SettingsEdit::Edit2, "2000000000", false, "每脉扫描次数不能大于10000。", "提示", SettingsEdit::Edit2},
      {SettingsEdit::Edit3, "-1", false, "暂停时刻必须大于或等于零，等于零时不考虑暂停。", "提示",
       SettingsEdit::Edit3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A fresh model and dialog for each row, so no earlier fault can cause the refusal.
    SettingsFixture f;
    // A valid change before the fault is not stored either.
    E(f.dialog, SettingsEdit::Edit6) = "1.5";
    if (c.decimals) f.dialog.RadioButton2Click();
    // In the Edit6 row this replaces the valid 1.5 with the faulty text.
    E(f.dialog, c.edit) = c.typed;
    const mech::ExperimentSettings before = f.model->settings;
    auto refusal = f.dialog.BitBtn1Click();
    // Asserted because the lines below dereference the refusal.
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, c.message);
    EXPECT_EQ(refusal->title, c.title);
    EXPECT_EQ(refusal->focus, c.focus);
    // The 1.5 in Edit6 is valid, so an unchanged g shows that storing waits until all entries have
    // passed.
    EXPECT_EQ(f.model->settings.g, before.g);
    EXPECT_EQ(f.model->settings.digits, before.digits);
    EXPECT_EQ(f.model->settings.dt, before.dt);
    EXPECT_EQ(f.model->settings.substeps, before.substeps);
  }
}

// What the messages ask for is what the dialog takes: display digits of 1
// to 10, in either form, and at least one sub-step a tick; the bounds
// themselves are stored.
TEST(SettingsDialog, TheBoundsTheMessagesNameAreTaken) {
  struct Case {
    bool decimals;  // RadioButton2
    const char* digits;
    const char* substeps;
    // Negative for decimals: 10 typed in Edit4 is stored as -10.
    int stored_digits;
  } cases[] = {
      {false, "10", "1", 10},
      {false, "1", "10000", 1},
      {true, "10", "1", -10},
      {true, "1", "2", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    SettingsFixture f;
    if (c.decimals) f.dialog.RadioButton2Click();
    // The digits go to the edit that belongs to the chosen form.
    E(f.dialog, c.decimals ? SettingsEdit::Edit4 : SettingsEdit::Edit10) = c.digits;
    E(f.dialog, SettingsEdit::Edit2) = c.substeps;
    ASSERT_FALSE(f.dialog.BitBtn1Click());
    EXPECT_EQ(f.model->settings.digits, c.stored_digits);
    EXPECT_EQ(f.model->settings.substeps, std::stoi(c.substeps));
  }
}

// All three faults are present from the start. Each confirm names the first one left, in the order
// scan time, sub-steps, pause time, so -1 in Edit3 is reported only once the other two are valid.
TEST(SettingsDialog, TimingFaultsAreReportedOneAtATimeInOrder) {
  SettingsFixture f;
  E(f.dialog, SettingsEdit::Edit1) = "0";
  E(f.dialog, SettingsEdit::Edit2) = "0";
  E(f.dialog, SettingsEdit::Edit3) = "-1";
  EXPECT_EQ(f.dialog.BitBtn1Click()->focus, SettingsEdit::Edit1);
  E(f.dialog, SettingsEdit::Edit1) = "0.001";
  EXPECT_EQ(f.dialog.BitBtn1Click()->focus, SettingsEdit::Edit2);
  E(f.dialog, SettingsEdit::Edit2) = "10001";
  EXPECT_EQ(f.dialog.BitBtn1Click()->focus, SettingsEdit::Edit2);
  E(f.dialog, SettingsEdit::Edit2) = "10000";  // the limit itself is accepted
  EXPECT_EQ(f.dialog.BitBtn1Click()->focus, SettingsEdit::Edit3);
  // Zero is a valid pause time; it means no pause.
  E(f.dialog, SettingsEdit::Edit3) = "0";
  EXPECT_FALSE(f.dialog.BitBtn1Click());
  EXPECT_EQ(f.model->settings.substeps, 10000);
}

// The window over the settings of a reset experiment, its messages recorded.
struct SettingsWindowFixture {
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scope{&scripted};
  std::unique_ptr<mech::Model> model = mech::NewModel();
  mech::TForm6 form{nullptr, model->settings};
  SettingsWindowFixture() { model->ResetExperiment(); }
};

TEST(SettingsDialogWindow, BindsTheControlsAndStaysOpenOnARefusal) {
  SettingsWindowFixture f;
  auto& scripted = f.scripted;
  auto& model = f.model;
  mech::TForm6& form = f.form;
  // The lambda runs while the dialog is modal, and the call returns the modal result after the
  // dialog has closed.
  int result = mech::ShowModalAndDo(form, [&] {
    EXPECT_EQ(form.Caption(), "实验设置");
    EXPECT_EQ(form.Edit6.Text(), "9.8");
    EXPECT_EQ(form.Edit2.Text(), "100");
    EXPECT_TRUE(form.CheckBox1.Checked());
    EXPECT_TRUE(form.RadioButton1.Checked());
    EXPECT_FALSE(form.Edit4.Enabled());
    // Nothing is typed into Edit4 afterwards, so the 3 digits of the reset experiment are stored
    // as -3.
    form.RadioButton2.Click();
    EXPECT_TRUE(form.Edit4.Enabled());
    EXPECT_FALSE(form.Edit10.Enabled());
    form.Edit1.SetText("0");
    form.BitBtn1.Click();
    EXPECT_TRUE(form.Modal());  // still open
    EXPECT_EQ(form.focused, SettingsEdit::Edit1);
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].text, "实验最小扫描时间必须大于零。");
    EXPECT_EQ(form.Edit1.Text(), "0");  // what was typed stays
    form.Edit1.SetText("0.002");
    form.CheckBox7.Click();
    form.SpeedButton2.Click();  // help text of the sub-steps
    form.BitBtn1.Click();
  });
  EXPECT_EQ(result, ui::kMrOk);
  EXPECT_EQ(model->settings.dt, 0.002);
  EXPECT_EQ(model->settings.line_width, 2);
  EXPECT_EQ(model->settings.digits, -3);
  // One refusal and one help text; the accepted confirm adds no message.
  ASSERT_EQ(scripted.messages.size(), 2u);
  EXPECT_EQ(scripted.messages[1].text, mech::SettingsDialogState::HelpText(2));
}

// Typed and confirmed as a user does it: too many sub-steps keep the dialog
// open on their edit with the message, and the limit closes it.
TEST(SettingsDialogWindow, TypedSubStepsPastTheLimitAreRefusedInTheWindow) {
  SettingsWindowFixture f;
  auto& scripted = f.scripted;
  auto& model = f.model;
  mech::TForm6& form = f.form;
  const int result = mech::ShowModalAndDo(form, [&] {
    TypeOver(form.Edit2, "2000000000");
    Click(form.BitBtn1);
    EXPECT_TRUE(form.Modal());
    // The form's own record of the edit at fault and the control's real keyboard focus are checked
    // separately.
    EXPECT_EQ(form.focused, SettingsEdit::Edit2);
    EXPECT_TRUE(form.Edit2.Focused());
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].text, "每脉扫描次数不能大于10000。");
    EXPECT_EQ(scripted.messages[0].title, "提示");
    // Still the value of the reset experiment: the refused number has not reached the model.
    EXPECT_EQ(model->settings.substeps, 100);
    TypeOver(form.Edit2, "10000");
    Click(form.BitBtn1);
  });
  EXPECT_EQ(result, ui::kMrOk);
  EXPECT_EQ(model->settings.substeps, 10000);
  // Still the one refusal, so confirming at the limit said nothing.
  EXPECT_EQ(scripted.messages.size(), 1u);
}

}  // namespace
