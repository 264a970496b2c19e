#include "mechanics/render/tests/scene_fixture.h"

namespace mech::testing {
namespace {

// The drawing board paints a grey square over the middle of the scene, so
// what lies on top of it tells where in the frame the board layer came.
class BoardHost : public RecordingHost {
 public:
  void DrawBoard(gfx::Canvas& c) override {
    RecordingHost::DrawBoard(c);
    c.brush.style = gfx::BrushStyle::Solid;
    c.brush.color = gfx::clGray;
    c.FillRect({150, 100, 250, 200});
  }
  bool BoardStrokeInProgress() const override { return stroke; }
  bool stroke = false;
};

class FrameOrder : public SceneTest {
 protected:
  FrameOrder() { renderer_ = std::make_unique<SceneRenderer>(m(), surfaces_, board_); }
  void SetUp() override {
    s().show_axes = 0;
    ball_ = AddBall(0, 0, 0.5, 255, 0, 0);  // (200, 150), inside the board's square
    m().objects[ball_].vector_show[kVecVelocity] = 1;
    m().objects[ball_].vx0 = m().objects[ball_].vx = 4;  // 20 px arrow
    s().v_color = gfx::clYellow;
    m().straight_tracks.rec[0].x1 = -20;
    m().straight_tracks.rec[0].x2 = 20;
    m().straight_tracks.names[0] = "T";
    Attr("T", kStraightTrack, 1, 0, 0, 0, gfx::clLime);  // along y = 150 under the ball
    board_.run_kernel = false;
  }
  BoardHost board_;
  std::unique_ptr<SceneRenderer> renderer_;
  int ball_ = 0;
};

TEST_F(FrameOrder, DesignFrameDrawsTheBoardOverEverything) {
  renderer_->prepar_obj();
  EXPECT_EQ(Px(200, 150), gfx::clGray);
  EXPECT_EQ(Px(100, 150), gfx::clLime);
  // While a stroke is under way the board layer is left out.
  board_.stroke = true;
  renderer_->prepar_obj();
  EXPECT_EQ(Px(210, 150), gfx::clYellow);  // the arrow over the ball over the track
  EXPECT_EQ(gfx::GetG(Px(197, 149)), 48);
  EXPECT_EQ(Px(160, 150), gfx::clLime);
}

TEST_F(FrameOrder, RunFrameDrawsTheBoardAfterTheVectors) {
  renderer_->prepar_obj();
  m().engine.engine_running = 1;
  renderer_->RunFrame();
  EXPECT_EQ(Px(210, 150), gfx::clGray);
  EXPECT_EQ(Px(100, 150), gfx::clLime);
}

TEST_F(FrameOrder, PausedFrameDrawsObjectsAndVectorsOverTheBoard) {
  renderer_->prepar_obj();
  s().t = 1;
  renderer_->redraw();
  EXPECT_EQ(Px(210, 150), gfx::clYellow);
  EXPECT_EQ(gfx::GetG(Px(197, 149)), 48);
  EXPECT_EQ(Px(160, 150), gfx::clGray);  // the track lies under the board
}

TEST_F(FrameOrder, RepaintsWhileRunningShowOnlyTheStaticScene) {
  s().back_color = gfx::clNavy;
  renderer_->deal_going_pic();
  EXPECT_EQ(Px(5, 5), gfx::clBlack);     // black fill, not the background colour
  EXPECT_EQ(Px(100, 150), gfx::clLime);  // tracks are static
  EXPECT_EQ(Px(200, 150), gfx::clGray);  // the board; no ball under it
  board_.stroke = true;
  renderer_->deal_going_pic();
  EXPECT_EQ(Px(200, 150), gfx::clLime);  // track, and no ball
  renderer_->sub_obj();
  EXPECT_EQ(gfx::GetG(Px(197, 149)), 48);  // sub_obj draws the objects first, the track over them
  EXPECT_EQ(Px(200, 150), gfx::clLime);
}

TEST_F(FrameOrder, AdjustingRepaintRedrawsTheSelectedKindOverTheStaticLayer) {
  renderer_->prepar_obj();
  surfaces_.run_background.Fill(gfx::clBlue);
  m().edit.selected_kind = kPointCharge;  // the track is not redrawn
  renderer_->justing_draw();
  EXPECT_EQ(Px(100, 150), gfx::clBlue);
  EXPECT_EQ(gfx::GetG(Px(197, 149)), 48);  // objects always
  m().edit.selected_kind = kStraightTrack;
  m().edit.current_element = 0;
  renderer_->justing_draw();
  EXPECT_EQ(Px(100, 150), gfx::clWhite);  // redrawn, and highlighted as the selection
}

TEST_F(FrameOrder, InitialVelocityArrowReachesFiftyPixelsBeyondTheRim) {
  renderer_->prepar_obj();
  Clear();
  m().objects[ball_].vx0 = 0;
  m().objects[ball_].vy0 = 3;  // straight up
  renderer_->Draw_obj_d();
  const int r = m().objects[ball_].pixel_r;
  EXPECT_EQ(Px(200, 150 - r - 49), gfx::clWhite);
  EXPECT_EQ(Px(200, 150 - r - 51), gfx::clBlack);
  m().objects[ball_].vy0 = 0;  // at rest: nothing
  Clear();
  renderer_->Draw_obj_d();
  EXPECT_EQ(Count(gfx::clWhite, 0, 0, 400, 300), 0);
}

}  // namespace
}  // namespace mech::testing
