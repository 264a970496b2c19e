#pragma once
// Parallel beams: the single-colour LampHouse and the seven-colour
// ComplexlH share their geometry (line 0 from P to Q, further lines stacked
// RaySpacing apart on the beam's counter-clockwise side), drawing, handles,
// hit test and editing; they differ in their rays and records.
#include <array>

#include "optics/scene/draw_object_unit.h"

namespace optics {

class ParallelBeam : public DrawObjectUnit {
 public:
  DrawBaseRayDataStruct RayTemplate;  // start P, direction point Q
  int32_t RayCount = 1;
  float RaySpacing = 10.0f;
  uint8_t SkipNextDraw = 1;

  // Line i of the beam (0 runs from P to Q).
  BaseDataStruct LineStart(int i) const;
  BaseDataStruct LineEnd(int i) const;
  // The documented 1 to 10 lines (a document may hold anything).
  int Lines() const;

  void Draw(int mode) override;
  void DrawHandles() override;
  int HitTest(int x, int y) override;
  bool IntersectsRect(float x1, float y1, float x2, float y2) override;
  void CreateBegin(int x, int y) override;
  void CreateDrag(int x, int y) override;
  void CreateEnd(int x, int y) override;
  ObjectPtr CloneOffset(int dx, int dy) override;
  void MoveBy(int mode, int x, int y) override;

 protected:
  ParallelBeam(gfx::Canvas* canvas, const char* class_name);
  void DrawHandleSquares();
};

class LampHouse : public ParallelBeam {
 public:
  explicit LampHouse(gfx::Canvas* canvas);
  void GetRays(std::vector<DrawBaseRayDataStruct>& out) override;
  size_t GetRayCount() const override { return static_cast<size_t>(Lines()); }
  ObjectPtr Clone() const override;
  bool Save(io::Writer& w) const override;
  bool Load(io::Reader& r) override;
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;
};

class ComplexlH : public ParallelBeam {
 public:
  explicit ComplexlH(gfx::Canvas* canvas);
  std::array<int32_t, 7> BandColors{0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF0080};
  std::array<float, 7> IndexFactors{1.00f, 1.01f, 1.02f, 1.03f, 1.04f, 1.05f, 1.06f};

  void DrawHandles() override;
  void GetRays(std::vector<DrawBaseRayDataStruct>& out) override;
  // Each line in all its bands.
  size_t GetRayCount() const override { return 7 * static_cast<size_t>(Lines()); }
  ObjectPtr Clone() const override;
  bool Save(io::Writer& w) const override;
  bool Load(io::Reader& r) override;
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;
};

}  // namespace optics
