#pragma once
// The DC machine (motor or generator) and the AC generator, drawn by code
// from the model's rotor angle over the two magnet frames: the coil turning
// between the poles, its brushes and commutator or collector rings, and for
// the AC generator arrows of the induced EMF along the coil.
#include "circuit/pictures/graphics_entity.h"
#include "platform/gfx/geometry.h"

namespace circuit {

// The point at distance r from the centre at `degrees`, measured from the
// centre's left (x − r·cos φ, y − r·sin φ), to the pixel.
gfx::Point RotatedPoint(const gfx::Point& centre, double r, double degrees);

class G_dcmotor : public Graphics_Entity {
 public:
  void Draw(gfx::Canvas& canvas) override;
  void ClickAt(MouseButton, int, int) override {}
  void Zoom(float) override {}
  void Rotate90() override {}
  void ToggleView() override {}
  Graphics_Impl* Clone() const override;
};

class G_AcGenerator : public Graphics_Entity {
 public:
  void Draw(gfx::Canvas& canvas) override;
  void Zoom(float) override {}
  void Rotate90() override {}
  void ToggleView() override {}
  Graphics_Impl* Clone() const override;

  bool arrows = true;  // the EMF arrows along the coil
};

}  // namespace circuit
