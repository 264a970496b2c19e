// What a player and a web control read before they show anything: the tail
// of a compiled player and a full-capacity courseware, each as its reader
// takes it (the courseware into a fresh model, as the control does). Each
// first checks its answer: the tail gives back the experiment's bytes, no
// sounds and the options and timer mode put there, and the courseware gives
// the full experiment's tables (bench/full_experiment.h) and its panel flag.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "bench/full_experiment.h"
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
    experiment = mech::WriteExperiment(*model, media);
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
  std::vector<uint8_t> experiment, courseware, player;
};

Files& Inputs() {
  static Files files;
  return files;
}

// Empty when the tail read back is what the compile's tail above holds.
std::string TailDiffers(const std::optional<mech::CompiledPayload>& payload, const std::string& error) {
  if (!payload) return "the tail was refused: " + error;
  if (payload->experiment != Inputs().experiment) return "the experiment's bytes differ from those appended";
  if (!payload->sounds.empty()) return "sounds where the tail has none";
  for (const int32_t option : payload->options) {
    if (option != 1) return "an option differs from the one appended";
  }
  if (payload->timer_mode != 1) return "the timer mode differs from the one appended";
  return "";
}

void BM_ReadCompiledTail(benchmark::State& state) {
  Files& f = Inputs();
  std::string error;
  if (const std::string wrong = TailDiffers(mech::ReadCompiledPayload(f.player, &error), error);
      !wrong.empty()) {
    state.SkipWithError(wrong.c_str());
    return;
  }
  for (auto _ : state) {
    auto payload = mech::ReadCompiledPayload(f.player);
    benchmark::DoNotOptimize(payload.has_value());
  }
}
BENCHMARK(BM_ReadCompiledTail)->Unit(benchmark::kMillisecond);

void BM_ReadFullWebCourseware(benchmark::State& state) {
  Files& f = Inputs();
  {
    auto model = mech::NewModel();
    mech::ExperimentMedia media;
    const mech::WebCourseware read = mech::ReadWebCourseware(f.courseware, nullptr, model, media);
    std::string wrong = read.Ok() ? bench::FullExperimentDiffers(*model, media) : read.detail;
    if (wrong.empty() && (read.panel_flag != 1 || !read.sounds.empty()))
      wrong = "the panel flag or sounds differ";
    if (!wrong.empty()) {
      state.SkipWithError(wrong.c_str());
      return;
    }
  }
  for (auto _ : state) {
    auto model = mech::NewModel();
    mech::ExperimentMedia media;
    const mech::WebCourseware read = mech::ReadWebCourseware(f.courseware, nullptr, model, media);
    benchmark::DoNotOptimize(read.status);
    benchmark::DoNotOptimize(model.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.courseware.size()));
}
BENCHMARK(BM_ReadFullWebCourseware)->Unit(benchmark::kMillisecond);

}  // namespace
