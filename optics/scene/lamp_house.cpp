/*
 * Derives up to ten parallel lines from one template ray and uses them both for drawing and as
 * rays appended to a caller's list. The template's start and direction are both points, and the
 * other lines are worked out from them on each call, so editing or moving those two points carries
 * the whole beam along. The shared base handles drawing, creation, hit tests and moves; one
 * derived kind emits one ray per line, the other seven with separate colours and index factors.
 * Creation runs begin, drag, end, because the drag relies on the pen set at the beginning.
 */
#include "optics/scene/lamp_house.h"

#include <algorithm>

#include "optics/scene/flat_mirror.h"
#include "optics/scene/object_pen.h"
#include "platform/io/stream.h"

namespace optics {

namespace {
constexpr int kMaxLines = 10;
}

ParallelBeam::ParallelBeam(gfx::Canvas* canvas, const char* class_name) : DrawObjectUnit(canvas, class_name) {
  PointCount = 2;
  Color = 255;
}

// Clamps on reading and leaves RayCount itself alone: 0 gives one line, 50 gives ten.
int ParallelBeam::Lines() const { return std::clamp(RayCount, 1, kMaxLines); }

BaseDataStruct ParallelBeam::LineStart(int i) const {
  if (i == 0) return RayTemplate.start;
  return PointAtAngle(RayTemplate.start, LineAngle(RayTemplate.start, RayTemplate.direction) + 90, i * RaySpacing);
}

BaseDataStruct ParallelBeam::LineEnd(int i) const {
  if (i == 0) return RayTemplate.direction;
  return PointAtAngle(RayTemplate.direction, LineAngle(RayTemplate.start, RayTemplate.direction) + 90,
                      i * RaySpacing);
}

void ParallelBeam::Draw(int mode) {
  if (!StartDraw(mode, SkipNextDraw)) return;
  const float a = LineAngle(RayTemplate.start, RayTemplate.direction);
  ObjectPen pen(*Canvas, mode, LineWidth, Color);
  for (int i = 0; i < Lines(); ++i) {
    pen.Line(LineStart(i), LineEnd(i));
    pen.ArrowHead(LineEnd(i), a);
  }
}

void ParallelBeam::DrawHandleSquares() {
  DrawHandleSquare(RayTemplate.start);
  DrawHandleSquare(RayTemplate.direction);
}

void ParallelBeam::DrawHandles() { DrawHandleSquares(); }

// Only the template line's two points are passed on; the shifted lines take no part.
int ParallelBeam::HitTest(int x, int y) { return HitTestTwoPoints(*this, RayTemplate.start, RayTemplate.direction, x, y); }

bool ParallelBeam::IntersectsRect(float x1, float y1, float x2, float y2) {
  return SegmentIntersectsRect(RayTemplate.start, RayTemplate.direction, x1, y1, x2, y2);
}

void ParallelBeam::CreateBegin(int x, int y) {
  RayTemplate.start = {static_cast<float>(x), static_cast<float>(y)};
  Canvas->pen.mode = gfx::PenMode::Xor;
  Canvas->pen.color = RubberColor;
  Canvas->pen.width = LineWidth;
}

void ParallelBeam::CreateDrag(int x, int y) {
  // Under Xor, drawing the same lines twice restores the background. This call removes the old
  // lines, so the end point must change only after it.
  Draw(1);
  RayTemplate.direction = {static_cast<float>(x), static_cast<float>(y)};
  Draw(1);
}

void ParallelBeam::CreateEnd(int x, int y) {
  // Leaves Xor so that later drawing replaces pixels instead of inverting them.
  Canvas->pen.mode = gfx::PenMode::Copy;
  Canvas->pen.color = RubberColor;
  Canvas->pen.width = LineWidth;
  RayTemplate.direction = {static_cast<float>(x), static_cast<float>(y)};
  DrawHandles();
}

ObjectPtr ParallelBeam::CloneOffset(int dx, int dy) { return CloneDisplaced(*this, dx, dy); }

void ParallelBeam::MoveBy(int mode, int x, int y) {
  BaseDataStruct* points[2] = {&RayTemplate.start, &RayTemplate.direction};
  if (mode == 1) {
    // Handle 0 is the start and 1 the direction point; other values are ignored because they would
    // index past the array.
    if (GrabbedHandle == 0 || GrabbedHandle == 1) *points[GrabbedHandle] = {static_cast<float>(x), static_cast<float>(y)};
    return;
  }
  // The helpers work on an array, so both points are copied out and written back; an unknown mode
  // writes them back unchanged.
  BaseDataStruct pq[2] = {RayTemplate.start, RayTemplate.direction};
  if (mode == 2) {
    DragPoints(pq, x, y);
  } else if (mode == 3) {
    OffsetPoints(pq, x, y);
  }
  RayTemplate.start = pq[0];
  RayTemplate.direction = pq[1];
}

// --- LampHouse -------------------------------------------------------------------

LampHouse::LampHouse(gfx::Canvas* canvas) : ParallelBeam(canvas, "LampHouse") {}

// Appends without clearing the list. Each ray starts as a copy of the template, and only its end
// points are replaced.
void LampHouse::GetRays(std::vector<DrawBaseRayDataStruct>& out) {
  for (int i = 0; i < Lines(); ++i) {
    DrawBaseRayDataStruct r = RayTemplate;
    r.start = LineStart(i);
    r.direction = LineEnd(i);
    out.push_back(CopyRay(r));
  }
}

ObjectPtr LampHouse::Clone() const { return ObjectPtr(new LampHouse(*this)); }

bool LampHouse::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  WriteRayRecord(w, RayTemplate);
  w.WriteInt32(RayCount);
  w.WriteFloat32(RaySpacing);
  w.WriteByte(SkipNextDraw);
  WriteReserved(w);
  return true;
}

bool LampHouse::Load(io::Reader& r) {
  LoadBase(r);
  RayTemplate = ReadRayRecord(r);
  // A stored count outside 1 to 10 is corrected here, while Save writes the field as it stands.
  RayCount = std::clamp(r.ReadInt32(), 1, kMaxLines);
  RaySpacing = ReadFiniteFloat(r);
  SkipNextDraw = r.ReadByte();
  ReadReserved(r);
  return true;
}

// --- ComplexlH ---------------------------------------------------------------------

ComplexlH::ComplexlH(gfx::Canvas* canvas) : ParallelBeam(canvas, "ComplexlH") {
  RayTemplate.merge = 1;
  RayTemplate.index_factor = IndexFactors[0];
}

// Adds the template line and an open arrow head to the squares. The strokes are 10 long and turned
// 150 degrees either way, so they point back at 30 degrees to the line.
void ComplexlH::DrawHandles() {
  Canvas->pen.width = LineWidth;
  Canvas->pen.style = gfx::PenStyle::Solid;
  Canvas->pen.color = FrameColor;
  Canvas->pen.mode = gfx::PenMode::Copy;
  PlainLine(*Canvas, RayTemplate.start, RayTemplate.direction);
  const float a = LineAngle(RayTemplate.start, RayTemplate.direction);
  PlainLine(*Canvas, RayTemplate.direction, PointAtAngle(RayTemplate.direction, a + 150, 10));
  PlainLine(*Canvas, RayTemplate.direction, PointAtAngle(RayTemplate.direction, a - 150, 10));
  DrawHandleSquares();
}

void ComplexlH::GetRays(std::vector<DrawBaseRayDataStruct>& out) {
  for (int i = 0; i < Lines(); ++i) {
    DrawBaseRayDataStruct line = RayTemplate;
    line.start = LineStart(i);
    line.direction = LineEnd(i);
    out.push_back(CopyRay(line));
    // Starts at 1 because the line pushed above stands for band 0 with the template's own colour
    // and factor. Ten lines thus yield 70 rays.
    for (int k = 1; k < 7; ++k) {
      DrawBaseRayDataStruct band = line;
      band.merge = 1;
      band.color = BandColors[k];
      band.index_factor = IndexFactors[k];
      out.push_back(CopyRay(band));
    }
  }
}

ObjectPtr ComplexlH::Clone() const { return ObjectPtr(new ComplexlH(*this)); }

bool ComplexlH::Save(io::Writer& w) const {
  DrawObjectUnit::Save(w);
  WriteRayRecord(w, RayTemplate);
  w.WriteInt32(RayCount);
  w.WriteFloat32(RaySpacing);
  // Both arrays are written whole without a length, so resizing either changes the record layout
  // and Load must follow the same order.
  for (int32_t c : BandColors) w.WriteInt32(c);
  for (float f : IndexFactors) w.WriteFloat32(f);
  w.WriteByte(SkipNextDraw);
  WriteReserved(w);
  return true;
}

bool ComplexlH::Load(io::Reader& r) {
  LoadBase(r);
  RayTemplate = ReadRayRecord(r);
  RayCount = std::clamp(r.ReadInt32(), 1, kMaxLines);
  RaySpacing = ReadFiniteFloat(r);
  for (int32_t& c : BandColors) c = r.ReadInt32();
  for (float& f : IndexFactors) f = r.ReadFloat32();
  SkipNextDraw = r.ReadByte();
  ReadReserved(r);
  return true;
}

}  // namespace optics
