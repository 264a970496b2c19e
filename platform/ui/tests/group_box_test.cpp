/*
 * Checks that a group box passes its caption on to the QGroupBox beneath it and becomes the Qt
 * parent of a control built on it.
 */
#include "platform/ui/group_box.h"

#include <gtest/gtest.h>

#include <QGroupBox>

#include "platform/ui/check_box.h"
#include "platform/ui/form.h"

namespace {

TEST(GroupBox, ShowsItsCaptionAndHoldsItsControls) {
  ui::Form form;
  form.SetClientSize(300, 200);
  ui::GroupBox box(form);
  box.SetBounds(10, 20, 200, 100);
  box.SetCaption("温度控制");
  ui::CheckBox inside(box);
  inside.SetBounds(8, 24, 120, 20);
  EXPECT_EQ(box.Caption(), "温度控制");
  EXPECT_EQ(static_cast<QGroupBox*>(box.Widget())->title().toStdString(), "温度控制");
  EXPECT_EQ(inside.Widget()->parentWidget(), box.Widget());
  // Positions count from the box, which itself sits at 10, 20.
  EXPECT_EQ(inside.Left(), 8);
  EXPECT_EQ(inside.Top(), 24);
  // Disabling the box disables what it holds.
  box.SetEnabled(false);
  EXPECT_FALSE(inside.Widget()->isEnabled());
}

}  // namespace
