#pragma once
// Formulas of user variables. A formula whose names have been replaced by
// numbers is split into the rows of an expression table (sums, products,
// function calls and their operands) and folded back from the last row to
// the first, each partial result written as text into the row it came from.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace thermal {

// Operation codes of the table's rows: the operator characters of sums and
// products, and the functions.
enum FormulaOp : int32_t {
  kOpAdd = '+',
  kOpSubtract = '-',
  kOpMultiply = '*',
  kOpDivide = '/',
  kOpCos = 150,
  kOpSin = 151,
  kOpExp = 152,
  kOpAbs = 153,
  kOpLn = 154,
  kOpLog10 = 155,
  kOpSqrt = 156,
  kOpPow = 157,
  kOpArcCos = 160,
  kOpArcSin = 161,
  kOpTan = 162,
  kOpArcTan = 163,
  kOpSign = 164,
};

struct FormulaRow {
  int32_t parent = 0;  // the row whose value this row helps to build
  int32_t group = 0;   // the operands of one split share it
  int32_t op = 0;      // how the row joins its group (FormulaOp)
  // A part of the table's text, or the value the evaluation wrote there.
  std::string_view text;
};

// The table holds this many rows; a formula that needs more is not
// evaluated.
inline constexpr size_t kFormulaRows = 500;

// Whether the text begins with the name (its first name.size() bytes).
bool MatchesFunctionName(std::string_view text, std::string_view name);

// Every row's text is a part of the formula, so a row is split by looking
// up where its operators and parentheses are rather than by reading it
// again: a formula nested a hundred deep costs what a flat one of as many
// rows does.
class FormulaTable {
 public:
  FormulaTable() = default;
  // The rows point into the table.
  FormulaTable(const FormulaTable&) = delete;
  FormulaTable& operator=(const FormulaTable&) = delete;

  // Row 0 takes the text; then every row, those appended on the way
  // included, is split in turn. False when more than `capacity` rows were
  // needed.
  bool Run(std::string text, size_t capacity = kFormulaRows);
  const std::vector<FormulaRow>& Rows() const { return rows_; }
  std::vector<FormulaRow>& Rows() { return rows_; }

 private:
  // Unwraps the parentheses around the whole text, then splits at the top-level "+" and
  // "-", else at "*" and "/", else into a function's argument rows.
  bool SplitRow(size_t r);
  bool Append(int32_t parent, int32_t group, int32_t op, size_t begin, size_t end);
  // How many pairs of parentheses wrap the whole of text_[begin, end).
  size_t WrappingPairs(size_t begin, size_t end) const;
  // The operators among `ops` (a sorted list of positions per nesting
  // depth) at the top level of text_[begin, end).
  void SplitPoints(const std::vector<std::pair<int32_t, int32_t>>& ops, size_t begin, size_t end,
                   bool skip_exponent, std::vector<size_t>& points) const;

  std::string text_;
  std::vector<FormulaRow> rows_;
  size_t capacity_ = kFormulaRows;
  int32_t group_counter_ = 0;
  // depth_[i]: opening minus closing parentheses before i.
  std::vector<int32_t> depth_;
  // close_[i]: for an opening parenthesis, where it closes; -1 when it does not.
  std::vector<int32_t> close_;
  // (depth, position) of every '+' and '-', and of every '*' and '/'.
  std::vector<std::pair<int32_t, int32_t>> sums_, products_;
  std::vector<int32_t> commas_;
  std::vector<size_t> points_;  // the split at hand
};

// What a stored formula may be: at most as long as the variable dialog lets
// a user type, nested at most this deep. Its table's rows, which may still
// be more than the table holds (512 operands fit the bytes), are counted
// apart, with its names standing for numbers (MeasureFormula).
inline constexpr size_t kMaxFormulaBytes = 1023;
inline constexpr int kMaxFormulaDepth = 100;
// Empty for a formula within those bounds, else what it breaks, in the
// user's words.
std::string FormulaBoundsBreach(std::string_view text);

// Whether the text is a number the platform reads.
bool is_number_text(const std::string& text);

// Evaluates a formula that holds only numbers: true and the value, or false
// when a conversion or the arithmetic fails (a division by zero, a function
// outside its domain, a result that is not finite) or the formula needs more
// than `capacity` rows of the table. A later operand of a group that is not a
// number goes to `bad_operand` before the evaluation fails; without a handler
// it fails silently.
bool eval_formula_text(const std::string& text, double& value,
                       const std::function<void(const std::string&)>& bad_operand = {},
                       size_t capacity = kFormulaRows);

}  // namespace thermal
