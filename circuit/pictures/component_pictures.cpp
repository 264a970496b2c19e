/*
 * Copies component pictures: each Clone has CopyAs make an object of its own class, then sets by
 * hand the fields that must carry over, such as a sound path, colour or threshold.
 */
#include "circuit/pictures/component_pictures.h"

#include "platform/sys/interaction.h"

namespace circuit {

Graphics_Impl* Single_Switch::Clone() const { return CopyAs<Single_Switch>(); }

Graphics_Impl* Double_Switch::Clone() const { return CopyAs<Double_Switch>(); }

Graphics_Impl* G_Relay::Clone() const { return CopyAs<G_Relay>(); }

Graphics_Impl* G_Light::Clone() const {
  auto* copy = CopyAs<G_Light>();
  copy->sound_path_ = sound_path_;
  return copy;
}

// The call names no sound and no bell, so destroying a bell stops whatever the board is playing,
// even for a clone that never rang.
G_Bell::~G_Bell() { sys::Ui().StopSound(); }

Graphics_Impl* G_Bell::Clone() const {
  auto* copy = CopyAs<G_Bell>();
  copy->sound_path_ = sound_path_;
  return copy;
}

Graphics_Impl* Signal_Light::Clone() const {
  auto* copy = CopyAs<Signal_Light>();
  copy->color_ = color_;
  return copy;
}

Graphics_Impl* G_Fuse::Clone() const {
  auto* copy = CopyAs<G_Fuse>();
  copy->sound_path_ = sound_path_;
  copy->sound_threshold = sound_threshold;
  return copy;
}

Graphics_Impl* Lighting_Diode::Clone() const {
  auto* copy = CopyAs<Lighting_Diode>();
  // The number label's own setting is passed back in, so only the name label changes.
  copy->SetLabels(false, copy->NumberLabel());
  return copy;
}

G_Vosc::G_Vosc() { name_ = "信号源"; }

Graphics_Impl* G_Vosc::Clone() const { return CopyAs<G_Vosc>(); }

}  // namespace circuit
