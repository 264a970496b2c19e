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
  shapes_.clear();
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

  const char separator = text::DecimalSeparator();
  bool same = planned_ && separator == separator_ && shapes_.size() == values.size();
  for (size_t k = 0; same && k < values.size(); ++k) same = values[k]->shape == shapes_[k];
  if (same && usable_) {
    last_by_plan_ = true;
    return Fold(values, out);
  }

  std::string compact;
  compact.reserve(length);
  std::vector<size_t> at;
  at.reserve(values.size());
  const auto append = [&compact](std::string_view piece) {
    for (char c : piece) {
      if (c != ' ') compact += c;
    }
  };
  size_t from = 0;
  for (size_t k = 0; k < places.size() && k < values.size(); ++k) {
    append(formula.substr(from, places[k].at - from));
    at.push_back(compact.size());
    compact += values[k]->text;
    from = places[k].at + places[k].length;
  }
  append(formula.substr(from));
  if (!same) {
    planned_ = true;
    usable_ = false;
    separator_ = separator;
    shapes_.clear();
    bool plannable = true;
    for (const PutIn* v : values) {
      shapes_.push_back(v->shape);
      plannable = plannable && v->shape != PutIn::Shape::kOther;
    }
    if (plannable && at.size() == values.size()) Plan(compact, at, values);
  }
  return ParseFormulaValue(compact, out);
}

void FormulaWork::Plan(const std::string& compact, std::span<const size_t> at, std::span<const PutIn* const> values) {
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
  const auto inner_is = [&rows](size_t i, size_t b, size_t e) {
    return rows[i].inner_begin == b && rows[i].inner_end == e;
  };
  // The value each row belongs to (-1: none), and the rows a negative
  // value's fold makes, which the plan leaves out.
  constexpr int kNone = -1;
  std::vector<int> owner(n, kNone);
  std::vector<bool> value_row(n, false), dropped(n, false);
  std::vector<uint32_t> index(n, 0);
  for (size_t k = 0; k < values.size(); ++k) {
    const size_t s = at[k], e = s + values[k]->text.size();
    bool found = false;
    for (size_t i = 0; i < n && !found; ++i) {
      if (values[k]->shape == kPlain) {
        found = inner_is(i, s, e) && children[i] == 0;
        if (found) owner[i] = static_cast<int>(k);
      } else if (inner_is(i, s + 1, e - 1) && children[i] == 2) {
        // "0-x": the "0" and the "x" of one split, nothing more.
        const auto c1 = static_cast<size_t>(first_child[i]), c2 = c1 + 1;
        found = c2 < n && rows[c2].parent == rows[c1].parent && children[c1] == 0 && children[c2] == 0 &&
                inner_is(c1, s + 1, s + 2) && rows[c1].operation == kOpAdd && inner_is(c2, s + 3, e - 1) &&
                rows[c2].operation == kOpSubtract;
        if (found) {
          owner[i] = owner[c1] = owner[c2] = static_cast<int>(k);
          dropped[c1] = dropped[c2] = true;
        }
      }
      if (found) {
        value_row[i] = true;
        index[i] = static_cast<uint32_t>(k);
      }
    }
    if (!found) return;
  }
  // No other row may reach into a value, or end or begin inside it: its
  // split would then depend on the value's digits.
  for (size_t i = 0; i < n; ++i) {
    for (size_t k = 0; k < values.size(); ++k) {
      const size_t s = at[k], e = s + values[k]->text.size();
      for (const auto& [b, x] : {std::pair{rows[i].begin, rows[i].end}, {rows[i].inner_begin, rows[i].inner_end}}) {
        const bool apart = x <= s || b >= e, around = b <= s && x >= e;
        if (!apart && !around && owner[i] != static_cast<int>(k)) return;
      }
    }
  }
  std::vector<Row> planned;
  std::vector<int> renumbered(n, -1);
  for (size_t i = 0; i < n; ++i) {
    if (dropped[i]) continue;
    Row row;
    row.group = rows[i].group;
    row.parent = i == 0 ? 0 : renumbered[static_cast<size_t>(rows[i].parent)];
    row.operation = rows[i].operation;
    if (value_row[i]) {
      row.kind = Kind::kValue;
      row.index = index[i];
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
    renumbered[i] = static_cast<int>(planned.size());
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
