/*
 * Paints a black-bordered rectangle in the owner's brush colour and passes the release of any
 * mouse button on to the owner, which drops it while disabled.
 */
#include "platform/ui/shape.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/ui/application.h"
#include "platform/ui/qt_font.h"

namespace ui {

namespace {

class ShapeWidget : public QWidget {
 public:
  explicit ShapeWidget(Shape& owner) : owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(detail::ToQColor(owner_.BrushColor()));
    // The pen is one pixel wide and falls on the right and bottom edges, so a 20 by 10 widget
    // draws a 19 by 9 rectangle to keep those edges inside.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  void mouseReleaseEvent(QMouseEvent*) override { owner_.MouseUp(); }

 private:
  Shape& owner_;
};

}  // namespace

Shape::Shape(Control& parent) : Control(new ShapeWidget(*this), &parent) {}

void Shape::SetBrushColor(gfx::Color color) {
  color_ = color;
  Widget()->update();
}

void Shape::MouseUp() {
  if (!Enabled()) return;
  if (on_mouse_up) Application::Guarded([this] { on_mouse_up(); });
}

}  // namespace ui
