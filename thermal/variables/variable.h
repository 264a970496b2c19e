#pragma once
// A named number that texts and curves show: a system variable bound to one
// quantity of one gas body, or a user variable computed from a formula over
// other variables. Variables observe gas bodies and refresh when they change.
#include <cstdint>
#include <string>
#include <unordered_set>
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
  // is evaluated again.
  void Update(Subject* subject) override;
  // The quantity the kind selects; 0 for any other kind.
  double GetValue() const;
  // The value as notes show it (ShownNumber): made again only when the
  // value has changed since it was last asked for, however many fields
  // show it.
  const std::string& Shown() const;

  const std::string& GetName() const { return name; }
  void SetName(const std::string& text) { name = text; }
  Air* GetGas() const { return gas; }
  int GetKind() const { return kind; }
  const std::vector<Variable*>& GetDependencies() const { return referenced; }

  // Takes the formula of a user variable: every name in it must be a
  // variable of the list, whose gas bodies (or, for a user variable, the
  // bodies it observes) this variable then observes. A name that is none
  // rejects the formula: it becomes "0", the kind 0 and the value 0. An
  // accepted formula is evaluated at once.
  void SetFormula(const std::vector<Variable*>& variables, const std::string& text);
  // The formula with every name replaced by its variable's value; a formula
  // that cannot be evaluated gives 0. An operand that is not a number is
  // shown to the user the first time only: the formula is evaluated on
  // every change of a gas, many times a second while a run goes.
  void Evaluate();

  // Around a run: remember the value the kind selects, and put it back.
  void SaveValue();
  void RestoreValue();

  // While held, a change of a gas the formula depends on is only noted;
  // Release evaluates the formula once if any came. A step changes each gas
  // several times, and a formula over many gases would otherwise be
  // evaluated again at every one of them.
  void Hold() { held_ = true; }
  void Release();

  Air* gas = nullptr;
  std::vector<Variable*> referenced;  // the variables a formula names
  std::vector<Air*> observed;         // the gas bodies a formula depends on, each once
  int kind = kVarFormula;
  std::string name;
  // The formula as written; "0" for a rejected one.
  std::string formula;
  double user_value = 0;
  double pressure = 0, volume = 0, temperature = 0, amount = 0, aux = 0;
  double saved_value = 0;
  bool operand_reported = false;

 private:
  // Observes the body unless `seen` holds it already, and adds it there.
  void Observe(Air* body, std::unordered_set<const Air*>& seen);
  void StopObserving();

  // Where each name of the formula stands and which of `sources_` gives its
  // value: found once, when the formula is set, not at every evaluation.
  struct Occurrence {
    uint32_t at, length, source;
  };
  std::vector<Occurrence> occurrences_;
  std::vector<const Variable*> sources_;  // each once
  bool held_ = false, changed_ = false;
  // The value Shown last made its text for, and the text.
  mutable double shown_value_ = 0;
  mutable bool shown_made_ = false;
  mutable std::string shown_;
};

// Where a name begins in a formula and how long it is, in order. Exponents
// ("2e-5"), digits, operators, parentheses, spaces and the function names
// (each with the character after it) are passed over; a name runs to the
// next operator, parenthesis, comma, comparison, space or the end.
struct FormulaName {
  size_t at, length;
};
std::vector<FormulaName> FormulaNames(const std::string& text);

// What evaluating the formula takes: the rows of the expression table (its
// sub-expressions), its names standing for positive values, and the names
// a value is put in for.
struct FormulaSize {
  size_t rows, names;
};
FormulaSize MeasureFormula(const std::string& text);

}  // namespace thermal
