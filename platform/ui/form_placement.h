#pragma once
// Where a window opens: over the middle of the window it belongs to, beside
// it, or in the middle of the screen, never at the corner of the screen where
// a window without a position lands.
#include <functional>

#include "platform/gfx/geometry.h"

namespace ui {

class Control;
class Form;

// Moves `form` so that its middle is over the middle of `over` (both in
// screen coordinates), kept on the screen's positive side.
void CentreOn(Form& form, const Control& over);

// Centres `dialog` on `over`, then shows it modally, or hands it to `show`
// when one is set (a test's stand-in for the modal loop, which then finds
// the dialog where a user would). Returns the modal result.
int ShowModalOver(Form& dialog, const Control& over, const std::function<int(Form&)>& show = {});

// Moves `form` inside the top-right corner of `over` (a window or a control
// of one), `margin` pixels in from its right and top edges: a window that
// accompanies what `over` shows stands beside its middle, not over it.
void DockAtRightOf(Form& form, const Control& over, int margin);

// The part of the screen `form` is on (the primary screen before it is
// shown) that windows may take: without panels and docks.
gfx::Rect AvailableScreenArea(const Form& form);

// Moves `form` so that its middle is over the middle of that area; a window
// larger than the area is first made as large as the area.
void CentreOnScreen(Form& form);

// Centres `form` on the screen, then shows it modally or hands it to `show`,
// as ShowModalOver does: for a window that belongs to no window on show (a
// splash, a dialog before the main window is up). Returns the modal result.
int ShowModalOnScreen(Form& form, const std::function<int(Form&)>& show = {});

}  // namespace ui
