#pragma once
// The ideal thin lenses: a converging IdealMagnifier (arrow heads pointing
// out) and a diverging IdealConcave (pointing in), each one lens surface
// for the tracer carrying its focal points.
#include "optics/scene/draw_object_unit.h"

namespace optics {

class IdealLens : public DrawObjectUnit {
 public:
  BaseDataStruct P0, P1, F1, F2;
  float FocalLength = 100.0f;
  uint8_t SkipNextDraw = 1;

  // F1 and F2 from the ends and the focal length.
  void UpdateFocalPoints();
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
  IdealLens(gfx::Canvas* canvas, const char* class_name, bool converging);
  bool converging_;
};

class IdealMagnifier : public IdealLens {
 public:
  explicit IdealMagnifier(gfx::Canvas* canvas) : IdealLens(canvas, "IdealMagnifier", true) {}
  ObjectPtr Clone() const override { return ObjectPtr(new IdealMagnifier(*this)); }
};

class IdealConcave : public IdealLens {
 public:
  explicit IdealConcave(gfx::Canvas* canvas) : IdealLens(canvas, "IdealConcave", false) {}
  ObjectPtr Clone() const override { return ObjectPtr(new IdealConcave(*this)); }
};

}  // namespace optics
