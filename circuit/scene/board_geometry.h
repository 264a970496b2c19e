#pragma once
// Rectangle tests of the board as the editing commands make them (and the
// painting of the closed black box): edges left and top inside, right and
// bottom outside.
#include "platform/gfx/geometry.h"

namespace circuit {

class BText;
class Curve;
class Graphics_Entity;
class Graphics_Impl;

// The point lies in the rectangle.
bool PointInRect(const gfx::Rect& r, int x, int y);
// The two rectangles share at least one pixel.
bool RectsMeet(const gfx::Rect& a, const gfx::Rect& b);
// Whether the object meets the rectangle, as a rubber band would find it,
// but without touching its selection: a component by its picture, a wire by
// one of its points after the first, a curve by its picture, a text by its
// hit area.
bool PictureMeetsRect(const Graphics_Impl& picture, const gfx::Rect& r);
bool CurveMeetsRect(const Curve& curve, const gfx::Rect& r);
bool TextMeetsRect(const BText& text, const gfx::Rect& r);

// Where a wire put back on the board meets a component: the end of the lead
// of terminal k (of terminal `end` when k is 0) as the terminal text lays it
// out, a stretch left out, in board pixels; (0, 0) when there is no such
// terminal.
gfx::Point LaidOutTerminalPoint(const Graphics_Entity& picture, int end, int k);

}  // namespace circuit
