// The moving-object dialog's window, offscreen: loaded for each kind, shown
// modally and operated as a user would (entry modes, the radius as it is
// typed, pictures and the GIF preview, the strobe switches, 确定 with its
// messages, 取消 and the close box); and the appearance handlers of the
// editor it binds to.
#include "mechanics/dialogs/moving_object_dialog.h"

#include <gtest/gtest.h>

#include "mechanics/dialogs/tests/moving_object_rig.h"
#include "mechanics/dialogs/tests/picture_filter_check.h"
#include "mechanics/dialogs/tests/picture_folder.h"
#include "mechanics/dialogs/tests/show_modal_and_do.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/tests/gif_fixture.h"
#include "platform/sys/interaction.h"

namespace mech {
namespace {

// Test fixture that puts the scripted user interface and a rig with its own model and surfaces
// around each test. scoped_ takes the address of ui_, so ui_ has to be declared first; it is then
// also destroyed last, after scoped_ has let go of it.
struct MovingObjectDialogTest : testing::Test, EditorRig {
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_{&ui_};

  // A record as the mouse leaves it before the dialog opens.
  S_OBJ& Place(int kind, const std::string& name, int slot) {
    // The slot is reset before Add because a test may place the same slot more than once, and
    // values from the previous round must not carry over. The returned reference points into the
    // model, so later checks through it see what the dialog stored.
    model->objects[slot] = S_OBJ{};
    S_OBJ& o = Add(kind, name, slot);
    o.r = 1;
    o.width = 4;
    o.height = 2;
    o.left_deg = 30;
    o.anim_speed = 10;
    return o;
  }
  std::unique_ptr<MovingObjectEditor> Editor(int slot) { return Open(slot); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& m : ui_.messages) t.push_back(m.text);
    return t;
  }
  // 加载贴图 on the picture page with `path` chosen in the file dialog.
  void ChoosePicture(TForm4& f, const std::string& path) {
    // Both page controls are moved to the picture page first, as a user has to do before the
    // button can be reached. The answer is queued before the click, because the click itself opens
    // the file dialog that takes it.
    f.PageControl2.SelectPage(1);
    f.PageControl1.SelectPage(1);
    ui_.file_answers.push_back(path);
    f.Button1.Click();
  }
};

// Two frames of 4 by 4 pixels, each filled with one palette index and each with a delay of 10. In
// the tests index 0 shows as red and index 1 as green, so one pixel tells which frame is on view.
std::vector<uint8_t> TwoFrameGif() {
  return gfx::MakeGif({{std::vector<int>(16, 0), 10}, {std::vector<int>(16, 1), 10}});
}

TEST_F(MovingObjectDialogTest, NewBallOpensShadedWithItsTrailAndStoresTheEnteredVelocity) {
  Place(kBall, "运动对象1", 0);
  model->object_name_counter = 1;
  // RunMovingObjectDialog builds the form and hands it to this callback, which shows it modally
  // and plays the user's part. The argument true marks the object as new, which decides the
  // starting colours here and what cancelling does in the next test.
  const bool stored = RunMovingObjectDialog(nullptr, *model, surfaces, 0, true, [&](TForm4& f) {
    return ShowModalAndDo(f, [&] {
      EXPECT_EQ(f.Caption(), "运动对象设置");
      EXPECT_EQ(f.PageControl2.ActivePageIndex(), 0);
      EXPECT_TRUE(f.GroupBox21.Visible());
      EXPECT_FALSE(f.GroupBox7.Visible() || f.GroupBox6.Visible() || f.GroupBox5.Visible());
      // A new object starts from the colour 100, 255, 100, whatever its record holds. The same
      // values are checked in the record after 确定.
      EXPECT_EQ(f.ScrollBar1.Position(), 100);
      EXPECT_EQ(f.ScrollBar2.Position(), 255);
      EXPECT_EQ(f.ScrollBar3.Position(), 100);
      EXPECT_EQ(f.Shape2.BrushColor(), gfx::Rgb(100, 255, 100));
      EXPECT_TRUE(f.CheckBox1.Checked());
      // The shaded ball in the middle of the preview, its middle in the
      // small preview.
      const gfx::Bitmap& ball = f.Image1.Picture();
      EXPECT_NE(ball.Pixel(144, 130), static_cast<gfx::Color>(model->settings.back_color));
      EXPECT_EQ(ball.Pixel(2, 2), static_cast<gfx::Color>(model->settings.back_color));
      const gfx::Bitmap& small = f.Image3.Picture();
      EXPECT_NE(small.Pixel(113, 76), static_cast<gfx::Color>(model->settings.back_color));
      EXPECT_EQ(small.Pixel(2, 2), static_cast<gfx::Color>(model->settings.back_color));
      // Velocity 3, 4 entered in components and shown in polar form.
      f.Edit6.UserEdit("3");
      // Components 3 and 4 give a magnitude of 5 and an angle of 53.13 degrees. Only the first
      // five characters of the angle are compared, since more decimals follow.
      f.Edit7.UserEdit("4");
      f.RadioButton2.Click();
      EXPECT_FALSE(f.Edit6.Visible());
      EXPECT_TRUE(f.Edit11.Visible());
      EXPECT_EQ(f.Edit11.Text(), "5");
      EXPECT_EQ(f.Edit12.Text().substr(0, 5), "53.13");
      // Then 2 at 90 degrees, confirmed in polar form.
      f.Edit11.UserEdit("2");
      f.Edit12.UserEdit("90");
      f.Edit10.UserEdit("ball");
      f.BitBtn2.Click();
    });
  });
  // On failure the first message the dialog showed is printed, which names the check that refused
  // the input.
  EXPECT_TRUE(stored) << (ui_.messages.empty() ? "" : ui_.messages[0].text);
  const S_OBJ& o = model->objects[0];
  EXPECT_EQ(o.name, "ball");
  EXPECT_EQ(o.vx0, 0);  // exactly, on the axis
  EXPECT_EQ(o.vy0, 2);
  EXPECT_EQ(o.red, 100);
  EXPECT_EQ(o.green, 255);
  EXPECT_EQ(o.trail, 1);
  // Place gave a radius of 1 m, which is 10 pixels at 0.1 m per pixel. The ball's bitmap has one
  // pixel more on each side of the centre, so it is 2 x 11 = 22 wide.
  EXPECT_EQ(o.pixel_r, 10);
  EXPECT_EQ(surfaces.obj_bitmap[0].Width(), 22);
}

TEST_F(MovingObjectDialogTest, CancelAndCloseBoxRemoveANewObjectAndGiveItsNumberBack) {
  // Both ways out must have the same effect, so each runs on a freshly placed pair of objects with
  // the counter back at 2.
  for (bool close_box : {false, true}) {
    SCOPED_TRACE(close_box ? "close box" : "取消");
    Place(kBall, "运动对象1", 0);
    Place(kBall, "运动对象2", 1);
    model->object_name_counter = 2;
    const bool stored = RunMovingObjectDialog(nullptr, *model, surfaces, 1, true, [&](TForm4& f) {
      return ShowModalAndDo(f, [&] {
        // Something is typed first, so that the test would notice if leaving the dialog stored it.
        f.Edit1.UserEdit("7");
        if (close_box)
          f.HandleCloseBox();
        else
          f.BitBtn3.Click();
      });
    });
    EXPECT_FALSE(stored);
    EXPECT_EQ(model->objects[1].kind, 0);
    EXPECT_EQ(model->objects[0].name, "运动对象1");
    // The counter falls from 2 to 1, so the number of the removed object is free for the next one.
    EXPECT_EQ(model->object_name_counter, 1);
  }
  // An existing object's dialog cancelled changes nothing.
  Place(kBall, "运动对象1", 0);
  // With false the object counts as existing: closing must keep the record, and its mass stays 1
  // although 7 was typed.
  RunMovingObjectDialog(nullptr, *model, surfaces, 0, false, [&](TForm4& f) {
    return ShowModalAndDo(f, [&] {
      f.Edit1.UserEdit("7");
      f.HandleCloseBox();
    });
  });
  EXPECT_EQ(model->objects[0].kind, kBall);
  EXPECT_EQ(model->objects[0].m0, 1);
}

TEST_F(MovingObjectDialogTest, EachKindShowsItsGroupAndHidesWhatItHasNot) {
  Place(kSlope, "斜面1", 0);
  // support is an index into the model's objects. This slider rests on the slope in slot 0 and the
  // one in slot 3 on the plate in slot 2, so the slots must agree with the order of these calls.
  Place(kSlider, "滑块1", 1).support = 0;
  Place(kPlate, "平板1", 2);
  Place(kSlider, "滑块2", 3).support = 2;
  struct Case {
    int slot;
    const char* caption;
    // The number in the name of the group box expected to show; the loop checks that the other two
    // are hidden.
    int group;
    // Expected state of Edit2, Edit3, RadioButton2, CheckBox3 and the force switches, in that
    // order. The two sliders differ in polar and fixed, which depend on the carrier and not on the
    // kind alone.
    bool radius, charge, polar, fixed, force_switches;
  } cases[] = {
      {0, "斜面对象设置", 5, false, false, true, false, false},
      {1, "木块对象设置", 7, false, true, false, false, true},
      {2, "平板对象设置", 6, false, false, true, false, false},
      {3, "木块对象设置", 7, false, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    auto editor = Editor(c.slot);
    TForm4 f(nullptr, *editor);
    // The form is not shown modally here, so the activation that fills and arranges its controls
    // is called by hand.
    f.FormActivate();
    EXPECT_EQ(f.Caption(), c.caption);
    EXPECT_EQ(f.GroupBox5.Visible(), c.group == 5);
    EXPECT_EQ(f.GroupBox6.Visible(), c.group == 6);
    EXPECT_EQ(f.GroupBox7.Visible(), c.group == 7);
    EXPECT_FALSE(f.GroupBox21.Visible());
    EXPECT_FALSE(f.PageControl1.Visible());
    EXPECT_EQ(f.Edit2.Visible(), c.radius);
    EXPECT_EQ(f.Edit3.Visible(), c.charge);
    EXPECT_EQ(f.RadioButton2.Visible(), c.polar);
    EXPECT_EQ(f.CheckBox3.Visible(), c.fixed);
    EXPECT_TRUE(f.Edit6.Visible() && f.Edit7.Visible());
    EXPECT_FALSE(f.Edit18.Visible());
    // The force switches are greyed rather than hidden, hence Enabled and not Visible. Switches 12
    // and 20 are sampled here, while switch 4 below stays usable for each kind in the table.
    EXPECT_EQ(f.Switch(12).Enabled(), c.force_switches);
    EXPECT_EQ(f.Switch(20).Enabled(), c.force_switches);
    EXPECT_TRUE(f.Switch(4).Enabled());
  }
  auto editor = Editor(0);
  TForm4 slope(nullptr, *editor);
  slope.FormActivate();
  EXPECT_EQ(slope.Edit23.Text(), "2");
  EXPECT_EQ(slope.Edit24.Text(), "30");
  EXPECT_TRUE(slope.RadioButton5.Checked());
}

TEST_F(MovingObjectDialogTest, StrobeSwitchesFollowTheStrobeBoxAndKeepTheirValues) {
  S_OBJ& plate = Place(kPlate, "平板1", 0);
  plate.strobe = 1;
  plate.strobe_show[kStrobeX] = 1;
  // Force flags follow the other strobe quantities in strobe_show, so a force's index is
  // kStrobeFirstForce plus its own number. Gravity's flag turns up on switch 43, and the one for
  // kStrobeX on switch 21.
  plate.strobe_show[kStrobeFirstForce + static_cast<int>(kForceGravity)] = 1;
  auto editor = Editor(0);
  TForm4 f(nullptr, *editor);
  f.FormActivate();
  EXPECT_TRUE(f.CheckBox2.Checked());
  EXPECT_TRUE(f.Edit15.Enabled());
  EXPECT_TRUE(f.Switch(21).Checked() && f.Switch(21).Enabled());
  EXPECT_TRUE(f.Switch(43).Checked());
  EXPECT_FALSE(f.Switch(43).Enabled());  // a plate's force switches
  // Turning the strobe off only disables the switches. Their check marks must survive, or turning
  // it on again would lose the user's choice.
  f.CheckBox2.Click();
  EXPECT_FALSE(f.Edit15.Enabled());
  EXPECT_FALSE(f.Switch(21).Enabled() || f.Switch(5).Enabled());
  EXPECT_TRUE(f.Switch(21).Checked());
  f.CheckBox2.Click();
  EXPECT_TRUE(f.Switch(21).Enabled() && f.Switch(21).Checked());
}

TEST_F(MovingObjectDialogTest, RadiusIsCheckedAsItIsTyped) {
  Place(kBall, "运动对象1", 0);
  auto editor = Editor(0);
  TForm4 f(nullptr, *editor);
  f.FormActivate();
  f.Edit2.UserEdit("5");
  EXPECT_TRUE(ui_.messages.empty());
  // Radius 5 is 50 pixels at this scale, so a point 45 pixels from the centre lies in the new ball
  // but far outside the earlier one of 10 pixels. This shows that the preview is redrawn while
  // typing.
  const int small_ball = f.Image1.Picture().Pixel(144 + 45, 130) != static_cast<gfx::Color>(model->settings.back_color);
  EXPECT_TRUE(small_ball);  // a 50-pixel ball reaches 45 pixels out
  // The limit is 100 pixels, which is 10 m here; 10.01 m is 100.1 pixels. The refusal also puts
  // the edit and the edited copy back to 0.
  f.Edit2.UserEdit("10.01");
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "在当前坐标设置中,运动对象的半径必需小于10米");
  EXPECT_EQ(ui_.messages[0].title, "提示");
  EXPECT_EQ(f.Edit2.Text(), "0");
  EXPECT_EQ(editor->edit_obj.r, 0);
  f.Edit2.UserEdit("-1");
  EXPECT_EQ(ui_.messages.back().text, "运动对象的半径不能小于零!");
  f.Edit2.UserEdit("x");
  EXPECT_EQ(ui_.messages.back().text, "这是一个无效的数据! 运动对象的半径不能小于零!");
  // One message for each of the three bad entries: resetting the text to 0 must not set off
  // another check.
  EXPECT_EQ(ui_.messages.size(), 3u);
  // Loading never runs the check: a radius over the limit at this scale
  // comes up as it is stored.
  model->objects[0].r = 50;
  // Cleared so that a message found below can only come from loading. The editor was opened before
  // the radius was changed to 50, so the new form has to read the record again to show it.
  ui_.messages.clear();
  TForm4 g(nullptr, *editor);
  g.FormActivate();
  EXPECT_EQ(g.Edit2.Text(), "50");
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(MovingObjectDialogTest, RefusalsNameTheEditAndBringItsTabToTheFront) {
  Place(kBall, "运动对象1", 0);
  Place(kBall, "运动对象2", 1);
  auto editor = Editor(0);
  TForm4 f(nullptr, *editor);
  f.FormActivate();
  // Another tab is brought forward first; otherwise ending up on page 0 would prove nothing about
  // the refusal.
  f.PageControl2.SelectPage(2);
  f.Edit1.UserEdit("abc");
  f.BitBtn2.Click();
  EXPECT_EQ(Texts(), std::vector<std::string>{"abc  不是一个有效的实数!"});
  EXPECT_EQ(f.PageControl2.ActivePageIndex(), 0);
  f.Edit1.UserEdit("2");
  // Neither name exists in the model yet. The two fields clash with each other, and the refusal
  // has to move to page 5, where they are.
  f.CustomEdit(1).UserEdit("posx");
  f.CustomEdit(4).UserEdit("posx");
  f.BitBtn2.Click();
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[1].text, "已经有此名称的变量,请用另外一个名称");
  EXPECT_EQ(f.PageControl2.ActivePageIndex(), 5);
  // The dialog stays open after a refusal, and the valid mass 2 typed before it is not written
  // either: the record is changed as a whole or not at all.
  EXPECT_EQ(f.ModalResult(), ui::kMrNone);
  EXPECT_EQ(model->objects[0].m0, 1);
  // The grid follows the name typed so far.
  f.Edit10.UserEdit("小球");
  f.PageControl2.SelectPage(4);
  // Row 0 is the header and rows 1 to 13 hold the variables. Cell takes the column first and the
  // row second.
  EXPECT_EQ(f.StringGrid1.RowCount(), 14);
  EXPECT_EQ(f.StringGrid1.Cell(0, 0), "变量说明");
  EXPECT_EQ(f.StringGrid1.Cell(1, 1), "小球.m");
  EXPECT_EQ(f.StringGrid1.Cell(1, 13), "小球.visible");
}

TEST_F(MovingObjectDialogTest, AnimatedGifLoadsPlaysAndIsKept) {
  PictureFolder folder;
  const std::string gif = folder.Write("walk.gif", TwoFrameGif());
  Place(kBall, "运动对象1", 0);
  {
    // This scope ends the first editor and form before the object is opened again, so the second
    // preview can only come from what 确定 stored.
    auto editor = Editor(0);
    TForm4 f(nullptr, *editor);
    f.FormActivate();
    ChoosePicture(f, gif);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_TRUE(f.TrackBar1.Visible());
    EXPECT_TRUE(f.RadioButton7.Checked());
    EXPECT_EQ(f.Timer1.Interval(), 100);  // delay 10 at speed 10
    // The preview shows the picture's first frame (red), then the second.
    const gfx::Color first = f.Image2.Picture().Pixel(144, 130);
    EXPECT_EQ(first, gfx::Rgb(255, 0, 0));
    // If both ticks advanced a looping GIF of two frames, the preview would be red again. Green
    // after two ticks means that only one of them moved it on.
    f.Timer1Timer();
    f.Timer1Timer();
    EXPECT_EQ(f.Image2.Picture().Pixel(144, 130), gfx::Rgb(0, 255, 0));
    f.TrackBar1.SetPosition(20);
    EXPECT_EQ(f.Timer1.Interval(), 50);
    // Position 0 is raised to 1, which gives the slowest pace: 10 x 100 / 1 = 1000 ms, against 100
    // ms at speed 10 and 50 ms at speed 20.
    f.TrackBar1.SetPosition(0);
    EXPECT_EQ(f.TrackBar1.Position(), 1);
    EXPECT_EQ(f.Timer1.Interval(), 1000);
    f.TrackBar1.SetPosition(10);
    f.BitBtn2.Click();
    EXPECT_EQ(f.ModalResult(), ui::kMrOk);
  }
  const S_OBJ& o = model->objects[0];
  EXPECT_EQ(o.has_picture, 1);
  EXPECT_EQ(o.gif_mode, 2);
  EXPECT_EQ(o.anim_speed, 10);
  ASSERT_TRUE(surfaces.obj_gif[0]);
  EXPECT_EQ(surfaces.obj_gif[0]->FrameCount(), 2);
  // A picture 4 pixels wide is centred on the object, so it runs from -2 to 2.
  EXPECT_EQ(o.pic_left, -2);
  EXPECT_EQ(o.pic_right, 2);
  // Opened again, the GIF is previewed from the object with its modes.
  auto editor = Editor(0);
  TForm4 g(nullptr, *editor);
  g.FormActivate();
  EXPECT_EQ(g.PageControl1.ActivePageIndex(), 1);
  EXPECT_TRUE(g.GifModes.Visible());
  EXPECT_TRUE(g.RadioButton7.Checked());
  EXPECT_EQ(g.Image2.Picture().Pixel(144, 130), gfx::Rgb(255, 0, 0));
  // 始终静止 keeps the first frame.
  g.RadioButton9.Click();
  // The same two ticks that brought up the green frame before must now leave the red one.
  g.Timer1Timer();
  g.Timer1Timer();
  EXPECT_EQ(g.Image2.Picture().Pixel(144, 130), gfx::Rgb(255, 0, 0));
}

// 加载贴图's file dialog lists every kind the command takes, a JPEG named
// .jpeg among them, beside the filters it always offered.
TEST_F(MovingObjectDialogTest, ThePictureFileDialogListsEveryKindTaken) {
  Place(kBall, "运动对象1", 0);
  auto editor = Editor(0);
  TForm4 f(nullptr, *editor);
  f.FormActivate();
  ChoosePicture(f, "");
  // The scripted interface keeps each request for a file, so the filter can be read after the
  // dialog is over. The assertion guards the call to back().
  ASSERT_FALSE(ui_.file_requests.empty());
  ExpectEveryPictureKindListed(ui_.file_requests.back().filter,
                               {"图片bmp (*.bmp)", "动画图片Gif (*.gif)"});
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(MovingObjectDialogTest, PictureThatDoesNotDecodeIsRefusedAndTheOldOneStays) {
  PictureFolder folder;
  gfx::Bitmap five(5, 5);
  five.Fill(gfx::Rgb(0, 0, 200));
  const std::string bmp = folder.Write("five.bmp", five.ToBmpBytes());
  // The first bytes of a PNG under a JPEG's name: the message must go by the content and not by
  // the extension.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  const std::string renamed = folder.Write("photo.jpg", png);
  Place(kBall, "运动对象1", 0);
  auto editor = Editor(0);
  TForm4 f(nullptr, *editor);
  f.FormActivate();
  ChoosePicture(f, bmp);
  EXPECT_EQ(editor->picture.rect, (PictureRect{-2, -2, 2, 2}));
  EXPECT_FALSE(f.TrackBar1.Visible());
  ChoosePicture(f, renamed);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "无法使用这个图片文件：" + renamed + "\n这是 PNG 图片，实验只能使用 BMP、JPEG 或 GIF 图片。");
  std::vector<uint8_t> cut = gfx::EncodeJpeg(five);
  // Cutting the data to a third keeps the start that marks it as a JPEG, so it is recognised by
  // kind and fails only when decoded.
  cut.resize(cut.size() / 3);
  const std::string damaged = folder.Write("cut.jpg", cut);
  ChoosePicture(f, damaged);
  ASSERT_EQ(ui_.messages.size(), 2u) << "a damaged JPEG is refused too";
  EXPECT_EQ(ui_.messages[1].text, "无法使用这个图片文件：" + damaged + "\n这个 JPEG 图片已经损坏，无法读取。");
  // The lesson keeps the picture's path beside its bytes: a path with a
  // character its code page has no form for is refused before it is read.
  const std::string named = folder.Write("球v₀.bmp", five.ToBmpBytes());
  ChoosePicture(f, named);
  ASSERT_EQ(ui_.messages.size(), 3u);
  EXPECT_EQ(ui_.messages[2].text, "无法使用这个图片文件：" + named +
                                      "\n文件的路径中有实验文件保存不了的字符：“₀”（U+2080）。"
                                      "请把图片改个名字或放到别的文件夹，再加载。");
  // After three refusals the path and the preview still belong together and to the first picture.
  EXPECT_EQ(editor->edit_obj.picture_file, bmp);
  EXPECT_EQ(editor->preview_bitmap.Width(), 5);
  // The double-click places the object's centre at the clicked point.
  editor->pic_mouse_x = 144 + 1;
  editor->pic_mouse_y = 130 - 2;
  f.Image2DblClick();
  // The 5 by 5 picture began 2 pixels left of and above the centre, so a click 1 right and 2 up
  // hits its pixel (3, 0). That pixel becomes the centre: left -3, top 0, and right and bottom 5
  // further on.
  EXPECT_EQ(editor->picture.rect, (PictureRect{-3, 0, 2, 5}));
  f.BitBtn2.Click();
  const S_OBJ& o = model->objects[0];
  EXPECT_EQ(o.has_picture, 1);
  EXPECT_EQ(o.pic_left, -3);
  EXPECT_EQ(o.pic_bottom, 5);
  EXPECT_EQ(surfaces.obj_bitmap[0].Pixel(2, 2), gfx::Rgb(0, 0, 200));
  EXPECT_FALSE(surfaces.obj_gif[0]);

  // A JPEG (named like a bitmap) previews as well and replaces it.
  gfx::Bitmap wide(30, 10);
  wide.Fill(gfx::Rgb(0, 160, 0));
  auto again = Editor(0);
  TForm4 g(nullptr, *again);
  g.FormActivate();
  EXPECT_EQ(g.Image2.Picture().Pixel(144, 130), gfx::Rgb(0, 0, 200)) << "the stored picture previewed";
  ChoosePicture(g, folder.Write("photo.bmp", gfx::EncodeJpeg(wide)));
  EXPECT_EQ(again->picture.rect, (PictureRect{-15, -5, 15, 5}));
  // This point lies inside the new picture, which reaches 15 pixels out, and outside the old one
  // of 5 pixels. It also misses the outline circle at 10 pixels, whose XOR would change the
  // colour.
  const gfx::Color c = g.Image2.Picture().Pixel(144 + 12, 130);
  // JPEG is lossy, so the colour is compared with a tolerance.
  EXPECT_NEAR(gfx::GetG(c), 160, 8);
  EXPECT_LT(gfx::GetR(c) + gfx::GetB(c), 24);
}

// ---- the editor's appearance handlers ----------------------------------------------

TEST_F(MovingObjectDialogTest, ClearedPictureKeepsThePageAndPreviewsOnlyTheBackground) {
  PictureFolder folder;
  gfx::Bitmap pic(40, 30);
  pic.Fill(gfx::Rgb(200, 0, 0));
  const std::string path = folder.Write("p.bmp", pic.ToBmpBytes());
  Place(kBall, "运动对象1", 0).r = 1;
  auto e = Editor(0);
  // No form is involved here, so the steps it would take, loading and choosing the picture page,
  // are done by hand.
  e->Load();
  e->picture.picture_page = true;
  EditorMessage m;
  ASSERT_TRUE(e->LoadPicture(path, m));
  gfx::Bitmap image2;
  e->DrawBitImage(image2);
  EXPECT_EQ(image2.Width(), kPicturePreviewWidth);
  EXPECT_EQ(image2.Pixel(144, 130), gfx::Rgb(200, 0, 0));
  // The outline circle of radius 10 pixels, drawn in XOR over the picture.
  EXPECT_EQ(image2.Pixel(144 - 10, 130), gfx::Rgb(200, 0, 0) ^ 0xFFFFFF);
  e->ClearPicture();
  e->DrawBitImage(image2);
  EXPECT_EQ(image2.Pixel(144, 130), static_cast<gfx::Color>(model->settings.back_color));
  EXPECT_TRUE(e->picture.picture_page);
  // 确定 without a picture draws the ball.
  ASSERT_TRUE(e->Apply(m));
  EXPECT_EQ(model->objects[0].has_picture, 0);
}

}  // namespace
}  // namespace mech
