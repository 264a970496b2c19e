// The ruler, the auxiliary line and the protractor: what they draw, measure
// and write, how they are hit, moved and stored, and that rays pass them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "optics/document/document.h"
#include "optics/document/tests/reader_messages.h"
#include "optics/edit/mouse_tools.h"
#include "optics/scene/factory.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/protractor.h"
#include "optics/scene/ruler.h"
#include "optics/tracer/tracer.h"
#include "platform/gfx/plot_label.h"
#include "platform/io/stream.h"
#include "platform/text/number.h"

namespace optics {
namespace {

// How many pixels of the box differ from white.
int Inked(const gfx::Bitmap& b, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) n += b.Pixel(x, y) != gfx::clWhite;
  }
  return n;
}

struct Drawing : testing::Test {
  gfx::Bitmap bitmap{500, 400};
  void SetUp() override { bitmap.Fill(gfx::clWhite); }
  template <class T>
  T Make() {
    T o(&bitmap.Canvas());
    o.SkipNextDraw = 0;
    return o;
  }
};

Ruler MakeRuler(gfx::Canvas* c, BaseDataStruct p, BaseDataStruct q) {
  Ruler r(c);
  r.Segment.start = p;
  r.Segment.end = q;
  r.SkipNextDraw = 0;
  return r;
}

TEST(Ruler, MarksEveryFiftyPixelsUpToButNotAtTheEnd) {
  struct Case {
    BaseDataStruct p, q;
    std::vector<float> marks;  // distances along the line
    float label_dy;            // label offset from the line (screen y)
    const char* length;
  } cases[] = {
      {{100, 100}, {230, 100}, {0, 50, 100}, -20, "130"},
      {{100, 100}, {200, 100}, {0, 50}, -20, "100"},           // no mark at exactly L
      {{230, 100}, {100, 100}, {0, 50, 100}, 20, "130"},       // right to left: texts below
      {{0, 0}, {100, 100}, {0, 50, 100}, 0, "141.42"},         // first six characters of the length
  };
  for (const Case& c : cases) {
    Ruler r = MakeRuler(nullptr, c.p, c.q);
    SCOPED_TRACE(r.LengthText());
    EXPECT_EQ(r.LengthText(), c.length);
    const std::vector<Ruler::Tick> ticks = r.Ticks();
    ASSERT_EQ(ticks.size(), c.marks.size());
    const float a = LineAngle(c.p, c.q);
    for (size_t i = 0; i < ticks.size(); ++i) {
      const BaseDataStruct at = PointAtAngle(c.p, a, c.marks[i]);
      EXPECT_NEAR(ticks[i].at.x, at.x, 1e-3);
      EXPECT_NEAR(ticks[i].at.y, at.y, 1e-3);
      EXPECT_NEAR(PointDistance(ticks[i].at, ticks[i].mark), 8, 1e-3);
      EXPECT_EQ(ticks[i].text, text::FloatToStr(c.marks[i]));
      if (c.label_dy != 0) {
        EXPECT_NEAR(ticks[i].label.y - at.y, c.label_dy, 1e-3);
      }
    }
  }
}

TEST(Ruler, StoredSpacingsThatWouldNeverEndTheScaleAreHeld) {
  for (float spacing : {0.0f, -5.0f, 0.5f, std::nanf(""), -INFINITY}) {
    Ruler r = MakeRuler(nullptr, {100, 100}, {230, 100});
    r.TickSpacing = spacing;
    EXPECT_EQ(r.Ticks().size(), 3u) << spacing;  // as with 50
  }
  Ruler huge = MakeRuler(nullptr, {0, 0}, {1e9f, 0});
  huge.TickSpacing = 1;
  EXPECT_EQ(huge.Ticks().size(), static_cast<size_t>(Ruler::kMaxTicks));
  Ruler endless = MakeRuler(nullptr, {0, 0}, {INFINITY, 0});
  EXPECT_LE(endless.Ticks().size(), static_cast<size_t>(Ruler::kMaxTicks));
}

// Each scale mark is drawn with its text at every repaint, and a record of
// a few hundred bytes can make ten thousand: a document's rulers and
// imaging systems make 20,000 together, and one past them stops the reading
// with the objects before it.
TEST(Ruler, ScaleMarksOfADocumentAreBoundedTogether) {
  auto document = [](std::initializer_list<float> ruler_lengths, float imaging_focal_length) {
    OpticsScene scene(500, 400);
    FillNewDocumentHeader(scene.DocumentHeader, "2026-12-13 14:00:00");
    for (float length : ruler_lengths) {
      auto& r = static_cast<Ruler&>(scene.Append(CreateObjectByClassName(scene, "Ruler")));
      r.Segment.start = {-5000, 100};
      r.Segment.end = {-5000 + length, 100};
      r.TickSpacing = 1;
    }
    if (imaging_focal_length > 0) {
      auto& s = static_cast<ImagingSystem&>(scene.Append(CreateObjectByClassName(scene, "ImagingSystem")));
      s.FocalLength = imaging_focal_length;
    }
    return WriteDocument(scene);
  };
  const struct {
    const char* what;
    std::vector<uint8_t> doc;
    size_t objects;
    bool refused;
  } cases[] = {
      {"two rulers of ten thousand marks", document({20000, 20000}, 0), 2, false},
      {"and one more mark", document({20000, 20000, 0.5f}, 0), 2, true},
      {"and an imaging system's marks", document({20000, 20000}, 100), 2, true},
      {"an imaging system marking every pixel of its frame", document({20000}, 1), 2, false},
      {"with a ruler that passes the bound", document({20000, 9500}, 1), 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpticsScene back(500, 400);
    const ReadResult read = OpenDocumentFile(back, c.doc);
    EXPECT_EQ(WithoutReasons(read.messages), c.refused ? std::vector<std::string>{kMsgTooManyMarks} : std::vector<std::string>{});
    EXPECT_EQ(back.Objects.size(), c.objects);
  }
}

TEST_F(Drawing, RulerDrawsLineEndBarsMarksAndTexts) {
  Ruler r = MakeRuler(&bitmap.Canvas(), {100, 100}, {230, 100});
  r.LineWidth = 1;
  r.Draw(2);
  const gfx::Color c = r.Color;
  // End bars 16 px long across both ends.
  for (int x : {100, 230}) {
    EXPECT_EQ(bitmap.Pixel(x, 93), c) << x;
    EXPECT_EQ(bitmap.Pixel(x, 107), c) << x;
    EXPECT_EQ(bitmap.Pixel(x, 110), gfx::clWhite) << x;
  }
  // Marks 8 px up at 150 and 200, none between them.
  EXPECT_EQ(bitmap.Pixel(150, 94), c);
  EXPECT_EQ(bitmap.Pixel(200, 94), c);
  EXPECT_EQ(bitmap.Pixel(175, 94), gfx::clWhite);
  // The green total length text at the middle, the mark texts 20 px above.
  int green = 0;
  for (int y = 100; y < 116; ++y) {
    for (int x = 165; x < 215; ++x) {
      const gfx::Color p = bitmap.Pixel(x, y);
      green += gfx::GetG(p) > gfx::GetR(p) + 40 && gfx::GetG(p) > gfx::GetB(p) + 40;
    }
  }
  EXPECT_GT(green, 10);
  EXPECT_GT(Inked(bitmap, 150, 80, 170, 92), 5);
  // Rubber drawing stops after the end bars and XOR drawn twice restores.
  gfx::Bitmap before = bitmap;
  r.Draw(1);
  r.Draw(1);
  EXPECT_EQ(Inked(bitmap, 0, 0, 500, 400), Inked(before, 0, 0, 500, 400));
}

// The total length written beside the middle of the ruler, on the side
// away from its marks, never on its line, whatever the ruler's direction
// and width: no pixel of its green text lies on or next to the line. It
// was written with its corner at the middle, so the line ran along its top
// or straight through it.
TEST_F(Drawing, RulerWritesItsTotalLengthBesideItsLineNotOnIt) {
  for (const float width : {1.0f, 5.0f}) {
    for (int degrees = 0; degrees < 360; degrees += 15) {
      SCOPED_TRACE(::testing::Message() << degrees << " degrees, " << width << " px");
      bitmap.Fill(gfx::clWhite);
      const BaseDataStruct p = PointAtAngle(250, 200, static_cast<float>(degrees) + 180, 130);
      const BaseDataStruct q = PointAtAngle(250, 200, static_cast<float>(degrees), 130);
      Ruler r = MakeRuler(&bitmap.Canvas(), p, q);
      r.LineWidth = width;
      r.Draw(2);
      // Distance from the ruler's line, signed towards the marks' side.
      const BaseDataStruct n = PointAtAngle(0, 0, LineAngle(p, q) + 90, 1);
      int green = 0;
      float nearest = 1e9f, side = 0;
      for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 500; ++x) {
          if (bitmap.Pixel(x, y) != 0x008000) continue;
          ++green;
          const float off = (x - 250.0f) * n.x + (y - 200.0f) * n.y;
          nearest = std::min(nearest, std::fabs(off));
          side += off;
        }
      }
      EXPECT_GT(green, 20);
      EXPECT_GE(nearest, width / 2 + 2);
      EXPECT_LT(side, 0) << "on the marks' side";
      // And its box lies where it is written, off the line.
      const gfx::Rect box = r.TotalLengthBox(bitmap.Canvas());
      for (const gfx::Point corner : {gfx::Point{box.left, box.top}, gfx::Point{box.right, box.top},
                                      gfx::Point{box.left, box.bottom}, gfx::Point{box.right, box.bottom}}) {
        EXPECT_LE((corner.x - 250.0f) * n.x + (corner.y - 200.0f) * n.y, -width / 2) << corner.x << "," << corner.y;
      }
    }
  }
}

// The scale's numbers, a mark every 10, 5 or 1 px: numbered every second,
// fifth, ... mark where they would run together, a mark at every spacing
// still. Along a level ruler the numbers' ink comes apart into runs each
// no wider than one number; along a slanting one their boxes do not meet.
TEST_F(Drawing, RulerNumbersStandApartWhereItsMarksAreClose) {
  for (const float spacing : {50.0f, 20.0f, 10.0f, 5.0f, 1.0f, 2.5f}) {
    SCOPED_TRACE(spacing);
    bitmap.Fill(gfx::clWhite);
    Ruler r = MakeRuler(&bitmap.Canvas(), {20, 200}, {480, 200});
    r.LineWidth = 1;
    r.TickSpacing = spacing;
    r.Draw(2);
    gfx::Canvas& c = bitmap.Canvas();
    c.font.SetSize(8);
    // Numbered as often as the widest number written leaves room for.
    const int every = r.NumberEvery(c);
    const std::vector<Ruler::Tick> ticks = r.Ticks();
    int widest = 0;
    for (size_t i = 0; i < ticks.size(); i += static_cast<size_t>(every))
      widest = std::max(widest, c.TextWidth(ticks[i].text));
    EXPECT_GE(every * spacing, widest + gfx::kLabelGap);
    EXPECT_LT(every * spacing, 3 * (widest + gfx::kLabelGap));
    // The numbers' band, above the marks (which end 8 px above the line).
    int run = 0, blank = 0, runs = 0;
    for (int x = 0; x <= 500; ++x) {
      const bool ink = x < 500 && Inked(bitmap, x, 175, x + 1, 191) > 0;
      if (ink) {
        run += blank + 1;
        blank = 0;
      } else if (run > 0 && ++blank >= 2) {
        EXPECT_LE(run, widest) << "numbers running together up to column " << x - blank;
        ++runs;
        run = blank = 0;
      }
    }
    EXPECT_GE(runs, 5);
    // Every mark is drawn, numbered or not.
    for (const Ruler::Tick& t : r.Ticks()) EXPECT_EQ(bitmap.Pixel(Trunc(t.at.x), 196), r.Color) << t.text;
  }
  for (int degrees = 0; degrees < 360; degrees += 20) {
    SCOPED_TRACE(degrees);
    Ruler r = MakeRuler(&bitmap.Canvas(), {250, 200}, PointAtAngle(250, 200, static_cast<float>(degrees), 180));
    gfx::Canvas& c = bitmap.Canvas();
    c.font.SetSize(8);
    for (const float spacing : {5.0f, 10.0f, 20.0f}) {
      r.TickSpacing = spacing;
      const int every = r.NumberEvery(c);
      const std::vector<Ruler::Tick> ticks = r.Ticks();
      std::vector<gfx::Rect> boxes;
      for (size_t i = 0; i < ticks.size(); i += static_cast<size_t>(every)) {
        const gfx::Canvas::Size size = c.TextExtent(ticks[i].text);
        const int x = Trunc(ticks[i].label.x), y = Trunc(ticks[i].label.y);
        boxes.push_back({x, y, x + size.cx, y + size.cy});
      }
      for (size_t i = 1; i < boxes.size(); ++i)
        EXPECT_TRUE(gfx::IsEmpty(gfx::Intersect(boxes[i], boxes[i - 1]))) << spacing << " #" << i;
    }
  }
}

TEST_F(Drawing, DottedAuxiliaryLineIsOnePixelWideAndShowsItsLength) {
  OPticsLine line = Make<OPticsLine>();
  line.Segment.start = {50, 200};
  line.Segment.end = {450, 200};
  line.LineWidth = 5;
  line.Solid = 0;
  line.ShowLength = 1;
  line.Draw(2);
  int on = 0, off = 0;
  for (int x = 60; x < 160; ++x) (bitmap.Pixel(x, 200) == line.Color ? on : off)++;
  EXPECT_GT(on, 20);
  EXPECT_GT(off, 20);
  EXPECT_EQ(Inked(bitmap, 60, 202, 240, 240), 0);  // one pixel wide: nothing below it...
  EXPECT_GT(Inked(bitmap, 250, 201, 300, 216), 5);  // ...but the length text "400" at the middle
  // Solid: the full pen width.
  bitmap.Fill(gfx::clWhite);
  line.Solid = 1;
  line.ShowLength = 0;
  line.Draw(2);
  EXPECT_EQ(bitmap.Pixel(100, 201), line.Color);
  EXPECT_EQ(bitmap.Pixel(100, 199), line.Color);
  EXPECT_EQ(Inked(bitmap, 250, 205, 300, 216), 0);
}

TEST_F(Drawing, CreatingARulerByMouseLeavesItsRubberLineAndHandles) {
  Ruler r(&bitmap.Canvas());
  r.CreateBegin(100, 100);
  r.CreateDrag(150, 120);  // the first erase draws nothing
  r.CreateDrag(200, 100);
  r.CreateEnd(200, 100);
  EXPECT_EQ(r.Segment.start, BaseDataStruct(100, 100));
  EXPECT_EQ(r.Segment.end, BaseDataStruct(200, 100));
  EXPECT_EQ(Inked(bitmap, 120, 104, 140, 120), 0);  // the line to (150, 120) was erased
  EXPECT_NE(bitmap.Pixel(150, 100), gfx::clWhite);
  EXPECT_EQ(bitmap.Pixel(200, 100), gfx::clWhite);  // inside the white handle square
}

TEST(TwoPointTools, HitTestsMovesAndBands) {
  for (const char* name : {"Ruler", "OPticsLine"}) {
    SCOPED_TRACE(name);
    OpticsScene scene(400, 300);
    auto& t = static_cast<TwoPointTool&>(scene.Append(CreateObjectByClassName(scene, name)));
    t.Segment.start = {100, 100};
    t.Segment.end = {300, 100};
    EXPECT_EQ(t.HitTest(103, 102), kHitHandle);
    EXPECT_EQ(t.GrabbedHandle, 0);
    EXPECT_EQ(t.HitTest(296, 100), kHitHandle);
    EXPECT_EQ(t.GrabbedHandle, 1);
    EXPECT_EQ(t.HitTest(200, 100), kHitBody);
    EXPECT_EQ(t.GrabbedHandle, 1);  // a body hit leaves it
    EXPECT_EQ(t.HitTest(200, 110), kHitNone);
    EXPECT_EQ(t.GrabbedHandle, -1);
    EXPECT_TRUE(t.IntersectsRect(150, 50, 250, 150));  // crossed, no end inside
    EXPECT_FALSE(t.IntersectsRect(150, 110, 250, 150));
    // A mouse drag by the body moves both ends; by a handle, one.
    DefaultMouseDown(scene, MouseButton::Left, 200, 100);
    DefaultMouseMove(scene, true, 220, 130);
    DefaultMouseUp(scene, MouseButton::Left, 220, 130);
    EXPECT_EQ(t.Segment.start, BaseDataStruct(120, 130));
    EXPECT_EQ(t.Segment.end, BaseDataStruct(320, 130));
    DefaultMouseDown(scene, MouseButton::Left, 320, 130);
    DefaultMouseMove(scene, true, 330, 180);
    DefaultMouseUp(scene, MouseButton::Left, 330, 180);
    EXPECT_EQ(t.Segment.start, BaseDataStruct(120, 130));
    EXPECT_EQ(t.Segment.end, BaseDataStruct(330, 180));
    EXPECT_EQ(scene.UndoList.size(), 2u);
  }
}

TEST(MeasuringTools, RaysPassThemUnchanged) {
  OpticsScene scene(600, 400);
  auto beam = std::make_unique<LampHouse>(nullptr);
  beam->RayTemplate.start = {20, 200};
  beam->RayTemplate.direction = {60, 200};
  scene.Append(std::move(beam));
  TraceLog alone;
  TraceScene(scene, alone);
  for (const char* name : {"Ruler", "OPticsLine"}) {
    auto& t = static_cast<TwoPointTool&>(scene.Append(CreateObjectByClassName(scene, name)));
    t.Segment.start = {300, 50};
    t.Segment.end = {300, 350};
  }
  scene.Append(CreateObjectByClassName(scene, "Protractor"));  // its arm lies across the beam's path
  std::vector<DrawObjectLineDataStruct> surfaces;
  for (auto& o : scene.Objects) o->GetSurfaces(surfaces);
  EXPECT_TRUE(surfaces.empty());
  TraceLog crossed;
  TraceScene(scene, crossed);
  ASSERT_EQ(crossed.segments.size(), alone.segments.size());
  for (size_t i = 0; i < alone.segments.size(); ++i) EXPECT_EQ(crossed.segments[i].b, alone.segments[i].b);
}

TEST(Protractor, MeasuresCounterClockwiseFromTheFirstArm) {
  struct Case {
    BaseDataStruct c;
    float angle;
    const char* text;
  } cases[] = {// The direction angle's radian is a float, so 45 degrees come out as 45.0000076.
               {{380, 220}, 45, "45"},
               {{380, 250}, 32.005383f, "32.005"},
               {{380, 380}, 315, "315"},
               {{400, 300}, 0, "0"},
               {{200, 300}, 180, "180"},
               {{300, 200}, 90, "90"},
               {{300, 400}, 270, "270"}};
  for (const Case& c : cases) {
    Protractor p(nullptr);
    p.Points[2] = c.c;
    EXPECT_NEAR(p.Angle(), c.angle, 1e-4);
    EXPECT_EQ(p.AngleText(), c.text);
  }
}

TEST_F(Drawing, ProtractorDrawsArmsArcAndAngle) {
  Protractor p(&bitmap.Canvas());
  p.LineWidth = 1;
  p.Draw(2);
  // Arms, and the arc at radius 30 from the horizontal arm up to the 45-degree arm.
  EXPECT_EQ(bitmap.Pixel(350, 300), p.Color);
  EXPECT_EQ(bitmap.Pixel(340, 260), p.Color);
  EXPECT_GT(Inked(bitmap, 322, 284, 332, 294), 0);        // on the arc at 22.5 degrees
  EXPECT_EQ(Inked(bitmap, 270, 280, 290, 299), 0);        // no arc on the other side
  EXPECT_GT(Inked(bitmap, 303, 303, 325, 320), 5);        // "45" at (303, 303)
  // C below the first arm: the arc sweeps the long way round (315 degrees).
  bitmap.Fill(gfx::clWhite);
  p.Points[2] = {380, 380};
  p.Draw(2);
  EXPECT_GT(Inked(bitmap, 265, 290, 275, 310), 0);
}

TEST(Protractor, HitsPointsBeforeArmsAndMovesAsTheyAreGrabbed) {
  OpticsScene scene(500, 400);
  auto& p = static_cast<Protractor&>(scene.Append(CreateObjectByClassName(scene, "Protractor")));
  EXPECT_EQ(p.HitTest(378, 301), kHitHandle);
  EXPECT_EQ(p.GrabbedHandle, 0);
  EXPECT_EQ(p.HitTest(302, 298), kHitHandle);
  EXPECT_EQ(p.GrabbedHandle, 1);
  EXPECT_EQ(p.HitTest(380, 224), kHitHandle);
  EXPECT_EQ(p.GrabbedHandle, 2);
  EXPECT_EQ(p.HitTest(340, 300), kHitBody);  // the first arm
  EXPECT_EQ(p.HitTest(340, 260), kHitBody);  // the second
  EXPECT_EQ(p.GrabbedHandle, 2);
  EXPECT_EQ(p.HitTest(340, 280), kHitNone);
  EXPECT_EQ(p.GrabbedHandle, -1);
  EXPECT_TRUE(p.IntersectsRect(330, 250, 350, 270));
  EXPECT_FALSE(p.IntersectsRect(330, 275, 350, 290));
  // Dragging the whole keeps the angle; dragging the vertex turns both arms.
  DefaultMouseDown(scene, MouseButton::Left, 340, 300);
  DefaultMouseMove(scene, true, 360, 320);
  DefaultMouseUp(scene, MouseButton::Left, 360, 320);
  EXPECT_EQ(p.Points[1], BaseDataStruct(320, 320));
  EXPECT_NEAR(p.Angle(), 45, 1e-4);
  DefaultMouseDown(scene, MouseButton::Left, 320, 320);
  DefaultMouseMove(scene, true, 320, 400);
  DefaultMouseUp(scene, MouseButton::Left, 320, 400);
  EXPECT_EQ(p.Points[1], BaseDataStruct(320, 400));
  EXPECT_EQ(p.AngleText(), "18.435");  // arms at 45 and 63.43 degrees from the moved vertex
  EXPECT_EQ(p.Points[0], BaseDataStruct(400, 320));
}

TEST(MeasuringTools, RecordsAsLaidOutAndThroughADocument) {
  OpticsScene scene(500, 400);
  struct Case {
    const char* name;
    size_t size;  // after the base record
  } cases[] = {{"Ruler", 88 + 4 + 1 + 4 + 1 + 40}, {"OPticsLine", 88 + 1 + 1 + 4 + 1 + 40},
               {"Protractor", 24 + 32 + 40}};
  for (const Case& c : cases) {
    ObjectPtr o = CreateObjectByClassName(scene, c.name);
    io::Writer w;
    o->Save(w);
    const size_t base = 4 + o->ClassName.size() + 3 * (4 + 14) + kBaseRecordFixedSize;
    EXPECT_EQ(w.Size() - base, c.size) << c.name;
  }
  auto& ruler = static_cast<Ruler&>(scene.Append(CreateObjectByClassName(scene, "Ruler")));
  ruler.Segment.start = {10, 20};
  ruler.Segment.end = {310, 20};
  ruler.TickSpacing = 25;
  ruler.SpareInt = -7;
  ruler.SpareByte = 9;
  auto& line = static_cast<OPticsLine&>(scene.Append(CreateObjectByClassName(scene, "OPticsLine")));
  line.Segment.end = {40, 50};
  line.Solid = 0;
  line.ShowLength = 1;
  auto& p = static_cast<Protractor&>(scene.Append(CreateObjectByClassName(scene, "Protractor")));
  p.Points[2] = {380, 380};
  p.ProtractorReserved[31] = 0x5A;
  FillNewDocumentHeader(scene.DocumentHeader, "2026-12-13 14:00:00");
  const std::vector<uint8_t> doc = WriteDocument(scene);
  OpticsScene back(500, 400);
  const ReadResult r = OpenDocumentFile(back, doc);
  ASSERT_TRUE(r.opened);
  EXPECT_TRUE(r.messages.empty());
  ASSERT_EQ(back.Objects.size(), 3u);
  auto& ruler2 = dynamic_cast<Ruler&>(*back.Objects[0]);
  EXPECT_EQ(ruler2.Segment.end, BaseDataStruct(310, 20));
  EXPECT_EQ(ruler2.TickSpacing, 25);
  EXPECT_EQ(ruler2.Ticks().size(), 12u);
  EXPECT_EQ(dynamic_cast<OPticsLine&>(*back.Objects[1]).Solid, 0);
  EXPECT_EQ(dynamic_cast<Protractor&>(*back.Objects[2]).AngleText(), "315");
  EXPECT_EQ(WriteDocument(back), doc);
  // A clone stores the same record.
  for (auto& o : back.Objects) {
    io::Writer a, b;
    o->Save(a);
    o->Clone()->Save(b);
    EXPECT_EQ(a.Bytes(), b.Bytes()) << o->ClassName;
  }
}

TEST(MeasuringTools, ADocumentCutAnywhereStopsCleanlyWithTheObjectsBeforeTheCut) {
  OpticsScene scene(500, 400);
  FillNewDocumentHeader(scene.DocumentHeader, "2026-12-13 14:00:00");
  for (const char* name : {"Ruler", "OPticsLine", "Protractor", "ImagingSystem"}) {
    scene.Append(CreateObjectByClassName(scene, name));
  }
  const std::vector<uint8_t> doc = WriteDocument(scene);
  int previous = 0;
  for (size_t n = kDocumentHeaderSize + kPageRecordSize; n < doc.size(); ++n) {
    std::vector<uint8_t> cut(doc.begin(), doc.begin() + static_cast<std::ptrdiff_t>(n));
    const int32_t size = static_cast<int32_t>(cut.size());
    std::memcpy(cut.data() + 4, &size, 4);
    OpticsScene back(500, 400);
    const ReadResult r = OpenDocumentFile(back, cut);
    ASSERT_TRUE(r.opened) << n;
    EXPECT_GE(back.CountObjects(), previous) << n;  // objects before the cut are kept
    EXPECT_LT(back.CountObjects(), 4) << n;
    previous = back.CountObjects();
    back.RedrawScene();
  }
  EXPECT_EQ(previous, 3);
}

}  // namespace
}  // namespace optics
