// Element-bound variables, measurements, the write-back and note references.
#include <gtest/gtest.h>

#include <cmath>

#include "mechanics/files/element_variables.h"
#include "mechanics/files/old_conversion.h"
#include "mechanics/script/tests/script_fixture.h"
#include "platform/text/number.h"

namespace mech {
namespace {

using testing::ScriptFixture;
constexpr double kPi = 3.141592653589793;

// An element with its attribute record and its registered variables.
template <class R>
int AddElement(Model& m, ElementTable<R>& table, const R& record, const std::string& name) {
  // The slot is taken before anything is stored, so the record goes behind the elements already
  // there and its index follows the order of the AddElement calls.
  const int slot = table.Count();
  table.rec[slot] = record;
  table.names[slot] = name;
  m.registry.Add(DefaultAttributes(ElementFields<R>::kKind, name));
  // Which variables a magnetic field gets depends on its shape code, read back here as value 4 of
  // the stored record, so the record must be in the table before the registration. Other kinds
  // pass false.
  RegisterElementVariables(m, ElementFields<R>::kKind, name,
                           ElementFields<R>::kKind == kMagneticField && IsCircularRegion(table.Value(slot, 4)));
  return slot;
}

int AddBall(Model& m, const std::string& name, double x, double y) {
  // Unlike AddElement this makes no attribute record: a moving object carries its own enable and
  // visible flags. Current and initial values start out equal, so a test can tell which of the two
  // a write-back changed.
  const int i = m.MovingObjectCount();
  S_OBJ& o = m.objects[i];
  o.kind = kBall;
  o.enable = o.visible = 1;
  o.x = o.x0 = x;
  o.y = o.y0 = y;
  o.m = o.m0 = 1;
  o.name = name;
  RegisterElementVariables(m, kMovingObject, name);
  return i;
}

// Every element kind with a few distinct numbers in every field.
struct Scene : ScriptFixture {
  // Tests address these elements by slot as well as by name, so the order matters: Brect is
  // magnetic field 0 and B1 is field 1. Their shape codes, -1 and 10, give one rectangular and one
  // circular field. The track's line is computed before the record is stored, so that its
  // coefficients agree with its end points from the start.
  Scene() {
    Model& s = m();
    AddBall(s, "ball", 1.5, -2);
    S_OBJ& o = s.objects[0];
    o.vx = 3, o.vy = 4, o.ax = 0.5, o.ay = -9.8, o.apply_fx = 7, o.apply_fy = -1, o.q = 2e-6, o.elastic = 0.3;
    AddElement(s, s.point_charges, PointCharge{1, 2, 3e-9}, "Q1");
    AddElement(s, s.electric_fields, ElectricField{-1, -2, 3, 4, kPi / 2, 500}, "E1");
    AddElement(s, s.magnetic_fields, MagneticField{-5, -6, 7, 8, -1, 0.5}, "Brect");
    AddElement(s, s.magnetic_fields, MagneticField{-1, -1, 1, 1, 10, 2}, "B1");
    AddElement(s, s.gravitation_centres, GravitationCentre{4, 5, 6e10}, "G1");
    AddElement(s, s.damping_media, DampingMedium{-1, -2, 3, 4, 0.7, 0.2, 2}, "D1");
    AddElement(s, s.hanging_springs, HangingSpring{0, 4, 2, 20, 1, 0}, "S1");
    AddElement(s, s.connecting_springs, ConnectingSpring{0, 0, 1.5, 30, 2}, "S2");
    StraightTrack t;
    t.x1 = 0, t.y1 = 0, t.x2 = 4, t.y2 = 3, t.u = 0.1, t.u0 = 0.2;
    UpdateTrackLine(t);
    AddElement(s, s.straight_tracks, t, "T1");
    AddElement(s, s.arc_tracks, ArcTrack{1, 2, 30, 150, 2.5, 0, 0}, "A1");
    AddElement(s, s.hanging_strings, HangingString{0, 5, 1.2, 0, 0, 0}, "H1");
    AddElement(s, s.connecting_ropes, ConnectingRope{0, 0, 3, 0, 0}, "R1");
    AddElement(s, s.hanging_rods, HangingRod{0, 6, 1.1, 0, 0, 0}, "H2");
    AddElement(s, s.connecting_rods, ConnectingRod{0, 0, 2, 0, 0}, "R2");
    // Nails and pulleys are plain arrays here rather than an ElementTable, so AddElement cannot
    // take them; the same three steps are done by hand: record, attribute record, variables.
    s.nails[0] = DING_ZI{1, 2.5, 3.5, "N1"};
    s.registry.Add(DefaultAttributes(kNail, "N1"));
    RegisterElementVariables(s, kNail, "N1");
    s.pulleys[0] = HUA_LUN{1, -2.5, 1.5, 10, "P1", ""};
    s.registry.Add(DefaultAttributes(kPulley, "P1"));
    RegisterElementVariables(s, kPulley, "P1");
    s.settings.t = 1.25;
  }
};

TEST(BoundVariables, RefreshReadsEverySuffixOfEveryKind) {
  Scene f;
  // The flags of a fixed element live in its attribute record, not in its own record, so E1 is
  // hidden through the registry and must then show "0" for E1.visible while E1.enable stays "1".
  f.m().registry.Edit(f.m().FindObjectByName("E1")).visible = 0;
  f.script().jisuan_du_liang();
  // Some values are derived on the way out. E1 stores its direction as pi/2 radians and shows 90
  // degrees. B1 stores the square -1..1 and shows the centre (0, 0) and radius 1. Large and small
  // numbers differ in form: 6e10 has 11 digits and is written out, while 2e-6 and 3e-9 take an
  // exponent.
  const std::pair<const char*, const char*> expected[] = {
      {"t", "1.25"},        {"ball.m", "1"},        {"ball.q", "2E-6"},      {"ball.k", "0.3"},
      {"ball.x", "1.5"},    {"ball.y", "-2"},       {"ball.vx", "3"},        {"ball.vy", "4"},
      {"ball.ax", "0.5"},   {"ball.ay", "-9.8"},    {"ball.fx", "7"},        {"ball.fy", "-1"},
      {"ball.enable", "1"}, {"ball.visible", "1"},  {"Q1.x", "1"},           {"Q1.y", "2"},
      {"Q1.q", "3E-9"},     {"E1.top", "-2"},       {"E1.bottom", "4"},      {"E1.left", "-1"},
      {"E1.right", "3"},    {"E1.e", "500"},        {"E1.deg", "90"},        {"E1.visible", "0"},
      {"E1.enable", "1"},   {"Brect.top", "-6"},    {"Brect.bottom", "8"},   {"Brect.left", "-5"},
      {"Brect.right", "7"}, {"Brect.b", "0.5"},     {"Brect.deg", "-1"},     {"B1.x", "0"},
      {"B1.y", "0"},        {"B1.r", "1"},          {"B1.b", "2"},           {"B1.deg", "10"},
      {"G1.x", "4"},        {"G1.y", "5"},          {"G1.m", "60000000000"}, {"D1.top", "-2"},
      {"D1.bottom", "4"},   {"D1.left", "-1"},      {"D1.right", "3"},       {"D1.type", "2"},
      {"D1.n", "0.7"},      {"D1.k", "0.2"},        {"S1.x", "0"},           {"S1.y", "4"},
      {"S1.k", "20"},       {"S1.l", "2"},          {"S1.type", "1"},        {"S2.k", "30"},
      {"S2.l", "1.5"},      {"S2.type", "2"},       {"T1.x1", "0"},          {"T1.y1", "0"},
      {"T1.x2", "4"},       {"T1.y2", "3"},         {"T1.u", "0.1"},         {"T1.u0", "0.2"},
      {"A1.x", "1"},        {"A1.y", "2"},          {"A1.r", "2.5"},         {"A1.s_deg", "30"},
      {"A1.e_deg", "150"},  {"H1.x", "0"},          {"H1.y", "5"},           {"H1.l", "1.2"},
      {"R1.enable", "1"},   {"R1.visible", "1"},    {"H2.x", "0"},           {"H2.y", "6"},
      {"H2.l", "1.1"},      {"R2.enable", "1"},     {"N1.x", "2.5"},         {"N1.y", "3.5"},
      {"P1.x", "-2.5"},     {"P1.y", "1.5"},        {"P1.enable", "1"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(f.Value(name), value) << name;
  EXPECT_TRUE(f.ui.messages.empty());
}

// A magnetic field's shape code tells a circle by one rule everywhere: the
// variables its registration makes (the dialog's grid) are the ones the
// refresh fills and the write-back reads, a code of 5 included.
TEST(BoundVariables, AFieldIsCircularForItsVariablesExactlyWhenItsDialogSaysSo) {
  // The cases fix the boundary at magnitude 5, sign ignored: 5 and -5 are circular, 4.99 is not.
  const struct {
    double code;
    bool circular;
  } cases[] = {{10, true}, {-10, true}, {5, true}, {-5, true}, {7.5, true},
               {1, false}, {-1, false}, {0, false}, {4.99, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ScriptFixture f;
    Model& m = f.m();
    // The box is deliberately not square: left -1, top -2, right 3, bottom 4. Its centre is (1,
    // 1), and the radius of 2 expected below is half the width of 4, not half the height of 6.
    AddElement(m, m.magnetic_fields, MagneticField{-1, -2, 3, 4, c.code, 2}, "B");
    EXPECT_EQ(IsCircularRegion(c.code), c.circular);
    EXPECT_EQ(m.variables.find_bl("B.r") >= 0, c.circular);
    EXPECT_EQ(m.variables.find_bl("B.left") >= 0, !c.circular);
    f.script().jisuan_du_liang();
    if (c.circular) {
      EXPECT_EQ(f.Value("B.x"), "1");
      EXPECT_EQ(f.Value("B.y"), "1");
      EXPECT_EQ(f.Value("B.r"), "2");
      // With the centre staying at x = 1, a radius of 1 must give left 0 and right 2.
      m.variables[m.variables.find_bl("B.r")].value = "1";
      f.script().write_bl_back();
      EXPECT_EQ(m.magnetic_fields.rec[0].left, 0);
      EXPECT_EQ(m.magnetic_fields.rec[0].right, 2);
    } else {
      EXPECT_EQ(f.Value("B.left"), "-1");
      EXPECT_EQ(f.Value("B.bottom"), "4");
    }
    EXPECT_EQ(f.Value("B.b"), "2");
  }
}

TEST(BoundVariables, EveryRegisteredVariableIsReadAndWritten) {
  // Each variable the registration makes is refreshed from its field and a
  // changed value written back into it: shift every value, write back,
  // refresh, and every variable shows the shifted value.
  Scene f;
  Model& m = f.m();
  f.script().jisuan_du_liang();
  // Variable 0 is the time t, which belongs to no element, so the loops start at 1 and written[i -
  // 1] matches variable i.
  for (int i = 1; i < m.variables.count; ++i) {
    bl& v = m.variables[i];
    ASSERT_EQ(v.binding, 3) << v.name;
    const bool flag = v.name.ends_with(".enable") || v.name.ends_with(".visible");
    const bool integer = flag || v.name.ends_with(".type");
    double d = 0;
    ASSERT_TRUE(text::TryStrToFloat(v.value, d)) << v.name << " " << v.value;
    // Each shift must give a value its field accepts: flags flip between 0 and 1, type codes stay
    // whole, the rest move by 0.5. That step also keeps both field shapes: Brect's code goes from
    // -1 to -0.5 and B1's from 10 to 10.5, so neither crosses 5 and loses the variables registered
    // for it.
    v.value = flag ? std::to_string(1 - static_cast<int>(d)) : integer ? std::to_string(static_cast<int>(d) + 1)
                                                                       : StandardValueText(d + 0.5);
  }
  // The shifted texts are copied before the refresh, because the refresh overwrites every variable
  // with what its element holds; a field that was not written would otherwise be compared with
  // itself.
  std::vector<std::string> written;
  for (int i = 1; i < m.variables.count; ++i) written.push_back(m.variables[i].value);
  f.script().write_bl_back();
  f.script().jisuan_du_liang();
  for (int i = 1; i < m.variables.count; ++i) {
    const std::string& name = m.variables[i].name;
    // The circular field's three derived figures are written one after the
    // other: B1.x moves the square with the old radius variable, so all
    // three still agree once each has been written.
    EXPECT_EQ(m.variables[i].value, written[i - 1]) << name;
  }
  EXPECT_TRUE(f.ui.messages.empty());
}

TEST(BoundVariables, ConversionsOnTheWayBack) {
  Scene f;
  Model& m = f.m();
  f.script().jisuan_du_liang();
  // Stands in for a program's assignment by changing the variable's text directly. The name must
  // be registered: find_bl gives a negative index for an unknown one, and nothing here checks it.
  auto set = [&f](const char* name, const char* value) {
    f.m().variables[f.m().variables.find_bl(name)].value = value;
  };
  // At design time the place and the velocity are the initial ones too.
  set("ball.vx", "2");
  set("ball.x", "0.25");
  set("E1.deg", "45");
  set("T1.x2", "8");
  set("D1.type", "3");
  set("ball.m", "1e-60");
  f.script().write_bl_back();
  EXPECT_EQ(m.objects[0].vx, 2);
  EXPECT_EQ(m.objects[0].vx0, 2);
  EXPECT_EQ(m.objects[0].x0, 0.25);
  EXPECT_DOUBLE_EQ(m.electric_fields.rec[0].deg, kPi / 4);
  EXPECT_EQ(m.straight_tracks.rec[0].x2, 8);
  // Moving an end point must also renew the track's line coefficients. Recomputing them on a copy
  // from the written end points and comparing shows whether the write-back left old ones behind.
  StraightTrack line = m.straight_tracks.rec[0];
  UpdateTrackLine(line);
  EXPECT_EQ(m.straight_tracks.rec[0].a, line.a);
  EXPECT_EQ(m.straight_tracks.rec[0].c, line.c);
  EXPECT_EQ(m.damping_media.rec[0].type, 3);
  // A mass too close to zero is replaced by 1e-50 with its sign kept: 1e-60 becomes 1e-50 and
  // -1e-60 becomes -1e-50 below. Zero has no sign to keep and becomes the positive value.
  EXPECT_EQ(m.objects[0].m0, 1e-50);
  set("ball.m", "-1e-60");
  f.script().write_bl_back();
  EXPECT_EQ(m.objects[0].m0, -1e-50);
  set("ball.m", "0");
  f.script().write_bl_back();
  EXPECT_EQ(m.objects[0].m0, 1e-50);

  // During a run only the current value changes.
  f.Running(true);
  set("ball.vx", "5");
  f.script().write_bl_back();
  EXPECT_EQ(m.objects[0].vx, 5);
  EXPECT_EQ(m.objects[0].vx0, 2);

  // The circular field's square is rebuilt from its variables.
  set("B1.x", "2");
  set("B1.y", "3");
  set("B1.r", "0.5");
  // Centre (2, 3) and radius 0.5 give 1.5..2.5 across and 2.5..3.5 upwards. The rebuilt square has
  // top as y + r, the larger number, although the scene set B1 up with top -1 below bottom 1; code
  // that reads these fields cannot rely on one order of the two.
  f.script().write_bl_back();
  const MagneticField& b = m.magnetic_fields.rec[1];
  EXPECT_EQ(b.left, 1.5);
  EXPECT_EQ(b.right, 2.5);
  EXPECT_EQ(b.bottom, 2.5);
  EXPECT_EQ(b.top, 3.5);
}

// The refresh shows 15 digits; a variable nobody changed since must not
// carry that rounding back into its element, at design time or in a run.
TEST(BoundVariables, AnUnchangedVariableLeavesItsFieldToTheLastBit) {
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running ? "running" : "design");
    Scene f;
    Model& m = f.m();
    S_OBJ& ball = m.objects[0];
    // Each value set here needs more than the 15 digits a variable shows. This one shows as
    // 2.01961524227066 and would lose its last digits if read back; 0.1 + 0.2 would come back as
    // 0.3. The field direction of 0.5 would also pass through degrees, as about 28.6478897565412.
    ball.y = ball.y0 = 2.0196152422706635;
    ball.vx = 0.1 + 0.2;
    m.point_charges.rec[0].x = 1.0 / 3;
    m.electric_fields.rec[0].deg = 0.5;  // radians, shown in degrees
    m.straight_tracks.rec[0].x2 = 2.0 / 3;
    UpdateTrackLine(m.straight_tracks.rec[0]);
    const StraightTrack track = m.straight_tracks.rec[0];
    f.Running(running);
    // One real assignment per cycle proves that the write-back runs at all; without it the test
    // would also pass if nothing were ever written.
    f.Program(0, {"ball.vy = 6"});
    for (int cycle = 0; cycle < 3; ++cycle) f.script().UpdateCycle();
    EXPECT_EQ(ball.y, 2.0196152422706635);
    EXPECT_EQ(ball.y0, 2.0196152422706635);
    EXPECT_EQ(ball.vx, 0.1 + 0.2);
    EXPECT_EQ(m.point_charges.rec[0].x, 1.0 / 3);
    EXPECT_EQ(m.electric_fields.rec[0].deg, 0.5);
    EXPECT_EQ(m.straight_tracks.rec[0].x2, track.x2);
    EXPECT_EQ(m.straight_tracks.rec[0].c, track.c);
    EXPECT_EQ(ball.vy, 6) << "what the program assigned is written";
    EXPECT_EQ(f.Value("ball.y"), "2.01961524227066");
  }
}

TEST(BoundVariables, ABadValueIsReportedOnceAndLeftAlone) {
  Scene f;
  Model& m = f.m();
  f.script().jisuan_du_liang();
  // Two different failures: "1.5" is a number but no valid flag, while "abc" is no number at all.
  m.variables[m.variables.find_bl("ball.enable")].value = "1.5";
  m.variables[m.variables.find_bl("ball.x")].value = "abc";
  m.variables[m.variables.find_bl("ball.vy")].value = "7";
  // The variables keep their bad texts through all five write-backs, yet the count below is two:
  // one message for each bad variable, not one for each tick.
  for (int tick = 0; tick < 5; ++tick) f.script().write_bl_back();
  EXPECT_EQ(m.objects[0].enable, 1);
  EXPECT_EQ(m.objects[0].x, 1.5);
  EXPECT_EQ(m.objects[0].vy, 7);  // the variables after a bad one are still written
  ASSERT_EQ(f.ui.messages.size(), 2u);
  EXPECT_NE(f.ui.messages[0].text.find("'abc'"), std::string::npos);  // ball.x comes first
  EXPECT_NE(f.ui.messages[1].text.find("ball.enable"), std::string::npos);
}

TEST(BoundVariables, MissingAttributeRecordsAreReportedOnce) {
  Scene f;
  Model& m = f.m();
  // Renaming the attribute record cuts the link by name while the nail itself and its variables
  // stay. The coordinates come from the nail, so N1.x can still be refreshed; only the lookup of
  // the record fails.
  m.registry.Edit(m.FindObjectByName("N1")).name = "gone";
  m.registry.Edit(m.FindObjectByName("E1")).name = "gone too";
  for (int tick = 0; tick < 3; ++tick) f.script().UpdateCycle();
  ASSERT_EQ(f.ui.messages.size(), 1u);  // the nail; a field says nothing
  EXPECT_EQ(f.ui.messages[0].text, "error");
  EXPECT_EQ(f.Value("N1.x"), "2.5");
}

TEST(Measurements, ValuesAnglesAndTheirVariables) {
  ScriptFixture f;
  Model& m = f.m();
  AddBall(m, "a", 0, 0);
  AddBall(m, "b", 3, 4);
  m.objects[1].vx = 0, m.objects[1].vy = -2;
  m.points[0] = GU_DING_DIAN{};
  m.points[0].used = 1;
  m.points[0].x = 1, m.points[0].y = 0, m.points[0].name = "p";
  m.points[1].used = 1;
  m.points[1].x = -1, m.points[1].y = -0.0001, m.points[1].name = "q";
  f.Var("dist");
  f.Var("angle");
  f.Var("speed");
  f.Var("px");
  // Fills measurement k. As used below, kind 1 reads one quantity of one object, 2 is a distance
  // and 3 an angle whose vertex is the second object. A reference type of 1 names a moving object
  // and 2 a fixed point.
  auto measure = [&m](int k, int kind, int t1, const char* o1, int t2, const char* o2, int t3, const char* o3,
                      int code, const char* var) {
    DU_LIANG& d = m.measurements[k];
    d.kind = kind;
    d.ref_type = t1, d.ref_type2 = t2, d.ref_type3 = t3;
    d.object1 = o1, d.object2 = o2, d.object3 = o3;
    d.quantity = code;
    d.var_name = var;
  };
  measure(0, 2, 1, "a", 1, "b", 0, "", 0, "dist");
  measure(1, 3, 2, "p", 1, "a", 2, "q", 0, "angle");
  measure(2, 1, 1, "b", 0, "", 0, "", 107, "speed");
  measure(3, -1, 2, "p", 0, "", 0, "", 100, "px");
  measure(4, 3, 2, "p", 1, "a", 1, "a", 0, "");  // coincident points: a defined angle
  // Record 5 is left free. The refresh stops at the first free record, so this one keeps its old
  // text although its kind is set.
  m.measurements[6].kind = 2;                    // after a free record: never computed
  m.measurements[6].value_text = "old";
  f.script().jisuan_du_liang();
  EXPECT_EQ(f.Value("dist"), "5");
  EXPECT_EQ(m.measurements[0].value_text, "5");
  // Seen from a at (0, 0), p lies at (1, 0) and q at (-1, -0.0001), just past the straight line.
  // The angle falls short of 180 by about 0.0001 radians, or 0.00573 degrees, and must not come
  // out above 180.
  EXPECT_NEAR(m.measurements[1].value, 179.994270422, 1e-6);
  // Despite the variable's name, quantity 107 is the direction of the velocity in degrees: (0, -2)
  // points straight down, given as 270 rather than -90.
  EXPECT_EQ(f.Value("speed"), "270");
  EXPECT_EQ(f.Value("px"), "1");
  EXPECT_EQ(m.measurements[4].value, 180);  // direction 0 for the empty side, pi for the other
  EXPECT_EQ(m.measurements[6].value_text, "old");
  const bl& dist = m.variables[m.variables.find_bl("dist")];
  // The binding tells the write-back what it may do: 1 marks an object value, which can be carried
  // back into its object, and 2 a figure computed from several objects, such as this distance.
  EXPECT_EQ(dist.binding, 2);
  EXPECT_EQ(dist.measure_code, 3);
  const bl& speed = m.variables[m.variables.find_bl("speed")];
  EXPECT_EQ(speed.binding, 1);
  EXPECT_EQ(m.variables[m.variables.find_bl("px")].binding, 0);  // kind -1 leaves it
  EXPECT_EQ(m.measurement_work[0].value_text, "5");
  // The right angle of the examples.
  m.points[1].x = 0, m.points[1].y = 1;
  f.script().jisuan_du_liang();
  EXPECT_NEAR(m.measurements[1].value, 90, 1e-12);
}

TEST(Measurements, AChangedVariableMovesItsObjectAtDisplayPrecision) {
  ScriptFixture f;
  Model& m = f.m();
  m.settings.digits = 3;
  AddBall(m, "b", 1.234, 0);
  f.Var("bx");
  f.Var("bs");
  m.measurements[0] = DU_LIANG{};
  m.measurements[0].kind = 1, m.measurements[0].ref_type = 1, m.measurements[0].object1 = "b";
  m.measurements[0].quantity = 100, m.measurements[0].var_name = "bx";
  m.measurements[1] = m.measurements[0];
  m.measurements[1].quantity = 106, m.measurements[1].var_name = "bs";
  f.script().jisuan_du_liang();
  auto set = [&m](const char* name, const char* value) { m.variables[m.variables.find_bl(name)].value = value; };
  set("bx", "1.2341");
  // The change is judged in the display form. At 3 digits 1.234 and 1.2341 both read 1.23, so the
  // object keeps its exact place.
  f.script().write_bl_back();
  EXPECT_EQ(m.objects[0].x, 1.234);  // 1.23 either way
  // Refreshing brings both variables back in step with the object, so the next write-back sees
  // only the two new values. 1.24 then differs from 1.23 at 3 digits and is written in full.
  f.script().jisuan_du_liang();
  set("bx", "1.24");
  set("bs", "2");  // an object at rest: the speed goes along x
  f.script().write_bl_back();
  EXPECT_EQ(m.objects[0].x, 1.24);
  EXPECT_EQ(m.objects[0].x0, 1.24);  // t = 0, not running
  EXPECT_EQ(m.objects[0].vx, 2);
  EXPECT_EQ(m.objects[0].vy, 0);
  EXPECT_EQ(m.objects[0].vx0, 2);
}

TEST(Notes, ReferencesExpandInDisplayForm) {
  ScriptFixture f;
  Model& m = f.m();
  f.Var("a", "1234.5");
  f.Var("b", "0.00001");
  f.Var("c", "0.0001");
  m.variables[0].value = "1.25";
  struct Case {
    int digits;
    const char* text;
    const char* shown;
  };
  // Positive digits are significant digits, with at least two shown: 1 gives 1.2E3, just as 2
  // would. Negative digits are fixed decimals, at most ten, so -12 shows ten; 0 shows 1234.5
  // unshortened. One bad reference, even an empty {}, leaves the whole text as given, including
  // the valid {t} beside it.
  const Case cases[] = {
      {3, "t = {t} s", "t = 1.25 s"},
      {1, "{a}", "1.2E3"},
      {3, "{a}", "1.23E3"},
      {-2, "{a}", "1234.50"},
      {-12, "{a}", "1234.5000000000"},
      {0, "{a}", "1234.5"},
      {3, "{b}/{c}", "1E-5/0.0001"},
      {3, "a{b", "a{b"},
      {3, "{a}{b}", "1.23E31E-5"},
      {3, "{t} {}", "{t} {}"},
      {3, "{t}{nosuch}", "{t}{nosuch}"},
      {3, "{{a}}", "{{a}}"},
      {3, "{小球1,x}", "{小球1,x}"},
      {3, "no references", "no references"},
  };
  for (const Case& c : cases) {
    m.settings.digits = c.digits;
    EXPECT_EQ(f.script().str_bl_to_str(c.text), c.shown) << c.text << " at " << c.digits;
  }
  // A comma separator shows in significant digits, never in fixed decimals.
  text::SetDecimalSeparator(',');
  // The separator is shared by the whole process, so it has to be put back before the later cases
  // and tests. Only EXPECT checks lie in between, and these do not leave the test early when they
  // fail.
  m.variables[0].value = "1,26";
  m.settings.digits = 3;
  EXPECT_EQ(f.script().str_bl_to_str("{t}"), "1,26");
  m.settings.digits = -1;
  EXPECT_EQ(f.script().str_bl_to_str("{t}"), "1.3");
  text::SetDecimalSeparator('.');
  // Long texts: within 999 bytes they expand, beyond it they show as given.
  m.settings.digits = 0;
  // The limit counts the text as given: 990 + 3 = 993 bytes pass, and the expansion to 996 fits
  // too. The next text has 997 + 3 = 1000 bytes, one over 999, and stays unexpanded.
  const std::string long_text = std::string(990, 'x') + "{a}";
  EXPECT_EQ(f.script().str_bl_to_str(long_text), std::string(990, 'x') + "1234.5");
  const std::string too_long = std::string(997, 'x') + "{a}";
  EXPECT_EQ(f.script().str_bl_to_str(too_long), too_long);
  EXPECT_FALSE(NoteTextFits(too_long));
}

TEST(NumberForms, GeneralAndFixed) {
  struct Case {
    double v;
    int p;
    const char* text;
  };
  // The exponent form starts when the whole part needs more digits than asked for (1000 fits 4
  // digits but not 3) and, for small numbers, below 0.0001. Trailing zeros are dropped, so 0.125
  // stays short even at 18 digits.
  const Case cases[] = {
      {1234.5, 1, "1.2E3"}, {1234.5, 2, "1.2E3"}, {0.00001, 3, "1E-5"}, {1.5e-5, 15, "1.5E-5"},
      {1e20, 15, "1E20"},   {123.45, 15, "123.45"}, {0.125, 18, "0.125"}, {1000, 4, "1000"},  {1000, 3, "1E3"},
      {0.0001, 3, "0.0001"}, {-2.5, 15, "-2.5"},   {0, 5, "0"},        {1.0 / 3, 15, "0.333333333333333"},
  };
  for (const Case& c : cases) EXPECT_EQ(GeneralForm(c.v, c.p), c.text) << c.v << " p=" << c.p;
  // The nearest double to 2.345 lies slightly above it, so it rounds up; 2.5 is an exact tie and
  // goes to the even digit, 2.
  EXPECT_EQ(format_fixed(2.345, 2), "2.35");
  EXPECT_EQ(format_fixed(2.5, 0), "2");
  // The sign of the decimals is ignored and their number capped at ten. INT32_MIN has no positive
  // counterpart in 32 bits, so simply negating it would overflow; it must end at the cap like 99.
  EXPECT_EQ(format_fixed(1, -3), "1.000");
  EXPECT_EQ(format_fixed(1, 99), "1.0000000000");
  EXPECT_EQ(format_fixed(1, INT32_MIN), "1.0000000000");
}

}  // namespace
}  // namespace mech
