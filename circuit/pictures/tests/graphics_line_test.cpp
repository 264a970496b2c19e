/*
 * Checks wires as drawn lines: the padding of curves, arrows and current values, point marks,
 * clicks and bands, widths, the saved record and copies. The fixture joins two elements by an
 * engine wire whose current a test sets directly, so no circuit is solved. A line built over that
 * wire is drawn on a white board, and the tests look for the colour of one feature: red for
 * arrows, blue for point marks, aqua for the background of current values. Order matters where a
 * click or band first flags points and MoveBy then moves the flagged ones.
 */
#include "circuit/pictures/graphics_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "circuit/engine/twain_joint.h"
#include "platform/gfx/bitmap.h"

namespace circuit {
namespace {

// Two elements and the wire element between them, with a current the test sets.
class WireTest : public ::testing::Test {
 protected:
  // Both elements draw their ids from the same counter, which is why ids_ is declared before them.
  WireTest() : a_(&ids_), b_(&ids_) {
    // The wire takes the names its ends have when it is made.
    a_.SetName("电池1");
    b_.SetName("电阻1");
    // The wire runs from the second terminal of the first element to the first terminal of the
    // second; the record test finds these numbers again as "2" and "1".
    wire_ = std::make_unique<Wire>(&a_, &b_, a_.Terminal2Id(), b_.Terminal1Id(), &ids_);
  }

  // Direction is switched on, so arrows appear as soon as the current is large enough. A test that
  // wants none sets the current to 0.
  Graphics_Line Line(std::initializer_list<gfx::Point> points, bool curve = false) {
    Graphics_Line line(wire_.get());
    for (const gfx::Point& p : points) line.AddPoint(p.x, p.y);
    line.curve = curve;
    line.direction = true;
    return line;
  }

  static int Red(const gfx::Bitmap& b) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == gfx::clRed;
    }
    return n;
  }

  // A fresh white board for each call. The lines passed in are neither selected nor coloured red,
  // so any red pixel belongs to an arrow.
  int Drawn(Graphics_Line& line) {
    gfx::Bitmap board(300, 200);
    board.Fill(gfx::clWhite);
    line.Draw(board.Canvas());
    return Red(board);
  }

  // Declared in order of dependence: the elements use the counter, and the wire uses the elements.
  // Destruction runs backwards, so the wire goes first.
  int ids_ = 1;
  Twain_Joint a_, b_;
  std::unique_ptr<Wire> wire_;
};

// Cubic pieces share their end points, so a curve needs 3k + 1 points: 5 points are padded to 7
// and 8 to 10, while 4 and 7 already fit. The padding must keep the last point last, or the curve
// would stop short of its terminal.
TEST_F(WireTest, ACurveIsPaddedToWholeCubicPieces) {
  struct Case {
    int points;
    size_t padded;
  };
  for (const Case& c : {Case{2, 4}, Case{3, 4}, Case{4, 4}, Case{5, 7}, Case{6, 7}, Case{7, 7}, Case{8, 10}}) {
    Graphics_Line line(wire_.get());
    for (int i = 0; i < c.points; ++i) line.AddPoint(10 * i, i % 2 * 10);
    const std::vector<gfx::Point> bezier = line.CurvePoints();
    EXPECT_EQ(bezier.size(), c.padded) << c.points;
    EXPECT_EQ(bezier.back(), line.LastPoint());
  }
  Graphics_Line two = Line({{0, 0}, {50, 10}});
  // With two points the last one is repeated until there are four.
  EXPECT_EQ(two.CurvePoints(), (std::vector<gfx::Point>{{0, 0}, {50, 10}, {50, 10}, {50, 10}}));
  Graphics_Line three = Line({{0, 0}, {20, 40}, {50, 10}});
  // With three points the bend is doubled instead, so it serves as both control points and the
  // curve still ends on the last point.
  EXPECT_EQ(three.CurvePoints(), (std::vector<gfx::Point>{{0, 0}, {20, 40}, {20, 40}, {50, 10}}));
}

TEST_F(WireTest, ArrowsShowOnlyAboveTheCurrentThresholds) {
  struct Case {
    double current;
    bool curve;
    int points;
    bool direction;
    bool arrows;
  };
  const Case cases[] = {
      {5e-5, false, 3, true, true},    {5e-5, true, 2, true, true},   {5e-5, true, 3, true, true},
      {5e-5, true, 4, true, false},    {2e-4, true, 5, true, true},   {1e-6, false, 2, true, false},
      {2e-6, false, 2, true, true},    {0, false, 2, true, false},    {0.5, false, 2, false, false},
      {-0.5, true, 6, true, true},
  };
  for (const Case& c : cases) {
    wire_->SetCurrentValue(c.current);
    Graphics_Line line(wire_.get());
    // Zigzag points; with six of them the last is at x = 320, beyond the 300-pixel board, so
    // drawing past the edge is covered too.
    for (int i = 0; i < c.points; ++i) line.AddPoint(20 + 60 * i, 100 + (i % 2) * 40);
    line.curve = c.curve;
    line.direction = c.direction;
    EXPECT_EQ(Drawn(line) > 0, c.arrows) << c.current << (c.curve ? " curve " : " straight ") << c.points;
  }
}

TEST_F(WireTest, StraightArrowsPointTheWayTheCurrentFlows) {
  // A negative current flows from the first end towards the last.
  for (double current : {-0.1, 0.1}) {
    // At -0.1 the arrow points right with its tip at 80, so 77 lies inside it and 63 does not; at
    // 0.1 it is mirrored, with the tip at 60.
    wire_->SetCurrentValue(current);
    Graphics_Line line = Line({{20, 100}, {120, 100}});
    gfx::Bitmap board(300, 200);
    board.Fill(gfx::clWhite);
    line.Draw(board.Canvas());
    // Midpoint 70: the tip lies 10 pixels downstream.
    EXPECT_EQ(board.Pixel(77, 100) == gfx::clRed, current < 0) << current;
    EXPECT_EQ(board.Pixel(63, 100) == gfx::clRed, current > 0) << current;
  }
}

// The aqua background of the current values, as rows of the board.
std::vector<int> AquaRows(const gfx::Bitmap& b) {
  // Each row is listed once, at its first aqua pixel, and the list is ascending.
  std::vector<int> rows;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (b.Pixel(x, y) != gfx::clAqua) continue;
      rows.push_back(y);
      break;
    }
  }
  return rows;
}

// The longest run is the vertical one from (40, 150) to (40, 40), 110 pixels; the others measure
// 20 or 30. One unbroken block of aqua rows means the value was written once.
TEST_F(WireTest, ASelectedWireWritesItsCurrentOnceAtItsLongestRun) {
  wire_->SetCurrentValue(-0.25);
  for (bool curve : {false, true}) {
    // A short run, the long one, two short ones.
    Graphics_Line line = Line({{10, 150}, {40, 150}, {40, 40}, {60, 40}, {60, 20}, {90, 20}}, curve);
    line.selected = true;
    gfx::Bitmap board(300, 200);
    board.Fill(gfx::clWhite);
    line.Draw(board.Canvas());
    // The runs climb the board, so each value written takes rows of its own.
    const std::vector<int> rows = AquaRows(board);
    // An empty list would leave the count below at 1 and pass.
    ASSERT_FALSE(rows.empty()) << curve;
    int runs = 1;
    // Every gap between neighbouring entries starts a new block: rows 90, 91, 92, 40 apart from
    // 132, would count as two.
    for (size_t i = 1; i < rows.size(); ++i) runs += rows[i] != rows[i - 1] + 1;
    EXPECT_EQ(runs, 1) << (curve ? "curve" : "straight");
  }
}

TEST_F(WireTest, PointMarksSitOnEveryPointButTheFirst) {
  // No current, so no arrow can cover a mark.
  wire_->SetCurrentValue(0);
  Graphics_Line line = Line({{20, 20}, {100, 20}, {100, 80}});
  line.SetWidth(1);
  gfx::Bitmap board(200, 100);
  board.Fill(gfx::clWhite);
  line.Draw(board.Canvas());
  EXPECT_EQ(board.Pixel(100, 20), gfx::clBlue);
  EXPECT_EQ(board.Pixel(100, 80), gfx::clBlue);
  // Checked three pixels above the first point, because the line itself starts on the point. At
  // width 1 it does not reach this far.
  EXPECT_EQ(board.Pixel(20, 17), gfx::clWhite);
  // A curve marks its points only while it is selected, as squares.
  Graphics_Line curve = Line({{20, 20}, {100, 20}, {100, 80}}, true);
  curve.SetWidth(1);
  board.Fill(gfx::clWhite);
  curve.Draw(board.Canvas());
  // The bend is only a control point and the curve passes beside it, so white here means that no
  // mark was drawn.
  EXPECT_EQ(board.Pixel(100, 20), gfx::clWhite);
  curve.selected = true;
  curve.Draw(board.Canvas());
  EXPECT_EQ(board.Pixel(100, 20), gfx::clBlue);
}

// Distances to a bend are city block: (104, 5) is 4 + 5 = 9 away and grabs it, (105, 5) is 10 away
// and does not. Each click decides anew, so a point grabbed earlier is let go even when the line
// stays selected.
TEST_F(WireTest, ClicksGrabBendPointsBelowTenAndHitSegmentsWithSlack) {
  Graphics_Line line = Line({{0, 0}, {100, 0}, {100, 100}});
  EXPECT_TRUE(line.HitTest(104, 5));  // 9 from the bend point
  EXPECT_TRUE(line.PointFlags()[1]);
  EXPECT_TRUE(line.selected);
  EXPECT_TRUE(line.HitTest(105, 5));  // 10: not grabbed, but near the segment
  EXPECT_FALSE(line.PointFlags()[1]);
  EXPECT_TRUE(line.selected);
  EXPECT_TRUE(line.HitTest(50, 4));
  // Beside the middle of a long run the reach stays what it is at its ends.
  EXPECT_FALSE(line.HitTest(50, 20));
  EXPECT_FALSE(line.HitTest(50, 30));
  EXPECT_FALSE(line.selected);
  // The grabbed bend point follows a drag; the ends never do.
  line.HitTest(100, 1);
  // The click one pixel below the bend grabs it, so the bend moves from (100, 0) to (80, 10).
  line.MoveBy(-20, 10);
  EXPECT_EQ(line.Points()[1], (gfx::Point{80, 10}));
  EXPECT_EQ(line.FirstPoint(), (gfx::Point{0, 0}));
}

// A band flags the points inside it, including the last one, but MoveBy leaves the wire's ends
// alone, since they belong to the terminals they are attached to.
TEST_F(WireTest, ABandAroundTheLastPointSelectsTheWireButCannotMoveThatPoint) {
  Graphics_Line line = Line({{0, 0}, {100, 0}, {200, 0}});
  EXPECT_TRUE(line.IntersectsRect(190, -10, 210, 10));
  EXPECT_TRUE(line.PointFlags()[2]);
  EXPECT_FALSE(line.PointFlags()[1]);
  line.MoveBy(5, 5);
  EXPECT_EQ(line.LastPoint(), (gfx::Point{200, 0}));
  EXPECT_FALSE(line.IntersectsRect(0, 20, 300, 40));
  // A single-point band lets go of the points near it.
  line.IntersectsRect(0, -10, 300, 10);
  // This band has no extent and lies 2 + 2 = 4 from the middle point, so it clears that point's
  // flag. The last point is far away and keeps the one set by the band before.
  EXPECT_FALSE(line.IntersectsRect(102, 2, 102, 2));
  EXPECT_FALSE(line.PointFlags()[1]);
  EXPECT_TRUE(line.PointFlags()[2]);
}

// Values below 1 leave the width as it was, while values above 6 set it to 2.
TEST_F(WireTest, WidthsOutsideOneToSixAreIgnoredOrReset) {
  struct Case {
    int width, result;
  };
  for (const Case& c : {Case{0, 3}, Case{-1, 3}, Case{6, 6}, Case{1, 1}, Case{7, 2}, Case{100, 2}}) {
    Graphics_Line line(wire_.get());
    // Starting from 3 makes the two outcomes differ: 3 means ignored, 2 means reset.
    line.SetWidth(3);
    line.SetWidth(c.width);
    EXPECT_EQ(line.GetWidth(), c.result) << c.width;
  }
}

// A line may lack both a wire and points. Its end points then read as (0, 0), setting them adds no
// point, and drawing it or a single-point line must simply do nothing harmful.
TEST_F(WireTest, EmptyLinesAndForeignModelsAreHarmless) {
  Graphics_Line empty(&a_);  // not a wire: no model
  EXPECT_EQ(empty.GetModel(), nullptr);
  EXPECT_EQ(empty.FirstPoint(), (gfx::Point{0, 0}));
  EXPECT_EQ(empty.LastPoint(), (gfx::Point{0, 0}));
  empty.SetFirstPoint(5, 5);
  empty.SetLastPoint(5, 5);
  EXPECT_TRUE(empty.Points().empty());
  EXPECT_FALSE(empty.HitTest(0, 0));
  gfx::Bitmap board(10, 10);
  // Makes the drawing take the curve path, where the padding has no last point to repeat.
  empty.curve = true;
  empty.Draw(board.Canvas());
  Graphics_Line single(wire_.get());
  single.AddPoint(3, 3);
  single.Draw(board.Canvas());
  EXPECT_EQ(single.GetName(), "导线");
}

// The record is a list of lines in fixed order, so a reader depends on position. Numbers are
// written in decimal: the colour 0x0000FF becomes 255. Here 17 entries come before the 50 zeros,
// 67 in all.
TEST_F(WireTest, TheRecordListsEndsFlagsStyleAndPointsThenFiftyZeros) {
  Graphics_Line line = Line({{10, 20}, {30, 40}, {50, 60}}, true);
  line.name = "导线7";
  line.SetColor(0x0000FF);
  line.SetWidth(3);
  text::StringList record;
  line.DumpState(&record);
  const std::vector<std::string> head = {"导线", "导线7", "电池1", "电阻1", "2", "1", "1", "1", "255", "3", "3",
                                         "10",   "20",    "30",    "40",    "50", "60"};
  // Asserted first, because the loops index the record by these counts.
  ASSERT_EQ(record.Count(), head.size() + 50);
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(record[i], head[i]) << "line " << i + 1;
  for (size_t i = head.size(); i < record.Count(); ++i) EXPECT_EQ(record[i], "0");
  // A null record is accepted and nothing is written.
  line.DumpState(nullptr);
}

// The selection is the one state set here that the copy does not take over.
TEST_F(WireTest, ACopyHasTheStyleAndPointsOverACopyOfTheWire) {
  Graphics_Line line = Line({{10, 20}, {30, 40}}, true);
  line.name = "导线2";
  line.SetColor(0x00FF00);
  line.SetWidth(5);
  line.selected = true;
  std::unique_ptr<Graphics_Impl> copy(line.Clone());
  auto* c = static_cast<Graphics_Line*>(copy.get());
  ASSERT_NE(c->GetWire(), nullptr);
  EXPECT_NE(c->GetWire(), wire_.get());
  EXPECT_EQ(c->Points(), line.Points());
  EXPECT_TRUE(c->curve);
  EXPECT_TRUE(c->direction);
  EXPECT_EQ(c->GetColor(), 0x00FF00u);
  EXPECT_EQ(c->GetWidth(), 5);
  EXPECT_EQ(c->name, "导线2");
  EXPECT_FALSE(c->selected);
  // The copied wire is not freed with the copied line, so the test deletes it.
  delete c->GetWire();
}

}  // namespace
}  // namespace circuit
