#include "circuit/engine/matrix.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace circuit {

namespace {

template <typename Row>
auto FindColumn(Row& row, unsigned column) {
  return std::lower_bound(row.begin(), row.end(), column,
                          [](const auto& e, unsigned c) { return e.column < c; });
}

// to[k] - from[k]·f for k < count: a product, then a difference, rounded
// each (never fused), exactly as one at a time.
void SubtractMultiple(double* __restrict to, const double* __restrict from, double f, unsigned count) {
  unsigned k = 0;
#if defined(__SSE2__)
  const __m128d factor = _mm_set1_pd(f);
  for (; k + 4 <= count; k += 4) {
    const __m128d p0 = _mm_mul_pd(_mm_loadu_pd(from + k), factor);
    const __m128d p1 = _mm_mul_pd(_mm_loadu_pd(from + k + 2), factor);
    _mm_storeu_pd(to + k, _mm_sub_pd(_mm_loadu_pd(to + k), p0));
    _mm_storeu_pd(to + k + 2, _mm_sub_pd(_mm_loadu_pd(to + k + 2), p1));
  }
#endif
  for (; k < count; ++k) to[k] = to[k] - from[k] * f;
}

}  // namespace

Matrix::Matrix() {
  std::memset(b, 0, sizeof b);
  std::memset(x, 0, sizeof x);
}

Matrix* Matrix::Instance() {
  static Matrix instance;
  return &instance;
}

void Matrix::NoteExtent(unsigned row, unsigned column) {
  extent_rows_ = std::max(extent_rows_, row);
  extent_columns_ = std::max(extent_columns_, column);
}

Matrix::Row& Matrix::RowAt(unsigned row) {
  if (rows_.size() <= row) rows_.resize(row + 1);
  return rows_[row];
}

void Matrix::Clear() {
  // Only what was written since the last Clear can be non-zero; the rows keep
  // their storage for the next computation.
  const unsigned rows = std::min(extent_rows_, kCapacity);
  const unsigned columns = std::min(extent_columns_, kCapacity);
  for (unsigned i = 0; i <= rows && i < rows_.size(); ++i) rows_[i].clear();
  std::fill(b, b + rows + 1, 0.0);
  std::fill(x, x + std::max(rows, columns) + 1, 0.0);
  n = 0;
  extent_rows_ = extent_columns_ = 0;
  reference_row_ = 2;
  reference_column_ = 1;
  overflowed_ = false;
}

bool Matrix::NewRow() {
  if (n < kCapacity) {
    ++n;
    return true;
  }
  overflowed_ = true;
  return false;
}

void Matrix::SetCoefficient(unsigned row, unsigned column, double value) {
  if (row > kCapacity || column > kCapacity) {
    overflowed_ = true;
    return;
  }
  NoteExtent(row, column);
  Row& r = RowAt(row);
  // Elements stamp mostly by ascending column: the end is the usual place.
  if (r.empty() || r.back().column < column) {
    if (value != 0.0) r.push_back({column, value});
    return;
  }
  const auto at = FindColumn(r, column);
  if (at != r.end() && at->column == column) {
    if (value != 0.0) {
      at->value = value;
    } else {
      r.erase(at);
    }
  } else if (value != 0.0) {
    r.insert(at, {column, value});
  }
}

double Matrix::Coefficient(unsigned row, unsigned column) const {
  if (row >= rows_.size() || column > kCapacity) return 0.0;
  const Row& r = rows_[row];
  const auto at = FindColumn(r, column);
  return at != r.end() && at->column == column ? at->value : 0.0;
}

void Matrix::SetRightSide(unsigned row, double value) {
  if (row > kCapacity) {
    overflowed_ = true;
    return;
  }
  b[row] = value;
  NoteExtent(row, 0);
}

double Matrix::GetSolution(unsigned column) const { return column <= kCapacity ? x[column] : 0.0; }

void Matrix::SetReference(unsigned row, unsigned column) {
  reference_row_ = row;
  reference_column_ = column;
}

void Matrix::ApplyReference() {
  // Done whatever n is: the row becomes "unknown c = b[r]".
  const unsigned r = reference_row_;
  const unsigned c = reference_column_;
  if (r > kCapacity || c > kCapacity) return;
  const unsigned last = n;
  std::erase_if(RowAt(r), [last](const Entry& e) { return e.column >= 1 && e.column <= last; });
  SetCoefficient(r, c, 1.0);
  NoteExtent(r, std::max(c, n));
}

bool Matrix::HasUniqueSolution() const {
  for (unsigned i = 1; i <= n; ++i) {
    if (i >= rows_.size()) return false;
    int nonzero = 0;
    for (const Entry& e : rows_[i]) nonzero += e.column >= 1 && e.column <= n && e.value != 0.0;
    if (nonzero != 1) return false;
  }
  return true;
}

// Coefficients outside columns 1..n stand outside the square the
// elimination works on; they leave their rows for the solve and come back
// unchanged.
void Matrix::SetAsideBeyond() {
  beyond_.clear();
  for (unsigned i = 1; i <= n; ++i) {
    Row& row = rows_[i];
    if (row.empty() || (row.front().column != 0 && row.back().column <= n)) continue;
    std::erase_if(row, [this, i](const Entry& e) {
      if (e.column != 0 && e.column <= n) return false;
      beyond_.push_back({i, e});
      return true;
    });
  }
}

void Matrix::RestoreBeyond() {
  for (const auto& [i, e] : beyond_) {
    Row& row = rows_[i];
    row.insert(FindColumn(row, e.column), e);
  }
  beyond_.clear();
}

void Matrix::IndexColumns() {
  if (column_rows_.size() <= n) column_rows_.resize(n + 1);
  for (unsigned j = 1; j <= n; ++j) column_rows_[j].clear();
  entries_ = 0;
  for (unsigned i = 1; i <= n; ++i) {
    entries_ += rows_[i].size();
    for (const Entry& e : rows_[i]) column_rows_[e.column].push_back(static_cast<uint16_t>(i));
  }
}

// The scan of the plain elimination meets a row's coefficients by ascending
// column and keeps the last one of the largest magnitude: of equal
// magnitudes, the highest column. Rows are out of column order while the
// elimination runs, so the rule is kept by column, not by place.
void Matrix::FindRowMaximum(unsigned row) {
  double best = 0.0;
  unsigned best_column = 0;
  for (const Entry& e : rows_[row]) {
    const double m = std::fabs(e.value);
    // A row of zeros ends with best 0, which no pivot search takes.
    if (m > best || (m == best && e.column > best_column)) {
      best = m;
      best_column = e.column;
    }
  }
  row_maximum_[row] = best;
  row_maximum_column_[row] = static_cast<uint16_t>(best_column);
}

// The full scan goes through the rows in order and keeps the last of the
// largest: of two rows, the larger maximum, and on a tie the later row.
bool Matrix::Ahead(unsigned r, unsigned s) const {
  if (r == 0) return false;
  if (s == 0) return true;
  if (row_maximum_[r] != row_maximum_[s]) return row_maximum_[r] > row_maximum_[s];
  return r > s;
}

void Matrix::BuildPivotTree() {
  leaves_ = std::bit_ceil(std::max(n, 1u));
  tree_.assign(2 * leaves_, 0);
  for (unsigned i = 1; i <= n; ++i) tree_[leaves_ + i - 1] = static_cast<uint16_t>(i);
  for (unsigned node = leaves_ - 1; node >= 1; --node) {
    const uint16_t l = tree_[2 * node], r = tree_[2 * node + 1];
    tree_[node] = Ahead(l, r) ? l : r;
  }
}

void Matrix::UpdatePivotTree(unsigned row) {
  for (unsigned node = (leaves_ + row - 1) / 2; node >= 1; node /= 2) {
    const uint16_t l = tree_[2 * node], r = tree_[2 * node + 1];
    tree_[node] = Ahead(l, r) ? l : r;
  }
}

unsigned Matrix::TakePivot() {
  const unsigned p = tree_[1];
  if (p == 0 || !(row_maximum_[p] > 0.0)) return 0;
  // A pivot row is never a candidate again.
  row_maximum_[p] = -1.0;
  UpdatePivotTree(p);
  return p;
}

// Row `row` less f times the (already divided) pivot row, where f is the
// row's coefficient in the pivot column. Columns the pivot row lacks would
// only subtract zeros, so only the row's own coefficients and the pivot
// row's fill-in are touched; the pivot column itself ends exactly zero
// (f - 1·f) and leaves the row for good.
//
// The pivot row stands spread over `pivot_value_` (its columns marked with
// the pivot's number in `pivot_mark_`), so each coefficient of the row finds
// its partner at once. The row's coefficients need no order while the
// elimination runs: the pivot column's place goes to the row's last
// coefficient and fill-in is appended. A row's storage grows only with its
// fill-in, by doubling, so no row operation allocates and a repeated solve
// allocates nothing.
void Matrix::Eliminate(unsigned row, unsigned pivot_row, unsigned pivot_column) {
  Row& target = rows_[row];
  const size_t before = target.size();
  const auto at_q = std::find_if(target.begin(), target.end(), [&](const Entry& e) { return e.column == pivot_column; });
  if (at_q == target.end()) return;
  const double f = at_q->value;
  if (f == 0.0) return;
  *at_q = target.back();
  target.pop_back();
  // A row still in the running keeps its maximum by the rule of
  // FindRowMaximum as its coefficients change; the whole row is looked at
  // again only when the coefficient that held the maximum left or shrank.
  const bool open = row_maximum_[row] >= 0.0;
  double best = row_maximum_[row];
  unsigned best_column = row_maximum_column_[row];
  bool rescan = best_column == pivot_column;
  const auto changed = [&](unsigned column, double value) {
    const double m = std::fabs(value);
    if (column == best_column && !(m >= best)) rescan = true;
    if (m > best || (m == best && column > best_column)) {
      best = m;
      best_column = column;
    }
  };
  const uint32_t mark = pivot_stamp_;
  const uint32_t seen = ++seen_stamp_;
  size_t shared = 0;
  for (Entry& e : target) {
    if (pivot_mark_[e.column] == mark) {
      e.value = e.value - pivot_value_[e.column] * f;
      seen_[e.column] = seen;
      ++shared;
      if (open) changed(e.column, e.value);
    }
  }
  const Row& pivot = rows_[pivot_row];
  // Unless every column of the pivot row but the pivot column was there,
  // the row fills in with the others.
  if (shared + 1 < pivot.size()) {
    for (const Entry& p : pivot) {
      if (p.column == pivot_column || seen_[p.column] == seen) continue;
      target.push_back({p.column, 0.0 - p.value * f});
      column_rows_[p.column].push_back(static_cast<uint16_t>(row));
      if (open) changed(p.column, target.back().value);
    }
  }
  entries_ = entries_ + target.size() - before;
  b[row] = b[row] - f * b[pivot_row];
  if (open) {
    if (rescan) {
      FindRowMaximum(row);
    } else {
      row_maximum_[row] = best;
      row_maximum_column_[row] = static_cast<uint16_t>(best_column);
    }
    UpdatePivotTree(row);
  }
}

// Gauss-Jordan keeps every eliminated row up to date, so the rows fill in
// towards the end with the few unknowns not yet pivoted (in a ladder, the
// nodes of one rail). Once the remaining columns are filled densely enough,
// the rows are cheaper as plain arrays over those columns: the same
// operations on the same values, minus the bookkeeping.
bool Matrix::WorthDense(unsigned pivots) const {
  const unsigned remaining = n - pivots;
  // Each pivoted row keeps one coefficient in its own pivot column.
  const size_t open_entries = entries_ - pivots;
  return remaining > 0 && 4 * open_entries >= size_t{n} * remaining;
}

void Matrix::EnterDense() {
  slot_column_.clear();
  column_slot_.assign(n + 1, 0);
  for (unsigned j = 1; j <= n; ++j) {
    if (pivoted_[j]) continue;
    column_slot_[j] = static_cast<uint16_t>(slot_column_.size());
    slot_column_.push_back(static_cast<uint16_t>(j));
  }
  slots_ = static_cast<unsigned>(slot_column_.size());
  stride_ = slots_;
  dense_.assign(size_t{n + 1} * stride_, 0.0);
  for (unsigned i = 1; i <= n; ++i) {
    Row& row = rows_[i];
    double* d = &dense_[size_t{i} * stride_];
    size_t kept = 0;
    for (const Entry& e : row) {
      if (pivoted_[e.column]) {
        row[kept++] = e;
      } else {
        d[column_slot_[e.column]] = e.value;
      }
    }
    row.resize(kept);
    std::sort(row.begin(), row.end(), [](const Entry& l, const Entry& r) { return l.column < r.column; });
    if (row_maximum_[i] >= 0.0) {
      DenseRowMaximum(i);
      open_rows_.push_back(static_cast<uint16_t>(i));
    }
  }
}

// The same rule as FindRowMaximum; slots stand by ascending column, and an
// open row has nothing outside them.
void Matrix::DenseRowMaximum(unsigned row) {
  const double* d = &dense_[size_t{row} * stride_];
  double best = 0.0;
  unsigned best_slot = 0;
  for (unsigned s = 0; s < slots_; ++s) {
    const double m = std::fabs(d[s]);
    if (m >= best) {
      best = m;
      best_slot = s;
    }
  }
  row_maximum_[row] = best;
  row_maximum_column_[row] = slot_column_[best_slot];
}

// Drops the slots of pivoted columns, which are zero in every row by now.
void Matrix::CompactDense() {
  for (unsigned i = 1; i <= n; ++i) {
    double* d = &dense_[size_t{i} * stride_];
    unsigned k = 0;
    for (unsigned s = 0; s < slots_; ++s) {
      if (!pivoted_[slot_column_[s]]) d[k++] = d[s];
    }
  }
  unsigned kept = 0;
  for (unsigned s = 0; s < slots_; ++s) {
    if (!pivoted_[slot_column_[s]]) slot_column_[kept++] = slot_column_[s];
  }
  slots_ = kept;
  slot_column_.resize(kept);
  for (unsigned s = 0; s < slots_; ++s) column_slot_[slot_column_[s]] = static_cast<uint16_t>(s);
  dead_slots_ = 0;
}

// Few rows are still open here, and each pivot changes most of them: one
// pass over them finds the pivot for less than keeping the tournament.
unsigned Matrix::TakeDensePivot() {
  double best = 0.0;
  unsigned p = 0, at = 0;
  for (unsigned k = 0; k < open_rows_.size(); ++k) {
    const unsigned i = open_rows_[k];
    if (row_maximum_[i] >= best) {
      best = row_maximum_[i];
      p = i;
      at = k;
    }
  }
  if (best == 0.0) return 0;
  row_maximum_[p] = -1.0;
  open_rows_.erase(open_rows_.begin() + at);
  return p;
}

void Matrix::DensePivots() {
  while (const unsigned p = TakeDensePivot()) {
    const unsigned q = row_maximum_column_[p];
    const unsigned sq = column_slot_[q];
    double* pivot_row = &dense_[size_t{p} * stride_];
    // Zeros outside the row's first and last coefficient would only
    // subtract zeros.
    unsigned lo = 0, hi = slots_;
    while (pivot_row[lo] == 0.0) ++lo;
    while (pivot_row[hi - 1] == 0.0) --hi;
    const double pivot = pivot_row[sq];
    for (unsigned s = lo; s < hi; ++s) pivot_row[s] = pivot_row[s] / pivot;
    b[p] = b[p] / pivot;
    const double bp = b[p];
    for (unsigned i = 1; i <= n; ++i) {
      double* d = &dense_[size_t{i} * stride_];
      const double f = d[sq];
      if (i == p || f == 0.0) continue;
      SubtractMultiple(d + lo, pivot_row + lo, f, hi - lo);
      b[i] = b[i] - f * bp;
      if (row_maximum_[i] >= 0.0) DenseRowMaximum(i);
    }
    // The pivot's 1 moves to the row's own list: the slot is now zero in
    // every row and can go.
    rows_[p].insert(FindColumn(rows_[p], q), Entry{q, pivot_row[sq]});
    pivot_row[sq] = 0.0;
    pivoted_[q] = 1;
    if (4 * ++dead_slots_ > slots_) CompactDense();
  }
}

// Back to rows of coefficients, for the solution and the verdict.
void Matrix::LeaveDense() {
  for (unsigned i = 1; i <= n; ++i) {
    Row& row = rows_[i];
    const double* d = &dense_[size_t{i} * stride_];
    size_t own = row.size(), w = own;
    for (unsigned s = 0; s < slots_; ++s) w += d[s] != 0.0;
    row.resize(w);
    // Merged from the back into place: the row's own coefficients (in the
    // pivoted columns) and the slots' values, both by ascending column.
    for (unsigned s = slots_; s-- > 0;) {
      if (d[s] == 0.0) continue;
      while (own > 0 && row[own - 1].column > slot_column_[s]) row[--w] = row[--own];
      row[--w] = {slot_column_[s], d[s]};
    }
  }
}

// The rows back in column order, for the solution and the verdict.
void Matrix::SortRows() {
  for (unsigned i = 1; i <= n; ++i) {
    Row& row = rows_[i];
    const auto by_column = [](const Entry& l, const Entry& r) { return l.column < r.column; };
    if (!std::is_sorted(row.begin(), row.end(), by_column)) std::sort(row.begin(), row.end(), by_column);
  }
}

// Each row's first non-zero coefficient gives its unknown.
void Matrix::Substitute() {
  for (unsigned i = 1; i <= n; ++i) {
    for (const Entry& e : rows_[i]) {
      if (e.value != 0.0) {
        x[e.column] = b[i] / e.value;
        break;
      }
    }
  }
}

bool Matrix::SolveLinearSystem() {
  ApplyReference();
  if (overflowed_) return false;
  NoteExtent(n, n);
  if (rows_.size() <= n) rows_.resize(n + 1);
  SetAsideBeyond();
  IndexColumns();
  row_maximum_.assign(n + 1, 0.0);
  row_maximum_column_.assign(n + 1, 0);
  pivoted_.assign(n + 1, 0);
  pivot_value_.resize(n + 1);
  pivot_mark_.assign(n + 1, 0);
  seen_.assign(n + 1, 0);
  pivot_stamp_ = seen_stamp_ = 0;
  for (unsigned i = 1; i <= n; ++i) FindRowMaximum(i);
  BuildPivotTree();
  unsigned pivots = 0;
  bool dense = false;
  while (!(dense = WorthDense(pivots))) {
    const unsigned p = TakePivot();
    if (p == 0) break;
    ++pivots;
    const unsigned q = row_maximum_column_[p];
    pivoted_[q] = 1;
    Row& pivot_row = rows_[p];
    const double pivot =
        std::find_if(pivot_row.begin(), pivot_row.end(), [q](const Entry& e) { return e.column == q; })->value;
    ++pivot_stamp_;
    for (Entry& e : pivot_row) {
      e.value = e.value / pivot;
      pivot_value_[e.column] = e.value;
      pivot_mark_[e.column] = pivot_stamp_;
    }
    b[p] = b[p] / pivot;
    for (const uint16_t i : column_rows_[q]) {
      if (i != p) Eliminate(i, p, q);
    }
  }
  if (dense) {
    dead_slots_ = 0;
    open_rows_.clear();
    EnterDense();
    DensePivots();
    LeaveDense();
  } else {
    SortRows();
  }
  Substitute();
  const bool unique = HasUniqueSolution();
  RestoreBeyond();
  return unique;
}

}  // namespace circuit
