#include "circuit/engine/matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sys/compiler.h"

namespace circuit {

Matrix::Matrix() {
  std::memset(a, 0, sizeof a);
  std::memset(b, 0, sizeof b);
  std::memset(x, 0, sizeof x);
  std::memset(place_, 0xFF, sizeof place_);
}

Matrix* Matrix::Instance() {
  static std::unique_ptr<Matrix> instance = std::make_unique<Matrix>();
  return instance.get();
}

void Matrix::NoteExtent(unsigned row, unsigned column) {
  extent_rows_ = std::max(extent_rows_, row);
  extent_columns_ = std::max(extent_columns_, column);
}

void Matrix::Clear() {
  // Only what was written since the last Clear can be non-zero.
  const unsigned rows = std::min(extent_rows_, kCapacity);
  const unsigned columns = std::min(extent_columns_, kCapacity);
  for (unsigned i = 0; i <= rows; ++i) std::fill(a[i], a[i] + columns + 1, 0.0);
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
  a[row][column] = value;
  NoteExtent(row, column);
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
  for (unsigned k = 1; k <= n; ++k) a[r][k] = 0.0;
  a[r][c] = 1.0;
  NoteExtent(r, std::max(c, n));
}

bool Matrix::HasUniqueSolution() const {
  for (unsigned i = 1; i <= n; ++i) {
    int nonzero = 0;
    for (unsigned j = 1; j <= n; ++j) {
      if (a[i][j] != 0.0) ++nonzero;
    }
    if (nonzero != 1) return false;
  }
  return true;
}

void Matrix::List(unsigned row, unsigned column, double value) {
  const uint16_t at = row_column_count_[row]++;
  place_[row][column] = at;
  row_columns_[row][at] = static_cast<uint16_t>(column);
  row_values_[row][at] = value;
  column_rows_[column][column_row_count_[column]++] = static_cast<uint16_t>(row);
}

// A coefficient that became zero for good leaves its row's list (the last
// entry takes its place) and is zero in `a` from now on.
void Matrix::Unlist(unsigned row, unsigned column) {
  const uint16_t at = place_[row][column];
  if (at == kUnlisted) return;
  place_[row][column] = kUnlisted;
  a[row][column] = 0.0;
  const uint16_t last = --row_column_count_[row];
  if (at != last) {
    const uint16_t moved = row_columns_[row][last];
    row_columns_[row][at] = moved;
    row_values_[row][at] = row_values_[row][last];
    place_[row][moved] = at;
  }
}

void Matrix::IndexRows() {
  for (unsigned j = 1; j <= n; ++j) column_row_count_[j] = 0;
  for (unsigned i = 1; i <= n; ++i) {
    row_column_count_[i] = 0;
    for (unsigned j = 1; j <= n; ++j) {
      if (a[i][j] != 0.0) List(i, j, a[i][j]);
    }
  }
}

// The values go back into `a`; the places are left empty for the next solve.
// gcc 12 at -O1/-O2 otherwise deletes the call to this loop (compiler.h), and
// the next solve then starts from the stale places.
TORVANE_KEEP_STORES void Matrix::WriteBack() {
  for (unsigned i = 1; i <= n; ++i) {
    for (unsigned k = 0; k < row_column_count_[i]; ++k) {
      const unsigned j = row_columns_[i][k];
      a[i][j] = row_values_[i][k];
      place_[i][j] = kUnlisted;
    }
  }
}

// The scan of the plain elimination meets a row's coefficients by ascending
// column and keeps the last one of the largest magnitude.
void Matrix::FindRowMaximum(unsigned row) {
  double best = 0.0;
  unsigned best_column = 0;
  const uint16_t* columns = row_columns_[row];
  const double* values = row_values_[row];
  const unsigned count = row_column_count_[row];
  for (unsigned k = 0; k < count; ++k) {
    const unsigned j = columns[k];
    const double m = std::fabs(values[k]);
    // A row of zeros ends with best 0, which no pivot search takes.
    const bool later = m > best || (m == best && j > best_column);
    best = later ? m : best;
    best_column = later ? j : best_column;
  }
  row_maximum_[row] = best;
  row_maximum_column_[row] = static_cast<uint16_t>(best_column);
}

bool Matrix::SolvedUniquely() const {
  for (unsigned i = 1; i <= n; ++i) {
    int nonzero = 0;
    for (unsigned k = 0; k < row_column_count_[i]; ++k) nonzero += row_values_[i][k] != 0.0;
    if (nonzero != 1) return false;
  }
  return true;
}

bool Matrix::SolveLinearSystem() {
  ApplyReference();
  if (overflowed_) return false;
  NoteExtent(n, n);
  IndexRows();
  for (unsigned i = 1; i <= n; ++i) {
    used_[i] = false;
    FindRowMaximum(i);
  }
  for (;;) {
    // Among the rows not yet used, the last one (by index) holding the
    // largest magnitude: the pivot the full scan would take.
    double best = 0.0;
    unsigned p = 0;
    for (unsigned i = 1; i <= n; ++i) {
      if (!used_[i] && row_maximum_[i] >= best) {
        best = row_maximum_[i];
        p = i;
      }
    }
    if (best == 0.0) break;
    const unsigned q = row_maximum_column_[p];
    used_[p] = true;
    double* pivot_values = row_values_[p];
    const uint16_t* pivot_columns = row_columns_[p];
    const unsigned pivot_count = row_column_count_[p];
    const double pivot = pivot_values[place_[p][q]];
    for (unsigned k = 0; k < pivot_count; ++k) pivot_values[k] = pivot_values[k] / pivot;
    b[p] /= pivot;
    // Rows whose coefficient in the pivot column is 0 would only subtract
    // zeros; the others take the same operations as in the full sweep (a
    // zero in the pivot row subtracts a zero there too).
    const unsigned row_count = column_row_count_[q];
    for (unsigned r = 0; r < row_count; ++r) {
      const unsigned i = column_rows_[q][r];
      if (i == p) continue;
      const uint16_t at_q = place_[i][q];
      if (at_q == kUnlisted) continue;
      const double f = row_values_[i][at_q];
      if (f == 0.0) continue;
      double* values = row_values_[i];
      const uint16_t* places = place_[i];
      for (unsigned k = 0; k < pivot_count; ++k) {
        const unsigned j = pivot_columns[k];
        const uint16_t at = places[j];
        if (at != kUnlisted) [[likely]] {
          values[at] = values[at] - pivot_values[k] * f;
        } else {
          List(i, j, 0.0 - pivot_values[k] * f);
        }
      }
      b[i] = b[i] - f * b[p];
      // The pivot column is now exactly zero here, and stays so.
      Unlist(i, q);
      if (!used_[i]) FindRowMaximum(i);
    }
  }
  for (unsigned i = 1; i <= n; ++i) {
    unsigned first = 0, first_at = 0;
    for (unsigned k = 0; k < row_column_count_[i]; ++k) {
      const unsigned j = row_columns_[i][k];
      if (row_values_[i][k] != 0.0 && (first == 0 || j < first)) {
        first = j;
        first_at = k;
      }
    }
    if (first != 0) x[first] = b[i] / row_values_[i][first_at];
  }
  const bool unique = SolvedUniquely();
  WriteBack();
  return unique;
}

}  // namespace circuit
