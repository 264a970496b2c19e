#include "thermal/variables/formula.h"

#include <cmath>
#include <tuple>
#include <utility>

#include "platform/text/cp936.h"
#include "platform/text/number.h"

namespace thermal {

namespace {

struct FunctionName {
  const char* name;
  int32_t op;
};

// Tried in this order; the first whose name begins the text wins, so "log10"
// must come before "log".
constexpr FunctionName kFunctions[] = {
    {"cos", kOpCos},     {"acos", kOpArcCos},   {"arccos", kOpArcCos}, {"sin", kOpSin},
    {"asin", kOpArcSin}, {"arcsin", kOpArcSin}, {"tan", kOpTan},       {"tg", kOpTan},
    {"atan", kOpArcTan}, {"arctan", kOpArcTan}, {"signum", kOpSign},   {"fd", kOpSign},
    {"exp", kOpExp},     {"fabs", kOpAbs},      {"abs", kOpAbs},       {"log10", kOpLog10},
    {"log", kOpLn},      {"sqrt", kOpSqrt},     {"pow", kOpPow},
};

// The split points of `text` at nesting depth 0 among `ops`; an exponent's
// sign ("1e-5") is none when `skip_exponent`.
std::vector<size_t> SplitPoints(const std::string& text, const char* ops, bool skip_exponent) {
  std::vector<size_t> points;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (depth == 0 && std::string_view(ops).find(c) != std::string_view::npos) {
      if (skip_exponent && i > 0 && (text[i - 1] == 'e' || text[i - 1] == 'E')) continue;
      points.push_back(i);
    }
  }
  return points;
}

// A function applied to the first operand of its group; false outside its
// domain.
bool ApplyFunction(int32_t op, double& v) {
  switch (op) {
    case kOpCos:
      v = std::cos(v);
      return true;
    case kOpSin:
      v = std::sin(v);
      return true;
    case kOpExp:
      v = std::exp(v);
      return true;
    case kOpAbs:
      v = std::fabs(v);
      return true;
    case kOpTan:
      v = std::tan(v);
      return true;
    case kOpArcTan:
      v = std::atan(v);
      return true;
    case kOpSign:
      v = v > 0 ? 1 : (v < 0 ? -1 : 0);
      return true;
    case kOpArcCos:
    case kOpArcSin:
      if (std::fabs(v) > 1) return false;
      v = op == kOpArcCos ? std::acos(v) : std::asin(v);
      return true;
    case kOpLn:
    case kOpLog10:
    case kOpSqrt:
      if (v <= 0) return false;
      v = op == kOpLn ? std::log(v) : (op == kOpLog10 ? std::log10(v) : std::sqrt(v));
      return true;
    default:
      return true;
  }
}

// How many pairs of parentheses wrap the whole text one inside the other:
// the k-th opening one of the text closes at its k-th last character. Found
// in one pass, so that a formula nested a thousand deep costs no more to
// unwrap than to read.
size_t WrappingPairs(const std::string& t) {
  const size_t n = t.size();
  size_t candidates = 0;
  while (candidates < n / 2 && t[candidates] == '(' && t[n - 1 - candidates] == ')') ++candidates;
  if (candidates == 0) return 0;
  std::vector<size_t> closes(candidates, std::string::npos);
  std::vector<size_t> open;
  for (size_t i = 0; i < n; ++i) {
    if (t[i] == '(') {
      open.push_back(i);
    } else if (t[i] == ')' && !open.empty()) {
      if (open.back() < candidates) closes[open.back()] = i;
      open.pop_back();
    }
  }
  size_t k = 0;
  while (k < candidates && closes[k] == n - 1 - k) ++k;
  return k;
}

}  // namespace

bool MatchesFunctionName(std::string_view text, std::string_view name) {
  return text.substr(0, name.size()) == name;
}

bool FormulaTable::Append(int32_t parent, int32_t group, int32_t op, std::string text) {
  if (rows_.size() >= kFormulaRows) return false;
  rows_.push_back({parent, group, op, std::move(text)});
  return true;
}

bool FormulaTable::Run(const std::string& text) {
  rows_.clear();
  rows_.push_back({0, 0, 0, text});
  group_counter_ = 1;
  for (size_t r = 0; r < rows_.size(); ++r) {
    if (!SplitRow(r)) return false;
  }
  return true;
}

bool FormulaTable::SplitRow(size_t r) {
  std::string t = rows_[r].text;
  const auto parent = static_cast<int32_t>(r);
  // Every pair that wraps the whole text goes, so that "((2+3))" is a sum
  // like "(2+3)" and not a leaf that cannot be read.
  const size_t wrapping = WrappingPairs(t);
  const bool unwrapped = wrapping > 0;
  if (unwrapped) t = t.substr(wrapping, t.size() - 2 * wrapping);
  for (const auto& [ops, first_op, skip_exponent] :
       {std::tuple{"+-", kOpAdd, true}, std::tuple{"*/", kOpMultiply, false}}) {
    const std::vector<size_t> points = SplitPoints(t, ops, skip_exponent);
    if (points.empty()) continue;
    const int32_t group = group_counter_++;
    size_t start = 0;
    int32_t op = first_op;
    for (size_t p : points) {
      if (!Append(parent, group, op, t.substr(start, p - start))) return false;
      op = static_cast<unsigned char>(t[p]);
      start = p + 1;
    }
    return Append(parent, group, op, t.substr(start));
  }
  for (const FunctionName& f : kFunctions) {
    const std::string_view name(f.name);
    if (!MatchesFunctionName(t, name)) continue;
    const int32_t group = group_counter_++;
    // The argument follows the name and its opening parenthesis and runs
    // up to the closing one at the end.
    std::string after = t.size() > name.size() + 1 ? t.substr(name.size() + 1) : std::string();
    if (f.op == kOpPow) {
      const size_t comma = after.find(',');
      if (comma != std::string::npos) {
        std::string exponent = after.substr(comma + 1);
        if (!exponent.empty()) exponent.pop_back();
        return Append(parent, group, f.op, after.substr(0, comma)) && Append(parent, group, f.op, exponent);
      }
    }
    if (!after.empty()) after.pop_back();
    return Append(parent, group, f.op, after);
  }
  if (unwrapped) rows_[r].text = t;
  return true;
}

std::string FormulaBoundsBreach(std::string_view text) {
  // Counted as stored: a Chinese character takes two bytes there, three here.
  if (text.size() > kMaxFormulaBytes && text::Cp936Length(text) > kMaxFormulaBytes) {
    return text::CFormat("公式超过了 %zu 字节", kMaxFormulaBytes);
  }
  int depth = 0;
  for (const char c : text) {
    if (c == '(' && ++depth > kMaxFormulaDepth) {
      return text::CFormat("公式的括号嵌套超过了 %d 层", kMaxFormulaDepth);
    }
    if (c == ')' && depth > 0) --depth;
  }
  return {};
}

bool is_number_text(const std::string& text) {
  double v = 0;
  return text::TryStrToFloat(text, v);
}

bool eval_formula_text(const std::string& text, double& value,
                       const std::function<void(const std::string&)>& bad_operand) {
  FormulaTable table;
  if (!table.Run(text)) return false;
  std::vector<FormulaRow>& rows = table.Rows();
  size_t k = rows.size() - 1;
  while (k > 0) {
    const int32_t group = rows[k].group;
    size_t first = k;
    while (first > 1 && rows[first - 1].group == group) --first;
    double v = 0;
    for (size_t i = first; i <= k; ++i) {
      const FormulaRow& row = rows[i];
      if (i == first) {
        if (!row.text.empty() && !text::TryStrToFloat(row.text, v)) return false;
        if (!ApplyFunction(row.op, v)) return false;
        continue;
      }
      double f = 0;
      if (!text::TryStrToFloat(row.text, f)) {
        if (bad_operand) bad_operand(row.text);
        return false;
      }
      switch (row.op) {
        case kOpAdd:
          v += f;
          break;
        case kOpSubtract:
          v -= f;
          break;
        case kOpMultiply:
          v *= f;
          break;
        case kOpDivide:
          if (f == 0) return false;
          v /= f;
          break;
        case kOpPow:
          if (std::fabs(f - std::trunc(f)) < 1e-20) f = std::trunc(f);
          v = std::pow(v, f);
          break;
        default:
          break;
      }
    }
    if (!std::isfinite(v)) return false;
    rows[static_cast<size_t>(rows[first].parent)].text = text::FormatGeneral(v, 15);
    k = first - 1;
  }
  double result = 0;
  if (!text::TryStrToFloat(rows[0].text, result) || !std::isfinite(result)) return false;
  value = result;
  return true;
}

}  // namespace thermal
