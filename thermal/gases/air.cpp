#include "thermal/gases/air.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/region_frame.h"

namespace thermal {

namespace {

bool Finite(double v) { return std::isfinite(v); }

// The van der Waals pressure of the body's present state, stored through the
// setter. Without gas there is nothing to press; where the equation has no
// finite value the pressure stays as it was (the observers still hear).
void SetVanDerWaalsPressure(Air& gas) {
  const double n = gas.GetAmount();
  if (n <= 0) {
    gas.SetPressure(0);
    return;
  }
  const std::optional<double> p = VanDerWaalsPressure(gas.GetTemperature(), gas.GetVolume() * 1000.0 / n,
                                                      gas.GetConstant1(), gas.GetConstant2());
  gas.SetPressure(p ? *p : gas.GetPressure());
}

}  // namespace

void Processor::ChangePressure(float, Air&) {}
void Processor::ChangeVolume(float, Air&) {}
void Processor::ChangeTemperature(float, Air&) {}

void Ideal_Pr::ChangeVolume(float dv, Air& gas) {
  const double v = gas.GetVolume();
  double nv = v + dv;
  // A gas is never squeezed to nothing: it shrinks to 2 % instead.
  if (nv <= 0) nv = 0.02 * v;
  gas.SetVolume(nv);
  const double vol = gas.GetVolume();
  gas.SetPressure(vol > 0 ? gas.GetAmount() * kGasConstant * gas.GetTemperature() / vol : gas.GetPressure());
}

void Ideal_Pr::ChangePressure(float dp, Air& gas) {
  gas.SetPressure(gas.GetPressure() + dp);
  const double p = gas.GetPressure();
  gas.SetVolume(p > 0 ? gas.GetAmount() * kGasConstant * gas.GetTemperature() / p : gas.GetVolume());
}

void Ideal_Pr::ChangeTemperature(float dt, Air& gas) {
  gas.SetTemperature(gas.GetTemperature() + dt);
  const double v = gas.GetVolume();
  gas.SetPressure(v > 0 ? gas.GetAmount() * kGasConstant * gas.GetTemperature() / v : gas.GetPressure());
}

std::optional<double> VanDerWaalsPressure(double temperature, double molar_volume, double c1, double c2) {
  if (!(molar_volume > c1) || !Finite(molar_volume)) return std::nullopt;
  const double p =
      (kVdwGasConstant * temperature / (molar_volume - c1) - c2 / (molar_volume * molar_volume)) *
      kPascalPerAtm;
  if (!Finite(p)) return std::nullopt;
  return p;
}

void Van_der_wals::ChangePressure(float dp, Air& gas) {
  gas.SetPressure(gas.GetPressure() + dp);
  const double atm = gas.GetPressure() * kAtmPerPascal;
  const double n = gas.GetAmount();
  const double c1 = gas.GetConstant1(), c2 = gas.GetConstant2();
  if (atm > 0 && n > 0) {
    const double vm = solve_cubic(atm, kVdwGasConstant * gas.GetTemperature() + c1 * atm, c2, c1 * c2);
    if (Finite(vm) && vm > 0) {
      gas.SetVolume(n * vm * 0.001);
      return;
    }
  }
  gas.SetVolume(gas.GetVolume());
}

void Van_der_wals::ChangeVolume(float dv, Air& gas) {
  const double v = gas.GetVolume();
  double nv = v + dv;
  // The molar volume cannot reach constant 1, where the pressure has no
  // value: a squeeze that would go there gets 2 % of the way instead, so the
  // body keeps answering with a rising pressure.
  const double n = gas.GetAmount();
  const double floor = n > 0 && gas.GetConstant1() > 0 ? n * gas.GetConstant1() * 0.001 : 0.0;
  if (nv <= floor) nv = v > floor ? floor + 0.02 * (v - floor) : v;
  gas.SetVolume(nv);
  SetVanDerWaalsPressure(gas);
}

void Van_der_wals::ChangeTemperature(float dt, Air& gas) {
  gas.SetTemperature(gas.GetTemperature() + dt);
  SetVanDerWaalsPressure(gas);
}

namespace {

struct Cubic {
  double a, b, c, d;
  double F(double x) const { return ((a * x - b) * x + c) * x - d; }
  double D(double x) const { return (3 * a * x - 2 * b) * x + c; }
};

// Ten Newton steps from x, then more only while they still move the point
// (a start far from the root may need them); never a step without a finite
// value. The root is the one the ten steps head for, only closer.
double Newton(const Cubic& f, double x) {
  for (int i = 0; i < 60; ++i) {
    const double slope = f.D(x);
    if (slope == 0 || !Finite(slope)) break;
    const double next = x - f.F(x) / slope;
    if (!Finite(next)) break;
    const bool settled = std::fabs(next - x) <= 1e-15 * std::max(1.0, std::fabs(x));
    x = next;
    if (i >= 9 && settled) break;
  }
  return x;
}

// The first point of the grid from + k·step (k = 1, 2, ...) at which f has
// reached the wanted sign, for f monotonic beyond `from`: the same point a
// walk of single steps would stop at, found by doubling and halving k.
// `rising`: f grows along the walk and the walk stops at f ≥ 0; otherwise it
// falls and stops at f ≤ 0.
double FirstGridPoint(const Cubic& f, double from, double step, bool rising) {
  auto reached = [&](double k) {
    const double v = f.F(from + k * step);
    return rising ? v >= 0 : v <= 0;
  };
  double lo = 0, hi = 1;
  while (!reached(hi)) {
    lo = hi;
    hi *= 2;
    if (hi > 1e300) return from + hi * step;
  }
  while (hi - lo > 1) {
    const double mid = std::floor((lo + hi) / 2);
    if (reached(mid)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return from + hi * step;
}

}  // namespace

double solve_cubic(double a, double b, double c, double d) {
  const Cubic f{a, b, c, d};
  if (!(a > 0)) return 0;
  const double disc = 4 * b * b - 12 * a * c;
  if (disc <= 0) return Newton(f, 0);
  const double root = std::sqrt(disc);
  const double x1 = (2 * b - root) / (6 * a);  // local maximum
  const double x2 = (2 * b + root) / (6 * a);  // local minimum
  if (f.F(x1) < 0) return Newton(f, FirstGridPoint(f, x2, 0.1, true));
  if (f.F(x2) > 0) return Newton(f, FirstGridPoint(f, x1, -0.1, false));
  return Newton(f, FirstGridPoint(f, x2, 0.1, true));
}

float AdiabaticIndex(uint8_t gas_kind) {
  switch (gas_kind) {
    case 1:
      return 1.67f;
    case 2:
      return 1.33f;
    default:
      return 1.4f;
  }
}

void adiabatic_volume_change(float dv, Air& gas) {
  const float exponent = AdiabaticIndex(gas.GetGasKind()) - 1.0f;
  const float v0 = static_cast<float>(gas.GetVolume());
  float v1 = v0 + dv;
  if (!(v1 > 0)) v1 = 0.02f * v0;  // as the ideal rule: never squeezed to nothing
  if (!(v0 > 0) || !(v1 > 0)) return;
  const double t = gas.GetTemperature();
  gas.SetVolume(v1);
  gas.SetTemperature(t * std::pow(static_cast<double>(v0) / v1, static_cast<double>(exponent)));
}

Air::Air(std::unique_ptr<Processor> processor)
    : processor_(processor ? std::move(processor) : std::make_unique<Processor>()) {}

Air::~Air() = default;

std::unique_ptr<Air> Air::Clone() const {
  auto copy = std::make_unique<Air>(processor_->Clone());
  copy->pressure_ = pressure_;
  copy->volume_ = volume_;
  copy->temperature_ = temperature_;
  copy->amount_ = amount_;
  copy->saved_pressure_ = saved_pressure_;
  copy->saved_volume_ = saved_volume_;
  copy->saved_temperature_ = saved_temperature_;
  copy->aux_value_ = aux_value_;
  copy->constant1_ = constant1_;
  copy->constant2_ = constant2_;
  copy->target_ = target_;
  copy->isothermal_ = isothermal_;
  copy->target_on_ = target_on_;
  copy->gas_kind_ = gas_kind_;
  copy->name_ = name_;
  return copy;
}

void Air::SetPressure(double p) {
  if (p >= 0 && Finite(p)) pressure_ = p;
  Notify();
}

void Air::SetVolume(double v) {
  if (v >= 0 && Finite(v)) volume_ = v;
  Notify();
}

void Air::SetTemperature(double t) {
  if (t >= 0 && Finite(t)) temperature_ = t;
  Notify();
}

void Air::SetAmount(double n) {
  if (n >= 0 && Finite(n)) amount_ = n;
}

void Air::SetName(const std::string& name) {
  if (name != "0") name_ = name;
}

void Air::SetTarget(bool on, float temperature) {
  target_on_ = on;
  if (on) target_ = temperature;
}

bool Air::HitTest(int x, int y) {
  selected = region_ && region_->Contains(x, y);
  return selected;
}

void Air::Draw(gfx::Canvas& canvas) const {
  if (!selected || !region_) return;
  const gfx::Pen pen = canvas.pen;
  const gfx::Brush brush = canvas.brush;
  gfx::FrameRegion(canvas, *region_, gfx::clBlue, 2, 2);
  canvas.pen = pen;
  canvas.brush = brush;
}

void Air::SaveState() {
  saved_pressure_ = pressure_;
  saved_volume_ = volume_;
  saved_temperature_ = temperature_;
}

void Air::RestoreState() {
  pressure_ = saved_pressure_;
  volume_ = saved_volume_;
  temperature_ = saved_temperature_;
}

void Air::Change(int kind, float delta) {
  if (target_on_ && !held) {
    const float d = static_cast<float>(target_ - GetTemperature());
    if (d >= 0.1) {
      processor_->ChangeTemperature(0.1f, *this);
    } else if (d <= -0.1) {
      processor_->ChangeTemperature(-0.1f, *this);
    }
  }
  ApplyChange(kind, delta);
  Notify();
}

void Air::ApplyChange(int kind, float delta) {
  if (kind <= 0) return;
  if (!isothermal_ && kind == kChangeVolume) {
    adiabatic_volume_change(delta, *this);
    processor_->ChangeVolume(0, *this);
    return;
  }
  // An insulated body takes heat and pressure changes through its equation
  // of state too: the adiabatic rule is a rule for volume changes only.
  switch (kind) {
    case kChangeVolume:
      processor_->ChangeVolume(delta, *this);
      break;
    case kChangeTemperature:
      processor_->ChangeTemperature(delta, *this);
      break;
    case kChangePressure:
      processor_->ChangePressure(delta, *this);
      break;
    default:
      break;
  }
}

void Air::ChangeTemperatureStep(float delta) { processor_->ChangeTemperature(delta, *this); }

}  // namespace thermal
