// Repainting the circuit player's board: the back buffer copied onto the
// board picture, then every picture of a 100-component scene drawn over it
// (frames with their leads, wires with their current arrows), as the idle
// step does after every computation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/circuit_scene.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/scene/idle.h"
#include "circuit/scene/placing.h"
#include "platform/gfx/fonts.h"

namespace {

using namespace circuit;

// Ten rows of ten components, each joined to the next in its row and every
// row's ends joined to the next row: one long loop around a cell, with
// current in every wire.
struct Board {
  Board() : picture(kBoardWidth, kBoardHeight), back_buffer(kBoardWidth, kBoardHeight) {
    back_buffer.Fill(gfx::clWhite);
    manager.SetCanvas(&picture.Canvas());
    const ComponentType types[] = {8, 15, 24, 32, 11, 12, 30, 9, 8, 33};
    std::vector<Graphics_Entity*> placed;
    for (int i = 0; i < 100; ++i) {
      auto* element = new Twain_Joint(&scene.ids);
      element->SetResistance(i == 0 ? 0.5 : 1.0);
      if (i == 0) element->SetEmf(-12);
      const ComponentType type = i == 0 ? 1 : types[i % 10];
      const int row = i / 10, col = row % 2 == 0 ? i % 10 : 9 - i % 10;
      placed.push_back(PlaceComponent(manager, type, element, 20 + col * 115, 20 + row * 76));
    }
    for (int i = 0; i + 1 < 100; ++i) {
      Graphics_Line* w = JoinTerminals(manager, *placed[i], 2, *placed[i + 1], 1, {}, i % 3 == 0);
      w->direction = true;
    }
    JoinTerminals(manager, *placed[99], 2, *placed[0], 1, {{10, 780}, {10, 30}})->direction = true;
    manager.ComputeCircuit();
  }

  FrameCache frames;
  bench::Scene scene{frames};
  TManager& manager = scene.manager;
  gfx::Bitmap picture, back_buffer;
};

// The board's known answer before timing: 12 V over 0.5 Ω and 99 Ω in
// series drive 12/99.5 A through every component, and a repaint covers the
// white back buffer with the pictures (the cell's frame at its place).
std::string CheckBoard(Board& board) {
  if (!board.manager.LastComputationSolved()) return "the computation failed";
  for (const Circuit_Impl* model : board.manager.models) {
    if (IsWireElement(model)) continue;
    const double i = std::fabs(model->Part(1)->CurrentValue());
    if (std::fabs(i - 12.0 / 99.5) > 1e-9) return "a component carries " + std::to_string(i) + " A";
  }
  RepaintBoard(board.picture, kBoardWidth, kBoardHeight, board.back_buffer, board.manager);
  int drawn = 0;
  for (int y = 20; y < 60; ++y) {
    for (int x = 20; x < 60; ++x) drawn += board.picture.Pixel(x, y) != board.back_buffer.Pixel(x, y);
  }
  if (drawn == 0) return "nothing drawn where the cell stands";
  return {};
}

void BM_RepaintHundredComponentBoard(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  Board board;
  if (const std::string fault = CheckBoard(board); !fault.empty()) state.SkipWithError(fault.c_str());
  for (auto _ : state) {
    RepaintBoard(board.picture, kBoardWidth, kBoardHeight, board.back_buffer, board.manager);
    benchmark::DoNotOptimize(board.picture.Pixel(100, 100));
  }
  state.counters["pictures"] = static_cast<double>(board.manager.entities.size());
}
BENCHMARK(BM_RepaintHundredComponentBoard)->Unit(benchmark::kMillisecond);

}  // namespace
