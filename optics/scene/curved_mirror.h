#pragma once
// Spherical mirrors: a reflecting arc with hatch strokes on its back (outside
// the circle for ConcaveMirror, inside for ConvexityMirror), a line from the
// centre through the middle of the arc and a dot at the centre.
#include "optics/scene/draw_object_unit.h"

namespace optics {

class CurvedMirror : public DrawObjectUnit {
 public:
  BaseDataStruct End1, End2, Centre;
  float Radius = 0;
  float StartAngle = -60, EndAngle = 60, Sweep = 120;
  uint32_t SpareIndex = 0;
  uint8_t SkipNextDraw = 1;

  // End points from the centre, radius and angles.
  void UpdateEnds();
  // The end of the centre line, 40 px beyond the middle of the arc.
  BaseDataStruct AxisEnd() const;
  DrawObjectLineDataStruct ArcRecord() const;

  void Draw(int mode) override;
  void DrawHandles() override;
  int HitTest(int x, int y) override;
  bool IntersectsRect(float x1, float y1, float x2, float y2) override;
  void CreateBegin(int x, int y) override;
  void CreateDrag(int x, int y) override;
  void CreateEnd(int x, int y) override;
  void GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) override;
  ObjectPtr CloneOffset(int dx, int dy) override;
  void MoveBy(int mode, int x, int y) override;
  bool Save(io::Writer& w) const override;
  bool Load(io::Reader& r) override;
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;

 protected:
  CurvedMirror(gfx::Canvas* canvas, const char* class_name, int32_t orientation);
  int32_t orientation_;
};

class ConcaveMirror : public CurvedMirror {
 public:
  explicit ConcaveMirror(gfx::Canvas* canvas) : CurvedMirror(canvas, "ConcaveMirror", 1) {}
  ObjectPtr Clone() const override { return ObjectPtr(new ConcaveMirror(*this)); }
};

class ConvexityMirror : public CurvedMirror {
 public:
  explicit ConvexityMirror(gfx::Canvas* canvas) : CurvedMirror(canvas, "ConvexityMirror", 2) {}
  ObjectPtr Clone() const override { return ObjectPtr(new ConvexityMirror(*this)); }
};

// Is the direction angle on the arc from start counter-clockwise to end?
bool AngleOnArc(float a, float start, float end);

}  // namespace optics
