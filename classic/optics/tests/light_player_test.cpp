// Loading as the window does it when it is first shown: what the user is told
// and what the picture shows, for a good text and for each way it can stop.
#include "classic/optics/light_player.h"

#include <gtest/gtest.h>

#include "classic/optics/tests/scene_builder.h"
#include "classic/optics/tests/text_builder.h"
#include "platform/sys/interaction.h"
#include "platform/sys/testing/refusal.h"

namespace light {
namespace {

using testing::RayLines;
using testing::TextBuilder;

class Showing : public ::testing::Test {
 protected:
  LoadReport Show(ExperimentBytes::Status status, const std::string& text = "") {
    ExperimentBytes bytes;
    bytes.status = status;
    bytes.text = text;
    if (status == ExperimentBytes::Status::TooLong) bytes.length = 123456;
    return player.FormShow(bytes);
  }
  LoadReport Show(const std::string& text) { return Show(ExperimentBytes::Status::Ok, text); }
  // A background pixel away from the axes.
  gfx::Color Background() { return player.Picture().Pixel(123, 77); }

  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_{&ui_};
  LightPlayer player;
};

TEST_F(Showing, AGoodTextIsDrawnWithoutAWord) {
  TextBuilder b;
  b.Add(kLightRay, RayLines("R1"));
  const LoadReport r = Show(b.Text());
  EXPECT_TRUE(r.complete);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(Background(), 0xFFFFFFu);
  EXPECT_EQ(player.Tables().SlowRunDelay, 100);
  EXPECT_EQ(player.memo_lines.size(), b.Lines().size());
}

TEST_F(Showing, ALineThatIsNoNumberIsReportedAndThePictureLeftAsItWas) {
  TextBuilder b;
  b.Add(kLightRay, RayLines("R1", "x"));
  const LoadReport r = Show(b.Text());
  EXPECT_TRUE(r.conversion_error);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(sys::testing::ShownAsRefusal(ui_.messages[0], "'x' 不是有效的浮点数值（第 47 行）"));
  // Only the first, empty picture: black, as every setting was still 0.
  EXPECT_EQ(Background(), 0u);
  EXPECT_EQ(player.Tables().BackgroundColor, 16777215);
}

TEST_F(Showing, ABrokenLimitIsReportedAndWhatWasReadIsDrawn) {
  TextBuilder b;
  b.Add(kLightRay, RayLines("R1"));
  auto lines = testing::LuminousLines("L1", 0);
  lines.back() = "60";
  b.Add(kLuminousObject, lines);
  const LoadReport r = Show(b.Text());
  EXPECT_FALSE(r.complete);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "第 67 行的光线数目 60 超出范围 0 到 50。");
  EXPECT_EQ(Background(), 0xFFFFFFu);
  EXPECT_EQ(player.Tables().LightRayTable.count, 1);
  EXPECT_EQ(player.Tables().LuminousObjectTable.count, 0);
}

TEST_F(Showing, AnUnreadableOrOverlongTextLeavesAnEmptyScene) {
  const std::string too_long = std::string(kMsgTextTooLong) + "（这个实验数据有 123456 字节）";
  for (const auto& [status, message] :
       {std::pair<ExperimentBytes::Status, std::string>{ExperimentBytes::Status::Unreadable,
                                                        kMsgTextUnreadable},
        std::pair<ExperimentBytes::Status, std::string>{ExperimentBytes::Status::TooLong, too_long}}) {
    ui_.messages.clear();
    const LoadReport r = Show(status);
    EXPECT_FALSE(r.complete);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, message);
    EXPECT_EQ(player.Tables().LightRayTable.count, 0);
    EXPECT_EQ(player.Tables().Scale, 1);
  }
}

TEST_F(Showing, AnEmptyTextStopsAtLineThreeAsATextThatEndedEarly) {
  const LoadReport r = Show("");
  EXPECT_EQ(r.line, 3);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "文件不完整：第 4 行之前已到文件末尾");
  EXPECT_EQ(player.Tables().Scale, 1);
}

// A player with nothing bound says so and lets its window end; one with a
// text (even one that stops at its first line) says what loading says, and
// ends as well.
TEST_F(Showing, APlayerWithNothingBoundSaysSoInsteadOfLoading) {
  ExperimentBytes nothing;
  nothing.status = ExperimentBytes::Status::Ok;
  EXPECT_FALSE(player.ShowOwnExperiment(nothing));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, kMsgNothingBound);
  EXPECT_EQ(ui_.messages[0].title, "提示");

  ui_.messages.clear();
  ExperimentBytes broken = nothing;
  broken.text = "x";
  EXPECT_FALSE(player.ShowOwnExperiment(broken));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "文件不完整：第 4 行之前已到文件末尾");
}

// With dynamic run down (as the window opens) the loaded scene is traced at
// once: the ray and the image it forms are on the first picture.
TEST_F(Showing, TheFirstPictureShowsTheRaysAndImagesInDynamicRun) {
  TextBuilder b;
  // A ray toward a plane mirror at x = 600 ...
  b.Add(kLightRay, {"R1", "300", "200", "350", "200", "1", "255", "0", "0"});
  b.Add(kPlaneMirror, {"M1", "600", "100", "600", "500", "0", "0", "255"});
  // ... and a luminous point whose two rays meet the same mirror.
  auto lum = testing::LuminousLines("P", 2);
  lum[2] = "450";
  lum[3] = "300";
  lum[13 + 1] = "450", lum[13 + 2] = "300", lum[13 + 3] = "460", lum[13 + 4] = "295";
  lum[22 + 1] = "450", lum[22 + 2] = "300", lum[22 + 3] = "460", lum[22 + 4] = "305";
  b.Add(kLuminousObject, lum);
  const LoadReport r = Show(b.Text());
  ASSERT_TRUE(r.complete) << r.message;
  // The ray's reflected piece runs back to the left along y = 200.
  EXPECT_EQ(player.Picture().Pixel(500, 200), 0x0000FFu);
  // The virtual image of P lies as far behind the mirror: (750, 300).
  ASSERT_EQ(player.Tables().ImagePointTable.count, 1);
  EXPECT_NEAR(player.Tables().ImagePointTable.records[0].x, 750, 0.01);
  EXPECT_GT(testing::InkAround(player.Picture(), 750, 300, 4, 0xFFFFFF), 0);  // its dotted circle

  // Without dynamic run nothing is traced before the run button.
  LightPlayer plain;
  plain.dynamic_run_down = false;
  ExperimentBytes bytes;
  bytes.status = ExperimentBytes::Status::Ok;
  bytes.text = b.Text();
  plain.FormShow(bytes);
  EXPECT_EQ(plain.Picture().Pixel(500, 200), 0xFFFFFFu);
}

}  // namespace
}  // namespace light
