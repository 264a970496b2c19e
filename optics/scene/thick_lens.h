#pragma once
// Thick plano lenses on one circular arc: Magnifier (plano-convex, the
// segment between arc and chord, glass inside the circle) and Concave
// (plano-concave, glass outside the circle behind a concave face, with a
// flat back at the given thickness).
#include <array>
#include <vector>

#include "optics/scene/draw_object_unit.h"

namespace optics {

class ThickLens : public DrawObjectUnit {
 public:
  BaseDataStruct Centre;
  float Radius = 0;
  float StartAngle = -60, EndAngle = 60, Sweep = 120;
  float Index = 1.3f;
  uint8_t SkipNextDraw = 1;

  void Draw(int mode) override;
  int HitTest(int x, int y) override;
  bool IntersectsRect(float x1, float y1, float x2, float y2) override;
  void CreateBegin(int x, int y) override;
  void CreateDrag(int x, int y) override;
  void CreateEnd(int x, int y) override;
  ObjectPtr CloneOffset(int dx, int dy) override;
  void MoveBy(int mode, int x, int y) override;
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;

 protected:
  ThickLens(gfx::Canvas* canvas, const char* class_name);
  // The arc ends (at the start and at the end angle).
  virtual BaseDataStruct& ArcStart() = 0;
  virtual BaseDataStruct& ArcEnd() = 0;
  // Control points that move with the centre.
  virtual std::span<BaseDataStruct> Controls() = 0;
  // Straight edges of the outline, in drawing order (chord or back polyline).
  virtual std::vector<BaseDataStruct> Edges() = 0;
  // Arc samples: step in degrees.
  virtual float FillStep() const = 0;
  // The outline: arc samples then the closing points.
  std::vector<BaseDataStruct> Ring();
  virtual void UpdateShape();
  DrawObjectLineDataStruct ArcSurface(int32_t orientation, const BaseDataStruct& end) const;
  DrawObjectLineDataStruct Edge(const BaseDataStruct& a, const BaseDataStruct& b) const;
  // Which control points answer a hit, in order (later ones win).
  virtual std::vector<int> HandleIndexes() const = 0;
};

class Magnifier : public ThickLens {
 public:
  explicit Magnifier(gfx::Canvas* canvas);
  std::array<BaseDataStruct, 2> End{};  // at the start and at the end angle

  void DrawHandles() override;
  void GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) override;
  ObjectPtr Clone() const override { return ObjectPtr(new Magnifier(*this)); }
  bool Save(io::Writer& w) const override;
  bool Load(io::Reader& r) override;

 protected:
  BaseDataStruct& ArcStart() override { return End[0]; }
  BaseDataStruct& ArcEnd() override { return End[1]; }
  std::span<BaseDataStruct> Controls() override { return End; }
  std::vector<BaseDataStruct> Edges() override { return {End[0], End[1]}; }
  float FillStep() const override { return 2; }
  std::vector<int> HandleIndexes() const override { return {0, 1}; }
};

class Concave : public ThickLens {
 public:
  explicit Concave(gfx::Canvas* canvas);
  std::array<BaseDataStruct, 4> P{};
  float Thickness = 10;

  void DrawHandles() override;
  void GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) override;
  ObjectPtr Clone() const override { return ObjectPtr(new Concave(*this)); }
  bool Save(io::Writer& w) const override;
  bool Load(io::Reader& r) override;

 protected:
  BaseDataStruct& ArcStart() override { return P[0]; }
  BaseDataStruct& ArcEnd() override { return P[3]; }
  std::span<BaseDataStruct> Controls() override { return P; }
  std::vector<BaseDataStruct> Edges() override { return {P[0], P[1], P[2], P[3]}; }
  float FillStep() const override { return 0.5f; }
  std::vector<int> HandleIndexes() const override { return {0, 3}; }
  void UpdateShape() override;
};

}  // namespace optics
