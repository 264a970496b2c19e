// Whole scenes drawn offscreen against images we made and checked.
#include "classic/circuit/draw/tests/rig.h"

namespace volt::testing {
namespace {

// Both images come from the one surface, so the first has to be compared before N2Click redraws it
// in the other view.
TEST(SceneImages, ClassroomCircuitInBothViews) {
  Rig rig;
  BuildClassroom(rig.S());
  rig.Start();
  ExpectGolden(rig.surface, "classroom_pictures");
  rig.P().N2Click();
  ExpectGolden(rig.surface, "classroom_symbols");
}

TEST(SceneImages, ResistorInFourOrientations) {
  // The canvas size is part of the golden: ExpectGolden gives up on a different width or height
  // before it looks at a pixel.
  Rig rig(680, 320);
  BuildTurnedResistors(rig.S());
  rig.Start();
  ExpectGolden(rig.surface, "resistors_turned_pictures");
  rig.P().N2Click();
  ExpectGolden(rig.surface, "resistors_turned_symbols");
}

TEST(SceneImages, AccumulatorsTurnOver) {
  Rig rig(560, 300);
  SceneBuilder b(rig.S());
  for (int k = 0; k < 2; ++k) {
    // k = 0 builds at x 100 in orientation 1, k = 1 at x 360 in orientation 3; the resistor keeps
    // 3 in both.
    PART_REC& one = Place(b.Part(kAccumulator, 0.05, 2), 100 + 260 * k, 90, 1 + 2 * k);
    PART_REC& pack = Place(b.Part(kAccumulatorPack, 0.15, 6), 100 + 260 * k, 210, 1 + 2 * k);
    pack.value[3] = 3;
    pack.value[4] = 0.05;
    PART_REC& lamp = Place(b.Part(kResistor, 20), 230 + 260 * k, 150, 3);
    // One loop in which both sources have node_b towards the resistor, so they work against each
    // other.
    b.Wire(one.node_b, lamp.node_b);
    b.Wire(lamp.node_a, pack.node_b);
    b.Wire(pack.node_a, one.node_a);
  }
  rig.Start();
  ExpectGolden(rig.surface, "accumulators_turned");
}

// The dual-range voltmeter on its 3 V range across 0 V, 3 V and -1 V.
TEST(SceneImages, DualVoltmeterNeedles) {
  Rig rig(560, 260);
  SceneBuilder b(rig.S());
  for (int k = 0; k < 3; ++k) {
    const double volts[] = {0, 3, -1};
    // With 0 ohms inside, the meter gets the full voltage whatever it draws.
    PART_REC& supply = Place(b.Part(kPowerSupply, 0, volts[k]), 90 + 180 * k, 70);
    supply.show_value = 1;
    DUAL_METER_REC& meter = b.DualVoltmeter();
    meter.x = 90 + 180 * k;
    meter.y = 180;
    b.Wire(supply.node_b, meter.terminal[1].id);
    b.Wire(meter.terminal[0].id, supply.node_a);
  }
  ShownLog shown;
  // Attached before Start, whose step fills the log: one entry for each meter, in the order built.
  rig.player.shown = &shown;
  rig.Start();
  ExpectGolden(rig.surface, "dual_voltmeter_needles");
  ASSERT_EQ(shown.meters.size(), 3u);
  EXPECT_NEAR(*shown.meters[0].angle, 143.664, 1e-9);
  // 3 V swings the needle 107.328 degrees down from its zero at 143.664, or 35.776 a volt. At that
  // rate -1 V would reach 179.44, but the needle stops at 150.
  EXPECT_NEAR(*shown.meters[1].angle, 36.336, 1e-6);
  EXPECT_EQ(*shown.meters[2].angle, 150);
}

TEST(SceneImages, ChemistryNotes) {
  Rig rig(420, 300);
  NOTE_REC& note = rig.S().note_table[0];
  note.in_use = 1;
  note.x = 20;
  note.y = 20;
  note.colour = Rgb(0, 0, 0);
  note.font_height = -21;
  note.font_size = 16;
  note.font_name = "宋体";
  note.lines = {"H2O  (NH4)2SO4", "SO42-  Fe3+", "2H2+O2═点燃 2H2O", "CaCO3═高温 CaO+CO2", "C12 a + b 2H2 ═"};
  rig.Start();
  ExpectGolden(rig.surface, "chemistry_notes");
}

TEST(SceneImages, DefaultGraphWindow) {
  Rig rig(300, 300);
  GRAPH_WINDOW_REC& g = rig.S().graph_window_table[0];
  g.in_use = 1;
  g.x = 150;
  g.y = 150;
  // The bitmap must be in its slot before GraphWindowRead(0); it is compared itself, not the rig's
  // surface, so Start isn't needed.
  rig.S().graph_bitmaps[0] = rig.maker.Blank(240, 240);
  rig.host.GraphWindowRead(0);
  ExpectGolden(*BitmapOf(rig.S().graph_bitmaps[0].get()), "graph_window_default");
}

TEST(SceneImages, ElectromagneticDevices) {
  Rig rig(1260, 720);
  BuildDevices(rig.S());
  rig.Start();
  ExpectGolden(rig.surface, "devices");
}

TEST(SceneImages, Meters) {
  Rig rig(1260, 700);
  BuildMeters(rig.S());
  ShownLog shown;
  rig.player.shown = &shown;
  rig.Start();
  ExpectGolden(rig.surface, "meters");
}

TEST(SceneImages, SwitchesLampsAndInstrumentsInBothViews) {
  Rig rig(1200, 660);
  BuildParts(rig.S());
  rig.Start();
  ExpectGolden(rig.surface, "parts_pictures");
  // Reached even if the first image differs, since a failed ASSERT leaves only ExpectGolden.
  rig.P().N2Click();
  ExpectGolden(rig.surface, "parts_symbols");
}

}  // namespace
}  // namespace volt::testing
