#include "thermal/partitions/pole.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "thermal/vessels/tests/fixture.h"

namespace thermal {
namespace {

using namespace thermal::testing;

gfx::Bitmap RodPicture(bool upright) {
  return upright ? Picture(7, 60, gfx::clNavy) : Picture(60, 7, gfx::clNavy);
}

// Pistons to join: three in an upright cylinder (u0 at the bottom), one in
// a second upright cylinder, two level cylinders whose mouths face each
// other 12 pixels off one axis, and a mercury column.
struct World {
  World() {
    AddUprightPiston(*up, 500, 0.1).name = "u0";
    AddUprightPiston(*up, 400, 0.1).name = "u1";
    AddUprightPiston(*up, 300, 0.1).name = "u2";
    LinkCylinder(*up);
    AddUprightPiston(*other_up, 400, 0.1).name = "v0";
    other_up->MoveBy(400, 0);
    AddLevelPiston(*left, 610, 600, 116, 0.1).name = "l0";
    AddLevelPiston(*right, 890, 900, 128, 0.1).name = "r0";
    AddColumn(*tube, 10, 20).name = "hg";
  }
  Compart* Get(const std::string& name) {
    for (Cmpnt* v :
         {static_cast<Cmpnt*>(up.get()), static_cast<Cmpnt*>(other_up.get()), static_cast<Cmpnt*>(left.get()),
          static_cast<Cmpnt*>(right.get()), static_cast<Cmpnt*>(tube.get())}) {
      for (const auto& p : v->partitions) {
        if (p->name == name) return p.get();
      }
    }
    return nullptr;
  }
  Piston& P(const std::string& name) { return static_cast<Piston&>(*Get(name)); }
  std::unique_ptr<Cylinder> up = UprightCylinder();
  std::unique_ptr<Cylinder> other_up = UprightCylinder();
  std::unique_ptr<Cylinder> left = LyingCylinder();  // mouth right at x = 700
  // Mouth left at x = 800, its axis 12 pixels below the left one's.
  std::unique_ptr<Cylinder> right =
      std::make_unique<Cylinder>(Picture(500, 207, gfx::clSilver), 800, 112, 1300, 112);
  std::unique_ptr<GlassWare> tube = Tube(40, true);
  std::vector<std::unique_ptr<Pole>> rods;
  Pole& Join(const std::string& a, const std::string& b) {
    rods.push_back(std::make_unique<Pole>(nullptr, RodPicture(true)));
    EXPECT_TRUE(rods.back()->Attach(Get(a), Get(b))) << a << "-" << b;
    return *rods.back();
  }
};

TEST(PoleAttach, FollowsTheRulesOfSidesOrdersVesselsAndAxes) {
  Bridge elsewhere;
  const struct {
    const char* what;
    const char* p;
    const char* q;
    std::function<void(World&)> before;
    bool attached;
  } cases[] = {
      {"neighbours, lower first", "u0", "u1", {}, true},
      {"neighbours, upper first", "u1", "u0", {}, true},
      {"orders two apart", "u0", "u2", {}, false},
      {"one piston with itself", "u0", "u0", {}, false},
      {"a mercury column", "u2", "hg", {}, false},
      {"a column of another vessel", "hg", "v0", {}, false},
      {"equal orders in one vessel", "u0", "u1", [](World& w) { w.P("u1").order = 0; }, false},
      {"different orders in two vessels", "u1", "v0", {}, false},
      {"not the piston nearest its mouth", "u0", "v0", {}, false},
      {"nearest their mouths, upright", "u2", "v0", [](World& w) { w.P("v0").order = 2; }, true},
      {"upright against level", "v0", "r0", {}, false},
      {"level cylinders facing", "l0", "r0", {}, true},
      {"joined a second time", "u0", "u1", [](World& w) { w.Join("u0", "u1"); }, false},
      {"the same pair reversed", "u1", "u0", [](World& w) { w.Join("u0", "u1"); }, false},
      {"rods on both sides already", "u1", "u0",
       [](World& w) {
         w.Join("u0", "u1");
         w.Join("u1", "u2");
       },
       false},
      {"its side taken by another rod", "u0", "u1", [&](World& w) { w.P("u0").rodB = &elsewhere; }, false},
  };
  for (const auto& c : cases) {
    World w;
    if (c.before) c.before(w);
    Compart* p = w.Get(c.p);
    Compart* q = w.Get(c.q);
    const Bridge* p_sides[] = {p->rodA, p->rodB};
    const Bridge* q_sides[] = {q->rodA, q->rodB};
    const double q_vessel_y = q->vessel->y1;
    Pole rod(nullptr, RodPicture(true));
    EXPECT_EQ(rod.Attach(p, q), c.attached) << c.what;
    if (c.attached) {
      EXPECT_EQ(rod.first, p) << c.what;
      EXPECT_EQ(rod.second, q) << c.what;
      EXPECT_TRUE(p->rodA == &rod || p->rodB == &rod) << c.what;
      EXPECT_TRUE(q->rodA == &rod || q->rodB == &rod) << c.what;
      continue;
    }
    // A refusal changes nothing.
    EXPECT_EQ(rod.first, nullptr) << c.what;
    EXPECT_EQ(p->rodA, p_sides[0]) << c.what;
    EXPECT_EQ(p->rodB, p_sides[1]) << c.what;
    EXPECT_EQ(q->rodA, q_sides[0]) << c.what;
    EXPECT_EQ(q->rodB, q_sides[1]) << c.what;
    EXPECT_EQ(q->vessel->y1, q_vessel_y) << c.what;
  }
}

TEST(PoleAttach, TakesTheSidesTowardEachOtherAndLinesUpTheSecondCylinder) {
  World w;
  Pole& inner = w.Join("u1", "u0");
  EXPECT_EQ(w.P("u1").rodA, &inner);
  EXPECT_EQ(w.P("u0").rodB, &inner);
  EXPECT_EQ(w.P("u0").rodA, nullptr);
  Pole& across = w.Join("l0", "r0");
  // The mouths face each other: both take the rod on their mouth side.
  EXPECT_EQ(w.P("l0").rodB, &across);
  EXPECT_EQ(w.P("r0").rodB, &across);
  // The right cylinder came 12 pixels up onto the left one's axis, with its piston.
  EXPECT_EQ(w.right->y1, 100);
  EXPECT_EQ(w.right->y2, 100);
  EXPECT_EQ(w.P("r0").y1, 116);
  EXPECT_EQ(w.right->x1, 800);
}

TEST(PoleAttach, AFixedPistonFixesTheOther) {
  World w;
  w.P("u1").Fix();
  w.Join("u0", "u1");
  EXPECT_FALSE(w.P("u0").IsFree());
  EXPECT_FALSE(w.P("u1").IsFree());
}

// u0, u1 and u2 joined in a chain over three gases: g0 under u0, g1 and g2
// between the pistons; above u2 the cylinder is open.
struct Chain : World {
  Chain() {
    up->AddGas(IdealGas("g0", 0.02, 300, Moles(2e5, 0.02, 300)));
    up->AddGas(IdealGas("g1", 0.01, 300, Moles(1e5, 0.01, 300)));
    up->AddGas(IdealGas("g2", 0.01, 300, Moles(1e5, 0.01, 300)));
    LinkCylinder(*up);
    lower = &Join("u0", "u1");
    upper = &Join("u1", "u2");
  }
  Air& Gas(size_t i) { return *up->gases[i]; }
  Pole* lower = nullptr;
  Pole* upper = nullptr;
};

TEST(PoleChain, TheGasBeyondIsTheOneOutsideTheWholeChain) {
  Chain c;
  EXPECT_EQ(c.lower->GasBeyond(&c.P("u0")), nullptr);  // above u2: open
  EXPECT_EQ(c.upper->GasBeyond(&c.P("u2")), &c.Gas(0));
  EXPECT_EQ(c.lower->GasBeyond(&c.P("u2")), nullptr);  // not an end of that rod
  World w;
  w.left->AddGas(IdealGas("gl", 0.01, 300, 1));
  w.right->AddGas(IdealGas("gr", 0.01, 300, 1));
  LinkCylinder(*w.left);
  LinkCylinder(*w.right);
  Pole& across = w.Join("l0", "r0");
  EXPECT_EQ(across.GasBeyond(&w.P("l0")), w.right->gases[0].get());
  EXPECT_EQ(across.GasBeyond(&w.P("r0")), w.left->gases[0].get());
}

TEST(PoleChain, TheForceOfTheFarEndActsThroughTheChainWithItsDirection) {
  Chain c;
  // 100 N on 0.1 m²: 1000 Pa. Inward on u2 pushes the chain toward the
  // bottom: for u0 that adds to the pressure on its upper side, so the rod
  // hands back a negative amount to take from it.
  c.P("u2").SetForce(1, 100);
  EXPECT_DOUBLE_EQ(c.lower->ForcePressure(&c.P("u0")), -1000);
  c.P("u2").SetForce(2, 100);
  EXPECT_DOUBLE_EQ(c.lower->ForcePressure(&c.P("u0")), 1000);
  c.P("u2").SetForce(0, 100);
  EXPECT_DOUBLE_EQ(c.lower->ForcePressure(&c.P("u0")), 0);
  // Seen from the other end, u0's inward force pulls u2 down: it takes from
  // the pressure under u2.
  c.P("u0").SetForce(1, 100);
  EXPECT_DOUBLE_EQ(c.upper->ForcePressure(&c.P("u2")), 1000);
}

// Steps until nothing moves any more.
void Settle(Cmpnt& v, int ticks) {
  v.SaveState();
  for (int i = 0; i < ticks; ++i) v.Step();
}

TEST(PoleChain, AForceOnTheOuterPistonBalancesAgainstTheGasUnderTheChain) {
  // Two pistons of 0.1 m² joined over g1, 1000 N inward on the upper one:
  // at rest the gas under them holds the surroundings plus 10000 Pa, and
  // by Boyle's law its volume follows.
  World w;
  w.up->AddGas(IdealGas("g0", 0.01, 300, Moles(2e5, 0.01, 300)));
  w.up->AddGas(IdealGas("g1", 0.005, 300, Moles(1e5, 0.005, 300)));
  w.up->partitions.pop_back();  // no u2
  w.P("u1").neighbourB = nullptr;
  LinkCylinder(*w.up);
  w.Join("u0", "u1");
  w.P("u1").SetForce(1, 1000);
  Settle(*w.up, 3000);
  const double p = 101325 + 10000;
  Air& g0 = *w.up->gases[0];
  EXPECT_NEAR(g0.GetPressure(), p, p * 2e-4);
  EXPECT_NEAR(g0.GetVolume(), 2e5 * 0.01 / p, 1e-5);
  // The gas inside the rigid chain kept its volume, and so did the gap.
  EXPECT_NEAR(w.up->gases[1]->GetVolume(), 0.005, 1e-9);
  EXPECT_DOUBLE_EQ(w.P("u0").y1 - w.P("u1").y1, 100);
  EXPECT_TRUE(w.P("u0").IsFree());
}

TEST(PoleChain, AForceInsideOneVesselBalancesAgainstTheGasBeyondTheChain) {
  // u0 and u1 joined over g1, 100 N inward on u1 (1000 Pa over 0.1 m²), a
  // free u2 above them over g2. At rest u2 holds g2 at the surroundings'
  // pressure, and the chain holds g0 at that plus 1000 Pa: the force pushes
  // the chain toward the bottom, so it adds to what g0 must bear. Boyle's
  // law gives every volume; the gas inside the chain keeps its own.
  World w;
  w.up->AddGas(IdealGas("g0", 0.01, 300, Moles(1.2e5, 0.01, 300)));
  w.up->AddGas(IdealGas("g1", 0.01, 300, Moles(1e5, 0.01, 300)));
  w.up->AddGas(IdealGas("g2", 0.01, 300, Moles(1e5, 0.01, 300)));
  LinkCylinder(*w.up);
  w.Join("u0", "u1");
  w.P("u1").SetForce(1, 100);
  Settle(*w.up, 4000);
  const double p2 = 101325, p0 = p2 + 1000;
  EXPECT_NEAR(w.up->gases[2]->GetPressure(), p2, 0.5);
  EXPECT_NEAR(w.up->gases[0]->GetPressure(), p0, 1.5);
  EXPECT_NEAR(w.up->gases[0]->GetVolume(), 1.2e5 * 0.01 / p0, 2e-7);
  EXPECT_NEAR(w.up->gases[2]->GetVolume(), 1e5 * 0.01 / p2, 2e-7);
  EXPECT_NEAR(w.up->gases[1]->GetVolume(), 0.01, 1e-9);
  // Positions agree with the volumes: one pixel is a millimetre of 0.1 m².
  EXPECT_NEAR(w.P("u0").y1, 500 - (1.2e5 * 0.01 / p0 - 0.01) * 10000, 0.05);
  EXPECT_DOUBLE_EQ(w.P("u0").y1 - w.P("u1").y1, 100);
  EXPECT_TRUE(w.P("u0").IsFree());
}

TEST(PoleChain, TwoCylindersJoinedMouthToMouthShareOnePressure) {
  // Isothermal bodies of 2 bar and 1 bar, 0.01 m³ each, behind pistons of
  // 0.1 m²: at rest p = (p1 V1 + p2 V2) / (V1 + V2) = 1.5 bar.
  World w;
  w.left->AddGas(IdealGas("gl", 0.01, 300, Moles(2e5, 0.01, 300)));
  w.right->AddGas(IdealGas("gr", 0.01, 300, Moles(1e5, 0.01, 300)));
  LinkCylinder(*w.left);
  LinkCylinder(*w.right);
  w.Join("l0", "r0");
  const double gap = w.P("r0").x1 - w.P("l0").x1;
  w.left->SaveState();
  w.right->SaveState();
  for (int i = 0; i < 3000; ++i) {
    w.left->Step();
    w.right->Step();
  }
  Air& gl = *w.left->gases[0];
  Air& gr = *w.right->gases[0];
  EXPECT_NEAR(gl.GetPressure(), 1.5e5, 30);
  EXPECT_NEAR(gr.GetPressure(), 1.5e5, 30);
  EXPECT_NEAR(gl.GetVolume() + gr.GetVolume(), 0.02, 1e-6);
  // The left piston went 33 pixels toward the right cylinder, the right one with it.
  EXPECT_NEAR(w.P("l0").x1, 610 + (0.02 / 1.5 - 0.01) / 0.1 * 1000, 0.5);
  EXPECT_DOUBLE_EQ(w.P("r0").x1 - w.P("l0").x1, gap);
}

// A piston that notes when it is moved.
struct Spy : Piston {
  using Piston::Piston;
  std::vector<std::string>* log = nullptr;
  void MoveBy(double dx, double dy) override {
    if (log) log->push_back(name);
    Piston::MoveBy(dx, dy);
  }
};

TEST(PoleChain, ACoupledMoveMovesTheFarEndFirstOrNothing) {
  auto c = UprightCylinder();
  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i) {
    const int y = 500 - 100 * i;
    auto p = std::make_unique<Spy>(c.get(), Picture(175, 10, gfx::clGray), Picture(20, 40, gfx::clRed),
                                   Picture(20, 40, gfx::clRed), 116, y, 116, y + 10, 0.1, 0.001);
    p->name = "s" + std::to_string(i);
    p->order = i;
    p->log = &log;
    c->AddPartition(std::move(p));
  }
  LinkCylinder(*c);
  auto piston = [&](int i) { return static_cast<Piston*>(c->partitions[static_cast<size_t>(i)].get()); };
  Pole r1(nullptr, RodPicture(true)), r2(nullptr, RodPicture(true));
  ASSERT_TRUE(r1.Attach(piston(0), piston(1)));
  ASSERT_TRUE(r2.Attach(piston(1), piston(2)));
  // The far end may go up to the mouth at y = 100, not onto it.
  piston(2)->MoveBy(0, -197);  // s2 at 103
  log.clear();
  EXPECT_FALSE(r1.CanCoupledMove(piston(0), -3));
  EXPECT_FALSE(r1.CoupledMove(piston(0), -3));
  EXPECT_TRUE(log.empty());
  EXPECT_DOUBLE_EQ(piston(2)->y1, 103);
  EXPECT_TRUE(r1.CanCoupledMove(piston(0), -2));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(r1.CoupledMove(piston(0), -2));
  EXPECT_EQ(log, (std::vector<std::string>{"s2", "s1"}));
  EXPECT_DOUBLE_EQ(piston(2)->y1, 101);
  EXPECT_DOUBLE_EQ(piston(1)->y1, 398);
  EXPECT_DOUBLE_EQ(piston(0)->y1, 500);  // the stepping piston moves itself
}

TEST(PoleChain, AStepTheChainCannotFollowFixesThePistonAndChangesNothing) {
  Chain c;
  // A fixed piston 13 pixels over u2 ends the chain's way up.
  AddUprightPiston(*c.up, 280, 0.1).name = "stop";
  LinkCylinder(*c.up);
  c.P("stop").Fix();
  c.P("u2").MoveBy(0, -7);  // u2 at 293
  c.up->SaveState();
  const double v0 = c.Gas(0).GetVolume();
  Piston& u0 = c.P("u0");
  u0.Step();  // 2 bar under the chain pushes it up one pixel: no room
  EXPECT_FALSE(u0.IsFree());
  EXPECT_EQ(u0.y1, 500);
  EXPECT_EQ(c.P("u2").y1, 293);
  EXPECT_EQ(c.Gas(0).GetVolume(), v0);
}

TEST(PoleChain, DraggingAnyPistonOfTheChainMovesItWhole) {
  Chain c;
  const double v0 = c.Gas(0).GetVolume(), v1 = c.Gas(1).GetVolume(), v2 = c.Gas(2).GetVolume();
  c.P("u1").Drag(-10);
  EXPECT_DOUBLE_EQ(c.P("u0").y1, 490);
  EXPECT_DOUBLE_EQ(c.P("u1").y1, 390);
  EXPECT_DOUBLE_EQ(c.P("u2").y1, 290);
  EXPECT_NEAR(c.Gas(0).GetVolume(), v0 + 10 * 0.001 * 0.1, 1e-9);
  EXPECT_EQ(c.Gas(1).GetVolume(), v1);
  EXPECT_EQ(c.Gas(2).GetVolume(), v2);
  // A fixed piston anywhere in the chain holds it.
  c.P("u2").Fix();
  c.P("u0").Drag(-10);
  EXPECT_DOUBLE_EQ(c.P("u0").y1, 490);
}

TEST(PoleDrawing, TheRodRunsBetweenThePistonFacesDownTheMiddle) {
  World w;
  gfx::Bitmap upright = RodPicture(true);
  SizeRodPicture(upright, true, 93);
  Pole rod(nullptr, upright);
  ASSERT_TRUE(rod.Attach(w.Get("u0"), w.Get("u1")));
  gfx::Bitmap scene = Picture(400, 700, gfx::clWhite);
  rod.Draw(scene.Canvas());
  // x = 175 / 2 + 116 - 3; from y = 400 + 7 down to u0's face at 500.
  EXPECT_EQ(scene.Pixel(200, 450), gfx::clNavy);
  EXPECT_EQ(scene.Pixel(206, 450), gfx::clNavy);
  EXPECT_EQ(scene.Pixel(199, 450), gfx::clWhite);
  EXPECT_EQ(scene.Pixel(207, 450), gfx::clWhite);
  EXPECT_EQ(scene.Pixel(203, 406), gfx::clWhite);
  EXPECT_EQ(scene.Pixel(203, 407), gfx::clNavy);
  EXPECT_EQ(scene.Pixel(203, 499), gfx::clNavy);
  EXPECT_EQ(scene.Pixel(203, 500), gfx::clWhite);
  // Unattached, it draws nothing.
  gfx::Bitmap blank = Picture(400, 700, gfx::clWhite);
  Pole loose(nullptr, upright);
  loose.Draw(blank.Canvas());
  EXPECT_EQ(blank.Pixel(203, 450), gfx::clWhite);
}

TEST(RodPicture, IsLengthenedFromItsFirstRowAndNeverEmpty) {
  for (const auto& [length, expected] :
       {std::pair{93, 93}, {20, 20}, {0, 1}, {-12, 1}, {1 << 20, kMaxRodLength}}) {
    gfx::Bitmap b = RodPicture(true);
    b.SetPixel(3, 0, gfx::clRed);
    SizeRodPicture(b, true, length);
    EXPECT_EQ(b.Height(), expected) << length;
    EXPECT_EQ(b.Width(), 7);
    EXPECT_EQ(b.Pixel(3, b.Height() - 1),
              b.Height() > 60 ? gfx::clRed : (b.Height() == 1 ? gfx::clRed : gfx::clNavy));
  }
  gfx::Bitmap level = RodPicture(false);
  SizeRodPicture(level, false, 5);
  EXPECT_EQ(level.Width(), 5);
  EXPECT_EQ(level.Height(), 7);
}

}  // namespace
}  // namespace thermal
