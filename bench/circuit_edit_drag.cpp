// One step of dragging on the circuit board as the player does it: the
// mouse moves by a few pixels with the selection held, the selection moves
// (wire ends following), and the board is repainted as the idle step
// repaints it. The board holds 100 components (cells, resistors, switches
// and bulbs in ten rows) joined into a chain by 99 wires; the drag holds
// one component, then a band-selected half of the board. Before timing, one
// step is checked to move what it holds, wire ends with it, and nothing else.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/circuit_scene.h"
#include "circuit/edit/board_input.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/scene/idle.h"
#include "circuit/scene/placing.h"

namespace {

using namespace circuit;

struct Board {
  Board() : picture(1300, 900), back(1300, 900) {
    manager.SetCanvas(&picture.Canvas());
    constexpr ComponentType kTypes[] = {1, 8, 15, 24};
    Graphics_Entity* previous = nullptr;
    for (int i = 0; i < 100; ++i) {
      auto* element = new Twain_Joint(&scene.ids);
      element->SetName("元件" + std::to_string(i));
      element->SetResistance(10);
      const int row = i / 10, col = i % 10;
      Graphics_Entity* p = PlaceComponent(manager, kTypes[i % 4], element, 20 + col * 115, 20 + row * 76);
      if (previous != nullptr) JoinTerminals(manager, *previous, 2, *p, 1);
      previous = p;
      components.push_back(p);
    }
    manager.ComputeCircuit();
    input.repaint = [this] { RepaintBoard(picture, 1300, 900, back, manager); };
  }

  FrameCache frames;
  bench::Scene scene{frames};
  TManager& manager = scene.manager;
  gfx::Bitmap picture, back;
  BoardInput input{manager, nullptr};
  std::vector<Graphics_Entity*> components;
};

// Holds component 44 (the drag grabs it in its middle).
gfx::Point HoldOne(Board& board) {
  const Graphics_Entity* p = board.components[44];
  return {p->GetPosition().x + p->Width() / 2, p->GetPosition().y + p->Height() / 2};
}

// A band over the upper five rows: the next press drags all of it.
gfx::Point HoldHalf(Board& board) {
  board.input.MouseDown(MouseButton::Left, 0, 5, 5);
  board.input.MouseMove(0, 1250, 395);
  board.input.MouseUp(MouseButton::Left, 0, 1250, 395);
  return {600, 200};
}

// Before timing, on a board of its own: one step of 3 pixels moves each of
// the components `hold` holds (those from `first` to `last`) by 3 pixels
// and the end of its first wire with it, and no other; the step back brings
// them back.
std::string CheckDrag(gfx::Point (*hold)(Board&), int first, int last) {
  Board board;
  const gfx::Point grab = hold(board);
  const auto wire_end = [](const Graphics_Entity* p) {
    const auto& lines = p->AttachedLines();
    if (lines.empty()) return gfx::Point{};
    return lines.front().end == 1 ? lines.front().wire->FirstPoint() : lines.front().wire->LastPoint();
  };
  std::vector<gfx::Point> start, end;
  for (const Graphics_Entity* p : board.components)
    start.push_back(p->GetPosition()), end.push_back(wire_end(p));
  board.input.MouseDown(MouseButton::Left, 0, grab.x, grab.y);
  board.input.MouseMove(0, grab.x + 3, grab.y);
  for (size_t i = 0; i < board.components.size(); ++i) {
    const Graphics_Entity* p = board.components[i];
    const int dx = static_cast<int>(i) >= first && static_cast<int>(i) <= last ? 3 : 0;
    if (p->GetPosition().x != start[i].x + dx || p->GetPosition().y != start[i].y)
      return "component " + std::to_string(i) + (dx ? " did not move by 3 pixels" : " moved unheld");
    if (dx != 0 && wire_end(p).x != end[i].x + 3)
      return "the wire's end at component " + std::to_string(i) + " did not follow";
  }
  board.input.MouseMove(0, grab.x, grab.y);
  board.input.MouseUp(MouseButton::Left, 0, grab.x, grab.y);
  for (size_t i = 0; i < board.components.size(); ++i) {
    if (board.components[i]->GetPosition().x != start[i].x)
      return "component " + std::to_string(i) + " did not come back";
  }
  return {};
}

// Holds what `hold` holds and moves it back and forth by 3 pixels, a step
// per iteration, once one step is checked to move components first to last.
void DragSteps(benchmark::State& state, gfx::Point (*hold)(Board&), int first, int last) {
  if (const std::string fault = CheckDrag(hold, first, last); !fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  Board board;
  const gfx::Point grab = hold(board);
  board.input.MouseDown(MouseButton::Left, 0, grab.x, grab.y);
  int dx = 3;
  int x = grab.x;
  for (auto _ : state) {
    x += dx;
    dx = -dx;
    board.input.MouseMove(0, x, grab.y);
  }
  board.input.MouseUp(MouseButton::Left, 0, x, grab.y);
}

void BM_DragOneComponent(benchmark::State& state) { DragSteps(state, HoldOne, 44, 44); }
BENCHMARK(BM_DragOneComponent)->Unit(benchmark::kMillisecond);

void BM_DragHalfTheBoard(benchmark::State& state) { DragSteps(state, HoldHalf, 0, 49); }
BENCHMARK(BM_DragHalfTheBoard)->Unit(benchmark::kMillisecond);

}  // namespace
