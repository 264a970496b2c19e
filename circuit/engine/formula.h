#pragma once
// The evaluator of user formulas, once their variables have been replaced by
// numbers: "+" and "-", "*" and "/", parentheses and the functions cos, sin,
// tan, their arcs, exp, abs, log, log10, sqrt, signum and pow(base,exp).
//
// It builds no tree: the text is broken into the rows of one table, each row
// a piece of text with the row it came from and the operation that joins it
// to its neighbours, and the rows are folded back from the last to the first,
// each partial result written as text into its parent row. So partial results
// keep fifteen significant digits at every level, and operators of one level
// fold left to right.
#include <string>
#include <string_view>
#include <vector>

namespace circuit {

// The longest formula (after blanks are removed) and the most rows one
// evaluation may make; beyond them a formula does not evaluate.
inline constexpr size_t kFormulaMaxBytes = 499;
inline constexpr size_t kFormulaMaxRows = 500;

// Operation codes of a row: the operator characters themselves, or a function.
enum FormulaOperation : int {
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
  int parent = 0;     // the row this one was split from
  int group = 0;      // rows of one split share it; rows of different splits never do
  int operation = 0;  // how the row joins the value built so far in its group
  std::string text;
  // Where the row's text lies in the formula, as split off its parent, and
  // what is left of it inside the parentheses around the whole of it.
  size_t begin = 0, end = 0;
  size_t inner_begin = 0, inner_end = 0;
};

// The rows of the last evaluation (kept for inspection).
struct FormulaTable {
  std::vector<FormulaRow> rows;
  int group_counter = 0;
  bool overflow = false;  // a split would have made more than kFormulaMaxRows rows
};

// Evaluates a formula of numbers. False when it does not evaluate: a piece
// that is not a number (its text is shown in a message box), a function
// outside its domain (cos and the others need nothing, acos and asin |x| <= 1,
// log, log10 and sqrt x > 0; no message), or a formula beyond the limits.
// Dividing by less than 1e-11 in magnitude gives 0.
bool ParseFormulaValue(std::string_view text, double& value);

// Breaks the text into rows (no blanks are removed here).
void RunFormulaTable(std::string_view text, FormulaTable& table);

// The pieces of the fold, for evaluators that hold a row's number rather
// than its text: whether a row's operation is a function; the function
// applied to the value its group starts with (false outside its domain;
// pow and the operators leave the value); a later row's number joined to
// the value built so far; a text that is not a number shown as it is.
bool IsFormulaFunction(int operation);
bool ApplyFormulaFunction(int operation, double& v);
void JoinFormulaValue(int operation, double& v, double f);
void ShowNotANumber(const std::string& text);

// Folds the rows back from the last group to the first, as
// ParseFormulaValue does: `read(i, first, v)` gives row i's number (first:
// it starts its group; false stops the fold, after saying why) and
// `write(parent, v)` takes a group's value into its parent row.
template <class Row, class Read, class Write>
bool FoldFormulaRows(const std::vector<Row>& rows, Read&& read, Write&& write) {
  size_t k = rows.size() - 1;
  while (k > 0) {
    const int group = rows[k].group;
    while (rows[k].group == group) --k;
    double v = 0;
    int parent = 0;
    for (size_t i = k + 1; i < rows.size() && rows[i].group == group; ++i) {
      const Row& row = rows[i];
      if (i == k + 1) {
        parent = row.parent;
        if (!read(i, true, v)) return false;
        if (IsFormulaFunction(row.operation) && !ApplyFormulaFunction(row.operation, v)) return false;
        continue;
      }
      double f = 0;
      if (!read(i, false, f)) return false;
      JoinFormulaValue(row.operation, v, f);
    }
    write(static_cast<size_t>(parent), v);
  }
  return true;
}

// True when the text begins with the name.
bool MatchesFunctionName(std::string_view text, std::string_view name);
// Whether the function the evaluator takes a row beginning with `text` to
// call could depend on the row's bytes from `decided` on: some function
// name agrees with the text before it and reaches past it ("log1" then "0"
// calls log10, then "5" calls log).
bool FunctionNameReaches(std::string_view text, size_t decided);

}  // namespace circuit
