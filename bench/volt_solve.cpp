// The classic circuit player's hot paths: one full solve of generated
// ladders of about 50, 150, 300 and 499 unknowns (the classroom circuit has
// to fit the 1 ms tick), a solve that settles bulbs on their lamp law, a
// tick with nothing to do, and a full step with its redraw of a
// 1920 x 1080 canvas.
#include <benchmark/benchmark.h>

#include "classic/circuit/draw/painter.h"
#include "classic/circuit/draw/testing/scenes.h"
#include "classic/circuit/model/player.h"
#include "classic/circuit/pictures/bitmap_picture.h"
#include "classic/circuit/model/solver.h"
#include "classic/circuit/model/testing/scene_builder.h"
#include "platform/sys/interaction.h"

namespace {

using volt::testing::BuildLadder;
using volt::testing::SceneBuilder;

int Unknowns(const volt::VoltScene& s) {
  return 3 * volt::UsedCount(s.branches) + volt::UsedCount(s.wire_table);
}

// Ladders of 9 k + 3 unknowns; the largest gets one more wire for 499.
void BM_Solve(benchmark::State& state) {
  auto s = volt::MakeScene();
  const int rungs = int(state.range(0));
  BuildLadder(*s, rungs);
  if (rungs == 55) SceneBuilder(*s).Wire(s->part_table[0].node_b, s->part_table[1].node_a);
  volt::SolveOutcome out;
  for (auto _ : state) {
    out = volt::SolveCircuit(*s);
    benchmark::DoNotOptimize(s->part_table[0].current);
  }
  if (!out.solved) state.SkipWithError("refused");
  state.counters["unknowns"] = Unknowns(*s);
}
BENCHMARK(BM_Solve)->Arg(5)->Arg(16)->Arg(33)->Arg(55)->Unit(benchmark::kMicrosecond);

// A 9 V battery lighting two bulbs through a resistor, each solve starting
// from the rated resistance, so that every solve iterates the lamp law.
void BM_SolveSettlingBulbs(benchmark::State& state) {
  auto s = volt::MakeScene();
  SceneBuilder b(*s);
  const volt::PART_REC& battery = b.Part(volt::kBattery9V, 0.2, 9);
  volt::PART_REC& one = b.Bulb(3, 12);
  volt::PART_REC& two = b.Bulb(1.5, 6);
  const volt::PART_REC& r = b.Part(volt::kResistor, 4);
  b.Wire(battery.node_b, one.node_a);
  b.Wire(one.node_b, two.node_a);
  b.Wire(two.node_b, r.node_a);
  b.Wire(r.node_b, battery.node_a);
  int iterations = 0;
  for (auto _ : state) {
    one.value[0] = 12;
    two.value[0] = 6;
    iterations = volt::SolveCircuit(*s).lamp_iterations;
  }
  state.counters["lamp_iterations"] = iterations;
}
BENCHMARK(BM_SolveSettlingBulbs)->Unit(benchmark::kMicrosecond);

// The tick of a classroom circuit when nothing asks for a step.
void BM_IdleTick(benchmark::State& state) {
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  class NoPictures : public volt::PictureMaker {
    volt::PicturePtr FromBmp(std::span<const uint8_t>) override { return nullptr; }
    volt::PicturePtr Blank(int, int) override { return nullptr; }
  } maker;
  volt::PlayerHost host;
  volt::VoltPlayer player(host, maker);
  BuildLadder(player.Scene(), 5);
  player.doing();
  for (auto _ : state) {
    player.Timer1Timer();
    benchmark::DoNotOptimize(player.step_request);
  }
}
BENCHMARK(BM_IdleTick);

// One step as the tick runs it (solve, redraw with the drawing's decisions,
// event program) on a full-HD canvas: the classroom's series circuit, and
// a scene with every kind of part, meter and device in picture view.
void BM_StepWithRedraw(benchmark::State& state) {
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  volt::PaintingHost host;
  volt::BitmapPictureMaker maker;
  volt::VoltPlayer player(host, maker);
  gfx::Bitmap surface(1920, 1080);
  host.AttachPainter(player, &surface);
  volt::VoltScene& s = player.Scene();
  volt::testing::FillBuiltInPictures(s, maker);
  volt::testing::BuildClassroom(s);
  if (state.range(0) == 1) {
    volt::testing::BuildParts(s);
    volt::testing::BuildMeters(s);
    volt::testing::BuildDevices(s);
  }
  player.FinishStart();
  for (auto _ : state) {
    player.doing();
    benchmark::DoNotOptimize(surface.Pixel(0, 0));
  }
  state.counters["components"] = volt::UsedCount(s.part_table);
  state.counters["wires"] = volt::UsedCount(s.wire_table);
}
BENCHMARK(BM_StepWithRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
