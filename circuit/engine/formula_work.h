#pragma once
// Working out a user formula with its names' values put in, at every
// computation. The evaluator reads a text; a formula that names one
// variable a hundred times would make and read that variable's value text a
// hundred times a computation, and a board computed every hundredth of a
// second with hundreds of such formulas could not keep up.
//
// So each value is made into its text once (PutIn), and a formula keeps a
// plan of its text's rows: where its values stand alone as rows of their
// own, the rows are folded with the numbers those texts read as, and only
// the partial results are written and read back as the text evaluator does.
// The plan is made once for the formula, with every value a bare digit in
// its place, and holds whatever the values are: a value's text is a number
// or "(0-" a number ")", and either splits its rows as the digit does (see
// Plan in the source); "(0-x)" only adds two rows of its own, folded into
// the number it reads as. A value changing its form at every computation
// (-1, 0, -1, ...) so costs no new plan. A formula whose values do not
// stand alone (a name after a digit, "2A", runs into it; a function's name
// could reach into it, "log1A)"), or a value of another form (a decimal
// separator other than '.'), is worked out from its text as before.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace circuit {

// A value as a formula takes it in place of a name: fifteen significant
// digits, an exponent always with its sign (so the names' scan does not take
// "E12" for a name), a negative value as a subtraction from 0, "0.0" for
// what is not finite or below 1e-20 in magnitude; and the number the
// evaluator reads where that text is a row of its own.
struct PutIn {
  enum class Shape : uint8_t {
    kPlain,     // digits, a point, an exponent: a row of its own reads as one number
    kNegative,  // "(0-" plain ")": a row of its own folds into one number
    kOther,     // anything else (a separator other than '.'): read from the text
  };
  std::string text;
  double number = 0;
  Shape shape = Shape::kOther;
};
PutIn MakePutIn(double value);

// Where a name stands in a formula.
struct NamePlace {
  size_t at = 0, length = 0;
};

class FormulaWork {
 public:
  // Forgets the plan: the formula or its names' places changed.
  void Reset();
  // The value of `formula` with values[k] put in at places[k] (in order,
  // not overlapping), exactly as ParseFormulaValue gives it for that text,
  // with the same messages; false where it is false.
  bool Evaluate(std::string_view formula, std::span<const NamePlace> places, std::span<const PutIn* const> values,
                double& out);
  // Whether the last evaluation went by the plan (for tests).
  bool LastByPlan() const { return last_by_plan_; }
  // How many plans were made since the last Reset (for tests): one per
  // formula and decimal separator, whatever its values.
  int PlansMade() const { return plans_made_; }

 private:
  enum class Kind : uint8_t { kConstant, kValue, kFolded };
  struct Row {
    int group = 0;
    int parent = 0;
    int operation = 0;
    Kind kind = Kind::kConstant;
    uint32_t index = 0;   // the value's index (kValue)
    double constant = 0;  // the piece's number (kConstant)
  };
  // Makes the plan from the formula with a digit put in at every place,
  // when every value stands alone as a row whatever its text.
  void Plan(std::string_view formula, std::span<const NamePlace> places);
  bool Fold(std::span<const PutIn* const> values, double& out);

  bool measured_ = false;  // compact_length_ is the formula's
  bool planned_ = false;   // a plan was tried with separator_
  bool usable_ = false;    // and made
  char separator_ = '.';
  int plans_made_ = 0;
  size_t compact_length_ = 0;  // the formula's bytes but blanks and names
  std::vector<Row> rows_;
  // The fold's numbers, and the texts of partial results that do not read
  // back as numbers (shown when their row is read, as the text would be).
  std::vector<double> numbers_;
  std::vector<std::string> unread_;
  bool last_by_plan_ = false;
};

}  // namespace circuit
