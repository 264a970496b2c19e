#include "platform/ui/bevel.h"

#include <QFrame>
#include <QResizeEvent>

namespace ui {

namespace {

// The line runs along the control's longer side, so bounds alone decide
// it: a separator laid across a dialog or a button column cannot come out
// as an upright line a pixel or two long.
class EtchedLine : public QFrame {
 public:
  explicit EtchedLine(bool horizontal) { Orient(horizontal); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    const QSize s = event->size();
    if (s.width() != s.height()) Orient(s.width() > s.height());
    QFrame::resizeEvent(event);
  }

 private:
  void Orient(bool horizontal) { setFrameStyle((horizontal ? QFrame::HLine : QFrame::VLine) | QFrame::Sunken); }
};

}  // namespace

BevelLine::BevelLine(Control& parent, bool horizontal) : Control(new EtchedLine(horizontal), &parent) {
  if (horizontal) {
    Widget()->resize(38, 4);
  } else {
    Widget()->resize(4, 38);
  }
}

}  // namespace ui
