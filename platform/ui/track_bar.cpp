#include "platform/ui/track_bar.h"

#include <QSlider>

#include "platform/ui/application.h"

namespace ui {

TrackBar::TrackBar(Control& parent) : Control(new QSlider(Qt::Horizontal), &parent) {
  auto* slider = static_cast<QSlider*>(Widget());
  slider->setRange(0, 10);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setTickInterval(1);
  slider->setPageStep(2);
  QObject::connect(slider, &QSlider::valueChanged, [this] {
    if (on_change) Application::Guarded([this] { on_change(); });
  });
}

void TrackBar::SetRange(int min, int max) { static_cast<QSlider*>(Widget())->setRange(min, max); }
int TrackBar::Min() const { return static_cast<QSlider*>(Widget())->minimum(); }
int TrackBar::Max() const { return static_cast<QSlider*>(Widget())->maximum(); }
int TrackBar::Position() const { return static_cast<QSlider*>(Widget())->value(); }
void TrackBar::SetPosition(int position) { static_cast<QSlider*>(Widget())->setValue(position); }

}  // namespace ui
