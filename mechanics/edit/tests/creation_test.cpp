// Creating every element kind with presses: the records, names, attribute
// entries and variables they leave, and the refusals at the limits.
#include <cmath>

#include "mechanics/edit/tests/editor_fixture.h"
#include "mechanics/files/element_variables.h"

namespace mech::edit::test {
namespace {

using Creation = EditorFixture;

// World coordinates of a pixel of the fixture (origin 400, 300; 0.01 m/px).
double Wx(int X) { return (X - 400) * 0.01; }
// Pixel rows grow downwards and world y upwards, hence the reversed difference: row 200 is y = 1,
// row 400 is y = -1.
double Wy(int Y) { return (300 - Y) * 0.01; }

// The names come in the order of the kind's rows, and the tests compare whole vectors, so a
// missing, extra or misplaced variable fails alike.
std::vector<std::string> ExpectedVariables(const std::string& name, int kind) {
  std::vector<std::string> out;
  for (const VariableRow& row : ElementVariableRows(kind)) out.push_back(name + row.suffix);
  return out;
}

TEST_F(Creation, OneClickKindsGetTheirRecordNameAttributesAndVariables) {
  struct Case {
    int tool;
    const char* name;
    int style1, style2, style3, size;
    int32_t colour1;
  } cases[] = {
      {kPointCharge, "点电荷1", 1, 1, 0, 15, 0xA00000},
      {kGravitationCentre, "引力质心1", 1, 1, 1, 15, 0x404080},
  };
  for (const Case& c : cases) {
    Tool(c.tool);
    // Both kinds are placed on the same pixel, world (0.5, 0.5). With a creation tool active, a
    // press on an existing element still creates a new one.
    Click(450, 250);
    // The table is reached through its base type, where Value takes a row and a column: 0 and 1
    // are the position here, 2 the charge or mass.
    const ElementTableBase* t = m().ElementTableOf(c.tool);
    ASSERT_EQ(t->Count(), 1) << c.name;
    EXPECT_EQ(t->Name(0), c.name);
    EXPECT_DOUBLE_EQ(t->Value(0, 0), Wx(450));
    EXPECT_DOUBLE_EQ(t->Value(0, 1), Wy(250));
    EXPECT_EQ(t->Value(0, 2), 0);  // charge and mass stay 0 until the dialog sets them
    const int a = m().FindObjectByName(c.name);
    // FindObjectByName gives -1 for an unknown name, which must not be used as an index into the
    // registry.
    ASSERT_GE(a, 0);
    const SUB_STRUCT& s = m().registry[a];
    EXPECT_EQ(s.kind, c.tool);
    EXPECT_EQ(s.enable, 1);
    EXPECT_EQ(s.visible, 1);
    // The size of the mark is compared with density, the registry field that carries it for these
    // kinds.
    EXPECT_EQ(std::vector<int>({s.style1, s.style2, s.style3, s.density}),
              std::vector<int>({c.style1, c.style2, c.style3, c.size}));
    EXPECT_EQ(s.color1, c.colour1);
    EXPECT_EQ(VariablesOf(c.name), ExpectedVariables(c.name, c.tool));
    EXPECT_EQ(m().edit.current_tool, 0) << "back to select mode";
  }
}

TEST_F(Creation, RegionsTakeTheirCornersInEitherOrder) {
  for (int tool : {kElectricField, kMagneticField, kDampingMedium}) {
    Tool(tool);
    Click(100, 200);
    EXPECT_EQ(m().edit.creation_step, 1);
    // The second press lies to the left of the first and above it, so both pairs have to be
    // swapped: left -3.6, right -3, bottom 1, top 2.5.
    Click(40, 50);
    const ElementTableBase* t = m().ElementTableOf(tool);
    ASSERT_EQ(t->Count(), 1);
    EXPECT_DOUBLE_EQ(t->Value(0, 0), Wx(40));   // left
    EXPECT_DOUBLE_EQ(t->Value(0, 1), Wy(200));  // bottom
    EXPECT_DOUBLE_EQ(t->Value(0, 2), Wx(100));  // right
    EXPECT_DOUBLE_EQ(t->Value(0, 3), Wy(50));   // top
    // The anchor of the first press is cleared once the region is made, so it cannot reach into
    // the next creation.
    EXPECT_EQ(m().edit.anchor1_x, 0);
  }
  // The remaining values are the defaults a new region gets without a dialog changing them.
  EXPECT_EQ(m().electric_fields.rec[0].e, 10);
  EXPECT_EQ(m().magnetic_fields.rec[0].b, 3);
  EXPECT_EQ(m().magnetic_fields.rec[0].shape, 0);
  EXPECT_DOUBLE_EQ(m().damping_media.rec[0].n, 0.1);
  EXPECT_EQ(m().damping_media.rec[0].k, 2);
  EXPECT_EQ(m().electric_fields.names[0], "电场1");
  EXPECT_EQ(m().magnetic_fields.names[0], "磁场1");
  EXPECT_EQ(m().damping_media.names[0], "阻尼介质1");
}

TEST_F(Creation, TracksOrderTheirEndsAndIdenticalPressesAbandonThem) {
  Tool(kStraightTrack);
  Click(300, 100);
  EXPECT_EQ(host.prompt, "再用鼠标确定它的另一个端点.");
  Click(200, 150);
  const StraightTrack& t = m().straight_tracks.rec[0];
  EXPECT_DOUBLE_EQ(t.x1, Wx(200));  // the second press has the smaller x
  EXPECT_DOUBLE_EQ(t.y1, Wy(150));
  EXPECT_DOUBLE_EQ(t.x2, Wx(300));
  EXPECT_GE(t.norm, 1e-12);

  Tool(kStraightTrack);
  Click(500, 500);
  // Two presses on one pixel give no direction for a line. The attempt is dropped without a
  // message.
  Click(500, 500);
  EXPECT_EQ(m().straight_tracks.Count(), 1) << "no track from one point";
  EXPECT_EQ(m().edit.current_tool, kStraightTrack) << "the tool stays";
  EXPECT_TRUE(ui.messages.empty());
  Click(500, 500);
  Click(600, 500);
  EXPECT_EQ(m().straight_tracks.Count(), 2) << "a third press starts a new track";

  Tool(kArcTrack);
  Click(400, 300);
  // The distance between the two presses is the radius: 30 pixels * 0.01 = 0.3 m.
  Click(430, 300);
  EXPECT_NEAR(m().arc_tracks.rec[0].r, 0.3, 1e-12);
  EXPECT_EQ(m().arc_tracks.rec[0].s_deg, 0);
  EXPECT_EQ(m().arc_tracks.names[0], "圆弧轨道1");
}

TEST_F(Creation, HangingAndConnectingKindsPickBallsAndTakeTheirLengths) {
  const int a = Object(kBall, 400, 400);
  const int b = Object(kBall, 600, 400);
  const int plate = Object(kPlate, 400, 550);
  // The slots are filled in order from 0. The springs and rods below store these indexes, not
  // names.
  ASSERT_EQ(std::vector<int>({a, b, plate}), std::vector<int>({0, 1, 2}));

  Tool(kHangingSpring);
  Click(250, 250);  // beside every object
  EXPECT_EQ(m().edit.creation_step, 0);
  Click(400, 550);  // a plate is never picked
  EXPECT_EQ(m().edit.creation_step, 0);
  // One pixel off the centre in both directions still picks the ball, and the prompt moves on to
  // the suspension point.
  Click(401, 401);
  EXPECT_EQ(host.prompt, "用鼠标初略确定弹簧的悬挂点.");
  // The suspension point is the world origin and the ball hangs at y = -1, so the natural length
  // becomes 1.0.
  Click(400, 300);
  const HangingSpring& hs = m().hanging_springs.rec[0];
  EXPECT_DOUBLE_EQ(hs.x, 0);
  EXPECT_DOUBLE_EQ(hs.y, 0);
  EXPECT_NEAR(hs.l, 1.0, 1e-12);
  EXPECT_EQ(hs.k, 5);
  EXPECT_EQ(hs.object, a);

  Tool(kConnectingSpring);
  Click(400, 400);
  Click(400, 400);  // the first object itself
  Click(250, 250);  // empty space
  // Neither pressing the first ball again nor pressing empty space makes a spring, and neither
  // loses the first pick: the step stays at 1 and the next good press completes it.
  EXPECT_EQ(m().connecting_springs.Count(), 0);
  EXPECT_EQ(m().edit.creation_step, 1);
  Click(600, 400);
  const ConnectingSpring& cs = m().connecting_springs.rec[0];
  EXPECT_EQ(cs.object1, a);
  EXPECT_EQ(cs.object2, b);
  EXPECT_NEAR(cs.l, 2.0, 1e-12);
  EXPECT_EQ(cs.k, 5);

  for (int tool : {kHangingString, kHangingRod}) {
    Tool(tool);
    Click(600, 400);
    // The upper end is at y = 1 and the ball at y = -1, which gives the length 2.0 found in column
    // 2. Column 5 holds the ball's index.
    Click(600, 200);
    const ElementTableBase* t = m().ElementTableOf(tool);
    ASSERT_EQ(t->Count(), 1);
    EXPECT_NEAR(t->Value(0, 2), 2.0, 1e-12);
    EXPECT_EQ(t->Value(0, 3), 1) << "marked used as the dialog's OK would";
    EXPECT_EQ(t->Value(0, 5), b);
  }
  Tool(kConnectingRod);
  Click(400, 400);
  Click(600, 400);
  EXPECT_EQ(m().connecting_rods.rec[0].object2, b);
}

TEST_F(Creation, RopeOverPulleysTakesItsLengthFromThePresses) {
  const int a = Object(kBall, 300, 450);
  const int b = Object(kBall, 700, 450);
  int pulleys[3];
  const int at[3][2] = {{350, 200}, {500, 150}, {650, 200}};
  for (int k = 0; k < 3; ++k) {
    Tool(kPulley);
    Click(at[k][0], at[k][1]);
    // A finished creation leaves the new element selected, which is how its index is obtained
    // here.
    pulleys[k] = m().edit.current_element;
  }
  EXPECT_EQ(m().pulleys[2].name, "滑轮3");
  Tool(kConnectingRope);
  Click(300, 450);
  // The press is 4 pixels right of the pulley's centre and 3 below; it need not hit the centre
  // exactly.
  Click(654, 203);  // near P3
  Click(353, 198);  // near P1
  Click(654, 203);  // P3 again: not added a second time
  // One step for the first ball and one for each of the two pulleys; the repeated press on P3 adds
  // none.
  EXPECT_EQ(m().edit.creation_step, 3);
  Click(700, 450);
  const ConnectingRope& r = m().connecting_ropes.rec[0];
  EXPECT_EQ(r.object1, a);
  EXPECT_EQ(r.object2, b);
  const RopePulleyList& list = m().rope_pulleys[0];
  ASSERT_EQ(list.count, 2);
  // The list keeps the order of the presses, not that of the pulley indexes, because the rope runs
  // through them in that order.
  EXPECT_EQ(list.pulleys[0], pulleys[2]);
  EXPECT_EQ(list.pulleys[1], pulleys[0]);
  const auto d = [](double x1, double y1, double x2, double y2) { return std::hypot(x1 - x2, y1 - y2); };
  const S_OBJ &A = m().objects[a], &B = m().objects[b];
  const HUA_LUN &P3 = m().pulleys[pulleys[2]], &P1 = m().pulleys[pulleys[0]];
  // The length is the sum of the straight legs between centres, without the arcs around the
  // pulleys: about 4.30 + 3.00 + 4.30 = 11.60 m.
  EXPECT_NEAR(r.l, d(A.x, A.y, P3.x, P3.y) + d(P3.x, P3.y, P1.x, P1.y) + d(P1.x, P1.y, B.x, B.y), 1e-12);
  EXPECT_EQ(m().edit.creation_step, 0);

  // Without pulleys the list stays empty.
  Tool(kConnectingRope);
  Click(300, 450);
  Click(700, 450);
  // The pulley lists run parallel to the ropes, so the second rope has its own list at index 1.
  EXPECT_EQ(m().rope_pulleys[1].count, 0);
  EXPECT_NEAR(m().connecting_ropes.rec[1].l, 4.0, 1e-12);
}

TEST_F(Creation, MovingObjectsGetTheirDefaultsAndSlidersTheirCarrier) {
  const int ball = Object(kBall, 450, 250);
  const S_OBJ& o = m().objects[ball];
  EXPECT_EQ(o.name, "运动对象1");
  EXPECT_DOUBLE_EQ(o.x0, Wx(450));
  EXPECT_DOUBLE_EQ(o.m0, 1);
  EXPECT_NEAR(o.r, 0.1, 1e-12);
  EXPECT_EQ(o.enable, 1);
  EXPECT_EQ(m().FindObjectByName(o.name), -1) << "moving objects get no attribute entry";
  // Although they have no registry entry, moving objects do get variables, named in the same way
  // as those of other kinds.
  EXPECT_EQ(VariablesOf(o.name), ExpectedVariables(o.name, kMovingObject));

  const int plate = Object(kPlate, 400, 500);
  EXPECT_NEAR(m().objects[plate].width, 4.0, 1e-12);
  EXPECT_NEAR(m().objects[plate].height, 0.2, 1e-12);
  const int slope = Object(kSlope, 200, 150);
  EXPECT_NEAR(m().objects[slope].left_deg, 30, 1e-9);
  EXPECT_NEAR(m().objects[slope].height, 1.5, 1e-12);

  // The plate spans 400 by 20 pixels around (400, 500), so both presses at x = 300 and x = 500
  // fall on it.
  const int s1 = Object(kSlider, 300, 500);
  const int s2 = Object(kSlider, 500, 500);
  EXPECT_EQ(m().objects[s1].support, plate);
  EXPECT_EQ(m().objects[s2].support, plate) << "a plate carries any number of sliders";
  // The ball, the plate and the slope used numbers 1 to 3, so the first slider is number 4
  // although no slider came before it.
  EXPECT_EQ(m().objects[s1].name, "滑块4") << "one name counter for every moving object";

  // The slope's triangle: its centroid lies inside it.
  const S_OBJ& sl = m().objects[slope];
  const int on_slope = Object(kSlider, sl.screen_x, sl.screen_y);
  EXPECT_EQ(m().objects[on_slope].support, slope);
  Tool(kMovingObject, kSlider);
  // A second slider on the slope is refused with a message and ends the tool, whereas a press with
  // no carrier beneath it keeps the tool and says nothing.
  Click(sl.screen_x, sl.screen_y);
  EXPECT_EQ(Messages().back(), "斜面上只能放一个滑块。");
  EXPECT_EQ(m().edit.current_tool, 0);

  Tool(kMovingObject, kSlider);
  Click(700, 50);  // no carrier: nothing, the tool stays
  EXPECT_EQ(m().edit.current_tool, kMovingObject);
  // The ball, the plate, the slope and three sliders; the two failed attempts left no object
  // behind.
  EXPECT_EQ(m().MovingObjectCount(), 6);
}

TEST_F(Creation, CapacityLimitsRefuseTheLastRecordWithTheirMessages) {
  for (int i = 0; i < 19; ++i) {
    Tool(kPointCharge);
    Click(10 + 30 * i, 20);
  }
  EXPECT_EQ(m().point_charges.Count(), 19);
  Tool(kPointCharge);
  Click(10, 500);
  EXPECT_EQ(m().point_charges.Count(), 19);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "实验室中的这种元件已经用完了。");
  EXPECT_EQ(ui.messages[0].title, "提示");
  EXPECT_EQ(m().edit.current_tool, kPointCharge) << "the tool stays after a refusal";

  for (int i = 0; i < 19; ++i) {
    Tool(kNail);
    Click(10 + 30 * i, 100);
  }
  Tool(kNail);
  Click(10, 300);
  // Nineteen nails fill indexes 0 to 18. Index 19 exists in the array but must stay unused.
  EXPECT_EQ(m().nails[19].used, 0);
  EXPECT_EQ(ui.messages.size(), 2u);

  // The balls go into three rows in turn, which puts neighbours in a row 45 pixels apart, more
  // than the 20 pixels a ball is wide.
  for (int i = 0; i < 49; ++i) Object(kBall, 10 + 15 * i, 400 + (i % 3) * 30);
  EXPECT_EQ(m().MovingObjectCount(), 49);
  Object(kBall, 600, 580);
  EXPECT_EQ(m().MovingObjectCount(), 49);
  EXPECT_EQ(ui.messages.size(), 3u);

  for (int i = 0; i < 8; ++i) {
    Tool(kFunGraph);
    Click(100 + 10 * i, 300);
  }
  Tool(kFunGraph);
  Click(100, 300);
  // Function objects have their own limit of eight, indexes 0 to 7, and their own message.
  EXPECT_EQ(m().fun_graphs[8].used, 0);
  EXPECT_EQ(Messages().back(), "您已经用完了实验室中的函数对象。");
}

TEST_F(Creation, NamesSkipEveryTakenNameAndCancelledNumbersStayUsed) {
  SUB_STRUCT taken;
  taken.kind = kPointCharge;
  taken.name = "钉子4";
  m().registry.Add(taken);
  // The counter would give 4 next. That name is held by an entry of another kind, and since names
  // are unique across kinds the nail becomes number 5.
  m().nail_name_counter = 3;
  Tool(kNail);
  Click(100, 100);
  EXPECT_EQ(m().nails[0].name, "钉子5");

  // A dialog that cancels: the name stays empty, the element goes again.
  dialogs.Set(kPointCharge, [](Model& model, int i) { model.point_charges.Name(i).clear(); });
  Tool(kPointCharge);
  Click(200, 200);
  EXPECT_EQ(m().point_charges.Count(), 0);
  EXPECT_EQ(m().FindObjectByName("点电荷1"), -1) << "no attribute entry left behind";
  // An empty function leaves the name as it was, which counts as accepting the dialog.
  dialogs.Set(kPointCharge, [](Model&, int) {});
  Tool(kPointCharge);
  Click(200, 200);
  // The cancelled charge used up number 1, so this one gets 2 although no element is called 点电荷1.
  EXPECT_EQ(m().point_charges.Name(0), "点电荷2");

  // Auxiliary points follow the same rule as every other kind.
  m().objects[0].kind = kBall;  // a moving object named like the next point
  // The name is written straight into the object and no registry entry is made, so the search for
  // a free name has to look through the moving objects as well as the registry.
  m().objects[0].name = "辅助点1";
  Tool(kAuxPoint);
  Click(300, 300);
  EXPECT_EQ(m().points[0].name, "辅助点2");
}

TEST_F(Creation, NotesFunctionObjectsAndMeasurements) {
  // Set before the note is created, because the note takes its text colour from the background at
  // that moment.
  m().settings.back_color = kWhite;
  Tool(kNote);
  Click(100, 100);
  EXPECT_EQ(m().notes[0].font_color, kBlack) << "black text on a white background";
  EXPECT_EQ(m().notes[0].frame, 1);
  EXPECT_EQ(m().programs.count, 2) << "program 0 and one per note";
  EXPECT_EQ(m().edit.current_tool, 0);

  Tool(kMultiLineNote);
  Click(150, 150);
  EXPECT_EQ(m().multi_notes[0].used, 1);
  EXPECT_EQ(m().multi_notes[0].name, "多行注释1");

  Tool(kFunGraph);
  Click(600, 150);
  EXPECT_EQ(m().fun_graphs[0].used, 1);
  // The centre is kept in pixels, so it equals the press itself and not its world position.
  EXPECT_EQ(m().fun_graphs[0].center_x, 600);
  EXPECT_FALSE(surfaces.fun_bitmap[0].Empty());

  const int ball = Object(kBall, 400, 400);
  Tool(kAuxPoint);
  Click(500, 400);
  Tool(kMeasureDistance);
  Click(300, 300);  // nothing there: the prompt and the tool stay
  EXPECT_EQ(m().edit.current_tool, kMeasureDistance);
  Click(400, 400);
  EXPECT_EQ(host.prompt, "再用鼠标点击度量距离的另一个对象");
  Click(501, 401);
  const DU_LIANG& d = m().measurements[0];
  EXPECT_EQ(d.kind, 2);
  EXPECT_EQ(d.ref_type, 1);
  // A measurement refers to its objects by name, with the type beside it: 1 for the moving object,
  // 2 for the auxiliary point.
  EXPECT_EQ(d.object1, m().objects[ball].name);
  EXPECT_EQ(d.ref_type2, 2);
  EXPECT_EQ(d.object2, "辅助点1");
  EXPECT_EQ(m().edit.current_tool, 0);
}

TEST_F(Creation, ChoosingAnotherToolNeverContinuesTheOldCreation) {
  Object(kBall, 400, 400);
  Object(kBall, 600, 400);
  Tool(kHangingSpring);
  Click(400, 400);
  ASSERT_EQ(m().edit.creation_step, 1);
  // The auxiliary-point tool would otherwise read the picked ball's index
  // as its own; the connecting spring would take it as its first object.
  Tool(kConnectingSpring);
  EXPECT_EQ(m().edit.creation_step, 0);
  EXPECT_EQ(m().edit.picks[0], 0);
  // If the hanging spring's pick had survived the change of tool, this press on another ball would
  // complete a connecting spring at once.
  Click(600, 400);
  EXPECT_EQ(m().connecting_springs.Count(), 0) << "the press is a first press";
  EXPECT_EQ(m().edit.creation_step, 1);
}

}  // namespace
}  // namespace mech::edit::test

namespace mech::edit::test {
namespace {

// The text is the length of a 100-pixel bar, so the scale is a hundredth of it. Up to a scale of
// 1000 the time step is scale * 0.005, so 100000 gives 1000 and 5. Just above, it is scale *
// 0.00001, so 100001 gives 1000.01 and 0.0100001. The last two cases sit on either side of that
// change.
TEST(ScaleText, ScaleAndTimeStepFromTheHundredPixelBar) {
  struct Case {
    const char* text;
    double scale, dt;
  } cases[] = {{"10", 0.1, 0.0005}, {"1e7", 100000, 1}, {"100000", 1000, 5}, {"100001", 1000.01, 0.0100001}};
  for (const Case& c : cases) {
    // A new model for each case, so scene_ready can only have been set by this one call.
    auto m = NewModel();
    EXPECT_EQ(ApplyScaleText(*m, c.text), "") << c.text;
    // The tolerance is relative, because the expected values run from 0.0005 to 100000 and one
    // absolute bound would not suit them all.
    EXPECT_NEAR(m->settings.scale, c.scale, c.scale * 1e-12) << c.text;
    EXPECT_NEAR(m->settings.dt, c.dt, c.dt * 1e-12) << c.text;
    EXPECT_EQ(m->edit.scene_ready, 1);
  }
  auto m = NewModel();
  // A refusal returns a non-empty text and leaves the model as it was, which is why one model can
  // serve all four inputs.
  for (const char* refused : {"0", "-5", "abc", ""}) {
    EXPECT_NE(ApplyScaleText(*m, refused), "") << refused;
    EXPECT_EQ(m->settings.scale, 0.1);
    EXPECT_EQ(m->edit.scene_ready, 0);
  }
}

}  // namespace
}  // namespace mech::edit::test
