// Saving and loading a full-capacity experiment: every table at its
// capacity, 10001 variables and 101 programs of 500 lines. Each beside the
// code as it stood before the work on its speed (…Reference), so that every
// figure is a ratio within one run. The writer must give the reference's
// bytes laid out as the file format places them, and a file read back must
// hold the tables the experiment was built with and write the same bytes
// again, or the benchmark reports an error instead of a time. The saves
// also report the spread of their repetitions (min and max beside mean and
// median).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/full_experiment.h"
#include "bench/reference/experiment_reference.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/files/tests/rich_experiment.h"
#include "mechanics/model/model.h"

namespace {

struct Full {
  Full() {
    mech::testing::BuildFullExperiment(*model, media);
    bytes = mech::reference::WriteExperimentReference(*model, media);
  }
  std::unique_ptr<mech::Model> model = mech::NewModel();
  mech::ExperimentMedia media;
  std::vector<uint8_t> bytes;
};

Full& Experiment() {
  static Full full;
  return full;
}

using WriteFn = std::vector<uint8_t> (*)(mech::Model&, const mech::ExperimentMedia&);
using ReadFn = size_t (*)(std::span<const uint8_t>, mech::Model&, mech::ExperimentMedia&);

const WriteFn kWrite = mech::WriteExperiment;
const ReadFn kRead = [](std::span<const uint8_t> file, mech::Model& model, mech::ExperimentMedia& media) {
  return mech::ReadExperiment5(file, model, media);
};
const WriteFn kWriteReference = mech::reference::WriteExperimentReference;
const ReadFn kReadReference = mech::reference::ReadExperiment5Reference;

// False, with the benchmark skipped, when the writer's bytes are not laid
// out as the format has them or differ from the reference's, or when the
// reader's model does not hold the built experiment or write its bytes back.
bool SameAsReference(benchmark::State& state, WriteFn write, ReadFn read) {
  Full& f = Experiment();
  const std::vector<uint8_t> written = write(*f.model, f.media);
  std::string wrong = bench::FullExperimentLayoutDiffers(written);
  if (wrong.empty() && written != f.bytes) wrong = "the writer's bytes differ from the reference's";
  auto model = mech::NewModel();
  mech::ExperimentMedia media;
  if (wrong.empty() && read(f.bytes, *model, media) != f.bytes.size())
    wrong = "the reader stops short of the file's end";
  if (wrong.empty()) wrong = bench::FullExperimentDiffers(*model, media);
  if (wrong.empty() && kWriteReference(*model, media) != f.bytes) {
    wrong = "the file read back does not write the same bytes";
  }
  if (wrong.empty()) return true;
  state.SkipWithError(wrong.c_str());
  return false;
}

void Save(benchmark::State& state, WriteFn write) {
  Full& f = Experiment();
  if (!SameAsReference(state, write, write == kWrite ? kRead : kReadReference)) return;
  for (auto _ : state) {
    std::vector<uint8_t> bytes = write(*f.model, f.media);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes.size()));
}

// The reader fills a model that has just been reset, as opening does.
void Load(benchmark::State& state, ReadFn read) {
  Full& f = Experiment();
  if (!SameAsReference(state, read == kRead ? kWrite : kWriteReference, read)) return;
  auto model = mech::NewModel();
  for (auto _ : state) {
    model->ResetExperiment();
    mech::ExperimentMedia media;
    read(f.bytes, *model, media);
    benchmark::DoNotOptimize(model.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes.size()));
}

void SaveAndLoad(benchmark::State& state, WriteFn write, ReadFn read) {
  Full& f = Experiment();
  if (!SameAsReference(state, write, read)) return;
  auto model = mech::NewModel();
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = write(*f.model, f.media);
    model->ResetExperiment();
    mech::ExperimentMedia media;
    read(bytes, *model, media);
    benchmark::DoNotOptimize(model.get());
  }
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

void BM_SaveFullExperiment(benchmark::State& state) { Save(state, kWrite); }
void BM_SaveFullExperimentReference(benchmark::State& state) { Save(state, kWriteReference); }
void BM_LoadFullExperiment(benchmark::State& state) { Load(state, kRead); }
void BM_LoadFullExperimentReference(benchmark::State& state) { Load(state, kReadReference); }
void BM_SaveAndLoadFullExperiment(benchmark::State& state) { SaveAndLoad(state, kWrite, kRead); }
void BM_SaveAndLoadFullExperimentReference(benchmark::State& state) {
  SaveAndLoad(state, kWriteReference, kReadReference);
}

BENCHMARK(BM_SaveFullExperiment)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max);
BENCHMARK(BM_SaveFullExperimentReference)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max);
BENCHMARK(BM_LoadFullExperiment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFullExperimentReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndLoadFullExperiment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndLoadFullExperimentReference)->Unit(benchmark::kMillisecond);

}  // namespace
