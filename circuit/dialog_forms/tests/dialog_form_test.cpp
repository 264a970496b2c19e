// The dialog windows bind their widgets to the models: every control of a
// model has its widget inside the window, typing and clicking reach the
// model, and the widgets show what the model decided.
#include "circuit/dialog_forms/dialog_form.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "circuit/dialog_forms/properties_binding.h"
#include "circuit/dialog_forms/properties_windows.h"
#include "circuit/dialogs/annotation_dialogs.h"
#include "circuit/dialogs/properties_command.h"
#include "circuit/scene/history.h"
#include "circuit/scene/tests/scene_fixture.h"
#include "platform/sys/interaction.h"
#include "platform/ui/application.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/label.h"
#include "platform/ui/local_loop.h"
#include "platform/ui/memo.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/timer.h"
#include "platform/ui/track_bar.h"
#include "platform/ui/tests/key_press.h"
#include "platform/ui/testing/font_dialog_user.h"

namespace circuit {
namespace {

// Lists the dialogs by hand, so a new member of PropertyDialogs is covered by the tests below once
// it is added here. The pointers lead into the caller's object, which must outlive the list.
std::vector<PropertyDialog*> AllDialogs(PropertyDialogs& d) {
  // The annotations' dialogs live with the annotations; these two stand in.
  static TextDialog text_dialog;
  // Both annotation dialogs are static, so the returned pointers stay valid after the call;
  // whatever one test leaves in them is still there for the next caller.
  static CurveDialog curve_dialog;
  return {&text_dialog,
          &curve_dialog,
          &d.cell,
          &d.pack,
          &d.supply,
          &d.resistor,
          &d.resistance_wire,
          &d.rheostat,
          &d.resistance_box,
          &d.capacitor,
          &d.inductor,
          &d.bulb,
          &d.bell,
          &d.fuse,
          &d.relay,
          &d.motor,
          &d.generator,
          &d.voltmeter,
          &d.ammeter,
          &d.galvanometer,
          &d.signal_source,
          &d.transistor,
          &d.mutual_inductor,
          &d.photocell,
          &d.signal_lamp,
          &d.wire,
          &d.password};
}

// Compares three things for each dialog: the controls its model lists, the widgets its window made
// and the places its layout gives. The two buttons are asked for by name, apart from the model's
// own list.
TEST(DialogForms, EveryControlOfEveryDialogHasItsPlaceInsideItsWindow) {
  PropertyDialogs dialogs;
  for (PropertyDialog* model : AllDialogs(dialogs)) {
    const DialogLayout layout = LayoutOf(model->Form());
    ASSERT_GT(layout.client_width, 0) << model->Form();
    DialogForm form(nullptr, *model);
    for (const auto& [id, state] : model->controls) {
      EXPECT_NE(form.Widget(id), nullptr) << model->Form() << " " << id;
    }
    EXPECT_NE(form.Widget("SpeedButton1"), nullptr) << model->Form();
    EXPECT_NE(form.Widget("SpeedButton2"), nullptr) << model->Form();
    // Each place lies inside its parent; the meters' focus field is kept out of sight on purpose.
    for (const ControlPlace& p : layout.places) {
      if (p.left < 0) continue;
      int width = layout.client_width, height = layout.client_height;
      if (p.parent) {
        // A place with a parent is measured from that parent's corner, so the bounds are the
        // parent's size instead of the window's. The assertion stops the test before a missing
        // parent is dereferenced.
        const ui::Control* parent = form.Widget(p.parent);
        ASSERT_NE(parent, nullptr) << model->Form() << " " << p.parent;
        width = parent->Width();
        height = parent->Height();
      }
      // The left edge is known to be zero or more here, so this check settles the whole horizontal
      // span.
      EXPECT_LE(p.left + p.width, width) << model->Form() << " " << p.id;
      EXPECT_LE(p.top + p.height, height) << model->Form() << " " << p.id;
    }
  }
}

// Gives each test a scripted interaction in place of the real one, so that a refusal's message is
// recorded in ui_.messages instead of waiting for a person.
class BoundForm : public ::testing::Test {
 protected:
  BoundForm() : scoped_(&ui_) {}
  // Declared before scoped_, which takes its address: it is built first and destroyed last, so the
  // scope never refers to a dead object.
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_;
};

TEST_F(BoundForm, TypingRunsTheFilterAndTheButtonsEndTheDialog) {
  CellDialog model;
  DialogForm form(nullptr, model);
  model.internalResistance = 0.5f;
  // The order matters: FormShow turns the model's values into control states, here 0.5 into
  // "0.50", and Push then carries those states to the widgets. Pushing first would show the states
  // from before the value was set.
  model.FormShow();
  form.Push();
  auto* edit = dynamic_cast<ui::Edit*>(form.Widget("Edit1"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Text(), "0.50");
  // The text is replaced by the model's filter, not merely refused: a lone minus becomes "0.2",
  // and the widget must show that answer.
  edit->UserEdit("-");
  EXPECT_EQ(edit->Text(), "0.2");
  // Zero is accepted for a cell but is stored as 1e-12, so the internal resistance does not become
  // exactly zero.
  edit->UserEdit("0");
  dynamic_cast<ui::SpeedButton*>(form.Widget("SpeedButton1"))->Click();
  EXPECT_EQ(form.ModalResult(), ui::kMrOk);
  EXPECT_TRUE(model.accepted);
  EXPECT_FLOAT_EQ(model.internalResistance, 1e-12f);
}

TEST_F(BoundForm, ARefusedOkKeepsTheWindowOpenAndClickedControlsFollowTheModel) {
  BulbDialog model;
  DialogForm form(nullptr, model);
  model.FormShow();
  form.Push();
  EXPECT_FALSE(form.Widget("Edit3")->Visible());
  // The click has to go both ways: the widget tells the model it is checked, and the model's
  // answer brings up Edit3, which was hidden until then. The zero typed there is what makes the OK
  // below refuse.
  dynamic_cast<ui::CheckBox*>(form.Widget("CheckBox1"))->Click();
  EXPECT_TRUE(model.Control("CheckBox1").checked);
  dynamic_cast<ui::Edit*>(form.Widget("Edit3"))->UserEdit("0");
  form.PressOk();
  EXPECT_EQ(form.ModalResult(), ui::kMrNone);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "输入不合理");

  MeterWiringDialog meter(kVoltmeterWiring);
  DialogForm meter_form(nullptr, meter);
  meter.resistanceSetting = 0.0003f;
  meter.FormShow();
  meter_form.Push();
  EXPECT_FALSE(meter_form.Widget("Edit1")->Enabled());
  dynamic_cast<ui::RadioButton*>(meter_form.Widget("RadioButton4"))->Click();
  EXPECT_TRUE(meter_form.Widget("Edit1")->Enabled());
  EXPECT_FALSE(dynamic_cast<ui::RadioButton*>(meter_form.Widget("RadioButton3"))->Checked());
  // The typed number is not stored as it stands: 20000 comes back as a setting of 0.00075. The
  // field accepts typing because RadioButton4 was chosen first; with the preset 0.0003 it was
  // disabled.
  dynamic_cast<ui::Edit*>(meter_form.Widget("Edit1"))->UserEdit("20000");
  meter_form.PressOk();
  EXPECT_NEAR(meter.resistanceSetting, 0.00075, 1e-9);

  RheostatDialog rheostat;
  DialogForm rheostat_form(nullptr, rheostat);
  rheostat.FormShow();
  rheostat_form.Push();
  // The slider counts in hundredths, so position 29 gives a ratio of 0.29. No OK is pressed here:
  // the model follows the slider while it moves.
  dynamic_cast<ui::TrackBar*>(rheostat_form.Widget("TrackBar1"))->SetPosition(29);
  EXPECT_FLOAT_EQ(rheostat.sliderRatio, 0.29f);
}

TEST_F(BoundForm, EnterIsOkAndEscapeIsCancelFromAField) {
  ResistorDialog model;
  DialogForm form(nullptr, model);
  model.resistance = 10;
  model.FormShow();
  form.Push();
  ui::Control& field = *form.Widget("Edit1");
  // A value the OK refuses: Enter leaves the dialog open with the message.
  dynamic_cast<ui::Edit*>(&field)->UserEdit("0");
  PressKey(field, Qt::Key_Return);
  EXPECT_EQ(form.ModalResult(), ui::kMrNone);
  EXPECT_EQ(ui_.messages.size(), 1u);
  dynamic_cast<ui::Edit*>(&field)->UserEdit("47");
  PressKey(field, Qt::Key_Return);
  EXPECT_EQ(form.ModalResult(), ui::kMrOk);
  EXPECT_TRUE(model.accepted);
  EXPECT_FLOAT_EQ(model.resistance, 47);

  // The same window is used for a second round, so the OK left by the first is cleared before the
  // dialog is filled again. The model was accepted a moment ago, and the last check shows that a
  // cancelled round does not keep that answer.
  form.SetModalResult(ui::kMrNone);
  model.FormShow();
  form.Push();
  PressKey(field, Qt::Key_Escape);
  EXPECT_EQ(form.ModalResult(), ui::kMrCancel);
  EXPECT_FALSE(model.accepted);
}

TEST_F(BoundForm, TheResistanceBoxSaysItsCurrentValueInOhms) {
  ResistanceBoxDialog model;
  DialogForm form(nullptr, model);
  model.resistance = 1234.56f;
  model.FormShow();
  form.Push();
  // The sentence is spread over three labels; joining them checks the wording and the two decimals
  // without fixing where one label ends and the next begins.
  auto caption = [&form](const char* id) { return dynamic_cast<ui::Label*>(form.Widget(id))->Caption(); };
  EXPECT_EQ(caption("Label1") + caption("Label2") + caption("Label3"), "当前阻值：1234.56欧姆");
}

// Under a real X server: TORVANE_SHOW_DIALOGS=TForm5,TForm8 (or "all")
// shows those dialogs side by side for TORVANE_SHOW_SECONDS, to be looked at.
TEST(DialogForms, ShowForLooking) {
  const char* which = std::getenv("TORVANE_SHOW_DIALOGS");
  if (which == nullptr) GTEST_SKIP() << "nothing asked to be shown";
  const char* seconds = std::getenv("TORVANE_SHOW_SECONDS");
  PropertyDialogs dialogs;
  std::vector<std::unique_ptr<DialogForm>> forms;
  int x = 0, y = 0, row_height = 0;
  // Commas at both ends let a whole name be matched: ",TForm5," is found in ",TForm5,TForm8," but
  // not in ",TForm52,". A space after a comma in the variable would keep the name behind it from
  // matching.
  const std::string wanted = std::string(",") + which + ",";
  for (PropertyDialog* model : AllDialogs(dialogs)) {
    if (wanted != ",all," && wanted.find(std::string(",") + model->Form() + ",") == std::string::npos)
      continue;
    auto form = std::make_unique<DialogForm>(nullptr, *model);
    model->FormShow();
    form->Push();
    // Starts a new row when the window would pass 1280 across. After windows of 500 and 600, x is
    // 500 + 12 + 600 + 12 = 1124, so one 200 wide goes to the next row, 30 below the tallest
    // window of this one.
    if (x + form->Width() > 1280) {
      x = 0;
      y += row_height + 30;
      row_height = 0;
    }
    form->SetLeft(x);
    form->SetTop(y);
    form->Show();
    x += form->Width() + 12;
    row_height = std::max(row_height, form->Height());
    // The vector owns the windows, which must stay alive until the message loop at the end is
    // over.
    forms.push_back(std::move(form));
  }
  std::unique_ptr<AboutForm> about;
  if (wanted == ",all," || wanted.find(",TForm23,") != std::string::npos) {
    about = std::make_unique<AboutForm>(nullptr);
    about->SetLeft(x);
    about->SetTop(y);
    about->Show();
  }
  ui::Timer done;
  // The timer ends the loop below by terminating the application; without a given number of
  // seconds it fires after 5000 ms.
  done.SetInterval(1000 * (seconds ? std::atoi(seconds) : 5));
  done.on_timer = [] { ui::Application::Instance()->Terminate(); };
  done.SetEnabled(true);
  while (!ui::Application::Instance()->Terminated()) ui::Application::Instance()->ProcessMessages();
}

}  // namespace
}  // namespace circuit

namespace circuit {
namespace {

TEST(PropertiesWindows, TheCommandsDialogIsShownCentredOnTheReleasePoint) {
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scoped(&scripted);
  PropertiesWindows windows(nullptr);
  windows.board_origin = {10, 40};
  // Makes the window ahead of the command. Show will find this same one, so the reference can be
  // used by the posted click and by the position checks afterwards.
  DialogForm& form = windows.FormOf(windows.dialogs.resistor);
  // The dialog ends itself as soon as its loop runs: OK through its button.
  ui::Post([&form] { dynamic_cast<ui::SpeedButton*>(form.Widget("SpeedButton1"))->Click(); });
  // Blocks until the dialog ends, which is why the click was posted beforehand: it runs inside the
  // dialog's own loop. Posted after this call, it would come too late to end it.
  windows.Hooks().show(windows.dialogs.resistor, DialogPlacement{true, {300, 200}, 0});
  EXPECT_TRUE(windows.dialogs.resistor.accepted);
  // The fraction is cut off after the sum, not before: a width of 301 gives 300 - 150.5 + 10 =
  // 159.5, hence 159.
  EXPECT_EQ(form.Left(), static_cast<int>(300 - form.Width() * 0.5 + 10));
  EXPECT_EQ(form.Top(), static_cast<int>(200 - form.Height() * 0.5 + 40));

  // Closed by its frame after a refused OK: nothing accepted.
  ui::Post([&form] {
    dynamic_cast<ui::Edit*>(form.Widget("Edit1"))->UserEdit("0");
    form.PressOk();
    form.Close();
  });
  // The model still carries the acceptance from the first showing, so the check below also proves
  // that a new showing clears it. With no owner and no position, Show chooses no place of its own.
  windows.Show(windows.dialogs.resistor, DialogPlacement{});
  EXPECT_FALSE(windows.dialogs.resistor.accepted);
  ASSERT_EQ(scripted.messages.size(), 1u);
  EXPECT_EQ(scripted.messages[0].text, "阻值不能为0");
}

// The box's password, which the command does not place, opens over the
// middle of the main window, not at the screen's corner over its menu.
TEST(PropertiesWindows, ThePasswordOpensOverTheMiddleOfTheWindow) {
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scoped(&scripted);
  ui::Form main;
  main.SetClientSize(900, 600);
  main.SetLeft(200);
  main.SetTop(150);
  main.Show();
  PropertiesWindows windows(&main);
  DialogForm& form = windows.FormOf(windows.dialogs.password);
  QRect shown;
  ui::Post([&] {
    // Measured while the dialog is open, before the cancel closes it. The qualified call is needed
    // because DialogForm's Widget, which takes an id, hides the base's Widget without arguments.
    shown = form.ui::Form::Widget()->frameGeometry();
    form.PressCancel();
  });
  windows.Show(windows.dialogs.password, DialogPlacement{});
  const QRect window = main.Widget()->frameGeometry();
  EXPECT_NEAR(shown.center().x(), window.center().x(), 2);
  EXPECT_NEAR(shown.center().y(), window.center().y(), 2);
  // Rules out the window's top edge, where the menu is. The main window is 600 high, so its middle
  // lies about 300 below its top, well past the 100 asked for.
  EXPECT_GT(shown.top(), window.top() + 100);
}

// The about box's separator is an etched line across the box between the
// maker's line and the link, as the box draws it: not a dot in its middle.
TEST(PropertiesWindows, TheAboutBoxsSeparatorRunsAcrossTheBox) {
  AboutForm about(nullptr);
  about.Show();
  const QImage shot = about.Widget()->grab().toImage();
  // The scan below reads rows 94 to 109, so the picture must have at least 110 of them.
  ASSERT_GE(shot.height(), 110);
  // The rows between the maker's line (ending at 92) and the link (from 112):
  // the widest run of pixels off the box's ground.
  const QRgb ground = shot.pixel(4, 96);
  // Two measures describe the line: widest is the largest number of marked pixels in one row, and
  // rows is how many rows have a mark at all.
  int widest = 0, rows = 0;
  for (int y = 94; y < 110; ++y) {
    int marked = 0;
    for (int x = 0; x < shot.width(); ++x) marked += shot.pixel(x, y) != ground;
    widest = std::max(widest, marked);
    rows += marked > 0;
  }
  // The separator is set 328 wide and 2 high, starting at x = 16. Asking for 300 rejects a dot or
  // a short stroke, and the limit of 4 rows rejects a block or a frame. The ground colour was read
  // at x = 4, to the left of the line.
  EXPECT_GE(widest, 300);
  EXPECT_LE(rows, 4);
}

// The text dialog's font button is the large bold letter "A", beside the
// dialog's plain captions.
TEST(DialogForms, TheTextDialogsFontButtonIsALargeBoldA) {
  TextDialog model;
  DialogForm form(nullptr, model);
  // Despite its id, Label1 is a button in this dialog, so the cast is part of what is tested.
  auto* letter = dynamic_cast<ui::SpeedButton*>(form.Widget("Label1"));
  auto* ok = dynamic_cast<ui::SpeedButton*>(form.Widget("SpeedButton1"));
  ASSERT_NE(letter, nullptr);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(letter->Caption(), "A");
  const QFontInfo shown(letter->Widget()->font());
  EXPECT_TRUE(shown.bold());
  // Half as large again as the buttons' captions at least.
  EXPECT_GE(shown.pixelSize() * 2, QFontInfo(ok->Widget()->font()).pixelSize() * 3);
}

TEST(PropertiesWindows, TheAboutBoxOpensTheMakersPage) {
  // Records the page that would be opened, so the click below is checked without starting a
  // browser.
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scoped(&scripted);
  AboutForm about(nullptr);
  EXPECT_EQ(about.Caption(), "关于QuillmarkTorvane电学");
  about.Label1Click();
  EXPECT_EQ(scripted.shell_opens, std::vector<std::string>{AboutBox::kHomePage});
}

}  // namespace
}  // namespace circuit

namespace circuit {
namespace {

class WindowedCommand : public testing::SceneTest {};

TEST_F(WindowedCommand, TheResistorsWindowChangesTheSolvedCurrent) {
  // Cell and resistor are joined into one closed loop, so the same current flows through both
  // wires and reading the one that leads back is enough.
  Graphics_Entity* cell = PlaceComponent(*manager_, 1, Cell("电池1", 1.5, 0.1), 120, 120);
  auto* resistor = Resistor("电阻1", 10);
  Graphics_Entity* picture = PlaceComponent(*manager_, 8, resistor, 360, 260);
  JoinTerminals(*manager_, *cell, 2, *picture, 1);
  Graphics_Line* back = JoinTerminals(*manager_, *picture, 2, *cell, 1);

  PropertiesWindows windows(nullptr);
  PropertiesHooks hooks = windows.Hooks();
  // Stands in for picking on the board: the command needs both the picture and its model as the
  // current element, and here they are set directly.
  hooks.pick = [&] {
    manager_->currentEntity = picture;
    manager_->currentModel = resistor;
  };
  int undo_entries = 0;
  hooks.record_undo = [&](Circuit_Impl*, Graphics_Impl*) { ++undo_entries; };
  DialogForm& form = windows.FormOf(windows.dialogs.resistor);
  ui::Post([&form] {
    dynamic_cast<ui::Edit*>(form.Widget("Edit1"))->UserEdit("20");
    dynamic_cast<ui::SpeedButton*>(form.Widget("SpeedButton1"))->Click();
  });
  EXPECT_EQ(RunPropertiesCommand(*manager_, windows.dialogs, 400, 300, hooks), PropertiesOutcome::Applied);
  EXPECT_EQ(resistor->GetResistance(), 20.0);
  EXPECT_EQ(undo_entries, 1);
  // The cell's 0.1 is in series with the new 20, giving 1.5 / 20.1, about 0.0746; with the old 10
  // it would be 1.5 / 10.1, about 0.1485. The sign depends on the direction along the wire, so the
  // size alone is compared.
  EXPECT_NEAR(std::fabs(back->GetWire()->CurrentValue()), 1.5 / 20.1, 1e-9);
}

}  // namespace
}  // namespace circuit

namespace circuit {
namespace {

// The font button opens the toolkit's own dialog; confirmed without a
// choice, the text keeps its font as 确定 alone keeps it, face and all.
TEST(TextDialogWindow, TheFontConfirmedWithoutAChoiceStaysAsItWas) {
  // Answers the font dialogs in place of a person and is made before the first click, since the
  // dialog opens during it. Its final count of three shows that each font really went through the
  // dialog.
  ui::testing::FontDialogUser user;
  // Heights in pixels are not always whole points: at 96 dots per inch 16 pixels are 12 points,
  // but 11 are 8.25 and 13 are 9.75. A trip through the dialog that rounded to points would change
  // the last two.
  for (const auto& [name, height, style] : {std::tuple("宋体", -16, 0u), std::tuple("MS Sans Serif", -11, 0u),
                                            std::tuple("黑体", -13, unsigned(gfx::kFontBold | gfx::kFontItalic))}) {
    SCOPED_TRACE(name);
    gfx::Font font;
    font.name = name;
    font.SetHeight(height);
    font.style = style;
    font.color = gfx::clBlue;
    font.charset = 134;
    TextDialog model;
    DialogForm form(nullptr, model);
    model.editing = true;
    model.lines = {"U={U1}"};
    model.font = font;
    model.FormShow();
    form.Push();
    dynamic_cast<ui::SpeedButton*>(form.Widget("Label1"))->Click();
    form.PressOk();
    EXPECT_EQ(form.ModalResult(), ui::kMrOk);
    EXPECT_EQ(model.font, font);
  }
  EXPECT_EQ(user.Shown().size(), 3u);
}

TEST(TextDialogWindow, AChosenVariableGoesInAtTheMemosCaret) {
  TextDialog model;
  DialogForm form(nullptr, model);
  model.SetVariableEntries({"t(时间)", "U1(电压)"});
  model.FormShow();
  form.Push();
  auto* memo = dynamic_cast<ui::Memo*>(form.Widget("Memo1"));
  ASSERT_NE(memo, nullptr);
  memo->SetText("U=  V");
  // An empty selection after the second character puts the caret just behind "U=", ahead of the
  // two spaces.
  memo->SetSelection(2, 0);
  // Index 1 is the second entry, "U1(电压)". What goes into the text is the name without its
  // bracketed note, wrapped in braces: {U1}.
  dynamic_cast<ui::ComboBox*>(form.Widget("ComboBox1"))->Select(1);
  EXPECT_EQ(memo->Text(), "U={U1}  V");
  form.PressOk();
  EXPECT_EQ(form.ModalResult(), ui::kMrOk);
  EXPECT_EQ(model.lines, std::vector<std::string>{"U={U1}  V"});
}

}  // namespace
}  // namespace circuit

namespace circuit {
namespace {

// Runs the whole chain as BindProperties joins it: the board's command, the scene's pick, the
// dialog and the undo entry. The command test above fills those hooks by hand instead.
TEST_F(WindowedCommand, TheBoardsPropertiesItemChangesTheElementWithAnUndoEntry) {
  CommandHistoryManager history;
  manager_->SetHistory(&history);
  auto* resistor = Resistor("电阻1", 10);
  Graphics_Entity* picture = PlaceComponent(*manager_, 8, resistor, 360, 260);
  const gfx::Point at = picture->GetPosition();
  // The middle of the picture is used both for the selection and as the release point, so the
  // command meets the resistor that was just selected.
  const int x = at.x + picture->Width() / 2, y = at.y + picture->Height() / 2;
  ASSERT_TRUE(manager_->SelectAt(x, y));

  PropertiesWindows windows(nullptr);
  BoardInput board(*manager_, nullptr);
  int repaints = 0;
  board.repaint = [&] { ++repaints; };
  BindProperties(windows, *manager_, board);
  // Set by hand because no mouse button is released here; the callback reads these when the
  // command runs, so setting them after the binding is early enough.
  board.lastUpX = x;
  board.lastUpY = y;
  DialogForm& form = windows.FormOf(windows.dialogs.resistor);
  ui::Post([&form] {
    dynamic_cast<ui::Edit*>(form.Widget("Edit1"))->UserEdit("20");
    dynamic_cast<ui::SpeedButton*>(form.Widget("SpeedButton1"))->Click();
  });
  board.Run(BoardCommand::Properties);
  EXPECT_EQ(resistor->GetResistance(), 20.0);
  // Must hold before Undo is called: with exactly one entry, a single undo has to bring back the
  // original 10.
  ASSERT_EQ(history.undoList.size(), 1u);
  EXPECT_GT(repaints, 0);
  history.Undo();
  EXPECT_EQ(resistor->GetResistance(), 10.0);
  // The history is a local of this test while the manager belongs to the fixture and lives longer,
  // so the pointer is taken back before the history is destroyed.
  manager_->SetHistory(nullptr);
}

}  // namespace
}  // namespace circuit
