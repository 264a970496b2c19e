#pragma once
// Device pictures with controls of their own, worked by a double click on
// the selected picture: the decade resistance box (six dials), the
// photoelectric cell (a lamp switch; it conducts when the lamp's light is
// above the cathode's threshold frequency) and the variable capacitor (two
// buttons that move the plates through nine positions).
#include <array>

#include "circuit/pictures/graphics_entity.h"
#include "platform/gfx/geometry.h"

namespace circuit {

class ResistanceBox : public Graphics_Entity {
 public:
  static constexpr int kDials = 6;

  ResistanceBox();
  void Draw(gfx::Canvas& canvas) override;
  // A click on a knob turns its dial one digit towards the click; every
  // click sets the model to the dials' value and asks for a recompute.
  void ClickAt(MouseButton button, int x, int y) override;
  void Zoom(float factor) override;
  void Rotate90() override {}
  // Keeps the dials as well as the model's value.
  Graphics_Impl* Clone() const override;

  // The six digits of R, from hundredths to thousands. The box shows 0 to
  // 9999.99 ohm; a value outside is taken to the nearer end.
  void SetValue(float resistance);
  // Σ digit · place, in single precision.
  float Value() const;
  int Digit(int dial) const { return digits_[static_cast<size_t>(dial)]; }

  // Where each digit's marker sits on a dial, where the six dials sit, the
  // knob of a dial (relative to its place), all scaled with the zoom.
  std::array<gfx::Point, 10> markers{
      {{20, 9}, {26, 11}, {29, 16}, {28, 22}, {25, 26}, {20, 27}, {16, 26}, {12, 23}, {11, 15}, {15, 11}}};
  std::array<gfx::Point, kDials> dial_places{{{0, 0}, {26, 0}, {51, 0}, {0, 30}, {26, 30}, {51, 30}}};
  gfx::Rect knob{11, 8, 31, 29};

 private:
  std::array<int, kDials> digits_{{9, 9, 9, 9, 9, 9}};
};

class Photoemission : public Graphics_Entity {
 public:
  // Light frequencies of the lamp's colours 1 (red) to 7 (violet).
  static const std::array<float, 8> kLightFrequencies;

  void Draw(gfx::Canvas& canvas) override;
  // A click on the lamp switch turns the lamp on or off and the cell with
  // it; then the common click.
  void ClickAt(MouseButton button, int x, int y) override;
  void Zoom(float) override {}
  void Rotate90() override {}
  // Keeps colour, threshold and the lamp's state (the copy's model keeps
  // the cell's state), not the name label.
  Graphics_Impl* Clone() const override;

  int GetLightColor() const { return colour_; }
  // 1 to 7 only; anything else changes nothing.
  void SetLightColor(int colour);
  float GetCathodeValue() const { return threshold_; }
  // Above 0 only.
  void SetCathodeValue(float frequency);
  bool LampOn() const { return lamp_on_; }

  gfx::Rect lamp_switch{0, 24, 15, 49};

 private:
  int colour_ = 1;
  float threshold_ = 4.545e14f;
  bool lamp_on_ = false;
};

class Var_Capacitor : public Graphics_Entity {
 public:
  void Draw(gfx::Canvas& canvas) override;
  // The turn-in button moves the plates in (up to position 9, a tenth of
  // the maximum less), the turn-out button out (down to 1); then the common
  // click.
  void ClickAt(MouseButton button, int x, int y) override;
  void Zoom(float factor) override;
  void Rotate90() override {}
  // Keeps the plates' position and capacitances.
  Graphics_Impl* Clone() const override;

  int GetPlatePosition() const { return position_; }
  void SetPlatePosition(int position) { position_ = position; }
  double GetMaxCapacitance() const { return max_capacitance_; }
  // Above 0 only.
  void SetMaxCapacitance(double capacitance);
  double GetCapacitance() const { return capacitance_; }
  void SetCapacitance(double capacitance) { capacitance_ = capacitance; }

  gfx::Rect turn_in{16, 16, 27, 32};
  gfx::Rect turn_out{45, 16, 54, 32};

 private:
  double max_capacitance_ = 2e-5;
  double capacitance_ = 2e-5;
  int position_ = 1;
};

}  // namespace circuit
