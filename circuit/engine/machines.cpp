/*
 * Builds each rotating machine from three joints in series and moves its rotor one step whenever
 * the circuit is stamped. A machine's Stamp works out the EMF, puts it on the armature and then
 * has the base class stamp the parts, so the rows see this step's EMF. The motor takes its current
 * from the previous solution and decides in ReadBack, from the new one, whether to ask for
 * another; the generators ask from Stamp. Parts must therefore exist before the first Stamp.
 */
#include "circuit/engine/machines.h"

#include <cmath>
#include <numbers>

#include "circuit/engine/message_media.h"
#include "circuit/engine/twain_joint.h"

namespace circuit {

namespace {

constexpr double kPi = std::numbers::pi;

struct MachineParts {
  Twain_Joint* armature;
  Twain_Joint* lead1;
  Twain_Joint* lead2;
};

// Lead 1 – armature – lead 2 in series from terminal 1 to terminal 2.
MachineParts BuildMachine(Multi_Joint& machine) {
  // Both leads turn their terminal 2 inward to the armature, leaving each terminal 1 as the
  // machine's own; callers reading a lead's potentials rely on this.
  MachineParts p{};
  p.armature = machine.AddPart(0, 0.1);
  p.lead1 = machine.AddPart(0, 2.0);
  p.lead2 = machine.AddPart(0, 2.0);
  machine.AddInnerWire(p.lead1, p.armature, p.lead1->Terminal2Id(), p.armature->Terminal1Id());
  machine.AddInnerWire(p.lead2, p.armature, p.lead2->Terminal2Id(), p.armature->Terminal2Id());
  machine.AddTerminal(p.lead1, p.lead1->Terminal1Id());
  machine.AddTerminal(p.lead2, p.lead2->Terminal1Id());
  return p;
}

// Ten turns either way bring the angle back to 0.
void WrapAngle(double& angle) {
  const double degrees = angle * 180 / kPi;
  if (degrees > 3600 || degrees < -3600) angle = 0;
}

// The generators' step: the rotor turns by ω and gives k·ω·cos(angle).
double GeneratorStep(double& angle, double speed, double k) {
  // The angle advances before the EMF is taken, so the first step from 0 with speed 0.1 and k 200
  // gives cos(0.1)·20, about 19.9, not 20.
  angle += speed;
  const double emf = std::cos(angle * 180 / kPi * kPi / 180) * k * speed;
  WrapAngle(angle);
  return emf;
}

}  // namespace

// ------------------------------------------------------------------- DC_Motor

DC_Motor::DC_Motor(NoParts) {}

DC_Motor::DC_Motor(int* id_counter) {
  name_ = "直流电动机";
  BuildParts(id_counter);
}

void DC_Motor::BuildParts(int* id_counter) {
  SetIdCounter(id_counter);
  const MachineParts p = BuildMachine(*this);
  armature_ = p.armature;
  lead1_ = p.lead1;
  lead2_ = p.lead2;
}

void DC_Motor::SetCoilFactor(double k) {
  k_ = k;
  // Keeps k times the factor at 2, so the back EMF depends on speed alone: k = 200 gives 0.01.
  // Zero is kept out of the division.
  emf_factor_ = k != 0 ? 2 / k : 0;
}

// Angle, speed and EMF are not copied, so a cloned motor starts at rest.
void DC_Motor::CopySettingsTo(DC_Motor& copy) const {
  copy.NumberUnknowns(unknown_counter_);
  copy.SetName(name_);
  copy.SetTypeCode(TypeCode());
  copy.SetCoilFactor(k_);
}

bool DC_Motor::Stamp(Matrix& matrix) {
  const double i = lead1_->CurrentValue();
  // Direction is read from the drop across lead 1: forward when its inner end is at least as high
  // as the terminal.
  const bool forward = lead1_->Potential2() >= lead1_->Potential1();
  if (std::fabs(i) < 1e-6) {
    armature_->SetEmf(0);
    speed_ = 0;
  } else {
    torque_ = std::fabs(i) * k_;
    const double d = std::fabs(torque_) - friction_;
    if (d > 0.05) {
      // With the defaults, 0.1 A gives torque 20, d = 19 and a gain of 0.19 per solution.
      speed_ += d / inertia_;
    } else {
      // Friction wins: the motor slows down and stops.
      if (speed_ > 0) {
        speed_ -= std::fabs(d) / (inertia_ * 0.05);
      } else {
        speed_ += std::fabs(d) / (inertia_ * 0.05);
      }
      if (std::fabs(speed_) < 0.025) speed_ = 0;
      if (std::fabs(d) < 0.01) speed_ = 0;
    }
    // A soft limit: the speed loses a tenth per step while above it, rather than being clamped.
    if (std::fabs(speed_) > 2.26) speed_ *= 0.9;
    angle_ += forward ? speed_ : -speed_;
    emf_ = k_ * 30 * speed_ / kPi * emf_factor_;
    armature_->SetEmf(forward ? emf_ : -emf_);
    WrapAngle(angle_);
  }
  return Multi_Joint::Stamp(matrix);
}

bool DC_Motor::ReadBack(Matrix& matrix) {
  const bool ok = Multi_Joint::ReadBack(matrix);
  if (std::fabs(lead1_->CurrentValue()) > 1e-6) NotifyRecompute(this);
  return ok;
}

Circuit_Impl* DC_Motor::Clone() {
  auto* copy = new DC_Motor(id_counter_);
  CopySettingsTo(*copy);
  return copy;
}

// --------------------------------------------------------------- DC_Generator

DC_Generator::DC_Generator(int* id_counter) : DC_Motor(NoParts{}) {
  // The NoParts base constructor built nothing, so the parts are made just once, here.
  name_ = "直流发电机";
  BuildParts(id_counter);
  speed_ = -0.02;
}

void DC_Generator::ResetMotion() {
  angle_ = 0;
  emf_ = 0;
}

void DC_Generator::Tick() {
  if (std::fabs(speed_) > 0) NotifyRecompute(this);
}

bool DC_Generator::Stamp(Matrix& matrix) {
  emf_ = GeneratorStep(angle_, speed_, k_);
  // The commutator keeps the sign the direction of turning gives.
  armature_->SetEmf(speed_ > 0 ? std::fabs(emf_) : -std::fabs(emf_));
  Tick();
  return Multi_Joint::Stamp(matrix);
}

Circuit_Impl* DC_Generator::Clone() {
  auto* copy = new DC_Generator(id_counter_);
  CopySettingsTo(*copy);
  copy->speed_ = speed_;
  return copy;
}

// --------------------------------------------------------------- AC_Generator

AC_Generator::AC_Generator(int* id_counter) {
  SetIdCounter(id_counter);
  name_ = "交流发电机";
  const MachineParts p = BuildMachine(*this);
  armature_ = p.armature;
  lead1_ = p.lead1;
  lead2_ = p.lead2;
}

void AC_Generator::Tick() {
  if (std::fabs(speed_) > 0) NotifyRecompute(this);
}

bool AC_Generator::Stamp(Matrix& matrix) {
  emf_ = GeneratorStep(angle_, speed_, k_);
  armature_->SetEmf(emf_);
  Tick();
  return Multi_Joint::Stamp(matrix);
}

Circuit_Impl* AC_Generator::Clone() {
  auto* copy = new AC_Generator(id_counter_);
  copy->NumberUnknowns(unknown_counter_);
  copy->SetName(name_);
  copy->SetTypeCode(TypeCode());
  copy->speed_ = speed_;
  copy->k_ = k_;
  return copy;
}

}  // namespace circuit
