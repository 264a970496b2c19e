/*
 * Sets up a horizontal toolkit scroll bar, 0 to 100 inclusive, for TrackBar.
 */
#include "platform/ui/scroll_bar.h"

#include <QScrollBar>

namespace ui {

ScrollBar::ScrollBar(Control& parent) : TrackBar(new QScrollBar(Qt::Horizontal), parent) {
  auto* bar = static_cast<QScrollBar*>(Widget());
  bar->setRange(0, 100);
  bar->setPageStep(16);
}

}  // namespace ui
