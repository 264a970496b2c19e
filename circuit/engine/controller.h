#pragma once
// The rules by which one part of a multi-terminal element changes another
// after each solution: relay contacts that follow the coil current, a
// transistor's collector driven by its base current, and simpler couplings.
// Rule k is entry k of the four lists. A rule that changes the circuit asks
// for a further solution, so switching settles over successive solutions.
#include <cstdint>
#include <vector>

namespace circuit {

class Twain_Joint;

// c = controlling part, d = controlled part, p = parameter.
enum ControllerRuleCode : uint8_t {
  kRuleCurrentContact = 0,         // d.R := Open when p > c.I, otherwise Closed
  kRuleVoltageSource = 1,          // d.E := p·(c.V1 - c.V2)
  kRuleCurrentCurrent = 2,         // d's stored I := p·c.I
  kRuleCurrentOpens = 3,           // d.R := Open when p > c.I, otherwise unchanged
  kRuleTransistor = 4,             // c = base, d = collector, p = current gain
  kRuleNormallyOpenContact = 5,    // d closed when |c.I| >= p
  kRuleNormallyClosedContact = 6,  // d closed when |c.I| <= p
};

class Controller {
 public:
  Controller() = default;

  // Replaces the parameter of the rule with the same parts and code, or
  // appends a new rule; a rule with a null part is not added.
  void AddRule(Twain_Joint* controlling, Twain_Joint* controlled, uint8_t code, double parameter);
  // Every rule in list order, on the values of the last solution.
  void ApplyRules();

  const std::vector<Twain_Joint*>& ControllingParts() const { return controlling_; }
  const std::vector<Twain_Joint*>& ControlledParts() const { return controlled_; }
  const std::vector<uint8_t>& RuleCodes() const { return codes_; }
  const std::vector<double>& Parameters() const { return parameters_; }
  void AppendControllingPart(Twain_Joint* part) { controlling_.push_back(part); }
  void AppendControlledPart(Twain_Joint* part) { controlled_.push_back(part); }
  void AppendRuleCode(uint8_t code) { codes_.push_back(code); }
  void AppendParameter(double parameter) { parameters_.push_back(parameter); }

 private:
  void ApplyTransistor(Twain_Joint* base, Twain_Joint* collector, double gain);

  std::vector<Twain_Joint*> controlling_;
  std::vector<Twain_Joint*> controlled_;
  std::vector<uint8_t> codes_;
  std::vector<double> parameters_;
};

}  // namespace circuit
