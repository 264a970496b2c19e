/*
 * Moves one or two numbers between a dialog's edit fields and its public float members. A table
 * per dialog gives each edit its id, first text, input filter and number format, and the base
 * class receives that table in the constructor. Show writes the members into the fields. Confirm
 * reads the fields into locals, tests them, and stores them only once every test has passed, so a
 * refused entry leaves the members as they were.
 */
#include "circuit/dialogs/passive_dialogs.h"

namespace circuit {

namespace {

// Only the replacement text is set; the limits stay at what a new FieldFilter holds.
FieldFilter NotNegative(const char* replacement) {
  FieldFilter f;
  f.replacement = replacement;
  return f;
}

FieldFilter Between(double min, double max, const char* replacement) {
  FieldFilter f;
  f.min = min;
  f.max = max;
  f.replacement = replacement;
  return f;
}

// Both kinds of CompanionDialog use this table, so a change here reaches capacitor and inductor
// alike.
const FieldSpec kCompanionFields[] = {
    {"Edit1", "0.1", NotNegative("0.1"), Shown::Fixed8, 0.1},
    {"Edit2", "0.1", NotNegative("0.1"), Shown::Fixed8, 0.1},
};

// No substitute for zero is named here, so a typed 0 reaches BulbDialog::Confirm, which decides
// whether it matters.
const FieldSpec kBulbFields[] = {
    {"Edit1", "1.5", NotNegative("1.5"), Shown::Fixed4, std::nullopt},
    {"Edit2", "1.0", NotNegative("1.0"), Shown::Fixed4, std::nullopt},
    {"Edit3", "0.1", NotNegative("0.1"), Shown::Fixed4, std::nullopt},
};

// Sets empty_replaced on top of the range, which the relay's resistance field does not do.
FieldFilter BellResistanceFilter() {
  FieldFilter f = Between(1e-9, 1e10, "10");
  f.empty_replaced = true;
  return f;
}

const FieldSpec kBellFields[] = {
    {"Edit1", "0.2", NotNegative("0.1"), Shown::Fixed4, 0.1},
    {"Edit2", "10", BellResistanceFilter(), Shown::Fixed4, std::nullopt},
};

const FieldSpec kFuseFields[] = {
    {"Edit1", "0.001", NotNegative("0.001"), Shown::Fixed6, std::nullopt},
};

const FieldSpec kRelayFields[] = {
    {"Edit1", "0.001", NotNegative("0.001"), Shown::Fixed6, 0.001},
    {"Edit2", "2.0", Between(1e-6, 1e10, "2.0"), Shown::Fixed2, std::nullopt},
};

// The least current the bell, fuse and relay take: below it they would
// act on the rounding noise of a circuit at rest.
constexpr float kLeastCurrent = 1e-6f;

}  // namespace

// ---- TForm11, TForm12 ------------------------------------------------------------

CompanionDialog::CompanionDialog(Kind k)
    : PropertyDialog(k == Kind::Capacitor ? "TForm11" : "TForm12", k == Kind::Capacitor ? "电容" : "电感",
                     kCompanionFields),
      kind(k) {
  AddControl("Label1", ControlState::Kind::Label, k == Kind::Capacitor ? "电容值：" : "电感值：");
  AddControl("Label2", ControlState::Kind::Label, k == Kind::Capacitor ? "法拉" : "亨");
  AddControl("CheckBox1", ControlState::Kind::CheckBox, "调节步长");
  AddControl("Label3", ControlState::Kind::Label, "步长：").visible = false;
  // Edit2 comes from the field table through the base class, so it is only hidden here, not added.
  Control("Edit2").visible = false;
}

// Each showing starts with the step hidden and the box unticked. The hidden field is still filled,
// because Confirm reads it in any case.
void CompanionDialog::Show() {
  PutValue("Edit1", value);
  PutValue("Edit2", timeStep);
  Control("CheckBox1").checked = false;
  Control("Edit2").visible = false;
  Control("Label3").visible = false;
}

// Text that is negative or does not parse brings no message here. A step of 0.0005 or 60 does,
// while 0.001 and 50 themselves pass quietly.
void CompanionDialog::Changed(const std::string& id) {
  if (id != "Edit2") return;
  double v = 0;
  if (ParseDecimal(Text(id), v) && v >= 0 && (v < 0.001 || v > 50)) {
    sys::Ui().MessageBox(kMsgSlowStep, kCaptionWarning, sys::Buttons::Ok, sys::Icon::Warning);
  }
}

void CompanionDialog::Clicked(const std::string& id) {
  if (id != "CheckBox1") return;
  const bool shown = Control(id).checked;
  Control("Edit2").visible = shown;
  Control("Label3").visible = shown;
}

bool CompanionDialog::Confirm() {
  // The step is read whether its field is shown or not.
  float v = 0, step = 0;
  if (!Read("Edit1", v) || !Read("Edit2", step)) return false;
  value = v;
  timeStep = step;
  return true;
}

// ---- TForm13 ------------------------------------------------------------------

BulbDialog::BulbDialog() : PropertyDialog("TForm13", "灯泡", kBulbFields) {
  AddControl("CheckBox1", ControlState::Kind::CheckBox, "设定最大电流");
  AddControl("Label5", ControlState::Kind::Label, "最大电流：").visible = false;
  AddControl("Label6", ControlState::Kind::Label, "安").visible = false;
  Control("Edit3").visible = false;
}

// The visibility of Edit3 and its labels is left alone too, so it stays in step with the tick.
void BulbDialog::Show() {
  // The tick of the maximum current keeps its state from the last use.
  PutValue("Edit1", ratedVoltage);
  PutValue("Edit2", ratedPower);
  PutValue("Edit3", maxCurrent);
}

void BulbDialog::Clicked(const std::string& id) {
  if (id != "CheckBox1") return;
  const bool shown = Control(id).checked;
  for (const char* c : {"Label5", "Label6", "Edit3"}) Control(c).visible = shown;
}

bool BulbDialog::Confirm() {
  // The current starts from the held value: without the tick Edit3 is not read, and the store at
  // the end writes the old maximum back.
  float u = 0, p = 0, i = maxCurrent;
  if (!Read("Edit1", u) || !Read("Edit2", p)) return false;
  const bool with_current = Control("CheckBox1").checked;
  if (with_current && !Read("Edit3", i)) return false;
  // A maximum current of 0 counts only with the tick set; voltage and power are tested either way.
  if (u == 0 || p == 0 || (with_current && i == 0)) {
    Refuse(kMsgUnreasonable);
    return false;
  }
  ratedVoltage = u;
  ratedPower = p;
  setMaxCurrent = with_current;
  maxCurrent = i;
  return true;
}

// ---- TForm14 ------------------------------------------------------------------

BellDialog::BellDialog() : PropertyDialog("TForm14", "电铃", kBellFields) {}

void BellDialog::Show() {
  PutValue("Edit1", startCurrent);
  PutValue("Edit2", bellResistance);
}

bool BellDialog::Confirm() {
  float start = 0, r = 0;
  if (!Read("Edit1", start) || !Read("Edit2", r)) return false;
  // Both sides are float, so a typed 0.000001 rounds to the limit itself and passes, while
  // 0.0000005 is refused.
  if (start < kLeastCurrent) {
    Refuse(kMsgStartCurrentTooSmall);
    return false;
  }
  startCurrent = start;
  bellResistance = r;
  return true;
}

// ---- TForm19 ------------------------------------------------------------------

FuseDialog::FuseDialog() : PropertyDialog("TForm19", "保险丝", kFuseFields) {}

void FuseDialog::Show() { PutValue("Edit1", maxCurrent); }

bool FuseDialog::Confirm() {
  float i = 0;
  if (!Read("Edit1", i)) return false;
  // The fuse table names no substitute for zero, so a typed 0 arrives here and is refused by this
  // same test.
  if (i < kLeastCurrent) {
    Refuse(kMsgMaxCurrentTooSmall);
    return false;
  }
  maxCurrent = i;
  return true;
}

// ---- TForm18 ------------------------------------------------------------------

RelayDialog::RelayDialog() : PropertyDialog("TForm18", "电磁继电器", kRelayFields) {}

void RelayDialog::Show() {
  PutValue("Edit1", pullInCurrent);
  PutValue("Edit2", coilResistance);
}

bool RelayDialog::Confirm() {
  float pull_in = 0, r = 0;
  if (!Read("Edit1", pull_in) || !Read("Edit2", r)) return false;
  // A typed 0 has already become 0.001 through the field table, so it passes; 0.0000005 does not.
  if (pull_in < kLeastCurrent) {
    Refuse(kMsgPullInTooSmall);
    return false;
  }
  pullInCurrent = pull_in;
  coilResistance = r;
  return true;
}

}  // namespace circuit
