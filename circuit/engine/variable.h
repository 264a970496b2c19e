#pragma once
// A named quantity shown in texts and curves: the current through, or the
// potential at, one terminal of a component (an observer of the part it
// reads), or the time of a clock. User formula variables bind other variables
// through their subjects list.
#include <string>
#include <vector>

#include "circuit/engine/clock.h"
#include "circuit/engine/subject.h"

namespace circuit {

class Twain_Joint;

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
  const std::string& GetName() const { return name_; }
  const std::string& GetDescription() const { return description_; }
  Twain_Joint* GetElement() const { return element_; }
  TClock* GetClock() const { return clock_; }
  int Quantity() const { return quantity_; }
  int Terminal() const { return terminal_; }
  int Side() const { return side_; }
  bool IsUserVariable() const { return user_; }
  bool IsTimeVariable() const { return time_; }
  // The subjects a formula variable is attached to (duplicates allowed).
  const std::vector<Subject*>& GetDependencies() const { return subjects_; }

  // A time variable reads its clock; an element variable reads the bound
  // part when that part notifies.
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
};

}  // namespace circuit
