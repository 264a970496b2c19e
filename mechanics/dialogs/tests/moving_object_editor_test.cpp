// The moving-object dialog's 确定 and 取消 on a model: every check in its
// order with its message and focus, nothing written on a refusal, and the
// values, seat, pixel geometry and picture written on success.
#include "mechanics/dialogs/moving_object_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "mechanics/dialogs/tests/moving_object_rig.h"

namespace mech {
namespace {

TEST(MovingObjectEditor, LoadingShowsTheRecord) {
  EditorRig rig;
  S_OBJ& ball = rig.Add(kBall, "ball1", 0);
  ball.red = 10;
  ball.green = 20;
  ball.blue = 30;
  ball.elastic = 0.2;
  ball.vx0 = 3;
  // Opened as new, the form shows the starting colour and a ticked CheckBox1 although the record
  // holds 10, 20, 30; opened as existing, it shows the record.
  auto fresh = rig.Open(0, true);
  EXPECT_EQ(fresh->form.ScrollBar1, 100);
  EXPECT_EQ(fresh->form.ScrollBar2, 255);
  EXPECT_EQ(fresh->form.ScrollBar3, 100);
  EXPECT_TRUE(fresh->form.CheckBox1);
  auto existing = rig.Open(0);
  EXPECT_EQ(existing->form.ScrollBar1, 10);
  // The form shows 1 minus the stored value: elastic 0.2 appears as 0.8. Apply reverses this, so
  // an entry of 1 is stored as 0.
  EXPECT_EQ(existing->form.Edit27, "0.8");
  EXPECT_EQ(existing->form.Edit6, "3");
  S_OBJ& slope = rig.Add(kSlope, "slope1", 1);
  slope.side = 1;
  slope.right_deg = 35;
  slope.left_deg = 10;
  // With side 1 the form takes right_deg. The two angles differ so that reading the wrong one, 10,
  // would be noticed.
  EXPECT_EQ(rig.Open(1)->form.Edit24, "35");
  EXPECT_FALSE(rig.Open(1)->form.RadioButton5);
}

TEST(MovingObjectEditor, PolarEntrySwitchesBothWays) {
  EditorRig rig;
  rig.Add(kBall, "ball1", 0);
  auto e = rig.Open(0);
  e->form.Edit6 = "3";
  e->form.Edit7 = "4";
  ASSERT_TRUE(e->SetVelocityPolar(true, nullptr));
  EXPECT_EQ(e->form.Edit11, "5");
  EXPECT_NEAR(std::stod(e->form.Edit12), 53.13, 0.01);
  // Switching empties the fields of the other form of entry, so no outdated components remain
  // beside the polar values.
  EXPECT_EQ(e->form.Edit6, "");
  e->form.Edit11 = "2";
  e->form.Edit12 = "90";
  ASSERT_TRUE(e->SetVelocityPolar(false, nullptr));
  EXPECT_EQ(e->form.Edit6, "0");
  EXPECT_EQ(e->form.Edit7, "2");
  EditorMessage m;
  e->form.Edit8 = "x";
  // An entry that is no number stops the switch, and the reason comes back through the message
  // pointer. The calls above can pass nullptr because their input is valid.
  EXPECT_FALSE(e->SetForcePolar(true, &m));
  EXPECT_EQ(m.key, 138);
  EXPECT_EQ(m.text, "您输入的不是数字。");
}

// One refusal: change spoils a form that was loaded from a valid record, so the expected check is
// the first one to fail.
struct CheckRow {
  const char* name;
  int kind;
  std::function<void(MovingObjectForm&)> change;
  // Number of the message; 0 stands in the rows for names that the lesson file cannot hold.
  int key;
  std::string text;  // "" : only the key is checked
  // The control that should get the focus, or empty where the refusal names none, as for the
  // custom variables.
  const char* focus;
};

TEST(MovingObjectEditor, EachCheckRefusesWithItsMessageAndWritesNothing) {
  // The limits in metres follow from the rig's 0.1 m per pixel: a radius of 10 is 100 pixels, a
  // slider's 40 is 400, and a plate's 80 by 60 is 800 by 600.
  const std::vector<CheckRow> rows = {
      {"no name", kBall, [](MovingObjectForm& f) { f.Edit10 = ""; }, 125, "请输入运动对象的名称。", "Edit10"},
      {"another object's name", kBall, [](MovingObjectForm& f) { f.Edit10 = "other"; }, 126, "", "Edit10"},
      {"radius over 100 pixels", kBall, [](MovingObjectForm& f) { f.Edit2 = "10.01"; }, 304,
       "在当前坐标设置中,运动对象的半径必需小于10米", "Edit2"},
      {"radius no number", kBall, [](MovingObjectForm& f) { f.Edit2 = "abc"; }, 121, "", "Edit2"},
      {"radius negative", kBall, [](MovingObjectForm& f) { f.Edit2 = "-1"; }, 123, "", "Edit2"},
      {"elasticity above 1", kBall, [](MovingObjectForm& f) { f.Edit27 = "1.0001"; }, 127, "弹性系数的范围是[0,1]",
       "Edit27"},
      {"elasticity no number", kBall, [](MovingObjectForm& f) { f.Edit27 = "abc"; }, 127, "", "Edit27"},
      {"mass no number", kBall, [](MovingObjectForm& f) { f.Edit1 = "abc"; }, 124, "abc  不是一个有效的实数!",
       "Edit1"},
      {"mass zero after the other numbers", kBall,
       [](MovingObjectForm& f) {
         // Two errors at once fix the order: all the entries must be numbers before the mass is
         // tested for zero, so the bad Edit9 is reported and not the 0.
         f.Edit1 = "0";
         f.Edit9 = "q";
       },
       124, "q  不是一个有效的实数!", "Edit9"},
      {"mass zero", kBall, [](MovingObjectForm& f) { f.Edit1 = "0"; }, 129, "", "Edit1"},
      {"strobe period below dt", kBall,
       [](MovingObjectForm& f) {
         // The strobe box is ticked together with the short period, so that the period matters to
         // the check.
         f.CheckBox2 = true;
         f.Edit15 = "0.0001";
       },
       130, "", "Edit15"},
      {"slider length zero", kSlider, [](MovingObjectForm& f) { f.Edit16 = "0"; }, 306,
       "在当前的比例下,木块的长度必须大于0且小于40.", "Edit16"},
      {"slider resistance negative", kSlider, [](MovingObjectForm& f) { f.Edit18 = "-1"; }, 131, "", "Edit18"},
      {"plate too long", kPlate, [](MovingObjectForm& f) { f.Edit19 = "81"; }, 306,
       "在当前的比例下,木块的长度必须大于0且小于80.", "Edit19"},
      {"plate too high", kPlate, [](MovingObjectForm& f) { f.Edit20 = "61"; }, 307,
       "在当前的比例下,平板的高度必须大于0且小于60.", "Edit20"},
      {"plate friction negative", kPlate, [](MovingObjectForm& f) { f.Edit22 = "-0.1"; }, 133, "", "Edit22"},
      {"slope angle 90", kSlope, [](MovingObjectForm& f) { f.Edit24 = "90"; }, 134, "", "Edit24"},
      {"slope angle 0", kSlope, [](MovingObjectForm& f) { f.Edit24 = "0"; }, 134, "", "Edit24"},
      {"slope too large", kSlope,
       [](MovingObjectForm& f) {
         // An angle of 0.5 degrees is within its own range, but a slope 1 high would then be about
         // 115 long (1 / tan 0.5°), so the size is refused.
         f.Edit23 = "1";
         f.Edit24 = "0.5";
       },
       135, "这个斜面太大了。", "Edit23"},
      {"a name its file cannot keep", kBall, [](MovingObjectForm& f) { f.Edit10 = "球₀"; }, 0,
       "运动对象的名称中有实验文件保存不了的字符：“₀”（U+2080）。请改用别的写法。", "Edit10"},
      {"a custom name its file cannot keep", kBall, [](MovingObjectForm& f) { f.custom[4] = "vx₀"; }, 0,
       "变量名称中有实验文件保存不了的字符：“₀”（U+2080）。请改用别的写法。", ""},
      {"custom name taken", kBall,
       [](MovingObjectForm& f) {
         // The first name is free on its own and the second collides with it. The checks below
         // make sure that nothing of the first remains, neither a variable nor a measurement.
         f.custom[0] = "same";
         f.custom[1] = "same";
       },
       136, "", ""},
  };
  // Each row gets a new rig, so one case cannot affect the next.
  for (const CheckRow& row : rows) {
    SCOPED_TRACE(row.name);
    EditorRig rig;
    S_OBJ& o = rig.Add(row.kind, "obj", 0);
    // A slope needs an angle between 0 and 90, or the rows about its size would stop at the angle
    // check.
    if (row.kind == kSlope) o.left_deg = 30;
    rig.Add(kBall, "other", 1);
    // A copy, since o refers to the live record that Apply would write to.
    const S_OBJ before = o;
    const int variables = rig.model->variables.count;
    auto e = rig.Open(0);
    row.change(e->form);
    EditorMessage m;
    EXPECT_FALSE(e->Apply(m));
    EXPECT_EQ(m.key, row.key);
    if (!row.text.empty()) {
      EXPECT_EQ(m.text, row.text);
    }
    EXPECT_EQ(m.focus, row.focus);
    const S_OBJ& after = rig.model->objects[0];
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.m0, before.m0);
    EXPECT_EQ(after.r, before.r);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(rig.model->variables.count, variables);
    EXPECT_EQ(rig.model->measurements[0].kind, 0);
    // A radius over the limit is put back to 0 in the form even though the model stays untouched.
    if (row.key == 304) {
      EXPECT_EQ(e->form.Edit2, "0");
    }
  }
}

TEST(MovingObjectEditor, OkWritesValuesGeometryAndPicture) {
  EditorRig rig;
  S_OBJ& o = rig.Add(kBall, "ball1", 0);
  // A measurement of the object follows its new name.
  rig.model->measurements[0].kind = 1;
  rig.model->measurements[0].ref_type = 1;
  rig.model->measurements[0].object1 = "ball1";
  auto e = rig.Open(0);
  e->form.Edit10 = "ball2";
  e->form.Edit2 = "1";
  e->form.Edit4 = "1.23";
  e->form.Edit5 = "1.23";
  // Polar entry is switched on before its fields are filled, because the switch itself writes the
  // converted components into them.
  e->SetVelocityPolar(true, nullptr);
  e->form.Edit11 = "5";
  e->form.Edit12 = "90";
  e->form.Edit27 = "1";
  e->form.ScrollBar1 = 255;
  e->form.custom[0] = "px";
  EditorMessage m;
  ASSERT_TRUE(e->Apply(m)) << m.text;
  EXPECT_EQ(o.name, "ball2");
  // Measurements refer to objects by name, so renaming an object has to change them too, or they
  // would lose it.
  EXPECT_EQ(rig.model->measurements[0].object1, "ball2");
  EXPECT_EQ(o.vx0, 0);
  EXPECT_EQ(o.vy0, 5);
  EXPECT_EQ(o.elastic, 0);
  // 1.23 m is 12.3 pixels, counted as 12 to the right and 12 up from the origin: 200 + 12 and 150
  // - 12.
  EXPECT_EQ(o.screen_x, 212);
  EXPECT_EQ(o.screen_y, 138);
  EXPECT_EQ(o.pixel_r, 10);
  EXPECT_EQ(o.red, 255);
  EXPECT_EQ(o.has_picture, 0);
  EXPECT_EQ(o.pic_left, -10);
  EXPECT_EQ(rig.surfaces.obj_bitmap[0].Width(), 22);
  // The bitmap is cut from the preview starting at (133, 119), so its pixel (11, 11) is the
  // preview's centre.
  EXPECT_EQ(rig.surfaces.obj_bitmap[0].Pixel(11, 11), e->BallPreview().Pixel(144, 130));
  EXPECT_GE(rig.model->variables.find_bl("px"), 0);
}

TEST(MovingObjectEditor, SliderSeatsOnItsSlopeAndKeepsItsResistanceField) {
  EditorRig rig;
  S_OBJ& slope = rig.Add(kSlope, "slope1", 0);
  slope.x0 = slope.y0 = 0;
  slope.width = slope.height = 3;
  slope.side = 0;
  slope.left_deg = 45;
  S_OBJ& slider = rig.Add(kSlider, "block1", 1);
  slider.support = 0;
  slider.ground_u = 0.3;
  auto e = rig.Open(1);
  EXPECT_EQ(e->form.Edit18, "0.3");
  e->form.Edit4 = "0";
  e->form.Edit5 = "9";  // replaced by the seat
  e->form.Edit17 = "0.2";
  EditorMessage m;
  ASSERT_TRUE(e->Apply(m)) << m.text;
  // At x = 0 the slope's face is 1 high. Half the slider's height, 0.1, divided by cos 45° adds
  // 0.1414. The slope's centre is at 0, so fixed_dy is the same number.
  EXPECT_NEAR(slider.y0, 1.1414, 1e-4);
  EXPECT_NEAR(slider.fixed_dy, 1.1414, 1e-4);
  // The resistance field does not apply on a slope, but the stored 0.3 must survive 确定. The angle,
  // by contrast, is taken over from the slope.
  EXPECT_EQ(slider.ground_u, 0.3);
  EXPECT_EQ(slider.left_deg, 45);
  EXPECT_TRUE(rig.surfaces.obj_bitmap[1].transparent);
}

TEST(MovingObjectEditor, MissingTextureOrRefusedVariableChangesNothing) {
  EditorRig rig;
  S_OBJ& plate = rig.Add(kPlate, "plate1", 0);
  rig.texture_missing = true;
  const int variables = rig.model->variables.count;
  auto e = rig.Open(0);
  // A valid new length and a free variable name are entered, so the missing texture is the only
  // cause of failure, and both would show up below if anything were written before it.
  e->form.Edit19 = "3";
  e->form.custom[4] = "vx";
  EditorMessage m;
  EXPECT_FALSE(e->Apply(m));
  EXPECT_EQ(m.text, "无法读取贴图文件 \\res\\muwen1.bmp");
  EXPECT_EQ(plate.width, 1);
  EXPECT_EQ(rig.model->variables.count, variables);
  EXPECT_EQ(rig.model->measurements[0].kind, 0);
}

TEST(MovingObjectEditor, CancelRemovesAFreshObjectAndGivesBackItsNumber) {
  EditorRig rig;
  rig.Add(kBall, "ball1", 0);
  rig.Add(kBall, "ball2", 1);
  rig.model->object_name_counter = 2;
  auto existing = rig.Open(1);
  // Typing changes only the form; the record still has its mass of 1 after Cancel.
  existing->form.Edit1 = "7";
  existing->Cancel();
  EXPECT_EQ(rig.model->objects[1].kind, kBall);
  EXPECT_EQ(rig.model->objects[1].m0, 1);
  // The same slot is opened again as new. Only now does Cancel clear the record and lower the
  // counter from 2 to 1, leaving the other object alone.
  auto fresh = rig.Open(1, true);
  fresh->Cancel();
  EXPECT_EQ(rig.model->objects[1].kind, 0);
  EXPECT_EQ(rig.model->objects[0].name, "ball1");
  EXPECT_EQ(rig.model->object_name_counter, 1);
}

}  // namespace
}  // namespace mech
