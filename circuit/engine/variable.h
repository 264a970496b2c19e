#pragma once
// A named quantity shown in texts and curves: the current through, or the
// potential at, one terminal of a component (an observer of the part it
// reads), or the time of a clock, or a user formula over other variables.
//
// A formula observes the elements its variables read (for a formula over
// another formula, that one's elements). An element that notifies after a
// solve only marks it: the elements notify one by one, and worked out at
// each, chains of formulas that observe nearly every element would cost
// formulas x elements evaluations a solve. Once every element has read its
// values back, EvaluateNotifiedFormulas works out each marked formula once,
// after the marked formulas it reads. Names are replaced by values as text
// and the text is evaluated (ParseFormulaValue); each value's text is made
// once for the value, and a formula whose values stand alone in its text
// is folded from their numbers (FormulaWork), with the same result.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "circuit/engine/clock.h"
#include "circuit/engine/formula_work.h"
#include "circuit/engine/subject.h"
#include "platform/text/string_list.h"

namespace circuit {

class Twain_Joint;
class Variable;

// The variables of a list that bear the names some formulas give, found in
// one walk over the list, in list order: binding every formula of a scene
// costs one walk, not one for every formula.
class NameBearers {
 public:
  // The names the formula gives (as views into it: it must outlive this).
  void Add(std::string_view formula);
  void Find(const std::vector<Variable*>& variables);
  // Null for a name no formula added gave.
  const std::vector<Variable*>* Of(std::string_view name) const;

 private:
  std::unordered_map<std::string_view, std::vector<Variable*>> by_name_;
};

// A formula, and the text it becomes with its values put in, stay below
// this; a name in it, and each value put in, are at most kFormulaNameLimit
// bytes.
inline constexpr size_t kFormulaTextLimit = 1000;
inline constexpr size_t kFormulaNameLimit = 99;

class Variable : public Observer {
 public:
  // A quantity of a part: its current for quantity 0, otherwise its
  // potential, read at the part's end `side`; `terminal` is the component's
  // terminal number the description names.
  Variable(Twain_Joint* element, int quantity, int terminal, int side);
  // The time of a clock: name "t", description "时间".
  explicit Variable(TClock* clock);
  // An empty user variable.
  Variable();
  // Detaches from the bound part and from every subject it observes.
  ~Variable() override;

  // Sets the description and derives the name from it: "i_" for a current,
  // "v_" for a potential, then the digits that end the element name before
  // "端点", "_" and the terminal number.
  void SetDescription(const std::string& description);
  void SetName(const std::string& name) { name_ = name; }
  // The description alone, the name left as it is (user variables).
  void SetDescriptionText(const std::string& description) { description_ = description; }
  const std::string& GetName() const { return name_; }
  const std::string& GetDescription() const { return description_; }
  Twain_Joint* GetElement() const { return element_; }
  TClock* GetClock() const { return clock_; }
  int Quantity() const { return quantity_; }
  int Terminal() const { return terminal_; }
  int Side() const { return side_; }
  bool IsUserVariable() const { return user_; }
  bool IsTimeVariable() const { return time_; }
  // The subjects a formula variable is attached to, each once, in the order
  // its names first reached them.
  const std::vector<Subject*>& GetDependencies() const { return subjects_; }
  // The variables the formula names, each once, in the order they were bound.
  const std::vector<Variable*>& FormulaVariables() const { return formula_variables_; }
  // "0" marks a formula that is never evaluated.
  const std::string& GetFormula() const { return formula_; }

  // Binds a user formula against `variables` (the scene's list as it is
  // now): every name in it that some variable there has is bound, and the
  // formula is kept; a formula whose last name is nobody's is kept as "0"
  // and reads 0. A formula that is one number makes the variable that
  // constant. A formula of kFormulaTextLimit bytes or more is kept as "0".
  // The text stays with the variable, so that PlaceFormulaNames can bind
  // its names again.
  void SetFormula(const std::vector<Variable*>& variables, const std::string& text);
  // The formula as given to SetFormula, before any name was bound; with
  // no list to bind against (PlaceFormulaNames binds it once the list is
  // whole).
  void SetFormulaText(const std::string& text) { SetFormula({}, text); }
  const std::string& GivenFormula() const { return given_; }
  // The value of the formula with the present values put in; 0 when it
  // does not evaluate.
  void EvaluateFormula();
  // How many times the formula was worked out (kept "0" and empty formulas
  // are never worked out).
  int EvaluationCount() const { return evaluations_; }
  // Whether the last evaluation worked from the numbers of the values put
  // in rather than from the text they make (see FormulaWork).
  bool LastEvaluatedByPlan() const { return work_.LastByPlan(); }
  // How many times its names were bound (for tests: a paste binds each
  // formula once, whatever it brings).
  int BindCount() const { return binds_; }
  // The user variable's record: name, description, formula, fifty "0".
  void SaveToStrings(text::StringList* list) const;

  // A time variable reads its clock; an element variable reads the bound
  // part when that part notifies; a formula is marked for
  // EvaluateNotifiedFormulas when one of its subjects notifies.
  void Update(Subject* subject) override;
  // The bound part, and every subject a formula depends on.
  bool Observes(const Subject* subject) const override;
  // The clock's time; otherwise the value rounded to seven significant
  // digits (and kept so), 0 below 1e-8 in magnitude.
  double GetValue();

 protected:
  std::string description_;
  bool user_ = false;
  bool time_ = false;
  std::string name_;
  int quantity_ = 0;
  int side_ = 0;
  int terminal_ = 0;
  Twain_Joint* element_ = nullptr;
  TClock* clock_ = nullptr;
  double value_ = 0;
  std::vector<Variable*> formula_variables_;
  std::vector<Subject*> subjects_;
  std::string formula_;

 private:
  friend void EvaluateNotifiedFormulas(const std::vector<Variable*>& variables);
  friend void PlaceFormulaNames(const std::vector<Variable*>& variables, bool again);
  friend bool FormulasGiveAnyOf(const std::vector<Variable*>& variables, const std::vector<std::string_view>& names);

  // Binds the names of the formula as given to the variables bearing them
  // (bearers found for a list holding its names), keeping the formula or
  // "0" (SetFormula without observing anything); false when the formula is a
  // number, or too long, and nothing was bound.
  bool BindNames(const NameBearers& bearers);
  // Observes the elements of the variables the formula names, and those
  // that the formulas it names observe, each once.
  void ObserveNamed();

  std::string given_;    // the formula as given
  bool named_ = false;   // it names variables (neither a number nor numbers alone)
  uint8_t placing_ = 0;  // PlaceFormulaNames' walk

  // The value as formulas put it in, made when the value changed.
  const PutIn& PutInValue();

  // The names in the formula, where they stand, and the variable whose
  // value takes each one's place (the first bound under that name; none
  // puts in 0.0).
  std::vector<NamePlace> places_;
  std::vector<Variable*> place_sources_;
  // The sources of the places, each once: what must be worked out first.
  std::vector<Variable*> sources_;
  bool notified_ = false;
  int evaluations_ = 0;
  int binds_ = 0;
  FormulaWork work_;
  std::vector<const PutIn*> put_in_;  // the values of one evaluation, place by place
  // GetValue's rounding is known to hold for a value_ of these bits.
  uint64_t rounded_bits_ = 0;
  bool rounded_known_ = false;
  // PutInValue() for the value of these bits and the separator of then.
  PutIn put_in_value_;
  uint64_t put_in_bits_ = 0;
  char put_in_separator_ = 0;
  bool put_in_made_ = false;
};

// Works out every formula among `variables` that one of its subjects
// notified since it was last worked out, each once, after the notified
// formulas it reads (those too when the list leaves them out). Formulas
// bound again to read one another in a loop are each worked out once: the
// one reached first waits for the others, which read it as it stood.
void EvaluateNotifiedFormulas(const std::vector<Variable*>& variables);

// Binds the names of every user formula of the list against the whole
// list, as SetFormula binds one formula against the list it is given, so
// that a formula may name a variable listed after it. Each observes what
// the formulas it names observe once those are bound; formulas that name
// one another in a loop each observe every element the loop reaches. With
// `again` every such formula is worked out at the next
// EvaluateNotifiedFormulas, as what its names read may have changed.
void PlaceFormulaNames(const std::vector<Variable*>& variables, bool again = false);

// Whether a user formula of the list that names variables gives one of
// these names, whole, as binding finds its names ("v_1_10" is no mention of
// "v_1_1").
bool FormulasGiveAnyOf(const std::vector<Variable*>& variables, const std::vector<std::string_view>& names);

// The first variable of the list with exactly this name; null when none.
Variable* FindVariableNamed(const std::vector<Variable*>& variables, std::string_view name);

}  // namespace circuit
