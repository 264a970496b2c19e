// What the drawing pass decides: fuses blow, bulbs burn out, relays pull
// in, diodes switch (with their nested steps bounded), devices move on the
// clock, and the multimeter's needle on every range.
#include <cmath>
#include <numbers>

#include "classic/circuit/draw/tests/rig.h"
#include "classic/circuit/model/devices.h"
#include "classic/circuit/model/readouts.h"

namespace volt::testing {
namespace {

// A supply of `volts` (no internal resistance) and a resistor in a loop
// with the part.
struct Loop {
  PART_REC* supply;
  PART_REC* load;
};

Loop Around(SceneBuilder& b, PART_REC& part, double volts, double ohms) {
  PART_REC& supply = b.Part(kPowerSupply, 0, volts);
  PART_REC& load = b.Part(kResistor, ohms);
  b.Wire(supply.node_b, part.node_a);
  b.Wire(part.node_b, load.node_a);
  b.Wire(load.node_b, supply.node_a);
  return {&supply, &load};
}

TEST(DrawingDecides, FuseBlowsAboveItsCurrentWithOneSoundAndASecondStep) {
  for (const auto& [volts, blows] : {std::pair{1.9, false}, {2.2, true}}) {
    Rig rig;
    SceneBuilder b(rig.S());
    PART_REC& fuse = b.Part(kFuse, 0);
    fuse.value[2] = 1;
    Around(b, fuse, volts, 2);
    rig.Start();
    EXPECT_EQ(fuse.open, blows ? 1 : 0) << volts;
    EXPECT_EQ(rig.player.step_request, blows ? 1 : 0);
    EXPECT_EQ(rig.ui.sounds, blows ? std::vector<std::string>{rig.player.fuse_sound_path} : std::vector<std::string>{});
    EXPECT_NEAR(std::fabs(fuse.current), volts / 2, 1e-9);  // the blown state shows one step later
    rig.player.doing();
    EXPECT_LT(std::fabs(fuse.current), blows ? 1e-12 : 10);
    EXPECT_EQ(rig.ui.sounds.size(), blows ? 1u : 0u);
  }
}

TEST(DrawingDecides, BulbBurnsOutAndShowsItsBurntPicture) {
  Rig rig;
  SceneBuilder b(rig.S());
  PART_REC& bulb = Place(b.Bulb(3, 12), 300, 300);
  bulb.value[2] = 0.6;
  Around(b, bulb, 12, 0.1);
  rig.Start();
  EXPECT_EQ(bulb.open, 1);
  EXPECT_EQ(rig.player.step_request, 1);
  EXPECT_EQ(BulbPicture(bulb), 11);
  // The picture drawn in the bulb's box is the burnt one.
  const gfx::Bitmap& burnt = rig.P().BulbImage(11);
  rig.player.doing();
  const int left = bulb.x - 34 + 16, top = bulb.y - 30 + 6;
  int same = 0;
  for (int y = 0; y < burnt.Height(); ++y)
    for (int x = 0; x < burnt.Width(); ++x)
      if (burnt.Pixel(x, y) != gfx::clWhite) same += rig.surface.Pixel(left + x, top + y) == burnt.Pixel(x, y);
  EXPECT_GT(same, 500);
}

TEST(DrawingDecides, RelayContactFollowsItsCoilOneStepLater) {
  Rig rig;
  SceneBuilder b(rig.S());
  RELAY_REC& relay = b.Relay(10, 0.1);
  relay.x = 300;
  relay.y = 300;
  // The coil on a supply; a lamp on a second supply through the contact.
  PART_REC& coil_supply = b.Part(kPowerSupply, 0, 1.5);
  b.Wire(coil_supply.node_b, relay.terminal[0].id);
  b.Wire(relay.terminal[1].id, coil_supply.node_a);
  PART_REC& lamp_supply = b.Part(kPowerSupply, 0, 6);
  PART_REC& lamp = b.Part(kResistor, 12);
  b.Wire(lamp_supply.node_b, relay.terminal[2].id);
  b.Wire(relay.terminal[3].id, lamp.node_a);
  b.Wire(lamp.node_b, lamp_supply.node_a);
  rig.Start();
  EXPECT_EQ(relay.pulled_in, 1);
  EXPECT_EQ(rig.player.step_request, 1);
  EXPECT_LT(std::fabs(lamp.current), 1e-12);
  rig.player.doing();
  EXPECT_NEAR(lamp.current, 0.5, 1e-9);
  EXPECT_EQ(rig.player.step_request, 0);
  // With the coil's supply gone below the pull-in current it lets go.
  coil_supply.value[1] = 0.5;
  rig.player.doing();
  EXPECT_EQ(relay.pulled_in, 0);
  EXPECT_EQ(rig.player.step_request, 1);
}

TEST(DrawingDecides, DiodeBlocksAgainstItsCurrentAtOnce) {
  Rig rig;
  SceneBuilder b(rig.S());
  PART_REC& diode = b.Part(kDiode, 0.5);
  PART_REC& supply = *Around(b, diode, -3, 10).supply;
  rig.Start();
  // The nested step already solved without the diode's conduction.
  EXPECT_EQ(diode.open, 1);
  EXPECT_LT(std::fabs(diode.current), 1e-12);
  EXPECT_EQ(rig.player.step_request, 0);
  supply.value[1] = 3;
  rig.player.doing();
  EXPECT_EQ(diode.open, 0);
  EXPECT_NEAR(diode.current, 3 / 10.5, 1e-9);
}

// Counts the passes; each diode change runs one nested.
class CountingHost : public PaintingHost {
 public:
  void DrawScene() override {
    ++passes;
    PaintingHost::DrawScene();
  }
  int passes = 0;
};

TEST(DrawingDecides, DiodeThatKeepsSwitchingNestsOnlySoDeep) {
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  CountingHost host;
  BitmapPictureMaker maker;
  VoltPlayer player(host, maker);
  gfx::Bitmap surface(400, 300);
  host.AttachPainter(player, &surface);
  // A damaged file gives the diode the branch id of a resistor fed by a
  // second source: the diode reads that resistor's current, which its own
  // conduction reverses, so it would switch for ever.
  SceneBuilder b(player.Scene());
  PART_REC& diode = b.Part(kDiode, 1);
  PART_REC& shared = b.Part(kResistor, 1);
  PART_REC& feed = b.Part(kPowerSupply, 1, 1);
  PART_REC& counter = b.Part(kPowerSupply, 0, 3);
  b.Wire(feed.node_b, shared.node_a);
  b.Wire(shared.node_b, feed.node_a);
  b.Wire(counter.node_b, diode.node_a);
  b.Wire(diode.node_b, shared.node_b);
  b.Wire(shared.node_a, counter.node_a);
  diode.own_id = shared.own_id;
  update_terminal_geometry(player.Scene());
  player.doing();
  EXPECT_EQ(host.passes, VoltPainter::kMaxNestedPasses);
  EXPECT_EQ(player.step_request, 1);  // the change left for the next tick
}

TEST(DrawingMoves, RodAndGeneratorOnTheInjectedClock) {
  Rig rig;
  SceneBuilder b(rig.S());
  PART_REC& rod = Place(b.Part(kRodOnRails, 2), 300, 200);
  rod.value[3] = 200;
  rod.value[5] = 100;
  PART_REC& ac = Place(b.Part(kAcGenerator, 2), 600, 300);
  ac.value[3] = 2 * std::numbers::pi - 0.01;
  ac.value[5] = 1;
  rig.now = 0;
  rig.Start();
  EXPECT_EQ(rod.value[3], 200);
  rig.now = 100;
  rig.P().Draw_obj();
  EXPECT_EQ(rod.value[3], 220);
  EXPECT_EQ(ac.value[3], 0.0);  // 100 ms at 0.8 rad/s carries it past a full turn
  rig.now = 150;
  rig.P().Draw_obj();
  EXPECT_EQ(rod.value[3], 220);
  EXPECT_NEAR(ac.value[3], 50 * 0.04 * 0.02, 1e-12);
  rig.now = 200;
  rig.P().Draw_obj();
  EXPECT_EQ(rod.value[3], 5);  // 240 is past the rails' end
}

TEST(DrawingMoves, RodInAFieldReadsItsVoltageCurrentAndForce) {
  Rig rig;
  SceneBuilder b(rig.S());
  PART_REC& rod = Place(b.Part(kRodOnRails, 2), 300, 200);
  rod.value[3] = 100;
  rod.value[4] = 1;    // B, tesla
  rod.value[5] = 2;    // v, metres per second
  rod.value[6] = 0.5;  // L, metres
  rod.show_value = 3;
  b.Wire(rod.node_a, rod.node_b);
  ShownLog shown;
  rig.player.shown = &shown;
  rig.Start();
  EXPECT_DOUBLE_EQ(rod.value[1], -1);
  EXPECT_NEAR(std::fabs(rod.current), 0.5, 1e-12);
  EXPECT_NEAR(std::fabs(RodForce(rod)), 0.25, 1e-12);
  EXPECT_EQ(shown.texts, (std::vector<std::string>{"金属杆的速度 = 2 米/秒", "金属杆受到的安培力 = -0.25 牛顿"}));
}

// The multimeter across a 148 ohm resistor and a 1.5 V cell; each turn of
// the selector runs a step. The expected needle comes from the loop
// equation I = (E_meter + E_cell) / (R_meter + R).
TEST(DrawingMoves, EightTurnsOfTheMultimeterComeBackWithTheRightNeedle) {
  Rig rig(900, 700);
  SceneBuilder b(rig.S());
  PART_REC& meter = Place(b.Part(kMultimeter, 0), 300, 300);
  PART_REC& cell = b.Part(kDryCell, 0, 1.5);
  PART_REC& r = b.Part(kResistor, 148);
  b.Wire(meter.node_b, cell.node_a);
  b.Wire(cell.node_b, r.node_a);
  b.Wire(r.node_b, meter.node_a);
  ShownLog shown;
  rig.player.shown = &shown;
  rig.Start();
  struct Range {
    double r, e, per_volt, per_amp;  // deflection = per_volt (pa - pb) + per_amp I
  };
  const Range ranges[8] = {{148, 1, 0, 148 * 90}, {14.8, 1, 0, 14.8 * 90}, {1e-50, 0, 0, 900}, {1e8, 0, 9, 0},
                           {1e8, 0, 1.8, 0},      {1e8, 0, 0.36, 0},       {1e14, 0, 0, 0},   {1480, 1, 0, 1480 * 90}};
  for (int turn = 0; turn <= 8; ++turn) {
    const int m = turn % 8;
    if (turn > 0) {
      TurnMultimeterSelector(meter, +1);
      rig.player.doing();
    }
    const Range& range = ranges[m];
    const double i = (range.e + 1.5) / (range.r + 148);
    const double deflection = m == 6 ? 0 : range.per_volt * (i * range.r - range.e) + range.per_amp * i;
    ASSERT_EQ(shown.meters.size(), 1u);
    EXPECT_NEAR(*shown.meters[0].angle, std::clamp(135 - deflection, 40.0, 140.0), 1e-6) << "position " << m;
  }
  EXPECT_EQ(meter.value[3], 0);
}

}  // namespace
}  // namespace volt::testing
