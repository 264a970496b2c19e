/*
 * Builds three measuring instruments from ordinary circuit parts, so that a reading is a solved
 * current or potential of those parts. Constructors wire the parts once; a change of range only
 * rewrites values such as resistances and then asks for a new computation through NotifyRecompute.
 * IsSettled compares the coil current with a limit, and the voltmeter and ammeter answer an excess
 * by raising resistances in place, which Repair undoes. Clone rebuilds a meter from its settings
 * instead of copying the state of its parts.
 */
#include "circuit/engine/meters.h"

#include <cmath>

#include "circuit/engine/message_media.h"
#include "circuit/engine/models.h"
#include "circuit/engine/twain_joint.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

// A blown movement.
constexpr double kBlownMovement = 1e17;

// One index from MultiplierIndex picks matching entries here and in the four tables below, so
// their order must stay the same.
constexpr double kMultipliers[5] = {100, 10, 1, 0.1, 0.01};
// Series resistors of the voltmeter and shunts of the ammeter, by multiplier.
constexpr double kVoltSeries1[5] = {999990, 99990, 9990, 990, 90};
// With factor 1, 10 + 9990 ohm carry 0.3 mA at 3 V, and the further 40000 ohm make that 15 V.
constexpr double kVoltSeries2[5] = {4000000, 400000, 40000, 4000, 400};
// These keep the coil at about 0.1 mA at full scale: with factor 1, 0.6 A through 0.06668 +
// 0.26671 ohm drops 0.2 V, which drives 0.1 mA through the 2000 ohm of both movements.
constexpr double kAmpShunt1[5] = {0.000668, 0.00668, 0.06668, 0.6678, 6.78};
constexpr double kAmpShunt2[5] = {0.00267, 0.0267, 0.26671, 2.6711, 27.118};

// The tolerance lets a 0.1 that was once a float match. A factor that matches nothing, such as 5,
// gives index 2, which is factor 1.
int MultiplierIndex(double multiplier) {
  for (int k = 0; k < 5; ++k) {
    if (std::fabs(multiplier - kMultipliers[k]) <= 1e-6) return k;
  }
  return 2;
}

}  // namespace

double ValidRangeMultiplier(double multiplier) { return kMultipliers[MultiplierIndex(multiplier)]; }

std::string RangeLabelText(double multiplier) {
  if (std::fabs(multiplier - 1) > 0.001) return "当前档位为" + text::CFormat("%.2f", multiplier);
  return "";
}

// ------------------------------------------------------------------ Voltmeter

Voltmeter::Voltmeter(int* id_counter) {
  SetIdCounter(id_counter);
  name_ = "电压表";
  movement_ = AddPart(0, 10.0);
  series1_ = AddPart(0, 9990.0);
  series2_ = AddPart(0, 40000.0);
  AddInnerWire(movement_, series1_, movement_->Terminal2Id(), series1_->Terminal1Id());
  AddInnerWire(series1_, series2_, series1_->Terminal2Id(), series2_->Terminal1Id());
  // The chain is tapped after the first series part: 10000 ohm lie between the first and second
  // terminals, 50000 ohm between the first and third.
  AddTerminal(movement_, movement_->Terminal1Id());
  AddTerminal(series1_, series1_->Terminal2Id());
  AddTerminal(series2_, series2_->Terminal2Id());
}

void Voltmeter::ApplyRangeScale() {
  const int k = MultiplierIndex(range_multiplier_);
  range_multiplier_ = kMultipliers[k];
  internal_mode_ = false;
  movement_->SetResistance(10.0);
  series1_->SetResistance(kVoltSeries1[k]);
  series2_->SetResistance(kVoltSeries2[k]);
  // Comes last because the request may compute at once and must find all three resistances
  // changed.
  NotifyRecompute(this);
}

// Divides the whole chain by one factor, so full scale stays at 3 V and 15 V while the coil
// current there becomes the given one. For 0.0006 A, s is 2 and the parts become 5, 4995 and 20000
// ohm; 3 V over 5000 ohm is 0.6 mA. That current also becomes the overload limit.
bool Voltmeter::ApplyInternalResistance(float full_scale_current) {
  // Written as a negation so that NaN is refused along with zero and negative currents.
  if (!(full_scale_current > 0) || !std::isfinite(full_scale_current)) return false;
  const double s = full_scale_current * (10000.0 / 3.0);
  movement_->SetResistance(10 / s);
  series1_->SetResistance(9990 / s);
  series2_->SetResistance(40000 / s);
  overload_current_ = full_scale_current;
  internal_setting_ = full_scale_current;
  internal_mode_ = true;
  NotifyRecompute(this);
  return true;
}

double Voltmeter::CoilCurrent() const { return movement_->CurrentValue(); }

// Spans the movement and the first series part only, so with the third terminal in use it is their
// share of the applied voltage.
double Voltmeter::TerminalVoltage() const { return series1_->Potential2() - movement_->Potential1(); }

// Blows the movement as a side effect. The solved values then belong to the old resistance, hence
// false; after another solve hardly any current passes 1e17 ohm.
bool Voltmeter::IsSettled() {
  if (std::fabs(movement_->CurrentValue()) > overload_current_) {
    movement_->SetResistance(kBlownMovement);
    return false;
  }
  return true;
}

// Also ends the mode set by ApplyInternalResistance, since ApplyRangeScale takes the resistances
// from the tables and clears internal_mode_.
void Voltmeter::Repair() {
  if (movement_ == nullptr || series1_ == nullptr || series2_ == nullptr) return;
  movement_->SetResistance(10.0);
  ApplyRangeScale();
}

void Voltmeter::GetLabelTexts(std::string& emf_text, std::string& resistance_text) const {
  emf_text.clear();
  resistance_text = RangeLabelText(range_multiplier_);
}

double Voltmeter::ReadResistance() const { return movement_->GetResistance(); }

Circuit_Impl* Voltmeter::Clone() {
  auto* copy = new Voltmeter(id_counter_);
  copy->NumberUnknowns(unknown_counter_);
  copy->SetName(name_);
  copy->SetTypeCode(TypeCode());
  copy->range_multiplier_ = range_multiplier_;
  // Must precede ApplyInternalResistance, whose resistances and mode it would overwrite. A blown
  // movement is not carried over.
  copy->ApplyRangeScale();
  if (internal_mode_) copy->ApplyInternalResistance(static_cast<float>(internal_setting_));
  return copy;
}

// -------------------------------------------------------------------- Ammeter

Ammeter::Ammeter(int* id_counter) {
  SetIdCounter(id_counter);
  name_ = "电流表";
  movement1_ = AddPart(0, 1000.0);
  shunt1_ = AddPart(0, 0.06668);
  shunt2_ = AddPart(0, 0.26671);
  movement2_ = AddPart(0, 1000.0);
  // The four parts form a ring. From end to end both shunts bypass the coil (0.6 A with factor 1);
  // from shunt1_'s end to the point between the shunts only shunt1_ does, with shunt2_ in series
  // with the coil (3 A).
  AddInnerWire(movement1_, movement2_, movement1_->Terminal2Id(), movement2_->Terminal1Id());
  AddInnerWire(movement2_, shunt1_, movement2_->Terminal2Id(), shunt1_->Terminal2Id());
  AddInnerWire(shunt1_, shunt2_, shunt1_->Terminal1Id(), shunt2_->Terminal1Id());
  AddInnerWire(movement1_, shunt2_, movement1_->Terminal1Id(), shunt2_->Terminal2Id());
  AddTerminal(shunt1_, shunt1_->Terminal2Id());
  AddTerminal(shunt2_, shunt2_->Terminal2Id());
  AddTerminal(shunt2_, shunt2_->Terminal1Id());
}

void Ammeter::ApplyRangeScale() {
  const int k = MultiplierIndex(range_multiplier_);
  range_multiplier_ = kMultipliers[k];
  internal_mode_ = false;
  movement1_->SetResistance(1000.0);
  movement2_->SetResistance(1000.0);
  shunt1_->SetResistance(kAmpShunt1[k]);
  shunt2_->SetResistance(kAmpShunt2[k]);
  NotifyRecompute(this);
}

// Finds the parts that give `resistance` between the ring's ends and coil current i at 0.6 A. The
// coil branch needs c = 0.6·resistance / i, and the shunts, always 1 to 4, carry the other 0.6 -
// i. For i = 0.0001 and 0.3333 ohm, c is about 1999.8 and the shunts 0.0667 and 0.2667 ohm.
bool Ammeter::ApplyInternalResistance(float full_scale_current, float resistance) {
  const float i = full_scale_current;
  // A current below 0.6 keeps both denominators below positive.
  if (!(i > 0 && i < 0.6f) || !std::isfinite(resistance)) return false;
  overload_current_ = i;
  internal_setting_ = resistance;
  const float c = static_cast<float>(resistance * 0.6 / i);
  const float s1 = static_cast<float>(i * c / (3 - 5.0 * i));
  const float s2 = static_cast<float>(2.4 * i * c / (1.8 - 3.0 * i));
  shunt1_->SetResistance(s1);
  shunt2_->SetResistance(s2);
  // movement1_ is left alone and counts as 1000 ohm of the coil branch.
  movement2_->SetResistance(c - 1000.0);
  internal_mode_ = true;
  NotifyRecompute(this);
  return true;
}

// Both movements in parallel with both shunts, the value between the ring's ends: about 0.333 ohm
// with factor 1.
double Ammeter::InternalResistance() const {
  const double m = movement1_->GetResistance() + movement2_->GetResistance();
  const double s = shunt1_->GetResistance() + shunt2_->GetResistance();
  return m * s / (m + s);
}

double Ammeter::CoilCurrent() const { return -movement1_->CurrentValue(); }

// Both parts have their side 2 at the first terminal, so the sum is all the current passing there.
double Ammeter::TerminalCurrent() const { return shunt1_->CurrentValue() + movement2_->CurrentValue(); }

bool Ammeter::ReadBack(Matrix& matrix) {
  const bool ok = ReadBackParts(matrix);
  // Checked after the parts have taken their new currents. The result still tells only whether the
  // read-back succeeded, not whether the meter blew.
  if (!IsSettled()) NotifyOverload(this);
  return ok;
}

bool Ammeter::IsSettled() {
  if (std::fabs(movement1_->CurrentValue()) > overload_current_) {
    movement1_->SetResistance(kBlownMovement);
    // The shunts must open too, or they would go on carrying the circuit's current past the blown
    // movement.
    shunt1_->SetResistance(OpenResistance);
    shunt2_->SetResistance(OpenResistance);
    return false;
  }
  return true;
}

void Ammeter::Repair() {
  if (movement1_ == nullptr || shunt1_ == nullptr || shunt2_ == nullptr) return;
  movement1_->SetResistance(1000.0);
  movement2_->SetResistance(1000.0);
  // ApplyInternalResistance may have replaced the limit, and ApplyRangeScale does not restore it.
  overload_current_ = kDefaultOverloadCurrent;
  ApplyRangeScale();
}

void Ammeter::GetLabelTexts(std::string& emf_text, std::string& resistance_text) const {
  emf_text.clear();
  resistance_text = RangeLabelText(range_multiplier_);
}

double Ammeter::ReadResistance() const { return movement1_->GetResistance(); }

Circuit_Impl* Ammeter::Clone() {
  auto* copy = new Ammeter(id_counter_);
  copy->NumberUnknowns(unknown_counter_);
  copy->SetName(name_);
  copy->SetTypeCode(TypeCode());
  copy->range_multiplier_ = range_multiplier_;
  copy->ApplyRangeScale();
  // overload_current_ doubles as the stored full-scale current, so the two fields together replay
  // the original call.
  if (internal_mode_) copy->ApplyInternalResistance(static_cast<float>(overload_current_), internal_setting_);
  return copy;
}

// ----------------------------------------------------------------- Multimeter

const std::array<Multimeter::Range, Multimeter::kRangeCount> Multimeter::kRanges = {{
    {0, 0},
    {1, 1000},
    {1, 100},
    {1, 10},
    {1, 1},
    {2, 2.5f},
    {2, 10},
    {2, 50},
    {2, 250},
    {2, 500},
    {3, 500},
    {3, 250},
    {3, 50},
    {3, 10},
    {3, 2.5f},
    {4, 0.0025f},
    {4, 0.01f},
    {4, 0.1f},
}};

Multimeter::Multimeter(int* id_counter) {
  SetIdCounter(id_counter);
  // A name to rename from: the record's name replaces it on the parts too.
  name_ = "万用表";
  for (Twain_Joint*& contact : contacts_) contact = AddPart(0, OpenResistance);
  ohm_movement_ = AddPart(0, 1000.0);
  volt_movement_ = AddPart(0, 1000.0);
  current_movement_ = AddPart(0, 1000.0);
  ac_movement_ = AddPart(0, 1000.0);
  ohm_battery_ = AddPart(0, 1.0);
  volt_series_ = AddPart(0, 1.0);
  current_shunt_ = AddPart(0, 1.0);
  ac_series_ = AddPart(0, 1.0);
  for (Diode*& diode : diodes_) diode = AddDiodePart();
  capacitor_ = AddCapacitorPart(5e-5);

  const auto join = [this](Twain_Joint* a, int side_a, Twain_Joint* b, int side_b) {
    AddInnerWire(a, b, a->TerminalId(side_a), b->TerminalId(side_b));
  };
  Twain_Joint** c = contacts_;
  Diode** d = diodes_;
  join(c[0], 2, ohm_movement_, 2);
  join(ohm_movement_, 1, ohm_battery_, 1);
  join(c[1], 2, volt_movement_, 1);
  join(volt_movement_, 2, volt_series_, 1);
  join(c[2], 2, current_movement_, 1);
  join(c[2], 2, current_shunt_, 1);
  join(current_movement_, 2, current_shunt_, 2);
  join(c[3], 2, d[1], 1);
  join(d[0], 2, d[1], 2);
  join(d[1], 1, d[2], 2);
  join(d[2], 1, d[3], 1);
  join(d[3], 2, d[0], 1);
  join(capacitor_, 1, d[0], 2);
  join(capacitor_, 2, d[2], 2);
  join(capacitor_, 1, ac_movement_, 1);
  join(ac_movement_, 2, ac_series_, 1);
  join(capacitor_, 2, ac_series_, 2);
  // Side 1 of all contacts is one terminal, and the far ends of the four circuits meet at
  // volt_series_'s side 2, the other; closing one contact selects one circuit.
  join(c[0], 1, c[1], 1);
  join(c[1], 1, c[2], 1);
  join(c[2], 1, c[3], 1);
  join(ohm_battery_, 2, volt_series_, 2);
  join(volt_series_, 2, current_shunt_, 2);
  join(volt_series_, 2, d[0], 1);
  AddTerminal(c[1], c[1]->Terminal1Id());
  AddTerminal(volt_series_, volt_series_->Terminal2Id());
}

// Zero counts as a step back. Both directions wrap, so stepping back from 0 lands on the last
// range.
void Multimeter::StepRange(int direction) {
  if (direction <= 0) {
    range_ = range_ == 0 ? kRangeCount - 1 : range_ - 1;
  } else {
    range_ = range_ == kRangeCount - 1 ? 0 : range_ + 1;
  }
  ApplyRange();
  NotifyRecompute(this);
}

void Multimeter::ApplyRange() {
  // Which contact the selector closes: ohms, direct voltage, current,
  // alternating voltage.
  int closed = 0;
  // The contact number is not the range's kind: kind 2 closes contact 4, kind 3 contact 2 and kind
  // 4 contact 3. Range 0 leaves all open.
  if (range_ >= 1 && range_ <= 4) closed = 1;
  if (range_ >= 5 && range_ <= 9) closed = 4;
  if (range_ >= 10 && range_ <= 14) closed = 2;
  if (range_ >= 15 && range_ <= 17) closed = 3;
  for (int k = 1; k <= 4; ++k)
    contacts_[k - 1]->SetResistance(k == closed ? ClosedResistance : OpenResistance);

  const double v = kRanges[range_].value;
  switch (kRanges[range_].kind) {
    case 1: {
      // The meter's own resistance is 15·v; a short drives 0.1 mA.
      const double a = 15 * v;
      // The total is split between battery and movement. For v = 1000 it is 14000 + 1000 ohm with
      // 1.5 V; for v = 10 only 150 ohm are available, so the movement drops to 5 and the battery
      // takes 145.
      if (a - 1000 > 0) {
        ohm_battery_->SetResistance(a - 1000);
        ohm_movement_->SetResistance(1000);
      } else {
        ohm_battery_->SetResistance(a - 5);
        ohm_movement_->SetResistance(5);
      }
      ohm_battery_->SetEmf(15 * v * 0.0001);
      break;
    }
    case 2: {
      // The 1000 ohm movement takes 0.1 V at 0.1 mA and the series part the rest: for 2.5 V, 24000
      // ohm.
      const double r = (v - 0.1) * 10000;
      ac_series_->SetResistance(r);
      // Keeps resistance times capacitance at 5 in each of these ranges.
      capacitor_->SetCapacitance(5 / r);
      break;
    }
    case 3:
      volt_series_->SetResistance((v - 0.1) * 10000);
      break;
    case 4:
      // The shunt carries all but 0.1 mA at the movement's 0.1 V: for 0.0025 A, 0.1 / 0.0024 is
      // about 41.7 ohm.
      current_shunt_->SetResistance(0.0001 / (v - 0.0001) * 1000);
      break;
    default:
      break;
  }
}

double Multimeter::MovementCurrent() const {
  switch (kRanges[range_].kind) {
    case 1:
      return ohm_movement_->CurrentValue();
    case 2:
      return std::fabs(ac_movement_->CurrentValue());
    case 3:
      return volt_movement_->CurrentValue();
    case 4:
      return current_movement_->CurrentValue();
    default:
      return 0.0;
  }
}

// Only tests, unlike the other two meters: an excess changes no part, so it lasts until the
// circuit or the range changes.
bool Multimeter::IsSettled() { return !(std::fabs(MovementCurrent()) > kOverloadCurrent); }

Circuit_Impl* Multimeter::Clone() {
  auto* copy = new Multimeter(id_counter_);
  copy->NumberUnknowns(unknown_counter_);
  copy->SetName(name_);
  copy->SetTypeCode(TypeCode());
  // Only the selected circuit is joined to the terminals, so its own
  // values are all the copy needs.
  copy->range_ = range_;
  copy->ApplyRange();
  return copy;
}

}  // namespace circuit
