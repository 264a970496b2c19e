#pragma once
// The small pictures of the editor's buttons, drawn by code: one per button
// of the component box (what the button creates) and the run, stop and
// pause pictures of the players' and web controls' narrow tool panels. The
// bottom-left pixel of each is the transparent colour the buttons key out.
#include "platform/gfx/bitmap.h"

namespace mech {

inline constexpr int kToolGlyphSize = 32;
inline constexpr int kRunGlyphSize = 16;

// The picture of component-box button SpeedButton`number` (1..24): 32 px
// square, the select button's (16) 16 px; an empty bitmap for a number the
// box does not have.
gfx::Bitmap ToolGlyph(int number);

enum class RunGlyph { Run, Stop, Pause, Settings, Exit };
gfx::Bitmap RunButtonGlyph(RunGlyph which);

}  // namespace mech
