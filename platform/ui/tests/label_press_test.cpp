/*
 * Sends Qt mouse presses straight to a label's widget and checks what the label's handler
 * receives, and that a cursor chosen through the ui layer reaches the Qt widget.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace {

// sendEvent delivers before it returns, so a handler has run by the time the caller checks its
// counts, and the event can live on the stack.
void Press(QWidget* widget, int x, int y, Qt::MouseButton button) {
  const QPointF local(x, y);
  QMouseEvent e(QEvent::MouseButtonPress, local, widget->mapToGlobal(local), button, button, Qt::NoModifier);
  QApplication::sendEvent(widget, &e);
}

TEST(LabelPress, AHandlerSeesThePressAndThePointerShowsAHand) {
  ui::Form form;
  ui::Label link(form);
  link.SetCaption("http://www.quillmark.cn");
  Press(link.Widget(), 3, 4, Qt::LeftButton);  // nobody listens yet
  std::vector<std::pair<ui::MouseButton, int>> presses;
  // One number stands for both coordinates: 3 + 4 gives 7 for the left press, 1 + 1 gives 2 for
  // the right one.
  link.SetOnMouseDown([&](ui::MouseButton b, ui::ShiftState, int x, int y) { presses.push_back({b, x + y}); });
  EXPECT_EQ(link.Widget()->cursor().shape(), Qt::PointingHandCursor);
  Press(link.Widget(), 3, 4, Qt::LeftButton);
  Press(link.Widget(), 1, 1, Qt::RightButton);
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0], std::pair(ui::MouseButton::Left, 7));
  EXPECT_EQ(presses[1], std::pair(ui::MouseButton::Right, 2));
  // A second handler replaces the first.
  int other = 0;
  link.SetOnMouseDown([&](ui::MouseButton, ui::ShiftState, int, int) { ++other; });
  Press(link.Widget(), 3, 4, Qt::LeftButton);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(presses.size(), 2u);
}

TEST(LabelPress, TheUpAndDownCursor) {
  ui::Form form;
  ui::Image image(form);
  image.SetCursor(ui::Cursor::SizeNS);
  EXPECT_EQ(image.GetCursor(), ui::Cursor::SizeNS);
  EXPECT_EQ(image.Widget()->cursor().shape(), Qt::SizeVerCursor);
}

}  // namespace
