// The solver against the plain elimination it must reproduce: the table of
// special cases and random systems, compared value for value.
#include "circuit/engine/matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <utility>
#include <vector>

#include "circuit/engine/tests/reference_elimination.h"

// Every allocation of the program goes through here; those made while
// `counting` is on are counted.
namespace {
std::atomic<long> allocations{0};
std::atomic<bool> counting{false};
void* Allocate(std::size_t bytes) {
  if (counting) ++allocations;
  if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace circuit {
namespace {

using testing::CopySystem;
using testing::ReferenceSolve;

std::unique_ptr<Matrix> NewMatrix() { return std::make_unique<Matrix>(); }

// Rows of a dense system, 1-based as the matrix holds them.
void Fill(Matrix& m, const std::vector<std::vector<double>>& rows, const std::vector<double>& rhs) {
  m.Clear();
  for (size_t i = 0; i < rows.size(); ++i) {
    m.NewRow();
    for (size_t j = 0; j < rows[i].size(); ++j) {
      if (rows[i][j] != 0.0) m.SetCoefficient(i + 1, j + 1, rows[i][j]);
    }
    m.SetRightSide(i + 1, rhs[i]);
  }
}

// Solves with both and checks the same verdict, and bit for bit the same
// solution and reduced coefficients; returns the verdict.
bool SolveBoth(Matrix& m) {
  static const auto reference = std::make_unique<testing::ReferenceSystem>();
  CopySystem(m, *reference);
  const bool expected = ReferenceSolve(*reference, m.ReferenceRow(), m.ReferenceColumn());
  const bool got = m.SolveLinearSystem();
  EXPECT_EQ(got, expected);
  unsigned unknown_mismatches = 0, coefficient_mismatches = 0;
  for (unsigned j = 1; j <= m.n; ++j) {
    // Zeros may differ in sign only.
    unknown_mismatches += m.x[j] != reference->x[j] && !(std::isnan(m.x[j]) && std::isnan(reference->x[j]));
    for (unsigned i = 1; i <= m.n; ++i) {
      coefficient_mismatches += m.Coefficient(i, j) != reference->a[i][j];
    }
  }
  EXPECT_EQ(unknown_mismatches, 0u);
  EXPECT_EQ(coefficient_mismatches, 0u);
  return got;
}

TEST(Matrix, EmptySystemIsSolvedAndLeavesTheSolutionAlone) {
  auto m = NewMatrix();
  m->Clear();
  m->x[3] = 7.0;
  EXPECT_TRUE(m->SolveLinearSystem());
  EXPECT_EQ(m->x[3], 7.0);
  EXPECT_EQ(m->Coefficient(2, 1), 1.0);  // the reference row is written even so
}

TEST(Matrix, ReferenceRowPinsTheFirstUnknown) {
  // Column 1 is zero but in row 2, which the reference replaces anyway.
  auto m = NewMatrix();
  Fill(*m, {{0, 2, 1}, {5, 9, 9}, {0, 1, -1}}, {5, 0.5, 1});
  ASSERT_TRUE(SolveBoth(*m));
  EXPECT_DOUBLE_EQ(m->GetSolution(1), 0.5);  // b[2]
  EXPECT_DOUBLE_EQ(m->GetSolution(2), 2.0);
  EXPECT_DOUBLE_EQ(m->GetSolution(3), 1.0);
}

TEST(Matrix, SingularSystemsAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> rows;
  };
  const Case cases[] = {
      {"a row of zeros", {{1, 1, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"two equal rows", {{0, 1, 2}, {1, 0, 0}, {0, 2, 4}}},
      {"an unknown in no equation", {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = NewMatrix();
    Fill(*m, c.rows, {1, 0, 2});
    EXPECT_FALSE(SolveBoth(*m));
  }
}

TEST(Matrix, EqualCandidatesTakeTheLastInRowOrder) {
  // |7| stands at (1,3) and (3,1); (3,1) is met last and becomes the pivot.
  // The two orders round differently: taking (1,3) first would end with
  // x2 = 2.0769230769230766 and x3 = -0.1538461538461538.
  auto m = NewMatrix();
  Fill(*m, {{0, 1, 7}, {3, -3, -2}, {7, -4, -2}}, {1, 1, -1});
  ASSERT_TRUE(SolveBoth(*m));
  EXPECT_EQ(m->x[2], 2.0769230769230771);
  EXPECT_EQ(m->x[3], -0.15384615384615385);
}

// Every computation of a circuit reuses one matrix: a solve must leave it
// as ready for the next as a new one. An optimized gcc 12 build once lost
// the end of the solve, and the second system below then came out wrong.
TEST(Matrix, ASolveLeavesTheMatrixReadyForTheNext) {
  auto m = NewMatrix();
  Fill(*m, {{2, 1, 1}, {1, 3, 1}, {1, 1, 4}}, {4, 5, 6});
  m->SetReference(3, 3);
  ASSERT_TRUE(SolveBoth(*m));
  Fill(*m, {{3, 0, 2}, {2, 3, 3}, {1, 0, 1}}, {1, 4, 4});
  m->SetReference(3, 3);
  ASSERT_TRUE(SolveBoth(*m));
  EXPECT_DOUBLE_EQ(m->GetSolution(1), -7.0 / 3);
  EXPECT_DOUBLE_EQ(m->GetSolution(2), -10.0 / 9);
  EXPECT_DOUBLE_EQ(m->GetSolution(3), 4.0);
}

TEST(Matrix, CapacityIsFiveHundredAndBeyondIsNeverSolved) {
  auto m = NewMatrix();
  m->Clear();
  for (int i = 0; i < 500; ++i) EXPECT_TRUE(m->NewRow());
  EXPECT_FALSE(m->NewRow());
  EXPECT_EQ(m->RowCount(), 500u);
  EXPECT_TRUE(m->Overflowed());
  EXPECT_FALSE(m->SolveLinearSystem());

  m->Clear();
  EXPECT_FALSE(m->Overflowed());
  m->NewRow();
  m->SetCoefficient(1, 1, 2.0);
  m->SetCoefficient(501, 1, 3.0);
  m->SetCoefficient(1, 501, 3.0);
  EXPECT_EQ(m->GetSolution(501), 0.0);
  EXPECT_TRUE(m->Overflowed());
  EXPECT_FALSE(m->SolveLinearSystem());
}

TEST(Matrix, ClearEmptiesEverythingWrittenBefore) {
  auto m = NewMatrix();
  Fill(*m, {{2, 1}, {1, 3}}, {1, 2});
  m->SetCoefficient(400, 450, 9.0);
  m->SetRightSide(480, 4.0);
  m->SetReference(1, 2);
  m->SolveLinearSystem();
  m->Clear();
  EXPECT_EQ(m->n, 0u);
  EXPECT_EQ(m->Coefficient(400, 450), 0.0);
  EXPECT_EQ(m->Coefficient(1, 1), 0.0);
  EXPECT_EQ(m->Coefficient(2, 1), 0.0);
  EXPECT_EQ(m->b[480], 0.0);
  EXPECT_EQ(m->x[1], 0.0);
  EXPECT_EQ(m->ReferenceRow(), 2u);
  EXPECT_EQ(m->ReferenceColumn(), 1u);
}

// Sparse systems like the circuits' (a few coefficients per row, values
// from 1e-50 to 1e20, repeated magnitudes), some of them singular.
TEST(Matrix, RandomSparseSystemsMatchTheReference) {
  std::mt19937 rng(20240611);
  const double values[] = {1, -1, 1, -1, 1e-50, 1e15, 1e20, 100, 0.5, -3, 2000, 4e6};
  int singular = 0, solved = 0;
  auto m = NewMatrix();
  for (int trial = 0; trial < 120; ++trial) {
    const unsigned n = 1 + rng() % 80;
    m->Clear();
    for (unsigned i = 1; i <= n; ++i) {
      m->NewRow();
      const unsigned entries = 1 + rng() % 4;
      for (unsigned e = 0; e < entries; ++e) {
        m->SetCoefficient(i, 1 + rng() % n, values[rng() % std::size(values)]);
      }
      if (rng() % 4 != 0) m->SetCoefficient(i, i, values[rng() % std::size(values)]);
      m->SetRightSide(i, static_cast<double>(static_cast<int>(rng() % 21) - 10));
    }
    if (trial % 4 == 0 && n >= 3) m->SetReference(n, n - 1);
    (SolveBoth(*m) ? solved : singular)++;
  }
  EXPECT_GT(solved, 10);
  EXPECT_GT(singular, 10);
}

// A ladder as a circuit stamps it: rail nodes, top nodes and series
// currents, ordered so that pivots meet both ends of the ladder. Its rows
// fill in towards the end of the elimination with the nodes of its rail,
// which every earlier row comes to hold.
void StampLadder(Matrix& m, unsigned stages) {
  m.Clear();
  // Unknowns: top node k (column k), rail node k (stages + k), series
  // current k (2·stages + k).
  const unsigned n = 3 * stages;
  for (unsigned i = 1; i <= n; ++i) m.NewRow();
  for (unsigned k = 1; k <= stages; ++k) {
    const unsigned top = k, rail = stages + k, current = 2 * stages + k;
    // Series branch: top(k-1) - top(k) = R·I(k), the first from the source.
    m.SetCoefficient(k, top, -1.0);
    if (k > 1) m.SetCoefficient(k, top - 1, 1.0);
    m.SetCoefficient(k, current, -(100.0 + k));
    m.SetRightSide(k, k == 1 ? -12.0 : 0.0);
    // Node balance at top(k): I(k) = I(k+1) + shunt current.
    m.SetCoefficient(stages + k, current, 1.0);
    if (k < stages) m.SetCoefficient(stages + k, current + 1, -1.0);
    m.SetCoefficient(stages + k, top, -1.0 / (1000.0 + 3 * k));
    m.SetCoefficient(stages + k, rail, 1.0 / (1000.0 + 3 * k));
    // The rail: each node tied to the next by an ideal wire, the last to 0.
    m.SetCoefficient(2 * stages + k, rail, 1.0);
    if (k < stages) m.SetCoefficient(2 * stages + k, rail + 1, -1.0);
  }
  m.SetReference(n, stages + stages);
}

// The solve's dense end, entered part-way, must carry on with the same
// arithmetic.
TEST(Matrix, LaddersThatFillInMatchTheReference) {
  for (const unsigned stages : {3u, 20u, 60u, 120u}) {
    SCOPED_TRACE(stages);
    auto m = NewMatrix();
    StampLadder(*m, stages);
    EXPECT_TRUE(SolveBoth(*m));
  }
}

// Every idle pass of a player solves the same circuit again: once the
// first solve has grown the storage, the next ones take none, whether the
// elimination ends sparse or dense, solved or singular.
TEST(Matrix, ARepeatedSolveAllocatesNothing) {
  const auto sparse = [](Matrix& m) {
    std::mt19937 rng(5);
    m.Clear();
    for (unsigned i = 1; i <= 60; ++i) {
      m.NewRow();
      for (int e = 0; e < 3; ++e) m.SetCoefficient(i, 1 + rng() % 60, static_cast<double>(1 + rng() % 9));
      m.SetRightSide(i, 1.0);
    }
  };
  const std::vector<std::pair<const char*, std::function<void(Matrix&)>>> systems = {
      {"short ladder", [](Matrix& m) { StampLadder(m, 4); }},
      {"long ladder", [](Matrix& m) { StampLadder(m, 120); }},
      {"random sparse", sparse},
  };
  for (const auto& [name, stamp] : systems) {
    SCOPED_TRACE(name);
    auto m = NewMatrix();
    stamp(*m);
    const bool first = m->SolveLinearSystem();
    stamp(*m);
    const long before = allocations.load();
    counting = true;
    const bool again = m->SolveLinearSystem();
    counting = false;
    EXPECT_EQ(again, first);
    EXPECT_EQ(allocations.load() - before, 0);
  }
}

TEST(Matrix, RandomDenseSystemsMatchTheReference) {
  std::mt19937 rng(7);
  auto m = NewMatrix();
  for (int trial = 0; trial < 20; ++trial) {
    const unsigned n = 2 + rng() % 40;
    m->Clear();
    for (unsigned i = 1; i <= n; ++i) {
      m->NewRow();
      for (unsigned j = 1; j <= n; ++j) m->SetCoefficient(i, j, static_cast<int>(rng() % 7) - 3);
      m->SetRightSide(i, static_cast<int>(rng() % 9) - 4);
    }
    SolveBoth(*m);
  }
}

}  // namespace
}  // namespace circuit
