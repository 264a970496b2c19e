/*
 * Wraps a toolkit scroll area around one content widget, which ChildArea hands out and whose size
 * decides how far the box scrolls. A wheel event reaches the area first and goes through
 * HandleWheel to the box's handlers; the area scrolls by itself only if handled is still false
 * afterwards.
 */
#include "platform/ui/scroll_box.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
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
  area->setFrameShape(QFrame::NoFrame);
  // Keeps the content at the size SetContentSize gives it; a resizable area would fit it to the
  // viewport.
  area->setWidgetResizable(false);
  content_ = new QWidget;
  area->setWidget(content_);
}

// Cleared while the area still exists, so that a wheel event during its teardown finds no
// half-destroyed box.
ScrollBox::~ScrollBox() { static_cast<ScrollArea*>(Widget())->box = nullptr; }

QWidget* ScrollBox::ChildArea() const { return content_; }

void ScrollBox::SetContentSize(int width, int height) { content_->resize(std::max(width, 0), std::max(height, 0)); }
int ScrollBox::ContentWidth() const { return content_->width(); }
int ScrollBox::ContentHeight() const { return content_->height(); }

void ScrollBox::SetVerticalOnly() {
  auto* area = static_cast<QScrollArea*>(Widget());
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

int ScrollBox::ScrollPosition() const { return static_cast<QScrollArea*>(Widget())->verticalScrollBar()->value(); }

void ScrollBox::SetScrollPosition(int position) {
  static_cast<QScrollArea*>(Widget())->verticalScrollBar()->setValue(position);
}

void ScrollBox::HandleWheel(int delta, bool& handled) {
  // A delta of 0, as from a purely horizontal wheel, calls neither handler; -120 calls the down
  // one.
  if (delta < 0 && on_mouse_wheel_down) on_mouse_wheel_down(handled);
  if (delta > 0 && on_mouse_wheel_up) on_mouse_wheel_up(handled);
}

int ScreenWidth() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 1024;
}

int ScreenHeight() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 768;
}

}  // namespace ui
