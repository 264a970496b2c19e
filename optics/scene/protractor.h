#pragma once
// The protractor: two arms from a vertex B to the points A and C, a 30-px
// arc between them and the angle, counted counter-clockwise on the screen
// from arm B-A to arm B-C, written beside the vertex.
#include <array>
#include <string>

#include "optics/scene/draw_object_unit.h"

namespace optics {

class Protractor : public DrawObjectUnit {
 public:
  explicit Protractor(gfx::Canvas* canvas);
  // A (end of the first arm), B (the vertex), C (end of the second arm).
  BaseDataStruct Points[3] = {{380, 300}, {300, 300}, {380, 220}};
  std::array<uint8_t, 32> ProtractorReserved{};

  // 0 <= angle < 360.
  float Angle() const;
  // The first six characters of the angle's general text.
  std::string AngleText() const;

  void Draw(int mode) override;
  void DrawHandles() override;
  int HitTest(int x, int y) override;
  bool IntersectsRect(float x1, float y1, float x2, float y2) override;
  ObjectPtr Clone() const override;
  ObjectPtr CloneOffset(int dx, int dy) override;
  void MoveBy(int mode, int x, int y) override;
  bool Save(io::Writer& w) const override;
  bool Load(io::Reader& r) override;

 private:
  void DrawAngleText();
};

}  // namespace optics
