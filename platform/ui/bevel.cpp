#include "platform/ui/bevel.h"

#include <QFrame>

namespace ui {

BevelLine::BevelLine(Control& parent, bool horizontal) : Control(new QFrame, &parent) {
  auto* frame = static_cast<QFrame*>(Widget());
  frame->setFrameStyle((horizontal ? QFrame::HLine : QFrame::VLine) | QFrame::Sunken);
  if (horizontal) {
    frame->resize(38, 4);
  } else {
    frame->resize(4, 38);
  }
}

}  // namespace ui
