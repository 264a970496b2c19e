#include "mechanics/render/tests/scene_fixture.h"
#include "platform/sys/interaction.h"

namespace mech::testing {
namespace {

TEST(SpringZigzag, PointsAcrossTheAxis) {
  using P = gfx::Point;
  // Vertical spring: horizontal zigzag; one coil less than nothing still makes a Z.
  EXPECT_EQ(SpringZigzag(0, 0, 0, 40, 0, 5), (std::vector<P>{{5, 20}, {-5, 20}, {5, 40}}));
  // Horizontal spring towards the left: vertical zigzag, 4n + 3 points.
  EXPECT_EQ(SpringZigzag(0, 0, -30, 0, 1, 5),
            (std::vector<P>{{-7, 5}, {-7, -5}, {-15, 5}, {-15, -5}, {-22, 5}, {-22, -5}, {-30, 5}}));
  // Coil counts beyond the dialog's range are held to it.
  EXPECT_EQ(SpringZigzag(0, 0, 100, 100, 500, 3).size(), 83u);
  EXPECT_EQ(SpringZigzag(0, 0, 100, 100, -4, 3).size(), 3u);
}

using Links = SceneTest;

TEST_F(Links, HangingSpringFromItsFixedEndToTheBall) {
  int b = AddBall(0, -4, 0.2);  // screen (200, 190)
  m().hanging_springs.rec[0] = {0, 0, 4, 10, 0, double(b)};
  m().hanging_springs.names[0] = "S1";
  Attr("S1", kHangingSpring, 3, 1, 2, 6, gfx::clRed, gfx::clLime);  // square end mark, 2 coils, width 7
  m().objects[b].screen_x = 200;
  m().objects[b].screen_y = 190;
  Clear();
  renderer_.Draw_TH(0);
  auto z = SpringZigzag(200, 150, 200, 190, 2, 7);
  ASSERT_EQ(z.size(), 11u);
  EXPECT_EQ(z[0], (gfx::Point{207, 156}));
  // The first stroke runs across the axis from (207, 156) to (193, 156).
  EXPECT_EQ(z[1], (gfx::Point{193, 156}));
  EXPECT_EQ(Px(200, 156), gfx::clLime);
  EXPECT_EQ(Px(206, 155), gfx::clLime);   // from z_0 back up to the fixed end
  EXPECT_EQ(Px(195, 147), gfx::clRed);    // the square end mark at (200, 150)
  EXPECT_EQ(Px(210, 165), gfx::clBlack);  // outside the coil's width
  // Coil style 0 still shows the end mark.
  m().registry.Edit(m().FindObjectByName("S1")).style2 = 0;
  Clear();
  renderer_.Draw_TH(0);
  EXPECT_EQ(Px(195, 147), gfx::clRed);
  EXPECT_EQ(Count(gfx::clLime, 0, 0, 400, 300), 0);
}

TEST_F(Links, RopeRunsOverItsPulleyAndSelectedLinkUsesTheHighlight) {
  int a = AddBall(-5, -5, 0.2);  // (150, 200)
  int b = AddBall(5, -5, 0.2);   // (250, 200)
  for (int i : {a, b}) {
    m().objects[i].screen_x = ScreenX(s(), m().objects[i].x0);
    m().objects[i].screen_y = ScreenY(s(), m().objects[i].y0);
  }
  m().pulleys[0] = {1, 0, 5, 10, "P1", ""};  // (200, 100)
  Attr("P1", kPulley, 1, 1, 0, 10, gfx::clWhite, gfx::clRed);
  m().connecting_ropes.rec[0] = {double(a), double(b), 20, 1, 0};
  m().connecting_ropes.names[0] = "R1";
  m().rope_pulleys[0].pulleys[0] = 0;
  m().rope_pulleys[0].count = 1;
  Attr("R1", kConnectingRope, 0, 1, 0, 0, 0, gfx::clYellow);
  Clear();
  renderer_.Draw_hua_lun();
  renderer_.Draw_E_SH(0);
  EXPECT_EQ(Px(175, 150), gfx::clYellow);  // first half of the rope, up to the pulley
  EXPECT_EQ(Px(225, 150), gfx::clYellow);  // second half, down to the other ball
  EXPECT_EQ(Px(200, 200), gfx::clBlack);   // no straight line between the balls
  EXPECT_EQ(Px(190, 100), gfx::clWhite);   // outer circle of the pulley
  EXPECT_EQ(Px(203, 100), gfx::clBlack);   // inner circle of style 1 shows the background
  m().edit.selected_kind = kConnectingRope;
  m().edit.current_element = 0;
  s().back_color = gfx::clNavy;
  renderer_.Draw_E_SH(0);
  EXPECT_EQ(Px(175, 150), gfx::clNavy ^ 0xFFFFFF);
}

TEST_F(Links, TracksAndTheirHandles) {
  m().straight_tracks.rec[0].x1 = -10;
  m().straight_tracks.rec[0].y1 = -5;
  m().straight_tracks.rec[0].x2 = 10;
  m().straight_tracks.rec[0].y2 = -5;
  m().straight_tracks.names[0] = "T1";
  Attr("T1", kStraightTrack, 2, 0, 0, 0, gfx::clLime);
  m().arc_tracks.rec[0] = {0, 0, 0, M_PI, 5, 0, 0};  // upper half circle of radius 50 px
  m().arc_tracks.names[0] = "C1";
  Attr("C1", kArcTrack, 1, 0, 0, 0, gfx::clRed);
  Clear();
  renderer_.Draw_TB();
  renderer_.Draw_CT();
  EXPECT_EQ(Px(200, 200), gfx::clLime);
  EXPECT_EQ(Px(200, 100), gfx::clRed);  // top of the arc
  EXPECT_EQ(Px(200, 201), gfx::clBlack);
  EXPECT_EQ(Count(gfx::clRed, 140, 152, 260, 210), 0);  // lower half not drawn
  m().edit.selected_kind = kStraightTrack;
  m().edit.current_element = 0;
  m().registry.Edit(0).style1 = 0;  // a selected track with no line still shows its handles
  Clear();
  renderer_.Draw_TB();
  EXPECT_EQ(Px(92, 200), gfx::clBlack);   // handle outline
  EXPECT_EQ(Px(104, 204), gfx::clWhite);  // handle inside
  EXPECT_EQ(Px(150, 200), gfx::clBlack);  // no track line
}

TEST_F(Links, NailWithoutItsRecordIsReportedOnceNotEveryFrame) {
  m().nails[0] = {1, 0, 0, "N1"};
  m().nails[1] = {1, 5, 0, "N2"};
  Attr("N2", kNail, 1, 1, 1, 10, gfx::clWhite, gfx::clRed, gfx::clYellow);
  Clear();
  for (int frame = 0; frame < 5; ++frame) renderer_.Draw_ding_zi();
  EXPECT_EQ(host_.messages, std::vector<std::string>{"error"});
  EXPECT_EQ(Px(200, 150), gfx::clBlack);   // N1 not drawn
  EXPECT_EQ(Px(250, 150), gfx::clYellow);  // N2 with its dot mark
  EXPECT_EQ(Px(247, 150), gfx::clRed);     // filled
}

}  // namespace
}  // namespace mech::testing
