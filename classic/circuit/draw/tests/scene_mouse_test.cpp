// Scripted mouse sessions on an offscreen scene: wiring, dragging objects,
// sliders, magnets, gauges and bends, picking for the menus, the graph
// windows' buttons and origin, and the rotate command.
#include "classic/circuit/draw/scene_mouse.h"

#include <cmath>

#include "classic/circuit/draw/tests/rig.h"
#include "classic/circuit/model/testing/experiment_writer.h"
#include "classic/circuit/pictures/bitmap_picture.h"

namespace volt::testing {
namespace {

class RecordingMouseHost : public MouseHost {
 public:
  void PopupSceneMenu() override { ++scene_menus; }
  void PopupBoxMenu() override { ++box_menus; }
  void SetCursor(SceneCursor c) override { cursor = c; }
  int scene_menus = 0, box_menus = 0;
  SceneCursor cursor = SceneCursor::kDefault;
};

bool SamePixels(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

class Mouse : public ::testing::Test {
 protected:
  WirePoint At(int32_t id) {
    WirePoint p;
    EXPECT_TRUE(TerminalPosition(s, id, p)) << id;
    return p;
  }
  void Press(WirePoint p, SceneButton button = SceneButton::kLeft) { mouse.Image1MouseDown(button, p.x, p.y); }
  void Move(WirePoint p, bool held = true) { mouse.Image1MouseMove(held, p.x, p.y); }
  void Release(WirePoint p, SceneButton button = SceneButton::kLeft) { mouse.Image1MouseUp(button, p.x, p.y); }
  void Click(WirePoint p, SceneButton button = SceneButton::kLeft) {
    Press(p, button);
    Release(p, button);
  }
  // The ticks after a gesture, as the window's timer runs them.
  void Tick() { rig.player.Timer1Timer(); }

  Rig rig;
  VoltScene& s = rig.S();
  SceneBuilder b = rig.Builder();
  RecordingMouseHost host;
  SceneMouse mouse{rig.player, rig.P(), host};
};

// A 6 V supply with 1 ohm inside, resistors of 5 and 6 ohms, the loop open
// between the second resistor and the supply.
struct OpenLoop {
  PART_REC *source, *r1, *r2;
};

OpenLoop BuildOpenLoop(SceneBuilder& b) {
  PART_REC& source = Place(b.Part(kPowerSupply, 1, 6, "电源"), 150, 200);
  PART_REC& r1 = Place(b.Part(kResistor, 5, 0, "R1"), 420, 150);
  PART_REC& r2 = Place(b.Part(kResistor, 6, 0, "R2"), 420, 350);
  b.Wire(source.node_b, r1.node_a);
  b.Wire(r1.node_b, r2.node_b);
  return {&source, &r1, &r2};
}

TEST_F(Mouse, AWireDrawnFromTerminalToTerminalClosesTheCircuit) {
  const OpenLoop loop = BuildOpenLoop(b);
  rig.Start();
  EXPECT_LT(std::fabs(loop.r1->current), 1e-9);
  const int32_t ids_before = s.last_node_id;
  const WirePoint from = At(loop.r2->node_a), to = At(loop.source->node_a);
  // 6 pixels off is beside the terminal: no wire starts.
  EXPECT_EQ(mouse.do_creat_dianxian(from.x + 6, from.y), 0);
  EXPECT_EQ(mouse.do_creat_dianxian(from.x - 5, from.y + 5), 1);
  EXPECT_EQ(s.mouse.wire_in_progress, 1);
  // The same terminal again leaves it drawing.
  EXPECT_EQ(mouse.do_creat_dianxian(from.x, from.y), 1);
  Move({300, 400}, false);
  Move({to.x + 20, to.y + 20}, false);
  Click(to);
  EXPECT_EQ(s.mouse.wire_in_progress, 0);
  EXPECT_EQ(rig.player.step_request, 1);
  ASSERT_EQ(UsedCount(s.wire_table), 3);
  const WIRE_REC& w = s.wire_table[2];
  EXPECT_EQ(w.end_a_id, loop.r2->node_a);
  EXPECT_EQ(w.end_b_id, loop.source->node_a);
  EXPECT_EQ(w.wire_kind, kStraightWire);
  EXPECT_EQ(w.point_count, 0);
  EXPECT_EQ(w.own_id, ids_before + 1);
  EXPECT_EQ(w.colour, Rgb(150, 150, 250));
  Tick();
  EXPECT_NEAR(std::fabs(loop.r1->current), 0.5, 1e-9);
  // The new wire is drawn: its middle is no longer background.
  const WirePoint mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
  EXPECT_NE(rig.surface.Pixel(mid.x, mid.y), gfx::clWhite);
}

// A text may store the last id an int holds as a record's last id, where
// the counter of new ids ends: a wire drawn then takes the smallest id above
// 0 that nothing carries, and closes the circuit as any wire does.
TEST_F(Mouse, AWireDrawnAfterTheLastIdAnIntHoldsTakesAFreeOne) {
  const OpenLoop built = BuildOpenLoop(b);
  s.wire_table[1].own_id = INT32_MAX;
  ExperimentWriter w;
  w.Scene(s, 6);
  const std::string text = w.Bytes();
  ASSERT_EQ(rig.player.StartFromText(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), "end.txt"),
            VoltPlayer::Start::kStarted);
  ASSERT_EQ(s.last_node_id, INT32_MAX);
  // The records were read back into the places they were built in.
  const OpenLoop& loop = built;
  Click(At(loop.r2->node_a));
  Click(At(loop.source->node_a));
  ASSERT_EQ(UsedCount(s.wire_table), 3);
  // Ids 1 to 10 are the parts' and the first wire's.
  EXPECT_EQ(s.wire_table[2].own_id, 11);
  EXPECT_EQ(s.last_node_id, INT32_MAX);
  Tick();
  EXPECT_NEAR(std::fabs(loop.r1->current), 0.5, 1e-9);
  // And the next wire the one after it.
  Click(At(loop.r1->node_a));
  Click(At(loop.r2->node_b));
  ASSERT_EQ(UsedCount(s.wire_table), 4);
  EXPECT_EQ(s.wire_table[3].own_id, 12);
}

TEST_F(Mouse, ARightPressCancelsTheWireAndItsSlotStaysFree) {
  const OpenLoop loop = BuildOpenLoop(b);
  rig.Start();
  Click(At(loop.r2->node_a));
  ASSERT_EQ(s.mouse.wire_in_progress, 1);
  const int slot = s.mouse.pending_wire;
  EXPECT_EQ(slot, 2);
  Move({600, 500}, false);
  Click({600, 500}, SceneButton::kRight);
  EXPECT_EQ(s.mouse.wire_in_progress, 0);
  EXPECT_EQ(UsedCount(s.wire_table), 2);
  // Nothing is left of the band on the redrawn picture.
  EXPECT_EQ(rig.surface.Pixel(520, 450), gfx::clWhite);
  // The next wire takes the same slot.
  Click(At(loop.r2->node_a));
  Click(At(loop.source->node_a));
  EXPECT_EQ(UsedCount(s.wire_table), 3);
  EXPECT_EQ(s.wire_table[size_t(slot)].end_b_id, loop.source->node_a);
}

// The source drives, through the rheostat's left coil part, a 10 ohm
// resistor; a resistor of its own lies apart, so every solve ties it on
// with a temporary wire.
struct SliderCircuit {
  PART_REC *source, *load, *apart;
  RHEOSTAT_REC* rheostat;
};

SliderCircuit BuildSliderCircuit(SceneBuilder& b) {
  PART_REC& source = Place(b.Part(kPowerSupply, 1, 6, "电源"), 150, 250);
  RHEOSTAT_REC& rheostat = b.Rheostat(20, 0.5);
  rheostat.x = 450;
  rheostat.y = 200;
  PART_REC& load = Place(b.Part(kResistor, 10, 0, "R"), 450, 400);
  PART_REC& apart = Place(b.Part(kResistor, 3, 0, "R3"), 800, 500);
  b.Wire(source.node_b, rheostat.terminal[2].id);
  b.Wire(rheostat.terminal[1].id, load.node_a);
  b.Wire(load.node_b, source.node_a);
  return {&source, &load, &apart, &rheostat};
}

TEST_F(Mouse, DraggingTheSliderChangesTheCurrentAsItGoes) {
  const SliderCircuit c = BuildSliderCircuit(b);
  rig.Start();
  EXPECT_NEAR(std::fabs(c.load->current), 6.0 / (1 + 10 + 10), 1e-9);
  const WirePoint grip{c.rheostat->x, c.rheostat->y - 20};
  Press(grip);
  EXPECT_EQ(s.mouse.slider_drag, 1);
  EXPECT_EQ(host.cursor, SceneCursor::kDefault);
  Move({grip.x + 19, grip.y});
  EXPECT_DOUBLE_EQ(c.rheostat->slider_position, 0.69);
  EXPECT_NEAR(std::fabs(c.load->current), 6.0 / (1 + 10 + 20 * 0.69), 1e-9);
  Move({grip.x - 300, grip.y});  // stops at the end
  EXPECT_EQ(c.rheostat->slider_position, 0);
  EXPECT_NEAR(std::fabs(c.load->current), 6.0 / 11, 1e-9);
  Release({grip.x - 300, grip.y});
  EXPECT_EQ(s.mouse.slider_drag, 0);
  Move({grip.x + 100, grip.y}, false);
  EXPECT_EQ(c.rheostat->slider_position, 0);
  // The hand shows over the slider where it now stands.
  Move({c.rheostat->x - 46, grip.y}, false);
  EXPECT_EQ(host.cursor, SceneCursor::kHandPoint);
  Move(At(c.load->node_a), false);
  EXPECT_EQ(host.cursor, SceneCursor::kCross);
}

TEST_F(Mouse, AWireBeingDrawnKeepsItsEndsWhileTheSliderMoves) {
  const SliderCircuit c = BuildSliderCircuit(b);
  rig.Start();
  const int wires = UsedCount(s.wire_table);
  Click(At(c.apart->node_a));
  ASSERT_EQ(s.mouse.wire_in_progress, 1);
  const WirePoint grip{c.rheostat->x, c.rheostat->y - 20};
  Press(grip);
  Move({grip.x + 30, grip.y});
  Move({grip.x + 40, grip.y});
  Release({grip.x + 40, grip.y});
  EXPECT_EQ(s.mouse.wire_in_progress, 1);
  rig.player.doing();  // a resize's step meanwhile
  Click(At(c.load->node_b));
  ASSERT_EQ(UsedCount(s.wire_table), wires + 1);
  const WIRE_REC& w = s.wire_table[size_t(wires)];
  EXPECT_EQ(w.end_a_id, c.apart->node_a);
  EXPECT_EQ(w.end_b_id, c.load->node_b);
  EXPECT_EQ(w.wire_kind, kStraightWire);
}

TEST_F(Mouse, TheWirePoolWarnsFromItsLastTwoSlots) {
  PART_REC& r = Place(b.Part(kResistor, 5), 300, 300);
  PART_REC& other = Place(b.Part(kResistor, 5), 500, 300);
  rig.Start();
  for (int w = 0; w < 497; ++w) b.Wire(r.node_a, r.node_b);
  const auto wire_between = [&] {
    Click(At(r.node_a));
    Click(At(other.node_a));
  };
  wire_between();
  EXPECT_TRUE(rig.ui.messages.empty());
  EXPECT_EQ(UsedCount(s.wire_table), 498);
  // Slots 498 and 499 are still used, after the message; also a press
  // beside every terminal reaches the wire step and hears it.
  Click({700, 600});
  EXPECT_EQ(rig.ui.messages.size(), 1u);
  wire_between();
  wire_between();
  EXPECT_EQ(UsedCount(s.wire_table), 500);
  const size_t heard = rig.ui.messages.size();
  EXPECT_EQ(rig.ui.messages.back().text, "实验室中的导线已经用完了。");
  Click(At(r.node_a));
  EXPECT_EQ(s.mouse.wire_in_progress, 0);
  EXPECT_EQ(rig.ui.messages.size(), heard + 1);
}

TEST_F(Mouse, PicksFollowTheTablesOrder) {
  PART_REC& first = Place(b.Part(kResistor, 5), 300, 300);
  Place(b.Part(kResistor, 5), 300, 300);
  PART_REC& coil = Place(b.Part(kCoilAndMagnet, 5), 600, 300);
  coil.value[3] = 150;
  rig.Start();
  EXPECT_EQ(mouse.find_obj_to_move(305, 302), kResistor);
  EXPECT_EQ(s.mouse.picked_index, 0);
  EXPECT_EQ(s.mouse.grab_offset.x, 5);
  EXPECT_EQ(s.mouse.grab_offset.y, 2);
  // A machine before any other component, the coil only when nothing else is there.
  PART_REC& machine = Place(b.Part(kAcGenerator, 2), 310, 300);
  Place(b.Part(kResistor, 5), 600, 300);
  update_terminal_geometry(s);
  EXPECT_EQ(mouse.find_obj_to_move(305, 302), kAcGenerator);
  EXPECT_EQ(s.mouse.picked_index, 3);
  EXPECT_EQ(mouse.find_obj_to_move(600, 300), kResistor);
  EXPECT_EQ(s.mouse.picked_index, 4);
  EXPECT_EQ(mouse.find_obj_to_move(600, 300 - 40), kCoilAndMagnet);
  // Boxes are strict: the box's edge is outside.
  const Offset h = first.half_size[0];
  machine.orientation = 0;  // the machine and everything after it go
  EXPECT_EQ(mouse.find_obj_to_move(300 + h.dx, 300), 0);
  EXPECT_EQ(mouse.find_obj_to_move(300 + h.dx - 1, 300), kResistor);
  // A note lies over everything.
  NOTE_REC& note = s.note_table[0];
  note.in_use = 1;
  note.x = 290;
  note.y = 290;
  note.width = 40;
  note.height = 20;
  EXPECT_EQ(mouse.find_obj_to_move(300, 300), kSelectNote);
  EXPECT_EQ(s.mouse.grab_offset.x, 10);
}

TEST_F(Mouse, DraggingMovesTheObjectAndItsOutlineComesAndGoesCleanly) {
  PART_REC& r = Place(b.Part(kResistor, 5), 300, 300);
  PART_REC& cell = Place(b.Part(kDryCell, 0.1, 1.5), 300, 500);
  b.Wire(cell.node_b, r.node_b);
  b.Wire(r.node_a, cell.node_a);
  rig.Start();
  Press({303, 302});
  EXPECT_EQ(s.mouse.picked_kind, kResistor);
  EXPECT_EQ(s.mouse.dragging, 1);
  const gfx::Bitmap pressed = rig.surface;
  Move({400, 200});
  EXPECT_FALSE(SamePixels(rig.surface, pressed));
  Move({303, 302});
  EXPECT_TRUE(SamePixels(rig.surface, pressed));
  Move({500, 250});
  Release({500, 250});
  EXPECT_EQ(r.x, 497);
  EXPECT_EQ(r.y, 248);
  EXPECT_EQ(s.mouse.dragging, 0);
  // The wires follow their terminals.
  WirePoint end;
  ASSERT_TRUE(wire_end_position(s, 0, true, end));
  EXPECT_EQ(end.x, 497 + r.pin_b[0].dx);
  // Dropped beyond the picture's left edge: just inside it.
  Press({497, 248});
  Release({0, 100});
  EXPECT_EQ(r.x, 10);
  EXPECT_EQ(r.y, 100);
  Press({10, 100});
  Release({rig.surface.Width() + 50, rig.surface.Height()});
  EXPECT_EQ(r.x, rig.surface.Width() - 10);
  EXPECT_EQ(r.y, rig.surface.Height() - 10);
}

TEST_F(Mouse, WiresArePickedByBendAndBody) {
  PART_REC& a = Place(b.Part(kResistor, 5), 200, 200);
  PART_REC& c = Place(b.Part(kResistor, 5), 600, 200);
  WIRE_REC& w = Bend(b.Wire(a.node_b, c.node_a), {{400, 300}});
  rig.Start();
  const WirePoint a_end = At(a.node_b);
  // One pixel beside the first segment: selected, red, not dragged.
  const int x = (a_end.x + 400) / 2, y = (a_end.y + 300) / 2;
  Press({x + 1, y});
  EXPECT_EQ(s.mouse.wire_selected, 1);
  EXPECT_EQ(s.mouse.selected_wire, 0);
  EXPECT_EQ(s.mouse.picked_kind, -1);
  EXPECT_EQ(s.mouse.dragging, 0);
  EXPECT_EQ(rig.surface.Pixel(x, y), gfx::clRed);
  Release({x + 1, y});
  // Within 8 pixels of the bend: the bend follows the pointer exactly.
  Press({408, 292});
  EXPECT_EQ(s.mouse.dragging, 1);
  EXPECT_EQ(s.mouse.picked_index, 0);
  Move({420, 350});
  EXPECT_EQ(w.points[0].x, 420);
  EXPECT_EQ(w.points[0].y, 350);
  Release({430, 360});
  EXPECT_EQ(w.points[0].x, 420);
  EXPECT_EQ(w.points[0].y, 350);
  EXPECT_EQ(mouse.find_obj_to_move(420 + 9, 350), 0);
  // A curved wire is hit between its curve and its corners: with one bend
  // repeated the curve passes the bend's x at 3/4 of the way down to it
  // (y 350), so just below it is inside and between the ends' chord and
  // the curve is not.
  w.wire_kind = kCurvedWire;
  w.points[0] = {400, 400};
  ASSERT_EQ(a_end.y, 200);
  EXPECT_TRUE(WireBodyHit(s, 0, 400, 375));
  EXPECT_FALSE(WireBodyHit(s, 0, 400, 330));
  EXPECT_FALSE(WireBodyHit(s, 0, 400, 420));
  EXPECT_FALSE(WireBodyHit(s, 0, 400, 150));
}

TEST_F(Mouse, RightReleasesOpenTheMenusWithThePick) {
  PART_REC& r = Place(b.Part(kResistor, 5), 300, 300);
  PART_REC& other = Place(b.Part(kResistor, 5), 600, 300);
  b.Wire(r.node_b, other.node_a);
  BLACK_BOX_REC& box = s.black_box_table[0];
  box = {1, 100, 500, 100, 60, 0, "pw"};
  rig.Start();
  Click({300, 302}, SceneButton::kRight);
  EXPECT_EQ(host.scene_menus, 1);
  EXPECT_EQ(s.mouse.picked_kind, kResistor);
  EXPECT_EQ(s.mouse.picked_index, 0);
  EXPECT_EQ(s.mouse.left_down, 0);
  Click({450, 300}, SceneButton::kRight);
  EXPECT_EQ(host.scene_menus, 2);
  EXPECT_EQ(s.mouse.wire_selected, 1);
  EXPECT_EQ(s.mouse.picked_kind, 0);
  // What a closed box covers cannot be touched; its own menu opens on it.
  Place(b.Part(kResistor, 5), 150, 530);
  update_terminal_geometry(s);
  Press({150, 530});
  EXPECT_EQ(s.mouse.picked_kind, 0);
  EXPECT_EQ(s.mouse.dragging, 0);
  Click({150, 530}, SceneButton::kRight);
  EXPECT_EQ(host.box_menus, 1);
  EXPECT_EQ(host.scene_menus, 2);
  EXPECT_EQ(s.mouse.picked_kind, kSelectBlackBox);
  EXPECT_EQ(s.mouse.picked_index, 0);
}

TEST_F(Mouse, TheMultimetersSelectorStepsWithEitherButton) {
  PART_REC& meter = Place(b.Part(kMultimeter, 1e8), 400, 300);
  rig.Start();
  const WirePoint knob{meter.x - 10, meter.y + 80};
  for (int k = 1; k <= 8; ++k) {
    Click(knob, SceneButton::kRight);
    EXPECT_EQ(meter.value[3], k % 8) << k;
  }
  EXPECT_EQ(host.scene_menus, 0);
  Click(knob);
  EXPECT_EQ(meter.value[3], 7);
  Click(knob);
  EXPECT_EQ(meter.value[3], 6);
}

TEST_F(Mouse, MagnetAndGaugeDragsStopAtTheirEnds) {
  PART_REC& coil = CoilOnGalvanometer(b, 300, 300);
  PART_REC& meter = s.part_table[1];
  PART_REC& gauge = Place(b.Part(kWaterLevelGauge, 1), 800, 300);
  gauge.value[3] = 30;
  gauge.value[4] = 20;
  rig.Start();
  Press({290, 200});
  ASSERT_EQ(s.mouse.magnet_drag, 1);
  Move({290, 190});
  EXPECT_EQ(coil.value[3], 160);
  EXPECT_DOUBLE_EQ(coil.value[1], -0.05);
  EXPECT_GT(std::fabs(meter.current), 1e-6);  // solved at once: the induced voltage drives the meter
  Move({290, 100});
  EXPECT_EQ(coil.value[3], 195);
  Move({290, 400});
  EXPECT_EQ(coil.value[3], 120);
  Release({290, 400});

  Press({800, 320});
  ASSERT_EQ(s.mouse.level_drag, 1);
  Move({800, 500});
  EXPECT_EQ(gauge.value[4], 68);
  EXPECT_EQ(gauge.open, 1);
  Move({800, 320});
  EXPECT_EQ(gauge.value[4], 20);
  EXPECT_EQ(gauge.open, 0);
  Move({800, 100});
  EXPECT_EQ(gauge.value[4], -38);
  Release({800, 100});
  Move({780, 300 - 38}, false);
  EXPECT_EQ(host.cursor, SceneCursor::kSizeNS);
}

// A level dragged with its release lost (the button let go outside the
// window) stays dragged, and any move would carry it on; the next press,
// with either button and on nothing, ends the drag first.
TEST_F(Mouse, APressEndsALevelDragWhoseReleaseWasLost) {
  PART_REC& gauge = Place(b.Part(kWaterLevelGauge, 1), 800, 300);
  gauge.value[3] = 30;
  gauge.value[4] = 20;
  rig.Start();
  for (const SceneButton button : {SceneButton::kLeft, SceneButton::kRight}) {
    SCOPED_TRACE(button == SceneButton::kLeft ? "left" : "right");
    gauge.value[4] = 20;
    Press({800, 320});
    ASSERT_EQ(s.mouse.level_drag, 1);
    Move({800, 330});
    ASSERT_EQ(gauge.value[4], 30);
    Press({100, 500}, button);
    EXPECT_EQ(s.mouse.level_drag, 0);
    Move({800, 400}, button == SceneButton::kLeft);
    EXPECT_EQ(gauge.value[4], 30);
    Release({800, 400}, button);
  }
}

TEST_F(Mouse, GraphWindowButtonsAndOrigin) {
  GRAPH_WINDOW_REC& g = s.graph_window_table[0];
  g.in_use = 1;
  g.x = 400;
  g.y = 300;
  s.graph_bitmaps[0] = rig.maker.Blank(240, 240);
  rig.Start();
  s.allbl.bl.Edit(0)->value = "12";
  g.elapsed = 3;
  Click({400 + 30, 300 - 115});  // record
  EXPECT_EQ(g.state, 1);
  EXPECT_EQ(s.allbl.bl[0].value, "0");
  EXPECT_EQ(g.elapsed, 0);
  Click({400 + 60, 300 - 115});  // stop
  EXPECT_EQ(g.state, 2);
  Click({400 + 90, 300 - 100});  // below the strip of buttons
  EXPECT_EQ(g.state, 2);
  Click({400 + 90, 300 - 120 + 17});  // clear, on the strip's last row
  EXPECT_EQ(g.state, 3);
  Move({400 + 90, 300 - 115}, false);
  EXPECT_EQ(host.cursor, SceneCursor::kHandPoint);
  // The origin follows the pointer while the left button is held.
  Press({400 - 60, 300 + 60});
  ASSERT_TRUE(s.mouse.graph_origin_drag);
  Move({400 - 50, 300 + 65});
  EXPECT_EQ(g.origin_dx, -50);
  EXPECT_EQ(g.origin_dy, 65);
  Move({400 - 40, 300 + 70}, false);
  EXPECT_EQ(g.origin_dx, -50);
}

// A window of any size is drawn with its top-left corner at (x - 120, y - 120);
// its buttons and its origin are hit where they are drawn.
TEST_F(Mouse, GraphWindowButtonsAreHitWhereTheyAreDrawnWhateverTheSize) {
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{300, 200}, Case{240, 240}, Case{160, 320}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    clear_scene(s);
    GRAPH_WINDOW_REC& g = s.graph_window_table[0];
    g.in_use = 1;
    g.x = 400;
    g.y = 300;
    g.state = 2;
    s.graph_bitmaps[0] = rig.maker.Blank(c.w, c.h);
    rig.Start();
    // 记录 spans W-100 to W-72 of the top 17 rows, drawn from (280, 180).
    const int right = 280 + c.w;
    Click({right - 110, 185});  // left of it: nothing
    EXPECT_EQ(g.state, 2);
    Click({right - 86, 180 + 20});  // below it: nothing
    EXPECT_EQ(g.state, 2);
    Click({right - 86, 185});
    EXPECT_EQ(g.state, 1);
    Click({right - 54, 185});
    EXPECT_EQ(g.state, 2);
    Click({right - 22, 197});
    EXPECT_EQ(g.state, 3);
    // The origin, 60 left of and below the bitmap's centre.
    Press({280 + c.w / 2 - 60, 180 + c.h / 2 + 60});
    EXPECT_TRUE(s.mouse.graph_origin_drag);
    Release({280 + c.w / 2 - 60, 180 + c.h / 2 + 60});
  }
}

// ---- rotation ---------------------------------------------------------------------

TEST_F(Mouse, FourQuarterTurnsGiveBackThePictureBitForBit) {
  for (const auto& [kind, turns, orientations] :
       {std::tuple{int(kResistor), 4, std::vector<int>{3, 5, 7, 1}},
        std::tuple{int(kLeadOutLine), 4, std::vector<int>{3, 5, 7, 1}},
        std::tuple{int(kAccumulator), 2, std::vector<int>{3, 1}}}) {
    SCOPED_TRACE(kind);
    clear_scene(s);
    SceneBuilder fresh(s);
    Place(fresh.Part(kind, 1, 2), 400, 300);
    rig.Start();
    s.mouse.picked_kind = kind;
    s.mouse.picked_index = 0;
    const gfx::Bitmap start = *BitmapOf(s.part_bitmaps[0].get());
    for (int t = 0; t < turns; ++t) {
      rig.P().N4Click();
      EXPECT_EQ(s.part_table[0].orientation, orientations[size_t(t)]);
      const gfx::Bitmap& now = *BitmapOf(s.part_bitmaps[0].get());
      if (t + 1 < turns) { EXPECT_FALSE(SamePixels(now, start)) << t; }
      // The picture turned in place is the one a fresh build gives.
      gfx::Bitmap built = now;
      rig.P().make_fact_two_obj_pic(0);
      EXPECT_TRUE(SamePixels(*BitmapOf(s.part_bitmaps[0].get()), built)) << t;
    }
    EXPECT_TRUE(SamePixels(*BitmapOf(s.part_bitmaps[0].get()), start));
  }
}

TEST_F(Mouse, RotatingWithNothingPickedDoesNothingAtAll) {
  PART_REC& r = Place(b.Part(kResistor, 5), 300, 300);
  rig.Start();
  s.mouse.picked_kind = kResistor;
  s.mouse.picked_index = -1;
  rig.surface.SetPixel(5, 5, gfx::clRed);
  rig.P().N4Click();
  EXPECT_EQ(r.orientation, 1);
  EXPECT_EQ(rig.surface.Pixel(5, 5), gfx::clRed);
  // A meter has no turn: redrawn, unchanged.
  PART_REC& meter = Place(b.Part(kVoltmeter, 1e8), 600, 300);
  s.mouse.picked_kind = kVoltmeter;
  s.mouse.picked_index = 1;
  rig.P().N4Click();
  EXPECT_EQ(meter.orientation, 1);
  EXPECT_EQ(rig.surface.Pixel(5, 5), gfx::clWhite);
}

}  // namespace
}  // namespace volt::testing
