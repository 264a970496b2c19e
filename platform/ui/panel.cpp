/*
 * Draws a container on a QFrame subclass that holds a pointer back to its Panel, through which
 * resizes reach on_resize. The bevel setters store their value and let UpdateFrame fold both
 * bevels into Qt's single frame. The caption is copied to the widget, which paints it over the
 * frame's contents.
 */
#include "platform/ui/panel.h"

#include <QFrame>
#include <QPainter>

#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"

namespace ui {

namespace {
class PanelWidget : public QFrame {
 public:
  ui::Panel* panel = nullptr;
  QString caption;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QFrame::resizeEvent(event);
    if (panel && panel->on_resize) Application::Guarded([this] { panel->on_resize(); });
  }
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    if (caption.isEmpty()) return;
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, caption);
  }
};
}  // namespace

Panel::Panel(Control& parent) : Control(new PanelWidget, &parent) {
  static_cast<PanelWidget*>(Widget())->panel = this;
  UpdateFrame();
}

void Panel::SetBevelOuter(Bevel bevel) {
  outer_ = bevel;
  UpdateFrame();
}

void Panel::SetBevelInner(Bevel bevel) {
  inner_ = bevel;
  UpdateFrame();
}

void Panel::UpdateFrame() {
  auto* frame = static_cast<QFrame*>(Widget());
  // The inner bevel decides the look when there is one: outer Raised with inner Lowered gives a
  // sunken frame 2 wide, outer Raised alone a raised one 1 wide.
  Bevel shown = inner_ != Bevel::None ? inner_ : outer_;
  if (shown == Bevel::None) {
    frame->setFrameStyle(QFrame::NoFrame);
  } else {
    frame->setFrameStyle(QFrame::Panel | (shown == Bevel::Lowered ? QFrame::Sunken : QFrame::Raised));
    frame->setLineWidth(inner_ != Bevel::None && outer_ != Bevel::None ? 2 : 1);
  }
}

void Panel::SetCaption(const std::string& caption) {
  caption_ = caption;
  auto* widget = static_cast<PanelWidget*>(Widget());
  widget->caption = detail::Q(caption);
  widget->update();
}

}  // namespace ui
