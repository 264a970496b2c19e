// Loading as the window does it when it is first shown: what the user is told
// and what the picture shows, for a good text and for each way it can stop.
#include "classic/optics/light_player.h"

#include <gtest/gtest.h>

#include "classic/optics/tests/text_builder.h"
#include "platform/sys/interaction.h"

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
  EXPECT_EQ(ui_.messages[0].text, "'x' 不是有效的浮点数值");
  EXPECT_EQ(ui_.messages[0].title, "课件");
  EXPECT_EQ(ui_.messages[0].icon, sys::Icon::Error);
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
  for (const auto& [status, message] : {std::pair{ExperimentBytes::Status::Unreadable, kMsgTextUnreadable},
                                        std::pair{ExperimentBytes::Status::TooLong, kMsgTextTooLong}}) {
    ui_.messages.clear();
    const LoadReport r = Show(status);
    EXPECT_FALSE(r.complete);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, message);
    EXPECT_EQ(player.Tables().LightRayTable.count, 0);
    EXPECT_EQ(player.Tables().Scale, 1);
  }
}

TEST_F(Showing, APlayerWithNothingAppendedStopsAtLineThree) {
  const LoadReport r = Show("");
  EXPECT_EQ(r.line, 3);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "'' 不是有效的整数值");
  EXPECT_EQ(player.Tables().Scale, 1);
}

}  // namespace
}  // namespace light
