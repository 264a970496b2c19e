/*
 * Keeps two shapes drawn point by point in fixed arrays of 500 slots and turns them into pictures,
 * hit tests, tracer surfaces and stored records. Creation runs CreateBegin, then CreateDrag
 * repeatedly, then CreateEnd; the first two append one point per call until the slots run out.
 * Loops and spans over the points go by Count(), which clamps PointCount, so they stay inside the
 * arrays. The reflecting body treats its points as a ring, while the fibre keeps a centre line
 * from which ComputeWalls derives the two walls that drawing, hit testing and tracing then read.
 */
#include "optics/scene/freehand.h"

#include <algorithm>

#include "optics/scene/object_pen.h"
#include "platform/io/stream.h"
#include "platform/sys/interaction.h"

namespace optics {

namespace {

BaseDataStruct At(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

void Tell(const char* message) { sys::Ui().MessageBox(message, "Torvane", sys::Buttons::Ok); }

// Cuts the points to whole pixels. With closed set the first pixel is repeated at the end, so
// three points give four entries and a polyline through them ends where it began; an empty input
// stays empty.
std::vector<gfx::Point> IntPoints(std::span<const BaseDataStruct> points, bool closed) {
  std::vector<gfx::Point> out;
  out.reserve(points.size() + 1);
  for (const BaseDataStruct& p : points) out.push_back({Trunc(p.x), Trunc(p.y)});
  if (closed && !points.empty()) out.push_back(out.front());
  return out;
}

// A count read from a document, held to the slots there are.
int32_t HeldCount(int32_t n) { return std::clamp(n, 0, kMaxFreehandPoints); }

}  // namespace

// --- FitfulObject ----------------------------------------------------------------------

FitfulObject::FitfulObject(gfx::Canvas* canvas) : DrawObjectUnit(canvas, "FitfulObject") {
  // GrabbedHandle doubles as the next free slot while the body is being created, so it has to
  // start at 0 together with PointCount.
  PointCount = 0;
  GrabbedHandle = 0;
  Filled = 1;
  Color = 0x80FFFF;
}

int FitfulObject::Count() const { return std::clamp(PointCount, 0, kMaxFreehandPoints); }

void FitfulObject::Draw(int mode) {
  // A false return means nothing is drawn this time, so no state below may be relied on to have
  // changed.
  if (!StartDraw(mode, SkipNextDraw)) return;
  const std::vector<gfx::Point> pts = IntPoints(Used(), Closed != 0);
  // DrawnPoints is the index of the last point to draw, hence the + 1. A finished ring of 4 points
  // has DrawnPoints 4 and 5 entries in pts, so all 5 are drawn; an open stroke of 4 points has
  // DrawnPoints 3 and draws 4. The min keeps a larger value inside pts.
  const size_t drawn = std::min(static_cast<size_t>(std::max(DrawnPoints, 0)) + 1, pts.size());
  if (drawn == 0) return;
  const std::span<const gfx::Point> path(pts.data(), drawn);
  if (HighQualitySwitch && mode == 2) {
    TGDIPlusCanvas gdi(*Canvas);
    gdi.GetPen().SetWidth(static_cast<float>(LineWidth));
    gdi.GetPen().SetHoldDefaultColor(false);
    gdi.GetPen().SetColor(Color);
    gdi.Brush().Clear = true;
    std::vector<BaseDataStruct> outline;
    // The last entry is left off because on a closed ring it repeats the first point: 5 entries
    // give an outline of 4. The second half of the condition keeps a lone point, which would
    // otherwise be dropped as well.
    for (size_t i = 0; i + 1 < drawn || (i < drawn && drawn == 1); ++i) {
      outline.push_back({static_cast<float>(pts[i].x), static_cast<float>(pts[i].y)});
    }
    gdi.Polygon(outline);
  } else {
    Canvas->Polyline(path);
  }
  // The tint is merged over the outline in a second pass with a clear pen, so that pass adds no
  // edge of its own. It is left out of rubber drawing (mode 1). The pen is put back afterwards;
  // the brush keeps the fill colour.
  if (Filled && mode != 1) {
    const gfx::Pen pen = Canvas->pen;
    Canvas->pen.mode = gfx::PenMode::Merge;
    Canvas->pen.style = gfx::PenStyle::Clear;
    Canvas->brush.style = gfx::BrushStyle::Solid;
    Canvas->brush.color = FillColor;
    Canvas->Polygon(path);
    Canvas->pen = pen;
  }
}

// Marks only the first and last point, although HitTest can grab any vertex while VertexEditing is
// set.
void FitfulObject::DrawHandles() {
  if (Count() == 0) return;
  const BaseDataStruct& first = Vertices[0];
  const BaseDataStruct& last = Vertices[static_cast<size_t>(Count() - 1)];
  DrawHandleSquare({static_cast<float>(Trunc(first.x)), static_cast<float>(Trunc(first.y))});
  DrawHandleSquare({static_cast<float>(Trunc(last.x)), static_cast<float>(Trunc(last.y))});
}

// A vertex wins over the body: with VertexEditing set, the first vertex within reach is stored in
// GrabbedHandle for MoveBy mode 1 and returned as a handle. Otherwise GrabbedHandle stays -1 and
// only the inside of the ring counts.
int FitfulObject::HitTest(int x, int y) {
  GrabbedHandle = -1;
  int result = PointInPolygon(x, y, Used()) ? kHitBody : kHitNone;
  if (VertexEditing) {
    const BaseDataStruct m = At(x, y);
    for (int i = 0; i < Count(); ++i) {
      if (PointDistance(m, Vertices[static_cast<size_t>(i)]) < HandleSize / 2) {
        GrabbedHandle = i;
        return kHitHandle;
      }
    }
  }
  return result;
}

bool FitfulObject::IntersectsRect(float x1, float y1, float x2, float y2) {
  return PolygonIntersectsRect(Trunc(x1), Trunc(y1), Trunc(x2), Trunc(y2), Used());
}

// Writes at GrabbedHandle and advances it in step with PointCount. The constructor leaves both at
// 0; after a HitTest that grabbed nothing the index is -1, and the call then ends in the message
// without storing a point.
void FitfulObject::CreateBegin(int x, int y) {
  if (GrabbedHandle < 0 || GrabbedHandle >= kMaxFreehandPoints) {
    Tell(kMsgBodyFull);
    return;
  }
  Vertices[static_cast<size_t>(GrabbedHandle)] = At(x, y);
  ++GrabbedHandle;
  ++PointCount;
}

void FitfulObject::CreateDrag(int x, int y) {
  // The old stroke is drawn once with its own points before the new point is added, then the
  // longer stroke is drawn below. Both calls need DrawnPoints at Count() - 1 and Closed at 0, so
  // the rubber line never runs back to the start.
  DrawnPoints = Count() - 1;
  Closed = 0;
  Draw(1);
  if (Count() >= kMaxFreehandPoints || GrabbedHandle < 0 || GrabbedHandle >= kMaxFreehandPoints) {
    Tell(kMsgBodyFull);
    return;
  }
  Vertices[static_cast<size_t>(GrabbedHandle)] = At(x, y);
  ++GrabbedHandle;
  ++PointCount;
  DrawnPoints = Count() - 1;
  Draw(1);
}

void FitfulObject::CreateEnd(int, int) {
  Canvas->pen.mode = gfx::PenMode::Copy;
  Canvas->pen.color = RubberColor;
  Canvas->pen.width = LineWidth;
  // The open stroke is drawn in rubber mode first, then the ring is closed and drawn in its final
  // form. Closed and DrawnPoints must both change before Draw(2), or the closing edge would be
  // missing.
  Closed = 0;
  Draw(1);
  Closed = 1;
  DrawnPoints = Count();
  Draw(2);
  DrawHandles();
}

// Emits one mirror per edge, n in all. For 4 points the edges are 0-1, 1-2, 2-3 and then 0-3: the
// closing edge runs from the first point to the last, not the other way round.
void FitfulObject::GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) {
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    const BaseDataStruct& a = i < n - 1 ? Vertices[static_cast<size_t>(i)] : Vertices[0];
    const BaseDataStruct& b = i < n - 1 ? Vertices[static_cast<size_t>(i + 1)] : Vertices[static_cast<size_t>(n - 1)];
    DrawObjectLineDataStruct s = MakeLine(a, b);
    s.serial = TakeSurfaceSerial();
    s.SurfaceType = kReflecting;
    s.orientation = 3;
    out.push_back(s);
  }
}

ObjectPtr FitfulObject::CloneOffset(int dx, int dy) { return CloneDisplaced(*this, dx, dy); }

// The meaning of x and y depends on the mode: a new position for the grabbed vertex in 1, the
// pointer position of a drag of the whole body in 2, a ready offset in 3. A drag that moved
// something also restores the closed ring for the next Draw.
void FitfulObject::MoveBy(int mode, int x, int y) {
  if (mode == 1) {
    if (GrabbedHandle >= 0 && GrabbedHandle < Count()) Vertices[static_cast<size_t>(GrabbedHandle)] = At(x, y);
  } else if (mode == 2) {
    if (DragPoints(Used(), x, y)) {
      DrawnPoints = Count();
      Closed = 1;
    }
  } else if (mode == 3) {
    OffsetPoints(Used(), x, y);
  }
}

bool FitfulObject::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  // The full array of 500 slots is written whatever the count, so the record has a fixed length
  // and the count can follow later. Load reads the fields in exactly this order.
  WritePoints(w, Vertices);
  w.WriteInt32(DrawnPoints);
  w.WriteByte(Closed);
  w.WriteByte(VertexEditing);
  w.WriteByte(SkipNextDraw);
  w.WriteInt32(PointCount);
  WriteReserved(w);
  return true;
}

bool FitfulObject::Load(io::Reader& r) {
  LoadBase(r);
  ReadPoints(r, Vertices);
  DrawnPoints = r.ReadInt32();
  Closed = r.ReadByte();
  VertexEditing = r.ReadByte();
  SkipNextDraw = r.ReadByte();
  // The count is clamped before DrawnPoints, which is then held to it. A stored count of 700
  // becomes 500 and a negative one becomes 0.
  PointCount = HeldCount(r.ReadInt32());
  DrawnPoints = std::clamp(DrawnPoints, 0, PointCount);
  ReadReserved(r);
  return true;
}

// --- RayFibre ------------------------------------------------------------------------------

RayFibre::RayFibre(gfx::Canvas* canvas) : DrawObjectUnit(canvas, "RayFibre") {
  PointCount = 0;
  GrabbedHandle = 0;
  Filled = 1;
}

int RayFibre::Count() const { return std::clamp(PointCount, 0, kMaxFreehandPoints); }

// Offsets each centre point by half the diameter to both sides: with Diameter 10 the walls lie 5
// px away, W2 at angle + 90 and W1 at angle - 90. The last point has no segment leaving it and
// borrows the one before, so with n = 4 point 3 uses segment 2-3. Fewer than two points have no
// direction, and the walls are left as they were.
void RayFibre::ComputeWalls() {
  const int n = Count();
  if (n < 2) return;
  const float r = Diameter * 0.5f;
  for (int i = 0; i < n; ++i) {
    const size_t a = static_cast<size_t>(i < n - 1 ? i : n - 2);
    const float angle = LineAngle(C[a], C[a + 1]);
    W2[static_cast<size_t>(i)] = PointAtAngle(C[static_cast<size_t>(i)], angle + 90, r);
    W1[static_cast<size_t>(i)] = PointAtAngle(C[static_cast<size_t>(i)], angle - 90, r);
  }
}

// Draws the walls as last computed, so ComputeWalls must have run after any change to C. A fibre
// with a single point draws nothing.
void RayFibre::Draw(int mode) {
  const int n = Count();
  if (n < 2) return;
  SetDrawPen(mode);
  const size_t un = static_cast<size_t>(n);
  const std::vector<gfx::Point> c = IntPoints(std::span(C).first(un), false);
  const std::vector<gfx::Point> w1 = IntPoints(std::span(W1).first(un), false);
  const std::vector<gfx::Point> w2 = IntPoints(std::span(W2).first(un), false);
  // Sets the thin dotted pen for the centre line and then restores width and style, because the
  // walls may be drawn straight after it with the same pen.
  auto centre_line = [&] {
    Canvas->pen.width = 1;
    Canvas->pen.style = gfx::PenStyle::Dot;
    Canvas->Polyline(std::span<const gfx::Point>(c));
    Canvas->pen.width = LineWidth;
    Canvas->pen.style = gfx::PenStyle::Solid;
  };
  if (HighQualitySwitch && mode == 2) {
    {
      // The pen object lives in its own block so that it is gone before centre_line draws on the
      // canvas directly.
      ObjectPen pen(*Canvas, mode, LineWidth, Color);
      for (size_t i = 0; i + 1 < un; ++i) {
        for (const auto* wall : {&w1, &w2}) {
          pen.Line({static_cast<float>((*wall)[i].x), static_cast<float>((*wall)[i].y)},
                   {static_cast<float>((*wall)[i + 1].x), static_cast<float>((*wall)[i + 1].y)});
        }
      }
    }
    centre_line();
    return;
  }
  centre_line();
  Canvas->Polyline(std::span<const gfx::Point>(w1));
  Canvas->Polyline(std::span<const gfx::Point>(w2));
}

void RayFibre::DrawHandles() {
  const int n = Count();
  if (n == 0) return;
  DrawHandleSquare(C[0]);
  DrawHandleSquare(C[static_cast<size_t>(n - 1)]);
}

// Only the three lines themselves count as the body; a click between a wall and the centre line
// misses. With PointEdit set a centre point in reach overrides the body hit.
int RayFibre::HitTest(int x, int y) {
  GrabbedHandle = -1;
  int result = kHitNone;
  const BaseDataStruct m = At(x, y);
  const int n = Count();
  for (int j = 0; j + 1 < n && result == kHitNone; ++j) {
    const size_t a = static_cast<size_t>(j), b = a + 1;
    if (IsOnSegment(m, W1[a], W1[b], 0.5f) || IsOnSegment(m, W2[a], W2[b], 0.5f) ||
        IsOnSegment(m, C[a], C[b], 0.5f)) {
      result = kHitBody;
    }
  }
  if (PointEdit) {
    for (int i = 0; i < n; ++i) {
      if (PointDistance(m, C[static_cast<size_t>(i)]) < HandleSize / 2) {
        GrabbedHandle = i;
        return kHitHandle;
      }
    }
  }
  return result;
}

bool RayFibre::IntersectsRect(float x1, float y1, float x2, float y2) {
  const int n = Count();
  for (int i = 0; i + 1 < n; ++i) {
    const size_t a = static_cast<size_t>(i), b = a + 1;
    if (SegmentPointsCrossRect(W1[a], W1[b], x1, y1, x2, y2) || SegmentPointsCrossRect(W2[a], W2[b], x1, y1, x2, y2) ||
        IsInBox(W2[a], x1, y1, x2, y2) || IsInBox(W1[a], x1, y1, x2, y2)) {
      return true;
    }
  }
  return false;
}

void RayFibre::CreateBegin(int x, int y) {
  if (Count() >= kMaxFreehandPoints) {
    Tell(kMsgFibreFull);
    return;
  }
  // The clamped count is both the slot to write and the base of the new count, so PointCount and
  // the stored points stay in step. GrabbedHandle plays no part here, unlike in the reflecting
  // body.
  C[static_cast<size_t>(Count())] = At(x, y);
  PointCount = Count() + 1;
}

void RayFibre::CreateDrag(int x, int y) {
  Draw(1);
  if (Count() >= kMaxFreehandPoints) {
    Tell(kMsgFibreFull);
    return;
  }
  C[static_cast<size_t>(Count())] = At(x, y);
  PointCount = Count() + 1;
  // The walls must be rebuilt between storing the point and drawing: the new point has no wall
  // points yet, and the former last point now takes its direction from the new segment.
  ComputeWalls();
  Draw(1);
}

void RayFibre::CreateEnd(int, int) {
  ComputeWalls();
  DrawHandles();
}

// Hands out the walls only, leaving both fibre ends open: 4 points give 3 + 3 surfaces. W1 is
// walked forwards and W2 backwards, so the core lies on the same side of both walls as seen along
// their direction.
void RayFibre::GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) {
  const int n = Count();
  auto wall = [&](const BaseDataStruct& a, const BaseDataStruct& b) {
    DrawObjectLineDataStruct s = MakeLine(a, b);
    s.serial = TakeSurfaceSerial();
    s.SurfaceType = kRefracting;
    s.index = Index;
    out.push_back(s);
  };
  for (int i = 0; i + 1 < n; ++i) wall(W1[static_cast<size_t>(i)], W1[static_cast<size_t>(i + 1)]);
  for (int i = 0; i + 1 < n; ++i) wall(W2[static_cast<size_t>(i + 1)], W2[static_cast<size_t>(i)]);
}

ObjectPtr RayFibre::CloneOffset(int dx, int dy) { return CloneDisplaced(*this, dx, dy); }

void RayFibre::MoveBy(int mode, int x, int y) {
  const size_t n = static_cast<size_t>(Count());
  if (mode == 1) {
    if (GrabbedHandle < 0 || GrabbedHandle >= Count()) return;
    BaseDataStruct& p = C[static_cast<size_t>(GrabbedHandle)];
    if (p == At(x, y)) return;
    p = At(x, y);
    // The walls follow the centre line at once.
    ComputeWalls();
    return;
  }
  if (mode == 2) {
    // Turns the pointer position into the step since the last call. With DragOrigin at (100, 50)
    // and the pointer at (103, 48) the step is (3, -2); x and y are then reused as that offset, so
    // modes 2 and 3 share the code below.
    const int dx = Trunc(x - DragOrigin.x), dy = Trunc(y - DragOrigin.y);
    if (dx == 0 && dy == 0) return;
    DragOrigin = At(x, y);
    x = dx;
    y = dy;
  } else if (mode != 3) {
    return;
  }
  // Centre line and walls take the same offset, which keeps their distance without another
  // ComputeWalls.
  OffsetPoints(std::span(C).first(n), x, y);
  OffsetPoints(std::span(W1).first(n), x, y);
  OffsetPoints(std::span(W2).first(n), x, y);
}

bool RayFibre::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  WritePoints(w, C);
  w.WriteFloat32(Diameter);
  WritePoints(w, W1);
  WritePoints(w, W2);
  w.WriteFloat32(Index);
  w.WriteByte(PointEdit);
  w.WriteByte(SpareFlag);
  w.WriteInt32(PointCount);
  WriteReserved(w);
  return true;
}

bool RayFibre::Load(io::Reader& r) {
  LoadBase(r);
  ReadPoints(r, C);
  Diameter = ReadFiniteFloat(r);
  // The walls come from the record as stored; they are not recomputed from C and Diameter here.
  ReadPoints(r, W1);
  ReadPoints(r, W2);
  Index = r.ReadFloat32();
  PointEdit = r.ReadByte();
  SpareFlag = r.ReadByte();
  PointCount = HeldCount(r.ReadInt32());
  ReadReserved(r);
  return true;
}

}  // namespace optics
