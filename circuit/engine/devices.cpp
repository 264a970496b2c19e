/*
 * Builds three multi-terminal devices from two-terminal parts joined by inner wires, with chosen
 * part ends exposed as terminals. The relay and the transistor register rules that switch their
 * parts after a solution. The mutual inductor instead works out a source and a resistance for both
 * coils in Stamp, from the current history that ReadBack shifts, so the two must alternate, one
 * time step per solution. A clone is built by the constructor and then given the settings, not the
 * present electrical state.
 */
#include "circuit/engine/devices.h"

#include <cmath>

#include "circuit/engine/matrix.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/twain_joint.h"

namespace circuit {

// -------------------------------------------------------------------- Relay

Relay::Relay(int* id_counter) {
  SetIdCounter(id_counter);
  name_ = "电磁继电器";
  coil_ = AddPart(0, 2.0);
  normally_closed_ = AddPart(0, ClosedResistance);
  normally_open_ = AddPart(0, OpenResistance);
  tie_ = AddPart(0, OpenResistance);
  AddInnerWire(coil_, tie_, coil_->Terminal2Id(), tie_->Terminal1Id());
  AddInnerWire(tie_, normally_open_, tie_->Terminal2Id(), normally_open_->Terminal1Id());
  AddInnerWire(normally_closed_, normally_open_, normally_closed_->Terminal2Id(),
               normally_open_->Terminal1Id());
  AddTerminal(coil_, coil_->Terminal1Id());
  AddTerminal(coil_, coil_->Terminal2Id());
  AddTerminal(normally_closed_, normally_closed_->Terminal1Id());
  AddTerminal(normally_open_, normally_open_->Terminal2Id());
  AddTerminal(normally_closed_, normally_closed_->Terminal2Id());
  RegisterRules();
}

void Relay::RegisterRules() {
  AddRule(coil_, normally_closed_, kRuleNormallyClosedContact, pull_in_current_);
  AddRule(coil_, normally_open_, kRuleNormallyOpenContact, pull_in_current_);
}

double Relay::CoilCurrent() const { return std::fabs(coil_->CurrentValue()); }

Circuit_Impl* Relay::Clone() {
  auto* copy = new Relay(id_counter_);
  copy->NumberUnknowns(unknown_counter_);
  copy->SetName(name_);
  copy->SetTypeCode(TypeCode());
  copy->pull_in_current_ = pull_in_current_;
  copy->coil_->SetResistance(coil_->GetResistance());
  // The constructor has already registered both rules with the default 0.001; registering again
  // replaces their parameters with the copied current.
  copy->RegisterRules();
  return copy;
}

// ----------------------------------------------------------------- Dynatron

Dynatron::Dynatron(int* id_counter) {
  SetIdCounter(id_counter);
  name_ = "三极管";
  base_ = AddPart(-0.7, 2000.0);
  collector_ = AddPart(0, 4000000.0);
  AddInnerWire(base_, collector_, base_->Terminal2Id(), collector_->Terminal2Id());
  AddTerminal(collector_, collector_->Terminal1Id());
  AddTerminal(base_, base_->Terminal1Id());
  AddTerminal(base_, base_->Terminal2Id());
  AddRule(base_, collector_, rule_code_, gain_);
  // The transistor rule takes this as the saturation limit: at gain 37.5 the collector stays
  // active up to a base current of 0.31 / 37.5, about 8.3 mA.
  collector_->SetMaxCurrent(0.31);
  base_->SetMaxCurrent(0.0058993710691823895);
}

bool Dynatron::SetGain(double gain) {
  if (!GainAccepted(gain)) return false;
  gain_ = gain;
  // Same parts and code as the constructor's rule, so its parameter is replaced and no second rule
  // arises.
  AddRule(base_, collector_, rule_code_, gain);
  return true;
}

Circuit_Impl* Dynatron::Clone() {
  auto* copy = new Dynatron(id_counter_);
  copy->NumberUnknowns(unknown_counter_);
  copy->SetName(name_);
  copy->SetTypeCode(TypeCode());
  copy->SetGain(gain_);
  return copy;
}

// -------------------------------------------------------------- TransFormer

TransFormer::TransFormer(double inductance1, double inductance2, double coupling, int* id_counter) {
  SetIdCounter(id_counter);
  name_ = "互感元件";
  coil1_ = AddPart(0, 1000.0);
  coil2_ = AddPart(0, 1000.0);
  tie_ = AddPart(0, OpenResistance);
  AddInnerWire(coil1_, tie_, coil1_->Terminal2Id(), tie_->Terminal1Id());
  AddInnerWire(coil2_, tie_, coil2_->Terminal2Id(), tie_->Terminal2Id());
  AddTerminal(coil1_, coil1_->Terminal1Id());
  AddTerminal(coil1_, coil1_->Terminal2Id());
  AddTerminal(coil2_, coil2_->Terminal1Id());
  AddTerminal(coil2_, coil2_->Terminal2Id());
  coupling_ = coupling;
  inductance1_ = inductance1;
  inductance2_ = inductance2;
  DeriveTerms();
}

void TransFormer::DeriveTerms() {
  mutual_ = coupling_ * std::sqrt(inductance1_ * inductance2_);
  // L1 = L2 = 1 and k = 0.5 give a mutual inductance of 0.5, d = 0.75, a1 = a2 = 0.75, a3 = 1.5
  // and a time step of 0.25. With k = 1 instead, d is 0, so a1 and a2 vanish and Stamp opens both
  // coils.
  const double d = inductance1_ * inductance2_ - mutual_ * mutual_;
  a1_ = d / inductance2_;
  a2_ = d / inductance1_;
  a3_ = d / mutual_;
  time_step_ = (inductance1_ + inductance2_) * 0.125;
  // The old currents belong to the old coils and would otherwise enter the next source terms.
  for (int k = 0; k < 3; ++k) i1_[k] = i2_[k] = 0;
}

void TransFormer::SetCoils(double inductance1, double inductance2, double coupling) {
  coupling_ = coupling;
  inductance1_ = inductance1;
  inductance2_ = inductance2;
  DeriveTerms();
  NotifyRecompute(this);
}

double TransFormer::ReducedTerm(int k) const {
  if (k == 1) return a1_;
  if (k == 2) return a2_;
  if (k == 3) return a3_;
  return 0;
}

Circuit_Impl* TransFormer::Clone() {
  auto* copy = new TransFormer(inductance1_, inductance2_, coupling_, id_counter_);
  copy->NumberUnknowns(unknown_counter_);
  copy->SetName(name_);
  copy->SetTypeCode(TypeCode());
  return copy;
}

bool TransFormer::Stamp(Matrix& matrix) {
  const double tau = time_step_;
  f1_ = (4 * i1_[1] - i1_[0]) * a1_ / tau;
  f2_ = (4 * i2_[1] - i2_[0]) * a2_ / tau;
  g1_ = 3 * a1_ / tau;
  g2_ = 3 * a2_ / tau;
  x_ = (i1_[2] / a3_ - f1_ / (g1_ * a3_) + i2_[2] / a1_ - f2_ / (g1_ * a2_)) /
       (2 / (g1_ * a2_) - 2 * tau / (3 * a3_ * a3_));
  // Builds on the x_ just computed, so the order of these two matters.
  y_ = g1_ * i1_[2] / 2 + a1_ * x_ / a3_ - f1_ / 2;
  const double e1 = ((4 * i1_[1] - i1_[0]) / 3 - 2 * tau * x_ / (3 * a3_)) / (2 / g1_);
  const double e2 = ((4 * i2_[1] - i2_[0]) / 3 - 2 * tau * y_ / (3 * a3_)) / (2 / g2_);
  if (std::isfinite(e1) && std::isfinite(e2) && g1_ > 0 && g2_ > 0 && std::isfinite(g1_) &&
      std::isfinite(g2_)) {
    coil1_->SetEmf(-e1);
    // With the example values of DeriveTerms and no history, g1 = 3 · 0.75 / 0.25 = 9, so the coil
    // is stamped as 4.5 ohm without a source.
    coil1_->SetResistance(g1_ / 2);
    coil2_->SetEmf(-e2);
    coil2_->SetResistance(g2_ / 2);
  } else {
    // Coils coupled completely (or not at all, or without inductance) leave
    // the recurrence undefined: both stand open.
    coil1_->SetEmf(0);
    coil1_->SetResistance(OpenResistance);
    coil2_->SetEmf(0);
    coil2_->SetResistance(OpenResistance);
  }
  // Comes last because the parts must already carry the sources and resistances set above.
  return Multi_Joint::Stamp(matrix);
}

bool TransFormer::ReadBack(Matrix& matrix) {
  // A coil that fails to read returns before the shift, so the history stays as it was.
  if (!coil1_->ReadBack(matrix) || !coil2_->ReadBack(matrix)) return false;
  // Oldest first; another order would overwrite a value before it has moved on.
  i1_[0] = i1_[1];
  i1_[1] = i1_[2];
  i1_[2] = std::fabs(coil1_->CurrentValue());
  i2_[0] = i2_[1];
  i2_[1] = i2_[2];
  i2_[2] = std::fabs(coil2_->CurrentValue());
  Notify();
  // Asks for the next time step until the current of coil 1 falls below 1e-8; coil 2 is not
  // consulted.
  if (!IsSettled()) NotifyRecompute(this);
  return true;
}

bool TransFormer::IsSettled() { return i1_[2] < 1e-8; }

}  // namespace circuit
