// The property dialogs driven as a user drives them: typing runs each
// field's filter, OK reads, checks and substitutes, Cancel and a close by
// the frame hand nothing over. Expected texts and values are the dialogs'
// documented ones, not read back from the code.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "circuit/dialogs/device_dialogs.h"
#include "circuit/dialogs/machine_dialogs.h"
#include "circuit/dialogs/meter_dialogs.h"
#include "circuit/dialogs/passive_dialogs.h"
#include "circuit/dialogs/resistor_dialogs.h"
#include "circuit/dialogs/small_dialogs.h"
#include "circuit/dialogs/source_dialogs.h"
#include "platform/sys/interaction.h"

namespace circuit {
namespace {

// Runs the property dialogs without a window. A test sets a dialog's members, calls FormShow to
// fill the controls from them, acts through UserEdit, UserClick, UserMove or UserSelect, and then
// presses OK with SpeedButton1Click or Cancel with SpeedButton2Click. OK returns false when it
// refuses the input, and only an OK that succeeds writes the checked values for the test to
// compare. Message boxes land in ui_.messages and pile up through a test unless cleared, so a
// comparison near the end also proves that the steps before it were silent. Many tests show one
// dialog object several times, because its controls keep their state between showings.
class DialogTest : public ::testing::Test {
 protected:
  DialogTest() : scoped_(&ui_) {}
  // The texts of the message boxes shown so far.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& m : ui_.messages) out.push_back(m.text);
    return out;
  }
  // Must stay declared before scoped_: members are built in this order and destroyed in reverse,
  // so the recorder exists for as long as scoped_ refers to it.
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_;
};

// ---- the field filters -----------------------------------------------------

struct FilterCase {
  const char* what;
  // A factory and not a finished dialog, so each case starts from freshly shown defaults and no
  // typed text carries over.
  std::function<std::unique_ptr<PropertyDialog>()> make;
  const char* field;
  const char* typed;
  // The field's text after typing, compared as text: "1" and "1.0" are different results here.
  const char* kept;
};

std::unique_ptr<PropertyDialog> Shown(std::unique_ptr<PropertyDialog> d) {
  d->FormShow();
  return d;
}

// The arguments are captured by copy, so the factory can run after this call has ended. The meter
// wirings are passed with std::cref, which makes the lambda copy a reference and not the wiring
// object.
template <class D, class... A>
std::function<std::unique_ptr<PropertyDialog>()> Make(A... args) {
  return [=] { return Shown(std::make_unique<D>(args...)); };
}

TEST_F(DialogTest, EveryNumberFieldKeepsWhatItTakesAndReplacesTheRestAtOnce) {
  // The same input can end differently by field: an emptied bell resistance turns back into "10",
  // while an emptied relay coil stays empty and is left for OK to judge. The replacement can also
  // depend on what was wrong, as with the lamp resistance: "1" for text that is no number, "1.0"
  // for a number out of range. 1e39 is rejected because the largest single is about 3.4e38.
  const FilterCase cases[] = {
      {"cell: a letter", Make<CellDialog>(), "Edit1", "a", "0.2"},
      {"cell: a minus sign", Make<CellDialog>(), "Edit1", "-", "0.2"},
      {"cell: beyond single precision", Make<CellDialog>(), "Edit1", "1e39", "0.2"},
      {"cell: emptied", Make<CellDialog>(), "Edit1", "", ""},
      {"cell: a number", Make<CellDialog>(), "Edit1", "0.35", "0.35"},
      {"pack: no cells", Make<PackDialog>(), "Edit2", "0", "4"},
      {"pack: a decimal point", Make<PackDialog>(), "Edit2", "6.", "4"},
      {"pack: six cells", Make<PackDialog>(), "Edit2", "6", "6"},
      {"supply: a letter", Make<SupplyDialog>(), "Edit1", "x", "20.0"},
      {"resistor: negative", Make<ResistorDialog>(), "Edit1", "-5", "100"},
      {"capacitor: negative", Make<CompanionDialog>(CompanionDialog::Kind::Capacitor), "Edit1", "-1", "0.1"},
      {"bell resistance: emptied", Make<BellDialog>(), "Edit2", "", "10"},
      {"bell resistance: 0 typed first", Make<BellDialog>(), "Edit2", "0", "10"},
      {"bell resistance: above 1e10", Make<BellDialog>(), "Edit2", "2e10", "10"},
      {"relay coil: emptied", Make<RelayDialog>(), "Edit2", "", ""},
      {"relay coil: 0 typed first", Make<RelayDialog>(), "Edit2", "0", "2.0"},
      {"relay coil: 1e-6", Make<RelayDialog>(), "Edit2", "0.000001", "0.000001"},
      {"signal: negative Q stays", Make<SignalSourceDialog>(), "Edit3", "-2", "-2"},
      {"signal: negative A", Make<SignalSourceDialog>(), "Edit1", "-2", "1.0"},
      {"transistor: a letter", Make<TransistorDialog>(), "Edit1", "b", "30"},
      {"mutual inductor: coupling 1.5", Make<MutualInductorDialog>(), "Edit3", "1.5", "0.1"},
      {"lamp resistance: no number", Make<SignalLampDialog>(), "Edit1", "abc", "1"},
      {"lamp resistance: out of range", Make<SignalLampDialog>(), "Edit1", "0", "1.0"},
      {"lamp current: no number", Make<SignalLampDialog>(), "Edit2", "abc", "1E-6"},
      {"lamp current: out of range", Make<SignalLampDialog>(), "Edit2", "2e10", "0.000001"},
      {"wire: negative width", Make<WireDialog>(), "Edit1", "-3", "2"},
      {"wire: width with a point passes", Make<WireDialog>(), "Edit1", "2.5", "2.5"},
      {"voltmeter: above 1e20", Make<MeterWiringDialog>(std::cref(kVoltmeterWiring)), "Edit1", "1e21",
       "50000"},
      {"ammeter: 2000", Make<MeterWiringDialog>(std::cref(kAmmeterWiring)), "Edit1", "2000", "0.3333"},
      {"password: anything", Make<PasswordDialog>(), "Edit1", " Ab 1-", " Ab 1-"},
  };
  for (const FilterCase& c : cases) {
    std::unique_ptr<PropertyDialog> d = c.make();
    // The meter's resistance field is live only in resistance mode.
    if (d->controls.count("RadioButton4")) d->UserClick("RadioButton4");
    d->UserEdit(c.field, c.typed);
    EXPECT_EQ(d->Text(c.field), c.kept) << c.what;
  }
  // The filters in this table correct the field without a message box. The time step filter of
  // CompanionDialog, tested further down, does warn.
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(DialogTest, TheGalvanometerFieldsFallBackToTheMembersTheyShow) {
  GalvanometerDialog d;
  d.internalResistance = 0.5f;
  d.scaleFactor = 4.0f;
  d.FormShow();
  EXPECT_EQ(d.Text("Edit1"), "0.500000");
  // The field shows the reciprocal of scaleFactor: 1 / 4.0 = 0.25. The fallback text after a bad
  // entry is formatted differently from the first showing, "0.25" against "0.2500".
  EXPECT_EQ(d.Text("Edit2"), "0.2500");
  d.UserEdit("Edit1", "-1");
  EXPECT_EQ(d.Text("Edit1"), "0.5");
  d.UserEdit("Edit2", "x");
  EXPECT_EQ(d.Text("Edit2"), "0.25");
  d.UserEdit("Edit2", "");
  EXPECT_EQ(d.Text("Edit2"), "");
}

// ---- OK, Cancel and closing ------------------------------------------------

TEST_F(DialogTest, ARefusedOkClosedByTheFrameHandsNothingOver) {
  BulbDialog d;
  d.FormShow();
  d.UserEdit("Edit2", "0");
  EXPECT_FALSE(d.SpeedButton1Click());
  EXPECT_EQ(Messages(), std::vector<std::string>{"输入不合理"});
  EXPECT_EQ(ui_.messages[0].title, "提示");
  EXPECT_EQ(ui_.messages[0].icon, sys::Icon::Error);
  // Closed stands for the window going away by whatever route. After a refused OK it must leave
  // accepted false, or the caller would apply values that never passed the check.
  d.Closed();
  EXPECT_FALSE(d.accepted);

  // An OK that closes stays accepted through the close.
  d.FormShow();
  EXPECT_TRUE(d.SpeedButton1Click());
  d.Closed();
  EXPECT_TRUE(d.accepted);
  // Cancel after an OK that was refused.
  d.FormShow();
  d.UserEdit("Edit1", "0");
  d.SpeedButton1Click();
  d.SpeedButton2Click();
  d.Closed();
  EXPECT_FALSE(d.accepted);
}

TEST_F(DialogTest, AnEmptyFieldAtOkShowsTheConversionErrorAndStaysOpen) {
  FuseDialog d;
  d.FormShow();
  d.UserEdit("Edit1", "");
  // The filter lets this field be empty, so the missing number comes to light only when OK
  // converts the text. The failure becomes a message and a false return, and does not leave the
  // call as an exception.
  EXPECT_FALSE(d.SpeedButton1Click());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "缺少数值：此处为空");
  EXPECT_EQ(ui_.messages[0].icon, sys::Icon::Error);
  d.Closed();
  EXPECT_FALSE(d.accepted);
}

TEST_F(DialogTest, ValuesThatShowAsZeroComeBackUnchangedOnAnUnchangedOk) {
  CompanionDialog cap(CompanionDialog::Kind::Capacitor);
  cap.value = 2e-9f;
  cap.FormShow();
  EXPECT_EQ(cap.Text("Edit1"), "0.00000000");
  // Reading "0.00000000" back would give 0, and the zero rule would then turn 2e-9 into 0.1. OK
  // therefore has to keep the member when the text has not been changed.
  ASSERT_TRUE(cap.SpeedButton1Click());
  EXPECT_FLOAT_EQ(cap.value, 2e-9f);

  ResistorDialog r;
  r.resistance = 0.004f;
  r.FormShow();
  EXPECT_EQ(r.Text("Edit1"), "0.00");
  ASSERT_TRUE(r.SpeedButton1Click());
  EXPECT_FLOAT_EQ(r.resistance, 0.004f);
  EXPECT_TRUE(ui_.messages.empty());

  // A 0 typed is a 0 and gets the dialog's rule.
  cap.FormShow();
  cap.UserEdit("Edit1", "0");
  ASSERT_TRUE(cap.SpeedButton1Click());
  EXPECT_FLOAT_EQ(cap.value, 0.1f);
  r.FormShow();
  r.UserEdit("Edit1", "0");
  EXPECT_FALSE(r.SpeedButton1Click());
  // One message in all: the capacitor replaced its typed 0 with 0.1 silently, while the resistor
  // refused its own.
  EXPECT_EQ(Messages(), std::vector<std::string>{"阻值不能为0"});
}

// ---- each dialog's OK ------------------------------------------------------

TEST_F(DialogTest, SourcesShowTheirFormatsAndSubstituteAZeroResistance) {
  CellDialog cell;
  cell.SetCellType("9伏干电池", "电压值：9伏");
  cell.internalResistance = 0.5f;
  cell.FormShow();
  EXPECT_EQ(cell.caption, "9伏干电池");
  EXPECT_EQ(cell.Text("Label1"), "电压值：9伏");
  EXPECT_EQ(cell.Text("Edit1"), "0.50");
  cell.UserEdit("Edit1", "0");
  ASSERT_TRUE(cell.SpeedButton1Click());
  EXPECT_FLOAT_EQ(cell.internalResistance, 1e-12f);

  // Six 1.5 V cells of 0.1 ohm: 9 V and 0.6 ohm; the sign of the voltage
  // the pack had is kept.
  PackDialog pack;
  pack.cellVoltage = 1.5f;
  pack.emf = -6.0f;
  pack.internalResistance = 0.8f;
  pack.FormShow();
  // The pack stores totals and the dialog shows cells: 6.0 V / 1.5 V gives 4 cells, and 0.8 ohm /
  // 4 gives 0.20 ohm each. OK multiplies back with the new count.
  EXPECT_EQ(pack.Text("Edit2"), "4");
  EXPECT_EQ(pack.Text("Edit1"), "0.20");
  pack.UserEdit("Edit2", "6");
  pack.UserEdit("Edit1", "0.1");
  ASSERT_TRUE(pack.SpeedButton1Click());
  EXPECT_FLOAT_EQ(pack.emf, -9.0f);
  EXPECT_NEAR(pack.internalResistance, 0.6, 1e-6);

  // The supply likewise: its voltage shows without sign and keeps it.
  SupplyDialog supply;
  supply.emf = -12;
  supply.FormShow();
  EXPECT_EQ(supply.Text("Edit1"), "12");
  supply.UserEdit("Edit1", "15");
  ASSERT_TRUE(supply.SpeedButton1Click());
  EXPECT_EQ(supply.emf, -15.0f);
  supply.emf = 20;
  supply.internalResistance = 0.2f;
  supply.FormShow();
  EXPECT_EQ(supply.Text("Edit1"), "20");
  EXPECT_EQ(supply.Text("Edit2"), "0.2");  // the single's digits, not its double's
  supply.UserEdit("Edit1", "0");
  supply.UserEdit("Edit2", "0");
  ASSERT_TRUE(supply.SpeedButton1Click());
  // A voltage of 0 is accepted as typed, while a resistance of 0 becomes 1e-12 and so never
  // reaches the element as zero.
  EXPECT_EQ(supply.emf, 0.0f);
  EXPECT_FLOAT_EQ(supply.internalResistance, 1e-12f);
}

TEST_F(DialogTest, TheResistanceWireComputesAndRefusesABadCrossSection) {
  ResistanceWireDialog d;
  d.FormShow();
  d.UserEdit("Edit1", "1e-6");
  d.UserEdit("Edit2", "1");
  d.UserEdit("Edit3", "1e-6");
  d.UserClick("BitBtn1");
  // Resistance is Edit1 times Edit2 over the cross-section in Edit3: 1e-6 * 1 / 1e-6 = 1. BitBtn1
  // shows the result without closing the dialog.
  EXPECT_EQ(d.Text("Label9"), "1.0000欧姆");
  d.UserEdit("Edit3", "0");
  EXPECT_FALSE(d.SpeedButton1Click());
  EXPECT_EQ(Messages(), std::vector<std::string>{"截面积输入有误"});
  d.UserEdit("Edit3", "2e-6");
  // OK computes for itself, with no new press of BitBtn1: 1e-6 * 1 / 2e-6 = 0.5. The dialog stays
  // usable after the refusal before it.
  ASSERT_TRUE(d.SpeedButton1Click());
  EXPECT_FLOAT_EQ(d.resistance, 0.5f);
  EXPECT_NEAR(d.area, 2e-6, 1e-12);
}

// The bar stands at the element's ratio to the nearest percent, as the
// board's label says it (0.96f, a hair short of 0.96, counts as 96; the
// element's 0.2749999998 as 27 though its float 0.27500001 is past the
// half), the label says where the bar stands, and only the user's move of
// the bar changes the ratio: an opening keeps the stored one however far
// the bar has to move for it.
TEST_F(DialogTest, TheRheostatSliderStoresHundredthsAndKeepsAnUnmovedRatio) {
  RheostatDialog d;
  d.FormShow();
  d.UserMove("TrackBar1", 29);
  EXPECT_FLOAT_EQ(d.sliderRatio, 0.29f);
  EXPECT_EQ(d.Text("Label2"), "29");

  struct Case {
    double held;
    int bar;
  } cases[] = {{0.96, 96},         {0.9, 90},           {0.29, 29},           {0.57, 57},  {0.505, 51},
               {0.2574999998, 26}, {0.2749999998, 27},  {0.2549999998, 25},   {0.994, 99}, {0.999, 100},
               {0.0, 0},           {1.0, 100},          {0.01, 1},            {0.0049, 0}, {0.96, 96}};
  // The bar is parked at two different places before each opening, so FormShow usually has to move
  // it. That move must not be taken for the user's and write a rounded ratio.
  for (const int from : {50, 10}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.held << " from " << from);
      d.UserMove("TrackBar1", from);
      const float stored = static_cast<float>(c.held);
      d.sliderRatio = stored;
      d.heldRatio = c.held;
      d.FormShow();
      EXPECT_EQ(d.Control("TrackBar1").position, c.bar);
      EXPECT_EQ(d.Text("Label2"), std::to_string(c.bar));
      ASSERT_TRUE(d.SpeedButton1Click());
      // Compared exactly and not within a tolerance: 0.505 shows as 51, yet OK must hand back
      // 0.505f and not 0.51f.
      EXPECT_EQ(d.sliderRatio, stored);
    }
  }
  // A ratio set without its element's is shown as it is.
  d.heldRatio = 0.5;
  d.sliderRatio = 0.96f;
  d.FormShow();
  EXPECT_EQ(d.Control("TrackBar1").position, 96);

  d.UserEdit("Edit1", "0");
  EXPECT_FALSE(d.SpeedButton1Click());
  EXPECT_EQ(Messages(), std::vector<std::string>{"阻值不能为0"});
}

TEST_F(DialogTest, TheResistanceBoxDialsTurnByTheirButtons) {
  using B = ResistanceBoxDialog;
  B d;
  d.resistance = 1234.56f;
  d.FormShow();
  // Digits run from the hundredths up to the thousands, so 1234.56 is held as 6, 5, 4, 3, 2, 1.
  // The dial numbers used below follow the same order.
  EXPECT_EQ(d.digits, (std::array<int, 6>{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(d.Text("Label2"), "1234.56");

  auto centre = [](int dial) {
    return gfx::Point{B::kDialOrigins[dial].x + B::kDialCentre.x, B::kDialOrigins[dial].y + B::kDialCentre.y};
  };
  d.resistance = 9000.0f;
  d.FormShow();
  // The upper-left dial (hundredths) at 0, a left press: 9.
  d.MouseDown("Image1", true, centre(0).x, centre(0).y);
  // A left press turns a dial down by one and a right press up by one, wrapping between 0 and 9
  // without carrying into the next dial. Here 0 wraps to 9 and adds 0.09; below, the thousands
  // wrap from 9 to 0 and take off the whole 9000.
  EXPECT_NEAR(d.resistance, 9000.09, 1e-3);
  // The lower-right dial (thousands) at 9, a right press: 0.
  d.MouseDown("Image1", false, centre(5).x, centre(5).y);
  EXPECT_NEAR(d.resistance, 0.09, 1e-4);
  EXPECT_EQ(d.Text("Label2"), "0.09");
  // Between the dials nothing turns.
  d.MouseDown("Image1", true, 2, 2);
  EXPECT_NEAR(d.resistance, 0.09, 1e-4);
  // The pointer of a dial is drawn in red from its digit's tip.
  const gfx::Bitmap* shown = d.Picture("Image1");
  ASSERT_NE(shown, nullptr);
  // Dial 0 now stands at 9, hence tip 9. The sample is taken halfway from the tip to the centre,
  // well inside the pointer's line. No dial origin is added, which relies on dial 0 lying at the
  // picture's corner.
  const gfx::Point tip0 = B::kPointerTips[9];
  EXPECT_EQ(shown->Pixel(tip0.x + (B::kDialCentre.x - tip0.x) / 2, tip0.y + (B::kDialCentre.y - tip0.y) / 2),
            gfx::Rgb(255, 0, 0));
}

struct CompanionCase {
  CompanionDialog::Kind kind;
  const char* value;
  const char* step;
  // What the members hold after OK, which differs from the typed text when a 0 was replaced.
  float value_back;
  float step_back;
};

TEST_F(DialogTest, CapacitorAndInductorSubstituteZerosAndWarnOfASlowStep) {
  const CompanionCase cases[] = {
      {CompanionDialog::Kind::Capacitor, "0", "0", 0.1f, 0.1f},
      {CompanionDialog::Kind::Inductor, "0", "0", 0.1f, 0.1f},
      {CompanionDialog::Kind::Capacitor, "0.002", "0.01", 0.002f, 0.01f},
      {CompanionDialog::Kind::Inductor, "3", "0.5", 3.0f, 0.5f},
  };
  for (const CompanionCase& c : cases) {
    CompanionDialog d(c.kind);
    d.FormShow();
    d.UserEdit("Edit1", c.value);
    // The step field is hidden until CheckBox1 is ticked, as checked below, but UserEdit reaches
    // it anyway, and both its filter and OK still work on it.
    d.UserEdit("Edit2", c.step);
    ASSERT_TRUE(d.SpeedButton1Click());
    EXPECT_FLOAT_EQ(d.value, c.value_back);
    EXPECT_FLOAT_EQ(d.timeStep, c.step_back);
  }
  // A step of 0 is below 0.001 too: warned of, then substituted.
  EXPECT_EQ(Messages(), std::vector<std::string>(2, "现在的步长可能会导致计算过慢或偏差过大"));
  ui_.messages.clear();

  CompanionDialog d(CompanionDialog::Kind::Capacitor);
  EXPECT_EQ(d.caption, "电容");
  d.timeStep = 0.0001f;
  d.FormShow();  // showing the step runs its filter
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "现在的步长可能会导致计算过慢或偏差过大");
  EXPECT_EQ(ui_.messages[0].title, "警告");
  EXPECT_EQ(ui_.messages[0].icon, sys::Icon::Warning);
  EXPECT_FALSE(d.Control("Edit2").visible);
  d.UserClick("CheckBox1");
  EXPECT_TRUE(d.Control("Edit2").visible);
  d.UserEdit("Edit2", "60");
  // A large step warns too, which brings the count to two. The warning only informs: the field
  // keeps the 60.
  EXPECT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(d.Text("Edit2"), "60");
}

TEST_F(DialogTest, BulbBellFuseAndRelayRefuseTheirSmallValues) {
  BulbDialog bulb;
  bulb.FormShow();
  bulb.UserEdit("Edit3", "0");  // not ticked: not applied, not checked
  ASSERT_TRUE(bulb.SpeedButton1Click());
  EXPECT_FALSE(bulb.setMaxCurrent);
  bulb.FormShow();
  bulb.UserClick("CheckBox1");
  bulb.UserEdit("Edit3", "0");
  EXPECT_FALSE(bulb.SpeedButton1Click());
  bulb.UserEdit("Edit3", "0.5");
  ASSERT_TRUE(bulb.SpeedButton1Click());
  EXPECT_TRUE(bulb.setMaxCurrent);
  EXPECT_FLOAT_EQ(bulb.maxCurrent, 0.5f);
  bulb.FormShow();
  EXPECT_TRUE(bulb.Control("CheckBox1").checked);  // kept from the last use

  BellDialog bell;
  bell.FormShow();
  EXPECT_EQ(bell.Text("Edit2"), "10");  // 0.0000 at the first showing is replaced
  bell.UserEdit("Edit1", "0");
  // Zero and too small are separate cases: a 0 is replaced with 0.1 and accepted, while 0.0000005
  // is refused below. The relay follows the same pattern with 0.001, but the fuse refuses even a
  // 0.
  ASSERT_TRUE(bell.SpeedButton1Click());
  EXPECT_FLOAT_EQ(bell.startCurrent, 0.1f);
  bell.FormShow();
  bell.UserEdit("Edit1", "0.0000005");
  EXPECT_FALSE(bell.SpeedButton1Click());

  FuseDialog fuse;
  fuse.FormShow();
  fuse.UserEdit("Edit1", "0");
  EXPECT_FALSE(fuse.SpeedButton1Click());

  RelayDialog relay;
  relay.FormShow();
  EXPECT_EQ(relay.Text("Edit2"), "2.0");
  relay.UserEdit("Edit1", "0");
  ASSERT_TRUE(relay.SpeedButton1Click());
  EXPECT_FLOAT_EQ(relay.pullInCurrent, 0.001f);
  relay.FormShow();
  relay.UserEdit("Edit1", "0.0000001");
  EXPECT_FALSE(relay.SpeedButton1Click());

  // One message per refusal, in the order of the dialogs above; the replaced zeros add none.
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"输入不合理", "起震电流太小了", "最大电流太小了", "吸合电流太小了"}));
}

TEST_F(DialogTest, MotorAndGeneratorSlidersGiveTheirSteps) {
  MotorDialog motor;
  motor.coilTurns = 170;
  motor.FormShow();
  // The motor slider stands for 150 + 10 * position: 170 is position 2, and position 10 gives 250.
  EXPECT_EQ(motor.Control("TrackBar1").position, 2);
  motor.UserMove("TrackBar1", 10);
  ASSERT_TRUE(motor.SpeedButton1Click());
  EXPECT_EQ(motor.coilTurns, 250);

  GeneratorDialog gen;
  gen.speed = 0.1f;
  gen.fieldStrength = 240;
  gen.direction = -1;
  gen.FormShow();
  EXPECT_TRUE(gen.Control("RadioButton2").checked);
  gen.UserMove("TrackBar1", 10);
  gen.UserMove("TrackBar2", 0);
  ASSERT_TRUE(gen.SpeedButton1Click());
  // The speed slider stands for 0.02 + 0.02 * position, so position 10 is 0.22. The sign comes
  // from the direction buttons: the second one makes it negative, the first positive.
  EXPECT_NEAR(gen.speed, -0.22, 1e-6);
  EXPECT_FLOAT_EQ(gen.fieldStrength, 100);
  gen.UserClick("RadioButton1");
  ASSERT_TRUE(gen.SpeedButton1Click());
  EXPECT_NEAR(gen.speed, 0.22, 1e-6);

  // A speed of 0 from a file: counter-clockwise, the slider at its low end.
  gen.speed = 0;
  gen.direction = -1;
  gen.FormShow();
  EXPECT_EQ(gen.Control("TrackBar1").position, 0);
  ASSERT_TRUE(gen.SpeedButton1Click());
  // With a speed of 0 there is no sign to read, so direction decides. The low end of the slider is
  // 0.02 and not 0, and OK therefore writes -0.02.
  EXPECT_FLOAT_EQ(gen.speed, -0.02f);
  // A stored single-precision speed lies just below its step: one step lower.
  gen.speed = 0.04f;  // position 1
  gen.direction = 1;
  gen.FormShow();
  // 0.04f is about 0.0399999991, so (speed - 0.02) / 0.02 comes out just under 1 and is cut down
  // to 0.
  EXPECT_EQ(gen.Control("TrackBar1").position, 0);

  // A coil factor between steps survives when the slider already stands there.
  motor.UserMove("TrackBar1", 5);
  motor.coilTurns = 205;
  motor.FormShow();
  ASSERT_TRUE(motor.SpeedButton1Click());
  EXPECT_EQ(motor.coilTurns, 205);
  motor.UserMove("TrackBar1", 0);
  motor.coilTurns = 205;
  motor.FormShow();
  // 205 falls between steps and belongs to position 5. Here the bar has to move from 0 to 5, and
  // the move writes that step's 200. In the showing before, it already stood at 5, so nothing
  // moved and 205 survived.
  EXPECT_EQ(motor.coilTurns, 200);
}

TEST_F(DialogTest, TheVoltmeterAt20000OhmGivesItsSensitivity) {
  MeterWiringDialog d(kVoltmeterWiring);
  EXPECT_EQ(d.caption, "电压表接线方式");
  d.resistanceSetting = 0.0003f;
  d.FormShow();
  // A setting of 0.0003 opens the dialog in range mode; 0.0006, used further down, opens it in
  // resistance mode.
  EXPECT_TRUE(d.Control("RadioButton3").checked);
  EXPECT_EQ(d.Text("Edit1"), "50000");
  EXPECT_FALSE(d.Control("Edit1").enabled);
  d.UserClick("RadioButton4");
  d.UserEdit("Edit1", "20000");
  EXPECT_EQ(d.Text("Label10"), "4000欧姆");
  EXPECT_EQ(d.Text("Label12"), "20000欧姆");
  ASSERT_TRUE(d.SpeedButton1Click());
  // Setting and resistance multiply to 15: 15 / 20000 = 0.00075, and the 0.0006 below shows as 15
  // / 0.0006 = 25000. The smaller range in Label10 has a fifth of the resistance, 4000 ohm.
  EXPECT_NEAR(d.resistanceSetting, 0.00075, 1e-9);

  d.resistanceSetting = 0.0006f;
  d.FormShow();
  EXPECT_TRUE(d.Control("RadioButton4").checked);
  EXPECT_EQ(d.Text("Edit1"), "25000");
  // Back to range mode: the setting of range mode and the range box on 1.
  d.UserSelect("ComboBox1", 0);
  d.UserClick("RadioButton3");
  // Another range was picked just before the switch, so a "1" here shows that the switch itself
  // resets the box.
  EXPECT_EQ(d.Text("ComboBox1"), "1");
  ASSERT_TRUE(d.SpeedButton1Click());
  EXPECT_FLOAT_EQ(d.resistanceSetting, 0.0003f);
  EXPECT_FLOAT_EQ(d.rangeFactor, 1.0f);

  // The range labels follow the factor.
  d.FormShow();
  d.UserSelect("ComboBox1", 3);
  EXPECT_EQ(d.Text("Label5"), "1000欧姆");
  EXPECT_EQ(d.Text("Label6"), "5000欧姆");
}

TEST_F(DialogTest, TheAmmeterAndGalvanometer) {
  MeterWiringDialog a(kAmmeterWiring);
  a.resistanceSetting = 0.0001f;
  a.SetWiring(true, true);
  a.FormShow();
  EXPECT_FALSE(a.Control("RadioButton1").enabled);
  EXPECT_TRUE(a.Control("RadioButton2").checked);
  EXPECT_EQ(a.Text("Edit1"), "0.3335");
  a.UserClick("RadioButton4");
  a.UserEdit("Edit1", "0.3335");
  EXPECT_EQ(a.Text("Label11"), "0.3335欧姆");
  // A fifth of the resistance in Label11: 0.3335 / 5 = 0.0667.
  EXPECT_EQ(a.Text("Label12"), "0.0667欧姆");
  ASSERT_TRUE(a.SpeedButton1Click());
  EXPECT_TRUE(a.reversed);
  EXPECT_NEAR(a.resistanceSetting, 0.0001, 1e-8);

  GalvanometerDialog g;
  // The scale is 1 / sensitivity but is not let below 1: 0.5 gives 2, while 3 would give 0.33 and
  // is raised to 1.
  const std::pair<const char*, float> sensitivities[] = {{"0.5", 2.0f}, {"3", 1.0f}, {"1", 1.0f}};
  for (const auto& [typed, scale] : sensitivities) {
    g.FormShow();
    g.UserEdit("Edit2", typed);
    ASSERT_TRUE(g.SpeedButton1Click()) << typed;
    EXPECT_FLOAT_EQ(g.scaleFactor, scale) << typed;
  }
  g.FormShow();
  g.UserEdit("Edit1", "0");
  g.UserEdit("Edit2", "0");
  EXPECT_FALSE(g.SpeedButton1Click());
  EXPECT_EQ(Messages(), std::vector<std::string>{"灵敏度不能为0"});
  g.UserEdit("Edit2", "0.1");
  ASSERT_TRUE(g.SpeedButton1Click());
  // The refused OK left the typed 0 in Edit1. Once the sensitivity is valid, that 0 is replaced
  // with 0.95 and not refused.
  EXPECT_FLOAT_EQ(g.internalResistance, 0.95f);
}

TEST_F(DialogTest, SmallDeviceDialogs) {
  SignalSourceDialog s;
  s.waveType = 3;
  s.amplitude = 2.5f;
  s.FormShow();
  EXPECT_TRUE(s.Control("RadioButton3").checked);
  EXPECT_EQ(s.Text("Edit1"), "2.50e+00");
  s.UserEdit("Edit1", "0");
  s.UserEdit("Edit2", "0");
  s.UserClick("RadioButton4");
  ASSERT_TRUE(s.SpeedButton1Click());
  EXPECT_EQ(s.waveType, 4);
  EXPECT_FLOAT_EQ(s.amplitude, 1.0f);
  EXPECT_FLOAT_EQ(s.frequency, 1.0f);

  TransistorDialog t;
  // Both limits are allowed: 1 and 200 pass, 0.5 and 200.5 are refused.
  const std::pair<const char*, bool> gains[] = {{"200", true}, {"200.5", false}, {"0.5", false}, {"1", true}};
  for (const auto& [typed, ok] : gains) {
    t.FormShow();
    t.UserEdit("Edit1", typed);
    EXPECT_EQ(t.SpeedButton1Click(), ok) << typed;
  }

  MutualInductorDialog m;
  m.inductance1 = 0.2f;
  m.FormShow();
  EXPECT_EQ(m.Text("Edit1"), "0.200000");
  m.UserEdit("Edit1", "0");
  EXPECT_FALSE(m.SpeedButton1Click());
  m.SpeedButton2Click();
  EXPECT_FLOAT_EQ(m.inductance1, 0.2f);

  PhotocellDialog p;
  p.cathodeValue = 5e14f;  // no material
  p.lampColour = 3;
  p.FormShow();
  EXPECT_EQ(p.Text("ComboBox1"), "黄色");
  // A value that matches no listed material selects nothing, and OK then leaves it alone. Only a
  // real choice writes a material's value, such as 8.065e14 for entry 2.
  EXPECT_EQ(p.Control("ComboBox2").position, -1);
  ASSERT_TRUE(p.SpeedButton1Click());
  EXPECT_FLOAT_EQ(p.cathodeValue, 5e14f);
  p.UserSelect("ComboBox2", 2);
  ASSERT_TRUE(p.SpeedButton1Click());
  EXPECT_FLOAT_EQ(p.cathodeValue, 8.065e14f);

  SignalLampDialog lamp;
  // Clicked before the first showing, so that the checked button and the lamp's colour disagree.
  // FormShow must not bring them into line by changing either.
  lamp.UserClick("RadioButton5");
  lamp.colourIndex = 3;  // a green lamp
  lamp.FormShow();
  EXPECT_TRUE(lamp.Control("RadioButton5").checked);  // the buttons keep the last choice
  const gfx::Color green = lamp.Picture("Image1")->Pixel(lamp.Picture("Image1")->Width() / 2,
                                                         lamp.Picture("Image1")->Height() / 2);
  lamp.UserClick("RadioButton5");  // checked already: nothing changes
  EXPECT_EQ(lamp.colourIndex, 3);
  lamp.UserClick("RadioButton1");
  EXPECT_EQ(lamp.colourIndex, 0);
  EXPECT_NE(lamp.Picture("Image1")->Pixel(lamp.Picture("Image1")->Width() / 2,
                                          lamp.Picture("Image1")->Height() / 2),
            green);

  // Two refused gains and one refused inductance; the other dialogs in this test stayed silent.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"放大倍数不合理", "放大倍数不合理", "输入不合理"}));
}

TEST_F(DialogTest, TheWireWidthIsAWholeNumber) {
  WireDialog w;
  w.lineWidth = 4;
  w.lineColour = gfx::Rgb(0, 128, 0);
  w.FormShow();
  EXPECT_EQ(w.Text("Edit1"), "4");
  w.UserEdit("Edit1", "2.5");
  // The field's filter accepts 2.5 as a number, but OK converts to an integer, so the error
  // appears only here and lineWidth stays 4.
  EXPECT_FALSE(w.SpeedButton1Click());
  EXPECT_EQ(Messages(), std::vector<std::string>{"'2.5' 不是有效的整数值"});
  w.Closed();
  EXPECT_FALSE(w.accepted);
  EXPECT_EQ(w.lineWidth, 4);

  // A colour chosen and then cancelled: the swatch keeps it until the next showing.
  w.FormShow();
  // Takes the place of the colour picker: it writes the choice through the reference and returns
  // true for a confirmed pick.
  w.choose_colour = [](gfx::Color& c) {
    c = gfx::clRed;
    return true;
  };
  w.UserClick("Label3");
  EXPECT_EQ(w.Control("Label3").color, gfx::clRed);
  w.SpeedButton2Click();
  w.Closed();
  EXPECT_EQ(w.lineColour, gfx::Rgb(0, 128, 0));
  w.FormShow();
  EXPECT_EQ(w.Control("Label3").color, gfx::Rgb(0, 128, 0));
  w.UserEdit("Edit1", "0");
  w.UserClick("CheckBox1");
  ASSERT_TRUE(w.SpeedButton1Click());
  // A width of 0 is replaced with 2 and not refused.
  EXPECT_EQ(w.lineWidth, 2);
  EXPECT_TRUE(w.currentArrows);
}

TEST_F(DialogTest, ThePasswordOpensOnlyOnAnExactMatchAndSlowsGuessing) {
  PasswordDialog d;
  d.UserEdit("Edit1", "typed before");
  d.FormShow();
  EXPECT_EQ(d.Text("Edit1"), "");

  BlackBoxGate gate;
  std::vector<int> waits;
  // Records the delays in place of really waiting; with the real times this test would take 47
  // seconds.
  gate.wait = [&](int ms) { waits.push_back(ms); };
  for (const char* wrong : {"abc", "Abc ", " Abc", "ABC", "Ab", "Abcd", "Abc\n"}) {
    EXPECT_FALSE(gate.Try(wrong, "Abc")) << wrong;
  }
  // Seven wrong tries give six waits, because the first costs nothing. The delay then doubles from
  // one second and stops growing at sixteen. The list of tries covers case, spaces, length and a
  // trailing newline.
  EXPECT_EQ(waits, (std::vector<int>{1000, 2000, 4000, 8000, 16000, 16000}));
  EXPECT_EQ(ui_.messages.size(), 7u);
  EXPECT_EQ(ui_.messages[0].text, "密码不正确");
  EXPECT_EQ(ui_.messages[0].icon, sys::Icon::Question);
  EXPECT_TRUE(gate.Try("Abc", "Abc"));
  EXPECT_EQ(gate.WrongTries(), 0);
  EXPECT_FALSE(gate.Try("x", "Abc"));
  EXPECT_EQ(waits.size(), 6u);  // the count starts again
}

}  // namespace
}  // namespace circuit
