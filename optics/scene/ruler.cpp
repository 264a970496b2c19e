/*
 * Gives two measuring tools, built on a shared two-point base, their drawing, mouse handling and
 * storage. The base keeps the end points in Segment, and lengths, labels and hit tests are derived
 * from them when asked for. Creation runs through CreateBegin, CreateDrag and CreateEnd in that
 * order. The ruler's marks come from ForEachTick, which Draw, Ticks and TickCount share, so that
 * they agree on number and place. NumberEvery and TotalLengthBox measure text on the canvas, so
 * its font must be set before they are called.
 */
#include "optics/scene/ruler.h"

#include <algorithm>
#include <cmath>

#include "optics/scene/flat_mirror.h"
#include "optics/scene/object_pen.h"
#include "platform/gfx/plot_label.h"
#include "platform/io/stream.h"
#include "platform/text/number.h"

namespace optics {

namespace {
BaseDataStruct At(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }
}  // namespace

// --- TwoPointTool ------------------------------------------------------------------

TwoPointTool::TwoPointTool(gfx::Canvas* canvas, const char* class_name)
    : DrawObjectUnit(canvas, class_name), Segment(NewSegment(0, 0, 0, 0)) {
  PointCount = 2;
  Segment.SurfaceType = 0;
}

int TwoPointTool::HitTest(int x, int y) { return HitTestTwoPoints(*this, Segment.start, Segment.end, x, y); }

bool TwoPointTool::IntersectsRect(float x1, float y1, float x2, float y2) {
  return SegmentIntersectsRect(Segment.start, Segment.end, x1, y1, x2, y2);
}

void TwoPointTool::CreateBegin(int x, int y) {
  Segment.start = At(x, y);
  Canvas->pen.mode = gfx::PenMode::Xor;
  Canvas->pen.color = RubberColor;
  Canvas->pen.width = LineWidth;
}

void TwoPointTool::CreateDrag(int x, int y) {
  // The first call erases the line left by the previous drag step, as a second XOR restores the
  // pixels; the second call draws it to its new end. At the first step there is nothing to erase
  // yet, and SkipNextDraw, which starts at 1, makes that call draw nothing.
  Draw(1);
  Segment.end = At(x, y);
  Draw(1);
}

void TwoPointTool::CreateEnd(int x, int y) {
  Canvas->pen.mode = gfx::PenMode::Copy;
  Canvas->pen.color = RubberColor;
  Canvas->pen.width = LineWidth;
  Segment.end = At(x, y);
  DrawHandles();
}

ObjectPtr TwoPointTool::CloneOffset(int dx, int dy) { return CloneDisplaced(*this, dx, dy); }

void TwoPointTool::MoveBy(int mode, int x, int y) {
  BaseDataStruct points[2] = {Segment.start, Segment.end};
  if (mode == 1) {
    if (GrabbedHandle < 0 || GrabbedHandle > 1) return;
    points[GrabbedHandle] = At(x, y);
  } else if (mode == 2) {
    DragPoints(points, x, y);
  } else if (mode == 3) {
    OffsetPoints(points, x, y);
  } else {
    return;
  }
  Segment.start = points[0];
  Segment.end = points[1];
}

float TwoPointTool::Length() const { return PointDistance(Segment.start, Segment.end); }

// Six digits and the point make seven characters, so the cut drops the last digit without
// rounding: 78.53982 gives "78.5398" and then "78.539".
std::string MeasureText(float v) { return text::FormatGeneral(v, 6).substr(0, 6); }

std::string TwoPointTool::LengthText() const { return MeasureText(Length()); }

// --- Ruler -------------------------------------------------------------------------

Ruler::Ruler(gfx::Canvas* canvas) : TwoPointTool(canvas, "Ruler") {}

template <class Visit>
void Ruler::ForEachTick(Visit visit) const {
  const BaseDataStruct p = Segment.start;
  const float a = LineAngle(p, Segment.end), length = Length();
  const float spacing = std::isfinite(TickSpacing) && TickSpacing >= 1 ? TickSpacing : 50.0f;
  int n = 0;
  // The end itself gets no mark: a 200 px line at spacing 50 has marks at 0, 50, 100 and 150, and
  // a line of zero length has none.
  for (float t = 0; t < length && n < kMaxTicks; t += spacing, ++n) visit(t, PointAtAngle(p, a, t), a);
}

std::vector<Ruler::Tick> Ruler::Ticks() const {
  std::vector<Tick> ticks;
  ForEachTick([&](float t, const BaseDataStruct& at, float a) {
    ticks.push_back({at, PointAtAngle(at, a + 90, 8), PointAtAngle(at, a + 90, 20), text::FloatToStr(t)});
  });
  return ticks;
}

int Ruler::TickCount() const {
  int n = 0;
  ForEachTick([&](float, const BaseDataStruct&, float) { ++n; });
  return n;
}

int Ruler::NumberEvery(gfx::Canvas& c) const {
  const float a = LineAngle(Segment.start, Segment.end);
  const BaseDataStruct d = PointAtAngle(0, 0, a, 1);
  // This must stay the same rule as in ForEachTick, or the numbers measured here would not be
  // those written at the marks.
  const float spacing = std::isfinite(TickSpacing) && TickSpacing >= 1 ? TickSpacing : 50.0f;
  const int count = TickCount();
  // A number's room along the line is its box's extent along it.
  const auto along = [&](int i) {
    const gfx::Canvas::Size size = c.TextExtent(text::FloatToStr(spacing * static_cast<float>(i)));
    // Projects the text box onto the line: a 20 by 12 box needs 20 px on a level line, 12 on an
    // upright one and, at 45 degrees, 0.707 * 32 = 22.6, rounded up to 23.
    return static_cast<int>(std::ceil(std::fabs(size.cx * d.x) + std::fabs(size.cy * d.y)));
  };
  const gfx::Canvas::Size zero = c.TextExtent("0");
  const int smallest = static_cast<int>(std::fabs(zero.cx * d.x) + std::fabs(zero.cy * d.y));
  const double every = gfx::LabelEvery(spacing, smallest, [&](double n) {
    // The numbers of a long scale grow towards its end: the first and the
    // last few stand for the rest, so a repaint measures a few dozen.
    const int step = static_cast<int>(n);
    const int numbered = (count - 1) / step + 1;
    int widest = 0;
    for (int j = 0; j < numbered; ++j) {
      // With 200 numbers this measures 0 to 15 and then 168 to 199, 48 in all; with fewer than 48
      // the jump would go backwards.
      if (j == 16 && numbered > 48) j = numbered - 32;
      widest = std::max(widest, along(j * step));
    }
    return widest;
  });
  // The cap keeps the value within int; as there are at most kMaxTicks marks, it leaves just the
  // first one numbered.
  return static_cast<int>(std::min<double>(every, kMaxTicks));
}

gfx::Rect Ruler::TotalLengthBox(gfx::Canvas& c) const {
  const BaseDataStruct p = Segment.start, q = Segment.end;
  const gfx::Canvas::Size size = c.TextExtent(TotalLengthText());
  const BaseDataStruct n = PointAtAngle(0, 0, LineAngle(p, q) - 90, 1);
  const double across = std::fabs(size.cx * n.x) + std::fabs(size.cy * n.y);
  const double out = across / 2 + LineWidth / 2.0 + gfx::kLabelGap;
  const double cx = (p.x + q.x) * 0.5 + n.x * out, cy = (p.y + q.y) * 0.5 + n.y * out;
  // A scale a document puts past gfx's far bound writes its total there.
  const int left = gfx::Clip(Trunc(std::floor(cx - size.cx / 2.0))),
            top = gfx::Clip(Trunc(std::floor(cy - size.cy / 2.0)));
  return {left, top, left + size.cx, top + size.cy};
}

void Ruler::Draw(int mode) {
  if (!StartDraw(mode, SkipNextDraw)) return;
  gfx::Canvas& c = *Canvas;
  const BaseDataStruct p = Segment.start, q = Segment.end;
  const float a = LineAngle(p, q);
  // Each line through its own smooth canvas when smooth, so the texts in
  // between go on the plain one.
  auto line = [&](const BaseDataStruct& from, const BaseDataStruct& to) {
    ObjectPen pen(c, mode, LineWidth, Color);
    pen.Line(from, to);
  };
  line(p, q);
  for (const BaseDataStruct& end : {p, q}) line(PointAtAngle(end, a + 90, 8), PointAtAngle(end, a - 90, 8));
  if (mode == 1) return;
  c.font.color = 0x008000;
  c.font.SetSize(8);
  c.brush.style = gfx::BrushStyle::Clear;
  const gfx::Rect total = TotalLengthBox(c);
  c.TextOut(total.left, total.top, TotalLengthText());
  c.font.color = Color;
  // A mark and its text lie within a few dozen pixels of its place on the
  // line (and the mark within half the pen's width): one placed farther out
  // of what can show draws nothing, and is left out with its text unmade.
  const gfx::Rect clip = c.ClipRect();
  const double reach = 256.0 + std::fabs(static_cast<double>(LineWidth));
  const int every = NumberEvery(c);
  int n = 0;
  ForEachTick([&](float t, const BaseDataStruct& at, float a) {
    // The counter moves on before the clip test, so marks left out still count and a number stays
    // at the same mark whatever part is in view.
    const bool numbered = n++ % every == 0;
    if (at.x < clip.left - reach || at.x > clip.right + reach || at.y < clip.top - reach ||
        at.y > clip.bottom + reach) {
      return;
    }
    line(at, PointAtAngle(at, a + 90, 8));
    if (!numbered) return;
    const BaseDataStruct label = PointAtAngle(at, a + 90, 20);
    c.TextOut(Trunc(label.x), Trunc(label.y), text::FloatToStr(t));
  });
}

void Ruler::DrawHandles() {
  DrawHandleSquare(Segment.start);
  DrawHandleSquare(Segment.end);
  Canvas->brush.style = gfx::BrushStyle::Clear;
}

ObjectPtr Ruler::Clone() const { return ObjectPtr(new Ruler(*this)); }

bool Ruler::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  WriteSurfaceRecord(w, Segment);
  w.WriteFloat32(TickSpacing);
  // The flag is stored too, so a loaded ruler may skip its first drawing.
  w.WriteByte(SkipNextDraw);
  w.WriteInt32(SpareInt);
  w.WriteByte(SpareByte);
  WriteReserved(w);
  return true;
}

bool Ruler::Load(io::Reader& r) {
  LoadBase(r);
  Segment = ReadSurfaceRecord(r);
  TickSpacing = ReadFiniteFloat(r);
  SkipNextDraw = r.ReadByte();
  SpareInt = r.ReadInt32();
  SpareByte = r.ReadByte();
  ReadReserved(r);
  return true;
}

// --- OPticsLine --------------------------------------------------------------------

OPticsLine::OPticsLine(gfx::Canvas* canvas) : TwoPointTool(canvas, "OPticsLine") {}

void OPticsLine::Draw(int mode) {
  gfx::Canvas& c = *Canvas;
  SetDrawPen(mode);
  if (mode == 2 && !Solid) {
    c.pen.width = 1;
    c.pen.style = gfx::PenStyle::Dot;
  }
  // The flag works once: it is cleared as the call is skipped, and the next Draw goes through.
  if (SkipNextDraw) {
    SkipNextDraw = 0;
    return;
  }
  {
    // The block ends the pen's life before the length is written, so that the text goes on the
    // plain canvas even when the line is smooth.
    ObjectPen pen(c, mode, LineWidth, Color);
    pen.Line(Segment.start, Segment.end);
  }
  // Puts back the style a dotted line changed, so that what is drawn next on this canvas is not
  // dotted.
  c.pen.style = gfx::PenStyle::Solid;
  if (mode == 2 && ShowLength) DrawLengthText();
}

void OPticsLine::DrawLengthText() {
  gfx::Canvas& c = *Canvas;
  c.font.color = 0x008080;
  c.font.SetSize(8);
  c.brush.style = gfx::BrushStyle::Clear;
  const BaseDataStruct p = Segment.start, q = Segment.end;
  c.TextOut(Trunc((p.x + q.x) * 0.5f), Trunc((p.y + q.y) * 0.5f), LengthText());
}

void OPticsLine::DrawHandles() {
  DrawHandleSquare(Segment.start);
  DrawHandleSquare(Segment.end);
  if (ShowLength) DrawLengthText();
}

ObjectPtr OPticsLine::Clone() const { return ObjectPtr(new OPticsLine(*this)); }

bool OPticsLine::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  WriteSurfaceRecord(w, Segment);
  w.WriteByte(SkipNextDraw);
  w.WriteByte(Solid);
  w.WriteInt32(SpareInt);
  w.WriteByte(ShowLength);
  WriteReserved(w);
  return true;
}

bool OPticsLine::Load(io::Reader& r) {
  LoadBase(r);
  Segment = ReadSurfaceRecord(r);
  // Same order as Save; unlike the ruler's record this one has no TickSpacing, and Solid stands
  // between the flag and SpareInt.
  SkipNextDraw = r.ReadByte();
  Solid = r.ReadByte();
  SpareInt = r.ReadInt32();
  ShowLength = r.ReadByte();
  ReadReserved(r);
  return true;
}

}  // namespace optics
