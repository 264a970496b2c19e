#pragma once
// The meter pictures: a needle over the face of the meter's frame, or
// digits in its display window, drawn from what the meter model reads. Face
// coordinates are pixels of the unzoomed picture, scaled with the picture's
// zoom; none of these pictures turns.
#include <array>
#include <string>

#include "circuit/pictures/graphics_entity.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/region.h"

namespace circuit {

// The needle's end for a deflection, in degrees clockwise from the zero
// point, about the pivot; the needle keeps the length pivot–zero.
gfx::Point NeedleEnd(const gfx::Point& pivot, const gfx::Point& zero, double degrees);

// The texts of the digital meters before they are fitted into the window:
// the voltmeter's volts (9e-7 added so that 1 V shows 1.0000009), the
// ammeter's amperes, the ohmmeter's ohms from its current and terminal
// potentials ("∞" with no current; trailing zeros after three decimals cut).
std::string DigitalVoltmeterText(double volts);
std::string DigitalAmmeterText(double amperes);
std::string DigitalOhmText(double current, double potential1, double potential2);

// The needle voltmeter and ammeter: three terminals that the wiring dialog
// can lay out mirrored ("反接"), a needle that sweeps 106 degrees at full
// scale and pins beyond it, and the two range labels.
class NeedleMeterFace : public Graphics_Entity {
 public:
  // The mirrored layout's terminal texts.
  static constexpr const char* kReversedPictureTerminals = "*96,99,96,112*51,99,51,112*27,99,27,112*";
  static constexpr const char* kReversedSymbolTerminals = "*85,32,85,33*12,32,12,33*0,32,0,33*";

  void Draw(gfx::Canvas& canvas) override;
  // The needle and layout points scale with the picture (within 0.5 to 4).
  void Zoom(float factor) override;
  void Rotate90() override {}
  // The mirrored layout of the shown view when the reversed flag is set,
  // otherwise `text`; attached wire ends follow.
  virtual void SetRangeTerminals(const std::string& text);
  // The terminal layout again after a wiring or range change, at the same
  // zoom.
  void UpdateFace();
  int AttachedLineCount() const { return static_cast<int>(AttachedLines().size()); }

  bool reversed = false;
  float full_scale = 0;  // the movement current that sweeps the needle fully

  // Pivot, zero point, full-scale point, zero point (the needle), then the
  // label and terminal points of the normal and the mirrored layout.
  std::array<gfx::Point, 4> needle{};
  std::array<gfx::Point, 10> layout{};

 protected:
  NeedleMeterFace(float full_scale_current, const std::array<gfx::Point, 10>& points, const char* label1,
                  const char* label2, double zero_band);
  // The reading in amperes through the movement; 0 without a meter model.
  virtual double Reading() const = 0;
  // Whether a negative reading pins the needle on the left.
  virtual bool PinnedLeft(double reading) const = 0;
  void CopyFaceInto(NeedleMeterFace& copy) const;

 private:
  const char* label1_;
  const char* label2_;
  double zero_band_;
};

class Niddle_Voltmeter : public NeedleMeterFace {
 public:
  Niddle_Voltmeter();
  // Keeps the wiring, the full-scale current and the model's mode.
  Graphics_Impl* Clone() const override;

 protected:
  double Reading() const override;
  bool PinnedLeft(double reading) const override { return reading < -1e-8; }
};

class Niddle_Ammeter : public NeedleMeterFace {
 public:
  Niddle_Ammeter();
  Graphics_Impl* Clone() const override;

 protected:
  double Reading() const override;
  bool PinnedLeft(double reading) const override { return reading < 0 && -reading > 1e-7; }
};

// The centre-zero galvanometer: upright at no current, 54.93 degrees to
// either side at ±1.5 mA times the scale factor, pinned beyond ±1.6 mA.
class Niddle_Galvanometer : public Graphics_Entity {
 public:
  Niddle_Galvanometer();
  void Draw(gfx::Canvas& canvas) override;
  void Zoom(float factor) override;
  void Rotate90() override {}
  // Keeps the scale factor and internal resistance; the copy's model takes
  // that resistance.
  Graphics_Impl* Clone() const override;

  double GetScaleFactor() const { return scale_; }
  // A factor that is not above 0 (a sensitivity of 0 has no inverse) is
  // refused (false) and the face keeps its scale.
  bool SetScaleFactor(double factor);
  double internal_resistance = 0.95;
  // Pivot, left, right and top points.
  std::array<gfx::Point, 4> needle{};

 private:
  double scale_ = 1.0;
};

// The digital meters: a number fitted into the display window.
class DigitalMeterFace : public Graphics_Entity {
 public:
  void Draw(gfx::Canvas& canvas) override;
  void Zoom(float factor) override;
  void Rotate90() override {}

  gfx::Rect window{10, 30, 90, 50};

 protected:
  // The text for the window; "∞" is written at the window's corner as it is.
  virtual std::string DisplayText() const = 0;
};

class Digital_Voltmeter : public DigitalMeterFace {
 public:
  Graphics_Impl* Clone() const override { return CopyAs<Digital_Voltmeter>(); }

 protected:
  std::string DisplayText() const override;
};

class Digital_Ammeter : public DigitalMeterFace {
 public:
  Graphics_Impl* Clone() const override { return CopyAs<Digital_Ammeter>(); }

 protected:
  std::string DisplayText() const override;
};

class Digital_Ohm : public DigitalMeterFace {
 public:
  Graphics_Impl* Clone() const override { return CopyAs<Digital_Ohm>(); }

 protected:
  std::string DisplayText() const override;
};

// The needle multimeter: a face with a range dial of eighteen positions
// (frames 1 to 18 are the knob at each), turned one position by a double
// click beside its pointer; the needle sweeps 61 degrees at 0.1 mA.
class Niddle_Multimeter : public Graphics_Entity {
 public:
  static constexpr int kPositions = 18;

  Niddle_Multimeter();
  void Draw(gfx::Canvas& canvas) override;
  // A click in the dial turns it one position towards the click, and the
  // model's range with it; elsewhere the common click.
  void ClickAt(MouseButton button, int x, int y) override;
  void Zoom(float factor) override;
  void Rotate90() override {}
  // Keeps the dial and the model's range together.
  Graphics_Impl* Clone() const override;

  int dial = 0;
  gfx::Rect dial_box{76, 189, 158, 271};
  // Pivot, zero point, full-scale point.
  std::array<gfx::Point, 3> needle{};
  int window_line = 127;  // where the needle shows from, at zoom 1
  std::array<gfx::Point, kPositions> knobs{};
  std::array<gfx::Point, kPositions> tips{};
};

}  // namespace circuit
