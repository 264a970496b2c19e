#pragma once
// A gas body: the gas enclosed in one compartment of a vessel, with its
// pressure (Pa), volume (m³), temperature (K) and amount (mol), and the
// equation of state that keeps them consistent when one of them changes.
// Changes arrive as single-precision deltas; the state is held in doubles.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/canvas.h"
#include "platform/gfx/region.h"
#include "thermal/gases/subject.h"

namespace thermal {

inline constexpr double kGasConstant = 8.31441;    // J/(mol·K)
inline constexpr double kVdwGasConstant = 0.0821;  // atm·L/(mol·K)
inline constexpr double kPascalPerAtm = 101325.0;
inline constexpr double kAtmPerPascal = 9.869232667160129e-06;
inline constexpr float kDefaultConstant1 = 1.39f;     // subtracted from the molar volume (L/mol)
inline constexpr float kDefaultConstant2 = 0.03913f;  // divided by the squared molar volume (atm·L²/mol²)

// The kinds of change Air::Change takes.
enum ChangeKind : int { kChangeVolume = 1, kChangeTemperature = 2, kChangePressure = 3 };

class Air;

// The equation of state, owned by the gas body that uses it. The base does
// nothing; the two models keep the state consistent.
class Processor {
 public:
  virtual ~Processor() = default;
  const std::string& Kind() const { return kind_; }
  virtual void ChangePressure(float dp, Air& gas);
  virtual void ChangeVolume(float dv, Air& gas);
  virtual void ChangeTemperature(float dt, Air& gas);
  virtual std::unique_ptr<Processor> Clone() const { return std::make_unique<Processor>(*this); }

  Processor() = default;

 protected:
  explicit Processor(std::string kind) : kind_(std::move(kind)) {}

 private:
  std::string kind_;
};

// pV = nRT.
class Ideal_Pr : public Processor {
 public:
  Ideal_Pr() : Processor("Ideal") {}
  void ChangePressure(float dp, Air& gas) override;
  void ChangeVolume(float dv, Air& gas) override;
  void ChangeTemperature(float dt, Air& gas) override;
  std::unique_ptr<Processor> Clone() const override { return std::make_unique<Ideal_Pr>(); }
};

// (P + c2/Vm²)(Vm - c1) = RT in atm, litres and L/mol.
class Van_der_wals : public Processor {
 public:
  Van_der_wals() : Processor("Van") {}
  void ChangePressure(float dp, Air& gas) override;
  void ChangeVolume(float dv, Air& gas) override;
  void ChangeTemperature(float dt, Air& gas) override;
  std::unique_ptr<Processor> Clone() const override { return std::make_unique<Van_der_wals>(); }
};

// A root of a·x³ - b·x² + c·x - d for a > 0: the largest when there are
// three, which is the gas branch of the van der Waals equation. Newton's
// method starts from the first point of a 0.1-wide grid beyond a turning
// point at which the sign has changed; that point is found by doubling and
// halving over the grid, so a very large root (a gas at a very low pressure)
// costs a few dozen evaluations, not millions of single steps.
double solve_cubic(double a, double b, double c, double d);

// The van der Waals pressure (Pa) at a molar volume (L/mol); nothing where
// the equation has no finite value (Vm at or below constant 1).
std::optional<double> VanDerWaalsPressure(double temperature, double molar_volume, double c1, double c2);

class Air : public Subject {
 public:
  explicit Air(std::unique_ptr<Processor> processor);
  ~Air() override;
  Air(const Air&) = delete;
  Air& operator=(const Air&) = delete;
  // A body in the same state with its own equation of state, for a pasted
  // vessel: no observers, no region, not selected.
  std::unique_ptr<Air> Clone() const;

  // A negative stored value reads as 0.
  double GetPressure() const { return pressure_ < 0 ? 0 : pressure_; }
  double GetVolume() const { return volume_ < 0 ? 0 : volume_; }
  double GetTemperature() const { return temperature_ < 0 ? 0 : temperature_; }
  double GetAmount() const { return amount_ < 0 ? 0 : amount_; }
  // Store a value of 0 or more (a negative or non-finite one is ignored),
  // then notify the observers in every case.
  void SetPressure(double p);
  void SetVolume(double v);
  void SetTemperature(double t);
  // Stores without notifying.
  void SetAmount(double n);

  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name);  // "0" leaves the name as it is

  double GetAuxValue() const { return aux_value_; }
  void SetAuxValue(double v) { aux_value_ = v; }
  double GetConstant1() const { return constant1_; }
  double GetConstant2() const { return constant2_; }
  void SetConstant1(float c) { constant1_ = c; }
  void SetConstant2(float c) { constant2_ = c; }

  // Regulation towards a target temperature; the value is taken only with
  // the flag set.
  void SetTarget(bool on, float temperature);
  bool HasTarget() const { return target_on_; }
  float GetTargetTemperature() const { return target_; }
  void SetIsothermal(bool on) { isothermal_ = on; }
  bool IsIsothermal() const { return isothermal_; }
  // 0 diatomic, 1 monatomic, 2 polyatomic.
  uint8_t GetGasKind() const { return gas_kind_; }
  void SetGasKind(uint8_t kind) { gas_kind_ = kind; }
  Processor& GetProcessor() const { return *processor_; }

  // Set by a piston while the user drags it: no regulation meanwhile.
  bool held = false;
  bool selected = false;

  void SetRegion(gfx::Region region) { region_ = std::move(region); }
  const std::optional<gfx::Region>& GetRegion() const { return region_; }
  bool HitTest(int x, int y);
  // Only a selected body is drawn: its region framed in blue.
  void Draw(gfx::Canvas& canvas) const;

  void SaveState();
  void RestoreState();
  double SavedPressure() const { return saved_pressure_; }
  double SavedVolume() const { return saved_volume_; }
  double SavedTemperature() const { return saved_temperature_; }

  // The entry for partitions: one regulation step, the change, then the
  // observers are told.
  void Change(int kind, float delta);
  void ApplyChange(int kind, float delta);
  // The processor's temperature change, without regulation.
  void ChangeTemperatureStep(float delta);

 private:
  std::optional<gfx::Region> region_;
  double pressure_ = 0;
  double volume_ = 0;
  double temperature_ = 0;
  double amount_ = 0;
  double saved_pressure_ = 0;
  double saved_volume_ = 0;
  double saved_temperature_ = 0;
  double aux_value_ = 0;
  float constant1_ = kDefaultConstant1;
  float constant2_ = kDefaultConstant2;
  float target_ = 0;
  bool isothermal_ = false;
  bool target_on_ = false;
  uint8_t gas_kind_ = 0;
  std::string name_;
  std::unique_ptr<Processor> processor_;
};

// The insulated body's rule: V → V + dV and T → T·(V/V')^(γ-1), γ by gas kind.
void adiabatic_volume_change(float dv, Air& gas);

// The adiabatic exponent of a gas kind.
float AdiabaticIndex(uint8_t gas_kind);

}  // namespace thermal
