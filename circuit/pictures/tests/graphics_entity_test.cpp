/*
 * Checks how a picture on the circuit board is scaled, turned, hit, dragged, wired, labelled,
 * drawn and cloned. Most tests start from one fixture: two picture frames and a symbol frame,
 * handed to a picture that stands at board position (200, 100). Each test changes the picture
 * through its public calls, then reads back the work image, the terminals in picture coordinates
 * or the pixels of a small board. Hit tests come before moves, because the last hit decides
 * whether MoveBy drags a single lead or the whole body.
 */
#include "circuit/pictures/graphics_entity.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "circuit/pictures/component_pictures.h"
#include "circuit/pictures/graphics_line.h"
#include "picture_fixture.h"

namespace circuit {
namespace {

using testing::CodedFrame;

// Two terminals of a 40 x 20 frame: terminal 1 leaves the left edge
// leftwards at y = 10, terminal 2 leaves the bottom edge downwards at x = 30.
const char kTerminals[] = "*0,10,-3,10*30,19,30,22*";

// Board coordinates in these tests are picture coordinates plus (200, 100). Terminal 1's tip (-3,
// 10) is therefore at board (197, 110), terminal 2's tip (30, 22) at (230, 122), and the body
// covers x from 200 to 239 and y from 100 to 119.
class PictureTest : public ::testing::Test {
 protected:
  // The symbol frame has a different size from the two picture frames, so a change of view shows
  // in the work image's width: 30 instead of 40.
  PictureTest() : frame_(CodedFrame(40, 20, 50)), second_(CodedFrame(40, 20, 90)), symbol_(CodedFrame(30, 10, 130)) {
    picture_.AddPictureFrame(&frame_);
    picture_.AddPictureFrame(&second_);
    picture_.AddSymbolFrame(&symbol_);
    // One text per view, for ToggleView to switch between; the call after it fills the leads for
    // the picture view.
    picture_.SetTerminalTexts(kTerminals, "*0,5,-2,5*29,5,31,5*");
    picture_.ParseTerminals(kTerminals);
    picture_.SetPosition(200, 100);
    picture_.RenderImage();
  }

  // Declared before picture_, so they are built first and destroyed last. The picture is handed
  // their addresses, and CurrentPicture() is compared with those addresses.
  gfx::Bitmap frame_, second_, symbol_;
  Graphics_Entity picture_;
};

// Both sides are multiplied by the factor: 40 x 20 becomes 60 x 30. For the corner, 59 / 1.5 =
// 39.3 and 29 / 1.5 = 19.3, both cut down to frame pixel (39, 19).
TEST_F(PictureTest, ZoomScalesTheImageAndTurnsSwapItsSides) {
  picture_.Zoom(1.5f);
  EXPECT_EQ(picture_.WorkImage().Width(), 60);
  EXPECT_EQ(picture_.WorkImage().Height(), 30);
  EXPECT_EQ(picture_.Width(), 60);
  // Nearest-pixel scaling: board pixel (x, y) shows frame pixel (x / 1.5).
  EXPECT_EQ(picture_.WorkImage().Pixel(59, 29), frame_.Pixel(39, 19));
  EXPECT_EQ(picture_.WorkImage().Pixel(30, 15), frame_.Pixel(20, 10));
  // A copy is needed, because the turn replaces the work image that the pixels are compared with.
  const gfx::Bitmap unturned = picture_.WorkImage();
  picture_.Rotate90();
  EXPECT_EQ(picture_.WorkImage().Width(), 30);
  EXPECT_EQ(picture_.WorkImage().Height(), 60);
  // A quarter turn clockwise: source (x, y) lands on (H - 1 - y, x).
  for (const gfx::Point p : {gfx::Point{0, 0}, gfx::Point{59, 0}, gfx::Point{7, 22}}) {
    // The height here is that of the unturned image, 30. The three points go to (29, 0), (29, 59)
    // and (7, 7), so a turn the wrong way or a mirrored image would be noticed.
    EXPECT_EQ(picture_.WorkImage().Pixel(30 - 1 - p.y, p.x), unturned.Pixel(p.x, p.y));
  }
}

// Terminals are compared along with the pixels, because a picture whose leads drift by a pixel per
// turn would lose contact with its wires.
TEST_F(PictureTest, FourQuarterTurnsRestoreImageAndTerminalsBitForBit) {
  const gfx::Bitmap before = picture_.WorkImage();
  const auto terminals = picture_.Terminals();
  for (int i = 0; i < 4; ++i) picture_.Rotate90();
  // The count runs on to 4 here and does not fall back to 0, although the picture looks unturned
  // again.
  EXPECT_EQ(picture_.QuarterTurns(), 4);
  // The sizes are asserted, not merely expected: the loops below read both images with the old
  // width and height.
  ASSERT_EQ(picture_.WorkImage().Width(), before.Width());
  ASSERT_EQ(picture_.WorkImage().Height(), before.Height());
  for (int y = 0; y < before.Height(); ++y) {
    for (int x = 0; x < before.Width(); ++x) ASSERT_EQ(picture_.WorkImage().Pixel(x, y), before.Pixel(x, y));
  }
  for (size_t k = 0; k < terminals.size(); ++k) {
    EXPECT_EQ(picture_.Terminals()[k].start, terminals[k].start);
    EXPECT_EQ(picture_.Terminals()[k].tip, terminals[k].tip);
    EXPECT_EQ(picture_.Terminals()[k].end, terminals[k].end);
  }
}

// Leads turn by (x, y) to (H - y, x), with H = 20, so the tip (0, 10) goes to (10, 0). Pixels turn
// by (H - 1 - y, x), which would give (9, 0): a pixel is a cell of the image, while a terminal may
// lie on or outside its edge. Mixing up the two rules shifts the leads by one pixel.
TEST(PictureTerminals, AQuarterTurnOfAFortyByTwentyFrameSendsATipAtZeroTenToTenZero) {
  gfx::Bitmap frame = CodedFrame(40, 20, 50);
  Graphics_Entity p;
  p.AddPictureFrame(&frame);
  p.ParseTerminals("*2,10,0,10*");
  p.Rotate90();
  EXPECT_EQ(p.Terminals()[0].tip, (gfx::Point{10, 0}));
  EXPECT_EQ(p.Terminals()[0].start, (gfx::Point{10, 2}));
}

// The limits apply to the product of the old zoom and the factor, and both limits are allowed. A
// product outside them is refused as a whole, not clamped: 3 x 2 = 6 leaves the zoom at 3 rather
// than 4, and 1 x 0.4 leaves it at 1.
TEST_F(PictureTest, ZoomStaysWithinHalfToFour) {
  struct Case {
    float from, factor;
    double after;
  };
  for (const Case& c : {Case{1, 0.5f, 0.5}, Case{1, 0.4f, 1}, Case{3, 2, 3}, Case{2, 2, 4}, Case{4, 1.01f, 4},
                        Case{0.5f, 0.5f, 0.5}}) {
    // A new picture per case, since zoom factors multiply and one case would otherwise start from
    // the result of the last.
    Graphics_Entity p;
    p.AddPictureFrame(&frame_);
    p.Zoom(c.from);
    p.Zoom(c.factor);
    EXPECT_DOUBLE_EQ(p.ZoomFactor(), c.after) << c.from << " x " << c.factor;
  }
  // A refused zoom leaves the terminals alone too.
  picture_.Zoom(2);
  const auto terminals = picture_.Terminals();
  // Accepted, this would make the zoom 8. The tip stays at twice its parsed place, (30, 22) x 2 =
  // (60, 44).
  picture_.Zoom(4);
  EXPECT_EQ(picture_.Terminals()[1].tip, terminals[1].tip);
  EXPECT_EQ(picture_.Terminals()[1].tip, (gfx::Point{60, 44}));
}

// Between two asterisks stand four numbers: x and y of the start, then x and y of the tip. A
// freshly parsed lead is not stretched, so its end equals its tip, and it is not marked. Text
// without a complete segment gives no terminals instead of an error.
TEST(PictureTerminals, TheTerminalTextGivesOneLeadPerSegment) {
  struct Case {
    std::string text;
    std::vector<std::pair<gfx::Point, gfx::Point>> leads;
  };
  const Case cases[] = {
      {"*5,29,3,29*50,29,52,29*", {{{5, 29}, {3, 29}}, {{50, 29}, {52, 29}}}},
      {"*0,12,-3,12*81,12,84,12*", {{{0, 12}, {-3, 12}}, {{81, 12}, {84, 12}}}},
      {"*42,2,42,0*1,26,-1,26*42,52,42,54*", {{{42, 2}, {42, 0}}, {{1, 26}, {-1, 26}}, {{42, 52}, {42, 54}}}},
      {"", {}},
      {"*", {}},
      {"no asterisks", {}},
  };
  for (const Case& c : cases) {
    Graphics_Entity p;
    p.ParseTerminals(c.text);
    ASSERT_EQ(p.TerminalCount(), static_cast<int>(c.leads.size())) << c.text;
    for (size_t k = 0; k < c.leads.size(); ++k) {
      EXPECT_EQ(p.Terminals()[k].start, c.leads[k].first) << c.text << " terminal " << k + 1;
      EXPECT_EQ(p.Terminals()[k].tip, c.leads[k].second);
      EXPECT_EQ(p.Terminals()[k].end, c.leads[k].second);
      EXPECT_FALSE(p.Terminals()[k].mark);
    }
  }
  // Terminal numbers count from 1. Asking for the second terminal of a text that has only one
  // yields (0, 0).
  EXPECT_EQ(Graphics_Entity::TerminalEndPoint("*1,2,3,4*", 2), (gfx::Point{0, 0}));
}

// City block distance is |dx| + |dy|. The point (232, 124) is 2 + 2 = 4 away and hits, (233, 124)
// is 5 away and does not. The last case, (230, 117), is also 5 away but lies inside the body, so
// it is the body that is hit there.
TEST_F(PictureTest, ATerminalIsHitBelowFivePixelsCityBlockFromItsTipOrEnd) {
  // Terminal 2's tip is at board (230, 122).
  struct Case {
    int x, y;
    bool terminal;
  };
  for (const Case& c : {Case{230, 122, true}, Case{234, 122, true}, Case{235, 122, false}, Case{232, 124, true},
                        Case{233, 124, false}, Case{230, 117, false}}) {
    picture_.HitTest(c.x, c.y);
    EXPECT_EQ(picture_.MarkedTerminal() == 2, c.terminal) << c.x << "," << c.y;
    EXPECT_EQ(picture_.TerminalHit(), c.terminal);
  }
  // The stretched end counts as well as the tip.
  picture_.OffsetTerminals(std::vector<int>{0, 20});
  // The stretch of 20 puts terminal 2's end at board (230, 142), 3 + 1 = 4 away from this point,
  // while the tip is 3 + 19 = 22 away. A hit on a terminal does not select the body, as the check
  // on Selected() shows.
  EXPECT_TRUE(picture_.HitTest(233, 141));
  EXPECT_EQ(picture_.MarkedTerminal(), 2);
  EXPECT_FALSE(picture_.Selected());
}

// The rectangle is half open, [200, 240) by [100, 120). All the points are more than four pixels
// away from both tips, so no terminal can take the hit before the body.
TEST_F(PictureTest, TheBodyIsHitInsideItsRectangleRightAndBottomEdgesExcluded) {
  struct Case {
    int x, y;
    bool hit;
  };
  for (const Case& c : {Case{210, 100, true}, Case{239, 119, true}, Case{240, 110, false}, Case{220, 120, false},
                        Case{210, 99, false}}) {
    EXPECT_EQ(picture_.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(picture_.Selected(), c.hit);
    EXPECT_EQ(picture_.MarkedTerminal(), 0);
  }
  // Selects the body first, so that the miss after it has something to clear.
  picture_.HitTest(210, 110);
  picture_.HitTest(-100, -100);
  EXPECT_FALSE(picture_.Selected());
  EXPECT_FALSE(picture_.TerminalHit());
}

// IntersectsRect answers and also sets the selection, so a band that misses deselects the picture.
// The exception is a band with no extent: it returns false and leaves the selection as it was.
TEST_F(PictureTest, RubberBandsSelectByOverlapAndAPointBandChangesNothing) {
  picture_.SetSelected(true);
  EXPECT_FALSE(picture_.IntersectsRect(5, 5, 5, 5));
  EXPECT_TRUE(picture_.Selected());
  // Right and bottom edges are excluded, so this band reaches just the picture's first pixel,
  // (200, 100).
  EXPECT_TRUE(picture_.IntersectsRect(0, 0, 201, 101));
  EXPECT_FALSE(picture_.IntersectsRect(0, 0, 200, 300));  // the right edge touches the left
  EXPECT_FALSE(picture_.Selected());
  EXPECT_FALSE(picture_.IntersectsRect(300, 300, 0, 0));  // inverted
  // The opposite corner: the band starts on the picture's last pixel, (239, 119).
  EXPECT_TRUE(picture_.IntersectsRect(239, 119, 500, 500));
}

// With a terminal marked, MoveBy shifts that lead's end and leaves the picture's position alone.
// The distance from start to end must be more than 0 and less than 100; a move that breaks this is
// dropped entirely, not shortened, so the end is still at 22 before the next one.
TEST_F(PictureTest, ADraggedLeadStaysStrictlyBetweenItsStartAndAHundredPixels) {
  // Terminal 2 runs down from y = 19 (start) with its end at 22.
  picture_.HitTest(230, 122);
  ASSERT_EQ(picture_.MarkedTerminal(), 2);
  picture_.MoveBy(5, -3);  // end on the start: refused
  EXPECT_EQ(picture_.Terminals()[1].end, (gfx::Point{30, 22}));
  picture_.MoveBy(0, 97);  // 119: exactly 100 below the start: refused
  EXPECT_EQ(picture_.Terminals()[1].end.y, 22);
  picture_.MoveBy(0, 96);  // 118: accepted, and along the lead only
  EXPECT_EQ(picture_.Terminals()[1].end, (gfx::Point{30, 118}));
  // The length is counted from the tip at 22, not from the start: 118 - 22 = 96. An unstretched
  // lead thus has length 0.
  EXPECT_EQ(picture_.LeadLength(2), 96);
  picture_.MoveBy(0, -98);  // 20: still below the start
  EXPECT_EQ(picture_.Terminals()[1].end.y, 20);
  EXPECT_EQ(picture_.GetPosition(), (gfx::Point{200, 100}));
  // A leftward lead works along x.
  picture_.HitTest(197, 110);
  // Only the x part counts for this lead: -3 - 10 = -13, and the 7 downwards is ignored.
  picture_.MoveBy(-10, 7);
  EXPECT_EQ(picture_.Terminals()[0].end, (gfx::Point{-13, 10}));
}

// The wire's first and last points can be attached, each to its own terminal; points between them
// stay put when the picture moves.
TEST_F(PictureTest, MovingTheBodyTakesTheAttachedWireEndsAlong) {
  Graphics_Line wire;
  wire.AddPoint(197, 110);  // on terminal 1's tip
  wire.AddPoint(150, 150);
  wire.AddPoint(231, 121);  // within 4 pixels of terminal 2's tip
  picture_.AttachLine(&wire);
  // Attaching the same wire again adds nothing: the list keeps one entry per wire end.
  picture_.AttachLine(&wire);
  ASSERT_EQ(picture_.AttachedLines().size(), 2u);
  EXPECT_EQ(picture_.AttachedLines()[0].end, 1);
  EXPECT_EQ(picture_.AttachedLines()[0].terminal, 1);
  EXPECT_EQ(picture_.AttachedLines()[1].end, 2);
  EXPECT_EQ(picture_.AttachedLines()[1].terminal, 2);
  // A hit on the body, away from the terminals, so that the next move shifts the picture.
  picture_.HitTest(210, 110);
  picture_.MoveBy(10, 20);
  EXPECT_EQ(wire.FirstPoint(), (gfx::Point{207, 130}));
  // The wire end is set onto the terminal and not just moved along with it. From (231, 121) a
  // plain shift would give (241, 141), but the tip is now at (210 + 30, 120 + 22) = (240, 142).
  EXPECT_EQ(wire.LastPoint(), (gfx::Point{240, 142}));
  EXPECT_EQ(wire.Points()[1], (gfx::Point{150, 150}));
  picture_.Zoom(2);
  // Zooming drags the wire ends too: the tip is now (60, 44) from the picture's position (210,
  // 120).
  EXPECT_EQ(wire.LastPoint(), (gfx::Point{270, 164}));
  picture_.DetachLine(&wire);
  EXPECT_TRUE(picture_.AttachedLines().empty());
}

// The reach is a square, unlike the city block distance of a mouse hit: (201, 114) is four pixels
// off on both axes and attaches, although its city block distance from the tip is 8.
TEST_F(PictureTest, AWireEndAttachesWithinFourPixelsOnBothAxes) {
  struct Case {
    gfx::Point end;
    bool attached;
    int point;  // 2 at the tip, 1 at the stretched end
  };
  picture_.OffsetTerminals(std::vector<int>{-20, 0});  // terminal 1's end at board (177, 110)
  for (const Case& c : {Case{{197, 110}, true, 2}, Case{{201, 114}, true, 2}, Case{{202, 110}, false, 0},
                        Case{{197, 115}, false, 0}, Case{{178, 109}, true, 1}}) {
    Graphics_Line wire;
    wire.AddPoint(c.end.x, c.end.y);
    // The other end lies far from both terminals, so at most one attachment can arise per case.
    wire.AddPoint(0, 0);
    picture_.AttachLine(&wire);
    EXPECT_EQ(!picture_.AttachedLines().empty(), c.attached) << c.end.x << "," << c.end.y;
    if (c.attached) {
      EXPECT_EQ(picture_.AttachedLines()[0].point, c.point);
    }
    // The wire ends with this round of the loop, so it is taken off the picture's list first. The
    // next case also needs an empty list.
    picture_.DetachLine(&wire);
  }
}

// With two picture frames, a step back from the first wraps to the second and a step forward from
// the second wraps to the first. The symbol frame is not part of the cycle.
TEST_F(PictureTest, FramesStepWithinTheShownViewAndWrap) {
  picture_.NextFrame(-1);
  EXPECT_EQ(picture_.CurrentPicture(), &second_);
  EXPECT_EQ(picture_.WorkImage().Pixel(1, 1), second_.Pixel(1, 1));
  picture_.NextFrame(1);
  EXPECT_EQ(picture_.CurrentPicture(), &frame_);
  picture_.NextFrame(1);
  EXPECT_EQ(picture_.CurrentPicture(), &second_);
  // At zoom 2, turned: the new frame comes out turned and zoomed, terminals
  // where they were.
  picture_.Zoom(2);
  picture_.Rotate90();
  const auto terminals = picture_.Terminals();
  picture_.NextFrame(1);
  EXPECT_EQ(picture_.CurrentPicture(), &frame_);
  // 40 x 20 at zoom 2 is 80 x 40, and the quarter turn swaps the sides. Turning the new frame must
  // not turn the terminals again or raise the turn count, which the last two checks guard.
  EXPECT_EQ(picture_.WorkImage().Width(), 40);
  EXPECT_EQ(picture_.WorkImage().Height(), 80);
  EXPECT_EQ(picture_.Terminals()[1].tip, terminals[1].tip);
  EXPECT_EQ(picture_.QuarterTurns(), 1);
}

// Each view has its own leads, but the stretch the user gave a lead is carried over: terminal 1
// takes the symbol's tip (-2, 5) and keeps its length of -4. The sign follows the axis, so a lead
// going left gets longer with negative values.
TEST_F(PictureTest, ToggleViewSwapsFramesAndLeadsAndNeedsBothTexts) {
  picture_.OffsetTerminals(std::vector<int>{-4, 0});
  picture_.ToggleView();
  EXPECT_TRUE(picture_.IsSymbolView());
  EXPECT_TRUE(picture_.ViewChanged());
  EXPECT_EQ(picture_.WorkImage().Width(), 30);
  EXPECT_EQ(picture_.WorkImage().Pixel(3, 3), symbol_.Pixel(3, 3));
  EXPECT_EQ(picture_.Terminals()[0].tip, (gfx::Point{-2, 5}));
  EXPECT_EQ(picture_.LeadLength(1), -4);  // the stretch stays
  picture_.ToggleView();
  EXPECT_FALSE(picture_.IsSymbolView());
  EXPECT_EQ(picture_.CurrentPicture(), &frame_);

  // A picture without a symbol frame: toggling leaves both the view and the changed flag as they
  // were.
  Graphics_Entity lone;
  lone.AddPictureFrame(&frame_);
  lone.SetTerminalTexts(kTerminals, "");
  lone.ParseTerminals(kTerminals);
  lone.ToggleView();
  EXPECT_FALSE(lone.IsSymbolView());
  EXPECT_FALSE(lone.ViewChanged());
}

// A single text follows the name after a full-width colon, whichever of the two it is. When both
// are present, the second goes in brackets behind the first.
TEST_F(PictureTest, TheLabelJoinsTheNameAndTheElementsTwoTexts) {
  int ids = 1;
  testing::LabelledElement element(&ids);
  element.SetName("电阻1");
  picture_.SetModel(&element);
  struct Case {
    std::string t1, t2, label;
  };
  for (const Case& c : {Case{"", "", "电阻1"}, Case{"", "2.000欧", "电阻1：2.000欧"}, Case{"1.5V", "", "电阻1：1.5V"},
                        Case{"1.5V", "2欧", "电阻1：1.5V【2欧】"}}) {
    element.text1 = c.t1;
    element.text2 = c.t2;
    EXPECT_EQ(picture_.LabelText(), c.label);
  }
}

// The right and bottom edges are left out, so {193, 106, 202, 115} covers 9 x 9 pixels centred on
// terminal 1's tip.
int CountColor(const gfx::Bitmap& b, gfx::Color c, gfx::Rect r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += b.Pixel(x, y) == c;
  }
  return n;
}

// The expected pixels are frame pixels shifted by (200, 100). The two small rectangles reach four
// pixels around each tip, far enough apart for each circle's colour to be checked separately.
TEST_F(PictureTest, DrawingPutsTheImageLeadsAndMarksOnTheBoard) {
  gfx::Bitmap board(400, 300);
  board.Fill(gfx::clWhite);
  picture_.HitTest(230, 122);  // marks terminal 2
  picture_.Draw(board.Canvas());
  EXPECT_EQ(board.Pixel(205, 105), frame_.Pixel(5, 5));
  EXPECT_EQ(board.Pixel(239, 119), frame_.Pixel(39, 19));
  // Yellow circle at terminal 1's tip, red at the marked terminal 2's.
  EXPECT_GT(CountColor(board, gfx::clYellow, {193, 106, 202, 115}), 0);
  EXPECT_EQ(CountColor(board, gfx::clRed, {193, 106, 202, 115}), 0);
  EXPECT_GT(CountColor(board, gfx::clRed, {226, 118, 235, 127}), 0);
  // Selected: the red frame three pixels outside.
  picture_.HitTest(210, 110);
  // Wiped so that red found below comes from the second drawing.
  board.Fill(gfx::clWhite);
  picture_.Draw(board.Canvas());
  EXPECT_EQ(board.Pixel(197, 97), gfx::clRed);
  // The picture's last column is 239, so three pixels outside is 242; on the left it is 200 - 3 =
  // 197.
  EXPECT_EQ(board.Pixel(242, 97), gfx::clRed);
  EXPECT_EQ(board.Canvas().pen.color, gfx::clBlack);  // pen put back
}

// The two resistances lie far on either side of 1e16, one an ordinary value and one standing for a
// blown element. The searched rectangle ends just above the picture's top row, so red inside the
// image cannot count.
TEST_F(PictureTest, ABlownElementIsMarkedOutOfOrderAboveThePicture) {
  int ids = 1;
  testing::LabelledElement element(&ids);
  picture_.SetModel(&element);
  gfx::Bitmap board(400, 300);
  const gfx::Rect above{190, 60, 330, 100};
  for (double r : {10.0, 1e20}) {
    element.SetResistance(r);
    board.Fill(gfx::clWhite);
    picture_.Draw(board.Canvas());
    EXPECT_EQ(CountColor(board, gfx::clRed, above) > 0, r > 1e16) << r;
  }
}

// The rows of the rectangle in which a pixel has the colour: {first, last}, or {-1, -1}.
std::pair<int, int> RowsWith(const gfx::Bitmap& b, gfx::Color c, const gfx::Rect& r) {
  // Rows are scanned from the top, so the first match fixes the upper bound and each later one
  // pushes the lower bound down.
  int first = -1, last = -1;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (b.Pixel(x, y) != c) continue;
      if (first < 0) first = y;
      last = y;
    }
  }
  return {first, last};
}

// The two texts are told apart by colour, red for the notice and blue for the label. The lowest
// red row must lie above the highest blue one, so they cannot overlap.
TEST_F(PictureTest, TheOutOfOrderNoticeStandsAboveTheNameLabel) {
  int ids = 1;
  testing::LabelledElement element(&ids);
  element.SetName("电阻5");
  element.text2 = "20.000欧";
  element.SetResistance(1e20);
  picture_.SetModel(&element);
  picture_.SetLabels(true, false);
  gfx::Bitmap board(400, 300);
  board.Fill(gfx::clWhite);
  picture_.Draw(board.Canvas());
  const gfx::Rect above{190, 20, 400, 100};
  const auto [notice_top, notice_bottom] = RowsWith(board, gfx::clRed, above);
  const auto [label_top, label_bottom] = RowsWith(board, gfx::clBlue, above);
  // Without this check a notice that was never drawn would pass: its rows would be -1, which is
  // less than any label row.
  ASSERT_GE(notice_top, 0);
  ASSERT_GE(label_top, 0);
  EXPECT_LT(notice_bottom, label_top);
}

// Zoom, turn and stretch are all changed before cloning, so a copy that falls back to default
// values would show in at least one of the checks.
TEST_F(PictureTest, CopiesKeepLayoutAndLeadsAndDeviceCopiesKeepTheirClass) {
  int ids = 1;
  auto* element = new Twain_Joint(&ids);
  element->SetName("开关1");
  picture_.SetModel(element);
  picture_.Zoom(2);
  picture_.Rotate90();
  picture_.OffsetTerminals(std::vector<int>{6, 0});
  std::unique_ptr<Graphics_Impl> copy(picture_.Clone());
  auto* c = dynamic_cast<Graphics_Entity*>(copy.get());
  ASSERT_NE(c, nullptr);
  // The copy gets an element of its own with the same name, so later changes to one do not reach
  // the other.
  EXPECT_NE(c->GetModel(), element);
  EXPECT_EQ(c->GetModel()->GetName(), "开关1");
  EXPECT_EQ(c->GetPosition(), picture_.GetPosition());
  EXPECT_EQ(c->ZoomFactor(), 2.0);
  EXPECT_EQ(c->QuarterTurns(), 1);
  EXPECT_EQ(c->WorkImage().Width(), picture_.WorkImage().Width());
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(c->Terminals()[k - 1].end, picture_.Terminals()[k - 1].end) << k;
    EXPECT_EQ(c->LeadLength(k), picture_.LeadLength(k));
  }
  EXPECT_TRUE(c->AttachedLines().empty());
  // The test frees both elements itself; the unique_ptr releases only the copied picture.
  delete c->GetModel();
  delete element;

  Single_Switch sw;
  sw.AddPictureFrame(&frame_);
  std::unique_ptr<Graphics_Impl> sw_copy(sw.Clone());
  // Cloning through the base pointer must still give the derived class, or the copied switch would
  // behave like a plain picture.
  EXPECT_NE(dynamic_cast<Single_Switch*>(sw_copy.get()), nullptr);
  Lighting_Diode led;
  led.AddPictureFrame(&frame_);
  led.SetLabels(true, true);
  std::unique_ptr<Graphics_Impl> led_copy(led.Clone());
  // Labels requested on the original do not show up on the copy.
  EXPECT_FALSE(static_cast<Lighting_Diode*>(led_copy.get())->NameLabel());
  G_Vosc source;
  EXPECT_EQ(source.GetName(), "信号源");
  source.AddPictureFrame(&frame_);
  source.Zoom(2);
  source.Rotate90();
  // This picture ignores zooming and turning: both calls are accepted and change nothing.
  EXPECT_EQ(source.ZoomFactor(), 1.0);
  EXPECT_EQ(source.QuarterTurns(), 0);
}

}  // namespace
}  // namespace circuit
