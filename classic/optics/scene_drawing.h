#pragma once
// The full repaint of the scene picture from the tables, and the shapes the
// ray-tracing run draws with the same rules (image points, link arrows).
// Canvas state (pen, brush, font) carries over from call to call, as the
// later steps and the run rely on it.
#include "classic/optics/painter.h"
#include "classic/optics/tables.h"

namespace light {

// Background, axes with ticks and labels, every table in its fixed order,
// image points and link lines of the last run, trails and the selection
// marks. Moves the ends of every image link onto the luminous objects it
// names; changes nothing else.
void ReDraw(ObjectTables& t, LightPainter& p);

// The marks of the picked object (PickedKind and its table's current): blue
// handle squares, circles or a line, on a solid brush.
void DrawSelectionMarks(const ObjectTables& t, LightPainter& p);

// The marks that hatch a spherical mirror, from its arc to `reach` pixels
// beyond it (10 outside a concave mirror, -10 inside a convex one), every
// 0.2 radians from its start angle below its end angle, at most 1000.
void HatchMarks(LightPainter& p, const SphericalMirrorRecord& r, double reach);

// Two 10-pixel barbs from the tip (tx, ty) at direction +- spread from the
// pixel direction theta (5pi/6 opens the head backwards).
void Arrowhead(LightPainter& p, double tx, double ty, double theta, double spread, bool logged = false);
// An image point: circle, label and (with its flag) the upright arrow;
// dotted when virtual. The repaint also sets the label size and adds the
// height read-out; the run draws in the font in force.
void DrawImagePoint(const ObjectTables& t, LightPainter& p, const ImagePointRecord& r, bool repaint);
// An image link line as a broad arrow; dotted when virtual. The repaint adds
// the length read-out.
void DrawImageLinkLine(const ObjectTables& t, LightPainter& p, const ImageLinkLineRecord& r, bool repaint);

}  // namespace light
