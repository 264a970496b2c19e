#pragma once
// How a window's controls stand as a user sees them, for the tests of the
// dialogs' layouts: every control shown inside a form or page (labels,
// edits, lists, buttons, sliders, grids, swatches), where it stands, whether
// the controls around it cut part of it off, and whether its caption has
// the room it needs in the control's font.
#include <string>
#include <utility>
#include <vector>

namespace ui {

class Control;

struct ShownControl {
  std::string type;     // the toolkit's class name ("QLabel", "QLineEdit", …)
  std::string caption;  // what a label or button says; "" for other controls
  int left = 0, top = 0, width = 0, height = 0;  // in the coordinates of the root
  bool cut_off = false;      // part of it lies outside what its parents show
  bool caption_cut = false;  // its caption needs more room than it has
};

// The controls shown inside `root` (of a window that is shown: the pages of
// a page control take their places only then), in the order they were
// made. What a
// list, grid or edit holds inside is its own and not listed; controls on a
// page that is not in front are not shown and not listed.
std::vector<ShownControl> ShownControls(const Control& root);

// The pairs (indexes into `shown`) of controls whose boxes overlap.
std::vector<std::pair<int, int>> Overlaps(const std::vector<ShownControl>& shown);

}  // namespace ui
