#pragma once
// Labelled sources: the point light source (a dot and a fan of rays aimed at
// draggable end points) and the luminous object (an arrow A -> B with two
// rays from each end). Both share one record.
#include <algorithm>
#include <array>
#include <string>

#include "optics/scene/draw_object_unit.h"

namespace optics {

class LabelledSource : public DrawObjectUnit {
 public:
  DrawBaseRayDataStruct RayTemplate;
  std::array<BaseDataStruct, 11> Points{};
  int32_t RayCount = 3;
  float SpareFloat = 10.0f;
  uint8_t SkipNextDraw = 1;
  std::string SourceLabel = "S";

  ObjectPtr CloneOffset(int dx, int dy) override;
  bool Save(io::Writer& w) const override;
  bool Load(io::Reader& r) override;

 protected:
  LabelledSource(gfx::Canvas* canvas, const char* class_name, int32_t kind, int32_t ray_count);
  // The largest RayCount the class can use without leaving Points.
  virtual int32_t MaxRayCount() const = 0;
  // Points 0 .. PointCount - 1, within the array.
  std::span<BaseDataStruct> MovedPoints();
  void DrawLabel(const std::string& text, const BaseDataStruct& at);
  // The 2-px blue ring of the selection around point 0.
  void DrawSourceRing();
};

class PointLampHouse : public LabelledSource {
 public:
  explicit PointLampHouse(gfx::Canvas* canvas);
  void Draw(int mode) override;
  void DrawHandles() override;
  int HitTest(int x, int y) override;
  bool IntersectsRect(float x1, float y1, float x2, float y2) override;
  void CreateBegin(int x, int y) override;
  void CreateDrag(int, int) override {}
  void CreateEnd(int x, int y) override;
  void GetRays(std::vector<DrawBaseRayDataStruct>& out) override;
  size_t GetRayCount() const override { return static_cast<size_t>(std::max(RayCount, 0)); }
  ObjectPtr Clone() const override;
  void MoveBy(int mode, int x, int y) override;
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;

 protected:
  int32_t MaxRayCount() const override { return 10; }
};

class RealObject : public LabelledSource {
 public:
  explicit RealObject(gfx::Canvas* canvas);
  void Draw(int mode) override;
  void DrawHandles() override;
  int HitTest(int x, int y) override;
  bool IntersectsRect(float x1, float y1, float x2, float y2) override;
  void CreateBegin(int x, int y) override;
  void CreateDrag(int x, int y) override;
  void CreateEnd(int x, int y) override;
  void GetRays(std::vector<DrawBaseRayDataStruct>& out) override;
  // Two from each end of the arrow, whatever RayCount holds.
  size_t GetRayCount() const override { return 4; }
  ObjectPtr Clone() const override;
  void MoveBy(int mode, int x, int y) override;
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;

 protected:
  int32_t MaxRayCount() const override { return 9; }
};

}  // namespace optics
