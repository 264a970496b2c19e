/*
 * Gives two straight-sided glass bodies a common way to be drawn, hit, dragged and traced, working
 * only through the vertex span that each supplies. CreateBegin fixes the first vertex, and
 * CreateDrag and CreateEnd derive the others from it and the pointer, so that order must be kept.
 * GetSurfaces picks a point inside the body and passes it with every edge to Face, which settles
 * the direction. The prism's vertices move freely once it exists, while the block's corners are
 * moved together so that it stays an upright rectangle.
 */
#include "optics/scene/glass.h"

#include <algorithm>

#include "optics/scene/object_pen.h"
#include "platform/io/stream.h"

namespace optics {

namespace {
BaseDataStruct At(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }
}  // namespace

GlassPolygon::GlassPolygon(gfx::Canvas* canvas, const char* class_name) : DrawObjectUnit(canvas, class_name) {
  Color = 0xFFFF80;
  FillColor = 0xFFDAC4;
}

// Draws the vertices as a ring with the first point repeated, so the polyline closes. The smooth
// variant takes the unrounded vertices instead, and only when smooth_outline_ is set, which the
// prism's constructor does.
void GlassPolygon::Draw(int mode) {
  if (!StartDraw(mode, SkipNextDraw)) return;
  const std::span<BaseDataStruct> v = Vertices();
  const std::vector<IntPoint> ring = ToIntPoints(v, true);
  std::vector<gfx::Point> pts;
  for (const IntPoint& p : ring) pts.push_back({p.x, p.y});
  if (HighQualitySwitch && mode == 2 && smooth_outline_) {
    TGDIPlusCanvas gdi(*Canvas);
    gdi.GetPen().SetWidth(static_cast<float>(LineWidth));
    gdi.GetPen().SetHoldDefaultColor(false);
    gdi.GetPen().SetColor(Color);
    gdi.Brush().Clear = true;
    gdi.Polygon(v);
  } else {
    Canvas->Polyline(std::span<const gfx::Point>(pts));
  }
  // The tint goes on as a second polygon with a clear pen in merge mode, and not during rubber
  // drawing. The saved pen is restored so that the caller finds the outline's settings again.
  if (Filled && mode != 1) {
    const gfx::Pen pen = Canvas->pen;
    Canvas->pen.mode = gfx::PenMode::Merge;
    Canvas->pen.style = gfx::PenStyle::Clear;
    Canvas->brush.style = gfx::BrushStyle::Solid;
    Canvas->brush.color = FillColor;
    Canvas->Polygon(std::span<const gfx::Point>(pts));
    Canvas->pen = pen;
  }
}

void GlassPolygon::DrawHandles() {
  for (const BaseDataStruct& p : Vertices()) DrawHandleSquare({static_cast<float>(Trunc(p.x)), static_cast<float>(Trunc(p.y))});
}

// A vertex within reach beats the body, and the lowest index wins when two are close together.
// GrabbedHandle is then the vertex index that MoveBy mode 1 uses; it is -1 after any other result.
int GlassPolygon::HitTest(int x, int y) {
  GrabbedHandle = -1;
  const std::span<BaseDataStruct> v = Vertices();
  int result = PointInPolygon(x, y, v) ? kHitBody : kHitNone;
  const BaseDataStruct m = At(x, y);
  for (size_t i = 0; i < v.size(); ++i) {
    if (PointDistance(m, v[i]) < HandleSize / 2) {
      GrabbedHandle = static_cast<int32_t>(i);
      return kHitHandle;
    }
  }
  return result;
}

bool GlassPolygon::IntersectsRect(float x1, float y1, float x2, float y2) {
  return PolygonIntersectsRect(Trunc(x1), Trunc(y1), Trunc(x2), Trunc(y2), Vertices());
}

ObjectPtr GlassPolygon::CloneOffset(int dx, int dy) { return CloneDisplaced(*this, dx, dy); }

// In mode 2 x and y are the pointer position, in mode 3 a ready offset. Mode 1 is left to the
// derived classes, because moving one vertex follows different rules in each.
void GlassPolygon::DragAll(int mode, int x, int y) {
  if (mode == 2) DragPoints(Vertices(), x, y);
  if (mode == 3) OffsetPoints(Vertices(), x, y);
}

DrawObjectLineDataStruct GlassPolygon::Face(const BaseDataStruct& a, const BaseDataStruct& b,
                                            const BaseDataStruct& inside) const {
  DrawObjectLineDataStruct edge = MakeLine(a, b);
  // Reversing the edge puts the inside point on its other side, so callers may name the two ends
  // in either order.
  if (SideOfSegment(edge, inside) == 1) edge = MakeLine(b, a);
  edge.SurfaceType = kRefracting;
  edge.index = Index;
  return CopySurface(edge);
}

// --- ThreePrism -------------------------------------------------------------------

ThreePrism::ThreePrism(gfx::Canvas* canvas) : GlassPolygon(canvas, "ThreePrism") {
  PointCount = 3;
  smooth_outline_ = true;
}

void ThreePrism::CreateBegin(int x, int y) { V[0] = At(x, y); }

void ThreePrism::CreateDrag(int x, int y) {
  Draw(1);
  V[1] = At(x, y);
  // The third vertex mirrors the pointer about the vertical line through V[0]. With V[0] at (100,
  // 50) and the pointer at (130, 90) it lands at (70, 90), which gives an isosceles prism with a
  // level base. This symmetry holds only during creation.
  V[2] = {2 * V[0].x - x, static_cast<float>(y)};
  Draw(1);
}

void ThreePrism::CreateEnd(int x, int y) {
  Canvas->pen.mode = gfx::PenMode::Copy;
  Canvas->pen.color = RubberColor;
  Canvas->pen.width = LineWidth;
  V[1] = At(x, y);
  V[2] = {2 * V[0].x - x, static_cast<float>(y)};
  DrawHandles();
}

void ThreePrism::GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) {
  // Halfway between V[2] and the middle of the opposite edge is inside any triangle that is not
  // flat. For (0, 0), (10, 20), (-10, 20) the edge's middle is (5, 10) and the point is (-2.5,
  // 15).
  const BaseDataStruct g = Midpoint(V[2], Midpoint(V[0], V[1]));
  out.push_back(Face(V[0], V[1], g));
  out.push_back(Face(V[1], V[2], g));
  out.push_back(Face(V[0], V[2], g));
}

ObjectPtr ThreePrism::Clone() const { return ObjectPtr(new ThreePrism(*this)); }

void ThreePrism::MoveBy(int mode, int x, int y) {
  if (mode == 1) {
    if (GrabbedHandle >= 0 && GrabbedHandle < 3) V[GrabbedHandle] = At(x, y);
    return;
  }
  DragAll(mode, x, y);
}

bool ThreePrism::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  WritePoints(w, V);
  w.WriteFloat32(Index);
  w.WriteByte(SkipNextDraw);
  WriteReserved(w);
  return true;
}

bool ThreePrism::Load(io::Reader& r) {
  LoadBase(r);
  ReadPoints(r, V);
  Index = r.ReadFloat32();
  SkipNextDraw = r.ReadByte();
  ReadReserved(r);
  return true;
}

// --- FourPrism ---------------------------------------------------------------------

FourPrism::FourPrism(gfx::Canvas* canvas) : GlassPolygon(canvas, "FourPrism") { PointCount = 4; }

// Builds the rectangle from P[0] and its opposite corner, so P[0] must be set first. With P[0] at
// (10, 20) and the corner at (50, 60), P[1] becomes (50, 20) and P[3] becomes (10, 60).
void FourPrism::SetCorner2(float x, float y) {
  P[2] = {x, y};
  P[1] = {x, P[0].y};
  P[3] = {P[0].x, y};
}

void FourPrism::CreateBegin(int x, int y) { P[0] = At(x, y); }

void FourPrism::CreateDrag(int x, int y) {
  Draw(1);
  SetCorner2(static_cast<float>(x), static_cast<float>(y));
  Draw(1);
}

void FourPrism::CreateEnd(int x, int y) {
  SetCorner2(static_cast<float>(x), static_cast<float>(y));
  DrawHandles();
}

void FourPrism::GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) {
  // The middle of the diagonal is the centre as long as the corners form a rectangle, which
  // SetCorner2 and MoveBy maintain.
  const BaseDataStruct c = Midpoint(P[0], P[2]);
  out.push_back(Face(P[0], P[1], c));
  out.push_back(Face(P[1], P[2], c));
  out.push_back(Face(P[2], P[3], c));
  out.push_back(Face(P[0], P[3], c));
}

ObjectPtr FourPrism::Clone() const { return ObjectPtr(new FourPrism(*this)); }

void FourPrism::MoveBy(int mode, int x, int y) {
  if (mode != 1) {
    DragAll(mode, x, y);
    return;
  }
  const int g = GrabbedHandle;
  if (g < 0 || g > 3) return;
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  if (P[g].x == fx && P[g].y == fy) return;
  P[g] = {fx, fy};
  // A corner shares its x with one neighbour and its y with the other, and both must follow to
  // keep the sides upright. Dragging corner 0 to (12, 25) sets P[3].x to 12 and P[1].y to 25,
  // while the opposite corner P[2] stays put.
  switch (g) {
    case 0:
      P[3].x = fx;
      P[1].y = fy;
      break;
    case 1:
      P[2].x = fx;
      P[0].y = fy;
      break;
    case 2:
      P[1].x = fx;
      P[3].y = fy;
      break;
    default:
      P[0].x = fx;
      P[2].y = fy;
      break;
  }
}

bool FourPrism::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  // The four corners are stored as they are, and Load takes them back without rebuilding P[1] and
  // P[3] from the diagonal. Both methods must keep the same field order.
  WritePoints(w, P);
  w.WriteFloat32(Index);
  w.WriteByte(SkipNextDraw);
  WriteReserved(w);
  return true;
}

bool FourPrism::Load(io::Reader& r) {
  LoadBase(r);
  ReadPoints(r, P);
  Index = r.ReadFloat32();
  SkipNextDraw = r.ReadByte();
  ReadReserved(r);
  return true;
}

}  // namespace optics
