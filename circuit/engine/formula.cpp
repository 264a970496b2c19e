/*
 * Evaluates a formula by breaking its text into a table of rows and folding the values back.
 * RunFormulaTable puts the whole text in row 0, and Splitter appends the pieces of a row behind it
 * as one group, with an operation each, until nothing can be split. ParseFormulaValue then reads
 * pieces as numbers and writes results into their parent rows, until row 0 holds the answer.
 * JoinFormulaValue and ApplyFormulaFunction supply the arithmetic for the operation codes.
 */
#include "circuit/engine/formula.h"

#include <cmath>

#include "platform/sys/interaction.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

struct FunctionName {
  const char* name;
  int operation;
};

// Tried in this order, each by a begins-with test: "acos" is never reached
// through "cos", but "log10" must come before "log".
constexpr FunctionName kFunctions[] = {
    {"cos", kOpCos},       {"acos", kOpArcCos},  {"arccos", kOpArcCos}, {"sin", kOpSin},   {"asin", kOpArcSin},
    {"arcsin", kOpArcSin}, {"tan", kOpTan},      {"tg", kOpTan},        {"atan", kOpArcTan}, {"arctan", kOpArcTan},
    {"signum", kOpSign},   {"fd", kOpSign},      {"exp", kOpExp},       {"fabs", kOpAbs},  {"abs", kOpAbs},
    {"log10", kOpLog10},   {"log", kOpLn},       {"sqrt", kOpSqrt},     {"pow", kOpPow},
};


// A pair of parentheses around the whole text, the first matched by the last.
bool Unwrap(std::string& text) {
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
  // The first parenthesis is already counted. Reaching depth 0 before the last character means
  // separate groups, as in "(1)+(2)", whose outer parentheses must stay.
  int depth = 1;
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0 && i + 1 < text.size()) return false;
  }
  if (depth != 0) return false;
  text = text.substr(1, text.size() - 2);
  return true;
}

// Splits one row per call, at its loosest operators first, so that these are folded last: "1+2*3"
// gives "1" and "2*3", and the latter is split when its turn comes.
class Splitter {
 public:
  explicit Splitter(FormulaTable& table) : table_(table) {}

  void Split(size_t r) {
    // A copy, since Append can reallocate the rows and invalidate a reference into them.
    std::string text = table_.rows[r].text;
    size_t begin = table_.rows[r].begin;
    // Every pair around the whole, not only the outermost: a negative value
    // put into "(v)" arrives as "((0-1.5))".
    bool unwrapped = false;
    while (Unwrap(text)) {
      unwrapped = true;
      ++begin;
    }
    table_.rows[r].inner_begin = begin;
    table_.rows[r].inner_end = begin + text.size();
    if (SplitAt(r, text, begin, '+', '-', true)) return;
    if (SplitAt(r, text, begin, '*', '/', false)) return;
    for (const FunctionName& f : kFunctions) {
      if (!MatchesFunctionName(text, f.name)) continue;
      const size_t name = std::string_view(f.name).size();
      // The argument lies between the parenthesis after the name and the
      // closing one at the end; a text too short for both is no call.
      if (text.size() < name + 2) break;
      const int group = table_.group_counter++;
      // For "log10(100)" the name has 5 characters, so this takes 3 characters from position 6:
      // "100".
      const std::string argument = text.substr(name + 1, text.size() - name - 2);
      const size_t at = begin + name + 1;
      if (f.operation == kOpPow) {
        const size_t comma = argument.find(',');
        if (comma != std::string::npos) {
          // "pow(2,3)" at 0 becomes two rows of one group, base before exponent, with "2" at 4 and
          // "3" at 6.
          Append(r, group, kOpPow, argument.substr(0, comma), at);
          Append(r, group, kOpPow, argument.substr(comma + 1), at + comma + 1);
          return;
        }
      }
      Append(r, group, f.operation, argument, at);
      return;
    }
    // A row that was not split keeps its text without the parentheses, so "(5)" can be read as a
    // number.
    if (unwrapped) table_.rows[r].text = text;
  }

 private:
  // Splits at every `a` or `b` outside parentheses; an additive sign right
  // after an exponent letter belongs to its number.
  bool SplitAt(size_t r, const std::string& text, size_t begin, char a, char b, bool exponent_rule) {
    std::vector<size_t> at;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (depth != 0 || (c != a && c != b)) continue;
      if (exponent_rule && i > 0 && (text[i - 1] == 'e' || text[i - 1] == 'E')) continue;
      at.push_back(i);
    }
    if (at.empty()) return false;
    const int group = table_.group_counter++;
    size_t start = 0;
    // The first piece has no sign before it and takes `a`: "8-3+1" yields + 8, - 3, + 1. A leading
    // minus yields an empty first piece.
    int operation = a;
    for (size_t i : at) {
      Append(r, group, operation, text.substr(start, i - start), begin + start);
      operation = text[i];
      start = i + 1;
    }
    Append(r, group, operation, text.substr(start), begin + start);
    return true;
  }

  void Append(size_t parent, int group, int operation, std::string text, size_t at) {
    if (table_.rows.size() >= kFormulaMaxRows) {
      table_.overflow = true;
      return;
    }
    const size_t end = at + text.size();
    table_.rows.push_back({static_cast<int>(parent), group, operation, std::move(text), at, end, at, end});
  }

  FormulaTable& table_;
};

}  // namespace

void ShowNotANumber(const std::string& text) {
  sys::Ui().MessageBox(text, "TorvaneCircuitPlayer", sys::Buttons::Ok);
}

bool IsFormulaFunction(int operation) { return operation >= kOpCos; }

bool ApplyFormulaFunction(int operation, double& v) {
  switch (operation) {
    case kOpCos:
      v = std::cos(v);
      return true;
    case kOpSin:
      v = std::sin(v);
      return true;
    case kOpTan:
      v = std::tan(v);
      return true;
    case kOpArcTan:
      v = std::atan(v);
      return true;
    case kOpExp:
      v = std::exp(v);
      return true;
    case kOpAbs:
      v = std::fabs(v);
      return true;
    case kOpArcCos:
      // Written as a negation so that NaN is refused too; v then keeps its value. The logarithm
      // and root tests work the same way.
      if (!(std::fabs(v) <= 1)) return false;
      v = std::acos(v);
      return true;
    case kOpArcSin:
      if (!(std::fabs(v) <= 1)) return false;
      v = std::asin(v);
      return true;
    case kOpLn:
      if (!(v > 0)) return false;
      v = std::log(v);
      return true;
    case kOpLog10:
      if (!(v > 0)) return false;
      v = std::log10(v);
      return true;
    case kOpSqrt:
      if (!(v > 0)) return false;
      v = std::sqrt(v);
      return true;
    case kOpSign:
      v = v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
      return true;
    default:
      return true;  // pow works between rows
  }
}

void JoinFormulaValue(int operation, double& v, double f) {
  switch (operation) {
    case kOpAdd:
      v += f;
      break;
    case kOpSubtract:
      v -= f;
      break;
    case kOpMultiply:
      v = f * v;
      break;
    case kOpDivide:
      // A divisor closer to zero than 1e-11 gives 0 instead of a huge or infinite quotient.
      v = std::fabs(f) >= 1e-11 ? v / f : 0.0;
      break;
    case kOpPow:
      v = std::pow(v, f);
      break;
    default:
      break;
  }
}

bool MatchesFunctionName(std::string_view text, std::string_view name) { return text.substr(0, name.size()) == name; }

// Tells whether the decided characters could still grow into a longer function name: "ar" can
// become "arccos" and "log" can become "log10", while "cos" leads no further. With nothing decided
// the answer is true.
bool FunctionNameReaches(std::string_view text, size_t decided) {
  const std::string_view before = text.substr(0, decided);
  for (const FunctionName& f : kFunctions) {
    const std::string_view name = f.name;
    if (name.size() > before.size() && name.substr(0, before.size()) == before) return true;
  }
  return false;
}

void RunFormulaTable(std::string_view text, FormulaTable& table) {
  table.rows.clear();
  table.group_counter = 0;
  table.overflow = false;
  // Row 0 is its own parent. Pieces land behind their parent and are shorter than it, so the walk
  // comes to an end and a parent precedes its pieces.
  table.rows.push_back({0, 0, 0, std::string(text), 0, text.size(), 0, text.size()});
  table.group_counter = 1;
  Splitter splitter(table);
  // Rows appended during the walk are split in their turn.
  for (size_t i = 0; i < table.rows.size() && !table.overflow; ++i) splitter.Split(i);
}

bool ParseFormulaValue(std::string_view text, double& value) {
  std::string compact;
  for (char c : text) {
    if (c != ' ') compact += c;
  }
  if (compact.size() > kFormulaMaxBytes) return false;
  FormulaTable table;
  RunFormulaTable(compact, table);
  if (table.overflow) return false;
  std::vector<FormulaRow>& rows = table.rows;
  // For an empty first piece v is left as the caller set it, so it has to start at 0.
  const auto read = [&rows](size_t i, bool first, double& v) {
    const std::string& t = rows[i].text;
    // An empty first piece ("-2") counts as 0.
    if ((first && t.empty()) || text::TryStrToFloat(t, v)) return true;
    ShowNotANumber(t);
    return false;
  };
  // The result goes back as text with 15 digits, so the parent can be read like a plain number.
  const auto write = [&rows](size_t parent, double v) { rows[parent].text = text::FormatGeneral(v, 15); };
  if (!FoldFormulaRows(rows, read, write)) return false;
  if (rows[0].text.empty()) return false;  // nothing to evaluate
  return read(0, false, value);
}

}  // namespace circuit
