#pragma once
// Bodies drawn freehand, up to 500 points: the irregular reflecting body
// (every edge a mirror from both sides) and the optical fibre (two refracting
// walls at half its diameter on either side of its centre line).
#include <array>

#include "optics/scene/draw_object_unit.h"

namespace optics {

constexpr int kMaxFreehandPoints = 500;
inline constexpr const char* kMsgBodyFull = "不规则物体已达最大!";
inline constexpr const char* kMsgFibreFull = "光导纤维已达最大长度!";

class FitfulObject : public DrawObjectUnit {
 public:
  explicit FitfulObject(gfx::Canvas* canvas);
  std::array<BaseDataStruct, kMaxFreehandPoints> Vertices{};
  int32_t DrawnPoints = 0;
  uint8_t Closed = 0;
  uint8_t VertexEditing = 0;
  uint8_t SkipNextDraw = 1;

  int Count() const;
  void Draw(int mode) override;
  void DrawHandles() override;
  int HitTest(int x, int y) override;
  bool IntersectsRect(float x1, float y1, float x2, float y2) override;
  void CreateBegin(int x, int y) override;
  void CreateDrag(int x, int y) override;
  void CreateEnd(int x, int y) override;
  void GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) override;
  ObjectPtr Clone() const override { return ObjectPtr(new FitfulObject(*this)); }
  ObjectPtr CloneOffset(int dx, int dy) override;
  void MoveBy(int mode, int x, int y) override;
  bool Save(io::Writer& w) const override;
  bool Load(io::Reader& r) override;
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;

 private:
  std::span<BaseDataStruct> Used() { return std::span<BaseDataStruct>(Vertices).first(static_cast<size_t>(Count())); }
};

class RayFibre : public DrawObjectUnit {
 public:
  explicit RayFibre(gfx::Canvas* canvas);
  std::array<BaseDataStruct, kMaxFreehandPoints> C{}, W1{}, W2{};
  float Diameter = 10;
  float Index = 5;
  uint8_t PointEdit = 0;
  uint8_t SpareFlag = 1;

  int Count() const;
  // The walls at half the diameter, square to the segment leaving each point.
  void ComputeWalls();
  void Draw(int mode) override;
  void DrawHandles() override;
  int HitTest(int x, int y) override;
  bool IntersectsRect(float x1, float y1, float x2, float y2) override;
  void CreateBegin(int x, int y) override;
  void CreateDrag(int x, int y) override;
  void CreateEnd(int x, int y) override;
  void GetSurfaces(std::vector<DrawObjectLineDataStruct>& out) override;
  ObjectPtr Clone() const override { return ObjectPtr(new RayFibre(*this)); }
  ObjectPtr CloneOffset(int dx, int dy) override;
  void MoveBy(int mode, int x, int y) override;
  bool Save(io::Writer& w) const override;
  bool Load(io::Reader& r) override;
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;
};

}  // namespace optics
