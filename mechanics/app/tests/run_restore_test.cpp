// A run started and stopped from the window gives back the scene exactly as it
// was before Run, field by field, in either tick mode.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "mechanics/app/main_form.h"

namespace {

// A deep copy of everything a run may move and Stop must give back, plus the
// parts a run must leave alone.
struct SceneCopy {
  // These arrays are copied whole, used and unused slots alike, so a run that leaves something
  // behind in an empty slot also counts as a difference.
  std::array<mech::S_OBJ, mech::kMaxMovingObjects> objects;
  std::array<mech::GU_DING_DIAN, mech::kMaxAuxPoints> points;
  // One inner vector per table, flattened slot after slot: value v of slot s sits at index s *
  // DoubleCount() + v. That is how to find the culprit when a comparison of these vectors fails.
  std::vector<std::vector<double>> element_numbers;  // 13 tables x 20 slots x k
  std::vector<std::vector<std::string>> element_names;
  // Unlike the slot arrays, the registry and the variables are copied up to their current count,
  // so an entry added or lost shows as a different vector length.
  std::vector<std::array<int32_t, 2>> registry_switches;  // enable, visible
  std::vector<std::string> registry_names;
  std::array<mech::DING_ZI, mech::kMaxNails> nails;
  std::array<mech::HUA_LUN, mech::kMaxPulleys> pulleys;
  std::array<mech::RopePulleyList, mech::kMaxElements> rope_pulleys;
  std::vector<std::array<std::string, 3>> variables;  // name, value, initial
  mech::ExperimentSettings settings;

  // Keeps values rather than a reference to the model, because the model itself is changed by the
  // run that follows and the copy has to outlast that.
  explicit SceneCopy(mech::Model& m)
      : objects(m.objects),
        points(m.points),
        nails(m.nails),
        pulleys(m.pulleys),
        rope_pulleys(m.rope_pulleys),
        settings(m.settings) {
    // Going through the table base class lets one loop cover tables with different numbers of
    // values. Slots past the table's Count() are read as well, up to kMaxElements.
    for (mech::ElementTableBase* table : m.ElementTablesInFileOrder()) {
      std::vector<double> numbers;
      std::vector<std::string> names;
      for (int slot = 0; slot < mech::kMaxElements; ++slot) {
        for (int v = 0; v < table->DoubleCount(); ++v) numbers.push_back(table->Value(slot, v));
        names.push_back(table->Name(slot));
      }
      element_numbers.push_back(numbers);
      element_names.push_back(names);
    }
    for (int i = 0; i < m.registry.Count(); ++i) {
      registry_switches.push_back({m.registry[i].enable, m.registry[i].visible});
      registry_names.push_back(m.registry[i].name);
    }
    for (int i = 0; i < m.variables.count; ++i)
      variables.push_back({m.variables[i].name, m.variables[i].value, m.variables[i].initial});
  }
};

// Expects the calling function to have a, b and where in scope. EXPECT rather than ASSERT lets one
// failing scene list all its differing fields, named by #field. Doubles are compared exactly,
// without a tolerance: the scene must come back as a copy, not as a recomputed value that is
// merely near.
#define SAME(field) EXPECT_EQ(a.field, b.field) << where << " " #field

// The fields are listed by hand so that a failure reads like "object 3 vx". The price is that a
// field added to S_OBJ goes unchecked until it gets its own line here.
void ExpectSameObject(const mech::S_OBJ& a, const mech::S_OBJ& b, const std::string& where) {
  SAME(kind);
  SAME(width);
  SAME(height);
  SAME(ground_u);
  SAME(slider_u);
  SAME(left_deg);
  SAME(right_deg);
  SAME(support);
  SAME(side);
  SAME(contact);
  SAME(fixed);
  SAME(fixed_dx);
  SAME(fixed_dy);
  SAME(gif_mode);
  SAME(enable);
  SAME(visible);
  SAME(elastic);
  SAME(anim_speed);
  SAME(x);
  SAME(y);
  SAME(vx);
  SAME(vy);
  SAME(ax);
  SAME(ay);
  SAME(fx);
  SAME(fy);
  SAME(m);
  SAME(q);
  // The start values are checked beside the current ones: if a run altered x0 as well as x, the
  // next Run would begin from the wrong place.
  SAME(x0);
  SAME(y0);
  SAME(vx0);
  SAME(vy0);
  SAME(m0);
  SAME(apply_fx);
  SAME(apply_fy);
  SAME(r);
  SAME(x_prev);
  SAME(y_prev);
  SAME(vx_prev);
  SAME(vy_prev);
  SAME(ax_est);
  SAME(ay_est);
  SAME(on_curve);
  SAME(screen_x);
  SAME(screen_y);
  SAME(pixel_r);
  SAME(color);
  SAME(red);
  SAME(green);
  SAME(blue);
  SAME(trail);
  SAME(legacy_word);
  SAME(has_picture);
  SAME(pic_left);
  SAME(pic_top);
  SAME(pic_right);
  SAME(pic_bottom);
  SAME(pic_back_color);
  SAME(transparent);
  SAME(strobe);
  SAME(strobe_period);
  SAME(strobe_next);
  SAME(strobe_show);
  SAME(vector_show);
  SAME(spare);
  SAME(name);
  SAME(picture_file);
}

// Works like the object comparison and has the same upkeep: a new field of the point needs a line
// here.
void ExpectSamePoint(const mech::GU_DING_DIAN& a, const mech::GU_DING_DIAN& b, const std::string& where) {
  SAME(used);
  SAME(x);
  SAME(y);
  SAME(screen_x);
  SAME(screen_y);
  SAME(vector_scale);
  SAME(color);
  SAME(vector_form);
  SAME(vector_shown);
  SAME(trail);
  SAME(label_width);
  SAME(spare);
  SAME(name);
  SAME(x_var);
  SAME(y_var);
  SAME(display_text);
  SAME(font_name);
  SAME(font_charset);
  SAME(font_color);
  SAME(font_height);
  SAME(font_pitch);
  SAME(font_size);
  SAME(font_style);
}

// There is one settings record, so where is a local constant that satisfies SAME rather than a
// parameter. The time t is part of the list, so Stop has to turn the clock back along with the
// objects.
void ExpectSameSettings(const mech::ExperimentSettings& a, const mech::ExperimentSettings& b) {
  const std::string where = "settings";
  SAME(t);
  SAME(dt);
  SAME(substeps);
  SAME(pause_time);
  SAME(origin_x);
  SAME(origin_y);
  SAME(scale);
  SAME(zoom);
  SAME(g);
  SAME(G);
  SAME(k);
  SAME(c);
  SAME(digits);
  SAME(output_object);
  SAME(use_gravity);
  SAME(mutual_gravitation);
  SAME(mutual_coulomb);
  SAME(relativity);
  SAME(collisions);
  SAME(present_damping_media);
  SAME(present_gravitation_centres);
  SAME(present_point_charges);
  SAME(present_electric_fields);
  SAME(present_magnetic_fields);
  SAME(present_hanging_springs);
  SAME(present_connecting_springs);
  SAME(present_hanging_strings);
  SAME(present_connecting_ropes);
  SAME(present_hanging_rods);
  SAME(present_connecting_rods);
  SAME(present_straight_tracks);
  SAME(present_arc_tracks);
}

#undef SAME

// The first argument is the expected scene: in a failure message a is the state before Run and b
// the state after Stop. Nothing here aborts, so the checks that follow a difference still run.
void ExpectSameScene(const SceneCopy& before, const SceneCopy& after) {
  for (int i = 0; i < mech::kMaxMovingObjects; ++i)
    ExpectSameObject(before.objects[i], after.objects[i], "object " + std::to_string(i));
  for (int i = 0; i < mech::kMaxAuxPoints; ++i)
    ExpectSamePoint(before.points[i], after.points[i], "point " + std::to_string(i));
  // Whole nested vectors are compared at once; on a failure the outer index is the table's
  // position in file order.
  EXPECT_EQ(before.element_numbers, after.element_numbers);
  EXPECT_EQ(before.element_names, after.element_names);
  EXPECT_EQ(before.registry_switches, after.registry_switches);
  EXPECT_EQ(before.registry_names, after.registry_names);
  for (int i = 0; i < mech::kMaxNails; ++i) {
    EXPECT_EQ(before.nails[i].used, after.nails[i].used) << "nail " << i;
    EXPECT_EQ(before.nails[i].x, after.nails[i].x) << "nail " << i;
    EXPECT_EQ(before.nails[i].y, after.nails[i].y) << "nail " << i;
    EXPECT_EQ(before.nails[i].name, after.nails[i].name) << "nail " << i;
  }
  for (int i = 0; i < mech::kMaxPulleys; ++i) {
    EXPECT_EQ(before.pulleys[i].used, after.pulleys[i].used) << "pulley " << i;
    EXPECT_EQ(before.pulleys[i].x, after.pulleys[i].x) << "pulley " << i;
    EXPECT_EQ(before.pulleys[i].y, after.pulleys[i].y) << "pulley " << i;
    EXPECT_EQ(before.pulleys[i].name, after.pulleys[i].name) << "pulley " << i;
  }
  for (int i = 0; i < mech::kMaxElements; ++i) {
    EXPECT_EQ(before.rope_pulleys[i].pulleys, after.rope_pulleys[i].pulleys) << "rope " << i;
    EXPECT_EQ(before.rope_pulleys[i].count, after.rope_pulleys[i].count) << "rope " << i;
  }
  EXPECT_EQ(before.variables, after.variables);
  ExpectSameSettings(before.settings, after.settings);
}

// A scene with one of most kinds: two balls joined by a spring, one of them
// hanging on a spring, a charge and a field acting on them, a track, an
// auxiliary point bound to the first ball, and a variable of the user.
std::string SaveBusyScene(const TempFolder& folder) {
  // The callback edits the model before it is saved, and the returned path is what the fixture's
  // Start opens. Slot 0 already holds the first ball at this point.
  return SaveMovingBall(folder, "busy.exp", [](mech::Model& m) {
    m.settings.use_gravity = 1;
    m.settings.g = 9.8;
    mech::S_OBJ& b = m.objects[1];
    // Starting from a copy of the first ball gives the fields not set below usable values. The
    // name must then be changed, or both balls would share one.
    b = m.objects[0];
    b.name = "ball2";
    // Start value and current value are set together, so the saved scene stands at its own
    // beginning.
    b.x0 = b.x = -1;
    b.vx0 = b.vx = 0;
    b.vy0 = b.vy = 2;
    b.q = 1e-5;
    mech::SUB_STRUCT a;
    a.kind = mech::kMovingObject;
    a.enable = a.visible = 1;
    // Takes the name from b, so this has to come after b is renamed.
    a.name = b.name;
    m.registry.Add(a);
    // Appends one element: the values go into slot Count(), then the name, then a registry entry
    // of the same name. Count() is asked again for each value, so this works only while it keeps
    // giving the same slot until the name is written. The values must be in the order in which the
    // table numbers them.
    auto add = [&](int kind, mech::ElementTableBase& table, std::vector<double> values, const char* name) {
      for (size_t v = 0; v < values.size(); ++v) table.Value(table.Count(), static_cast<int>(v)) = values[v];
      table.Name(table.Count()) = name;
      mech::SUB_STRUCT r;
      r.kind = kind;
      r.enable = r.visible = 1;
      r.name = name;
      m.registry.Add(r);
    };
    add(mech::kHangingSpring, m.hanging_springs, {-1, 2, 0.8, 40, 0, 1}, "spring1");
    add(mech::kConnectingSpring, m.connecting_springs, {0, 1, 2, 10, 0}, "spring2");
    add(mech::kPointCharge, m.point_charges, {0, -1, 1e-5}, "charge1");
    add(mech::kElectricField, m.electric_fields, {-3, -3, 3, 3, 0.5, 100}, "field1");
    add(mech::kStraightTrack, m.straight_tracks, {0, 0, 0, 0, 0, -3, -2, 3, -2, 0, 0}, "track1");
    mech::GU_DING_DIAN& p = m.points[0];
    p.used = 1;
    p.x = 0.5;
    p.y = 0.5;
    p.name = "point1";
    p.x_var = p.y_var = "0";
    mech::bl user;
    user.name = "speed";
    // Variable values are held as text, even for numbers.
    user.value = user.initial = "3";
    m.variables.Append(user);
  });
}

struct RunCase {
  // The contents of set.txt handed to the window fixture. Its first character selects what drives
  // the run: '1' the timer, '0' the idle loop.
  const char* set_txt;
  const char* experiment;  // under the examples folder; nullptr: the busy scene
};

// GoogleTest finds this by its name and uses it to describe the parameter in its output; without
// it the struct would be printed as raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << (c.experiment ? c.experiment : "busy scene") << ", set.txt " << c.set_txt[0];
}

// Needs no members of its own: the window fixture is built inside the test, because its
// constructor takes the set.txt contents from the parameter.
class RunAndStop : public testing::TestWithParam<RunCase> {};

TEST_P(RunAndStop, GiveTheSceneBackExactly) {
  const RunCase c = GetParam();
  MainWindowFixture f(c.set_txt);
  std::string path;
  if (c.experiment) {
    path = SourceFolder() + "/examples/" + c.experiment;
  } else {
    path = SaveBusyScene(f.folder);
  }
  mech::TForm1& w = f.Start(path);
  // The streamed text is evaluated only if the assertion fails, when the list has at least one
  // message, so messages[0] does not index an empty list.
  ASSERT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  ASSERT_EQ(w.model->edit.scene_ready, 1);
  ASSERT_GE(w.model->MovingObjectCount(), 2);
  // The file's own variables survive the first show of the window.
  if (!c.experiment) {
    // find_bl gives the variable's index, or a negative number when there is none.
    ASSERT_GE(w.model->variables.find_bl("speed"), 0);
  }
  // Both copies must be taken before Run is clicked, as the model and the picture change from then
  // on. The picture is held by value here, while the later picture_after can be a reference
  // because nothing is redrawn after it.
  const SceneCopy before(*w.model);
  const gfx::Bitmap picture_before = w.Image1.Picture();

  // The window's own tick source moves it: the timer, or the idle loop,
  // which runs while a modal loop waits.
  w.SpeedButton1.Click();
  ASSERT_TRUE(WaitModallyUntil([&] { return w.model->settings.t > 0.2; }));
  // Pausing first holds the objects still while they are compared with the start.
  w.SpeedButton3.Click();
  ASSERT_EQ(w.model->engine.engine_running, 0);
  // It really moved.
  bool moved = false;
  // One object that differs in x or y is enough. Without this check a run that never advanced
  // would pass the restore comparison trivially.
  for (int i = 0; i < mech::kMaxMovingObjects; ++i)
    moved =
        moved || w.model->objects[i].x != before.objects[i].x || w.model->objects[i].y != before.objects[i].y;
  ASSERT_TRUE(moved);

  w.SpeedButton2.Click();
  // Stop hands the snapshot back and drops it, so the window is in the design state again.
  EXPECT_EQ(w.model->engine.snapshot_held, 0);
  ExpectSameScene(before, SceneCopy(*w.model));
  // And the design frame is drawn again as it was, pixel for pixel.
  const gfx::Bitmap& picture_after = w.Image1.Picture();
  // The sizes are asserted first because the loops use the old picture's bounds to read pixels
  // from both pictures.
  ASSERT_EQ(picture_after.Width(), picture_before.Width());
  ASSERT_EQ(picture_after.Height(), picture_before.Height());
  // Counting the differing pixels gives a single failure with a number, instead of one message per
  // pixel.
  int differing = 0;
  for (int y = 0; y < picture_before.Height(); ++y) {
    for (int x = 0; x < picture_before.Width(); ++x)
      differing += picture_after.Pixel(x, y) != picture_before.Pixel(x, y);
  }
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(AppRunControl, RunAndStop,
                         testing::Values(RunCase{"1\r\n", "atwood_machine.exp"},
                                         RunCase{"0\r\n", "atwood_machine.exp"}, RunCase{"1\r\n", nullptr},
                                         RunCase{"0\r\n", nullptr}),
                         [](const testing::TestParamInfo<RunCase>& info) {
                           // Test names must be unique within the suite and made of letters,
                           // digits and underscores. These come out as AtwoodTimerMode,
                           // AtwoodIdleMode, BusyTimerMode and BusyIdleMode. An additional example
                           // file would also be called Atwood and clash, so it needs a name of its
                           // own here.
                           return std::string(info.param.experiment ? "Atwood" : "Busy") +
                                  (info.param.set_txt[0] == '1' ? "TimerMode" : "IdleMode");
                         });

}  // namespace

namespace {

TEST(AppRunControl, ObjectLeavingTheRangeEndsTheRunWithTheSceneBack) {
  MainWindowFixture f;
  // 30000 px at 0.01 m per pixel is 300 m: at 4000 m/s the ball is out
  // within a tenth of a second.
  mech::TForm1& w = f.Start(SaveMovingBall(
      f.folder, "fast.exp", [](mech::Model& m) { m.objects[0].vx0 = m.objects[0].vx = 4000; }));
  ASSERT_EQ(w.model->edit.scene_ready, 1);
  const SceneCopy before(*w.model);
  w.SpeedButton1.Click();
  // Waits for the snapshot to be gone rather than for engine_running to drop, since a pause clears
  // engine_running too but keeps the snapshot.
  ASSERT_TRUE(PumpUntil([&] { return w.model->engine.snapshot_held == 0; }));
  EXPECT_EQ(w.StatusBar1.Panels(1).Text(), "有运动对象已经超越了显示的范围，当前实验已被停止。");
  // The user is told in the status bar alone; no message box interrupts.
  EXPECT_TRUE(f.scripted.messages.empty());
  ExpectDesignWindow(w);
  ExpectSameScene(before, SceneCopy(*w.model));
  // The picture is the design frame again, with the ball at its start.
  const gfx::Color background = gfx::ColorToRgb(static_cast<gfx::Color>(w.model->settings.back_color));
  // The ball starts at (1, 1) m, and at 0.01 m per pixel that is 100 px right of the origin and
  // 100 px above it. Screen y grows downwards, hence the minus.
  EXPECT_NE(w.Image1.Picture().Pixel(w.model->settings.origin_x + 100, w.model->settings.origin_y - 100),
            background);
  // Nothing ticks on: the time stays at 0 until the next Run, which empties
  // the status text.
  PumpUntil([] { return false; }, 50);
  EXPECT_EQ(w.model->settings.t, 0.0);
  w.SpeedButton1.Click();
  EXPECT_EQ(w.StatusBar1.Panels(1).Text(), "");
  w.SpeedButton2.Click();
}

TEST(AppRunControl, PauseTimeHoldsTheRunAtEachMultiple) {
  MainWindowFixture f;
  mech::TForm1& w =
      f.Start(SaveMovingBall(f.folder, "paused.exp", [](mech::Model& m) { m.settings.pause_time = 0.1; }));
  w.SpeedButton1.Click();
  // The second round depends on the continue at the end of the first: a run that held at 0.1
  // again, without advancing, would fail the check against 0.2.
  for (double at : {0.1, 0.2}) {
    ASSERT_TRUE(PumpUntil([&] { return w.model->engine.engine_running == 0; })) << at;
    // Neither 0.1 nor 0.2 has an exact binary form, so the time reached is compared with a tiny
    // tolerance.
    EXPECT_NEAR(w.model->settings.t, at, 1e-9);
    // The time shown is the pause instant, in the display digits.
    EXPECT_EQ(w.Label4.Caption(), at == 0.1 ? "  t = 0.1" : "  t = 0.2");
    // The snapshot has to outlive the pause, or a later Stop would have nothing to give back.
    EXPECT_EQ(w.model->engine.snapshot_held, 1);
    // Paused, not stopped: the run's appearance stays, with 暂停 down.
    EXPECT_TRUE(w.SpeedButton3.Down());
    EXPECT_TRUE(w.SpeedButton3.Enabled());
    EXPECT_TRUE(w.SpeedButton2.Enabled());
    EXPECT_TRUE(w.Label4.Visible());
    EXPECT_FALSE(w.N7.Enabled());
    // The same menu item pauses and continues, depending on the state it finds.
    w.N44.Click();  // continue
    EXPECT_EQ(w.model->engine.engine_running, 1);
    EXPECT_FALSE(w.SpeedButton3.Down());
  }
  // By now the run has been continued a second time, so this stops it while it is moving, not
  // while it is paused.
  w.SpeedButton2.Click();
  ExpectDesignWindow(w);
}

// If the second Run took a fresh snapshot, it would record the ball where the first run had left
// it, and Stop would bring back that position instead of the design.
TEST(AppRunControl, RunDuringARunStartsOverFromTheFirstSnapshot) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start(SaveMovingBall(f.folder));
  const SceneCopy before(*w.model);
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 0.1; }));
  w.SpeedButton3.Click();
  w.N45.Click();  // the menu's Run, while paused
  EXPECT_EQ(w.model->engine.engine_running, 1);
  EXPECT_EQ(w.model->engine.snapshot_held, 1);
  // Checked directly after the click, before messages are pumped, so no tick can have moved the
  // time or the ball yet. Exact equality is therefore right.
  EXPECT_EQ(w.model->settings.t, 0.0);
  EXPECT_EQ(w.model->objects[0].x, 1.0);
  EXPECT_FALSE(w.SpeedButton3.Down());
  // Lets the restarted run move the ball again, so that the Stop below has something to undo.
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 0.1; }));
  w.N43.Click();  // the menu's Stop
  ExpectDesignWindow(w);
  ExpectSameScene(before, SceneCopy(*w.model));
}

TEST(AppRunControl, PauseAndStopInTheDesignStateLeaveTheSceneAlone) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start(SaveMovingBall(f.folder));
  const SceneCopy before(*w.model);
  // With no run there is nothing to pause or continue: the command must neither start the engine
  // nor leave the button down.
  w.N44.Click();
  EXPECT_EQ(w.model->engine.engine_running, 0);
  EXPECT_FALSE(w.SpeedButton3.Down());
  // No snapshot is held here, so Stop must not write one over the scene.
  w.N43.Click();
  ExpectDesignWindow(w);
  // The condition never becomes true, so this simply pumps messages for the whole wait and gives a
  // stray tick the chance to show itself.
  PumpUntil([] { return false; }, 30);
  EXPECT_EQ(w.model->settings.t, 0.0);
  ExpectSameScene(before, SceneCopy(*w.model));
}

}  // namespace

namespace {

TEST(AppRunControl, ResizingAPausedRunKeepsItWhereItStands) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start(SaveMovingBall(f.folder));
  w.SpeedButton1.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 0.2; }));
  w.SpeedButton3.Click();
  const double x = w.model->objects[0].x, t = w.model->settings.t;
  // The ball starts at 1.0, so 1.5 puts it at least 50 px away from its start at 0.01 m per pixel.
  // The two pixel checks below need that distance to tell the places apart.
  ASSERT_GT(x, 1.5);
  w.SetClientSize(700, 520);
  // Waits for a picture drawn at the new size. The test for more than 640 is there because the old
  // picture may match the old image width too, which would end the wait at once.
  ASSERT_TRUE(PumpUntil([&] { return w.Image1.Picture().Width() == w.Image1.Width() && w.Image1.Width() > 640; }));
  EXPECT_EQ(w.model->objects[0].x, x);
  EXPECT_EQ(w.model->settings.t, t);
  // The picture shows the ball where it stopped, not at its start.
  const gfx::Bitmap& scene = w.Image1.Picture();
  const gfx::Color background = gfx::ColorToRgb(static_cast<gfx::Color>(w.model->settings.back_color));
  // The ball is expected still at its starting height of 1 m, 100 px above the origin. It is read
  // after the resize, which may have moved the origin.
  const int cy = w.model->settings.origin_y - 100;
  // Metres to pixels again: at x = 1.6 this looks 160 px right of the origin.
  EXPECT_NE(scene.Pixel(w.model->settings.origin_x + static_cast<int>(x / 0.01), cy), background);
  EXPECT_EQ(scene.Pixel(w.model->settings.origin_x + 100, cy), background);
  // Continuing goes on from there.
  w.SpeedButton3.Click();
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > t + 0.05; }));
  EXPECT_GT(w.model->objects[0].x, x);
  w.SpeedButton2.Click();
  // The resize must not have touched the snapshot: Stop still returns the ball to its start.
  EXPECT_EQ(w.model->objects[0].x, 1.0);
}

}  // namespace

namespace {

TEST(AppRunControl, ATimerModeOtherThanZeroOrOneNeverAdvancesARun) {
  MainWindowFixture f("2\r\n");
  mech::TForm1& w = f.Start(SaveMovingBall(f.folder));
  w.SpeedButton1.Click();
  // Run is accepted all the same and the engine counts as running; what is absent is anything to
  // drive it.
  EXPECT_EQ(w.model->engine.engine_running, 1);
  // Neither the timer nor the idle loop ticks.
  EXPECT_FALSE(WaitModallyUntil([] { return false; }, 100));
  EXPECT_EQ(w.model->settings.t, 0.0);
  EXPECT_EQ(w.model->objects[0].x, 1.0);
  w.SpeedButton2.Click();
}

}  // namespace
