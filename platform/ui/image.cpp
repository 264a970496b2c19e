/*
 * Paints a bitmap into a widget and hands mouse events to the control's handlers. The widget asks
 * the control for its current picture at each paint, so after drawing into the bitmap it takes
 * Invalidate or Repaint to bring the change to the screen. Handlers run inside
 * Application::Guarded.
 */
#include "platform/ui/image.h"

#include <QPainter>
#include <QWidget>

#include "platform/gfx/qt_access.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_mouse.h"

namespace ui {

namespace {
class ImageWidget : public QWidget {
 public:
  // Set by the Image constructor and cleared by its destructor; events outside that span find
  // null.
  Image* image = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (!image || image->Picture().Empty()) {
      painter.fillRect(rect(), palette().window());
      return;
    }
    const QImage& picture = gfx::QtImage(image->Picture());
    // The widget is marked opaque, so Qt does not erase it first; what a smaller picture leaves
    // uncovered must be filled here or old pixels would stay.
    if (picture.width() < width() || picture.height() < height())
      painter.fillRect(rect(), palette().window());
    painter.drawImage(0, 0, picture);
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Qt hands over mouse events as accepted, so a press without a handler ends here and does not
    // go on to the parent.
    if (!image || !image->on_mouse_down) return;
    MouseButton button = detail::ToButton(e->button());
    ShiftState shift = detail::ToShift(e->modifiers(), e->buttons());
    // The picture is drawn unscaled at (0, 0), so widget coordinates are picture pixels too.
    QPoint p = e->position().toPoint();
    Application::Guarded([&] { image->on_mouse_down(button, shift, p.x(), p.y()); });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!image || !image->on_mouse_move) return;
    ShiftState shift = detail::ToShift(e->modifiers(), e->buttons());
    QPoint p = e->position().toPoint();
    Application::Guarded([&] { image->on_mouse_move(shift, p.x(), p.y()); });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!image || !image->on_mouse_up) return;
    MouseButton button = detail::ToButton(e->button());
    ShiftState shift = detail::ToShift(e->modifiers(), e->buttons());
    QPoint p = e->position().toPoint();
    Application::Guarded([&] { image->on_mouse_up(button, shift, p.x(), p.y()); });
  }
  // The second press of a double-click: the double-click is reported first,
  // then a press marked Double, the order the labs' mouse handlers expect.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (!image) return;
    // Just the left button counts as a double-click, while the marked press below is reported for
    // whichever button it was.
    if (image->on_dbl_click && e->button() == Qt::LeftButton)
      Application::Guarded([&] { image->on_dbl_click(); });
    if (!image->on_mouse_down) return;
    MouseButton button = detail::ToButton(e->button());
    ShiftState shift = detail::ToShift(e->modifiers(), e->buttons()) | kDouble;
    QPoint p = e->position().toPoint();
    Application::Guarded([&] { image->on_mouse_down(button, shift, p.x(), p.y()); });
  }
};
}  // namespace

Image::Image(Control& parent) : Control(new ImageWidget, &parent) {
  auto* widget = static_cast<ImageWidget*>(Widget());
  widget->image = this;
  widget->setMouseTracking(true);  // moves are reported without a button held
  // Promises that paintEvent covers the whole widget, which spares the background erase and its
  // flicker.
  widget->setAttribute(Qt::WA_OpaquePaintEvent);
}

Image::~Image() {
  if (auto* widget = static_cast<ImageWidget*>(Widget())) widget->image = nullptr;
}

void Image::Invalidate() {
  // update queues a paint and merges several requests into one; repaint, used below, paints before
  // it returns.
  if (Widget()) Widget()->update();
}

void Image::Repaint() {
  if (Widget()) Widget()->repaint();
}

void Image::SetCursor(Cursor cursor) {
  cursor_ = cursor;
  if (Widget()) Widget()->setCursor(detail::ToCursorShape(cursor));
}

}  // namespace ui
