// The reduced program of the gcc 12 defect that the build guards against
// for every translation unit (cmake/BuildTools.cmake). It is compiled with
// exactly the flags of the rest of the build and carries no mark of its own:
// without the guard an optimized gcc 12 build drops the call to WriteBack,
// so a[1][3] stays 0 and the test fails. The types have external linkage and
// Finish is not inlined into the test so that the analysis, not constant
// folding, decides what happens, as in real code.
#include <gtest/gtest.h>

#include <cstdint>

namespace compiler_defect {

struct Rows {
  unsigned n;
  double a[8][8];
  double values[8][8];
  uint16_t columns[8][8];
  uint16_t count[8];
  void WriteBack();
  void Finish();
};

void Rows::WriteBack() {
  for (unsigned i = 1; i <= n; ++i)
    for (unsigned k = 0; k < count[i]; ++k) a[i][columns[i][k]] = values[i][k];
}

[[gnu::noinline]] void Rows::Finish() { WriteBack(); }

}  // namespace compiler_defect

namespace {

TEST(CompilerDefect, ACopyThroughAColumnListIsNotDropped) {
  static compiler_defect::Rows rows;
  rows.n = 2;
  rows.count[1] = 1;
  rows.columns[1][0] = 3;
  rows.values[1][0] = 42.0;
  rows.Finish();
  EXPECT_EQ(rows.a[1][3], 42.0);
}

}  // namespace
