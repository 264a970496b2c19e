#include "thermal/variables/formula.h"

#include <algorithm>
#include <cmath>
#include <span>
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

}  // namespace

bool MatchesFunctionName(std::string_view text, std::string_view name) {
  return text.substr(0, name.size()) == name;
}

bool FormulaTable::Append(int32_t parent, int32_t group, int32_t op, size_t begin, size_t end) {
  if (rows_.size() >= capacity_) return false;
  rows_.push_back({parent, group, op, std::string_view(text_).substr(begin, end - begin)});
  return true;
}

bool FormulaTable::Run(std::string text, size_t capacity) {
  text_ = std::move(text);
  capacity_ = capacity;
  rows_.clear();
  sums_.clear();
  products_.clear();
  commas_.clear();
  const size_t n = text_.size();
  depth_.assign(n + 1, 0);
  close_.assign(n, -1);
  std::vector<int32_t> open;
  for (size_t i = 0; i < n; ++i) {
    const char c = text_[i];
    const auto at = static_cast<int32_t>(i);
    int32_t d = depth_[i];
    if (c == '(') {
      ++d;
      open.push_back(at);
    } else if (c == ')') {
      --d;
      if (!open.empty()) {
        close_[static_cast<size_t>(open.back())] = at;
        open.pop_back();
      }
    } else if (c == '+' || c == '-') {
      sums_.emplace_back(depth_[i], at);
    } else if (c == '*' || c == '/') {
      products_.emplace_back(depth_[i], at);
    } else if (c == ',') {
      commas_.push_back(at);
    }
    depth_[i + 1] = d;
  }
  // By depth, then by position: a row's top-level operators are one run.
  std::sort(sums_.begin(), sums_.end());
  std::sort(products_.begin(), products_.end());
  group_counter_ = 1;
  if (capacity_ == 0) return false;
  rows_.push_back({0, 0, 0, text_});
  for (size_t r = 0; r < rows_.size(); ++r) {
    if (!SplitRow(r)) return false;
  }
  return true;
}

size_t FormulaTable::WrappingPairs(size_t begin, size_t end) const {
  // The k-th opening parenthesis of the text must close at its k-th last
  // character; where a parenthesis closes depends only on what follows it.
  const size_t n = end - begin;
  size_t k = 0;
  while (k < n / 2 && text_[begin + k] == '(' && text_[end - 1 - k] == ')' &&
         close_[begin + k] == static_cast<int32_t>(end - 1 - k)) {
    ++k;
  }
  return k;
}

void FormulaTable::SplitPoints(const std::vector<std::pair<int32_t, int32_t>>& ops, size_t begin, size_t end,
                               bool skip_exponent, std::vector<size_t>& points) const {
  // At the top level of the part means as deep as its first character.
  const int32_t depth = depth_[begin];
  const std::pair last{depth, static_cast<int32_t>(end)};
  for (auto it = std::lower_bound(ops.begin(), ops.end(), std::pair{depth, static_cast<int32_t>(begin)});
       it != ops.end() && *it < last; ++it) {
    const auto i = static_cast<size_t>(it->second);
    // An exponent's sign ("1e-5"), unless it begins the part.
    if (skip_exponent && i > begin && (text_[i - 1] == 'e' || text_[i - 1] == 'E')) continue;
    points.push_back(i);
  }
}

bool FormulaTable::SplitRow(size_t r) {
  const auto parent = static_cast<int32_t>(r);
  size_t begin = static_cast<size_t>(rows_[r].text.data() - text_.data());
  size_t end = begin + rows_[r].text.size();
  // Every pair that wraps the whole text goes, so that "((2+3))" is a sum
  // like "(2+3)" and not a leaf that cannot be read.
  const size_t wrapping = WrappingPairs(begin, end);
  begin += wrapping;
  end -= wrapping;
  std::vector<size_t>& points = points_;
  for (const auto& [ops, first_op, skip_exponent] :
       {std::tuple{&sums_, kOpAdd, true}, std::tuple{&products_, kOpMultiply, false}}) {
    points.clear();
    SplitPoints(*ops, begin, end, skip_exponent, points);
    if (points.empty()) continue;
    const int32_t group = group_counter_++;
    size_t start = begin;
    int32_t op = first_op;
    for (size_t p : points) {
      if (!Append(parent, group, op, start, p)) return false;
      op = static_cast<unsigned char>(text_[p]);
      start = p + 1;
    }
    return Append(parent, group, op, start, end);
  }
  const std::string_view t = std::string_view(text_).substr(begin, end - begin);
  // Every function's name begins with a small letter; a number never does.
  const bool may_call = !t.empty() && t[0] >= 'a' && t[0] <= 'z';
  for (const FunctionName& f : may_call ? std::span(kFunctions) : std::span<const FunctionName>()) {
    const std::string_view name(f.name);
    if (!MatchesFunctionName(t, name)) continue;
    const int32_t group = group_counter_++;
    // The argument follows the name and its opening parenthesis and runs
    // up to the closing one at the end.
    size_t after = t.size() > name.size() + 1 ? begin + name.size() + 1 : end;
    size_t after_end = end;
    if (f.op == kOpPow) {
      const auto comma = std::lower_bound(commas_.begin(), commas_.end(), static_cast<int32_t>(after));
      if (comma != commas_.end() && static_cast<size_t>(*comma) < after_end) {
        const auto c = static_cast<size_t>(*comma);
        const size_t exponent_end = c + 1 < after_end ? after_end - 1 : after_end;
        return Append(parent, group, f.op, after, c) && Append(parent, group, f.op, c + 1, exponent_end);
      }
    }
    if (after < after_end) --after_end;
    return Append(parent, group, f.op, after, after_end);
  }
  if (wrapping > 0) rows_[r].text = t;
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
                       const std::function<void(const std::string&)>& bad_operand, size_t capacity) {
  FormulaTable table;
  if (!table.Run(text, capacity)) return false;
  std::vector<FormulaRow>& rows = table.Rows();
  // What each group wrote into its target row; a row's text then points here.
  std::vector<std::string> results(rows.size());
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
        if (bad_operand) bad_operand(std::string(row.text));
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
    const auto target = static_cast<size_t>(rows[first].parent);
    results[target] = text::FormatGeneral(v, 15);
    rows[target].text = results[target];
    k = first - 1;
  }
  double result = 0;
  if (!text::TryStrToFloat(rows[0].text, result) || !std::isfinite(result)) return false;
  value = result;
  return true;
}

}  // namespace thermal
