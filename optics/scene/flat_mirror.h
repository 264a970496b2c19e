#pragma once
// The plane mirror: a reflecting segment drawn with eleven hatch strokes on
// its back (the left-hand side of end 1 -> end 2).
#include <array>

#include "optics/scene/draw_object_unit.h"

namespace optics {

class FlatMirror : public DrawObjectUnit {
 public:
  explicit FlatMirror(gfx::Canvas* canvas);
  BaseDataStruct Points[2];
  // Stored after the end points, not interpreted.
  std::array<int32_t, 6> SpareWords{};
  uint8_t SkipNextDraw = 1;

  void Draw(int mode) override;
  void DrawHandles() override;
  int HitTest(int x, int y) override;
  bool IntersectsRect(float x1, float y1, float x2, float y2) override;
  void CreateBegin(int x, int y) override;
  void CreateDrag(int x, int y) override;
  void CreateEnd(int x, int y) override;
  void GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) override;
  ObjectPtr Clone() const override;
  ObjectPtr CloneOffset(int dx, int dy) override;
  void MoveBy(int mode, int x, int y) override;
  bool Save(io::Writer& w) const override;
  bool Load(io::Reader& r) override;
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;
};

// The hit test of a two-point object: a handle within HandleSize / 2 of an
// end (end 1 first), the body when the point lies within 0.5 px of the path.
int HitTestTwoPoints(DrawObjectUnit& o, const BaseDataStruct& p1, const BaseDataStruct& p2, int x, int y);
// A control point in the rectangle, or the segment across one of its sides.
bool SegmentIntersectsRect(const BaseDataStruct& p1, const BaseDataStruct& p2, float x1, float y1, float x2,
                           float y2);

}  // namespace optics
