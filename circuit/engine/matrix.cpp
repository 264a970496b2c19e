#include "circuit/engine/matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace circuit {

Matrix::Matrix() {
  std::memset(a, 0, sizeof a);
  std::memset(b, 0, sizeof b);
  std::memset(x, 0, sizeof x);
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

void Matrix::List(unsigned row, unsigned column) {
  if (listed_[row].test(column)) return;
  listed_[row].set(column);
  row_columns_[row][row_column_count_[row]++] = static_cast<uint16_t>(column);
  column_rows_[column][column_row_count_[column]++] = static_cast<uint16_t>(row);
}

void Matrix::IndexRows() {
  for (unsigned j = 1; j <= n; ++j) column_row_count_[j] = 0;
  for (unsigned i = 1; i <= n; ++i) {
    row_column_count_[i] = 0;
    listed_[i].reset();
    for (unsigned j = 1; j <= n; ++j) {
      if (a[i][j] != 0.0) List(i, j);
    }
  }
}

// The scan of the plain elimination meets a row's coefficients by ascending
// column and keeps the last one of the largest magnitude.
void Matrix::FindRowMaximum(unsigned row) {
  double best = 0.0;
  unsigned best_column = 0;
  const uint16_t* columns = row_columns_[row];
  for (unsigned k = 0; k < row_column_count_[row]; ++k) {
    const unsigned j = columns[k];
    const double m = std::fabs(a[row][j]);
    if (m > best || (m == best && m != 0.0 && j > best_column)) {
      best = m;
      best_column = j;
    }
  }
  row_maximum_[row] = best;
  row_maximum_column_[row] = static_cast<uint16_t>(best_column);
}

bool Matrix::SolvedUniquely() const {
  for (unsigned i = 1; i <= n; ++i) {
    int nonzero = 0;
    for (unsigned k = 0; k < row_column_count_[i]; ++k) {
      if (a[i][row_columns_[i][k]] != 0.0) ++nonzero;
    }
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
    const double pivot = a[p][q];
    const uint16_t* pivot_columns = row_columns_[p];
    const unsigned pivot_count = row_column_count_[p];
    for (unsigned k = 0; k < pivot_count; ++k) a[p][pivot_columns[k]] /= pivot;
    b[p] /= pivot;
    // Rows whose coefficient in the pivot column is 0 would only subtract
    // zeros; the others take the same operations as in the full sweep.
    const unsigned row_count = column_row_count_[q];
    for (unsigned r = 0; r < row_count; ++r) {
      const unsigned i = column_rows_[q][r];
      if (i == p) continue;
      const double f = a[i][q];
      if (f == 0.0) continue;
      for (unsigned k = 0; k < pivot_count; ++k) {
        const unsigned j = pivot_columns[k];
        const double apj = a[p][j];
        if (apj == 0.0) continue;
        a[i][j] = a[i][j] - apj * f;
        List(i, j);
      }
      b[i] = b[i] - f * b[p];
      if (!used_[i]) FindRowMaximum(i);
    }
  }
  for (unsigned i = 1; i <= n; ++i) {
    unsigned first = 0;
    for (unsigned k = 0; k < row_column_count_[i]; ++k) {
      const unsigned j = row_columns_[i][k];
      if (a[i][j] != 0.0 && (first == 0 || j < first)) first = j;
    }
    if (first != 0) x[first] = b[i] / a[i][first];
  }
  return SolvedUniquely();
}

}  // namespace circuit
