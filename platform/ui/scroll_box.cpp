#include "platform/ui/scroll_box.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>

namespace ui {

ScrollBox::ScrollBox(Control& parent) : Control(new QScrollArea, &parent) {
  auto* area = static_cast<QScrollArea*>(Widget());
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(false);
  content_ = new QWidget;
  area->setWidget(content_);
}

ScrollBox::~ScrollBox() = default;

QWidget* ScrollBox::ChildArea() const { return content_; }

void ScrollBox::SetContentSize(int width, int height) { content_->resize(std::max(width, 0), std::max(height, 0)); }
int ScrollBox::ContentWidth() const { return content_->width(); }
int ScrollBox::ContentHeight() const { return content_->height(); }

int ScreenWidth() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 1024;
}

int ScreenHeight() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 768;
}

}  // namespace ui
