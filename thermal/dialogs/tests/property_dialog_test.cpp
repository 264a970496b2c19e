#include "thermal/dialogs/property_dialog.h"

#include <gtest/gtest.h>

#include "thermal/dialogs/tests/dialog_fixture.h"

namespace thermal {
namespace {

// The cylinder's picture is 207 x 500: in the 304 x 254 preview it sits at
// x offset 48, y offset 0 with the preview grown to 500 high; its corner
// (100, 100) goes there, so scene point (x, y) is preview (x - 52, y - 100).
class PropertyDialogTest : public testing::DialogScene {
 protected:
  void Open() {
    dialog.vessel = cylinder;
    dialog.Show();
  }
  // A press on the lower gas (between the bottom and p0) or a piston, in
  // preview coordinates.
  bool PressLowerGas(bool right = false) { return dialog.MouseDown(right, 100, 450); }
  bool PressPiston0(bool right = false) { return dialog.MouseDown(right, 100, 305); }
  void Type(int field, const std::string& text) {
    std::string typed;
    for (char c : text) {
      typed += c;
      dialog.FieldEdited(field, typed);
    }
  }
  PropertyDialog dialog;
};

TEST_F(PropertyDialogTest, OpeningAndClosingShowZerosAndLeaveTheVesselAsItWas) {
  const double p0 = Gas(0).GetPressure(), y0 = PistonAt(0).y1;
  Open();
  EXPECT_EQ(dialog.field_text, (std::array<std::string, 5>{"0", "0", "0", "0", "0"}));
  EXPECT_EQ(dialog.field_enabled, (std::array<bool, 5>{}));
  EXPECT_FALSE(dialog.variable_buttons_enabled);
  EXPECT_TRUE(dialog.force_group_visible);
  EXPECT_EQ(dialog.offset_x, 48);
  EXPECT_EQ(dialog.offset_y, 0);
  EXPECT_EQ(dialog.preview.Width(), 304);
  EXPECT_EQ(dialog.preview.Height(), 500);
  EXPECT_EQ(cylinder->x1, 48);                             // moved into the preview
  EXPECT_NE(dialog.preview.Pixel(50, 200), gfx::clWhite);  // the cylinder's wall is drawn there
  PressLowerGas();
  dialog.Close();
  EXPECT_EQ(cylinder->x1, 100);
  EXPECT_EQ(cylinder->y1, 100);
  EXPECT_EQ(PistonAt(0).y1, y0);
  EXPECT_EQ(Gas(0).GetPressure(), p0);
  EXPECT_EQ(cylinder->GetSelectedGas(), nullptr);
  EXPECT_FALSE(PistonAt(0).selected);
  EXPECT_EQ(dialog.vessel, nullptr);
  // The gas regions are the scene's again.
  EXPECT_TRUE(Gas(0).GetRegion()->Contains(200, 500));
}

TEST_F(PropertyDialogTest, APictureIsCentredInThePreviewOrWidensIt) {
  for (const auto& [w, h, x, y, width] : {std::tuple{300, 200, 2, 27, 304}, {400, 100, 0, 77, 400}}) {
    Cylinder c(testing::Picture(w, h, gfx::clSilver), 500, 500, 500 + w, 500);
    dialog.vessel = &c;
    dialog.Show();
    EXPECT_EQ(dialog.offset_x, x);
    EXPECT_EQ(dialog.offset_y, y);
    EXPECT_EQ(dialog.preview.Width(), width);
    EXPECT_EQ(c.x1, x);
    dialog.Close();
    EXPECT_EQ(c.x1, 500);
  }
}

TEST_F(PropertyDialogTest, PickingAGasShowsItsStateWithoutChangingIt) {
  Gas(0).SetTarget(true, 310.5f);
  const double p = Gas(0).GetPressure();
  Open();
  EXPECT_FALSE(PressLowerGas());
  EXPECT_EQ(dialog.field_text[0], "2.00000e+05");
  EXPECT_EQ(dialog.field_text[1], "3.00000e+02");
  EXPECT_EQ(dialog.field_text[2], "2.00000e-02");
  EXPECT_EQ(dialog.field_text[3], "310.5");
  EXPECT_TRUE(dialog.control_on);
  EXPECT_FALSE(dialog.control_off);
  EXPECT_EQ(dialog.field_enabled, (std::array<bool, 5>{true, true, true, true, false}));
  EXPECT_FALSE(dialog.force_group_visible);
  EXPECT_EQ(cylinder->GetSelectedGas(), &Gas(0));
  EXPECT_EQ(Gas(0).GetPressure(), p);
  EXPECT_TRUE(Gas(0).HasTarget());
  // A press on nothing: the gas fields go off, the force group comes back.
  dialog.MouseDown(false, 300, 20);
  EXPECT_EQ(dialog.field_enabled, (std::array<bool, 5>{}));
  EXPECT_TRUE(dialog.force_group_visible);
  EXPECT_EQ(cylinder->GetSelectedGas(), nullptr);
}

TEST_F(PropertyDialogTest, EveryKeystrokeOfAValueActsAtOnce) {
  Open();
  PressLowerGas();
  const double v = Gas(0).GetVolume(), t = Gas(0).GetTemperature();
  std::vector<double> seen;
  std::string typed;
  for (char c : std::string("200000")) {
    typed += c;
    dialog.FieldEdited(PropertyDialog::kPressure, typed);
    seen.push_back(Gas(0).GetPressure());
  }
  EXPECT_EQ(seen, (std::vector<double>{2, 20, 200, 2000, 20000, 200000}));
  EXPECT_DOUBLE_EQ(Gas(0).GetAmount(), 200000 * v / (8.31441 * t));
  // The volume is shown only.
  Type(PropertyDialog::kVolume, "0.5");
  EXPECT_EQ(Gas(0).GetVolume(), v);
  // A temperature typed acts with the rest of the picked state.
  Type(PropertyDialog::kTemperature, "350");
  EXPECT_EQ(Gas(0).GetTemperature(), 350);
  EXPECT_EQ(Gas(0).GetPressure(), 200000);
}

TEST_F(PropertyDialogTest, APressureOrTemperatureNotAboveZeroIsNotTaken) {
  Open();
  PressLowerGas();
  const double p = Gas(0).GetPressure(), t = Gas(0).GetTemperature(), n = Gas(0).GetAmount();
  const struct {
    int field;
    const char* typed;
    const char* says;
  } cases[] = {
      {PropertyDialog::kTemperature, "0", "温度必须高于 0 K"},
      {PropertyDialog::kTemperature, "-5", "温度必须高于 0 K"},
      {PropertyDialog::kPressure, "0", "压强必须大于 0 Pa"},
      {PropertyDialog::kPressure, "-1e5", "压强必须大于 0 Pa"},
      {PropertyDialog::kTarget, "0", "目的温度必须高于 0 K"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The text stays for the user to go on typing; the gas does not change.
    EXPECT_EQ(dialog.FieldEdited(c.field, c.typed), c.typed);
    EXPECT_NE(dialog.message.find(c.says), std::string::npos) << dialog.message;
    EXPECT_EQ(Gas(0).GetPressure(), p);
    EXPECT_EQ(Gas(0).GetTemperature(), t);
    EXPECT_EQ(Gas(0).GetAmount(), n);
  }
  // Typing on to a value above zero takes it and clears the message (once
  // the other fields are filled anew).
  PressLowerGas();
  dialog.FieldEdited(PropertyDialog::kTemperature, "0");
  dialog.FieldEdited(PropertyDialog::kTemperature, "0.5");
  EXPECT_TRUE(dialog.message.empty());
  EXPECT_EQ(Gas(0).GetTemperature(), 0.5);
  EXPECT_GT(Gas(0).GetAmount(), 0);
}

// Whatever is typed stays as typed. While the text is no value the field can
// take, the gas or piston holds what the field showed before the typing,
// not a number met on the way, and the message says why.
TEST_F(PropertyDialogTest, ATextIsTakenAsTypedOrRefusedWithItsReason) {
  Open();
  PressLowerGas();
  const double p = Gas(0).GetPressure(), t = Gas(0).GetTemperature();
  const struct {
    int field;
    const char* typed;
    const char* says;  // nullptr: taken
    double value;      // what the quantity is afterwards
  } cases[] = {
      {PropertyDialog::kTemperature, "1e-30", nullptr, 1e-30},
      {PropertyDialog::kTemperature, "1e-", "请输入数值", 300},
      {PropertyDialog::kTemperature, "-", "请输入数值", 300},
      {PropertyDialog::kTemperature, "-5", "温度必须高于 0 K", 300},
      {PropertyDialog::kTemperature, "3.5e39", "数值太大", 300},
      {PropertyDialog::kTemperature, "1e-40", "数值太小", 300},
      {PropertyDialog::kPressure, "6.75500e+04", nullptr, 67550},
      {PropertyDialog::kPressure, " 1.5E5 ", nullptr, 1.5e5},
      {PropertyDialog::kPressure, "1.5e5x", "请输入数值", 2e5},
      {PropertyDialog::kPressure, "0", "压强必须大于 0 Pa", 2e5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(c.field, c.typed);
    EXPECT_EQ(dialog.field_text[static_cast<size_t>(c.field)], c.typed);
    EXPECT_EQ(c.field == PropertyDialog::kPressure ? Gas(0).GetPressure() : Gas(0).GetTemperature(), c.value);
    if (c.says) {
      EXPECT_NE(dialog.message.find(c.says), std::string::npos) << dialog.message;
      EXPECT_NE(dialog.message.find("这个值没有采用"), std::string::npos);
      EXPECT_FALSE(dialog.Confirm());
      EXPECT_EQ(dialog.refused_field, c.field);
    } else {
      EXPECT_EQ(dialog.message, "");
      EXPECT_TRUE(dialog.Confirm());
    }
    // Back to the opening values for the next case.
    Type(c.field, c.field == PropertyDialog::kPressure ? "200000" : "300");
  }
  EXPECT_EQ(Gas(0).GetPressure(), p);
  EXPECT_EQ(Gas(0).GetTemperature(), t);
}

// A refused text in one field still holds 确 认 back while another field is
// typed into; picking again fills every field anew and lets it go.
TEST_F(PropertyDialogTest, ConfirmWaitsForEveryRefusedField) {
  Open();
  PressLowerGas();
  dialog.FieldEdited(PropertyDialog::kPressure, "abc");
  dialog.FieldEdited(PropertyDialog::kTemperature, "310");
  EXPECT_EQ(Gas(0).GetTemperature(), 310);
  EXPECT_NE(dialog.message.find("请输入数值"), std::string::npos);
  EXPECT_FALSE(dialog.Confirm());
  EXPECT_EQ(dialog.refused_field, PropertyDialog::kPressure);
  PressLowerGas();
  EXPECT_EQ(dialog.field_text[PropertyDialog::kPressure], "2.00000e+05");
  EXPECT_TRUE(dialog.Confirm());
  // A force: any number, a negative one too, but never a text that is none.
  PressPiston0();
  dialog.InwardClicked();
  dialog.FieldEdited(PropertyDialog::kForce, "0.3");
  EXPECT_FLOAT_EQ(PistonAt(0).GetForce(), 0.3f);
  dialog.FieldEdited(PropertyDialog::kForce, "0.3.");
  EXPECT_EQ(PistonAt(0).GetForce(), 100);  // what the field showed before the typing
  EXPECT_FALSE(dialog.Confirm());
  // The target temperature a gas holds as a float is shown without its noise.
  PressLowerGas();
  dialog.ControlOnClicked();
  PressLowerGas();
  EXPECT_EQ(dialog.field_text[PropertyDialog::kTarget], "293.15");
}

TEST_F(PropertyDialogTest, TheTemperatureControlIsSwitchedByTheUserOnly) {
  Open();
  PressLowerGas();
  EXPECT_TRUE(dialog.control_off);
  dialog.ControlOnClicked();
  EXPECT_TRUE(Gas(0).HasTarget());
  EXPECT_FLOAT_EQ(Gas(0).GetTargetTemperature(), 293.15f);
  EXPECT_TRUE(dialog.field_enabled[PropertyDialog::kTarget]);
  Type(PropertyDialog::kTarget, "320");
  EXPECT_FLOAT_EQ(Gas(0).GetTargetTemperature(), 320);
  dialog.ControlOffClicked();
  EXPECT_FALSE(Gas(0).HasTarget());
  EXPECT_FLOAT_EQ(Gas(0).GetTargetTemperature(), 320);  // kept while off
  EXPECT_EQ(dialog.field_text[PropertyDialog::kTarget], "293.15");
  EXPECT_FALSE(dialog.field_enabled[PropertyDialog::kTarget]);
}

TEST_F(PropertyDialogTest, ADirectionGivesAPistonWithoutForceAHundredNewtons) {
  Open();
  EXPECT_FALSE(PressPiston0());
  EXPECT_TRUE(PistonAt(0).selected);
  EXPECT_FALSE(dialog.field_enabled[PropertyDialog::kForce]);
  dialog.InwardClicked();
  EXPECT_EQ(PistonAt(0).GetForceMode(), 1);
  EXPECT_EQ(PistonAt(0).GetForce(), 100);
  EXPECT_EQ(dialog.field_text[PropertyDialog::kForce], "100");
  dialog.OutwardClicked();
  EXPECT_EQ(PistonAt(0).GetForceMode(), 2);
  EXPECT_EQ(PistonAt(0).GetForce(), 100);
  Type(PropertyDialog::kForce, "25");
  EXPECT_EQ(PistonAt(0).GetForce(), 25);
  EXPECT_EQ(PistonAt(1).GetForceMode(), 0);
  dialog.NoForceClicked(true);
  EXPECT_EQ(PistonAt(0).GetForceMode(), 0);
  EXPECT_EQ(PistonAt(0).GetForce(), 0);
  dialog.InwardClicked();  // with "no force" ticked: nothing
  EXPECT_EQ(PistonAt(0).GetForceMode(), 0);
  dialog.NoForceClicked(false);  // back: inward with 100 N
  EXPECT_TRUE(dialog.inward);
  EXPECT_EQ(PistonAt(0).GetForceMode(), 1);
  EXPECT_EQ(PistonAt(0).GetForce(), 100);
  // Picking the piston again shows what it has.
  dialog.MouseDown(false, 300, 20);
  PressPiston0();
  EXPECT_TRUE(dialog.inward);
  EXPECT_EQ(dialog.field_text[PropertyDialog::kForce], "100");
  EXPECT_TRUE(dialog.field_enabled[PropertyDialog::kForce]);
}

TEST_F(PropertyDialogTest, ARightPressOnAPistonOffersToFixIt) {
  Open();
  EXPECT_TRUE(PressPiston0(true));
  dialog.ToggleFree();
  EXPECT_FALSE(PistonAt(0).IsFree());
  EXPECT_TRUE(PistonAt(1).IsFree());
  dialog.ToggleFree();
  EXPECT_TRUE(PistonAt(0).IsFree());
  EXPECT_FALSE(dialog.MouseDown(true, 100, 450));  // a gas: no menu
}

TEST_F(PropertyDialogTest, CancelPutsGasesAndPistonsBack) {
  const double p = Gas(0).GetPressure(), n = Gas(0).GetAmount();
  Open();
  PressLowerGas();
  Type(PropertyDialog::kPressure, "150000");
  dialog.ControlOnClicked();
  Type(PropertyDialog::kTarget, "330");
  PressPiston0(true);
  dialog.OutwardClicked();
  dialog.ToggleFree();
  dialog.Restore();
  dialog.Close();
  EXPECT_EQ(Gas(0).GetPressure(), p);
  EXPECT_NEAR(Gas(0).GetAmount(), n, n * 1e-12);
  EXPECT_FALSE(Gas(0).HasTarget());
  EXPECT_EQ(PistonAt(0).GetForceMode(), 0);
  EXPECT_TRUE(PistonAt(0).IsFree());
}

// 取消 puts back the gas that was changed and tells its observers; the gas
// left alone is not told anything, and keeps an amount its pressure, volume
// and temperature do not give (as a van der Waals gas's or a document's).
TEST_F(PropertyDialogTest, CancelPutsBackOnlyTheGasesItChanged) {
  struct Heard : Observer {
    int updates = 0;
    void Update(Subject*) override { ++updates; }
  } changed, untouched;
  Gas(0).Attach(&changed);
  Gas(1).Attach(&untouched);
  Gas(1).SetAmount(0.25);
  const double p0 = Gas(0).GetPressure(), p1 = Gas(1).GetPressure();
  Open();
  PressLowerGas();
  Type(PropertyDialog::kPressure, "150000");
  changed.updates = untouched.updates = 0;
  dialog.Restore();
  dialog.Close();
  EXPECT_EQ(Gas(0).GetPressure(), p0);
  EXPECT_GT(changed.updates, 0);
  EXPECT_EQ(manager.variables[0]->GetValue(), p0);  // the variable on it heard
  EXPECT_EQ(untouched.updates, 0);
  EXPECT_EQ(Gas(1).GetPressure(), p1);
  EXPECT_EQ(Gas(1).GetAmount(), 0.25);
  Gas(0).Detach(&changed);
  Gas(1).Detach(&untouched);
}

TEST_F(PropertyDialogTest, CancelRestoresEveryPistonHoweverManyThereAre) {
  auto c = testing::UprightCylinder();
  for (int i = 0; i < 9; ++i) {
    testing::AddUprightPiston(*c, 560 - 50 * i, 0.1).SetForce(static_cast<uint8_t>(i % 3), 10.0f * i);
  }
  dialog.vessel = c.get();
  dialog.Show();
  for (const auto& p : c->partitions) {
    p->SetForce(2, 1);
    static_cast<Piston&>(*p).free = false;
  }
  dialog.Restore();
  dialog.Close();
  for (int i = 0; i < 9; ++i) {
    const Compart& p = *c->partitions[static_cast<size_t>(i)];
    EXPECT_EQ(p.GetForceMode(), i % 3) << i;
    EXPECT_EQ(p.GetForce(), 10.0f * i) << i;
    EXPECT_TRUE(static_cast<const Piston&>(p).IsFree()) << i;
  }
}

TEST_F(PropertyDialogTest, AGlassVesselHasNoForceGroup) {
  auto tube = testing::Tube(60, true);
  tube->AddGas(testing::IdealGas("t", 1e-5, 300, 1e-3));
  tube->AddGas(nullptr);
  testing::AddColumn(*tube, 20, 30);
  testing::LinkTube(*tube);
  dialog.vessel = tube.get();
  dialog.Show();
  EXPECT_FALSE(dialog.force_group_visible);
  dialog.MouseDown(false, 150, 5);
  EXPECT_FALSE(dialog.force_group_visible);
  dialog.Restore();  // the empty place is passed over
  dialog.Close();
  EXPECT_EQ(tube->x1, 300);
}

}  // namespace
}  // namespace thermal
