// The gas-law player's notes at every tick of a run, drawn with the rest of
// the scene on a screen-sized page as the player draws it: a worksheet of
// ten notes, three paragraphs of 700 characters, and the most the reader
// takes (a thousand lines and 64 KB, with as many lines showing values as it
// allows, all at one place one over the other, or in rows down the page), a
// class's table of readings (twenty notes of ten lines showing values), and a
// thousand notes over one another in 600 or 200 points, the value after the
// words or before them, every one changing or one of two hundred, while the
// values change at every tick and once they hold still. Each
// first checks that the page shows exactly what drawing every note afresh
// over the scene shows, and that the notes' values move.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/fonts.h"
#include "thermal/annotations/tests/notes_afresh.h"
#include "thermal/document/reader.h"
#include "thermal/gases/shown_number.h"
#include "thermal/document/tests/document_fixture.h"

namespace {

using thermal::testing::Doc;

bool Load(benchmark::State& state, thermal::TManager& manager, const Doc& doc) {
  thermal::VariableNames names;
  const thermal::ReadResult r = thermal::LoadFromText(manager, doc.Text(), thermal::PictureSource(""), names);
  if (!r.Complete()) state.SkipWithError(r.error.empty() ? "the scene was not read whole" : r.error.c_str());
  return r.Complete();
}

// What the player does at a tick: a step, then the page drawn again.
void Tick(thermal::TManager& manager, gfx::Bitmap& back, gfx::Bitmap& page) {
  const gfx::Rect all{0, 0, page.Width(), page.Height()};
  manager.Step();
  page.Canvas().CopyRect(all, back.Canvas(), all);
  manager.Draw(page.Canvas());
}

// The scene as drawing every note afresh, straight onto the page, shows it.
void DrawAfresh(thermal::TManager& manager, gfx::Bitmap& back, gfx::Bitmap& page) {
  const gfx::Rect all{0, 0, page.Width(), page.Height()};
  page.Canvas().CopyRect(all, back.Canvas(), all);
  gfx::Canvas& c = page.Canvas();
  for (const auto& curve : manager.curves) curve->Draw(c);
  thermal::DrawNotesAfresh(manager.texts, manager.GetVariables(), c);
  for (const auto& vessel : manager.vessels) vessel->Draw(c);
  for (const auto& rod : manager.rods) rod->Draw(c);
}

bool SamePixels(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && thermal::DifferingRows(a, b) == 0;
}

// What the notes show.
std::vector<std::vector<std::string>> Shown(const thermal::TManager& manager) {
  std::vector<std::vector<std::string>> shown;
  for (const auto& note : manager.texts) shown.push_back(note->DisplayLines());
  return shown;
}

// Some ticks of a run: a note showing a value shows another one, and the
// page is what drawing the notes afresh gives.
bool DrawsTheNotesAsTheyAre(benchmark::State& state, thermal::TManager& manager, gfx::Bitmap& back,
                            gfx::Bitmap& page) {
  manager.Run();
  const std::vector<std::vector<std::string>> before = Shown(manager);
  for (int i = 0; i < 20; ++i) Tick(manager, back, page);
  gfx::Bitmap afresh(page.Width(), page.Height());
  DrawAfresh(manager, back, afresh);
  const bool same = SamePixels(page, afresh);
  const bool moved = Shown(manager) != before;
  manager.Stop();
  if (!same) state.SkipWithError("the page is not what drawing the notes afresh shows");
  if (!moved) state.SkipWithError("the values did not move");
  return same && moved;
}

// The earlier way, kept here to be timed beside: a step, then every line of
// every note laid out and drawn again.
void DrawEveryLine(thermal::TManager& manager, gfx::Bitmap& back, gfx::Bitmap& page) {
  const gfx::Rect all{0, 0, page.Width(), page.Height()};
  manager.Step();
  page.Canvas().CopyRect(all, back.Canvas(), all);
  gfx::Canvas& c = page.Canvas();
  for (const auto& curve : manager.curves) curve->Draw(c);
  for (const auto& note : manager.texts) {
    const std::vector<std::string> shown = note->DisplayLines();
    const gfx::Font saved = c.font;
    c.font = note->font;
    c.brush.style = gfx::BrushStyle::Clear;
    int y = note->y;
    for (size_t i = 0; i < shown.size(); ++i) {
      const gfx::Canvas::Size extent = c.TextExtent(shown[i]);
      if (i > 0) y += extent.cy + 2;
      c.TextOut(note->x, y, shown[i]);
    }
    c.font = saved;
  }
  for (const auto& vessel : manager.vessels) vessel->Draw(c);
  for (const auto& rod : manager.rods) rod->Draw(c);
}

enum class Scene {
  kWorksheet,
  kParagraphs,
  kLargestStacked,
  kLargestRows,
  kLargestShortFieldLines,
  kEarlierBound,
  kReadings,
  kHuge,
  kHugeValuesFirst,
  kHuge200,
  kHugeOneValueFirst,
};

Doc Make(Scene s) {
  switch (s) {
    case Scene::kWorksheet:
      return thermal::testing::WorksheetScene();
    case Scene::kParagraphs:
      return thermal::testing::ParagraphsScene();
    case Scene::kLargestStacked:
      return thermal::testing::LargestNotesScene(100, true);
    case Scene::kLargestRows:
      return thermal::testing::LargestNotesScene(100, false);
    case Scene::kLargestShortFieldLines:
      return thermal::testing::LargestNotesScene(200, true);
    case Scene::kEarlierBound: {
      // The most the earlier bound took: 200 lines, 4 KB and 200 fields,
      // every line showing the pressure.
      std::vector<std::vector<std::string>> notes(2);
      for (size_t k = 0; k < 200; ++k) notes[k / 100].push_back(thermal::testing::Prose(8, k) + "{p}");
      return thermal::testing::NotesScene(notes, [](size_t i) { return std::pair<int, int>(240 + 400 * static_cast<int>(i), 0); });
    }
    case Scene::kReadings:
      return thermal::testing::ReadingsScene();
    case Scene::kHuge:
      return thermal::testing::HugeNotesScene(600, false);
    case Scene::kHugeValuesFirst:
      return thermal::testing::HugeNotesScene(600, true);
    case Scene::kHuge200:
      return thermal::testing::HugeNotesScene(200, false);
    case Scene::kHugeOneValueFirst:
      return thermal::testing::HugeNotesScene(600, true, true);
  }
  return {};
}

// Times ticks while the values change at every one, starting the run over
// now and then so that they keep changing.
template <class Tick>
void TimeTicks(benchmark::State& state, thermal::TManager& manager, Tick tick) {
  manager.Run();
  int ticks = 0;
  for (auto _ : state) {
    tick();
    if (++ticks % 100 == 0) {
      state.PauseTiming();
      manager.Stop();
      manager.Run();
      state.ResumeTiming();
    }
  }
}

// The scene the benchmark's argument names, read, with a white page under
// it and a screen-sized page to draw on.
struct Stage {
  explicit Stage(benchmark::State& state) {
    gfx::EnsureGuiApplication();
    back.Fill(gfx::clWhite);
    read = Load(state, manager, Make(static_cast<Scene>(state.range(0))));
  }
  thermal::TManager manager;
  gfx::Bitmap back{1920, 1080}, page{1920, 1080};
  bool read = false;
};

void BM_NotesTick(benchmark::State& state) {
  Stage s(state);
  auto& manager = s.manager;
  auto& back = s.back;
  auto& page = s.page;
  const bool read = s.read;
  if (!read || !DrawsTheNotesAsTheyAre(state, manager, back, page)) return;
  const uint64_t drawn = manager.Notes().LinesDrawn();
  TimeTicks(state, manager, [&] { Tick(manager, back, page); });
  state.counters["lines_drawn"] =
      benchmark::Counter(static_cast<double>(manager.Notes().LinesDrawn() - drawn), benchmark::Counter::kAvgIterations);
  size_t lines = 0;
  for (const auto& note : manager.texts) lines += note->LineCount();
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_NotesTick)->ArgName("scene")->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

void BM_NotesTickReference(benchmark::State& state) {
  Stage s(state);
  auto& manager = s.manager;
  auto& back = s.back;
  auto& page = s.page;
  const bool read = s.read;
  if (!read) return;
  gfx::Bitmap afresh(page.Width(), page.Height());
  // It shows what drawing every note afresh does.
  manager.Run();
  for (int i = 0; i < 5; ++i) DrawEveryLine(manager, back, page);
  DrawAfresh(manager, back, afresh);
  manager.Stop();
  if (!SamePixels(page, afresh)) {
    state.SkipWithError("the earlier way does not draw the notes as they are");
    return;
  }
  TimeTicks(state, manager, [&] { DrawEveryLine(manager, back, page); });
}
// Not the scenes in a huge size: the earlier way takes a good part of a
// second a tick there, and its check as long again.
BENCHMARK(BM_NotesTickReference)->ArgName("scene")->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// Ticks once the piston has come to rest: nothing the notes show changes,
// and no line of them is laid out or drawn.
void BM_NotesTickAtRest(benchmark::State& state) {
  Stage s(state);
  auto& manager = s.manager;
  auto& back = s.back;
  auto& page = s.page;
  const bool read = s.read;
  if (!read || !DrawsTheNotesAsTheyAre(state, manager, back, page)) return;
  manager.Run();
  for (int i = 0; i < 2000; ++i) manager.Step();
  Tick(manager, back, page);
  const uint64_t drawn = manager.Notes().LinesDrawn();
  for (auto _ : state) Tick(manager, back, page);
  if (manager.Notes().LinesDrawn() != drawn) state.SkipWithError("a line was drawn again at rest");
}
BENCHMARK(BM_NotesTickAtRest)->ArgName("scene")->Arg(0)->Arg(2)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

// Reading the largest notes and drawing them the first time.
void BM_NotesFirstDraw(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  const std::string text = Make(static_cast<Scene>(state.range(0))).Text();
  gfx::Bitmap page(1920, 1080);
  for (auto _ : state) {
    thermal::TManager manager;
    thermal::VariableNames names;
    if (!thermal::LoadFromText(manager, text, thermal::PictureSource(""), names).Complete()) {
      state.SkipWithError("the scene was not read whole");
      return;
    }
    manager.Draw(page.Canvas());
  }
}
BENCHMARK(BM_NotesFirstDraw)->ArgName("scene")->Arg(2)->Arg(4)->Arg(7)->Arg(8)->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace
