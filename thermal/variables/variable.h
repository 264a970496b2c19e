#pragma once
// A named number that texts and curves show: a system variable bound to one
// quantity of one gas body, or a user variable computed from a formula over
// other variables. Variables observe gas bodies and refresh when they change.
#include <string>
#include <vector>

#include "thermal/gases/air.h"

namespace thermal {

// Quantity codes of a variable.
enum VariableKind : int {
  kVarRejected = 0,
  kVarPressure = 1,
  kVarVolume = 2,
  kVarTemperature = 3,
  kVarAmount = 4,
  kVarAux = 5,
  kVarFormula = 6,
};

class Variable : public Observer {
 public:
  // A system variable: observes the gas (when there is one) and reads its
  // quantities at once. Without a gas it reads 0.
  Variable(Air* gas, int code);
  // A user variable: kind 6, bound to nothing, no formula yet.
  Variable();
  ~Variable() override;
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

  // From the own gas: refresh the copies; from any other subject the formula
  // is evaluated again (once formulas are evaluated).
  void Update(Subject* subject) override;
  // The quantity the kind selects; 0 for any other kind.
  double GetValue() const;

  const std::string& GetName() const { return name; }
  void SetName(const std::string& text) { name = text; }
  Air* GetGas() const { return gas; }
  int GetKind() const { return kind; }
  const std::vector<Variable*>& GetDependencies() const { return referenced; }

  // Around a run: remember the value the kind selects, and put it back.
  void SaveValue();
  void RestoreValue();

  Air* gas = nullptr;
  std::vector<Variable*> referenced;  // the variables a formula names
  std::vector<Air*> observed;         // the gas bodies a formula depends on, each once
  int kind = kVarFormula;
  std::string name;
  // The formula as written; "0" for a rejected one. A user variable keeps
  // the document's text here; its value stays 0 until formulas are
  // evaluated.
  std::string formula;
  double user_value = 0;
  double pressure = 0, volume = 0, temperature = 0, amount = 0, aux = 0;
  double saved_value = 0;
};

}  // namespace thermal
