// One evaluation of a gas-law formula at the size the table holds: a flat
// sum of 499 operands, and a sum of 300 nested a hundred parentheses deep
// (each level adding one more), its numbers written out in full as the
// variables' values are. Each first checks the sum.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "thermal/variables/formula.h"

namespace {

void Evaluate(benchmark::State& state, const std::string& text, double expected) {
  double v = 0;
  if (!thermal::eval_formula_text(text, v) || std::fabs(v - expected) > 1e-12 * std::fabs(expected)) {
    state.SkipWithError("the formula does not give its sum");
    return;
  }
  for (auto _ : state) {
    thermal::eval_formula_text(text, v);
    benchmark::DoNotOptimize(v);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_FlatFormula(benchmark::State& state) {
  std::string text = "101325";
  for (int i = 1; i < 499; ++i) text += "+101325";
  Evaluate(state, text, 499 * 101325.0);
}
BENCHMARK(BM_FlatFormula)->Unit(benchmark::kMicrosecond);

void BM_NestedFormula(benchmark::State& state) {
  const std::string value = "1.23456789012345e-10";
  std::string text = value;
  for (int i = 1; i < 300; ++i) text += "+" + value;
  for (int level = 0; level < 99; ++level) text = "(" + text + ")+" + value;
  Evaluate(state, text, 399 * 1.23456789012345e-10);
}
BENCHMARK(BM_NestedFormula)->Unit(benchmark::kMicrosecond);

}  // namespace
