// The experiments in examples/light, read as a bound player reads them and
// traced: each shows what its note says, checked against the closed-form
// optics (the law of reflection, Snell's law, the thin-lens equation, the
// focus of a spherical mirror), before and after its command button moved
// something.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "classic/optics/experiment_text.h"
#include "classic/optics/light_player.h"
#include "classic/optics/tests/scene_builder.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"

namespace light {
namespace {

class Example : public ::testing::Test {
 protected:
  // Loads examples/light/<name>.txt and runs once as a pointer move does.
  void Open(const std::string& name) {
    const char* source = std::getenv("TORVANE_SOURCE");
    ASSERT_NE(source, nullptr);
    const std::string path =
        io::JoinPath(io::JoinPath(io::JoinPath(source, "examples"), "light"), name + ".txt");
    const LoadReport report = player.FormShow(ReadExperimentFile(path));
    ASSERT_TRUE(report.complete) << report.message;
    Trace();
  }
  void Trace() {
    hits = {};
    player.RayTracer().log = &hits;
    player.Image1MouseMove(799, 599);
    player.RayTracer().log = nullptr;
  }
  // Presses the command button named `name`, then lets the timer tick.
  void PressButton(const std::string& name, int ticks) {
    for (const TextObjectRecord& r : t.TextObjectTable) {
      if (r.name != name) continue;
      player.Image1MouseDown(true, static_cast<int>(r.x1) + 5, static_cast<int>(r.y1) + 5);
      ASSERT_TRUE(player.timer1_enabled);
      for (int i = 0; i < ticks; ++i) player.Timer1Timer();
      Trace();
      return;
    }
    FAIL() << "no button " << name;
  }
  bool NoteSays(const std::string& words) {
    for (const TextObjectRecord& r : t.TextObjectTable) {
      if (r.text.find(words) != std::string::npos) return true;
    }
    return false;
  }
  const ImagePointRecord& OnlyImage() {
    EXPECT_EQ(t.ImagePointTable.count, 1);
    return t.ImagePointTable.records[0];
  }

  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_{&ui_};
  LightPlayer player;
  ObjectTables& t = player.Tables();
  TraceLog hits;
};

// Line 29, the pen every object and ray is drawn with, is bounded where it
// is read: at the end of the int it overflowed the drawing's arithmetic and
// the page came out without the lens, the object or the rays. Past the
// bound each example is refused naming the line; at it, it is traced as
// it was.
TEST_F(Example, APenPastTheBoundIsRefusedNamingItsLine) {
  const char* source = std::getenv("TORVANE_SOURCE");
  ASSERT_NE(source, nullptr);
  const std::string variant = io::JoinPath(io::TempFolder(), "pen_variant.txt");
  for (const char* name : {"plane_mirror", "converging_lens", "glass_block"}) {
    SCOPED_TRACE(name);
    const std::optional<std::vector<uint8_t>> bytes =
        io::ReadFile(io::JoinPath(io::JoinPath(io::JoinPath(source, "examples"), "light"), std::string(name) + ".txt"));
    ASSERT_TRUE(bytes.has_value());
    const std::vector<std::string> lines = SplitLines(std::string_view(
        reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    ASSERT_GT(lines.size(), 29u);
    for (const int64_t width : {int64_t{2147483647}, int64_t{2147483646}, int64_t{kMaxLineWidth} + 1,
                                int64_t{kMaxLineWidth}}) {
      SCOPED_TRACE(width);
      std::string text;
      for (size_t i = 0; i < lines.size(); ++i) text += (i == 28 ? std::to_string(width) : lines[i]) + "\r\n";
      ASSERT_TRUE(io::WriteFileAtomic(variant, std::vector<uint8_t>(text.begin(), text.end())));
      const LoadReport report = player.FormShow(ReadExperimentFile(variant));
      if (width > kMaxLineWidth) {
        EXPECT_FALSE(report.complete);
        EXPECT_EQ(report.line, 28);
        EXPECT_EQ(report.message, "第 29 行的线宽 " + std::to_string(width) + " 超过 64。");
        continue;
      }
      ASSERT_TRUE(report.complete) << report.message;
      EXPECT_EQ(t.LineWidth, kMaxLineWidth);
      Trace();
      EXPECT_FALSE(hits.hits.empty());
    }
  }
  io::RemoveFile(variant);
}

TEST_F(Example, PlaneMirrorGivesAVirtualImageAsFarBehindAsTheObjectStandsInFront) {
  Open("plane_mirror");
  EXPECT_TRUE(NoteSays("像与物体关于镜面对称，是虚像"));
  const PlaneMirrorRecord& m = t.PlaneMirrorTable.records[0];
  const LuminousObjectRecord& a = t.LuminousObjectTable.records[0];
  for (int ticks : {0, 7}) {
    SCOPED_TRACE(ticks);
    if (ticks > 0) PressButton("B1", ticks);
    const ImagePointRecord& image = OnlyImage();
    EXPECT_EQ(image.imageSide, 1);
    EXPECT_NEAR(image.x, 2 * m.x1 - a.x, 0.05);
    EXPECT_NEAR(image.y, a.y, 0.05);
  }
  EXPECT_NE(t.LuminousObjectTable.records[0].y, 250) << "the button moved the object";
  // Every ray leaves the vertical mirror at the angle it came in: the
  // direction a becomes pi - a.
  std::vector<double> incoming;
  for (const LightRayRecord& r : t.LightRayTable) incoming.push_back(VectorAngle(r.x1, r.y1, r.x2, r.y2));
  for (int k = 0; k < a.ray_count; ++k)
    incoming.push_back(VectorAngle(a.rays[k].x1, a.rays[k].y1, a.rays[k].x2, a.rays[k].y2));
  ASSERT_EQ(hits.hits.size(), incoming.size());
  for (const HitLog& h : hits.hits) {
    EXPECT_EQ(h.kind, kPlaneMirror);
    EXPECT_EQ(h.side, 1);
    EXPECT_NEAR(h.angle, WrapAngle(kPi - incoming[static_cast<size_t>(h.ray)]), 1e-5);
  }
}

TEST_F(Example, GlassBlockShiftsTheRaySidewaysAndSendsItOnParallel) {
  Open("glass_block");
  EXPECT_TRUE(NoteSays("出射光线与入射光线平行"));
  for (int ticks : {0, 30}) {
    SCOPED_TRACE(ticks);
    if (ticks > 0) PressButton("B1", ticks);
    const LightRayRecord& r = t.LightRayTable.records[0];
    const GlassBlockRecord& g = t.GlassBlockTable.records[0];
    const double in = VectorAngle(r.x1, r.y1, r.x2, r.y2);
    std::vector<HitLog> path;
    for (const HitLog& h : hits.hits) {
      if (h.ray == 0) path.push_back(h);
    }
    ASSERT_GE(path.size(), 2u);
    // Into the top face at i from the normal, on at r with sin i = 1.5 sin r.
    const double i = std::abs(in - 1.5 * kPi);
    const double refracted = std::asin(std::sin(i) / g.refractive_index);
    EXPECT_NEAR(path[0].y, g.y1, 1e-3);
    EXPECT_NEAR(std::abs(path[0].angle - 1.5 * kPi), refracted, 1e-4);
    // Out of the bottom face where the refracted ray reaches it, parallel to
    // the way it came in.
    EXPECT_NEAR(path[1].y, g.y2, 1e-3);
    EXPECT_NEAR(path[1].x, path[0].x + (g.y2 - g.y1) * std::tan(refracted) * (std::cos(in) >= 0 ? 1 : -1),
                0.01);
    EXPECT_NEAR(path[1].angle, in, 1e-4);
  }
}

// Both lens examples: the image where the thin-lens equation puts it,
// 1/u + 1/v = 1/f with v < 0 on the object's side, magnified by -v/u.
TEST_F(Example, LensesFormTheImagesTheThinLensEquationGives) {
  const struct {
    const char* name;
    const char* note;
    int ticks;
    int side;  // 0 real, 2 where the refracted rays' extensions meet
    bool upright, larger;
  } cases[] = {
      {"converging_lens", "成倒立、缩小的实像", 20, 0, false, false},
      {"magnifier", "成正立、放大的虚像", 25, 2, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.name);
    EXPECT_TRUE(NoteSays(c.note));
    const float start_x = t.LuminousObjectTable.records[0].x;
    for (int ticks : {0, c.ticks}) {
      SCOPED_TRACE(ticks);
      if (ticks > 0) PressButton("B1", ticks);
      const LensRecord& lens = t.ConvexLensTable.records[0];
      const LuminousObjectRecord& a = t.LuminousObjectTable.records[0];
      const double f = lens.focal_length, u = lens.x1 - a.x, v = u * f / (u - f);
      const double axis = (lens.y1 + lens.y2) / 2, height = axis - a.y;
      const ImagePointRecord& image = OnlyImage();
      EXPECT_EQ(image.imageSide, c.side);
      EXPECT_NEAR(image.x, lens.x1 + v, 0.1);
      EXPECT_NEAR(axis - image.y, -height * v / u, 0.1);
      EXPECT_EQ(axis - image.y > 0, c.upright);
      EXPECT_EQ(std::abs(axis - image.y) > height, c.larger);
    }
    EXPECT_NE(t.LuminousObjectTable.records[0].x, start_x) << "the button moved the object";
    EXPECT_GT(t.ImageTrailTable.records[0].point_count, 0) << "and its image left a trail";
  }
}

TEST_F(Example, ConcaveMirrorGathersTheBeamHalfwayToItsCentreWhereverItStands) {
  Open("concave_mirror");
  EXPECT_TRUE(NoteSays("焦点在镜面与球心的中点"));
  const float start_cx = t.ConcaveMirrorTable.records[0].cx;
  for (int ticks : {0, 40}) {
    SCOPED_TRACE(ticks);
    if (ticks > 0) PressButton("B1", ticks);
    const SphericalMirrorRecord& m = t.ConcaveMirrorTable.records[0];
    const double mid = (m.start_angle + m.end_angle) / 2.0;
    const double fx = m.cx + m.radius / 2 * std::cos(mid), fy = m.cy - m.radius / 2 * std::sin(mid);
    ASSERT_EQ(hits.hits.size(), 5u);
    for (const HitLog& h : hits.hits) {
      EXPECT_EQ(h.side, 1);
      // The reflected ray's distance from the focus; near-axis rays pass
      // through it, the outer ones a little short (spherical aberration).
      const double dx = fx - h.x, dy = fy - h.y;
      const double miss = std::abs(dx * -std::sin(h.angle) - dy * std::cos(h.angle));
      EXPECT_LT(miss, 2.0) << "hit at " << h.x << ", " << h.y;
    }
  }
  // 40 ticks of 3 pixels along the path, short of its end.
  EXPECT_EQ(t.ConcaveMirrorTable.records[0].cx, start_cx + 40 * 3) << "the button moved the mirror";
}

TEST_F(Example, HalfRoundGlassReflectsEverythingPastTheCriticalAngle) {
  Open("total_reflection");
  EXPECT_TRUE(NoteSays("时发生全反射"));
  const ArcBlockRecord& b = t.ArcBlockTable.records[0];
  const LightRayRecord& r = t.LightRayTable.records[0];
  const double in = VectorAngle(r.x1, r.y1, r.x2, r.y2);
  const double critical = std::asin(1 / b.refractive_index);
  for (int ticks : {0, 60}) {
    SCOPED_TRACE(ticks);
    if (ticks > 0) PressButton("B1", ticks);
    ASSERT_GE(hits.hits.size(), 2u);
    // In along a radius, unbent; then the flat face at the centre.
    EXPECT_EQ(hits.hits[0].kind, kArcBlock);
    EXPECT_NEAR(hits.hits[0].angle, in, 1e-4);
    const HitLog& flat = hits.hits[1];
    EXPECT_EQ(flat.kind, kArcBlockFlat);
    EXPECT_NEAR(flat.x, b.cx, 0.01);
    EXPECT_NEAR(flat.y, b.cy, 0.01);
    // The face's normal turns with the block (the flat face runs along the
    // start angle).
    const double normal = b.start_angle - kHalfPi;
    // Angles from the normal's line, whichever way it points.
    const double incidence = std::abs(std::remainder(in - normal, kPi));
    if (incidence < critical) {
      EXPECT_EQ(flat.side, 2);
      const double out = std::abs(std::remainder(flat.angle - normal, kPi));
      EXPECT_NEAR(std::sin(out), b.refractive_index * std::sin(incidence), 1e-4) << "Snell's law";
    } else {
      EXPECT_EQ(flat.side, 1) << "total internal reflection";
    }
  }
  EXPECT_GT(b.start_angle, kPi + 0.2) << "turned past the critical angle";
}

}  // namespace
}  // namespace light
