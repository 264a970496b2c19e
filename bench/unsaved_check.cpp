// Asking whether an experiment has unsaved changes, as the window does at
// every close, New and Open: the rich experiment with a ball carrying an
// N x N photograph held as the JPEG a file brought (a save stores it as a
// bitmap) and a bitmap background (a save stores it as JPEG). Beside the
// way it was asked before (…WholeFile: the file a save would write, in
// memory, compared with the one taken when the experiment was opened).
// At the bound (…AtTheBound): a lesson whose background is N MB held as the
// file was read, asked unchanged as a closing window asks.
// Each first checks its answer against the whole files: no change as
// opened, a change once the photograph is another.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/photograph.h"
#include "bench/smoke_run.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/files/tests/rich_experiment.h"
#include "mechanics/files/unsaved_changes.h"
#include "mechanics/model/model.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"
#include "platform/io/shared_bytes.h"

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

// Empty when both ways answer as the whole files do, unchanged and changed;
// the lesson is left with its own photograph again.
std::string AnswersDiffer(Lesson& l) {
  mech::UnsavedChanges check;
  check.MarkSaved(*l.model, l.media);
  const std::vector<uint8_t> saved = mech::WriteExperiment(*l.model, l.media);
  if (check.Modified(*l.model, l.media)) return "a change found where there is none";
  if (mech::WriteExperiment(*l.model, l.media) != saved) return "the whole files differ unchanged";
  const io::SharedBytes own = l.media.objects[1].bitmap;
  l.media.objects[1].bitmap = l.other_photo;
  std::string wrong;
  if (!check.Modified(*l.model, l.media))
    wrong = "another photograph is no change";
  else if (mech::WriteExperiment(*l.model, l.media) == saved)
    wrong = "the whole files are alike with another photograph";
  l.media.objects[1].bitmap = own;
  return wrong;
}

// The lesson of a size, once its answers were checked; null (the benchmark
// skipped with the reason) when they were wrong.
Lesson* Checked(benchmark::State& state) {
  static std::map<int, std::pair<std::string, std::unique_ptr<Lesson>>> lessons;
  const int side = static_cast<int>(state.range(0));
  auto [at, made] = lessons.try_emplace(side);
  if (made) {
    // Made once, its answers checked on it: each lesson of 2800 pixels a
    // side is seconds of encoding.
    at->second.second = std::make_unique<Lesson>(side);
    at->second.first = AnswersDiffer(*at->second.second);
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

// A lesson near the bound, as a window holds it once opened: its background
// a 640 x 480 photo followed by N MB of stray bytes, a part of the file's
// bytes as read. Asked unchanged (a window closing), then, to check the
// answer, with one stray byte changed in a copy. A smoke run, which only
// checks that answer, asks it of a tenth of the stray bytes: keying them
// for the mark and for the changed copy was most of its ten seconds.
struct LargeLesson {
  explicit LargeLesson(int megabytes) {
    std::vector<uint8_t> bytes = gfx::EncodeJpeg(bench::Photograph(640, 480));
    const size_t stray = static_cast<size_t>(megabytes) * (bench::SmokeRun() ? 100000 : 1000000);
    bytes.resize(bytes.size() + stray, 0x5A);
    file = io::SharedBytes(std::move(bytes));
    media.background_mode = mech::kBackgroundTopLeft;
    media.background = file.Part(0, file.size());
    model->edit.scene_ready = 1;
  }
  std::unique_ptr<mech::Model> model = mech::NewModel();
  mech::ExperimentMedia media;
  io::SharedBytes file;
};

void BM_UnsavedCheckAtTheBound(benchmark::State& state) {
  LargeLesson l(static_cast<int>(state.range(0)));
  mech::UnsavedChanges check;
  check.MarkSaved(*l.model, l.media);
  {
    std::vector<uint8_t> changed(l.file.begin(), l.file.end());
    changed.back() ^= 1;
    mech::ExperimentMedia other = l.media;
    other.background = std::move(changed);
    if (check.Modified(*l.model, l.media) || !check.Modified(*l.model, other)) {
      state.SkipWithError("the check answers wrongly");
      return;
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(check.Modified(*l.model, l.media));
}

BENCHMARK(BM_UnsavedCheck)->Arg(1400)->Arg(2800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnsavedCheckAtTheBound)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnsavedCheckWholeFile)->Arg(1400)->Arg(2800)->Unit(benchmark::kMillisecond);

}  // namespace
