// Buttons, check boxes, radio buttons, sliders, colour swatches and the
// colour dialog, driven as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractSlider>
#include <QMouseEvent>
#include <QWidget>

#include "platform/ui/bit_btn.h"
#include "platform/ui/check_box.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/form.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/shape.h"
#include "platform/ui/track_bar.h"

namespace {

TEST(UiBitBtn, RunsItsHandlerThenHandsItsResultToTheForm) {
  ui::Form form;
  ui::BitBtn ok(form, form), plain(form, form);
  ok.SetModalResult(ui::kMrOk);
  int clicks = 0;
  ok.on_click = [&] {
    ++clicks;
    EXPECT_EQ(form.ModalResult(), ui::kMrNone) << "the handler runs first";
  };
  plain.on_click = [&] { ++clicks; };
  // No modal result was set on this button, so its click counts but leaves the form at kMrNone.
  plain.Click();
  EXPECT_EQ(form.ModalResult(), ui::kMrNone);
  ok.Click();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(form.ModalResult(), ui::kMrOk);
  ok.SetEnabled(false);
  ok.Click();
  EXPECT_EQ(clicks, 2);
}

TEST(UiCheckBox, ClicksFlipAndReportSettingFromCodeDoesNot) {
  ui::Form form;
  ui::CheckBox box(form);
  int clicks = 0;
  box.on_click = [&] { ++clicks; };
  box.SetChecked(true);
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(clicks, 0);
  box.Click();
  EXPECT_FALSE(box.Checked());
  box.Click();
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(clicks, 2);
}

TEST(UiRadioButton, ButtonsOfOneParentFormAGroup) {
  ui::Form form;
  ui::Panel left(form), right(form);
  ui::RadioButton a(left), b(left), c(right);
  a.SetChecked(true);
  c.SetChecked(true);
  // Both a and b sit in the left panel, so pressing b clears a without a call on a; c in the right
  // panel keeps its mark.
  b.Click();
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(b.Checked());
  EXPECT_TRUE(c.Checked()) << "another parent, another group";
  a.SetChecked(true);
  EXPECT_FALSE(b.Checked());
  // Checking a again had cleared b, so this leaves the group with no button checked, which code is
  // allowed to do.
  a.SetChecked(false);
  EXPECT_FALSE(a.Checked());
}

TEST(UiTrackBar, KeepsThePositionWithinItsRange) {
  ui::Form form;
  ui::TrackBar bar(form);
  int changes = 0;
  bar.on_change = [&] { ++changes; };
  bar.SetRange(0, 20);
  bar.SetPosition(16);
  EXPECT_EQ(bar.Position(), 16);
  bar.SetPosition(25);
  EXPECT_EQ(bar.Position(), 20);
  bar.SetPosition(-3);
  EXPECT_EQ(bar.Position(), 0);
  // One report for each move: to 16, from 25 clamped to 20, from -3 clamped to 0. SetRange adds
  // none, but positions set from code do count here, unlike SetChecked on a check box.
  EXPECT_EQ(changes, 3);
}

TEST(UiScrollBar, KeepsThePositionWithinItsRangeAndReportsTheUsersScroll) {
  ui::Form form;
  ui::ScrollBar bar(form);
  int changes = 0;
  bar.on_change = [&] { ++changes; };
  bar.SetRange(0, 255);
  bar.SetPosition(100);
  EXPECT_EQ(bar.Position(), 100);
  bar.SetPosition(300);
  EXPECT_EQ(bar.Position(), 255);
  // The user's arrow step goes through the same report.
  static_cast<QAbstractSlider*>(bar.Widget())->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(bar.Position(), 254);
  // The reports are 100, 300 clamped to 255, and the single step down to 254, so moves from code
  // and from the user count alike.
  EXPECT_EQ(changes, 3);
}

TEST(UiShape, ShowsItsColourAndReportsMouseUp) {
  ui::Form form;
  ui::Shape swatch(form);
  swatch.SetBounds(0, 0, 30, 20);
  swatch.SetBrushColor(0x00FFFF80);
  EXPECT_EQ(swatch.BrushColor(), 0x00FFFF80u);
  int ups = 0;
  swatch.on_mouse_up = [&] { ++ups; };
  // Qt takes the button that caused the event, then those still held, hence LeftButton and
  // NoButton. sendEvent delivers before it returns, so the event can live on the stack.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(swatch.Widget(), &release);
  EXPECT_EQ(ups, 1);
}

TEST(UiColorDialog, AScriptAnswersInsteadOfTheDialog) {
  ui::ColorDialog dialog;
  dialog.color = gfx::clRed;
  gfx::Color seen = 0;
  // The script gets the colour by reference: it reads clRed, and the clBlue it writes ends up in
  // dialog.color.
  ui::ColorDialog::SetScript([&](gfx::Color& c) {
    seen = c;
    c = gfx::clBlue;
    return true;
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(seen, gfx::clRed);
  EXPECT_EQ(dialog.color, gfx::clBlue);
  ui::ColorDialog::SetScript([](gfx::Color&) { return false; });
  dialog.color = gfx::clLime;
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.color, gfx::clLime);
  // The script belongs to the class, not to one dialog, so it would go on answering dialogs in
  // later tests if left set.
  ui::ColorDialog::SetScript(nullptr);
}

}  // namespace
