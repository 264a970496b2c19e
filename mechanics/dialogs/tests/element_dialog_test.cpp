// The element dialogs of fields, media, springs, tracks, charges and
// centres, headless: one case table per dialog (what the user types, new or
// existing, the answers) against the message, focus, tab and stored record.
#include "mechanics/dialogs/element_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "mechanics/dialogs/tests/element_dialog_fixture.h"
#include "mechanics/files/element_variables.h"

namespace mech {
namespace {

// Angles are typed in degrees and stored in radians, so the expected records convert with degrees
// / 180 * kPi.
constexpr double kPi = std::numbers::pi;
// Shared by two message keys: 296 in the field dialog and 257 in the straight track dialog.
constexpr const char* kTaken = "您输入的对象名称与以有的对象名称重复，请重新输入。";

// Pins the order of the checks: name, then numbers, then the zero question, then the direction. A
// row may carry both a key and a stored record, because a question answered 是 is itself the last
// message.
TEST_F(ElementDialogTest, ElectricFieldCases) {
  // left, bottom, right, top, direction, E
  const std::vector<double> field = {0, 0, 2, 1, 0, 10};
  // Edit4 and Edit5 are left and right, Edit3 and Edit2 bottom and top. Typing 3, -1, 2, 0
  // therefore stores left -1, bottom 0, right 3, top 2. The limits of the direction are exclusive:
  // 359.9 passes and 360 does not.
  RunCases(kElectricField, "电场1", field,
           {
               {"the empty name is reported before an invalid number", false, {{"Edit2", "x"}}, "", {},
                198, "请输入对象的名称。", "Edit1"},
               {"top is converted before bottom", false, {{"Edit2", "a"}, {"Edit3", "b"}}, nullptr, {},
                199, "a  不是一个有效的实数!", "Edit2"},
               {"360 degrees refused", false, {{"Edit7", "360"}}, nullptr, {}, 215,
                "电场方向的范围是(-360,+360)。", "Edit7"},
               {"-360 degrees refused", false, {{"Edit7", "-360"}}, nullptr, {}, 215, nullptr, "Edit7"},
               {"359.9 accepted in radians", false, {{"Edit7", "359.9"}}, nullptr, {}, -1, nullptr, nullptr,
                {0, 0, 2, 1, 359.9 / 180 * kPi, 10}},
               {"bounds (3, -1, 2, 0) stored ordered",
                false,
                {{"Edit4", "3"}, {"Edit5", "-1"}, {"Edit3", "2"}, {"Edit2", "0"}},
                nullptr,
                {},
                -1,
                nullptr,
                nullptr,
                {-1, 0, 3, 2, 0, 10}},
               {"E = 0 of a new field asks; 是 stores", true, {{"Edit6", "0"}}, nullptr, {true}, 200,
                "您确定这个匀强电场的电场强度为 0 吗?", nullptr, {0, 0, 2, 1, 0, 0}},
               {"E = 0 of a new field, 否", true, {{"Edit6", "0"}}, nullptr, {false}, 200, nullptr, "Edit6"},
               {"the direction is still checked after 是", true, {{"Edit6", "0"}, {"Edit7", "400"}}, nullptr,
                {true}, 215, nullptr, "Edit7"},
               {"E = 0 of an existing field asks nothing", false, {{"Edit6", "0"}}, nullptr, {}, -1, nullptr,
                nullptr, {0, 0, 2, 1, 0, 0}},
               {"the name of a moving object is taken", false, {}, "球1", {}, 296, kTaken, "Edit1"},
               {"a name with a point is refused", false, {}, "电场.1", {}, 0, nullptr, "Edit1"},
               {"a name with braces is refused", false, {}, "{电场}", {}, 0, nullptr, "Edit1"},
           });
}

// Covers what the case table cannot see: the title and buttons of a message, and the attribute
// record written beside the values.
TEST_F(ElementDialogTest, ElectricFieldMessagesAndSlider) {
  Place(kElectricField, 0, "电场1", {0, 0, 2, 1, 0, 10});
  // The fixture's balls get no attribute record, so the field just placed owns record 0.
  model_->registry.Edit(0).density = 0;
  auto d = Open(kElectricField, 0, false);
  EXPECT_EQ(d->choice["TrackBar1"], 20) << "level 0 puts the slider at its right end";
  d->name.clear();
  d->Confirm();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].title, "提示");
  EXPECT_EQ(ui_.messages[0].buttons, sys::Buttons::OkCancel);
  d->name = "电场1";
  // This slider runs backwards: position 20 stands for density 0, both when loading and when
  // storing.
  d->choice["TrackBar1"] = 20;
  d->swatch["Shape2"].color = 0x123456;
  d->choice["ComboBox3"] = 2;
  // Clearing enabled must reach enable alone; visible is checked below to have stayed 1.
  d->enabled = false;
  ASSERT_TRUE(d->Confirm());
  const SUB_STRUCT& a = Attributes("电场1");
  EXPECT_EQ(a.density, 0) << "the right end stores 0";
  EXPECT_EQ(a.color2, 0x123456);
  EXPECT_EQ(a.style3, 2);
  EXPECT_EQ(a.enable, 0);
  EXPECT_EQ(a.visible, 1);
}

// Reading the shown text back would drift: "0.3" parses to a different double than 0.1 + 0.2,
// which is 0.30000000000000004. An edit left alone must therefore store the value as loaded, not
// as displayed.
TEST_F(ElementDialogTest, ConfirmingUnchangedValuesStoresThemUnchanged) {
  // 0.1 + 0.2 shows as "0.3" with 15 digits; 1 rad shows as 57.2957795130823.
  const std::vector<double> field = {0.1 + 0.2, -1.0 / 3, 2, 1, 1.0, 1e-7 / 3};
  Place(kElectricField, 0, "电场1", field);
  auto d = Open(kElectricField, 0, false);
  EXPECT_EQ(d->text["Edit4"], "0.3");
  ASSERT_TRUE(d->Confirm());
  // Comparing the vectors is exact, unlike the EXPECT_DOUBLE_EQ in RunCases, which tolerates a few
  // units in the last place and could hide a small drift.
  EXPECT_EQ(Values(kElectricField, 0), field);
  // A new arc is offered as 0..360 and stores exactly 0 and 2π.
  Place(kArcTrack, 0, "圆弧轨道1", {1, 1, 5, 6, 1, 0, 0});
  // The placed angles 5 and 6 are not offered, because a new arc starts from the full circle
  // whatever its record holds.
  auto arc = Open(kArcTrack, 0, true);
  EXPECT_EQ(arc->text["Edit5"], "0");
  EXPECT_EQ(arc->text["Edit6"], "360");
  ASSERT_TRUE(arc->Confirm());
  EXPECT_EQ(Values(kArcTrack, 0), (std::vector<double>{1, 1, 0, 2 * kPi, 1, 0, 0}));
}

// A value that went through single precision (a length of 2.839 kept as a
// float) shows the decimal that was meant, not its binary noise, and an
// unchanged 确定 still stores the value exactly as loaded; a typed value is
// stored as typed.
TEST_F(ElementDialogTest, SinglePrecisionValuesShowWithoutTheirNoise) {
  // x, y, l, k, type, object
  const double length = static_cast<float>(2.839), stiffness = static_cast<float>(0.1);
  // A float 0.1 widened to double is 0.10000000149011612. The edit must show 0.1, yet an untouched
  // 确定 must store the long value again.
  const std::vector<double> spring = {1.5, 2, length, stiffness, 0, 0};
  Place(kHangingSpring, 0, "弹簧1", spring);
  auto d = Open(kHangingSpring, 0, false);
  EXPECT_EQ(d->text["Edit6"], "2.839");
  EXPECT_EQ(d->text["Edit5"], "0.1");
  EXPECT_EQ(d->text["Edit3"], "1.5");
  ASSERT_TRUE(d->Confirm());
  EXPECT_EQ(Values(kHangingSpring, 0), spring);
  d = Open(kHangingSpring, 0, false);
  d->text["Edit6"] = "2.84";
  ASSERT_TRUE(d->Confirm());
  // Index 2 is the length. The typed 2.84 is stored as the double 2.84, not rounded to single
  // precision like the value it replaces.
  EXPECT_EQ(Values(kHangingSpring, 0)[2], 2.84);
  // A value that is no single-precision one keeps all its 15 digits.
  Place(kHangingSpring, 0, "弹簧1", {1.5, 2, 2.83900017611835, stiffness, 0, 0});
  // Close to 2.839 but not equal to any float, so shortening it to 2.839 would lose digits that
  // are really there.
  EXPECT_EQ(Open(kHangingSpring, 0, false)->text["Edit6"], "2.83900017611835");
}

// The code holds shape and direction together: 1 or -1 for a rectangle, 10 or -10 for a circle. 确定
// reads only the page that is open, so a bad entry on the other page does no harm.
TEST_F(ElementDialogTest, MagneticFieldCases) {
  // left, bottom, right, top, code, B
  const std::vector<double> rect = {0, 0, 2, 1, 1, 3};
  // In the last row the upper edge -1 and lower edge 0.5 become bottom -1 and top 0.5, while 2 and
  // 0 become left 0 and right 2.
  RunCases(kMagneticField, "磁场1", rect,
           {
               {"B = 0 asks only for a new field", true, {{"Edit6", "0"}}, nullptr, {true}, 229, nullptr,
                nullptr, {0, 0, 2, 1, 1, 0}},
               {"B = 0 of an existing field", false, {{"Edit6", "0"}}, nullptr, {}, -1, nullptr, nullptr,
                {0, 0, 2, 1, 1, 0}},
               {"invalid B after a valid region", false, {{"Edit6", "b"}}, nullptr, {}, 228,
                "b  不是一个有效的实数!", "Edit6"},
               {"the other page's edits are not read", false, {{"Edit9", "r"}}, nullptr, {}, -1, nullptr,
                nullptr, rect},
               // No range check: an upper edge typed below the lower one, or a
               // right edge left of the left one, is stored ordered, asking nothing.
               {"edges typed the wrong way round stored ordered", false,
                {{"Edit2", "-1"}, {"Edit3", "0.5"}, {"Edit4", "2"}, {"Edit5", "0"}}, nullptr, {}, -1, nullptr,
                nullptr, {0, -1, 2, 0.5, 1, 3}},
           });

  // The circle page: centre (1, 2), radius 0.5 → a square, code ±10.
  for (int into = 0; into < 2; ++into) {
    // The circle is stored as its bounding square: 1 - 0.5 and 2 - 0.5 give left 0.5 and bottom
    // 1.5, and adding the radius gives right 1.5 and top 2.5. B was not typed and stays 3.
    Fresh();
    Place(kMagneticField, 0, "磁场1", rect);
    auto d = Open(kMagneticField, 0, false);
    EXPECT_EQ(d->choice["PageControl1"], 0);
    d->choice["PageControl1"] = 1;
    // Button index 0 stores the positive code and index 1 the negative one.
    d->choice["RadioButton1"] = into;
    d->text["Edit7"] = "1";
    d->text["Edit8"] = "2";
    d->text["Edit9"] = "0.5";
    // An unreadable number on the hidden rectangle page, which must not stop the circle from being
    // stored.
    d->text["Edit2"] = "rubbish";
    ASSERT_TRUE(d->Confirm());
    EXPECT_EQ(Values(kMagneticField, 0), (std::vector<double>{0.5, 1.5, 1.5, 2.5, into ? -10.0 : 10.0, 3}));
    // The count includes the heading row, so the circle has seven variables and the first of them
    // is in row 1.
    EXPECT_EQ(d->grid.size(), 8u) << "the circle's rows";
    EXPECT_EQ(d->grid[1][1], "磁场1.x");
  }
}

// A table from stored code to opening page and checked button, with -1 for no button. The last row
// shows that a new field ignores its code and opens on the rectangle page with the first button.
TEST_F(ElementDialogTest, MagneticFieldOpensOnItsStoredShape) {
  struct Row {
    double code;
    bool is_new;
    int page, direction;
  } rows[] = {{-10, false, 1, 1}, {10, false, 1, 0}, {-1, false, 0, 1}, {0, false, 0, -1},
              {7, false, 1, -1},  {-10, true, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    Fresh();
    Place(kMagneticField, 0, "磁场1", {0.5, 1.5, 1.5, 2.5, r.code, 3});
    auto d = Open(kMagneticField, 0, r.is_new);
    EXPECT_EQ(d->choice["PageControl1"], r.page);
    EXPECT_EQ(d->choice["RadioButton1"], r.direction);
    ASSERT_TRUE(d->Confirm());
    // Confirming rewrites unusual codes. Code 0 opens as a rectangle with no button and stores 1;
    // code 7 opens as a circle with no button and stores 10.
    const double expected = r.direction == 1 ? -1.0 : 1.0;
    EXPECT_EQ(Values(kMagneticField, 0)[4], expected * (r.page == 1 ? 10 : 1))
        << "no button checked stores the field out of the page";
    if (r.code == -10) {
      EXPECT_EQ(Values(kMagneticField, 0)[0], 0.5) << "the same square again";
    }
  }
}

// Opening and confirming without an edit can still change the record here: a law of 1.7 comes back
// as 1, so several rows expect 1 in the last place.
TEST_F(ElementDialogTest, DampingMediumCases) {
  // left, bottom, right, top, N, K, law
  const std::vector<double> medium = {0, 0, 2, 1, 0.1, 2, 1.7};
  // The question about N is asked only for a new medium; an existing one takes -1 silently. Left 5
  // and right 4 are stored as 4 and 5.
  RunCases(kDampingMedium, "阻尼介质1", medium,
           {
               {"law 1.7 opens as the second law and stores 1", false, {}, nullptr, {}, -1, nullptr, nullptr,
                {0, 0, 2, 1, 0.1, 2, 1}},
               {"N = 0 asks for a new medium", true, {{"Edit6", "0"}}, nullptr, {false}, 278, nullptr, "Edit6"},
               {"negative N of an existing medium asks nothing", false, {{"Edit6", "-1"}}, nullptr, {}, -1,
                nullptr, nullptr, {0, 0, 2, 1, -1, 2, 1}},
               {"an invalid K after the rest converted", false, {{"Edit7", "k"}}, nullptr, {}, 228, nullptr,
                "Edit7"},
               {"bounds swapped", false, {{"Edit4", "5"}, {"Edit5", "4"}}, nullptr, {}, -1, nullptr, nullptr,
                {4, 0, 5, 1, 0.1, 2, 1}},
           });
  Fresh();
  Place(kDampingMedium, 0, "阻尼介质1", {0, 0, 2, 1, 0.1, 2, 5});
  auto d = Open(kDampingMedium, 0, false);
  EXPECT_EQ(d->choice["RadioButton1"], 0) << "law 5 leaves the first law checked";
  // Unlike the electric field's slider, where position 20 stores density 0, this one is not
  // reversed.
  d->choice["TrackBar1"] = 20;
  ASSERT_TRUE(d->Confirm());
  EXPECT_EQ(Attributes("阻尼介质1").density, 20) << "this slider stores its position";
}

// Two kinds of rule meet here. A negative length is refused for new and existing springs alike,
// while a stiffness of zero or less only raises a question, and only for a new spring.
TEST_F(ElementDialogTest, HangingSpringCases) {
  // x, y, l, k, type, object
  const std::vector<double> spring = {0, 5, 1, 10, 0, 1};
  RunCases(kHangingSpring, "悬挂弹簧1", spring,
           {
               {"negative length refused for an existing spring", false, {{"Edit6", "-0.1"}}, nullptr, {}, 237,
                "弹簧的原长不能小于零。", "Edit6"},
               {"negative length refused for a new spring", true, {{"Edit6", "-0.1"}}, nullptr, {}, 237, nullptr,
                "Edit6"},
               {"length 0 is stored", false, {{"Edit6", "0"}}, nullptr, {}, -1, nullptr, nullptr,
                {0, 5, 0, 10, 0, 1}},
               {"k = 0 asks for a new spring; 是 stores it", true, {{"Edit5", "0"}}, nullptr, {true}, 238,
                "您确定这个弹簧的倔强系数小于或等于 0 吗?", nullptr, {0, 5, 1, 0, 0, 1}},
               {"k = -5 of an existing spring", false, {{"Edit5", "-5"}}, nullptr, {}, -1, nullptr, nullptr,
                {0, 5, 1, -5, 0, 1}},
           });
  // A spring must hang an object: one without is refused, never stored as -1.
  Fresh();
  // Type 7 has no button and object 9 does not exist in the experiment, which holds only 球1 and 球2
  // in slots 0 and 1. The dialog must open on such a record without choosing an object for the
  // user.
  Place(kHangingSpring, 0, "悬挂弹簧1", {0, 5, 1, 10, 7, 9});
  auto d = Open(kHangingSpring, 0, false);
  EXPECT_EQ(d->object_names, (std::vector<std::string>{"球1", "球2"}));
  EXPECT_EQ(d->choice["ComboBox1"], -1);
  EXPECT_EQ(d->choice["RadioButton1"], 0) << "type 7 leaves the first button checked";
  EXPECT_FALSE(d->Confirm());
  EXPECT_EQ(d->focus, "ComboBox1");
  // The refused 确定 leaves even the stale object number 9 in the record.
  EXPECT_EQ(Values(kHangingSpring, 0)[5], 9);
  d->choice["ComboBox1"] = 0;
  ASSERT_TRUE(d->Confirm());
  // Once 球1 is chosen, the unknown type 7 is replaced by 0, the button that was checked on
  // opening.
  EXPECT_EQ(Values(kHangingSpring, 0), (std::vector<double>{0, 5, 1, 10, 0, 0}));
}

// Both ends name objects by slot, so the two balls of the fixture are the only valid choices.
TEST_F(ElementDialogTest, ConnectingSpringCases) {
  // object1, object2, l, k, type
  const std::vector<double> spring = {0, 1, 1, 10, 2};
  RunCases(kConnectingSpring, "连接弹簧1", spring,
           {
               {"negative length refused", false, {{"Edit5", "-1"}}, nullptr, {}, 237, nullptr, "Edit5"},
               {"k = 0 asks only when new", true, {{"Edit4", "0"}}, nullptr, {false}, 238, nullptr, "Edit4"},
               {"unchanged", false, {}, nullptr, {}, -1, nullptr, nullptr, spring},
           });
  // Equal ends are refused before the length is looked at.
  Fresh();
  Place(kConnectingSpring, 0, "连接弹簧1", spring);
  auto d = Open(kConnectingSpring, 0, false);
  // The second end is already object 1, so this makes both ends the same ball.
  d->ListChanged("ComboBox1", 1);
  d->text["Edit5"] = "-1";
  EXPECT_FALSE(d->Confirm());
  // Exactly one message shows that the bad length was not reported as well: the ends are checked
  // first and the refusal stops there.
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(d->last_message.key, 246);
  EXPECT_EQ(d->focus, "ComboBox1");
  // Now the ends are 1 and 0. They are stored in the order chosen, not sorted as the bounds of a
  // field are.
  d->ListChanged("ComboBox2", 0);
  d->text["Edit5"] = "1";
  ASSERT_TRUE(d->Confirm()) << d->last_message.text;
  EXPECT_EQ(Values(kConnectingSpring, 0), (std::vector<double>{1, 0, 1, 10, 2}));
  // One end unchosen: refused, never stored with a loose end.
  d->ListChanged("ComboBox2", -1);
  EXPECT_FALSE(d->Confirm());
  EXPECT_EQ(d->focus, "ComboBox2");
  // Index 1 is the second object. It still holds 0 from the 确定 before, so the refusal wrote
  // nothing.
  EXPECT_EQ(Values(kConnectingSpring, 0)[1], 0);
}

// Friction is checked before the name here, the reverse of the field dialog: the first row has
// both an empty name and a friction of -0.1, and the friction is what gets reported.
TEST_F(ElementDialogTest, StraightTrackCases) {
  // a, b, c, norm, angle, x1, y1, x2, y2, u, u0
  const std::vector<double> track = {1, 0, 0, 1, 0, 0, 0, 2, 0, 0.1, 0.2};
  RunCases(kStraightTrack, "直线轨道1", track,
           {
               {"negative friction: a plain window", false, {{"Edit8", "-0.1"}}, "", {}, 254,
                "摩擦系数不能小于零。", "Edit8"},
               {"negative static friction", false, {{"Edit9", "-0.1"}}, nullptr, {}, 255, nullptr, "Edit9"},
               {"empty name: key 256", false, {}, "", {}, 256, "请输入对象名称。", "Edit1"},
               {"taken name: key 257", false, {}, "球2", {}, 257, kTaken, "Edit1"},
           });
  // RunCases clears the messages at the start of each case, so what is left belongs to the last
  // row, the taken name.
  EXPECT_EQ(ui_.messages.back().title, "提示");

  // UpdateTrackLine on horizontal and vertical tracks.
  Fresh();
  // The track runs from (0, 0) to (2, 0). Confirming it unchanged recomputes the line's
  // coefficients from the end points.
  Place(kStraightTrack, 0, "直线轨道1", track);
  auto d = Open(kStraightTrack, 0, false);
  ASSERT_TRUE(d->Confirm());
  std::vector<double> v = Values(kStraightTrack, 0);
  EXPECT_EQ(v[0], 1);
  // With a kept at 1 and c at 0, the line x + b*y = 0 is all but flat when b is 2e70. For the
  // upright track below b is 5e-71, which leaves x as good as 0.
  EXPECT_DOUBLE_EQ(v[1], 2e70);
  EXPECT_EQ(v[2], 0);
  // A plain tolerance is needed, because EXPECT_DOUBLE_EQ allows only a few representable steps,
  // and around zero those are far smaller than a leftover such as 5e-71.
  EXPECT_NEAR(v[4], 0, 1e-60);
  d = Open(kStraightTrack, 0, false);
  d->text["Edit4"] = "0";
  d->text["Edit5"] = "2";
  ASSERT_TRUE(d->Confirm());
  v = Values(kStraightTrack, 0);
  EXPECT_DOUBLE_EQ(v[1], 5e-71);
  // The upright track gets -π/2 even though its second point lies above the first.
  EXPECT_DOUBLE_EQ(v[4], -kPi / 2);

  // Polar entries.
  struct Polar {
    const char* x2;
    const char* y2;
    const char* length;
    const char* direction;
  } polar[] = {{"3", "4", "5", "53.13"}, {"0", "-2", "2", "270"}, {"-1", "0", "1", "180"}, {"0", "0", "0", "0"}};
  // The lengths and directions run from (0, 0). A 3-4-5 triangle gives 53.13 degrees, a point
  // straight below gives 270 rather than -90, and coinciding points give 0 and 0 instead of an
  // error.
  for (const Polar& p : polar) {
    d = Open(kStraightTrack, 0, false);
    d->text["Edit2"] = "0";
    d->text["Edit3"] = "0";
    d->text["Edit4"] = p.x2;
    d->text["Edit5"] = p.y2;
    // Choosing the polar button converts the end point at once, then hides and empties the x2
    // edit. No 确定 follows, so each row opens on the same stored track.
    ASSERT_TRUE(d->RadioClicked(1));
    EXPECT_EQ(d->text["Edit6"], p.length);
    EXPECT_EQ(d->text["Edit7"], p.direction);
    EXPECT_FALSE(d->shown["Edit4"]);
    EXPECT_EQ(d->text["Edit4"], "");
  }
  // From (1, 1), length 2 and direction 90 give (1, 3); 确定 in polar mode converts first.
  d = Open(kStraightTrack, 0, false);
  d->text["Edit2"] = "1";
  d->text["Edit3"] = "1";
  ASSERT_TRUE(d->RadioClicked(1));
  d->text["Edit6"] = "2";
  d->text["Edit7"] = "90";
  // A friction that is refused on purpose: the first 确定 converts the end point and then fails,
  // which shows that the converted coordinates stay in the edits afterwards.
  d->text["Edit8"] = "-1";
  EXPECT_FALSE(d->Confirm());
  EXPECT_EQ(d->text["Edit4"], "1");
  EXPECT_EQ(d->text["Edit5"], "3");
  d->text["Edit8"] = "0";
  ASSERT_TRUE(d->Confirm()) << "a second 确定 reads the converted end point";
  v = Values(kStraightTrack, 0);
  // Indices 7 and 8 are x2 and y2 in the record.
  EXPECT_EQ(v[7], 1);
  EXPECT_EQ(v[8], 3);
  // A mode switch with a bad entry: message 258, nothing converted.
  d = Open(kStraightTrack, 0, false);
  d->text["Edit3"] = "y";
  EXPECT_FALSE(d->RadioClicked(1));
  EXPECT_EQ(d->last_message.key, 258);
  EXPECT_EQ(ui_.messages.back().buttons, sys::Buttons::Ok);
  EXPECT_EQ(d->focus, "Edit3");
  // The end point edit is still shown, so the refused switch left the dialog in coordinate mode.
  EXPECT_TRUE(d->shown["Edit4"]);
}

// Angles are typed in degrees and kept in radians, and their limits are inclusive here, unlike the
// field's direction. Start -360 and end 360 pass and store -2π and 2π, two full turns.
TEST_F(ElementDialogTest, ArcTrackCases) {
  // x, y, start, end, r, u, u0
  const std::vector<double> arc = {0, 0, 0, kPi / 2, 1, 0, 0};
  // The rows fix the order: all numbers are converted, then the end must exceed the start, then
  // each angle must be in range. So 400 to 300 fails by order and 370 to 400 by range. A radius of
  // 0 waits behind an unreadable end angle.
  RunCases(kArcTrack, "圆弧轨道1", arc,
           {
               {"-360 and 360 pass", false, {{"Edit5", "-360"}, {"Edit6", "360"}}, nullptr, {}, -1, nullptr,
                nullptr, {0, 0, -2 * kPi, 2 * kPi, 1, 0, 0}},
               {"90 to 90 refused", false, {{"Edit5", "90"}, {"Edit6", "90"}}, nullptr, {}, 265,
                "终止角必须大于起始角。", "Edit5"},
               {"400 to 300 refused by order first", false, {{"Edit5", "400"}, {"Edit6", "300"}}, nullptr, {},
                265, nullptr, "Edit5"},
               {"370 to 400 refused by range", false, {{"Edit5", "370"}, {"Edit6", "400"}}, nullptr, {}, 267,
                "起始角的范围是[-360,+360]。", "Edit5"},
               {"end beyond 360", false, {{"Edit6", "361"}}, nullptr, {}, 268, nullptr, "Edit6"},
               {"radius 0", false, {{"Edit4", "0"}}, nullptr, {}, 266, "圆弧型轨道的半径必须大于零.", "Edit4"},
               {"all five converted before any check", false, {{"Edit4", "0"}, {"Edit6", "e"}}, nullptr, {}, 228,
                nullptr, "Edit6"},
               {"friction after the geometry", false, {{"Edit8", "-0.1"}}, nullptr, {}, 270, nullptr, "Edit8"},
               {"static friction", false, {{"Edit9", "-0.1"}}, nullptr, {}, 269, nullptr, "Edit9"},
           });
  // Looks at the message left by the last row, the static friction.
  EXPECT_EQ(ui_.messages.back().title, "") << "the friction messages are plain windows";
}

// Cancelling means two things: an existing element keeps its record and loses only the edits,
// while a new one is taken out of the experiment again.
TEST_F(ElementDialogTest, CancellingAnArc) {
  Place(kArcTrack, 0, "圆弧轨道1", {0, 0, 0, 1, 1, 0, 0});
  Place(kArcTrack, 1, "圆弧轨道2", {5, 5, 0, 1, 2, 0, 0});
  // An existing arc is never zeroed.
  auto d = Open(kArcTrack, 0, false);
  // Typed but not confirmed, so the radius must still be 1 after Cancel.
  d->text["Edit4"] = "7";
  d->Cancel();
  EXPECT_EQ(Values(kArcTrack, 0), (std::vector<double>{0, 0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(model_->arc_tracks.names[0], "圆弧轨道1");
  // A new one goes, and only it.
  Place(kArcTrack, 2, "圆弧轨道3", {9, 9, 0, 1, 3, 0, 0});
  d = Open(kArcTrack, 2, true);
  // This is also why RunCases expects an empty name after a refused 确定 on a new element.
  EXPECT_EQ(model_->arc_tracks.names[2], "") << "loading empties a new element's name entry";
  d->Cancel();
  EXPECT_EQ(model_->arc_tracks.Count(), 2);
  // The cancelled record is zeroed, while its neighbour in slot 1 keeps radius 2.
  EXPECT_EQ(model_->arc_tracks.rec[2].r, 0);
  EXPECT_EQ(model_->arc_tracks.rec[1].r, 2);
}

// Only a charge of exactly 0 is questioned, and only when new; a negative charge is ordinary and
// passes silently. The coordinates are converted before the charge, so an unreadable y is reported
// and the question about 0 is not reached.
TEST_F(ElementDialogTest, PointChargeCases) {
  const std::vector<double> charge = {1, 2, 1e-6};
  RunCases(kPointCharge, "点电荷1", charge,
           {
               {"q = 0 of a new charge, 否", true, {{"Edit4", "0"}}, nullptr, {false}, 311,
                "您确定这个点电荷电量为 0 吗?", "Edit4"},
               {"q = 0 of a new charge, 是", true, {{"Edit4", "0"}}, nullptr, {true}, 311, nullptr, nullptr,
                {1, 2, 0}},
               {"a negative new charge asks nothing", true, {{"Edit4", "-2e-6"}}, nullptr, {}, -1, nullptr, nullptr,
                {1, 2, -2e-6}},
               {"q = 0 of an existing charge", false, {{"Edit4", "0"}}, nullptr, {}, -1, nullptr, nullptr,
                {1, 2, 0}},
               {"letters in the charge", true, {{"Edit4", "abc"}}, nullptr, {}, 309, "abc  不是一个有效的实数!",
                "Edit4"},
               {"an invalid y stops before q", true, {{"Edit3", "y"}, {"Edit4", "0"}}, nullptr, {}, 309, nullptr,
                "Edit3"},
               {"a new charge keeps its default name", true, {}, nullptr, {}, -1, nullptr, nullptr, charge},
           });
}

// Unlike a charge, a new centre is questioned for a negative mass as well as for 0; an existing
// one takes -5 without a word. The conversion message begins with the text as typed, so an empty
// edit leaves only the spaces in front.
TEST_F(ElementDialogTest, GravitationCentreCases) {
  const std::vector<double> centre = {1, 2, 100};
  RunCases(kGravitationCentre, "引力质心1", centre,
           {
               {"m = 0 of a new centre", true, {{"Edit4", "0"}}, nullptr, {false}, 315,
                "您确定这个万有引力质心的质量为 0 吗?", "Edit4"},
               {"m = -5 of a new centre, 是", true, {{"Edit4", "-5"}}, nullptr, {true}, 315, nullptr, nullptr,
                {1, 2, -5}},
               {"m = -5 of an existing centre", false, {{"Edit4", "-5"}}, nullptr, {}, -1, nullptr, nullptr,
                {1, 2, -5}},
               {"an empty x: the message is the text alone", false, {{"Edit2", ""}}, nullptr, {}, 309,
                "  不是一个有效的实数!", "Edit2"},
           });
  Fresh();
  Place(kGravitationCentre, 0, "引力质心1", centre);
  auto d = Open(kGravitationCentre, 0, false);
  // A lone minus sign is what a user passes through on the way to -4. It is not yet a number and
  // must not raise a message.
  d->EditChanged("Edit3", "-");
  d->EditChanged("Edit3", "-4");
  // The finished number reaches the working copy straight away, at index 1, which is y.
  EXPECT_EQ(d->work[1], -4);
  EXPECT_TRUE(ui_.messages.empty()) << "the change handlers never report";
}

// The check for a taken name must leave out the element's own attribute record, or no dialog could
// be confirmed without renaming. Charges and moving objects share one set of names, so 球2 is
// refused for a charge too.
TEST_F(ElementDialogTest, NameRulesForNewAndExistingElements) {
  Place(kPointCharge, 0, "点电荷1", {0, 0, 1});
  Place(kPointCharge, 1, "点电荷2", {1, 0, 1});
  // Existing: its own name passes, any other object's name is taken.
  auto d = Open(kPointCharge, 0, false);
  ASSERT_TRUE(d->Confirm());
  d->name = "点电荷2";
  EXPECT_FALSE(d->Confirm());
  EXPECT_EQ(d->last_message.key, 296);
  d->name = "球2";
  EXPECT_FALSE(d->Confirm());
  // A free name after two refusals in the same dialog. It must reach both the element table and
  // the attribute record, and the old name must no longer be found.
  d->name = "正电荷";
  ASSERT_TRUE(d->Confirm());
  EXPECT_EQ(model_->point_charges.names[0], "正电荷");
  EXPECT_GE(model_->FindObjectByName("正电荷"), 0) << "the attribute record is renamed";
  EXPECT_EQ(model_->FindObjectByName("点电荷1"), -1);
  // New (its record appended last): the default name passes, another is taken.
  Place(kPointCharge, 2, "点电荷3", {2, 0, 1});
  // Loading has emptied the name entry of charge 3, but its attribute record still carries the
  // default name, so that record is the one to leave out of the comparison.
  d = Open(kPointCharge, 2, true);
  d->name = "点电荷2";
  EXPECT_FALSE(d->Confirm());
  EXPECT_EQ(d->last_message.key, 296);
  d->name = "点电荷3";
  ASSERT_TRUE(d->Confirm());
  EXPECT_EQ(model_->point_charges.names[2], "点电荷3");
}

// A lesson keeps its names in code page 936: a name with a character it has
// no form for is refused as a name against the rules is, for every kind.
TEST_F(ElementDialogTest, ANameTheLessonsFileCannotKeepIsRefused) {
  // One kind kept in an element table and one kept outside it, because the two store their names
  // in different places.
  Place(kPointCharge, 0, "点电荷1", {0, 0, 1});
  Place(kNail, 0, "钉子1", {1, 1});
  for (const auto& [kind, name] : {std::pair{kPointCharge, "点电荷1"}, std::pair{kNail, "钉子1"}}) {
    auto d = Open(kind, 0, false);
    d->name = "Q₁²";
    EXPECT_FALSE(d->Confirm());
    // Each character that cannot be kept is listed with its code point; the Q before them is fine
    // and is not mentioned.
    EXPECT_EQ(d->last_message.text, "对象名称中有实验文件保存不了的字符：“₁”（U+2081）、“²”（U+00B2）。请改用别的写法。");
    EXPECT_EQ(d->focus, "Edit1");
    // The attribute record must still answer to the old name, and the next line checks that the
    // refused one was not registered.
    EXPECT_GE(model_->FindObjectByName(name), 0);
    EXPECT_EQ(model_->FindObjectByName("Q₁²"), -1);
  }
  EXPECT_EQ(model_->point_charges.names[0], "点电荷1");
  EXPECT_EQ(model_->nails[0].name, "钉子1");
}

// Storing must wait until everything has been converted. A value, the name, a colour and the
// enabled flag are all changed first, so a partial store in any of these places would show.
TEST_F(ElementDialogTest, AFailedConfirmStoresNothing) {
  Place(kHangingSpring, 0, "悬挂弹簧1", {0, 5, 1, 10, 0, 1});
  auto d = Open(kHangingSpring, 0, false);
  d->text["Edit3"] = "7";
  d->name = "新名字";
  d->swatch["Shape1"].color = 0xABCDEF;
  d->enabled = false;
  // Being last in the order, it fails only after x and the other numbers have been read.
  d->text["Edit6"] = "l";  // the last edit converted
  EXPECT_FALSE(d->Confirm());
  EXPECT_EQ(Values(kHangingSpring, 0), (std::vector<double>{0, 5, 1, 10, 0, 1}));
  EXPECT_EQ(model_->hanging_springs.names[0], "悬挂弹簧1");
  // Finding the attributes under the old name already shows that the record was not renamed.
  const SUB_STRUCT& a = Attributes("悬挂弹簧1");
  EXPECT_NE(a.color1, 0xABCDEF);
  EXPECT_EQ(a.enable, 1);
  EXPECT_EQ(d->text["Edit3"], "7") << "the edits keep what was typed";
}

// The constructor throws for a kind without a dialog and for a slot outside the table, at either
// end. ConfirmElementHidden answers the same mistakes with false.
TEST_F(ElementDialogTest, KindsAndSlotsWithoutADialogAreRefused) {
  EXPECT_THROW(ElementDialog(*model_, kMovingObject, 0, false), std::invalid_argument);
  EXPECT_THROW(ElementDialog(*model_, kPointCharge, 20, false), std::out_of_range);
  EXPECT_THROW(ElementDialog(*model_, kNail, -1, false), std::out_of_range);
  EXPECT_FALSE(ConfirmElementHidden(*model_, kFunGraph, 0));
  EXPECT_FALSE(ConfirmElementHidden(*model_, kArcTrack, 25));
}

// The grid has to list the rows that the conversion of old files registers, or the dialog would
// show variable names that do not exist.
TEST_F(ElementDialogTest, VariableRowsAreTheConversionTable) {
  const int kinds[] = {kPointCharge,   kElectricField, kMagneticField, kGravitationCentre, kDampingMedium,
                       kHangingSpring, kConnectingSpring, kStraightTrack, kArcTrack,        kHangingString,
                       kConnectingRope, kHangingRod,   kConnectingRod, kNail,              kPulley};
  for (int kind : kinds) {
    SCOPED_TRACE(kind);
    Fresh();
    // Eleven ones fill a straight track's whole record; for shorter kinds Place stops at their own
    // count. Nails and pulleys take only x and y.
    Place(kind, 0, "元件", std::vector<double>(kind == kNail || kind == kPulley ? 2 : 11, 1.0));
    auto d = Open(kind, 0, false);
    // Typed but not confirmed: the variable names on the page must follow the edit, not the stored
    // name.
    d->name = "甲";
    d->PageChanged(2);
    // A magnetic field has different rows for a circle and a rectangle, so the dialog's current
    // shape is passed along.
    const auto rows = ElementVariableRows(kind, d->CircularRegion());
    ASSERT_EQ(d->grid.size(), rows.size() + 1);
    EXPECT_EQ(d->grid[0][0], "变量说明");
    EXPECT_EQ(d->grid[0][1], "变量名");
    for (size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(d->grid[r + 1][0], rows[r].description);
      EXPECT_EQ(d->grid[r + 1][1], std::string("甲") + rows[r].suffix);
    }
  }
}

TEST_F(ElementDialogTest, OldFileConversionRunsTheDialogsUnshown) {
  // Puts the dialogs behind the conversion hook, so that make_name_in_old_version confirms each
  // element through its dialog.
  InstallElementDialogConversion();
  // An old file: elements with values but no names and no attribute records.
  model_->electric_fields.rec[0] = {3, 2, -1, 0, 0.5, 10};
  model_->magnetic_fields.rec[0] = {0.5, 1.5, 1.5, 2.5, -10, 3};
  model_->arc_tracks.rec[0] = {0, 0, 0, 1, 1, -1, 0};  // a negative friction: refused
  model_->hanging_springs.rec[0] = {0, 5, 1, 10, 0, 0};
  make_name_in_old_version(*model_);
  // The hook outlives this test's model, so it is taken out before the checks, where a failed
  // assertion cannot skip the removal.
  SetConvertElementHook(nullptr);
  EXPECT_EQ(model_->electric_fields.names[0], "电场1");
  const ElectricField& e = model_->electric_fields.rec[0];
  // The field was written with left 3, bottom 2, right -1, top 0. Passing through the dialog has
  // put its bounds in order, which shows that the conversion really stored.
  EXPECT_EQ(e.left, -1);
  EXPECT_EQ(e.right, 3);
  EXPECT_EQ(e.bottom, 0);
  EXPECT_EQ(e.top, 2);
  // The circle keeps its code of -10, since an existing field opens on its stored shape and is
  // confirmed from there.
  EXPECT_EQ(model_->magnetic_fields.rec[0].shape, -10);
  EXPECT_GE(model_->variables.find_bl("电场1.top"), 0);
  EXPECT_GE(model_->variables.find_bl("磁场1.r"), 0) << "a circle registers the circle's rows";
  EXPECT_GE(model_->variables.find_bl("悬挂弹簧1.k"), 0);
  // A value the dialog refuses stays as the file has it, unspoken (no dialog
  // is on the screen), and the element has its variables all the same: the
  // window converts as torvane-tool does.
  EXPECT_EQ(model_->arc_tracks.names[0], "圆弧轨道1");
  // The negative friction would be refused with a message on the screen; here the value simply
  // stays.
  EXPECT_EQ(model_->arc_tracks.rec[0].u, -1);
  EXPECT_GE(model_->variables.find_bl("圆弧轨道1.x"), 0);
  EXPECT_TRUE(ui_.messages.empty()) << ui_.messages[0].text;
}

}  // namespace
}  // namespace mech
