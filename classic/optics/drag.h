#pragma once
// Dragging objects on the scene picture: what a left press picks (a handle
// of the picked object, or the first object under the pointer in the fixed
// table order), the rubber-band outline that follows the pointer with the
// XOR pen, and the geometry a move writes into the picked record, live
// while the pointer moves in dynamic run or once at the drop.
//
// The drag state lives in the tables (PickedKind, each table's current,
// DragMode, GrabHandle, GrabDX/DY, GrabWidth/Height, LastX/Y).
#include <string>

#include "classic/optics/painter.h"
#include "classic/optics/tables.h"

namespace light {

enum class PressOutcome {
  Handle,  // a handle of the picked object was grabbed (DragMode 2)
  Picked,  // an object was picked and its move started (DragMode 1)
  Button,  // dynamic run is down and the press lies inside a text object
  Nothing  // nothing hit: the pick is dropped and the picture repainted
};

struct Press {
  PressOutcome outcome = PressOutcome::Nothing;
  int text_index = -1;  // the text object of a Button press
};

// A left press at (x, y) after the pointer was recorded and the animations
// stopped. Picking draws the selection marks at once and leaves the pen in
// XOR mode for the outline; `angle_readout` receives the direction of a
// picked line-like object in degrees, and is left alone otherwise.
Press PressScene(ObjectTables& t, LightPainter& p, int x, int y, bool dynamic_run_down,
                 std::string& angle_readout);

// The outline of the picked object placed as the drag would place it for
// the pointer at (x, y), in the pen the press left. Drawn twice at the same
// point it restores every pixel.
void DrawDragOutline(const ObjectTables& t, LightPainter& p, int x, int y);
// While a handle is dragged: the direction of a line-like object (end 1 to
// end 2) or the angle at an angle tool's vertex, in degrees, for the
// handle at (x, y). False for the other kinds and for whole moves.
bool DragAngle(const ObjectTables& t, int x, int y, double& degrees);

enum class DragWrite {
  Live,  // a pointer move in dynamic run
  Drop   // the release: a glass block is put in order even when the corner
         // was refused, and a line object's shown length follows its ends
};
// Writes the dragged geometry for the pointer at (x, y) into the picked
// record (DragMode 1 moves the whole object, 2 the grabbed handle).
void WriteDrag(ObjectTables& t, int x, int y, DragWrite how);

// Degrees as the status bar shows them (general form, the digits the
// arithmetic vouches for).
std::string DegreesText(double degrees);
// The direction of a pixel vector in degrees.
double DirectionDegrees(float x1, float y1, float x2, float y2);

}  // namespace light
