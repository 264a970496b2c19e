#pragma once
// Where a dialog opens: over the middle of the window it belongs to, not at
// the corner of the screen where a window without a position lands.
namespace ui {

class Control;
class Form;

// Moves `form` so that its middle is over the middle of `over` (both in
// screen coordinates), kept on the screen's positive side.
void CentreOn(Form& form, const Control& over);

}  // namespace ui
