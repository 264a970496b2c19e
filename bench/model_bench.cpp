// Costs of the model's hot look-ups and of making a model.
#include <benchmark/benchmark.h>

#include <string>

#include "mechanics/model/model.h"

namespace {

// A registry of `entries` records; the 20 point charges are registered last,
// which is the worst case for the linear search.
std::unique_ptr<mech::Model> ModelWithRegistry(int entries) {
  auto m = mech::NewModel();
  for (int i = 0; i < entries - mech::kMaxElements; ++i) {
    mech::SUB_STRUCT r;
    r.kind = mech::kNail, r.name = "other" + std::to_string(i), r.enable = 1;
    m->registry.Add(std::move(r));
  }
  for (int s = 0; s < mech::kMaxElements; ++s) {
    m->point_charges.names[s] = "charge" + std::to_string(s);
    mech::SUB_STRUCT r;
    r.kind = mech::kPointCharge, r.name = m->point_charges.names[s], r.enable = 1;
    m->registry.Add(std::move(r));
  }
  return m;
}

void BM_ElementEnabled(benchmark::State& state) {
  auto m = ModelWithRegistry(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (int s = 0; s < mech::kMaxElements; ++s)
      benchmark::DoNotOptimize(m->ElementEnabled(mech::kPointCharge, s));
  }
  state.SetItemsProcessed(state.iterations() * mech::kMaxElements);
}
BENCHMARK(BM_ElementEnabled)->Arg(40)->Arg(999);

void BM_LinearEnableLookup(benchmark::State& state) {
  auto m = ModelWithRegistry(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (int s = 0; s < mech::kMaxElements; ++s) {
      const int i = m->registry.FindObjectByName(m->point_charges.names[s]);
      benchmark::DoNotOptimize(i >= 0 && m->registry[i].enable != 0);
    }
  }
  state.SetItemsProcessed(state.iterations() * mech::kMaxElements);
}
BENCHMARK(BM_LinearEnableLookup)->Arg(40)->Arg(999);

void BM_NewModel(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(mech::NewModel());
}
BENCHMARK(BM_NewModel);

void BM_ResetExperiment(benchmark::State& state) {
  auto m = mech::NewModel();
  for (auto _ : state) m->ResetExperiment();
}
BENCHMARK(BM_ResetExperiment);

}  // namespace
