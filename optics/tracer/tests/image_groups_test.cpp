// Image groups: each ray of a source, after a surface, gathers the rays after
// it in its generation that come from the same source and left the same
// surface, and marks their image when enough of them meet.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "optics/document/document.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/tracer/tracer.h"

namespace optics {
namespace {

// A mirror along y = 400 whose front faces up; a source at (x, y) above it
// has its virtual image at (x, 800 - y).
constexpr float kMirrorY = 400;

DrawObjectLineDataStruct MirrorSurface(float from_x = -200, float to_x = 1000) {
  DrawObjectLineDataStruct s = NewSegmentFromPoints({to_x, kMirrorY}, {from_x, kMirrorY});
  s.SurfaceType = kReflecting;
  return s;
}

// Two thousand point sources in rows above the mirror, as a document:
// every other one sends its third ray up and away, so its two reflected
// rays find no third partner anywhere in the generation.
std::vector<uint8_t> ManySourcesDocument(int sources) {
  OpticsScene scene(1024, 768);
  FillNewDocumentHeader(scene.DocumentHeader, "2026-12-13 12:00:00");
  for (int i = 0; i < sources; ++i) {
    auto s = std::make_unique<PointLampHouse>(nullptr);
    const float x = 150.0f + 10 * static_cast<float>(i % 50), y = 100.0f + 5 * static_cast<float>(i / 50);
    s->Points[0] = {x, y};
    s->Points[1] = {x - 40, y + 50};
    s->Points[2] = {x, y + 50};
    s->Points[3] = i % 2 == 0 ? BaseDataStruct{x + 50, y + 50} : BaseDataStruct{x + 50, y - 50};
    scene.Append(std::move(s));
  }
  auto mirror = std::make_unique<FlatMirror>(nullptr);
  mirror->Points[0] = {1000, kMirrorY};
  mirror->Points[1] = {-200, kMirrorY};
  scene.Append(std::move(mirror));
  return WriteDocument(scene);
}

TEST(ImageGroups, ThousandsOfSourcesFindTheirPartnersInAFewStepsARay) {
  constexpr int kSources = 2000;
  OpticsScene scene(1024, 768);
  const ReadResult read = OpenDocumentFile(scene, ManySourcesDocument(kSources));
  ASSERT_TRUE(read.opened && read.messages.empty());
  TraceLog log;
  const TraceWork work = TraceScene(scene, log);
  // Each source whose three rays meet the mirror has its image, in the order
  // of the sources; the others none.
  ASSERT_EQ(log.labels.size(), static_cast<size_t>(kSources / 2));
  for (int i = 0; i < kSources; i += 2) {
    const TraceLog::Label& label = log.labels[static_cast<size_t>(i / 2)];
    const float x = 150.0f + 10 * static_cast<float>(i % 50), y = 100.0f + 5 * static_cast<float>(i / 50);
    EXPECT_EQ(label.text, "S'");
    EXPECT_FALSE(label.real);
    EXPECT_NEAR(label.at.x, x, 0.1) << i;
    EXPECT_NEAR(label.at.y, 2 * kMirrorY - y, 0.1) << i;
  }
  // A ray looks at no more rays than its group can hold; scanning on for
  // missing partners looked at millions here.
  EXPECT_GT(work.rays, 0u);
  EXPECT_LE(work.image_partners, 4 * work.rays);
}

// A ray of a source from `at` through `towards`.
DrawBaseRayDataStruct SourceRay(BaseDataStruct at, BaseDataStruct towards, int32_t kind, int32_t group,
                                const char* label = "S") {
  DrawBaseRayDataStruct r;
  r.start = at;
  r.direction = towards;
  r.source_kind = kind;
  r.source_group = group;
  r.label = label;
  return CopyRay(r);
}

// The three rays of a point source at (x, 250) that all meet the mirror.
std::vector<DrawBaseRayDataStruct> Fan(float x, int32_t group, int32_t kind = 1, const char* label = "S") {
  const BaseDataStruct s{x, 250};
  return {SourceRay(s, {x - 40, 300}, kind, group, label), SourceRay(s, {x, 300}, kind, group, label),
          SourceRay(s, {x + 50, 300}, kind, group, label)};
}

TEST(ImageGroups, PartnersAreTheLaterRaysOfTheSameSourceAndSurface) {
  using Rays = std::vector<DrawBaseRayDataStruct>;
  struct Label {
    std::string text;
    float x;
  };
  struct Case {
    const char* what;
    Rays rays;
    std::vector<DrawObjectLineDataStruct> surfaces;
    std::vector<Label> labels;  // all virtual, at y = 550
  };
  const Rays a = Fan(200, 7, 1, "A"), b = Fan(500, 8, 1, "B");
  Rays four = Fan(300, 9);
  four.push_back(SourceRay({300, 250}, {330, 300}, 1, 9));
  Rays other_kind = Fan(300, 9);
  other_kind[1].source_kind = 5;
  Rays plain_between = Fan(300, 9);
  plain_between.insert(plain_between.begin() + 1, SourceRay({300, 250}, {310, 300}, 0, 9));
  // Six rays of one group each: a kind's count of partners would run past
  // the four a group can hold.
  Rays beyond;
  int32_t group = 20;
  for (int32_t kind : {3, 1000, INT_MAX}) {
    for (int twice = 0; twice < 2; ++twice) {
      for (const auto& r : Fan(300, group, kind)) beyond.push_back(r);
    }
    ++group;
  }
  // The middle ray goes through a gap in the mirror to a second one below.
  const DrawObjectLineDataStruct left = MirrorSurface(-200, 290), right = MirrorSurface(310, 1000);
  DrawObjectLineDataStruct below = NewSegmentFromPoints({1000, 450}, {-200, 450});
  below.SurfaceType = kReflecting;

  const Case cases[] = {
      {"two sources, their rays interleaved", {a[0], b[0], a[1], b[1], a[2], b[2]}, {MirrorSurface()},
       {{"A'", 200}, {"B'", 500}}},
      {"four rays: the first two each have enough partners after them", four, {MirrorSurface()},
       {{"S'", 300}, {"S'", 300}}},
      {"a partner of another kind above 0 still counts", other_kind, {MirrorSurface()}, {{"S'", 300}}},
      {"a plain ray between them is no partner", plain_between, {MirrorSurface()}, {{"S'", 300}}},
      {"rays leaving another surface are another group", Fan(300, 9), {left, right, below}, {}},
      {"kinds beyond a luminous object's mark nothing", beyond, {MirrorSurface()}, {}},
  };
  for (const Case& c : cases) {
    TraceLog log;
    TraceRays(TNewPage{}, c.rays, c.surfaces, 2, log);
    ASSERT_EQ(log.labels.size(), c.labels.size()) << c.what;
    for (size_t i = 0; i < c.labels.size(); ++i) {
      EXPECT_EQ(log.labels[i].text, c.labels[i].text) << c.what;
      EXPECT_NEAR(log.labels[i].at.x, c.labels[i].x, 0.1) << c.what;
      EXPECT_NEAR(log.labels[i].at.y, 550, 0.1) << c.what;
      EXPECT_FALSE(log.labels[i].real) << c.what;
    }
  }
}

}  // namespace
}  // namespace optics
