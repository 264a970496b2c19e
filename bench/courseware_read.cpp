// What a player and a web control read before they show anything: the tail
// of a compiled player and a full-capacity courseware, each as its reader
// takes it (the courseware into a fresh model, as the control does).
#include <benchmark/benchmark.h>

#include "mechanics/files/compiled_payload.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/files/tests/rich_experiment.h"
#include "mechanics/files/web_courseware.h"
#include "mechanics/model/model.h"
#include "platform/io/stream.h"

namespace {

struct Files {
  Files() {
    auto model = mech::NewModel();
    mech::ExperimentMedia media;
    mech::testing::BuildFullExperiment(*model, media);
    const std::vector<uint8_t> experiment = mech::WriteExperiment(*model, media);
    courseware = experiment;
    io::Writer tail;
    tail.WriteInt32(0);  // no sounds
    tail.WriteInt32(1);  // panel flag
    const std::vector<uint8_t> t = tail.Take();
    courseware.insert(courseware.end(), t.begin(), t.end());
    // A 4 MB stand-in for the program, then the compile's tail.
    player.assign(4 << 20, 0x90);
    io::Writer w;
    w.WriteInt32(static_cast<int32_t>(experiment.size()));
    w.WriteBytes(experiment);
    w.WriteInt32(0);
    for (int i = 0; i < 8; ++i) w.WriteInt32(1);
    w.WriteInt32(1);
    w.WriteInt32(4 << 20);
    const std::vector<uint8_t> bytes = w.Take();
    player.insert(player.end(), bytes.begin(), bytes.end());
  }
  std::vector<uint8_t> courseware, player;
};

Files& Inputs() {
  static Files files;
  return files;
}

void BM_ReadCompiledTail(benchmark::State& state) {
  Files& f = Inputs();
  for (auto _ : state) {
    auto payload = mech::ReadCompiledPayload(f.player);
    benchmark::DoNotOptimize(payload->experiment.data());
  }
}
BENCHMARK(BM_ReadCompiledTail)->Unit(benchmark::kMillisecond);

void BM_ReadFullWebCourseware(benchmark::State& state) {
  Files& f = Inputs();
  for (auto _ : state) {
    auto model = mech::NewModel();
    mech::ExperimentMedia media;
    const mech::WebCourseware read = mech::ReadWebCourseware(f.courseware, nullptr, model, media);
    if (!read.Ok()) state.SkipWithError(read.detail.c_str());
    benchmark::DoNotOptimize(model.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.courseware.size()));
}
BENCHMARK(BM_ReadFullWebCourseware)->Unit(benchmark::kMillisecond);

}  // namespace
