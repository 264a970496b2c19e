// The drawing pass read back from its pixels: wires and their arrows,
// terminal dots, quarter turns, notes, graph windows, black boxes and the
// view commands.
#include <cmath>
#include <set>
#include <tuple>

#include "classic/circuit/draw/tests/rig.h"
#include "classic/circuit/model/graph_windows.h"
#include "classic/circuit/model/testing/experiment_writer.h"
#include "classic/circuit/model/variables.h"

namespace volt::testing {
namespace {

bool Ink(const gfx::Bitmap& b, int x, int y) { return b.Pixel(x, y) != gfx::clWhite; }

// Two resistors at (200, 200) and (500, 200), joined b to a by one wire
// across the middle, and a loop through a cell below so current flows.
struct Pair {
  PART_REC* left;
  PART_REC* right;
  WIRE_REC* wire;
};

Pair BuildPair(Rig& rig, double volts) {
  SceneBuilder b(rig.S());
  PART_REC& left = Place(b.Part(kResistor, 10), 200, 200);
  PART_REC& right = Place(b.Part(kResistor, 10), 500, 200);
  PART_REC& cell = Place(b.Part(kPowerSupply, 0, volts), 350, 400);
  WIRE_REC& wire = b.Wire(left.node_b, right.node_a);
  b.Wire(right.node_b, cell.node_a);
  b.Wire(cell.node_b, left.node_a);
  return {&left, &right, &wire};
}

TEST(Wires, ArrowsPointAlongTheCurrentOnlyWhenAsked) {
  // The wire runs from (229, 200) to (470, 200); its middle is (349, 200).
  for (const double volts : {3.0, -3.0}) {
    Rig rig(700, 500);
    const Pair pair = BuildPair(rig, volts);
    rig.Start();
    ASSERT_GT(std::fabs(pair.wire->solution.current), 0.1);
    // The two strokes of an arrow lie just above and below the wire, on the
    // side the arrow comes from.
    const auto strokes_on = [&](int side) {
      const int x = side < 0 ? 341 : 357;
      return Ink(rig.surface, x, 198) && Ink(rig.surface, x, 201);
    };
    EXPECT_FALSE(strokes_on(-1) || strokes_on(1)) << "no arrows until asked";
    rig.P().N1Click();
    EXPECT_EQ(rig.P().show_current_direction, 1);
    // Current from a to b (left to right) puts the strokes behind the tip, on the left.
    const int behind = pair.wire->solution.current > 0 ? -1 : 1;
    EXPECT_TRUE(strokes_on(behind)) << volts;
    EXPECT_FALSE(strokes_on(-behind)) << volts;
    pair.wire->solution.current = 1e-8;  // exactly the threshold: no arrow
    rig.P().Draw_obj();
    EXPECT_FALSE(strokes_on(-1) || strokes_on(1));
  }
}

// A source lifts its end b by its voltage, so current leaves b, runs through
// the left resistor and crosses the wire from left to right. The wire's
// current is signed from its end a to its end b; the arrow shows the flow on
// the screen whichever way round the wire was drawn.
TEST(Wires, ArrowsShowWhichWayTheCurrentReallyFlows) {
  struct Case {
    double volts;
    bool drawn_backwards;
    double current;  // amperes, from the wire's end a to its end b
    bool rightwards;
  };
  const Case cases[] = {
      {3, false, 0.15, true}, {3, true, -0.15, true}, {-3, false, -0.15, false}, {-3, true, 0.15, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.volts) + (c.drawn_backwards ? " backwards" : ""));
    Rig rig(700, 500);
    const Pair pair = BuildPair(rig, c.volts);
    if (c.drawn_backwards) std::swap(pair.wire->end_a_id, pair.wire->end_b_id);
    rig.P().show_current_direction = 1;
    rig.Start();
    EXPECT_NEAR(pair.wire->solution.current, c.current, 1e-12);
    EXPECT_NEAR(pair.left->current, std::fabs(c.current) * (c.volts > 0 ? 1 : -1), 1e-12);
    // The strokes of an arrow lie behind its tip at the wire's middle (349, 200).
    const int behind = c.rightwards ? 341 : 357, ahead = c.rightwards ? 357 : 341;
    EXPECT_TRUE(Ink(rig.surface, behind, 198) && Ink(rig.surface, behind, 201));
    EXPECT_FALSE(Ink(rig.surface, ahead, 198) && Ink(rig.surface, ahead, 201));
  }
}

TEST(Wires, BendPointsCurvesAndEndsWithoutATerminal) {
  Rig rig(700, 500);
  const Pair pair = BuildPair(rig, 3);
  pair.wire->points[0] = {300, 120};
  pair.wire->points[1] = {400, 120};
  pair.wire->point_count = 2;
  rig.Start();
  // A straight wire through its bend points, each marked by a dot.
  EXPECT_EQ(rig.surface.Pixel(300, 120), gfx::Rgb(180, 180, 50));
  EXPECT_TRUE(Ink(rig.surface, 350, 120));
  EXPECT_TRUE(Ink(rig.surface, 264, 160));  // on the first segment
  // Curved: one cubic piece through the four points, away from the polyline.
  rig.S().mouse.wire_selected = 1;
  rig.S().mouse.selected_wire = 0;
  rig.P().N9Click();
  EXPECT_EQ(pair.wire->wire_kind, kCurvedWire);
  EXPECT_EQ(rig.player.step_request, 1);
  rig.player.doing();
  EXPECT_FALSE(Ink(rig.surface, 350, 121));  // the curve dips less than its control points
  EXPECT_EQ(rig.surface.Pixel(349, 140), gfx::clRed);  // (P0 + 3 P1 + 3 P2 + P3) / 8, drawn red as selected
  // A wire whose end lies on no terminal is left out, and the others stay.
  pair.wire->end_b_id = 9999;
  rig.S().mouse.wire_selected = 0;
  rig.player.doing();
  EXPECT_FALSE(Ink(rig.surface, 349, 140));
  EXPECT_TRUE(Ink(rig.surface, 273, 283));  // the middle of a wire to the supply
  // Kinds other than straight and curved keep their kind but still ask for a step.
  pair.wire->wire_kind = 7;
  rig.S().mouse.wire_selected = 1;
  rig.player.step_request = 0;
  rig.P().N9Click();
  EXPECT_EQ(pair.wire->wire_kind, 7);
  EXPECT_EQ(rig.player.step_request, 1);
}

TEST(Views, TerminalDotsOnlyInPictureViewAndTogglingTwiceRestores) {
  Rig rig(700, 500);
  const Pair pair = BuildPair(rig, 3);
  RHEOSTAT_REC& rheostat = rig.Builder().Rheostat(10, 0.5);
  rheostat.x = 350;
  rheostat.y = 80;
  rig.Start();
  const auto terminal = [&] {
    WirePoint at;
    EXPECT_TRUE(TerminalPosition(rig.S(), pair.left->node_a, at));
    return at;
  };
  const WirePoint picture_end = terminal();
  // Inside the dot, on the side its wire does not come from.
  EXPECT_EQ(rig.surface.Pixel(picture_end.x - 2, picture_end.y + 1), gfx::clYellow);
  EXPECT_EQ(rig.surface.Pixel(rheostat.x - 94, rheostat.y - 23), gfx::clYellow);
  rig.P().N2Click();
  EXPECT_EQ(rig.S().view_mode, 1);
  EXPECT_EQ(rheostat.terminal[0].dx, -63);
  EXPECT_NE(rig.surface.Pixel(picture_end.x - 2, picture_end.y + 1), gfx::clYellow);
  EXPECT_NE(rig.surface.Pixel(rheostat.x - 63, rheostat.y - 15), gfx::clYellow);
  rig.P().N2Click();
  EXPECT_EQ(terminal().x, picture_end.x);
  EXPECT_EQ(terminal().y, picture_end.y);
  EXPECT_EQ(rheostat.terminal[0].dx, -94);
}

TEST(Views, RheostatSliderFollowsItsPosition) {
  Rig rig(400, 300);
  RHEOSTAT_REC& rheostat = rig.Builder().Rheostat(10, 0);
  rheostat.x = 200;
  rheostat.y = 150;
  rig.S().view_mode = 1;
  rig.Start();
  // The symbol's arrow stands at x - 31 at one end and x + 29 at the other.
  EXPECT_EQ(rig.surface.Pixel(200 - 31, 150 - 8), gfx::clBlack);
  rheostat.slider_position = 1;
  rig.P().Draw_obj();
  EXPECT_EQ(rig.surface.Pixel(200 + 29, 150 - 8), gfx::clBlack);
  EXPECT_EQ(rig.surface.Pixel(200 - 31, 150 - 8), gfx::clWhite);
}

// A picture with a different colour in every pixel, to follow pixels through turns.
gfx::Bitmap Numbered(int w, int h) {
  gfx::Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, gfx::Rgb(x, y, 7));
  return b;
}

TEST(QuarterTurns, CarryTheRightEdgeToTheTopAndComeBackBitForBit) {
  gfx::Bitmap scratch;
  gfx::Bitmap b = Numbered(5, 3);
  QuarterTurn(b, scratch);
  ASSERT_EQ(b.Width(), 3);
  ASSERT_EQ(b.Height(), 5);
  EXPECT_EQ(b.Pixel(0, 0), gfx::Rgb(4, 0, 7));  // the old top-right corner
  EXPECT_EQ(b.Pixel(2, 4), gfx::Rgb(0, 2, 7));  // the old bottom-left corner
  for (int k = 0; k < 3; ++k) QuarterTurn(b, scratch);
  const gfx::Bitmap original = Numbered(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) ASSERT_EQ(b.Pixel(x, y), original.Pixel(x, y));
  QuarterTurnBack(b, scratch);
  EXPECT_EQ(b.Pixel(0, 0), gfx::Rgb(0, 2, 7));  // clockwise: the old bottom-left to the top-left
  // Turned over (the accumulators), orientation 3 is a left-right mirror; 5 and 7 keep the picture.
  gfx::Bitmap accumulator = Numbered(5, 3);
  TurnPartPicture(accumulator, kAccumulator, 3, scratch);
  EXPECT_EQ(accumulator.Pixel(0, 1), gfx::Rgb(4, 1, 7));
  gfx::Bitmap kept = Numbered(5, 3);
  TurnPartPicture(kept, kAccumulatorPack, 7, scratch);
  EXPECT_EQ(kept.Pixel(0, 1), gfx::Rgb(0, 1, 7));
  // 24-bit pictures move whole pixels too.
  gfx::Bitmap deep = Numbered(4, 2);
  deep.SetPixelFormat(24);
  TurnForOrientation(deep, 7, scratch);
  EXPECT_EQ(deep.Pixel(0, 0), gfx::Rgb(0, 1, 7));
}

class Notes : public ::testing::Test {
 protected:
  NOTE_REC& Note(std::vector<std::string> lines) {
    NOTE_REC& n = rig.S().note_table[size_t(UsedCount(rig.S().note_table))];
    n.in_use = 1;
    n.x = 20;
    n.y = 20;
    n.font_height = -12;
    n.font_size = 12;
    n.font_name = "Arial";
    n.lines = std::move(lines);
    return n;
  }
  int TextWidth(const std::string& text, int size, const char* face = "Arial") {
    gfx::Canvas& c = probe.Canvas();
    c.font.name = face;
    c.font.SetSize(size);
    return c.TextWidth(text);
  }
  Rig rig{400, 200};
  gfx::Bitmap probe{10, 10};
};

TEST_F(Notes, LinesFollowTheFontHeightAndWidthsCountWhatIsWritten) {
  NOTE_REC& spaced = Note({"X", "X", "X", "X"});
  NOTE_REC& formula = Note({"H2O", "a", "A═点燃 B"});
  formula.x = 200;
  NOTE_REC& empty = Note({});
  rig.Start();
  // The lines' ink starts 13 pixels apart (13.2, cut).
  std::vector<int> tops;
  bool above = false;
  for (int y = 15; y < 80; ++y) {
    bool ink = false;
    for (int x = 20; x < 40; ++x) ink = ink || Ink(rig.surface, x, y);
    if (ink && !above) tops.push_back(y);
    above = ink;
  }
  ASSERT_EQ(tops.size(), 4u) << ::testing::PrintToString(tops);
  for (size_t k = 1; k < tops.size(); ++k) EXPECT_EQ(tops[k] - tops[0], 13 * int(k)) << k;
  EXPECT_EQ(spaced.width, TextWidth("X", 12));
  // H2O: the 2 a third smaller; the condition word above the doubled sign takes no width.
  const int h2o = TextWidth("H", 12) + TextWidth("2", 8) + TextWidth("O", 12);
  const int reaction = TextWidth("A", 12) + TextWidth("══", 12, "宋体") + TextWidth("B", 12);
  EXPECT_EQ(formula.width, std::max(h2o, reaction));
  EXPECT_EQ(empty.width, 0);
}

TEST_F(Notes, FieldsAreExpandedAndReportedAndMarkTheNote) {
  const auto v = rig.S().allbl.bl.Edit(1);
  v->name = "U";
  v->value = "1.23456";
  rig.S().allbl.count = 2;
  NOTE_REC& with = Note({"U = {U} V", "{missing} {U}"});
  NOTE_REC& without = Note({"plain"});
  ShownLog shown;
  rig.player.shown = &shown;
  rig.Start();
  EXPECT_EQ(shown.texts, (std::vector<std::string>{"U = 1.235 V", "{missing} {U}", "plain"}));
  EXPECT_EQ(with.has_fields, 1);
  EXPECT_EQ(without.has_fields, 0);
  // A picked note is framed in red around its measured width.
  rig.S().mouse.picked_kind = kSelectNote;
  rig.S().mouse.picked_index = 1;
  without.height = 15;
  rig.P().Draw_obj();
  EXPECT_EQ(rig.surface.Pixel(without.x, without.y), gfx::clRed);
  EXPECT_EQ(rig.surface.Pixel(without.x + without.width - 1, without.y + 14), gfx::clRed);
}

// Notes showing values at the player's own tick: a tick draws the scene
// again only when what a note shows changed its text.
class LiveNotes : public Notes {
 protected:
  LiveNotes() {
    for (const auto& [k, name, value] : {std::tuple{1, "U", "1.5"}, {2, "I", "0.2"}, {3, "n", "0"}}) {
      const auto v = rig.S().allbl.bl.Edit(size_t(k));
      v->name = name;
      v->value = value;
    }
    rig.S().allbl.count = 4;
    rig.player.shown = &shown;
  }
  // One tick 16 ms on; true when it drew the scene.
  bool Tick() {
    shown.texts = {kNotDrawn};
    rig.now += 16;
    rig.player.Timer1Timer();
    return shown.texts != std::vector<std::string>{kNotDrawn};
  }
  // What every note's lines give with their fields replaced now.
  std::vector<std::string> Expanded() {
    std::vector<std::string> out;
    for (int k = 0; k < UsedCount(rig.S().note_table); ++k)
      for (const std::string& line : rig.S().note_table[size_t(k)].lines) out.push_back(str_bl_to_str(rig.S(), line, k));
    return out;
  }
  static constexpr const char* kNotDrawn = "(not drawn)";
  ShownLog shown;
};

TEST_F(LiveNotes, UnchangedValuesAreNotDrawnAgain) {
  Note({"U = {U} V, I = {I} A", "{U}{I}"});
  Note({"plain"});
  rig.Start();
  VariableSlots& bl = rig.S().allbl.bl;
  for (int k = 0; k < 10; ++k) EXPECT_FALSE(Tick()) << k;
  EXPECT_FALSE(rig.player.NeedsTicks());
  // Writing the text a variable holds is no change; a value that shows alike
  // is looked at once and draws nothing.
  bl.SetValue(1, "1.5");
  EXPECT_FALSE(rig.player.NeedsTicks());
  bl.SetValue(2, "0.20004");
  EXPECT_TRUE(rig.player.NeedsTicks());
  EXPECT_FALSE(Tick());
  EXPECT_FALSE(rig.player.NeedsTicks());
  // A value that shows otherwise is drawn at the next tick, once.
  bl.SetValue(1, "2.25");
  EXPECT_TRUE(rig.player.NeedsTicks());
  ASSERT_TRUE(Tick());
  EXPECT_EQ(shown.texts, (std::vector<std::string>{"U = 2.25 V, I = 0.2 A", "2.250.2", "plain"}));
  EXPECT_FALSE(Tick());
  EXPECT_FALSE(rig.player.NeedsTicks());
  // So is a name that now finds another variable.
  rig.S().allbl.bl.Edit(2)->name = "J";
  ASSERT_TRUE(Tick());
  EXPECT_EQ(shown.texts, Expanded());
  EXPECT_EQ(shown.texts[0], "U = {U} V, I = {I} A");
}

// Whatever solves, not only a step (here the solver called as a drag calls
// it), leaves the bound variables behind what their objects read: ticks are
// wanted until one has brought them up and drawn the note anew.
TEST_F(LiveNotes, ASolveOutsideAStepIsFollowedByTheNotes) {
  SceneBuilder b = rig.Builder();
  const PART_REC& cell = b.Part(kDryCell, 0, 1.5, "电池");
  PART_REC& resistor = b.Part(kResistor, 10, 0, "电阻");
  b.Wire(cell.node_b, resistor.node_a);
  b.Wire(resistor.node_b, cell.node_a);
  rig.S().allbl.bl.Edit(2)->binding = "电阻 电流";
  Note({"I = {I} A"});
  rig.Start();
  std::vector<std::string> drawn = shown.texts;
  for (int k = 0; k < 5 && rig.player.NeedsTicks(); ++k)
    if (Tick()) drawn = shown.texts;
  ASSERT_FALSE(rig.player.NeedsTicks());
  EXPECT_EQ(drawn, std::vector<std::string>{"I = 0.15 A"});
  resistor.value[0] = 5;
  SolveCircuit(rig.S());
  EXPECT_TRUE(rig.player.NeedsTicks());
  ASSERT_TRUE(Tick());
  EXPECT_EQ(shown.texts, std::vector<std::string>{"I = 0.3 A"});
  EXPECT_FALSE(Tick());
  EXPECT_FALSE(rig.player.NeedsTicks());
}

// The clock changes what its note shows at every tick: each tick draws what
// replacing the fields afresh gives, on the very picture a fresh drawing makes.
TEST_F(LiveNotes, ClockInANoteIsDrawnAtEveryTick) {
  Note({"t = {t} s", "U = {U} V"});
  Note({"I = {I}"});
  rig.Start();
  std::vector<std::string> clock_texts;
  for (int k = 0; k < 5; ++k) {
    ASSERT_TRUE(Tick()) << k;
    EXPECT_EQ(shown.texts, Expanded());
    clock_texts.push_back(shown.texts[0]);
    EXPECT_TRUE(rig.player.NeedsTicks());
  }
  EXPECT_EQ(std::set<std::string>(clock_texts.begin(), clock_texts.end()).size(), clock_texts.size());
  const gfx::Bitmap ticked = rig.surface;
  for (NOTE_REC& n : rig.S().note_table) n.shown = NoteShown();
  rig.P().Draw_obj();
  for (int y = 0; y < ticked.Height(); ++y)
    for (int x = 0; x < ticked.Width(); ++x) ASSERT_EQ(ticked.Pixel(x, y), rig.surface.Pixel(x, y)) << x << "," << y;
}

// Program 0 runs after every step; beside a note showing values it has run at
// every tick, and still does, though the note's values stay as they are.
TEST_F(LiveNotes, ProgramZeroStillRunsAtEveryTick) {
  Note({"U = {U} V"});
  CX& program = rig.S().allcx.cx[0];
  program.lines = {"n=n+1"};
  program.line_count = 1;
  rig.S().allcx.count = 1;
  rig.Start();
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(Tick()) << k;
  EXPECT_EQ(rig.S().allbl.bl[3].value, "6");
  EXPECT_TRUE(rig.player.NeedsTicks());
}

class GraphWindows : public ::testing::Test {
 protected:
  GraphWindows() {
    GRAPH_WINDOW_REC& g = rig.S().graph_window_table[0];
    g.in_use = 1;
    g.x = 150;
    g.y = 150;
    g.state = 1;
    g.curve[0].colour = Rgb(255, 0, 0);
    g.curve[0].x_name = "t";
    g.curve[0].y_name = "U";
    g.curve[1].colour = Rgb(0, 0, 255);
    g.curve[1].x_name = "U";
    g.curve[1].y_name = "无变量";
    const auto u = rig.S().allbl.bl.Edit(1);
    u->name = "U";
    u->value = "0";
    rig.S().allbl.count = 2;
    rig.S().graph_bitmaps[0] = rig.maker.Blank(240, 240);
    rig.host.GraphWindowRead(0);
  }
  GRAPH_WINDOW_REC& G() { return rig.S().graph_window_table[0]; }
  const gfx::Bitmap& B() { return *BitmapOf(rig.S().graph_bitmaps[0].get()); }
  Rig rig{300, 300};
};

TEST_F(GraphWindows, SamplesAreLinesAtThirtyPixelsPerUnit) {
  G().elapsed = 1;
  rig.S().allbl.bl.Edit(1)->value = "1";
  rig.P().sample_graph_windows();
  // From the origin (60, 180) to (90, 150) in red; the U-only curve along the x axis.
  EXPECT_EQ(B().Pixel(75, 165), gfx::clRed);
  EXPECT_EQ(B().Pixel(75, 180), gfx::clBlue);
  EXPECT_EQ(G().curve[0].prev_x, 1);
  // Stop keeps the curves; Clear paints them away; Record restarts the clock too.
  rig.P().PressGraphButton(0, GraphButton::kStop);
  EXPECT_EQ(G().state, 2);
  EXPECT_EQ(B().Pixel(75, 165), gfx::clRed);
  rig.P().PressGraphButton(0, GraphButton::kClear);
  EXPECT_EQ(G().state, 3);
  EXPECT_NE(B().Pixel(75, 165), gfx::clRed);
  rig.S().allbl.bl.Edit(0)->value = "7.5";
  G().elapsed = 3;
  rig.P().PressGraphButton(0, GraphButton::kRecord);
  EXPECT_EQ(G().state, 1);
  EXPECT_EQ(rig.S().allbl.bl[0].value, "0");
  EXPECT_EQ(rig.S().allbl.bl[0].initial, "0");
  EXPECT_EQ(G().elapsed, 0);
  EXPECT_EQ(G().curve[0].prev_y, 1);
}

TEST_F(GraphWindows, HugeSampleStopsTheWindowWithoutDrawing) {
  for (const char* value : {"2E20", "-2E20"}) {
    G().state = 1;
    rig.S().allbl.bl.Edit(1)->value = value;
    G().elapsed = 1;
    const gfx::Bitmap before = B();
    rig.P().sample_graph_windows();
    EXPECT_EQ(G().state, 2) << value;
    for (int y = 0; y < 240; y += 3)
      for (int x = 0; x < 240; x += 3) ASSERT_EQ(B().Pixel(x, y), before.Pixel(x, y));
  }
}

TEST_F(GraphWindows, VanishedVariablesAndUnusableScalesAreTolerated) {
  G().curve[0].y_name = "gone";
  G().state = 3;
  rig.P().reset_graph_window(0);
  EXPECT_EQ(G().curve[0].y_name, "无变量");
  G().x_step = 0;
  G().y_step = 1e-30f;
  G().x_unit = 0;
  rig.P().draw_graph_window(0);
  EXPECT_EQ(G().x_step, 30);
  EXPECT_EQ(G().x_unit, 1);
  G().origin_dy = 1e30f;  // the origin far below: nothing of the grid to sweep through
  rig.P().draw_graph_window(0);
}

TEST_F(GraphWindows, ShownAtTheirCentreTransparentOnRequest) {
  G().back_colour = Rgb(0, 128, 0);
  rig.P().draw_graph_window(0);
  rig.P().Draw_fungraph();
  const gfx::Bitmap& s = rig.surface;
  EXPECT_EQ(s.Pixel(30 + 5, 30 + 230), gfx::Rgb(0, 128, 0));
  G().transparent = 1;
  rig.P().Draw_back();
  rig.P().Draw_fungraph();
  EXPECT_EQ(s.Pixel(30 + 5, 30 + 230), gfx::clWhite);
  rig.S().mouse.picked_kind = kSelectGraphWindow;
  rig.P().Draw_fungraph();
  EXPECT_EQ(s.Pixel(30, 30), gfx::clRed);
  EXPECT_EQ(s.Pixel(269, 269), gfx::clRed);
}

// A tick shows variables in a note and a recording graph window, follows a
// bound one and runs program 0, all by name: with ten thousand variables it
// reads as many records whether those names stand first or last, because the
// names are found through the table's index. The experiment is written as a
// file and started from it.
TEST(StepCost, NamesCostTheSameWhereverTheyStandAmongTenThousand) {
  uint64_t reads[2] = {};
  for (const bool at_end : {false, true}) {
    auto made = MakeScene();
    VoltScene& m = *made;
    SceneBuilder b(m);
    PART_REC& r = Place(b.Part(kResistor, 10, 0, "R1"), 200, 200);
    PART_REC& cell = Place(b.Part(kPowerSupply, 0, 2), 400, 200);
    b.Wire(r.node_b, cell.node_a);
    b.Wire(cell.node_b, r.node_a);
    m.allbl.count = kVariables;
    for (int k = 1; k < kVariables; ++k) m.allbl.bl.Edit(size_t(k))->name = "v" + std::to_string(k);
    const size_t first = at_end ? kVariables - 2 : 1;
    m.allbl.bl.Edit(first)->name = "I";
    m.allbl.bl.Edit(first)->binding = "R1 电流";
    m.allbl.bl.Edit(first + 1)->name = "z";
    NOTE_REC& note = m.note_table[0];
    note.in_use = 1;
    note.font_height = -12;
    note.font_name = "Arial";
    note.lines = {"I = {I} A", "z = {z}"};
    GRAPH_WINDOW_REC& g = m.graph_window_table[0];
    g.in_use = 1;
    g.x = g.y = 300;
    g.state = 1;
    for (GraphCurve& c : g.curve) {
      c.x_name = "z";
      c.y_name = "I";
    }
    m.allcx.cx[0].lines = {"z=z+1", "判断1:(I>0.1和z>0)", "结束判断1"};
    m.allcx.cx[0].line_count = 3;
    m.allcx.count = 1;
    ExperimentWriter w;
    w.Scene(m, 6);
    const std::string bytes = w.Bytes();

    Rig rig(600, 400);
    ShownLog shown;
    rig.player.shown = &shown;
    ASSERT_EQ(rig.player.StartFromText(std::vector<uint8_t>(bytes.begin(), bytes.end()), "x.txt"),
              VoltPlayer::Start::kStarted);
    rig.now += 15;
    rig.player.Timer1Timer();
    shown = ShownLog();
    const uint64_t before = rig.S().allbl.bl.Reads();
    rig.now += 15;
    rig.player.Timer1Timer();
    reads[at_end ? 1 : 0] = rig.S().allbl.bl.Reads() - before;
    // Three steps ran program 0, each after drawing the note; the curves
    // show the values of the tick before.
    EXPECT_EQ(rig.S().allbl.bl[first + 1].value, "3");
    EXPECT_EQ(shown.texts, (std::vector<std::string>{"I = 0.2 A", "z = 2"}));
    EXPECT_EQ(rig.S().graph_window_table[0].curve[4].prev_x, 2);
    EXPECT_DOUBLE_EQ(rig.S().graph_window_table[0].curve[4].prev_y, 0.2);
  }
  EXPECT_EQ(reads[0], reads[1]);
}

TEST(BlackBoxes, CoverWhatLiesBeneathButNotItsCurrent) {
  Rig rig(700, 500);
  const Pair pair = BuildPair(rig, 3);
  rig.S().black_box_table[0] = {1, 150, 150, 120, 100, Rgb(255, 255, 255), "密码"};
  rig.Start();
  for (int y = 151; y < 249; y += 7)
    for (int x = 151; x < 269; x += 7) ASSERT_EQ(rig.surface.Pixel(x, y), gfx::clWhite) << x << "," << y;
  EXPECT_EQ(rig.surface.Pixel(150, 180), gfx::clBlack);
  EXPECT_EQ(rig.surface.Pixel(269, 249), gfx::clBlack);
  EXPECT_NEAR(pair.left->current, 3.0 / 20, 1e-9);
}

// A built-in picture is drawn when it is first drawn on the scene, not when
// it is made: its size, known before, must be its drawing's, and the pixels
// (and a transparency asked for before them) those of the drawing.
TEST(BuiltInPictures, SizesAreKnownBeforeTheyAreDrawnAndMatchTheDrawing) {
  BitmapPictureMaker maker;
  for (int slot = -1; slot <= kPictureSlots; ++slot) {
    SCOPED_TRACE(slot);
    const gfx::Bitmap drawn = slot < 0 || slot >= kPictureSlots ? gfx::Bitmap() : BuiltInSlotPicture(slot);
    const PictureSize size = BuiltInSlotSize(slot);
    EXPECT_EQ(size.width, drawn.Width());
    EXPECT_EQ(size.height, drawn.Height());
    PicturePtr lazy = maker.BuiltIn(slot);
    ASSERT_EQ(lazy != nullptr, !drawn.Empty());
    if (!lazy) continue;
    EXPECT_EQ(lazy->Width(), drawn.Width());
    lazy->MakeTransparent(kWhite);
    const gfx::Bitmap* pixels = BitmapOf(lazy.get());
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(pixels->transparent);
    EXPECT_EQ(pixels->transparent_color, gfx::Color(kWhite));
    EXPECT_EQ(pixels->Pixel(drawn.Width() / 2, drawn.Height() / 2), drawn.Pixel(drawn.Width() / 2, drawn.Height() / 2));
  }
}

}  // namespace
}  // namespace volt::testing
