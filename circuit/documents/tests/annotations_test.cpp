// Text annotations and curves as they are drawn: placeholders filled with
// the variables' values, the lines' layout and limits; the curve's grid,
// axes and numbers, its trace step by step, and what a press grabs.
#include <gtest/gtest.h>

#include <memory>

#include "circuit/documents/curve.h"
#include "circuit/documents/text_annotation.h"
#include "circuit/engine/variable.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/fonts.h"
#include "platform/text/number.h"

namespace circuit {
namespace {

// Variables whose values a test sets (constants of user formulas).
class Values {
 public:
  Variable* Make(const std::string& name, double value, const std::string& description = "") {
    auto v = std::make_unique<Variable>();
    v->SetName(name);
    v->SetDescriptionText(description);
    Set(v.get(), value);
    all_.push_back(v.get());
    owned_.push_back(std::move(v));
    return all_.back();
  }
  static void Set(Variable* v, double value) { v->SetFormula({}, text::FormatGeneral(value, 15, '.')); }
  const std::vector<Variable*>& All() const { return all_; }

 private:
  std::vector<std::unique_ptr<Variable>> owned_;
  std::vector<Variable*> all_;
};

class Annotations : public ::testing::Test {
 protected:
  void SetUp() override { gfx::EnsureGuiApplication(); }
  Values values_;
  gfx::Bitmap board_{600, 400};
};

std::vector<std::string> Shown(BText& t, gfx::Bitmap& board) {
  t.Draw(board.Canvas());
  return t.DisplayLines();
}

TEST_F(Annotations, PlaceholdersShowTheirVariablesValues) {
  Variable* u1 = values_.Make("U1", 1.5);
  values_.Make("I", -0.25);
  values_.Make("I", 9);
  values_.Make("{b", 4);
  struct Case {
    const char* line;
    const char* shown;
  };
  const Case cases[] = {
      {"U={U1} V", "U=1.5 V"},
      {"{U1}{I}x{U1}", "1.5-0.25x1.5"},  // values go in from the last to the first
      {"U={U2} V", "U={U2} V"},          // nobody's name stays as written
      {"U={U1", "U={U1"},                // no closing brace
      {"U={ U1 }", "U={ U1 }"},          // blanks count
      {"{{U1}}", "{1.5}"},
      {"{{{U1}{{I}", "{{1.5{-0.25"},  // each brace tried in turn; of equal names the first
      {"{{{b}", "{4"},                  // a name may hold a brace
      {"{{U1x}", "{{U1x}"},
      {"", ""},
  };
  for (const Case& c : cases) {
    BText t;
    t.SetContent({c.line}, values_.All(), gfx::Font{});
    EXPECT_EQ(Shown(t, board_), std::vector<std::string>{c.shown}) << c.line;
    EXPECT_EQ(t.SourceLines(), std::vector<std::string>{c.line});
  }
  // Values follow the variables at every drawing.
  BText t;
  t.SetContent({"a {U1}", "b {I} {U1}"}, values_.All(), gfx::Font{});
  Values::Set(u1, 2);
  EXPECT_EQ(Shown(t, board_), (std::vector<std::string>{"a 2", "b -0.25 2"}));
  // A copy resolves exactly what the source resolved, against its links.
  Variable* late = values_.Make("late", 7);
  BText source;
  source.SetContent({"{U1} {late}"}, {u1}, gfx::Font{});
  std::unique_ptr<BText> copy(source.Clone());
  EXPECT_EQ(Shown(*copy, board_), std::vector<std::string>{"2 {late}"});
  EXPECT_EQ(copy->LinkedVariables(), std::vector<Variable*>{u1});
  (void)late;
}

// A deleted element's reading shows as a dash, not as the bare placeholder
// a class would take for a fault; the lines as written keep it.
TEST_F(Annotations, ARemovedVariableShowsADashWhereItsValueWas) {
  Variable* a = values_.Make("A", 1);
  values_.Make("B", 2);
  BText t;
  t.SetContent({"{A}{B}{A}", "{B}"}, values_.All(), gfx::Font{});
  t.RemoveVariable(a);
  EXPECT_EQ(Shown(t, board_), (std::vector<std::string>{"—2—", "2"}));
  EXPECT_EQ(t.LinkedVariables().size(), 2u);
  EXPECT_EQ(t.SourceLines(), (std::vector<std::string>{"{A}{B}{A}", "{B}"}));
}

TEST_F(Annotations, TextLimitsHold) {
  values_.Make("v", 3);
  std::vector<std::string> many(kTextMaxLines + 1, "x");
  BText t;
  t.SetContent(many, values_.All(), gfx::Font{});
  EXPECT_EQ(t.SourceLines().size(), kTextMaxLines);
  std::string crowded;
  for (size_t i = 0; i <= kTextMaxPlaceholders; ++i) crowded += "{v}";
  std::string tail(kTextSearchedBytes - 2, '.');
  tail += "{v}";
  t.SetContent({crowded, tail}, values_.All(), gfx::Font{});
  const std::vector<std::string> shown = Shown(t, board_);
  EXPECT_EQ(shown[0], std::string(kTextMaxPlaceholders, '3') + "{v}");
  // A placeholder past the searched bytes is not resolved, and what lies
  // past the shown bytes is not drawn.
  EXPECT_EQ(shown[1], tail.substr(0, kTextShownBytes));
  // The cut falls before a character it would split: "电" is three bytes.
  std::string wide(kTextShownBytes - 1, '.');
  for (int k = 0; k < 10000; ++k) wide += "电";
  t.SetContent({wide}, values_.All(), gfx::Font{});
  EXPECT_EQ(Shown(t, board_)[0], std::string(kTextShownBytes - 1, '.'));
  EXPECT_EQ(t.SourceLines()[0], wide);  // kept as written
}

TEST_F(Annotations, LinesAreLaidOutDownwardsAndTheExtentIsTheHitArea) {
  gfx::Font font;
  font.SetSize(12);
  BText t;
  t.x = 100;
  t.y = 50;
  t.SetContent({"第一行", "second line is longer", ""}, {}, font);
  EXPECT_FALSE(t.HitTest(110, 60));  // nothing drawn yet: no extent
  board_.Fill(gfx::clWhite);
  t.Draw(board_.Canvas());
  gfx::Canvas& c = board_.Canvas();
  c.font = font;
  const int h0 = c.TextHeight("第一行"), h1 = c.TextHeight("second line is longer"), h2 = c.TextHeight(" ");
  EXPECT_EQ(t.right, 100 + 2 + c.TextWidth("second line is longer"));
  EXPECT_EQ(t.bottom, 50 + h1 + 2 + h2 + 2 + h0 + 2);
  // The second line starts its own height plus two below the first.
  bool ink_above = false, ink_in_second = false;
  for (int x = 100; x < t.right; ++x) {
    for (int y = 50 + h1 + 2; y < 50 + h1 + 2 + h1; ++y) ink_in_second |= board_.Pixel(x, y) != gfx::clWhite;
    ink_above |= board_.Pixel(x, 49) != gfx::clWhite;
  }
  EXPECT_TRUE(ink_in_second);
  EXPECT_FALSE(ink_above);
  EXPECT_TRUE(t.HitTest(98, 48));
  EXPECT_FALSE(t.HitTest(97, 48));
  EXPECT_FALSE(t.HitTest(t.right, 60));
  EXPECT_TRUE(t.SelectByRect(0, 0, 99, 49));
  EXPECT_FALSE(t.SelectByRect(0, 0, 97, 47));
  EXPECT_TRUE(t.SelectByRect(150, 60, 150, 60));
  // Selected, a red frame four pixels outside.
  t.Draw(board_.Canvas());
  EXPECT_EQ(board_.Pixel(96, 80), gfx::clRed);
}

TEST_F(Annotations, TextRecordKeepsFontAndLines) {
  TextRecord r;
  r.x = 5;
  r.y = 6;
  r.charset = 134;
  r.color = 0x0000FF;
  r.height = -16;
  r.pitch = 2;
  r.size = 12;
  r.bold = r.underline = true;
  r.font_name = "黑体";
  r.lines = {"{nobody}", "b"};
  BText t;
  t.SetContent(r.lines, {}, FontOfRecord(r));
  t.x = r.x;
  t.y = r.y;
  const TextRecord back = t.Record();
  EXPECT_EQ(back.lines, r.lines);
  EXPECT_EQ(back.charset, 134);
  EXPECT_EQ(back.color, 0x0000FF);
  EXPECT_EQ(back.size, 12);
  EXPECT_EQ(back.height, -16);
  EXPECT_EQ(back.pitch, 2);
  EXPECT_TRUE(back.bold && back.underline && !back.italic && !back.strikeout);
  EXPECT_EQ(back.font_name, "黑体");
}

TEST(CurveNumbers, FormatsByMagnitude) {
  const std::pair<double, const char*> cases[] = {
      {0.001, "0.001"},     {-2, "-2.000"},         {1234.5678, "1234.568"}, {0.0005, "5.00e-04"},
      {-2e-7, "-2.00e-07"}, {1e-7, "0.00"},         {0, "0.00"},             {-1e-9, "0.00"},
  };
  for (auto [v, text] : cases) EXPECT_EQ(AxisNumber(v), text) << v;
}

class CurveTest : public Annotations {
 protected:
  // A curve with a white background, black axes and the given scales.
  std::unique_ptr<Curve> Make(double xs = 1, double ys = 1) {
    auto c = std::make_unique<Curve>();
    c->background = gfx::clWhite;
    c->SetScales(xs, ys);
    return c;
  }
};

TEST_F(CurveTest, GridAxesAndClampedAxes) {
  auto c = Make();
  const gfx::Bitmap& p = c->Picture();
  EXPECT_EQ(p.Width(), 350);
  EXPECT_EQ(p.Pixel(175, 300), gfx::clBlack);  // the y axis
  EXPECT_EQ(p.Pixel(300, 175), gfx::clBlack);  // the x axis
  EXPECT_EQ(p.Pixel(125, 300), kCurveGridColor);
  EXPECT_EQ(p.Pixel(300, 25), kCurveGridColor);
  EXPECT_EQ(p.Pixel(130, 300), gfx::clWhite);
  // An origin beyond the picture puts the axis five pixels in from the edge.
  c->origin_x = -80;
  c->origin_y = 500;
  c->DrawGrid();
  EXPECT_EQ(p.Pixel(5, 200), gfx::clBlack);
  EXPECT_EQ(p.Pixel(200, 345), gfx::clBlack);
  EXPECT_EQ(p.Pixel(20, 200), kCurveGridColor);  // -80 + 100
  // An origin very far away costs nothing and draws the same way.
  c->origin_x = -2000000000;
  c->origin_y = 2000000000;
  c->DrawGrid();
  c->DrawAxisLabels();
  EXPECT_EQ(p.Pixel(5, 200), gfx::clBlack);
}

// The rows (from the top) and columns that hold the axis colour within a
// part of the picture.
struct Extent {
  int rows = 0, columns = 0;
};
Extent InkExtent(const gfx::Bitmap& p, int left, int top, int right, int bottom) {
  int y0 = bottom, y1 = top - 1, x0 = right, x1 = left - 1;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (p.Pixel(x, y) != gfx::clBlack) continue;
      y0 = std::min(y0, y), y1 = std::max(y1, y), x0 = std::min(x0, x), x1 = std::max(x1, x);
    }
  }
  return {std::max(0, y1 - y0 + 1), std::max(0, x1 - x0 + 1)};
}

// Axis numbers and captions read from the back of a classroom: digits at
// least nine pixels high, and the last number by the right edge whole.
TEST_F(CurveTest, AxisNumbersAndCaptionsAreLargeEnoughToReadAndStayInside) {
  auto c = Make(0.02, 0.01);
  c->origin_x = 40;
  c->origin_y = 300;
  c->x_caption = "t/s";
  c->y_caption = "U/V";
  c->DrawGrid();
  c->DrawAxisLabels();
  const gfx::Bitmap& p = c->Picture();
  // "1.000" beside the y axis, 100 pixels up; "2.000" under the x axis.
  EXPECT_GE(InkExtent(p, 46, 200, 100, 240).rows, 9);
  EXPECT_GE(InkExtent(p, 141, 302, 190, 340).rows, 9);
  // The captions by the arrow heads.
  EXPECT_GE(InkExtent(p, 46, 8, 120, 40).rows, 9);
  EXPECT_GE(InkExtent(p, 280, 260, 350, 296).rows, 9);
  // The number at the last grid line (340) moves in to end inside.
  EXPECT_EQ(InkExtent(p, 349, 302, 350, 340).rows, 0);
  EXPECT_GT(InkExtent(p, 300, 302, 349, 340).columns, 20);
}

// The axis numbers at every scale a teacher sets and wherever the origin is
// dragged: each whole inside the picture, apart from every other, off both
// axis lines and the captions, and written where its box is. At 10 s a cell
// "10.000" filled its 50-pixel cell and the x axis read "10.00020.000…";
// now every second line is numbered there.
TEST_F(CurveTest, AxisNumbersStandApartAtEveryScaleAndOrigin) {
  struct Scales {
    double x_per_cell, y_per_cell;
  } scales[] = {{10, 0.5}, {1, 1}, {0.001, 12345.678}, {1e-5, 2e-8}, {-250, 1000}, {50, 50}};
  struct Place {
    int w, h, ox, oy;
  } places[] = {{350, 350, 175, 175}, {350, 350, 40, 300}, {350, 350, -80, 500}, {350, 350, 345, 5},
                {350, 350, 2000000000, -2000000000}, {120, 90, 60, 45}, {800, 60, 0, 30}, {60, 400, 30, 399}};
  for (const Scales& k : scales) {
    for (const Place& at : places) {
      SCOPED_TRACE(testing::Message() << k.x_per_cell << " / " << k.y_per_cell << " a cell, " << at.w << "x"
                                      << at.h << " origin " << at.ox << "," << at.oy);
      auto c = Make(k.x_per_cell / 50, k.y_per_cell / 50);
      c->x_caption = "t/s";
      c->y_caption = "I/A";
      c->Resize(at.w, at.h);
      c->origin_x = at.ox;
      c->origin_y = at.oy;
      c->DrawGrid();
      c->DrawAxisLabels();
      const std::vector<gfx::PlotLabel> labels = c->AxisLabels();
      const int column = std::clamp(at.ox, 5, at.w - 5), row = std::clamp(at.oy, 5, at.h - 5);
      gfx::Canvas& measure = const_cast<gfx::Bitmap&>(c->Picture()).Canvas();
      const gfx::Canvas::Size y_caption = measure.TextExtent("I/A");
      const gfx::Rect y_caption_box{column + 6, 9, column + 6 + y_caption.cx, 9 + y_caption.cy};
      for (size_t i = 0; i < labels.size(); ++i) {
        const gfx::Rect& a = labels[i].box;
        EXPECT_TRUE(a.left >= gfx::kFrameGap && a.top >= gfx::kFrameGap && a.right <= at.w - gfx::kFrameGap &&
                    a.bottom <= at.h - gfx::kFrameGap)
            << labels[i].text << " on the frame";
        EXPECT_TRUE(a.bottom <= row - 1 || a.top > row) << labels[i].text << " across the x axis";
        EXPECT_TRUE(a.right <= column - 1 || a.left > column) << labels[i].text << " across the y axis";
        EXPECT_TRUE(gfx::IsEmpty(gfx::Intersect(a, y_caption_box))) << labels[i].text << " on the y caption";
        for (size_t j = 0; j < i; ++j) {
          const gfx::Rect& b = labels[j].box;
          EXPECT_TRUE(a.right + gfx::kLabelGap <= b.left || b.right + gfx::kLabelGap <= a.left ||
                      a.bottom + gfx::kLabelGap <= b.top || b.bottom + gfx::kLabelGap <= a.top)
              << labels[i].text << " runs into " << labels[j].text;
        }
        // Written there: the axis colour inside its box.
        EXPECT_GT(InkExtent(c->Picture(), a.left, a.top, a.right, a.bottom).rows, 5) << labels[i].text;
      }
      // A picture of a few cells shows numbers on both axes.
      if (at.w >= 350 && at.h >= 350) { EXPECT_GE(labels.size(), 4u); }
    }
  }
  // As the picture shows it: under the x axis, the runs of ink that blank
  // columns (kLabelGap of them) part are each one number, never two run
  // together; at 10 s a cell every second line is numbered.
  for (const double x_per_cell : {10.0, 1.0, 0.001, 12345.678, -0.5}) {
    SCOPED_TRACE(x_per_cell);
    auto c = Make(x_per_cell / 50, 1.0 / 50);
    const gfx::Bitmap& p = c->Picture();
    gfx::Canvas& measure = const_cast<gfx::Bitmap&>(p).Canvas();
    int widest = 0;
    for (int k = -4; k <= 4; ++k) widest = std::max(widest, measure.TextWidth(AxisNumber(k * x_per_cell)));
    const int top = 177, bottom = top + measure.TextHeight("0");
    int run = 0, blank = 0, runs = 0;
    for (int x = 0; x <= 350; ++x) {
      const bool ink = x < 350 && InkExtent(p, x, top, x + 1, bottom).rows > 0;
      if (ink) {
        run += blank + 1;
        blank = 0;
      } else if (run > 0 && ++blank >= gfx::kLabelGap) {
        EXPECT_LE(run, widest) << "ink running together up to column " << x - blank;
        ++runs;
        run = blank = 0;
      }
    }
    EXPECT_GE(runs, 3);
  }
  auto c = Make(10.0 / 50, 1.0 / 50);
  std::vector<std::string> x_numbers;
  for (const gfx::PlotLabel& l : c->AxisLabels())
    if (l.box.top > 175 && l.box.top < 190) x_numbers.push_back(l.text);
  EXPECT_EQ(x_numbers, (std::vector<std::string>{"0.00", "20.000", "-20.000"}));
}

TEST_F(CurveTest, TraceAccumulatesBelowAPixelAndDrawsOneSegment) {
  auto c = Make(0.1, 0.1);
  Variable* x = values_.Make("x", 1);
  Variable* y = values_.Make("y", 1);
  ASSERT_TRUE(c->AddPair(x, y, gfx::clRed));
  c->SampleValues();  // the trace starts at (185, 165)
  const gfx::Bitmap before = c->Picture();
  auto changed = [&] {
    int n = 0;
    for (int py = 0; py < 350; ++py)
      for (int px = 0; px < 350; ++px) n += c->Picture().Pixel(px, py) != before.Pixel(px, py);
    return n;
  };
  // 0.04 a step is 0.4 pixels: nothing for two steps.
  for (int step = 1; step <= 2; ++step) {
    Values::Set(x, 1 + 0.04 * step);
    c->PlotStep();
    EXPECT_EQ(changed(), 0) << step;
  }
  // Then a segment from where the trace last ended.
  Values::Set(x, 1.5);
  c->PlotStep();
  EXPECT_GT(changed(), 0);
  for (int px = 186; px < 189; ++px) EXPECT_EQ(c->Picture().Pixel(px, 165), gfx::clRed) << px;
  Values::Set(y, 1.5);
  c->PlotStep();
  EXPECT_EQ(c->Picture().Pixel(190, 162), gfx::clRed);
  // A scale of 0 plots nothing.
  auto flat = Make(0, 1);
  ASSERT_TRUE(flat->AddPair(x, y, gfx::clRed));
  flat->SampleValues();
  Values::Set(y, 50);
  flat->PlotStep();
  // No pairs, nothing plotted either.
  auto empty = Make();
  empty->PlotStep();
  EXPECT_EQ(empty->PairCount(), 0);
}

TEST_F(CurveTest, APressGrabsTheAxesTheEdgesOrTheWhole) {
  auto c = Make();
  c->x = 100;
  c->y = 100;
  struct Case {
    int x, y;
    bool selected, origin, resize;
  };
  const Case cases[] = {
      {100 + 175 + 9, 100 + 60, true, true, false},    // beside the y axis
      {100 + 60, 100 + 175 - 9, true, true, false},    // beside the x axis
      {100 + 20, 100 + 100, true, false, true},        // in the left band
      {100 + 349, 100 + 300, true, false, true},       // in the right band
      {100 + 100, 100 + 100, true, false, false},      // inside
      {100 + 350, 100 + 100, false, false, false},     // the right edge is outside
      {100 + 175, 90, false, true, false},             // off the picture, yet by the axis
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
    EXPECT_EQ(c->HitTest(k.x, k.y), k.selected);
    EXPECT_EQ(c->origin_drag, k.origin);
    EXPECT_EQ(c->resize, k.resize);
  }
  c->HitTest(200, 200);
  c->MoveBy(5, -5);
  EXPECT_EQ(c->x, 105);
  c->HitTest(105 + 20, 200);
  c->MoveBy(30, 10);
  EXPECT_EQ(c->Width(), 380);
  EXPECT_EQ(c->Height(), 360);
  c->HitTest(105 + 175 + 5, 150);
  c->MoveBy(-10, 0);
  EXPECT_EQ(c->origin_x, 165);
  c->HitTest(105 + 20, 200);
  c->MoveBy(-100000, -100000);
  EXPECT_EQ(c->Width(), kCurveMinSide);
  // A band of two equal corners toggles; any other band sets.
  auto d = Make();
  EXPECT_TRUE(d->SelectByRect(10, 10, 10, 10));
  EXPECT_FALSE(d->SelectByRect(10, 10, 10, 10));
  EXPECT_TRUE(d->SelectByRect(-10, -10, 1, 1));
  EXPECT_FALSE(d->SelectByRect(-10, -10, 0, 0));
}

TEST_F(CurveTest, PairsCopiesAndTheRecord) {
  Variable* t = values_.Make("t", 0, "时间");
  Variable* a = values_.Make("a", 1, "甲");
  Variable* b = values_.Make("b", 2, "乙");
  auto c = Make(0.5, 2);
  c->x = 40;
  c->AddPair(t, a, 0x0000FF);
  c->AddPair(t, b, 0x00FF00);
  c->AddPair(b, a, 0xFF0000);
  EXPECT_FALSE(c->AddPair(t, nullptr, 0));
  c->x_caption = "t/s";
  // Removing `a` takes pairs 1 and 3; pair 2 moves up with its colour.
  c->RemoveVariable(a);
  ASSERT_EQ(c->XVariables().size(), 1u);
  EXPECT_EQ(c->YVariables()[0], b);
  EXPECT_EQ(c->PairColor(0), 0x00FF00u);
  for (int i = 0; i < 10; ++i) c->AddPair(t, b, 0);
  EXPECT_EQ(c->XVariables().size(), kCurveMaxPairs);
  c->origin_x = 20;
  const Curve copy(*c);
  EXPECT_EQ(copy.origin_x, 175);
  EXPECT_EQ(copy.origin_y, 175);
  EXPECT_TRUE(copy.x_caption.empty());
  EXPECT_EQ(copy.XVariables(), c->XVariables());
  EXPECT_EQ(copy.x, 40);
  EXPECT_EQ(copy.Picture().Pixel(175, 300), gfx::clBlack);  // drawn at once
  const CurveRecord r = c->Record();
  EXPECT_EQ(r.pairs.size(), kCurveMaxPairs);
  EXPECT_EQ(r.pairs[0].x_name, "t");
  EXPECT_EQ(r.pairs[0].x_description, "时间");
  EXPECT_EQ(r.x_scale, 0.5);
  EXPECT_EQ(r.x_caption, "t/s");
  EXPECT_EQ(r.width_change, 0);
}

TEST_F(CurveTest, TheDialogKeepsItsRowsWithBothVariables) {
  Variable* t = values_.Make("t", 0, "时间");
  Variable* a = values_.Make("a", 1, "甲");
  auto c = Make(0.02, 0.1);
  c->AddPair(t, a, 0x0000FF);
  CurveDialogState s = c->DialogState(values_.All());
  EXPECT_EQ(s.entries, (std::vector<std::string>{"无变量", "t(时间)", "a(甲)"}));
  EXPECT_EQ(s.selected[0], 1);
  EXPECT_EQ(s.selected[1], 2);
  EXPECT_DOUBLE_EQ(s.x_per_cell, 1);
  s.selected[2] = 2;  // row 2: x only, left out
  s.selected[4] = 2;  // row 3: a against t
  s.selected[5] = 1;
  s.row_colors[2] = 0x00FF00;
  s.y_per_cell = 10;
  s.y_caption = "U";
  c->ApplyDialog(s, values_.All());
  ASSERT_EQ(c->XVariables().size(), 2u);
  EXPECT_EQ(c->XVariables()[1], a);
  EXPECT_EQ(c->PairColor(1), 0x00FF00u);
  EXPECT_DOUBLE_EQ(c->YScale(), 0.2);
  EXPECT_EQ(c->y_caption, "U");
}

}  // namespace
}  // namespace circuit
