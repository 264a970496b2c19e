#pragma once
// The default mouse tool of the optics drawing, free of any window: hit
// testing, selection by click and by rubber band, dragging whole objects or
// single handles, an undo snapshot per drag, and a re-trace after every
// change while the scene runs. The window passes plain events in and shows
// the drawing afterwards.
#include "optics/scene/optics_scene.h"

namespace optics {

enum class MouseButton { Left, Right, Middle };

// Drag modes kept in OpticsScene::DragMode.
inline constexpr int kDragNone = 0;
inline constexpr int kDragHandle = 1;
inline constexpr int kDragAll = 2;
inline constexpr int kBandSelected = 100;

inline constexpr gfx::Color kBandColor = 0xFF7F7F;

void DefaultMouseDown(OpticsScene& scene, MouseButton button, int x, int y);
// left_held: the left button is down during the move.
void DefaultMouseMove(OpticsScene& scene, bool left_held, int x, int y);
void DefaultMouseUp(OpticsScene& scene, MouseButton button, int x, int y);

// Traces the scene over its drawing when it runs (depth 500).
void RetraceIfRunning(OpticsScene& scene);
// The rubber band from a to b in the band pen (XOR: drawn twice it is gone).
void DrawBand(OpticsScene& scene, const BaseDataStruct& a, const BaseDataStruct& b);

}  // namespace optics
