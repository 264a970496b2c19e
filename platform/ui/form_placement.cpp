/*
 * Computes window positions from screen rectangles and moves forms there, before or after they are
 * shown. The two modal helpers place the form first and then run either the given function or the
 * form's own modal loop. Sizes include the window frame where there is one.
 */
#include "platform/ui/form_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/ui/form.h"

namespace ui {

namespace {

// The screen rectangle a window or a control covers.
QRect ScreenArea(const QWidget* w) {
  return w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

}  // namespace

void CentreOn(Form& form, const Control& over) {
  QWidget* target = form.Widget();
  const QWidget* base = over.Widget();
  if (!target || !base) return;
  // Before it is first shown a window has no frame yet: its own size is
  // what goes over the middle then.
  const QRect area = ScreenArea(base);
  const QSize size = target->frameGeometry().size();
  // Over a base at x 100 and 800 wide, a form 300 wide goes to 100 + 250 = 350. One 1200 wide
  // would come to -100 and is held at 0.
  const int left = std::max(0, area.x() + (area.width() - size.width()) / 2);
  const int top = std::max(0, area.y() + (area.height() - size.height()) / 2);
  target->move(left, top);
}

int ShowModalOver(Form& dialog, const Control& over, const std::function<int(Form&)>& show) {
  CentreOn(dialog, over);
  return show ? show(dialog) : dialog.ShowModal();
}

void DockAtRightOf(Form& form, const Control& over, int margin) {
  QWidget* target = form.Widget();
  const QWidget* base = over.Widget();
  if (!target || !base) return;
  const QRect area = ScreenArea(base);
  const QSize size = target->frameGeometry().size();
  target->move(std::max(0, area.x() + area.width() - margin - size.width()), std::max(0, area.y() + margin));
}

gfx::Rect AvailableScreenArea(const Form& form) {
  const QWidget* w = form.Widget();
  const QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect a = screen->availableGeometry();
  // Right and bottom lie one past the last pixel: an area at 0 that is 1920 wide runs from 0 to
  // 1920.
  return {a.x(), a.y(), a.x() + a.width(), a.y() + a.height()};
}

void CentreOnScreen(Form& form) {
  QWidget* target = form.Widget();
  if (!target) return;
  const gfx::Rect area = AvailableScreenArea(form);
  // With no screen the area is empty, and the form keeps its place and size.
  if (area.Width() <= 0 || area.Height() <= 0) return;
  // The frame (none before the first showing) is part of what must fit.
  const QSize frame = target->frameGeometry().size() - target->size();
  // resize takes the size without the frame, so the frame is taken off the area first.
  target->resize(std::min(target->width(), area.Width() - frame.width()),
                 std::min(target->height(), area.Height() - frame.height()));
  // Read again because the resize may have changed it.
  const QSize size = target->frameGeometry().size();
  target->move(std::max(area.left, area.left + (area.Width() - size.width()) / 2),
               std::max(area.top, area.top + (area.Height() - size.height()) / 2));
}

int ShowModalOnScreen(Form& form, const std::function<int(Form&)>& show) {
  CentreOnScreen(form);
  return show ? show(form) : form.ShowModal();
}

}  // namespace ui
