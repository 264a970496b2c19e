#pragma once
// Glass bodies with straight faces: the triangular prism and the
// rectangular glass block. Each hands the tracer its edges as refracting
// surfaces, directed so that the glass lies on their left-hand side.
#include <array>

#include "optics/scene/draw_object_unit.h"

namespace optics {

// The common part: a closed outline through the vertices, an optional
// merged tint, handles on the vertices, inside-or-handle hit test, region
// band test.
class GlassPolygon : public DrawObjectUnit {
 public:
  float Index = 1.3f;
  uint8_t SkipNextDraw = 1;

  void Draw(int mode) override;
  void DrawHandles() override;
  int HitTest(int x, int y) override;
  bool IntersectsRect(float x1, float y1, float x2, float y2) override;
  ObjectPtr CloneOffset(int dx, int dy) override;

 protected:
  GlassPolygon(gfx::Canvas* canvas, const char* class_name);
  virtual std::span<BaseDataStruct> Vertices() = 0;
  // The prism's outline has a smooth variant; the block's has none.
  bool smooth_outline_ = false;
  void DragAll(int mode, int x, int y);
  // A refracting surface along a -> b, turned so that inside lies on its left.
  DrawObjectLineDataStruct Face(const BaseDataStruct& a, const BaseDataStruct& b, const BaseDataStruct& inside) const;
};

class ThreePrism : public GlassPolygon {
 public:
  explicit ThreePrism(gfx::Canvas* canvas);
  std::array<BaseDataStruct, 3> V{};

  void CreateBegin(int x, int y) override;
  void CreateDrag(int x, int y) override;
  void CreateEnd(int x, int y) override;
  void GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) override;
  ObjectPtr Clone() const override;
  void MoveBy(int mode, int x, int y) override;
  bool Save(io::Writer& w) const override;
  bool Load(io::Reader& r) override;
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;

 protected:
  std::span<BaseDataStruct> Vertices() override { return V; }
};

class FourPrism : public GlassPolygon {
 public:
  explicit FourPrism(gfx::Canvas* canvas);
  // Corners in ring order: P1 = (P2.x, P0.y), P3 = (P0.x, P2.y).
  std::array<BaseDataStruct, 4> P{};

  void CreateBegin(int x, int y) override;
  void CreateDrag(int x, int y) override;
  void CreateEnd(int x, int y) override;
  void GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) override;
  ObjectPtr Clone() const override;
  void MoveBy(int mode, int x, int y) override;
  bool Save(io::Writer& w) const override;
  bool Load(io::Reader& r) override;
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;

 protected:
  std::span<BaseDataStruct> Vertices() override { return P; }

 private:
  void SetCorner2(float x, float y);
};

}  // namespace optics
