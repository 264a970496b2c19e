// One step of dragging on the circuit board as the player does it: the
// mouse moves by a few pixels with the selection held, the selection moves
// (wire ends following), and the board is repainted as the idle step
// repaints it. The board holds 100 components (cells, resistors, switches
// and bulbs in ten rows) joined into a chain by 99 wires; the drag holds
// one component, then a band-selected half of the board. Before timing, one
// step is checked to move what it holds.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "circuit/catalogue/catalogue.h"
#include "circuit/edit/board_input.h"
#include "circuit/engine/clock.h"
#include "circuit/engine/matrix.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/engine/variable.h"
#include "circuit/scene/idle.h"
#include "circuit/scene/placing.h"

namespace {

using namespace circuit;

struct Board {
  Board() : picture(1300, 900), back(1300, 900) {
    manager.columnCounter = &columns;
    manager.SetMatrix(&matrix);
    manager.SetCanvas(&picture.Canvas());
    manager.bmpInfo = &bmp;
    manager.dataInfo = &data;
    manager.frames = &frames;
    manager.clock = &clock;
    manager.AddVariable(new Variable(&clock));
    MessageMedia::Instance()->SetManager(&manager);
    constexpr ComponentType kTypes[] = {1, 8, 15, 24};
    Graphics_Entity* previous = nullptr;
    for (int i = 0; i < 100; ++i) {
      auto* element = new Twain_Joint(&ids);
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
  ~Board() { MessageMedia::Instance()->SetManager(nullptr); }

  int ids = 1, columns = 1;
  Matrix matrix;
  text::StringList bmp = BmpInfoLines(), data = DataInfoLines();
  FrameCache frames;
  TClock clock;
  TManager manager;
  gfx::Bitmap picture, back;
  BoardInput input{manager, nullptr};
  std::vector<Graphics_Entity*> components;
};

// Before timing, on a board of its own: one step of 3 pixels moves the
// held component by 3 pixels and the end of its wire with it, the step back
// brings both back.
std::string CheckDrag(int index) {
  Board board;
  const Graphics_Entity* p = board.components[static_cast<size_t>(index)];
  const gfx::Point start = p->GetPosition();
  const gfx::Point grab{start.x + p->Width() / 2, start.y + p->Height() / 2};
  const auto wire_end = [&] {
    const auto& lines = p->AttachedLines();
    if (lines.empty()) return gfx::Point{};
    return lines.front().end == 1 ? lines.front().wire->FirstPoint() : lines.front().wire->LastPoint();
  };
  const gfx::Point end = wire_end();
  board.input.MouseDown(MouseButton::Left, 0, grab.x, grab.y);
  board.input.MouseMove(0, grab.x + 3, grab.y);
  const gfx::Point moved = p->GetPosition(), end_moved = wire_end();
  board.input.MouseMove(0, grab.x, grab.y);
  board.input.MouseUp(MouseButton::Left, 0, grab.x, grab.y);
  if (moved.x != start.x + 3 || moved.y != start.y) return "the held component did not move by 3 pixels";
  if (end_moved.x != end.x + 3) return "the wire's end did not follow";
  if (p->GetPosition().x != start.x) return "the component did not come back";
  return {};
}

// Presses at the point and moves back and forth by 3 pixels, a step per
// iteration.
void DragSteps(benchmark::State& state, Board& board, gfx::Point grab) {
  if (const std::string fault = CheckDrag(44); !fault.empty()) state.SkipWithError(fault.c_str());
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

void BM_DragOneComponent(benchmark::State& state) {
  Board board;
  const Graphics_Entity* p = board.components[44];
  DragSteps(state, board, {p->GetPosition().x + p->Width() / 2, p->GetPosition().y + p->Height() / 2});
}
BENCHMARK(BM_DragOneComponent)->Unit(benchmark::kMillisecond);

void BM_DragHalfTheBoard(benchmark::State& state) {
  Board board;
  // A band over the upper five rows: the next press drags all of it.
  board.input.MouseDown(MouseButton::Left, 0, 5, 5);
  board.input.MouseMove(0, 1250, 395);
  board.input.MouseUp(MouseButton::Left, 0, 1250, 395);
  DragSteps(state, board, {600, 200});
}
BENCHMARK(BM_DragHalfTheBoard)->Unit(benchmark::kMillisecond);

}  // namespace
