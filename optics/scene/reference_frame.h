#pragma once
// The coordinate axes: two lines through the origin across the drawing with
// a labelled mark every 50 px. Its origin is the scene's axis origin once it
// is moved; the rubber band never selects it.
#include "optics/scene/draw_object_unit.h"

namespace optics {

class ReferenceFrame : public DrawObjectUnit {
 public:
  explicit ReferenceFrame(gfx::Canvas* canvas);
  BaseDataStruct Origin{20, 300};

  void Draw(int mode) override;
  void DrawHandles() override;
  int HitTest(int x, int y) override;
  ObjectPtr Clone() const override;
  ObjectPtr CloneOffset(int dx, int dy) override;
  void MoveBy(int mode, int x, int y) override;
  bool Save(io::Writer& w) const override;
  bool Load(io::Reader& r) override;
  void ShowProperties(PropertyList& list) override;
  bool ApplyProperties(PropertyList& list) override;
};

}  // namespace optics
