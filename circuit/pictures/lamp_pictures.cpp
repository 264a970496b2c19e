// The indicator pictures: bulb, light-emitting diode, signal lamp, bell and
// fuse. Each picks the frame of its model's solved state before the common
// drawing; the bell rings and the fuse and a burning bulb crack through the
// sounds the player unpacked.
#include <cmath>

#include "circuit/engine/bell.h"
#include "circuit/engine/models.h"
#include "circuit/pictures/component_pictures.h"
#include "circuit/pictures/device_drawing.h"
#include "circuit/pictures/device_sounds.h"
#include "platform/sys/interaction.h"

namespace circuit {

namespace {

void Play(const std::string& path) {
  if (!path.empty()) sys::Ui().PlaySound(path);
}

}  // namespace

// ------------------------------------------------------------------- G_Light

void G_Light::SetSoundPath() { sound_path_ = DeviceSoundPath(kFuseSoundName); }

void G_Light::Draw(gfx::Canvas& canvas) {
  if (const auto* bulb = dynamic_cast<const Light*>(GetModel())) {
    const int level = bulb->BrightnessLevel();
    ShowViewFrame(*this, IsSymbolView() ? 0 : static_cast<size_t>(level));
    // One crack when it burns out, however often the board is painted
    // afterwards; a repaired bulb can burn out again.
    if (level < 10) {
      burn_sounded_ = false;
    } else if (!burn_sounded_ && std::fabs(bulb->CurrentValue()) > 0.001) {
      burn_sounded_ = true;
      Play(sound_path_);
    }
  }
  Graphics_Entity::Draw(canvas);
}

// ------------------------------------------------------------ Lighting_Diode

void Lighting_Diode::Draw(gfx::Canvas& canvas) {
  if (const Circuit_Impl* model = GetModel()) {
    const gfx::Bitmap* frame = ViewFrame(*this, std::fabs(model->GetCurrent(1)) >= 0.0003 ? 1 : 0);
    if (frame != nullptr) WorkImage().Canvas().Draw(0, 0, *frame);
  }
  Graphics_Entity::Draw(canvas);
}

// -------------------------------------------------------------- Signal_Light

void Signal_Light::Draw(gfx::Canvas& canvas) {
  if (const Circuit_Impl* model = GetModel()) {
    const bool lit = !IsSymbolView() && std::fabs(model->GetCurrent(1)) >= 1e-6;
    if (!lit) {
      ShowViewFrame(*this, 0);
    } else if (color_ >= 0) {
      ShowViewFrame(*this, static_cast<size_t>(color_) + 1);
    }
  }
  Graphics_Entity::Draw(canvas);
}

// -------------------------------------------------------------------- G_Bell

void G_Bell::SetSoundPath() { sound_path_ = DeviceSoundPath(kBellSoundName); }

void G_Bell::Draw(gfx::Canvas& canvas) {
  if (const auto* bell = dynamic_cast<const Bell*>(GetModel())) {
    ringing_ = !(std::fabs(bell->GetStartCurrent()) > std::fabs(bell->CurrentValue()));
    ShowViewFrame(*this, ringing_ && !IsSymbolView() ? 1 : 0);
    // Started again at every drawing while it rings; the board silences it
    // after a drawing in which no bell rings.
    if (ringing_ && !sound_path_.empty()) sys::Ui().PlaySoundLooping(sound_path_);
  }
  Graphics_Entity::Draw(canvas);
}

// -------------------------------------------------------------------- G_Fuse

void G_Fuse::SetSoundPath() { sound_path_ = DeviceSoundPath(kFuseSoundName); }

void G_Fuse::Draw(gfx::Canvas& canvas) {
  if (const auto* fuse = dynamic_cast<const Twain_Joint*>(GetModel())) {
    const bool blown = fuse->GetResistance() >= 1000;
    ShowViewFrame(*this, blown ? 1 : 0);
    // The drawing after the solution in which it blew still sees the
    // overload current: one crack, not one per later repaint.
    if (!blown) {
      blow_sounded_ = false;
    } else if (!blow_sounded_ && std::fabs(fuse->CurrentValue()) > sound_threshold) {
      blow_sounded_ = true;
      Play(sound_path_);
    }
  }
  Graphics_Entity::Draw(canvas);
}

}  // namespace circuit
