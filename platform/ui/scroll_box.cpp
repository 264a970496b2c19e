#include "platform/ui/scroll_box.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/ui/application.h"

namespace ui {

namespace {
class ScrollArea : public QScrollArea {
 public:
  ScrollBox* box = nullptr;

 protected:
  void wheelEvent(QWheelEvent* event) override {
    bool handled = false;
    if (box) Application::Guarded([&] { box->HandleWheel(event->angleDelta().y(), handled); });
    if (!handled) QScrollArea::wheelEvent(event);
  }
};
}  // namespace

ScrollBox::ScrollBox(Control& parent) : Control(new ScrollArea, &parent) {
  auto* area = static_cast<ScrollArea*>(Widget());
  area->box = this;
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area->setFrameShape(QFrame::NoFrame);
  content_ = new QWidget;
  area->setWidget(content_);
  area->setWidgetResizable(false);
}

void ScrollBox::SetContentHeight(int height) {
  auto* area = static_cast<QScrollArea*>(Widget());
  content_->resize(area->viewport()->width() > 0 ? area->viewport()->width() : Width(), height);
}

int ScrollBox::ContentHeight() const { return content_->height(); }

int ScrollBox::ScrollPosition() const { return static_cast<QScrollArea*>(Widget())->verticalScrollBar()->value(); }

void ScrollBox::SetScrollPosition(int position) {
  static_cast<QScrollArea*>(Widget())->verticalScrollBar()->setValue(position);
}

QWidget* ScrollBox::ChildArea() const { return content_; }

void ScrollBox::HandleWheel(int delta, bool& handled) {
  if (delta < 0 && on_mouse_wheel_down) on_mouse_wheel_down(handled);
  if (delta > 0 && on_mouse_wheel_up) on_mouse_wheel_up(handled);
}

}  // namespace ui
