#pragma once
// The dense linear system of one circuit computation: at most 500 rows and
// 500 unknowns, 1-based (index 0 is never used). Elements append rows with
// NewRow and set coefficients (assignment, not accumulation); the solve is
// Gauss-Jordan elimination with full pivoting where only an exact zero
// counts as zero, so resistances from 1e-50 to 1e20 ohm can stand in one
// system.
//
// The solve walks only the coefficients that can be non-zero, in exactly the
// order and with exactly the arithmetic of the plain elimination over the
// whole square, so it finds the same pivots, the same solution and the same
// "no unique solution" verdict. Everything is held in fixed arrays: a solve
// allocates nothing.
#include <cstdint>
#include <memory>

namespace circuit {

class Matrix {
 public:
  static constexpr unsigned kCapacity = 500;
  static constexpr unsigned kSize = kCapacity + 1;

  Matrix();
  Matrix(const Matrix&) = delete;
  Matrix& operator=(const Matrix&) = delete;

  // The program's instance, made on the first call.
  static Matrix* Instance();

  // No rows; every coefficient, right side and solution value 0; the
  // potential reference back at row 2, column 1; no overflow.
  void Clear();
  // One more row; false (and nothing changes but the overflow mark) when 500
  // rows are already there.
  bool NewRow();
  unsigned RowCount() const { return n; }
  // Coefficients and right sides beyond 500 are not stored; they mark the
  // system as overflowed, and an overflowed system is never solved.
  void SetCoefficient(unsigned row, unsigned column, double value);
  void SetRightSide(unsigned row, double value);
  // 0.0 beyond 500.
  double GetSolution(unsigned column) const;

  // The row that is replaced by "unknown `column` = its right side", pinning
  // one potential of the circuit. Row 2 and column 1 unless the computation
  // driver names the reference node's own row and column.
  void SetReference(unsigned row, unsigned column);
  unsigned ReferenceRow() const { return reference_row_; }
  unsigned ReferenceColumn() const { return reference_column_; }
  // Rows or coefficients beyond the capacity were asked for since Clear.
  bool Overflowed() const { return overflowed_; }

  // Solves the n rows for n unknowns in place (the coefficients end in
  // reduced form) and returns HasUniqueSolution. An overflowed system is
  // left unsolved and gives false.
  bool SolveLinearSystem();
  // Every row 1..n has exactly one non-zero coefficient in columns 1..n.
  bool HasUniqueSolution() const;

  // The system itself, 1-based.
  unsigned n = 0;
  double a[kSize][kSize];
  double b[kSize];
  double x[kSize];

 private:
  static constexpr uint16_t kUnlisted = 0xFFFF;

  void ApplyReference();
  void NoteExtent(unsigned row, unsigned column);
  void IndexRows();
  void FindRowMaximum(unsigned row);
  void List(unsigned row, unsigned column, double value);
  void Unlist(unsigned row, unsigned column);
  void WriteBack();
  bool SolvedUniquely() const;

  unsigned reference_row_ = 2;
  unsigned reference_column_ = 1;
  bool overflowed_ = false;
  // The part of the arrays written since the last Clear.
  unsigned extent_rows_ = 0;
  unsigned extent_columns_ = 0;

  // Working state of the solve. Per row, the coefficients that may be
  // non-zero side by side with their columns, and each column's place among
  // them (kUnlisted when it holds none); per column the rows that may hold
  // one; per row the largest magnitude and the last column where it stands.
  // The coefficients go back into `a` when the solve ends.
  double row_values_[kSize][kSize];
  uint16_t row_columns_[kSize][kSize];
  uint16_t row_column_count_[kSize];
  uint16_t place_[kSize][kSize];
  uint16_t column_rows_[kSize][kSize];
  uint16_t column_row_count_[kSize];
  double row_maximum_[kSize];
  uint16_t row_maximum_column_[kSize];
  bool used_[kSize];
};

}  // namespace circuit
