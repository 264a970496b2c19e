// The classic circuit player's hot paths: one full solve of generated
// ladders of about 50, 150, 300 and 499 unknowns (the classroom circuit has
// to fit the 1 ms tick), a solve that settles bulbs on their lamp law, a
// tick with nothing to do, and a full step with its redraw of a
// 1920 x 1080 canvas; and program 0 looping over a sum of one variable
// until its 100,000-statement budget stops it, with that variable first or
// last among ten thousand; the tick under a hundred notes full of fields.
// Each first checks its answer: the ladders' source
// current against the ladder's closed form, the bulbs against their lamp law
// and the loop's voltages, the idle tick against doing nothing, the step
// against Ohm's law on the classroom's resistor, the program's sum against
// the number of terms in its line, the notes' tick against drawing only
// what changed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "classic/circuit/draw/painter.h"
#include "classic/circuit/draw/testing/scenes.h"
#include "classic/circuit/model/event_programs.h"
#include "classic/circuit/model/player.h"
#include "classic/circuit/model/variables.h"
#include "classic/circuit/pictures/bitmap_picture.h"
#include "classic/circuit/model/solver.h"
#include "classic/circuit/model/testing/scene_builder.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"

namespace {

using volt::testing::BuildLadder;
using volt::testing::LadderCurrent;
using volt::testing::SceneBuilder;

int Unknowns(const volt::VoltScene& s) {
  return 3 * volt::UsedCount(s.branches) + volt::UsedCount(s.wire_table);
}

bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(b)); }

// Refuses to time a wrong answer.
bool Check(benchmark::State& state, bool ok, const std::string& what) {
  if (!ok) state.SkipWithError(("wrong answer: " + what).c_str());
  return ok;
}

// Ladders of 9 k + 3 unknowns; the largest gets one more wire for 499.
void BM_Solve(benchmark::State& state) {
  auto s = volt::MakeScene();
  const int rungs = int(state.range(0));
  BuildLadder(*s, rungs);
  if (rungs == 55) SceneBuilder(*s).Wire(s->part_table[0].node_b, s->part_table[1].node_a);
  volt::SolveOutcome out = volt::SolveCircuit(*s);
  if (!Check(state, out.solved && Near(s->part_table[0].current, LadderCurrent(rungs), 1e-9), "ladder current"))
    return;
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
  int iterations = volt::SolveCircuit(*s).lamp_iterations;
  // The same current through all; each bulb on U = R0/3 |I| + 2 R0 / (3 I0) I^2
  // with I0 = sqrt(P / R0), and the drops adding up to the battery's 9 V.
  const double i = one.current;
  const auto law = [i](double power, double r0) {
    return r0 / 3 * std::fabs(i) + 2 * r0 / (3 * std::sqrt(power / r0)) * i * i;
  };
  const double u1 = one.potential_a - one.potential_b, u2 = two.potential_a - two.potential_b;
  if (!Check(state,
             iterations >= 1 && Near(two.current, i, 1e-9) && Near(u1, law(3, 12), 1e-5) && Near(u2, law(1.5, 6), 1e-5) &&
                 Near(u1 + u2 + i * (0.2 + 4), 9, 1e-9),
             "lamp law"))
    return;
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
    std::optional<volt::PictureSize> BmpSize(std::span<const uint8_t>, uint64_t) override { return std::nullopt; }
    volt::PicturePtr Blank(int, int) override { return nullptr; }
  } maker;
  volt::PlayerHost host;
  volt::VoltPlayer player(host, maker);
  BuildLadder(player.Scene(), 5);
  player.doing();
  player.Timer1Timer();
  if (!Check(state, player.step_request == 0 && Near(player.Scene().part_table[0].current, LadderCurrent(5), 1e-9),
             "idle tick"))
    return;
  for (auto _ : state) {
    player.Timer1Timer();
    benchmark::DoNotOptimize(player.step_request);
  }
}
BENCHMARK(BM_IdleTick);

// A player drawing on a full-HD canvas, with the built-in pictures and the
// classroom's series circuit.
struct ClassroomPlayer {
  ClassroomPlayer() {
    host.AttachPainter(player, &surface);
    volt::testing::FillBuiltInPictures(player.Scene(), maker);
    volt::testing::BuildClassroom(player.Scene());
  }
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped{&ui};
  volt::PaintingHost host;
  volt::BitmapPictureMaker maker;
  volt::VoltPlayer player{host, maker};
  gfx::Bitmap surface{1920, 1080};
};

// One step as the tick runs it (solve, redraw with the drawing's decisions,
// event program) on a full-HD canvas: the classroom's series circuit, and
// a scene with every kind of part, meter and device in picture view.
void BM_StepWithRedraw(benchmark::State& state) {
  ClassroomPlayer classroom;
  volt::VoltPlayer& player = classroom.player;
  const gfx::Bitmap& surface = classroom.surface;
  volt::VoltScene& s = player.Scene();
  if (state.range(0) == 1) {
    volt::testing::BuildParts(s);
    volt::testing::BuildMeters(s);
    volt::testing::BuildDevices(s);
  }
  player.FinishStart();
  player.doing();
  const volt::PART_REC& resistor = s.part_table[3];
  if (!Check(state,
             player.last_solve.solved && resistor.name == "电阻" && std::fabs(resistor.current) > 0.1 &&
                 Near(resistor.potential_a - resistor.potential_b, 5 * resistor.current, 1e-9) &&
                 surface.Pixel(109 - 2, 136 + 1) == gfx::clYellow,
             "classroom step"))
    return;
  for (auto _ : state) {
    player.doing();
    benchmark::DoNotOptimize(surface.Pixel(0, 0));
  }
  state.counters["components"] = volt::UsedCount(s.part_table);
  state.counters["wires"] = volt::UsedCount(s.wire_table);
}
BENCHMARK(BM_StepWithRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The tick of the classroom circuit under 100 notes of ten lines, each line
// ten fields of free variables (Arg 0): nothing they show changes, so the
// tick draws nothing; with the clock shown in every note (Arg 1) each tick
// draws the scene again on a full-HD canvas. Checked first: the static
// notes' tick draws nothing and the clock's does, each showing what
// replacing the fields afresh gives.
void BM_TickUnderNotes(benchmark::State& state) {
  uint32_t now = 1;
  sys::SetClockSource([&now] { return now; });
  ClassroomPlayer classroom;
  volt::VoltPlayer& player = classroom.player;
  volt::VoltScene& s = player.Scene();
  const bool clock = state.range(0) == 1;
  volt::testing::BuildFieldNotes(s, clock);
  player.FinishStart();
  volt::ShownLog shown;
  player.shown = &shown;
  const auto tick = [&] {
    shown.texts = {"-"};
    now += 16;
    player.Timer1Timer();
    return shown.texts.size() > 1;
  };
  tick();
  const bool drew = tick();
  bool fields_as_expanded = !drew;
  if (drew) {
    const std::vector<std::string>& lines = s.note_table[99].lines;
    fields_as_expanded = std::equal(lines.begin(), lines.end(), shown.texts.end() - long(lines.size()),
                                    [&](const std::string& line, const std::string& drawn) {
                                      return volt::str_bl_to_str(s, line, 99) == drawn;
                                    });
  }
  if (Check(state, drew == clock && fields_as_expanded && player.NeedsTicks() == clock, "what a tick draws")) {
    for (auto _ : state) benchmark::DoNotOptimize(tick());
  }
  sys::SetClockSource(nullptr);
}
BENCHMARK(BM_TickUnderNotes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole run of program 0 that sums the variable z 49 times a line in a loop
// that never ends, as its budget allows; z and the sum stand first (0) or
// last (1) among ten thousand variables. What a name costs must not depend
// on where it stands.
void BM_ProgramOverTenThousandVariables(benchmark::State& state) {
  auto s = volt::MakeScene();
  volt::ALLBL& table = s->allbl;
  table.count = volt::kVariables;
  for (int k = 1; k < volt::kVariables; ++k) table.bl.Edit(size_t(k))->name = "v" + std::to_string(k);
  const size_t first = state.range(0) == 1 ? volt::kVariables - 2 : 1;
  table.bl.Edit(first)->name = "a";
  table.bl.Edit(first + 1)->name = "z";
  table.bl.SetValue(first + 1, "1");
  std::string sum = "a=z";
  while (sum.size() + 2 <= volt::kProgramLineBytes) sum += "+z";
  volt::CX& program = s->allcx.cx[0];
  program.lines = {"循环1:(1<2)", sum, "结束循环1"};
  program.line_count = 3;
  s->allcx.count = 1;
  volt::EventPrograms programs(*s);
  const bool ran = programs.run_event_programs(0);
  if (!Check(state,
             !ran && programs.error_code == volt::kProgramRunaway && volt::find_variable(table, "a") == int(first) &&
                 table.bl[first].value == std::to_string((sum.size() - 1) / 2),
             "sum of the line's terms"))
    return;
  for (auto _ : state) benchmark::DoNotOptimize(programs.run_event_programs(0));
  state.counters["statements"] = double(programs.statement_budget);
}
BENCHMARK(BM_ProgramOverTenThousandVariables)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
