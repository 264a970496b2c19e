#include "circuit/engine/models.h"

#include <cmath>

#include "circuit/engine/matrix.h"
#include "circuit/engine/message_media.h"
#include "platform/text/number.h"

namespace circuit {

// ---------------------------------------------------------------- Capacitor

Capacitor::Capacitor(int* id_counter) { TakeIds(id_counter); }

void Capacitor::SetInitialVoltage(double voltage) {
  initial_voltage_ = voltage;
  present_voltage_ = voltage;
}

Circuit_Impl* Capacitor::Clone() {
  auto* copy = new Capacitor(id_counter_);
  CopySettingsTo(*copy);
  copy->capacitance_ = capacitance_;
  copy->time_step_ = time_step_;
  copy->SetInitialVoltage(initial_voltage_);
  return copy;
}

bool Capacitor::Stamp(Matrix& matrix) {
  const double vn = present_voltage_;
  const double vp = previous_voltage_;
  emf_ = (vn != 0 && vp != 0) ? 4.0 / 3.0 * vn - 1.0 / 3.0 * vp : vn;
  // A blown capacitor keeps its blown resistance; a new one starts as a
  // near short circuit.
  if (!blown_) resistance_ = resistance_ != 0 ? 2.0 * time_step_ / (3.0 * capacitance_) : 0.001;
  // No capacitance (or a step that gives no finite resistance): open.
  if (!std::isfinite(resistance_) || resistance_ < 0) resistance_ = OpenResistance;
  StampRows(matrix);
  return true;
}

bool Capacitor::ReadBack(Matrix& matrix) {
  if (!Twain_Joint::ReadBack(matrix)) return false;
  previous_voltage_ = present_voltage_;
  present_voltage_ = potential2_ - potential1_;
  Notify();
  if (!IsSettled()) NotifyRecompute(this);
  return true;
}

bool Capacitor::IsSettled() { return std::fabs(present_voltage_ - previous_voltage_) < 1e-6; }

void Capacitor::ResetState() {
  present_voltage_ = initial_voltage_;
  previous_voltage_ = initial_voltage_;
}

void Capacitor::GetLabelTexts(std::string& emf_text, std::string& resistance_text) const {
  emf_text = text::CFormat("%.6f", capacitance_) + "法拉";
  resistance_text.clear();
}

// --------------------------------------------------------------------- Coil

Coil::Coil(int* id_counter) { TakeIds(id_counter); }

void Coil::SetInitialCurrent(double current) {
  initial_current_ = current;
  present_current_ = current;
}

Circuit_Impl* Coil::Clone() {
  auto* copy = new Coil(id_counter_);
  CopySettingsTo(*copy);
  copy->inductance_ = inductance_;
  copy->time_step_ = time_step_;
  copy->SetInitialCurrent(initial_current_);
  return copy;
}

bool Coil::Stamp(Matrix& matrix) {
  const double in = present_current_;
  const double ip = previous_current_;
  const double l = inductance_;
  const double h = time_step_;
  emf_ = -2.0 * in * l / h + 0.5 * ip * l / h;
  if (!blown_) resistance_ = std::fabs(in) > 1e-6 ? 3.0 * l / (2.0 * h) : 1000.0;
  // A step of 0 gives no finite companion: the coil stands open.
  if (!std::isfinite(emf_) || !std::isfinite(resistance_) || resistance_ < 0) {
    emf_ = 0;
    resistance_ = OpenResistance;
  }
  StampRows(matrix);
  return true;
}

bool Coil::ReadBack(Matrix& matrix) {
  if (!Twain_Joint::ReadBack(matrix)) return false;
  previous_current_ = present_current_;
  // The stored current with its sign: the history must run the same way as
  // the current whichever way round the coil is wired.
  present_current_ = current_;
  Notify();
  if (!IsSettled()) NotifyRecompute(this);
  return true;
}

bool Coil::IsSettled() {
  if (present_current_ == 0 && previous_current_ == 0) return true;
  return std::fabs(present_current_) * 1e-4 > std::fabs(present_current_ - previous_current_);
}

void Coil::ResetState() {
  present_current_ = initial_current_;
  previous_current_ = initial_current_;
}

void Coil::GetLabelTexts(std::string& emf_text, std::string& resistance_text) const {
  emf_text = text::CFormat("%.5f", inductance_) + "亨";
  resistance_text.clear();
}

// -------------------------------------------------------------------- Light

Light::Light(int* id_counter) { TakeIds(id_counter); }

bool Light::SetRating(double voltage, double power, int mode) {
  if (!(voltage > 0) || !(power > 0) || !std::isfinite(voltage) || !std::isfinite(power)) return false;
  rated_voltage_ = voltage;
  rated_power_ = power;
  mode_ = mode;
  resistance_ = voltage * voltage / power;
  if (mode == 2) resistance_ *= 1.0 / 13.0;
  SetSavedResistance(resistance_);
  heating_threshold_ = voltage * 0.5;
  max_current_ = 1.5 * power / voltage;
  return true;
}

Circuit_Impl* Light::Clone() {
  auto* copy = new Light(id_counter_);
  copy->SetRating(rated_voltage_, rated_power_, mode_);
  // The maximum current a record or the dialog gave, and a burnt state.
  CopySettingsTo(*copy);
  return copy;
}

int Light::BrightnessLevel() const {
  const double dv = std::fabs(potential1_ - potential2_);
  const double u = rated_voltage_;
  const double half = heating_threshold_;
  if (std::fabs(current_) < 0.0001 && resistance_ < 100000) return 0;
  if (resistance_ > 1e6) return 10;
  if (dv < half) return 0;
  if (dv > 1.5 * u) return 10;
  for (int i = 1; i <= 9; ++i) {
    if (half + (i - 1) * 0.1 * u < dv && dv < half + (i + 1) * 0.1 * u) return i;
  }
  return 0;
}

double Light::ResistanceForVoltage(double dv) const {
  const double u = rated_voltage_;
  const double cold = GetSavedResistance();
  if (dv > 1.5 * u) return OpenResistance;
  // Cold up to the first step above the heating threshold, then the last
  // step the voltage passes decides: at most 1 + 99²/45000 times cold. Every
  // voltage has its one resistance, so the bulb's state never depends on
  // the way the voltage came.
  double r = cold;
  for (int i = 1; i <= 99; ++i) {
    if (dv > heating_threshold_ + i * u * 0.01) r = (1.0 + i * i / 45000.0) * cold;
  }
  return r;
}

bool Light::Stamp(Matrix& matrix) {
  current_before_ = current_;
  const double dv = std::fabs(potential1_ - potential2_);
  voltage_before_ = dv;
  resistance_before_ = resistance_;
  if (Burnt()) {
    if (dv > 1.5 * rated_voltage_) resistance_ = OpenResistance;  // a burnt bulb stays burnt
  } else if (why_ == Computation::kAfresh) {
    resistance_ = GetSavedResistance();
    unsettled_computations_ = 0;
  } else {
    resistance_ = ResistanceForVoltage(dv);
  }
  StampRows(matrix);
  return true;
}

bool Light::ReadBack(Matrix& matrix) {
  current_ = ReadSolution(matrix);
  Notify();
  const double dv = std::fabs(potential1_ - potential2_);
  if (CheckOverload()) NotifyRecompute(this);
  // Burning by voltage happens at the next stamp; once burnt it needs no
  // further computation.
  if (dv > 1.5 * rated_voltage_ && resistance_ < OpenResistance) {
    NotifyRecompute(this);
  }
  // Just begun to carry current: the next computation uses the hot resistance.
  if (std::fabs(current_before_) < 1e-5 && std::fabs(current_before_ - current_) > 1e-5)
    NotifyRecompute(this);
  // The resistance was taken from the voltage before this computation: when
  // the voltage solved now calls for another (a slider moved, a setting
  // changed), the bulb is not yet what its voltage makes it, and it asks
  // again until the two agree. A hotter bulb takes a larger share of the
  // voltage, so it comes to rest within its hundred steps; one that has not
  // by then (bulbs pulling against one another) stops asking, so that no
  // circuit keeps computing for it.
  if (Burnt() || ResistanceForVoltage(dv) == resistance_) {
    unsettled_computations_ = 0;
  } else if (unsettled_computations_ < kMostUnsettledComputations) {
    ++unsettled_computations_;
    NotifyRecompute(this);
  }
  // After a change, a hot bulb would rest where the way the change came
  // leaves it: it asks that the settling begin afresh, every bulb cold. A
  // change that left it where it was (a setting confirmed as it stood, a
  // part elsewhere) leaves it on the step it rests on.
  const bool moved = dv != voltage_before_ || resistance_ != resistance_before_;
  if (why_ == Computation::kAfterChange && moved && !Burnt() && resistance_ != GetSavedResistance()) {
    NotifySettleAfresh(this);
  }
  return true;
}

bool Light::CheckOverload() {
  if (std::fabs(current_) > max_current_ && resistance_ < OpenResistance) {
    resistance_ = OpenResistance;
    return true;
  }
  return resistance_ > OpenResistance;
}

void Light::Repair() {
  SetRating(rated_voltage_, rated_power_, mode_);
  potential1_ = 0;
  potential2_ = 0;
  NotifyRecompute(this);
}

// -------------------------------------------------------------------- Diode

Diode::Diode(int* id_counter) {
  TakeIds(id_counter);
  name_ = "元件";
  emf_ = 0;
  resistance_ = OpenResistance;
}

Circuit_Impl* Diode::Clone() {
  auto* copy = new Diode(id_counter_);
  const double off = copy->resistance_;
  CopySettingsTo(*copy);
  // The copy starts off; it turns on at its first solution if driven.
  if (!copy->blown_) copy->resistance_ = off;
  return copy;
}

bool Diode::Stamp(Matrix& matrix) {
  if (!on_ && !blown_) resistance_ = OpenResistance;
  StampRows(matrix);
  return true;
}

bool Diode::ReadBack(Matrix& matrix) {
  current_ = ReadSolution(matrix);
  const double dv = potential1_ - potential2_;
  if (!blown_) {
    if (!on_) {
      if (dv > 0.69) {
        on_ = true;
        lowered_ = false;
        resistance_ = dv < 6 ? 3.0 : 1e-4;
        drive_ = dv;
        drive_ratio_ = 0;
        NotifyRecompute(this);
      }
    } else {
      // The first solution with the diode conducting tells how much of the
      // open-circuit drive falls across it.
      if (drive_ratio_ == 0) drive_ratio_ = dv > 0 ? drive_ / dv : 0;
      const double drive = dv * drive_ratio_;
      if (dv > 0.69) {
        const double r = dv < 6 ? 3.0 : 1e-4;
        // Back from 1e-4 to 3 ohm only once in a spell, so the two cannot
        // take turns.
        if (r != resistance_ && !(r > resistance_ && lowered_)) {
          if (r < resistance_) lowered_ = true;
          resistance_ = r;
          drive_ = drive;
          drive_ratio_ = 0;
          NotifyRecompute(this);
        }
      } else if (!(drive > 0.69)) {
        on_ = false;
        NotifyRecompute(this);
      }
    }
  }
  Notify();
  if (CheckOverload()) NotifyRecompute(this);
  return true;
}

void Diode::GetLabelTexts(std::string&, std::string& resistance_text) const {
  if (resistance_ < 4.0) {
    resistance_text = text::CFormat("%.3f", resistance_) + "欧";
  } else if (potential1_ - potential2_ >= 1e-6) {
    resistance_text = "∞欧";
  } else {
    resistance_text.clear();
  }
}

}  // namespace circuit
