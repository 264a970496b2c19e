#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "loop_util.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"
#include "platform/sys/interaction.h"
#include "platform/ui/bevel.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_probe.h"
#include "platform/ui/list_box.h"
#include "platform/ui/menu.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/status_bar.h"
#include "platform/io/tests/temp_folder.h"

namespace {

struct MouseRecord {
  std::string what;
  ui::MouseButton button = ui::MouseButton::Left;
  ui::ShiftState shift = 0;
  int x = 0, y = 0;
  bool operator==(const MouseRecord&) const = default;
};

struct UiImageFixture : testing::Test {
  ui::Form form;
  ui::Image image{form};
  std::vector<MouseRecord> events;
  void SetUp() override {
    image.SetBounds(0, 0, 200, 100);
    image.on_mouse_down = [&](ui::MouseButton b, ui::ShiftState s, int x, int y) {
      events.push_back({"down", b, s, x, y});
    };
    image.on_mouse_move = [&](ui::ShiftState s, int x, int y) {
      events.push_back({"move", ui::MouseButton::Left, s, x, y});
    };
    image.on_mouse_up = [&](ui::MouseButton b, ui::ShiftState s, int x, int y) {
      events.push_back({"up", b, s, x, y});
    };
    image.on_dbl_click = [&] { events.push_back({"dblclick", ui::MouseButton::Left, 0, 0, 0}); };
  }
  void Send(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QPointF local(x, y);
    QMouseEvent e(type, local, image.Widget()->mapToGlobal(local), button, held, mods);
    QApplication::sendEvent(image.Widget(), &e);
  }
};

TEST_F(UiImageFixture, DeliversButtonShiftAndPosition) {
  Send(QEvent::MouseButtonPress, 12, 34, Qt::RightButton, Qt::RightButton,
       Qt::ShiftModifier | Qt::ControlModifier);
  Send(QEvent::MouseMove, 15, 40, Qt::NoButton, Qt::RightButton | Qt::MiddleButton, Qt::AltModifier);
  Send(QEvent::MouseButtonRelease, 16, 41, Qt::RightButton, Qt::NoButton);
  Send(QEvent::MouseButtonPress, 5, 6, Qt::MiddleButton, Qt::MiddleButton);
  std::vector<MouseRecord> expected = {
      {"down", ui::MouseButton::Right, ui::kShift | ui::kCtrl | ui::kRight, 12, 34},
      {"move", ui::MouseButton::Left, ui::kAlt | ui::kRight | ui::kMiddle, 15, 40},
      // The released button is no longer held.
      {"up", ui::MouseButton::Right, 0, 16, 41},
      {"down", ui::MouseButton::Middle, ui::kMiddle, 5, 6},
  };
  EXPECT_EQ(events, expected);
}

TEST_F(UiImageFixture, DoubleClickComesBeforeAPressMarkedDouble) {
  Send(QEvent::MouseButtonPress, 7, 8, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, 7, 8, Qt::LeftButton, Qt::NoButton);
  Send(QEvent::MouseButtonDblClick, 7, 8, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, 7, 8, Qt::LeftButton, Qt::NoButton);
  std::vector<MouseRecord> expected = {
      {"down", ui::MouseButton::Left, ui::kLeft, 7, 8},
      {"up", ui::MouseButton::Left, 0, 7, 8},
      {"dblclick", ui::MouseButton::Left, 0, 0, 0},
      {"down", ui::MouseButton::Left, ui::kLeft | ui::kDouble, 7, 8},
      {"up", ui::MouseButton::Left, 0, 7, 8},
  };
  EXPECT_EQ(events, expected);
}

TEST_F(UiImageFixture, AnExceptionFromAMouseHandlerIsShown) {
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scope(&scripted);
  image.on_mouse_down = [](ui::MouseButton, ui::ShiftState, int, int) { throw std::runtime_error("bad"); };
  Send(QEvent::MouseButtonPress, 1, 1, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, 1, 1, Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(scripted.messages.size(), 1u);
  EXPECT_EQ(scripted.messages[0].text, "bad");
  EXPECT_EQ(events.back().what, "up");  // the next event is handled as usual
}

TEST_F(UiImageFixture, ShowsItsPictureOnScreen) {
  image.Picture().SetSize(200, 100);
  image.Picture().Fill(gfx::Rgb(10, 200, 30));
  image.Picture().SetPixel(3, 4, gfx::clRed);
  form.Show();
  image.Repaint();
  QImage shot = image.Widget()->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(50, 50)), QColor(10, 200, 30));
  EXPECT_EQ(QColor(shot.pixel(3, 4)), QColor(255, 0, 0));
  // A back buffer that lives elsewhere is shown as it is.
  gfx::Bitmap back(200, 100);
  back.Fill(gfx::clBlue);
  image.SetPicture(&back);
  image.Repaint();
  EXPECT_EQ(QColor(image.Widget()->grab().toImage().pixel(50, 50)), QColor(0, 0, 255));
  EXPECT_EQ(&image.Picture(), &back);
  image.SetPicture(nullptr);
  EXPECT_EQ(image.Picture().Pixel(3, 4), gfx::clRed);
  form.Hide();
}

// A separator runs along the bounds it is given, whichever way it was made:
// laid across a column of buttons it is a line across, not a dot.
TEST(UiBevelLine, RunsAlongItsLongerSide) {
  ui::Form form;
  form.SetClientSize(200, 100);
  ui::BevelLine across(form), upright(form, true);
  across.SetBounds(10, 20, 120, 2);
  upright.SetBounds(160, 10, 2, 80);
  form.Show();
  // The cells the line marks, off the form's ground.
  auto marked = [](const ui::Control& c) {
    const QImage shot = c.Widget()->grab().toImage();
    const QRgb ground = c.Widget()->palette().color(QPalette::Window).rgb();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) count += shot.pixel(x, y) != ground;
    return count;
  };
  EXPECT_GE(marked(across), 200);
  EXPECT_GE(marked(upright), 140);
  form.Hide();
}

TEST(UiSpeedButton, GroupsAndAllowAllUp) {
  ui::Form form;
  ui::SpeedButton plain(form), pause(form), a(form), b(form);
  int clicks = 0;
  plain.on_click = [&] { ++clicks; };
  pause.SetGroupIndex(1);
  pause.SetAllowAllUp(true);
  a.SetGroupIndex(2);
  b.SetGroupIndex(2);

  plain.Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(plain.Down());
  plain.SetDown(true);  // a button outside a group never stays down
  EXPECT_FALSE(plain.Down());

  pause.Click();
  EXPECT_TRUE(pause.Down());
  pause.Click();
  EXPECT_FALSE(pause.Down());
  pause.SetDown(true);
  EXPECT_TRUE(static_cast<QToolButton*>(pause.Widget())->isChecked());

  a.Click();
  EXPECT_TRUE(a.Down());
  a.Click();  // without AllowAllUp it stays down
  EXPECT_TRUE(a.Down());
  b.Click();  // another of the group goes down, the first goes up
  EXPECT_TRUE(b.Down());
  EXPECT_FALSE(a.Down());

  plain.SetEnabled(false);
  plain.Click();
  EXPECT_EQ(clicks, 1);
}

TEST(UiLabel, KeepsCaptionAndFontForTheDrawing) {
  ui::Form form;
  ui::Label label(form);
  gfx::Font font;
  font.name = "Arial";
  font.SetHeight(-16);
  font.style = gfx::kFontBold;
  font.color = gfx::clYellow;
  label.SetFont(font);
  label.SetCaption("G");
  label.Hide();
  EXPECT_EQ(label.Caption(), "G");
  EXPECT_EQ(label.Font().Height(), -16);
  EXPECT_EQ(label.Font().color, gfx::clYellow);
  EXPECT_TRUE(label.Widget()->font().bold());
  EXPECT_EQ(label.Widget()->font().pixelSize(), 16);
  EXPECT_FALSE(label.Visible());
}

// A press on a label reaches its handler (a link, a font preview), once per
// press and not while the label is disabled; a release or a move does not.
TEST(UiLabel, APressOnTheLabelRunsItsHandler) {
  ui::Form form;
  ui::Label label(form);
  label.SetCaption("选择字体");
  label.SetCursor(ui::Cursor::HandPoint);
  int presses = 0;
  label.on_mouse_down = [&] { ++presses; };
  auto send = [&](QEvent::Type type) {
    QMouseEvent e(type, QPointF(3, 3), label.Widget()->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label.Widget(), &e);
  };
  send(QEvent::MouseButtonPress);
  send(QEvent::MouseButtonRelease);
  send(QEvent::MouseMove);
  EXPECT_EQ(presses, 1);
  label.SetEnabled(false);
  label.MouseDown();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(label.Widget()->cursor().shape(), Qt::PointingHandCursor);
}

// A caption is shown as written, however much it looks like markup: one
// naming a picture file shows those characters, one line high, and no
// picture is decoded for it by the toolkit, whose decoders know nothing of
// the bounds our pictures are read within.
TEST(UiLabel, ACaptionThatLooksLikeMarkupIsShownAsWritten) {
  const std::string picture = io::testing::PrivateTempDir() + "ui_caption_picture.jpg";
  ASSERT_TRUE(gfx::SaveJpegFile(gfx::Bitmap(300, 200), picture));
  const std::string caption = "<img src=\"" + picture + "\"> 提示";
  ui::Form form;
  ui::Label label(form);
  label.SetCaption(caption);
  ui::StatusBar bar(form);
  bar.AddPanel(100, caption);
  const QList<QLabel*> panels = bar.Widget()->findChildren<QLabel*>();
  ASSERT_EQ(panels.size(), 1);
  const int line = QFontMetrics(label.Widget()->font()).height();
  for (QLabel* shown : {static_cast<QLabel*>(label.Widget()), panels.front()}) {
    EXPECT_EQ(shown->text(), QString::fromStdString(caption));
    EXPECT_LT(shown->sizeHint().height(), 2 * line + 10);
  }
  std::remove(picture.c_str());
}

// A label given a width ends a longer caption where it can be read: at a
// whole character, with "…", within the width, the whole caption in its
// hint; a caption that fits is shown whole with no hint, and a label
// without a width sizes itself to its text again.
TEST(UiLabel, ALabelOfAGivenWidthEndsALongCaptionWhereItCanBeRead) {
  ui::Form form;
  ui::Label label(form);
  const std::string long_caption = "lab.nxp：运动对象1（小车）的图片没有画出：这是 PNG 图片，实验只能使用 BMP、JPEG 或 GIF 图片。";
  label.SetCaption(long_caption);
  const int natural = label.Width();
  const QFontMetrics metrics(label.Widget()->font());
  const int whole = metrics.horizontalAdvance(QString::fromStdString(long_caption));
  const int width = whole / 2;
  label.SetElideWidth(width);
  const QString shown = QString::fromStdString(label.Shown());
  ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << label.Shown();
  EXPECT_TRUE(QString::fromStdString(long_caption).startsWith(shown.chopped(1))) << label.Shown();
  EXPECT_LE(metrics.horizontalAdvance(shown), width);
  EXPECT_GT(metrics.horizontalAdvance(shown), width - 3 * metrics.horizontalAdvance(QChar(0x5B9E)));
  EXPECT_EQ(label.Width(), width);
  EXPECT_EQ(label.Caption(), long_caption);
  EXPECT_EQ(label.Hint(), long_caption);

  label.SetCaption("lab.nxp：已经连接");
  EXPECT_EQ(label.Shown(), "lab.nxp：已经连接");
  EXPECT_EQ(label.Hint(), "");
  EXPECT_EQ(label.Width(), width);
  label.SetElideWidth(0);
  label.SetCaption(long_caption);
  EXPECT_EQ(label.Shown(), long_caption);
  EXPECT_EQ(label.Width(), natural);
}

// A panel made for a short reading shows a refusal whole when asked: it
// widens to the text, the last panel giving way (a text longer than the bar
// is cut at its edge, over no other panel), and narrows back.
TEST(UiStatusBar, APanelShowsATextWholeAndNarrowsBack) {
  ui::Form form;
  form.SetClientSize(700, 200);
  ui::StatusBar bar(form);
  bar.AddPanel(50);
  bar.AddPanel(80);
  bar.AddPanel(50, "Quillmark  www.quillmark.cn");
  form.Show();
  const std::string refusal = "torn.exo：文件格已经损,不能打开（/tmp/torn.exo：第 2 个物体：记录超出了文件的末尾）";
  bar.Panels(1).SetTextWhole(refusal, 80);
  QApplication::processEvents();
  const auto shown = [&](const std::string& caption) {
    for (const ui::ShownControl& c : ui::ShownControls(form))
      if (c.caption == caption) return c;
    return ui::ShownControl{};
  };
  EXPECT_EQ(shown(refusal).caption, refusal);
  EXPECT_FALSE(shown(refusal).caption_cut);
  EXPECT_GT(bar.Panels(1).Width(), 80);
  EXPECT_EQ(bar.Panels(1).Shown(), refusal);
  // Longer than the bar: ended at the bar's edge by "…" after a whole
  // character (a path of emoji, four bytes and two UTF-16 units each,
  // included), the whole text in the panel's hint, the last panel under
  // nothing; the text itself is kept whole.
  const auto repeat = [](const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  for (const std::string& longer : {refusal + refusal, "lab.exo：不能打开文件“/tmp/" + std::string(40, 'a') +
                                                           repeat("😀课", 40) + ".exo”"}) {
    SCOPED_TRACE(longer);
    bar.Panels(1).SetTextWhole(longer, 80);
    QApplication::processEvents();
    const std::string cut = bar.Panels(1).Shown();
    ASSERT_TRUE(cut.ends_with("…")) << cut;
    const std::string kept = cut.substr(0, cut.size() - std::string("…").size());
    EXPECT_GT(kept.size(), 20u);
    EXPECT_TRUE(longer.starts_with(kept)) << kept;
    EXPECT_EQ(bar.Panels(1).Text(), longer);
    EXPECT_FALSE(shown(cut).cut_off);
    EXPECT_FALSE(shown(cut).caption_cut);
    EXPECT_TRUE(ui::Overlaps(ui::ShownControls(form)).empty());
  }
  bar.Panels(1).SetTextWhole("", 80);
  QApplication::processEvents();
  EXPECT_EQ(bar.Panels(1).Width(), 80);
  EXPECT_FALSE(shown("Quillmark  www.quillmark.cn").caption_cut);
}

// The width a list needs grows with its widest row: a box that wide shows
// each row whole, with room for the scroll bar.
TEST(UiListBox, WidthForRowsFitsTheWidestRow) {
  ui::Form form;
  ui::ListBox list(form);
  list.Add("短");
  const int short_width = list.WidthForRows();
  list.Add("运动对象、滑块、平板、斜面");
  const int long_width = list.WidthForRows();
  const QFontMetrics metrics(list.Widget()->font());
  EXPECT_GT(long_width, metrics.horizontalAdvance(QString::fromUtf8("运动对象、滑块、平板、斜面")));
  EXPECT_GT(long_width, short_width);
}

TEST(UiProgressBar, KeepsItsPositionWithinItsRange) {
  ui::Form form;
  ui::ProgressBar bar(form);
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Max(), 100);
  EXPECT_EQ(bar.Position(), 0);
  bar.SetRange(10, 20);
  for (const auto& [set, got] : {std::pair{15, 15}, {25, 20}, {-3, 10}}) {
    bar.SetPosition(set);
    EXPECT_EQ(bar.Position(), got) << set;
  }
}

}  // namespace
