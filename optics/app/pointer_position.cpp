/*
 * Writes the coordinates into panels 0 and 1, which the caller adds beforehand.
 */
#include "optics/app/pointer_position.h"

#include <string>

namespace optics {

void ShowPointerPosition(ui::StatusBar& bar, int x, int y) {
  bar.Panels(0).SetText("X:" + std::to_string(x));
  bar.Panels(1).SetText("Y:" + std::to_string(y));
}

}  // namespace optics
