#pragma once
// The plain elimination, kept as the yardstick of the solver: Gauss-Jordan
// with full pivoting over the whole square, every row swept at every step,
// exact zeros only. It works on its own copy of a system.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "circuit/engine/matrix.h"

namespace circuit::testing {

struct ReferenceSystem {
  unsigned n = 0;
  double a[Matrix::kSize][Matrix::kSize];
  double b[Matrix::kSize];
  double x[Matrix::kSize];
};

// The matrix's system as it stands (before its solve), into `s`: the rows
// the solve can touch, so that a reused copy costs what the system does.
inline void CopySystem(const Matrix& m, ReferenceSystem& s) {
  const unsigned rows = std::min(Matrix::kCapacity, std::max(m.n, m.ReferenceRow()));
  s.n = m.n;
  for (unsigned i = 0; i <= rows; ++i) {
    for (unsigned j = 0; j <= Matrix::kCapacity; ++j) s.a[i][j] = m.Coefficient(i, j);
  }
  std::memcpy(s.b, m.b, sizeof s.b);
  std::memcpy(s.x, m.x, sizeof s.x);
}

inline std::unique_ptr<ReferenceSystem> CopySystem(const Matrix& m) {
  auto s = std::make_unique_for_overwrite<ReferenceSystem>();
  CopySystem(m, *s);
  return s;
}

inline bool ReferenceUnique(const ReferenceSystem& s) {
  for (unsigned i = 1; i <= s.n; ++i) {
    int nonzero = 0;
    for (unsigned j = 1; j <= s.n; ++j) nonzero += s.a[i][j] != 0.0;
    if (nonzero != 1) return false;
  }
  return true;
}

// Pins unknown `column` with row `row` (row 2, column 1 unless a reference
// node was named), then eliminates.
inline bool ReferenceSolve(ReferenceSystem& s, unsigned row = 2, unsigned column = 1) {
  const unsigned n = s.n;
  for (unsigned k = 1; k <= n; ++k) s.a[row][k] = 0.0;
  s.a[row][column] = 1.0;
  bool used[Matrix::kSize] = {};
  for (;;) {
    double largest = 0.0;
    unsigned p = 0, q = 0;
    for (unsigned i = 1; i <= n; ++i) {
      if (used[i]) continue;
      for (unsigned j = 1; j <= n; ++j) {
        if (std::fabs(s.a[i][j]) >= largest) {
          largest = std::fabs(s.a[i][j]);
          p = i;
          q = j;
        }
      }
    }
    if (largest == 0.0) break;
    used[p] = true;
    const double pivot = s.a[p][q];
    for (unsigned j = 1; j <= n; ++j) s.a[p][j] = s.a[p][j] / pivot;
    s.b[p] = s.b[p] / pivot;
    for (unsigned i = 1; i <= n; ++i) {
      if (i == p) continue;
      const double f = s.a[i][q];
      for (unsigned j = 1; j <= n; ++j) s.a[i][j] = s.a[i][j] - s.a[p][j] * f;
      s.b[i] = s.b[i] - f * s.b[p];
    }
  }
  for (unsigned i = 1; i <= n; ++i) {
    for (unsigned j = 1; j <= n; ++j) {
      if (s.a[i][j] != 0.0) {
        s.x[j] = s.b[i] / s.a[i][j];
        break;
      }
    }
  }
  return ReferenceUnique(s);
}

}  // namespace circuit::testing
