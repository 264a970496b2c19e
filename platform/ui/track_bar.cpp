/*
 * Wraps a toolkit slider as a control: range and position live in the widget itself, and its
 * change signal is passed on to on_change.
 */
#include "platform/ui/track_bar.h"

#include <QSlider>

#include "platform/ui/application.h"

namespace ui {

TrackBar::TrackBar(Control& parent) : TrackBar(new QSlider(Qt::Horizontal), parent) {
  auto* slider = static_cast<QSlider*>(Widget());
  slider->setRange(0, 10);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setTickInterval(1);
  slider->setPageStep(2);
}

// The handler is looked up at each change, so it may be set or replaced later. Setting the
// position it already has signals nothing.
TrackBar::TrackBar(QAbstractSlider* slider, Control& parent) : Control(slider, &parent) {
  QObject::connect(slider, &QAbstractSlider::valueChanged, [this] {
    if (on_change) Application::Guarded([this] { on_change(); });
  });
}

// Narrowing the range can move the position and so run on_change: at 8, a new range of 0 to 5
// leaves it at 5.
void TrackBar::SetRange(int min, int max) { static_cast<QAbstractSlider*>(Widget())->setRange(min, max); }
int TrackBar::Min() const { return static_cast<QAbstractSlider*>(Widget())->minimum(); }
int TrackBar::Max() const { return static_cast<QAbstractSlider*>(Widget())->maximum(); }
int TrackBar::Position() const { return static_cast<QAbstractSlider*>(Widget())->value(); }
void TrackBar::SetPosition(int position) { static_cast<QAbstractSlider*>(Widget())->setValue(position); }

}  // namespace ui
