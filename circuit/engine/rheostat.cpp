/*
 * Builds a rheostat from four joined parts and stores the slider position only as the split of
 * resistance between the two winding parts. SetResistance and MoveSlider write that split, keeping
 * its sum at total_, and GetSliderRatio derives the position back from it for the label. Only
 * MoveSlider asks for a new solution.
 */
#include "circuit/engine/rheostat.h"

#include <cmath>

#include "circuit/engine/message_media.h"
#include "circuit/engine/twain_joint.h"
#include "platform/text/number.h"

namespace circuit {

// Adding 0.5 before truncation rounds to the nearest: 0.256 gives 26.1 and so 26.
int SliderPercent(double ratio) { return text::TruncToInt(ratio * 100 + 0.5); }

Potentiometer::Potentiometer(double total_resistance, int* id_counter) {
  // AddPart draws from this counter, so it is set first.
  SetIdCounter(id_counter);
  name_ = "滑动变阻器";
  total_ = total_resistance;
  bar1_ = AddPart(0, ClosedResistance);
  bar2_ = AddPart(0, ClosedResistance);
  winding1_ = AddPart(0, total_resistance / 2);
  winding2_ = AddPart(0, total_resistance / 2);
  // The four ends that meet at the slider.
  AddInnerWire(bar1_, bar2_, bar1_->Terminal2Id(), bar2_->Terminal1Id());
  AddInnerWire(bar2_, winding2_, bar2_->Terminal1Id(), winding2_->Terminal1Id());
  AddInnerWire(winding1_, winding2_, winding1_->Terminal2Id(), winding2_->Terminal1Id());
  // The order fixes the terminal numbers: the bar's outer ends become 1 and 2, the winding's 3 and
  // 4.
  AddTerminal(bar1_, bar1_->Terminal1Id());
  AddTerminal(bar2_, bar2_->Terminal2Id());
  AddTerminal(winding1_, winding1_->Terminal1Id());
  AddTerminal(winding2_, winding2_->Terminal2Id());
}

void Potentiometer::SetResistance(double total_resistance, double ratio) {
  // The negated test also turns away NaN.
  if (!(total_resistance > 0)) return;
  total_ = total_resistance;
  winding1_->SetResistance(total_resistance * ratio);
  winding2_->SetResistance(total_resistance * (1 - ratio));
}

double Potentiometer::GetSliderRatio() const {
  return total_ > 0 ? winding1_->GetResistance() / total_ : 0.0;
}

bool Potentiometer::MoveSlider(double step) {
  if (!(std::fabs(step) >= 1e-5)) return false;
  // What one part gains the other loses: with 100 ohms split 50/50, a step of 0.1 gives 60 and 40,
  // while 0.6 would give -10 and is refused.
  const double d = winding1_->GetResistance() + step * total_;
  const double f = winding2_->GetResistance() - step * total_;
  if (d < 0 || f < 0) return false;
  // The slider stops short of either end, where a part would vanish.
  const bool moved = d > 1e-20 && f > 1e-20;
  if (moved) {
    winding1_->SetResistance(d);
    winding2_->SetResistance(f);
  }
  NotifyRecompute(this);
  return moved;
}

void Potentiometer::GetLabelTexts(std::string& resistance_text, std::string& ratio_text) const {
  resistance_text = text::CFormat("%.2f", total_) + "欧";
  ratio_text = std::to_string(SliderPercent(GetSliderRatio())) + "%";
}

Circuit_Impl* Potentiometer::Clone() {
  // The constructor centres the slider, so the winding values are copied afterwards.
  auto* copy = new Potentiometer(total_, id_counter_);
  copy->NumberUnknowns(unknown_counter_);
  copy->winding1_->SetResistance(winding1_->GetResistance());
  copy->winding2_->SetResistance(winding2_->GetResistance());
  copy->SetName(name_);
  copy->SetTypeCode(TypeCode());
  return copy;
}

}  // namespace circuit
