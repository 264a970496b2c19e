#include "circuit/engine/formula_work.h"

#include <cmath>

#include "circuit/engine/formula.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point, then at most an exponent "E+d" or "E-d":
// what FormatGeneral writes with '.' for a positive value, the sign added.
// Such a text holds no parenthesis, no comma, no '*' or '/', no '+' or '-'
// but right after its 'E' (where the evaluator never splits), and begins
// and ends with a digit: wherever it stands, the evaluator splits around it
// as it would around any other text of this shape.
bool IsPlainNumber(std::string_view s) {
  size_t i = 0;
  const auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i > from;
  };
  if (!digits()) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < s.size() && s[i] == 'E') {
    ++i;
    if (i >= s.size() || (s[i] != '+' && s[i] != '-')) return false;
    ++i;
    if (!digits()) return false;
  }
  return i == s.size();
}

const PutIn::Shape kPlain = PutIn::Shape::kPlain;
const PutIn::Shape kNegative = PutIn::Shape::kNegative;

// The formula without its blanks, with value(k) in place of the k-th name;
// `at` (when given) takes where each value begins in it.
template <class Value>
std::string PutTogether(std::string_view formula, std::span<const NamePlace> places, size_t count, Value&& value,
                        size_t reserve, std::vector<size_t>* at) {
  std::string compact;
  compact.reserve(reserve);
  const auto append = [&compact](std::string_view piece) {
    for (char c : piece) {
      if (c != ' ') compact += c;
    }
  };
  size_t from = 0;
  for (size_t k = 0; k < places.size() && k < count; ++k) {
    append(formula.substr(from, places[k].at - from));
    if (at) at->push_back(compact.size());
    compact += value(k);
    from = places[k].at + places[k].length;
  }
  append(formula.substr(from));
  return compact;
}

}  // namespace

PutIn MakePutIn(double value) {
  PutIn p;
  if (!std::isfinite(value) || std::fabs(value) < 1e-20) {
    p.text = "0.0";
  } else {
    std::string t = text::FormatGeneral(value, 15);
    const size_t e = t.find('E');
    if (e != std::string::npos && e + 1 < t.size() && t[e + 1] != '-' && t[e + 1] != '+') t.insert(e + 1, "+");
    if (value < 0) t = "(0" + t + ")";
    p.text = std::move(t);
  }
  // The number of the text where it is a row of its own: a plain text is
  // read; "(0-x)" is unwrapped, split into "0" and "x", folded to 0 - x and
  // written back as a partial result, which its group then reads.
  const std::string_view t = p.text;
  if (IsPlainNumber(t) && text::TryStrToFloat(t, p.number)) {
    p.shape = kPlain;
  } else if (t.size() > 4 && t.starts_with("(0-") && t.back() == ')' && IsPlainNumber(t.substr(3, t.size() - 4))) {
    double folded = 0, x = 0;
    if (text::TryStrToFloat(t.substr(3, t.size() - 4), x)) {
      JoinFormulaValue(kOpSubtract, folded, x);
      if (text::TryStrToFloat(text::FormatGeneral(folded, 15), p.number)) p.shape = kNegative;
    }
  }
  return p;
}

void FormulaWork::Reset() {
  measured_ = false;
  planned_ = false;
  usable_ = false;
  plans_made_ = 0;
  rows_.clear();
}

bool FormulaWork::Evaluate(std::string_view formula, std::span<const NamePlace> places,
                           std::span<const PutIn* const> values, double& out) {
  last_by_plan_ = false;
  if (!measured_) {
    // Names hold no blanks, so the text the values make loses the
    // formula's blanks and names and gains the values.
    compact_length_ = 0;
    for (char c : formula) compact_length_ += c != ' ';
    for (const NamePlace& p : places) compact_length_ -= p.length;
    measured_ = true;
  }
  size_t length = compact_length_;
  for (const PutIn* v : values) length += v->text.size();
  // What ParseFormulaValue refuses first, before it looks at the text.
  if (length > kFormulaMaxBytes) return false;

  bool plannable = places.size() == values.size();
  size_t negatives = 0;
  for (const PutIn* v : values) {
    plannable = plannable && v->shape != PutIn::Shape::kOther;
    negatives += v->shape == kNegative;
  }
  if (plannable) {
    const char separator = text::DecimalSeparator();
    if (!planned_ || separator != separator_) {
      separator_ = separator;
      planned_ = true;
      Plan(formula, places);
    }
    // Each "(0-x)" splits into two rows more; past the evaluator's rows the
    // text does not evaluate.
    if (usable_ && rows_.size() + 2 * negatives <= kFormulaMaxRows) {
      last_by_plan_ = true;
      return Fold(values, out);
    }
  }

  const std::string compact = PutTogether(
      formula, places, values.size(), [&values](size_t k) -> std::string_view { return values[k]->text; }, length,
      nullptr);
  return ParseFormulaValue(compact, out);
}

// Why one plan serves every value: a value's text is a plain number (digits,
// a point, an exponent "E" and a sign, beginning and ending with a digit,
// holding no parenthesis, comma, '*' or '/', nor a '+' or '-' but right after
// its 'E', where the evaluator never splits) or "(0-" such a number ")",
// whose signs all lie within its parentheses. Wherever either stands, no
// split, unwrapping or parenthesis matching around it finds anything in it
// that the digit "1" would not give: the same splits are made outside it.
// What the digit cannot stand for is the start of a row whose function the
// evaluator picks by the row's first bytes, and a depth below the text's
// own, where a row has closed a parenthesis it never opened: the plan is
// refused where a function name could reach into a value, or a value stands
// one parenthesis below a row's depth 0. Within a row of its own a plain
// value reads as its number; "(0-x)" is split into "0" and "x", folded and
// written back, and reads as the number PutIn holds for it.
void FormulaWork::Plan(std::string_view formula, std::span<const NamePlace> places) {
  usable_ = false;
  rows_.clear();
  ++plans_made_;
  std::vector<size_t> at;
  at.reserve(places.size());
  const std::string compact = PutTogether(
      formula, places, places.size(), [](size_t) -> std::string_view { return "1"; }, formula.size(), &at);
  if (compact.size() > kFormulaMaxBytes) return;

  FormulaTable table;
  RunFormulaTable(compact, table);
  if (table.overflow || compact.empty()) return;
  const std::vector<FormulaRow>& rows = table.rows;
  const size_t n = rows.size();
  std::vector<int> first_child(n, -1), children(n, 0);
  for (size_t i = 1; i < n; ++i) {
    const auto p = static_cast<size_t>(rows[i].parent);
    if (children[p]++ == 0) first_child[p] = static_cast<int>(i);
  }
  // The row each value is: a leaf whose text is the digit alone.
  constexpr int kNone = -1;
  std::vector<int> owner(n, kNone);
  for (size_t k = 0; k < at.size(); ++k) {
    bool found = false;
    for (size_t i = 0; i < n && !found; ++i) {
      found = rows[i].inner_begin == at[k] && rows[i].inner_end == at[k] + 1 && children[i] == 0;
      if (found) owner[i] = static_cast<int>(k);
    }
    if (!found) return;
  }
  // The parenthesis depth the text has reached before each byte.
  std::vector<int> depth(compact.size() + 1, 0);
  for (size_t j = 0; j < compact.size(); ++j)
    depth[j + 1] = depth[j] + (compact[j] == '(') - (compact[j] == ')');
  for (size_t i = 0; i < n; ++i) {
    for (size_t k = 0; k < at.size(); ++k) {
      if (owner[i] == static_cast<int>(k)) continue;
      const size_t s = at[k], e = s + 1;
      // No other row may reach into a value, or end or begin inside it: its
      // split would then depend on the value's digits.
      for (const auto& [b, x] : {std::pair{rows[i].begin, rows[i].end}, {rows[i].inner_begin, rows[i].inner_end}}) {
        const bool apart = x <= s || b >= e, around = b <= s && x >= e;
        if (!apart && !around) return;
      }
      // Where a row around it has closed one parenthesis more than it
      // opened ("log)A"), the "0-" of "(0-x)" stands at its depth 0 and is
      // split there.
      const size_t b = rows[i].inner_begin;
      if (b <= s && rows[i].inner_end >= e && depth[s] - depth[b] == -1) return;
    }
    // A row split as a call: its function is picked by its first bytes,
    // which must all lie before its first value.
    if (children[i] > 0 && IsFormulaFunction(rows[static_cast<size_t>(first_child[i])].operation)) {
      const size_t b = rows[i].inner_begin, e = rows[i].inner_end;
      size_t first_value = e;
      for (size_t s : at) {
        if (s >= b && s < first_value) first_value = s;
      }
      if (first_value < e && FunctionNameReaches(std::string_view(compact).substr(b, e - b), first_value - b)) return;
    }
  }
  std::vector<Row> planned;
  planned.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    Row row;
    row.group = rows[i].group;
    row.parent = rows[i].parent;
    row.operation = rows[i].operation;
    if (owner[i] != kNone) {
      row.kind = Kind::kValue;
      row.index = static_cast<uint32_t>(owner[i]);
    } else if (children[i] > 0) {
      row.kind = Kind::kFolded;
    } else {
      // A piece of the formula's own text: read once, here. An empty piece
      // counts as 0 where it starts its group and is refused elsewhere.
      const bool starts_group = i > 0 && rows[i - 1].group != rows[i].group;
      const std::string& t = rows[i].text;
      row.kind = Kind::kConstant;
      if (t.empty() ? !starts_group : !text::TryStrToFloat(t, row.constant)) return;
    }
    planned.push_back(row);
  }
  rows_ = std::move(planned);
  numbers_.assign(rows_.size(), 0.0);
  unread_.assign(rows_.size(), std::string());
  usable_ = true;
}

bool FormulaWork::Fold(std::span<const PutIn* const> values, double& out) {
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Row& row = rows_[i];
    if (row.kind == Kind::kConstant) numbers_[i] = row.constant;
    if (row.kind == Kind::kValue) numbers_[i] = values[row.index]->number;
  }
  const auto read = [this](size_t i, bool, double& v) {
    if (!unread_[i].empty()) {
      ShowNotANumber(unread_[i]);
      return false;
    }
    v = numbers_[i];
    return true;
  };
  // A partial result is written as the text evaluator writes it, and read
  // back as it reads it when its row's group comes.
  const auto write = [this](size_t parent, double v) {
    std::string t = text::FormatGeneral(v, 15);
    if (text::TryStrToFloat(t, numbers_[parent])) {
      unread_[parent].clear();
    } else {
      unread_[parent] = std::move(t);
    }
  };
  if (!FoldFormulaRows(rows_, read, write)) return false;
  return read(0, false, out);
}

}  // namespace circuit
