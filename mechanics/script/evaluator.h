#pragma once
// Expressions and conditions of event programs. The evaluator works on text:
// it puts in the value texts of the variables an expression names, cuts the
// text into a tree of sub-texts in a fixed node table, evaluates the tree from
// its deepest groups upwards and writes every intermediate result back as a
// 15-digit text, so each group's value is rounded as the user sees it.
//
// Operators: + - * / with the usual order, left to right within a level; a
// leading minus only at the start of a sum ("-x" is 0 - x, "2*-3" fails).
// Functions: clock, cos, sin, tan/tg, acos/arccos, asin/arcsin, atan/arctan,
// signum/fd, exp, fabs/abs, log, log10, random, sqrt, pow(x;y). A function's
// failure domain, a division by zero, a result that is no finite number and a
// text that is no number fail the whole expression.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "mechanics/model/variables.h"
#include "mechanics/script/variable_index.h"
#include "platform/sys/random.h"

namespace mech {

// Limits of the fixed work texts and the node table.
inline constexpr size_t kMaxExpressionText = 499;  // after the values are put in
inline constexpr int kMaxExpressionNodes = 500;
inline constexpr size_t kMaxNodeText = 503;

// Operator and function codes of a node.
enum ExpressionOp : int32_t {
  kOpMul = 42,
  kOpAdd = 43,
  kOpSub = 45,
  kOpDiv = 47,
  kFnCos = 150,
  kFnSin = 151,
  kFnExp = 152,
  kFnAbs = 153,
  kFnLog = 154,
  kFnLog10 = 155,
  kFnSqrt = 156,
  kFnPow = 157,
  kFnRandom = 158,
  kFnAcos = 160,
  kFnAsin = 161,
  kFnTan = 162,
  kFnAtan = 163,
  kFnSignum = 164,
  kFnClock = 201,
};

struct ExpressionNode {
  int32_t parent = 0;
  int32_t group = 0;
  int32_t op = kOpAdd;
  std::string text;
};

struct ExpressionNodeTable {
  int32_t node_count = 0;
  int32_t group_counter = 0;
  std::array<ExpressionNode, kMaxExpressionNodes> nodes;
};

class ExpressionEvaluator {
 public:
  // The variables are read and (by assignments) written in place; `index`
  // must be in step with them (VariableIndex::Sync) before each use.
  ExpressionEvaluator(allbl& variables, const VariableIndex& index) : variables_(variables), index_(index) {}

  // Seconds since the current run started, 0 when no run is going on.
  std::function<double()> run_clock = [] { return 0.0; };
  // The generator `random` draws from.
  sys::Random* random = &sys::DefaultRandom();

  // A blank-free "name=expression": the variable gets the value's standard
  // text. False (nothing changed) when the name is no variable or the
  // expression is not evaluable.
  bool exec_assignment(std::string_view statement);
  // 1 with the value in result, 0 when the text is not evaluable.
  int eval_expr(std::string_view text, double& result);
  // The same without putting in variable values.
  int eval_expr_tree(std::string_view text, double& result);
  // One comparison: 1 true, 0 false, -1 not evaluable.
  int eval_compare(std::string_view text);
  // Comparisons joined by && and ||, left to right without precedence.
  int eval_condition(std::string_view text);

  // The text with every variable name replaced by its value; false when the
  // result would not fit the work text.
  bool PutInValues(std::string_view text, std::string& out) const;
  // Builds the node table; false when the text or the tree does not fit.
  bool parse_expr(std::string_view text);
  const ExpressionNodeTable& Nodes() const { return table_; }

 private:
  // 1 cut, 0 leaf, -1 the node cannot be cut within the limits.
  int split_expr_node(int n);
  bool AddNode(int parent, int group, int op, std::string_view text);
  int EvaluateTree(double& result);
  int eval_condition(std::string_view text, int depth);

  allbl& variables_;
  const VariableIndex& index_;
  ExpressionNodeTable table_;
};

// Text helpers of the interpreter.
bool str_begins(std::string_view text, std::string_view keyword);
// Removes every blank (ASCII 32).
void strip_blanks(std::string& text);
// One outer bracket pair removed when the text starts with "(" whose match is
// its last character.
std::string_view WithoutOuterBrackets(std::string_view text);

}  // namespace mech
