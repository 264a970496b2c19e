#pragma once
// The geometry that follows when an object is moved or reshaped: by a drop,
// by the live update of a drag, or by an animation step. Each helper writes
// only the record it is given (and, for image links, the luminous objects
// they name) and keeps names, colours, indices, radii and flags.
#include <cstdint>

#include "classic/optics/geometry.h"
#include "classic/optics/tables.h"

namespace light {

// The angle at the vertex of two arms of directions alpha and beta, in
// degrees within [0, 180].
double ArmsAngleDegrees(float alpha, float beta);
// The stored angle of an angle tool from its points (vertex p2).
void UpdateAngleTool(AngleToolRecord& r);

// Ray k of a light source is its segment shifted sideways by (k + 1)
// spacings, all on the left-hand side of its direction.
void RebuildSourceRays(LightSourceRecord& r);

// An arc's end points from its centre, radius and angles.
template <class Arc>
void ArcEndsFromAngles(Arc& r);
// The far corners of an arc slab: the arc ends pushed outward, along the
// direction from the centre to their midpoint, to the flat face that lies
// `thickness` model units beyond the apex.
void UpdateSlabCorners(ArcSlabRecord& r, const ModelFrame& f);

// An arc turned about its centre so that end 1 (handle 1) or end 2 (handle
// 2) lies in direction theta, its span kept; the ends follow, a slab's far
// corners too, then the angles are put back so that a1 <= a2 and a2 lies
// in [0, 2pi].
template <class Arc>
void TurnArcEnd(Arc& r, int handle, float theta, const ModelFrame& f);

// A glass block's corners put in order (x1 <= x2, y1 <= y2) and cut to
// whole pixels.
void OrderGlassBlock(GlassBlockRecord& r);

// A luminous object moved by (dx, dy): every ray starts at the new point,
// and every ray end moves with it.
void ShiftLuminous(LuminousObjectRecord& r, double dx, double dy);
// The same, so that the point lands on (x, y).
void MoveLuminousTo(LuminousObjectRecord& r, float x, float y);

}  // namespace light
