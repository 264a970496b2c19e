// 新建, 打开, 另存为 and clicks on the board as a teacher meets them, with
// mouse and key events sent to the real windows: no question about an
// experiment that is not there or that a click did not change, and no save
// dialog proposing the name of another lesson.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "app_fixture.h"
#include "mechanics/app/tests/mouse_events.h"
#include "mechanics/dialogs/moving_object_dialog.h"
#include "mechanics/dialogs/scene_dialogs.h"
#include "mechanics/dialogs/tests/show_modal_and_do.h"
#include "mechanics/edit/scene_editor.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/files/tests/example_experiments.h"
#include "platform/base/byte_digest.h"
#include "platform/base/testing/forged_digest.h"
#include "platform/gfx/picture.h"

namespace {

// Does what the user does in the modal window that the next action opens
// (that action returns only once the window has closed).
struct InModalWindow {
  ui::Timer timer;
  bool done = false;
  explicit InModalWindow(std::function<void(QWidget&)> user) {
    timer.SetInterval(20);
    timer.on_timer = [this, user] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible()) return;
      timer.SetEnabled(false);
      done = true;
      user(*modal);
    };
  }
};

void PressEscape(QWidget& window) {
  QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

void PressButton(QWidget& window, const QString& caption) {
  for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
    if (b->text() != caption || !b->isVisible()) continue;
    Click(b, b->width() / 2, b->height() / 2);
    return;
  }
  ADD_FAILURE() << "no button " << caption.toStdString();
}

// 新建 and the press that places the origin; the scale dialog is then
// confirmed as it stands or given up with Escape.
void NewExperiment(mech::TForm1& w, bool confirm_scale) {
  Click(w.SpeedButton7);
  InModalWindow scale([&](QWidget& dialog) {
    if (confirm_scale)
      PressButton(dialog, "确定");
    else
      PressEscape(dialog);
  });
  Click(w.Image1, 300, 200);
  EXPECT_TRUE(scale.done) << "the scale dialog was shown";
}

std::string Texts(const sys::ScriptedInteraction& scripted) {
  std::string all;
  for (const auto& m : scripted.messages) all += "\"" + m.text + "\" ";
  return all;
}

bool Names(const mech::TForm1& w, const std::string& file) { return w.Caption().find(file) != std::string::npos; }

// 新建 on an open lesson, then the press on the board and Escape on the
// scale dialog: no experiment exists, so 打开 asks nothing, the caption
// names no file and nothing offers to save.
TEST(UnsavedQuestion, NoExperimentWithoutAScaleAsksNothingAndNamesNoFile) {
  MainWindowFixture f;
  const std::string lesson = SaveMovingBall(f.folder, "lesson.exp");
  mech::TForm1& w = f.Start();
  f.scripted.messages.clear();
  f.scripted.file_answers = {lesson};
  Click(w.SpeedButton4);  // 打开
  ASSERT_EQ(w.file_name, lesson);
  EXPECT_TRUE(Names(w, "lesson.exp"));

  Click(w.SpeedButton7);  // 新建
  EXPECT_FALSE(Names(w, "lesson.exp")) << w.Caption();
  // The origin follows the mouse while it waits for its place: that is no
  // change, and 打开 asks nothing.
  QMouseEvent move(QEvent::MouseMove, QPointF(250, 170), QPointF(250, 170), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w.Image1.Widget(), &move);
  ASSERT_EQ(w.model->settings.origin_x, 250);
  f.scripted.file_answers = {""};
  Click(w.SpeedButton4);
  EXPECT_TRUE(f.scripted.messages.empty()) << Texts(f.scripted);

  QRect dialog_frame, screen_area;
  InModalWindow scale([&](QWidget& dialog) {
    dialog_frame = dialog.frameGeometry();
    screen_area = dialog.screen()->availableGeometry();
    PressEscape(dialog);
  });
  Click(w.Image1, 300, 200);
  ASSERT_TRUE(scale.done);
  // The scale dialog stood over the middle of the screen, not on the menu.
  EXPECT_NEAR(dialog_frame.center().x(), screen_area.center().x(), 2);
  EXPECT_NEAR(dialog_frame.center().y(), screen_area.center().y(), 2);
  EXPECT_EQ(w.model->edit.scene_ready, 0);
  EXPECT_FALSE(Names(w, "lesson.exp")) << w.Caption();
  for (ui::MenuItem* item : {&w.N4, &w.N5, &w.N46, &w.N28}) EXPECT_FALSE(item->Enabled()) << item->Caption();
  EXPECT_FALSE(w.SpeedButton6.Enabled()) << "保存";

  f.scripted.file_answers = {""};
  const size_t dialogs = f.scripted.file_requests.size();
  Click(w.SpeedButton4);
  EXPECT_TRUE(f.scripted.messages.empty()) << Texts(f.scripted);
  ASSERT_EQ(f.scripted.file_requests.size(), dialogs + 1) << "the open dialog came at once";
  EXPECT_EQ(f.scripted.file_requests.back().title, "打开实验");
  // And a lesson opens as ever afterwards.
  f.scripted.file_answers = {lesson};
  Click(w.SpeedButton4);
  EXPECT_EQ(w.model->edit.scene_ready, 1);
  EXPECT_TRUE(w.SpeedButton6.Enabled());
  EXPECT_TRUE(f.scripted.messages.empty()) << Texts(f.scripted);
}

// 另存为 proposes the experiment's own name and nothing else; the caption
// names the new file at once.
TEST(UnsavedQuestion, TheSaveDialogProposesOnlyTheExperimentsOwnName) {
  MainWindowFixture f;
  const std::string lesson = SaveMovingBall(f.folder, "lesson.exp");
  const std::string copy = (f.folder.path / "copy.exp").string();
  mech::TForm1& w = f.Start();
  f.scripted.file_answers = {lesson};
  Click(w.SpeedButton4);
  ASSERT_EQ(w.file_name, lesson);

  f.scripted.file_answers = {copy};
  w.N5.Action()->trigger();  // 另存为...
  EXPECT_EQ(f.scripted.file_requests.back().title, "保存实验");
  EXPECT_EQ(f.scripted.file_requests.back().file_name, lesson);
  ASSERT_EQ(w.file_name, copy);
  EXPECT_TRUE(Names(w, "copy.exp")) << w.Caption();

  // A new experiment has no name: its first 保存 proposes none, not the
  // lesson saved last.
  NewExperiment(w, true);
  ASSERT_EQ(w.model->edit.scene_ready, 1);
  EXPECT_FALSE(w.Modified()) << "an empty new experiment, its scale just set";
  const size_t before = f.scripted.file_requests.size();
  f.scripted.file_answers = {""};
  Click(w.SpeedButton6);  // 保存
  ASSERT_EQ(f.scripted.file_requests.size(), before + 1);
  EXPECT_EQ(f.scripted.file_requests.back().file_name, "");
  // The lesson that was saved last is as it was.
  auto reread = mech::NewModel();
  mech::ExperimentMedia media;
  ASSERT_TRUE(mech::LoadExperiment(copy, nullptr, reread, media).Ok());
  EXPECT_EQ(reread->MovingObjectCount(), 1);
}

// A point of the board where a press takes no element (it takes the
// coordinate origin, which a click does not move).
bool EmptyPoint(mech::TForm1& w, int& x, int& y) {
  for (int py = w.Image1.Height() - 12; py > 12; py -= 23) {
    for (int px = w.Image1.Width() - 12; px > 12; px -= 29) {
      if (mech::edit::HitTest(*w.model, w.surfaces, px, py).kind != mech::kOrigin) continue;
      x = px, y = py;
      return true;
    }
  }
  return false;
}

// Every example we ship opens, takes a click on the empty board and is
// opened over without a question.
TEST(UnsavedQuestion, EveryBundledExampleTakesAClickWithoutBecomingModified) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  f.scripted.messages.clear();
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SourceFolder()) / "examples"))
    if (entry.path().extension() == ".exp") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 10u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string path = f.folder.Write(file.filename().string(), ReadSourceFile("examples/" + file.filename().string()));
    f.scripted.file_answers = {path};
    Click(w.SpeedButton4);
    ASSERT_EQ(w.file_name, path);
    int x = 0, y = 0;
    ASSERT_TRUE(EmptyPoint(w, x, y));
    Click(w.Image1, x, y);
    EXPECT_FALSE(w.Modified());
    f.scripted.file_answers = {""};
    Click(w.SpeedButton4);
    EXPECT_TRUE(f.scripted.messages.empty()) << Texts(f.scripted);
    f.scripted.messages.clear();
  }
}

// A click on an element that moves nothing changes nothing that is saved:
// not a charge off the pixel grid, not the length a file states for a string.
// A drag still moves and commits.
TEST(UnsavedQuestion, AClickThatMovesNothingChangesNothing) {
  MainWindowFixture f;
  // The ball is drawn at (200, 50), the charge at (312.3, 100); the string
  // states 0.7 m where its ends are 1 m apart.
  const std::string lesson = SaveMovingBall(f.folder, "lesson.exp", [](mech::Model& m) {
    mech::examples::Builder b(m);
    b.Element(m.point_charges, mech::PointCharge{2.123456, 0.5, 1e-6}, "点电荷1");
    b.Element(m.hanging_strings, mech::HangingString{1, 2, 0.7, 1, 1, 0}, "细绳1");
  });
  mech::TForm1& w = f.Start();
  f.scripted.file_answers = {lesson};
  Click(w.SpeedButton4);
  ASSERT_EQ(w.file_name, lesson);
  ASSERT_FALSE(w.Modified());
  struct Case {
    const char* what;
    int x, y, kind;
  } cases[] = {
      {"the ball", 200, 50, mech::kMovingObject},
      {"the charge", 312, 100, mech::kPointCharge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(mech::edit::HitTest(*w.model, w.surfaces, c.x, c.y).kind, c.kind);
    Click(w.Image1, c.x, c.y);
    EXPECT_EQ(w.model->edit.selected_kind, c.kind);
    EXPECT_FALSE(w.Modified());
  }
  EXPECT_EQ(w.model->hanging_strings.rec[0].l, 0.7);
  EXPECT_EQ(w.model->point_charges.rec[0].x, 2.123456);
  Drag(w.Image1, 312, 100, 322, 100);
  EXPECT_NEAR(w.model->point_charges.rec[0].x, 2.22, 0.011);
  EXPECT_TRUE(w.Modified());
}

// A picture changed in its dialog, the ball's or the background's, is a
// change that closing asks about; once saved, closing asks nothing, and
// learning that converts no picture (not the background that a save stores
// as JPEG).
TEST(UnsavedQuestion, APictureChangedInItsDialogIsAskedAboutAtCloseAndNotOnceSaved) {
  MainWindowFixture f;
  const std::string lesson = SaveMovingBall(f.folder, "lesson.exp");
  const std::string face = (f.folder.path / "face.bmp").string();
  const std::string back = (f.folder.path / "back.bmp").string();
  gfx::Bitmap picture(20, 12);
  picture.Fill(gfx::clRed);
  ASSERT_TRUE(picture.SaveToFile(face));
  picture.Fill(gfx::clBlue);
  ASSERT_TRUE(picture.SaveToFile(back));
  mech::TForm1& w = f.Start(lesson);
  ASSERT_EQ(w.file_name, lesson);
  w.show_dialog = [&](ui::Form& dialog) {
    if (auto* placement = dynamic_cast<mech::TForm36*>(&dialog)) {
      placement->RadioButton3.SetChecked(true);
      return ui::kMrOk;
    }
    auto& d = dynamic_cast<mech::TForm4&>(dialog);
    return mech::ShowModalAndDo(d, [&] {
      d.PageControl2.SelectPage(1);
      d.PageControl1.SelectPage(1);
      f.scripted.file_answers.push_back(face);
      d.Button1.Click();
      d.BitBtn2.Click();
    });
  };
  // 取消 in the question keeps the window open.
  const auto closing_asks = [&] {
    f.scripted.messages.clear();
    f.scripted.answers = {sys::kCancel};
    w.Close();
    ASSERT_EQ(f.scripted.messages.size(), 1u) << Texts(f.scripted);
    EXPECT_EQ(f.scripted.messages[0].text, "当前实验已被修改，是否保存？");
    EXPECT_EQ(w.window_closing, 0);
    EXPECT_TRUE(w.Visible());
  };

  w.model->edit.selected_kind = mech::kMovingObject;
  w.model->edit.current_element = 0;
  w.N69Click();  // 属性
  ASSERT_EQ(w.model->objects[0].has_picture, 1);
  closing_asks();
  Click(w.SpeedButton6);  // 保存

  f.scripted.file_answers = {back};
  w.N31.Click();  // 放置底图
  ASSERT_EQ(w.background_mode, mech::kBackgroundStretched);
  closing_asks();
  Click(w.SpeedButton6);

  f.scripted.messages.clear();
  const uint64_t conversions = mech::PictureConversions();
  w.Close();
  EXPECT_TRUE(f.scripted.messages.empty()) << Texts(f.scripted);
  EXPECT_EQ(w.window_closing, 1);
  EXPECT_EQ(mech::PictureConversions(), conversions);
}

// A background put with 放置底图 that another picture was made to match in
// length and in base::ByteDigest (whose rounds can be undone) is drawn and
// is a change all the same: 新建 asks before it gives the lesson up.
TEST(UnsavedQuestion, ABackgroundMadeToShareAWeakDigestIsAskedAbout) {
  MainWindowFixture f;
  const std::string lesson = SaveMovingBall(f.folder, "lesson.exp");
  gfx::Bitmap picture(64, 48);
  picture.Fill(gfx::clBlue);
  const std::vector<uint8_t> saved = gfx::EncodeJpeg(picture);
  // The same file but for its first quantiser (a darker blue) and the 24
  // quantisers after it, which the forger makes up.
  std::vector<uint8_t> other = saved;
  other[25] ^= 0x0F;
  const std::vector<uint8_t> forged = base::testing::ForgeDigest(saved, std::span(other).first(32));
  ASSERT_NE(forged, saved);
  ASSERT_EQ(base::DigestOf(forged), base::DigestOf(saved));
  ASSERT_TRUE(gfx::LoadPicture(forged)) << "a picture that is drawn";
  const std::string first = f.folder.Write("first.jpg", saved), second = f.folder.Write("second.jpg", forged);

  mech::TForm1& w = f.Start(lesson);
  ASSERT_EQ(w.file_name, lesson);
  w.show_dialog = [&](ui::Form& dialog) {
    dynamic_cast<mech::TForm36&>(dialog).RadioButton3.SetChecked(true);
    return ui::kMrOk;
  };
  f.scripted.file_answers = {first};
  w.N31.Click();  // 放置底图
  Click(w.SpeedButton6);  // 保存
  const gfx::Color before = w.surfaces.back_buffer.Pixel(2, 2);
  f.scripted.file_answers = {second};
  w.N31.Click();
  ASSERT_EQ(w.background_mode, mech::kBackgroundStretched);
  EXPECT_NE(w.surfaces.back_buffer.Pixel(2, 2), before) << "the other picture is drawn";

  f.scripted.messages.clear();
  f.scripted.answers = {sys::kCancel};
  Click(w.SpeedButton7);  // 新建
  ASSERT_EQ(f.scripted.messages.size(), 1u) << Texts(f.scripted);
  EXPECT_EQ(f.scripted.messages[0].text, "当前实验已被修改，是否保存？");
  EXPECT_EQ(w.file_name, lesson);
}

}  // namespace
