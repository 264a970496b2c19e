#pragma once
// The wood of plates, slopes and sliders: a grain drawn by code. The build
// writes it as res/muwen1.bmp (plates and slopes) and res/muwen2.bmp
// (sliders) beside the programs, where the editor and the moving-object
// dialog read it; a program without those files draws the same grain.
#include "platform/gfx/bitmap.h"

namespace mech {

enum class Wood {
  kLight,  // muwen1.bmp: plates and slopes
  kDark,   // muwen2.bmp: sliders
};

// Large enough for a plate across a whole scene; a larger one gets the
// texture's extent.
inline constexpr int kWoodTextureWidth = 1024;
inline constexpr int kWoodTextureHeight = 768;

// A 24-bit picture of kWoodTextureWidth x kWoodTextureHeight, the same on
// every call.
gfx::Bitmap WoodTexture(Wood wood);

}  // namespace mech
