#pragma once
// Formulas of user variables. A formula whose names have been replaced by
// numbers is split into the rows of an expression table (sums, products,
// function calls and their operands) and folded back from the last row to
// the first, each partial result written as text into the row it came from.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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
  std::string text;
};

// The table holds this many rows; a formula that needs more is not
// evaluated.
inline constexpr size_t kFormulaRows = 500;

// Whether the text begins with the name (its first name.size() bytes).
bool MatchesFunctionName(std::string_view text, std::string_view name);

class FormulaTable {
 public:
  // Row 0 takes the text; then every row, those appended on the way
  // included, is split in turn. False when the table overflowed.
  bool Run(const std::string& text);
  const std::vector<FormulaRow>& Rows() const { return rows_; }
  std::vector<FormulaRow>& Rows() { return rows_; }

 private:
  // Unwraps the parentheses around the whole text, then splits at the top-level "+" and
  // "-", else at "*" and "/", else into a function's argument rows.
  bool SplitRow(size_t r);
  bool Append(int32_t parent, int32_t group, int32_t op, std::string text);
  std::vector<FormulaRow> rows_;
  int32_t group_counter_ = 0;
};

// What a stored formula may be: at most as long as the variable dialog lets
// a user type (so at most 512 operands, and the table's 500 rows take any
// formula of a lesson), nested at most this deep.
inline constexpr size_t kMaxFormulaBytes = 1023;
inline constexpr int kMaxFormulaDepth = 100;
// Empty for a formula within those bounds, else what it breaks, in the
// user's words.
std::string FormulaBoundsBreach(std::string_view text);

// Whether the text is a number the platform reads.
bool is_number_text(const std::string& text);

// Evaluates a formula that holds only numbers: true and the value, or false
// when a conversion or the arithmetic fails (a division by zero, a function
// outside its domain, a result that is not finite). A later operand of a
// group that is not a number goes to `bad_operand` before the evaluation
// fails; without a handler it fails silently.
bool eval_formula_text(const std::string& text, double& value,
                       const std::function<void(const std::string&)>& bad_operand = {});

}  // namespace thermal
