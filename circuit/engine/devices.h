#pragma once
// Multi-terminal devices whose inner circuits the engine switches after
// each solution: the relay, the transistor and the mutual inductor.
#include "circuit/engine/multi_joint.h"

namespace circuit {

// Parts in order: the coil (2 ohm), the normally closed contact, the normally
// open contact and a tie part (OpenResistance) that keeps the coil circuit
// and the contact circuit from floating apart. Terminals: 1 and 2 the coil,
// 3 the normally closed contact, 4 the normally open contact, 5 the common
// contact.
class Relay : public Multi_Joint {
 public:
  explicit Relay(int* id_counter);

  // The contacts' rules again, with the present pull-in current.
  void RegisterRules();
  double GetPullInCurrent() const { return pull_in_current_; }
  // Stores the current; RegisterRules makes the rules use it.
  void SetPullInCurrent(double current) { pull_in_current_ = current; }
  Twain_Joint* GetCoil() const { return coil_; }
  Twain_Joint* NormallyClosedContact() const { return normally_closed_; }
  Twain_Joint* NormallyOpenContact() const { return normally_open_; }
  double CoilCurrent() const;

  // The same pull-in current and coil resistance, name and type.
  Circuit_Impl* Clone() override;

 private:
  double pull_in_current_ = 0.001;
  Twain_Joint* coil_ = nullptr;
  Twain_Joint* normally_closed_ = nullptr;
  Twain_Joint* normally_open_ = nullptr;
  Twain_Joint* tie_ = nullptr;
};

// A base part (E = -0.7 V, 2000 ohm) and a collector part (4 MΩ) that meet at
// the emitter; the transistor rule drives the collector from the base
// current. Terminals: 1 collector, 2 base, 3 emitter.
class Dynatron : public Multi_Joint {
 public:
  explicit Dynatron(int* id_counter);

  // The one rule for a gain, shared by the setter and the transistor
  // dialog: from 1 to 200. A gain outside it is refused, with this message
  // where a user typed it.
  static constexpr double kMinGain = 1.0;
  static constexpr double kMaxGain = 200.0;
  static constexpr const char* kMsgGainRefused = "放大倍数不合理";
  static bool GainAccepted(double gain) { return gain >= kMinGain && gain <= kMaxGain; }

  // A gain the rule accepts is taken and given to the transistor rule
  // (true); any other changes nothing (false).
  bool SetGain(double gain);
  double GetGain() const { return gain_; }
  Twain_Joint* BasePart() const { return base_; }
  Twain_Joint* CollectorPart() const { return collector_; }

  Circuit_Impl* Clone() override;

 private:
  double gain_ = 37.5;
  Twain_Joint* base_ = nullptr;
  Twain_Joint* collector_ = nullptr;
  uint8_t rule_code_ = kRuleTransistor;
};

// Two coupled coils: coil part 1 between terminals 1 and 2, coil part 2
// between terminals 3 and 4, and a tie part (OpenResistance) between the two
// coils' second ends. Each stamp turns the last three current magnitudes of
// both coils into a source and a resistance per coil.
class TransFormer : public Multi_Joint {
 public:
  TransFormer(double inductance1, double inductance2, double coupling, int* id_counter);

  // Stores L1, L2 and k with the derived terms, clears the history and asks
  // for a recompute.
  void SetCoils(double inductance1, double inductance2, double coupling);
  double GetInductance1() const { return inductance1_; }
  double GetInductance2() const { return inductance2_; }
  double GetCoupling() const { return coupling_; }
  double GetMutualInductance() const { return mutual_; }
  double GetTimeStep() const { return time_step_; }
  double ReducedTerm(int k) const;  // a1, a2, a3 for k = 1, 2, 3
  Twain_Joint* Coil1() const { return coil1_; }
  Twain_Joint* Coil2() const { return coil2_; }

  Circuit_Impl* Clone() override;
  bool Stamp(Matrix& matrix) override;
  bool ReadBack(Matrix& matrix) override;
  // Coil 1 carries (almost) no current.
  bool IsSettled() override;

 private:
  void DeriveTerms();

  Twain_Joint* coil1_ = nullptr;
  Twain_Joint* coil2_ = nullptr;
  Twain_Joint* tie_ = nullptr;
  double time_step_ = 0;
  double mutual_ = 0;
  double coupling_ = 0;
  double a1_ = 0, a2_ = 0, a3_ = 0;
  double inductance1_ = 0, inductance2_ = 0;
  double i1_[3] = {0, 0, 0};  // |coil 1 current| two solutions back, one back, last
  double i2_[3] = {0, 0, 0};
  double f1_ = 0, f2_ = 0, g1_ = 0, g2_ = 0, y_ = 0, x_ = 0;
};

}  // namespace circuit
