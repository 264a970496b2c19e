// Asking whether an experiment has unsaved changes, as the window does at
// every close, New and Open: the rich experiment with a ball carrying an
// N x N photograph held as the JPEG a file brought (a save stores it as a
// bitmap) and a bitmap background (a save stores it as JPEG). Beside the
// way it was asked before (…WholeFile: the file a save would write, in
// memory, compared with the one taken when the experiment was opened).
// Each first checks its answer against the whole files: no change as
// opened, a change once the photograph is another.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/photograph.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/files/tests/rich_experiment.h"
#include "mechanics/files/unsaved_changes.h"
#include "mechanics/model/model.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"

namespace {

struct Lesson {
  explicit Lesson(int side) {
    mech::testing::BuildRichExperiment(*model, media);
    model->objects[1].picture_file = "照片.jpg";
    media.objects[1].bitmap = gfx::EncodeJpeg(bench::Photograph(side, side));
    media.background_mode = mech::kBackgroundStretched;
    media.background = bench::Photograph(side / 2, side / 2).ToBmpBytes();
    model->edit.scene_ready = 1;
    other_photo = gfx::EncodeJpeg(bench::Photograph(side, side - 1));
  }
  std::unique_ptr<mech::Model> model = mech::NewModel();
  mech::ExperimentMedia media;
  std::vector<uint8_t> other_photo;
};

// Empty when both ways answer as the whole files do, unchanged and changed.
std::string AnswersDiffer(int side) {
  Lesson l(side);
  mech::UnsavedChanges check;
  check.MarkSaved(*l.model, l.media);
  const std::vector<uint8_t> saved = mech::WriteExperiment(*l.model, l.media);
  if (check.Modified(*l.model, l.media)) return "a change found where there is none";
  if (mech::WriteExperiment(*l.model, l.media) != saved) return "the whole files differ unchanged";
  l.media.objects[1].bitmap = l.other_photo;
  if (!check.Modified(*l.model, l.media)) return "another photograph is no change";
  if (mech::WriteExperiment(*l.model, l.media) == saved) return "the whole files are alike with another photograph";
  return "";
}

// The lesson of a size, once its answers were checked; null (the benchmark
// skipped with the reason) when they were wrong.
Lesson* Checked(benchmark::State& state) {
  static std::map<int, std::pair<std::string, std::unique_ptr<Lesson>>> lessons;
  const int side = static_cast<int>(state.range(0));
  auto [at, made] = lessons.try_emplace(side);
  if (made) {
    at->second.first = AnswersDiffer(side);
    if (at->second.first.empty()) at->second.second = std::make_unique<Lesson>(side);
  }
  if (at->second.first.empty()) return at->second.second.get();
  state.SkipWithError(at->second.first.c_str());
  return nullptr;
}

void BM_UnsavedCheck(benchmark::State& state) {
  Lesson* l = Checked(state);
  if (!l) return;
  mech::UnsavedChanges check;
  check.MarkSaved(*l->model, l->media);
  for (auto _ : state) benchmark::DoNotOptimize(check.Modified(*l->model, l->media));
}

void BM_UnsavedCheckWholeFile(benchmark::State& state) {
  Lesson* l = Checked(state);
  if (!l) return;
  const std::vector<uint8_t> saved = mech::WriteExperiment(*l->model, l->media);
  for (auto _ : state) benchmark::DoNotOptimize(mech::WriteExperiment(*l->model, l->media) != saved);
}

BENCHMARK(BM_UnsavedCheck)->Arg(1400)->Arg(2800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnsavedCheckWholeFile)->Arg(1400)->Arg(2800)->Unit(benchmark::kMillisecond);

}  // namespace
