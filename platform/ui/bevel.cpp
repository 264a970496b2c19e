#include "platform/ui/bevel.h"

#include <QFrame>

namespace ui {

BevelLine::BevelLine(Control& parent) : Control(new QFrame, &parent) {
  auto* frame = static_cast<QFrame*>(Widget());
  frame->setFrameStyle(QFrame::VLine | QFrame::Sunken);
  frame->resize(4, 38);
}

}  // namespace ui
