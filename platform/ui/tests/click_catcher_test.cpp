/*
 * Reaches the catcher in two ways, by release events sent to the label's widget and by calling
 * Click, and counts the handler's runs.
 */
#include "platform/ui/click_catcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/ui/form.h"
#include "platform/ui/label.h"

namespace {

// Sends a release with no press before it; no button is given as held, since the released one no
// longer is.
void Release(QWidget* w, Qt::MouseButton button) {
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), button,
                 Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &up);
}

TEST(ClickCatcher, ALabelAnswersALeftClickWhileEnabled) {
  ui::Form form;
  ui::Label label(form);
  label.SetCaption("字体选择");
  ui::ClickCatcher catcher(label);
  int clicks = 0;
  catcher.on_click = [&] { ++clicks; };
  Release(label.Widget(), Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  Release(label.Widget(), Qt::RightButton);
  EXPECT_EQ(clicks, 1);
  label.SetEnabled(false);
  // Called directly, so the unchanged count does not depend on the toolkit withholding mouse
  // events.
  catcher.Click();
  EXPECT_EQ(clicks, 1);
  label.SetEnabled(true);
  catcher.Click();
  EXPECT_EQ(clicks, 2);
}

}  // namespace
