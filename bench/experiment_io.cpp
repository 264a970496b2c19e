// Saving and loading a full-capacity experiment: every table at its
// capacity, 10001 variables and 101 programs of 500 lines.
#include <benchmark/benchmark.h>

#include "mechanics/files/experiment_file.h"
#include "mechanics/files/tests/rich_experiment.h"
#include "mechanics/model/model.h"

namespace {

struct Full {
  Full() {
    mech::testing::BuildFullExperiment(*model, media);
    bytes = mech::WriteExperiment(*model, media);
  }
  std::unique_ptr<mech::Model> model = mech::NewModel();
  mech::ExperimentMedia media;
  std::vector<uint8_t> bytes;
};

Full& Experiment() {
  static Full full;
  return full;
}

void BM_SaveFullExperiment(benchmark::State& state) {
  Full& f = Experiment();
  for (auto _ : state) {
    std::vector<uint8_t> bytes = mech::WriteExperiment(*f.model, f.media);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes.size()));
}
BENCHMARK(BM_SaveFullExperiment)->Unit(benchmark::kMillisecond);

// The reader fills a model that has just been reset, as opening does.
void BM_LoadFullExperiment(benchmark::State& state) {
  Full& f = Experiment();
  auto model = mech::NewModel();
  for (auto _ : state) {
    model->ResetExperiment();
    mech::ExperimentMedia media;
    mech::ReadExperiment5(f.bytes, *model, media);
    benchmark::DoNotOptimize(model.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes.size()));
}
BENCHMARK(BM_LoadFullExperiment)->Unit(benchmark::kMillisecond);

void BM_SaveAndLoadFullExperiment(benchmark::State& state) {
  Full& f = Experiment();
  auto model = mech::NewModel();
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = mech::WriteExperiment(*f.model, f.media);
    model->ResetExperiment();
    mech::ExperimentMedia media;
    mech::ReadExperiment5(bytes, *model, media);
    benchmark::DoNotOptimize(model.get());
  }
}
BENCHMARK(BM_SaveAndLoadFullExperiment)->Unit(benchmark::kMillisecond);

}  // namespace
