#pragma once
// The mouse tools of the optics drawing, free of any window. The default
// tool: hit testing, selection by click and by rubber band, dragging whole
// objects or single handles, an undo snapshot per drag. The creation tool:
// the object waiting in PendingNode is drawn by press, drag and release and
// joins the scene. Both re-trace after every change while the scene runs.
// The window passes plain events in and shows the drawing afterwards.
#include <string>
#include <vector>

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

// Creation tool. StartCreation makes an object of the class in PendingNode
// (replacing one still pending) and binds the creation tool; false, and
// nothing changes, for a class the tool does not make. The release binds
// the default tool again, whether it created the object or dropped it.
bool StartCreation(OpticsScene& scene, const std::string& class_name);
// The classes StartCreation makes: every class of the document but the
// imaging system (it comes only from documents) and the axes (one per
// scene, added by their own command).
const std::vector<std::string>& CreatableClassNames();
void DrawSelectToolMouseDown(OpticsScene& scene, MouseButton button, int x, int y);
void DrawSelectToolMouseMove(OpticsScene& scene, bool left_held, int x, int y);
void DrawSelectToolMouseUp(OpticsScene& scene, MouseButton button, int x, int y);

// Traces the scene over its drawing when it runs (depth 500).
void RetraceIfRunning(OpticsScene& scene);
// The rubber band from a to b in the band pen (XOR: drawn twice it is gone).
void DrawBand(OpticsScene& scene, const BaseDataStruct& a, const BaseDataStruct& b);

}  // namespace optics
