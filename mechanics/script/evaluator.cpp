/*
 * Evaluates script assignments, comparisons and conditions by rewriting text. eval_condition cuts
 * at the connectives and eval_compare at the comparison sign; each side, like the right side of an
 * assignment, goes through eval_expr, where PutInValues replaces variable names, parse_expr
 * spreads the text over table_ and EvaluateTree folds the nodes back into node 0. All of them
 * share the one table_, so a parse overwrites the tree before it and results are copied out first.
 * A failure travels up as 0, false or -1.
 */
#include "mechanics/script/evaluator.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "mechanics/script/value_text.h"
#include "platform/text/number.h"

namespace mech {
namespace {

// One spelling of a function and its node code. Since names are matched as prefixes, "log10" has
// to stand before "log"; the other way round "log10(5)" would match "log", find no bracket after
// it and end as an unreadable leaf.
struct FunctionName {
  std::string_view name;
  int code;
};
// Tested as prefixes, in this order.
constexpr FunctionName kFunctions[] = {
    {"clock", kFnClock}, {"cos", kFnCos},       {"acos", kFnAcos},     {"arccos", kFnAcos},
    {"sin", kFnSin},     {"asin", kFnAsin},     {"arcsin", kFnAsin},   {"tan", kFnTan},
    {"tg", kFnTan},      {"atan", kFnAtan},     {"arctan", kFnAtan},   {"signum", kFnSignum},
    {"fd", kFnSignum},   {"exp", kFnExp},       {"fabs", kFnAbs},      {"abs", kFnAbs},
    {"log10", kFnLog10}, {"log", kFnLog},       {"random", kFnRandom}, {"sqrt", kFnSqrt},
    {"pow", kFnPow},
};
// Words never taken for variable names while values are put in.
constexpr std::string_view kReservedWords[] = {
    "clock",  "geta", "cos", "acos", "arccos", "sin", "asin", "arcsin", "tan", "tg",     "atan", "arctan",
    "signum", "fd",   "pd",  "exp",  "fabs",   "abs", "log",  "log10",  "random", "sqrt", "pow",
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Characters that end a name.
bool EndsName(char c) { return c != '\0' && std::strchr("><=;+-*/() ", c) != nullptr; }
// Characters the value scan passes over.
bool Skipped(char c) { return IsDigit(c) || (c != '\0' && std::strchr("><=;.,+-*/() ", c) != nullptr); }

// Position of the ")" that closes the "(" at `open`, or npos.
size_t MatchingBracket(std::string_view t, size_t open) {
  int depth = 0;
  for (size_t i = open; i < t.size(); ++i) {
    if (t[i] == '(') ++depth;
    if (t[i] == ')' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// Length of the UTF-8 character that starts with byte c (1 for a stray byte).
size_t CharLength(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF7) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

bool ToNumber(std::string_view text, double& v) { return text::TryStrToFloat(text, v); }

// A math-library result that overflowed or underflowed: the expression fails.
bool RangeError(double result, bool zero_allowed) {
  // exp(-1000) underflows to 0 and fails, while pow(0;2) passes because the caller allows zero for
  // a zero base. Nonzero results below DBL_MIN have lost precision and fail too.
  if (!std::isfinite(result)) return true;
  if (result == 0) return !zero_allowed;
  return std::fabs(result) < DBL_MIN;
}

}  // namespace

bool str_begins(std::string_view text, std::string_view keyword) { return text.starts_with(keyword); }

void strip_blanks(std::string& text) { std::erase(text, ' '); }

std::string_view WithoutOuterBrackets(std::string_view t) {
  // "(1)+(2)" keeps its brackets: the first one closes before the end, and cutting both ends would
  // leave "1)+(2".
  if (!t.empty() && t.front() == '(' && MatchingBracket(t, 0) == t.size() - 1) return t.substr(1, t.size() - 2);
  return t;
}

// Scans the copy while changing it in place. A name reaches to the next operator, bracket or
// blank, so digits and points belong to it and "a.x" is looked up whole.
bool ExpressionEvaluator::PutInValues(std::string_view text, std::string& s) const {
  s.assign(text);
  size_t i = 0;
  while (i < s.size()) {
    if (s.size() > kMaxExpressionText) return false;
    const char c = s[i];
    // The exponent of a number ("1.5e-3").
    if (i > 0 && (c == 'e' || c == 'E') && IsDigit(s[i - 1]) && i + 1 < s.size() &&
        (s[i + 1] == '+' || s[i + 1] == '-')) {
      ++i;
      continue;
    }
    if (Skipped(c)) {
      ++i;
      continue;
    }
    const std::string_view rest = std::string_view(s).substr(i);
    bool reserved = false;
    // "sinus" begins with "sin", so just "us" is looked up as a name: a variable whose name starts
    // with a reserved word is not found under its full name.
    for (std::string_view word : kReservedWords) {
      if (rest.starts_with(word)) {
        i += word.size();
        reserved = true;
        break;
      }
    }
    if (reserved) continue;
    size_t end = i;
    while (end < s.size() && !EndsName(s[end])) ++end;
    const int v_index = index_.Find(std::string_view(s).substr(i, end - i));
    double v = 0;
    // A negative value is put in as a bracketed difference: with a = -5, "2*a" becomes "2*(0-5)".
    // A bare "2*-5" would be cut at the minus and leave "2*" without its second factor.
    if (v_index >= 0 && ToNumber(variables_[v_index].value, v)) {
      const std::string& value = variables_[v_index].value;
      std::string replacement;
      if (std::fabs(v) < 1e-20)
        replacement = "0";
      else if (v >= 0)
        replacement = value;
      else
        replacement = "(0" + value + ")";
      if (s.size() - (end - i) + replacement.size() > kMaxExpressionText) return false;
      s.replace(i, end - i, replacement);
    }
    // On with the next character after the start of the name: the characters
    // of a value are all passed over, a name that is no variable is looked at
    // again from its second character (whole characters, never a byte inside one).
    i += CharLength(static_cast<unsigned char>(s[i]));
  }
  return s.size() <= kMaxExpressionText;
}

bool ExpressionEvaluator::AddNode(int parent, int group, int op, std::string_view text) {
  if (table_.node_count >= kMaxExpressionNodes || text.size() > kMaxNodeText) return false;
  ExpressionNode& node = table_.nodes[table_.node_count++];
  node.parent = parent;
  node.group = group;
  node.op = op;
  node.text.assign(text);
  return true;
}

bool ExpressionEvaluator::parse_expr(std::string_view text) {
  table_.node_count = 0;
  table_.group_counter = 0;
  if (!AddNode(0, 0, kOpAdd, text)) return false;
  table_.group_counter = 1;
  // node_count grows while the loop runs, so new nodes are cut in their turn and children get
  // higher indexes than their parent. "1+2*3" is node 0; "1" and "2*3" become nodes 1 and 2 (group
  // 1), then "2" and "3" nodes 3 and 4 (group 2).
  for (int n = 0; n < table_.node_count; ++n) {
    if (split_expr_node(n) < 0) return false;
  }
  return true;
}

// Cuts the node's text at its weakest operators and appends the pieces as children of n. Sums go
// before products, since the deepest nodes are evaluated first; a text with neither is tested for
// a function call.
int ExpressionEvaluator::split_expr_node(int n) {
  std::string& own = table_.nodes[n].text;
  const std::string_view inner = WithoutOuterBrackets(own);
  if (inner.size() != own.size()) own = std::string(inner);
  const std::string t = own;  // the node table may not move, but keep the text stable while appending

  // Cut points at bracket depth 0 of one level of operators.
  auto cut = [&](char a, char b, bool exponent_rule, int first_op) -> int {
    int depth = 0;
    std::vector<size_t> points;
    for (size_t i = 0; i < t.size(); ++i) {
      const char c = t[i];
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (depth != 0 || (c != a && c != b)) continue;
      // The minus of "1e-5" belongs to the number.
      if (exponent_rule && i > 0 && (t[i - 1] == 'e' || t[i - 1] == 'E')) continue;
      points.push_back(i);
    }
    if (points.empty()) return 0;
    ++table_.group_counter;
    const int group = table_.group_counter - 1;
    size_t start = 0;
    int op = first_op;
    for (size_t p : points) {
      if (!AddNode(n, group, op, std::string_view(t).substr(start, p - start))) return -1;
      // The codes of the four operators equal their ASCII values, so "-" gives kOpSub, 45. Each
      // piece carries the operator before it: "-5+2" becomes an empty text with +, "5" with - and
      // "2" with +.
      op = static_cast<unsigned char>(t[p]);
      start = p + 1;
    }
    if (!AddNode(n, group, op, std::string_view(t).substr(start))) return -1;
    return 1;
  };
  if (const int r = cut('+', '-', true, kOpAdd)) return r;
  if (const int r = cut('*', '/', false, kOpMul)) return r;

  for (const FunctionName& f : kFunctions) {
    if (!str_begins(t, f.name)) continue;
    if (f.code == kFnClock) {
      // Its argument, brackets and all, is never looked at.
      ++table_.group_counter;
      return AddNode(n, table_.group_counter - 1, kFnClock, "") ? 1 : -1;
    }
    const size_t open = f.name.size();
    if (t.size() < open + 2 || t[open] != '(' || t.back() != ')') return 0;  // a mistyped call is a leaf
    const std::string_view args = std::string_view(t).substr(open + 1, t.size() - open - 2);
    ++table_.group_counter;
    const int group = table_.group_counter - 1;
    // Both arguments form one group with op kFnPow: the base starts the fold and the exponent is
    // applied to it as the second member. Without a semicolon the whole parse fails.
    if (f.code == kFnPow) {
      const size_t semicolon = args.find(';');
      if (semicolon == std::string_view::npos) return -1;
      return AddNode(n, group, kFnPow, args.substr(0, semicolon)) &&
                     AddNode(n, group, kFnPow, args.substr(semicolon + 1))
                 ? 1
                 : -1;
    }
    return AddNode(n, group, f.code, args) ? 1 : -1;
  }
  return 0;
}

// Folds the table from the last node down. A group's nodes were appended together, so they lie
// side by side; their result becomes the parent's text, which is read later because the parent's
// index is lower. For "1+2*3" nodes 3 and 4 put 6 into node 2, then nodes 1 and 2 put 7 into node
// 0.
int ExpressionEvaluator::EvaluateTree(double& result) {
  auto& nodes = table_.nodes;
  int k = table_.node_count - 1;
  while (k > 0) {
    const int g = nodes[k].group;
    int f = k;
    while (f > 1 && nodes[f - 1].group == g) --f;

    double r = 0;
    const std::string& first = nodes[f].text;
    // An empty first text, or one that starts with a quote, counts as 0. The empty one makes a
    // leading minus work: "-5" is 0 - 5. Later members of a group must be numbers.
    if (!first.empty() && first[0] != '"' && !ToNumber(first, r)) return 0;
    switch (nodes[f].op) {
      case kFnClock:
        r = run_clock ? run_clock() : 0.0;
        break;
      case kFnCos:
        r = std::cos(r);
        break;
      case kFnSin:
        r = std::sin(r);
        break;
      case kFnTan:
        r = std::tan(r);
        break;
      case kFnAcos:
        if (std::fabs(r) > 1) return 0;
        r = std::acos(r);
        break;
      case kFnAsin:
        if (std::fabs(r) > 1) return 0;
        r = std::asin(r);
        break;
      case kFnAtan:
        r = std::atan(r);
        break;
      case kFnSignum:
        r = r > 0 ? 1 : (r < 0 ? -1 : 0);
        break;
      case kFnExp:
        r = std::exp(r);
        if (RangeError(r, false)) return 0;
        break;
      case kFnAbs:
        r = std::fabs(r);
        break;
      case kFnLog10:
        if (r <= 0) return 0;
        r = std::log10(r);
        break;
      case kFnLog:
        if (r <= 0) return 0;
        r = std::log(r);
        break;
      case kFnRandom: {
        const int n = text::TruncToInt(r);
        // A limit of 0 gives 0 without drawing from the generator.
        r = n == 0 ? 0 : random->NextInt(n);
        break;
      }
      case kFnSqrt:
        if (r <= 0) return 0;
        r = std::sqrt(r);
        break;
      default:
        break;
    }
    // Left to right, so 8-3-2 is 5 - 2 = 3.
    for (int j = f + 1; j <= k; ++j) {
      double v = 0;
      if (!ToNumber(nodes[j].text, v)) return 0;
      switch (nodes[j].op) {
        case kOpAdd:
          r += v;
          break;
        case kOpSub:
          r -= v;
          break;
        case kOpMul:
          r *= v;
          break;
        case kOpDiv:
          if (v == 0) return 0;
          r /= v;
          break;
        case kFnPow: {
          const double whole = std::round(v);
          const double base = r;
          r = std::pow(base, std::fabs(v - whole) < 1e-20 ? whole : v);
          if (RangeError(r, base == 0)) return 0;
          break;
        }
        default:
          return 0;
      }
    }
    if (!std::isfinite(r)) return 0;
    nodes[nodes[f].parent].text = StandardValueText(r);
    k = f - 1;
  }
  double v = 0;
  if (!ToNumber(nodes[0].text, v) || !std::isfinite(v)) return 0;
  result = v;
  return 1;
}

int ExpressionEvaluator::eval_expr_tree(std::string_view text, double& result) {
  if (text.size() > kMaxExpressionText || !parse_expr(text)) return 0;
  return EvaluateTree(result);
}

int ExpressionEvaluator::eval_expr(std::string_view text, double& result) {
  std::string with_values;
  if (!PutInValues(text, with_values)) return 0;
  return eval_expr_tree(with_values, result);
}

bool ExpressionEvaluator::exec_assignment(std::string_view statement) {
  const size_t eq = statement.find('=');
  const std::string_view name = statement.substr(0, eq);
  const std::string_view expression = eq == std::string_view::npos ? std::string_view() : statement.substr(eq + 1);
  const int target = index_.Find(name);
  if (target < 0) return false;
  double v = 0;
  if (eval_expr(expression, v) == 0) return false;
  // Stored after the evaluation, so "n=n+1" with n = 4 reads the old value and stores 5.
  variables_[target].value = StandardValueText(v);
  return true;
}

int ExpressionEvaluator::eval_compare(std::string_view text) {
  const std::string_view t = WithoutOuterBrackets(text);
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    size_t width = 0;
    // The two-character signs are tested first, or ">=" would be taken as ">" with "=" left on the
    // right side.
    if (i + 1 < t.size() && t[i + 1] == '=' && (c == '>' || c == '<' || c == '!'))
      width = 2;
    else if (c == '>' || c == '<' || c == '=')
      width = 1;
    if (width == 0) continue;
    double a = 0, b = 0;
    if (eval_expr(t.substr(0, i), a) == 0) return -1;
    if (eval_expr(t.substr(i + width), b) == 0) return -1;
    bool holds = false;
    if (width == 1) {
      // A single "=" accepts a difference below 0.01, so "1.005=1" holds; the other signs compare
      // exactly.
      holds = c == '>' ? a > b : (c == '<' ? a < b : std::fabs(a - b) < 0.01);
    } else {
      holds = c == '>' ? a >= b : (c == '<' ? a <= b : a != b);
    }
    return holds ? 1 : 0;
  }
  return -1;
}

int ExpressionEvaluator::eval_condition(std::string_view text) { return eval_condition(text, 0); }

int ExpressionEvaluator::eval_condition(std::string_view text, int depth) {
  // The depth limit ends texts that never get shorter: "(1=1&&2=2" has an unclosed bracket, so no
  // connective lies at level 0 and the call would pass itself the same text for ever.
  if (text.size() > kMaxExpressionText || depth > static_cast<int>(kMaxExpressionText)) return -1;
  const std::string_view t = WithoutOuterBrackets(text);
  if (t.find("&&") == std::string_view::npos && t.find("||") == std::string_view::npos) return eval_compare(t);
  // Starting with true and a pending "and" makes the first piece's value the result.
  bool result = true;
  bool pending_and = true;
  int level = 0;
  size_t start = 0;
  for (size_t i = 0; i <= t.size(); ++i) {
    const bool end = i == t.size();
    if (!end) {
      if (t[i] == '(') ++level;
      if (t[i] == ')') --level;
    }
    const bool connective =
        !end && level == 0 && i + 1 < t.size() && ((t[i] == '&' && t[i + 1] == '&') || (t[i] == '|' && t[i + 1] == '|'));
    if (!end && !connective) continue;
    // A piece is evaluated even when the result is already settled, so one that fails gives -1 for
    // the whole text.
    const int piece = eval_condition(t.substr(start, i - start), depth + 1);
    if (piece < 0) return -1;
    // "1=1||1=1&&1=2" is (true or true) and false, hence 0; if && bound tighter it would be 1.
    result = pending_and ? (result && piece == 1) : (result || piece == 1);
    if (end) break;
    pending_and = t[i] == '&';
    start = i + 2;
    // With the loop's own step this passes both characters of the connective.
    ++i;
  }
  return result ? 1 : 0;
}

}  // namespace mech
