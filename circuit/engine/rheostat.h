#pragma once
// The sliding rheostat: a winding of total resistance R between terminals 3
// and 4, tapped by a slider, and the slider's bar whose two ends (terminals
// 1 and 2) both sit at the slider's potential. The slider position x is not
// kept apart: it is the first winding part's share of R.
#include "circuit/engine/multi_joint.h"

namespace circuit {

// A slider ratio in whole percent, the nearest: what the board's label and
// the rheostat's dialog both say.
int SliderPercent(double ratio);

class Potentiometer : public Multi_Joint {
 public:
  // The slider in the middle (both winding parts R/2).
  Potentiometer(double total_resistance, int* id_counter);

  // R := total and the winding parts R·x and R·(1 − x); a total of 0 or
  // less changes nothing. No recompute is requested.
  void SetResistance(double total_resistance, double ratio);
  // Moves the slider by `step` (a share of R). A step below 1e-5 in
  // magnitude does nothing; a step that would make a winding part negative
  // is refused with no recompute; one that would leave a part at 1e-20 ohm
  // or less keeps both parts but still asks for a recompute. True when the
  // slider moved.
  bool MoveSlider(double step);
  double GetTotalResistance() const { return total_; }
  // The first winding part's resistance over the total.
  double GetSliderRatio() const;

  Twain_Joint* BarPart1() const { return bar1_; }
  Twain_Joint* BarPart2() const { return bar2_; }
  Twain_Joint* WindingPart1() const { return winding1_; }
  Twain_Joint* WindingPart2() const { return winding2_; }

  // "R欧" with two decimals, then the slider's percentage.
  void GetLabelTexts(std::string& resistance_text, std::string& ratio_text) const override;
  // The same total and slider position, name and type.
  Circuit_Impl* Clone() override;

 private:
  double total_ = 0;
  Twain_Joint* bar1_ = nullptr;
  Twain_Joint* bar2_ = nullptr;
  Twain_Joint* winding1_ = nullptr;
  Twain_Joint* winding2_ = nullptr;
};

}  // namespace circuit
