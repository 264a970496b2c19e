#pragma once
// The linear system of one circuit computation: at most 500 rows and 500
// unknowns, 1-based (index 0 is never used). Elements append rows with
// NewRow and set coefficients (assignment, not accumulation); the solve is
// Gauss-Jordan elimination with full pivoting where only an exact zero
// counts as zero, so resistances from 1e-50 to 1e20 ohm can stand in one
// system.
//
// A circuit's rows hold a handful of coefficients each, so each row keeps
// only its coefficients, by ascending column (in any order while a solve
// runs). The solve visits exactly the coefficients that can be non-zero,
// with exactly the arithmetic of the plain elimination over the whole
// square, so it finds the same pivots, the same solution and the same "no
// unique solution" verdict; its work and memory follow the circuit's
// coefficients, not the capacity. Storage grows with the circuits met and is
// reused: solving the same circuit again, as every idle pass does, allocates
// nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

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
  // What stands at (row, column): 0.0 where nothing was set and beyond 500.
  double Coefficient(unsigned row, unsigned column) const;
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

  // The right sides and the solution, 1-based.
  unsigned n = 0;
  double b[kSize];
  double x[kSize];

 private:
  struct Entry {
    unsigned column;
    double value;
  };
  using Row = std::vector<Entry>;

  void ApplyReference();
  void NoteExtent(unsigned row, unsigned column);
  Row& RowAt(unsigned row);
  void SetAsideBeyond();
  void RestoreBeyond();
  void IndexColumns();
  void FindRowMaximum(unsigned row);
  bool Ahead(unsigned r, unsigned s) const;
  void BuildPivotTree();
  void UpdatePivotTree(unsigned row);
  unsigned TakePivot();
  void Eliminate(unsigned row, unsigned pivot_row, unsigned pivot_column);
  bool WorthDense(unsigned pivots) const;
  void EnterDense();
  void DenseRowMaximum(unsigned row);
  void CompactDense();
  unsigned TakeDensePivot();
  void DensePivots();
  void LeaveDense();
  void SortRows();
  void Substitute();

  unsigned reference_row_ = 2;
  unsigned reference_column_ = 1;
  bool overflowed_ = false;
  // The part of b and x written since the last Clear.
  unsigned extent_rows_ = 0;
  unsigned extent_columns_ = 0;

  // Per row, its coefficients by ascending column; as many rows as the
  // highest one written since the program started.
  std::vector<Row> rows_;

  // Working state of the solve, sized to n. Per column the rows holding a
  // coefficient there; per row the largest magnitude and the last column
  // where it stands (-1 once the row has been a pivot); a tournament over
  // the rows whose root is the row the full scan would take as the next
  // pivot. Coefficients of rows 1..n standing beyond column n take no part
  // in the elimination and wait aside. `entries_` counts the coefficients
  // of rows 1..n.
  std::vector<std::vector<uint16_t>> column_rows_;
  std::vector<double> row_maximum_;
  std::vector<uint16_t> row_maximum_column_;
  std::vector<uint16_t> tree_;
  unsigned leaves_ = 0;
  std::vector<std::pair<unsigned, Entry>> beyond_;
  std::vector<char> pivoted_;
  // The pivot row spread over its columns: a column's value counts where
  // its mark is the present pivot's number. `seen_` marks the columns of
  // the row being eliminated that the pivot row shares.
  std::vector<double> pivot_value_;
  std::vector<uint32_t> pivot_mark_;
  std::vector<uint32_t> seen_;
  uint32_t pivot_stamp_ = 0;
  uint32_t seen_stamp_ = 0;
  size_t entries_ = 0;
  // The dense end of the solve: per row 1..n, `stride_` values of which the
  // first `slots_` stand for the columns in `slot_column_`.
  std::vector<double> dense_;
  std::vector<uint16_t> slot_column_;
  std::vector<uint16_t> column_slot_;
  unsigned slots_ = 0;
  unsigned stride_ = 0;
  unsigned dead_slots_ = 0;
  std::vector<uint16_t> open_rows_;
};

}  // namespace circuit
