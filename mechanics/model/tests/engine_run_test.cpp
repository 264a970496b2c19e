// Run, pause and stop around the tick: the pause time, the range stop, the
// stop for a state that is no number, program errors, the tick sources, and
// the snapshot that stop gives back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "mechanics/model/tests/engine_scene.h"
#include "platform/sys/interaction.h"

namespace mech::testing {
namespace {

// Drives small scenes through the run, pause, stop and tick entry points, then checks the model
// and what the recording host was told. The snapshot tests turn the model into text with Describe
// before the run and compare it by ExpectSameState after the stop. With the scene's default
// settings a tick is 100 sub-steps of 0.0005 s, that is 0.05 s, and many expected times and tick
// counts rest on this. Tests that expect a message install a ScriptedInteraction before they
// create the scene, so that the message is captured and can be read back.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Exact text of a number (hexadecimal float), so equal texts mean equal bits.
std::string Exact(double v) {
  // The longest finite double needs 24 characters, such as -0x1.fffffffffffffp+1023, so no value
  // is cut short. Comparing the text also tells 0 from -0, which == would treat as equal, and lets
  // an undefined value match another one printed the same way.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

// One line per field of everything the snapshot covers, plus the variables.
std::vector<std::string> Describe(Model& m) {
  // The order of the lines matters as much as their text: ExpectSameState pairs two descriptions
  // by position, so both must come from the same walk.
  std::vector<std::string> out;
  auto add = [&out](const std::string& where, const std::string& value) {
    out.push_back(where + "=" + value);
  };
  // Walks every slot, used or not, so that a slot wrongly filled or cleared by a stop shows up
  // too.
  for (int i = 0; i < kMaxMovingObjects; ++i) {
    const S_OBJ& o = m.objects[i];
    const std::string p = "objects[" + std::to_string(i) + "].";
    // A label in a failure is a position in this list, counted from 0: objects[0].d10 is x and d12
    // is vx. A field put in the middle shifts the labels after it.
    const double doubles[] = {
        o.width,      o.height,  o.ground_u,   o.slider_u, o.left_deg, o.right_deg, o.fixed_dx,
        o.fixed_dy,   o.elastic, o.anim_speed, o.x,        o.y,        o.vx,        o.vy,
        o.ax,         o.ay,      o.fx,         o.fy,       o.m,        o.q,         o.x0,
        o.y0,         o.vx0,     o.vy0,        o.m0,       o.apply_fx, o.apply_fy,  o.r,
        o.x_prev,     o.y_prev,  o.vx_prev,    o.vy_prev,  o.ax_est,   o.ay_est,    o.strobe_period,
        o.strobe_next};
    for (size_t k = 0; k < std::size(doubles); ++k) add(p + "d" + std::to_string(k), Exact(doubles[k]));
    const int ints[] = {o.kind,        o.support,  o.side,     o.contact,   o.fixed,      o.gif_mode,
                        o.enable,      o.visible,  o.on_curve, o.screen_x,  o.screen_y,   o.pixel_r,
                        o.color,       o.red,      o.green,    o.blue,      o.trail,      o.legacy_word,
                        o.has_picture, o.pic_left, o.pic_top,  o.pic_right, o.pic_bottom, o.pic_back_color,
                        o.transparent, o.strobe};
    for (size_t k = 0; k < std::size(ints); ++k) add(p + "i" + std::to_string(k), std::to_string(ints[k]));
    std::string bytes;
    // std::to_string prints a byte as a number, where appending it directly would add a raw
    // character. The comma keeps 1,23 apart from 12,3.
    for (uint8_t b : o.strobe_show) bytes += std::to_string(b) + ",";
    for (uint8_t b : o.vector_show) bytes += std::to_string(b) + ",";
    for (uint8_t b : o.spare) bytes += std::to_string(b) + ",";
    add(p + "bytes", bytes);
    add(p + "name", o.name);
    add(p + "picture_file", o.picture_file);
  }
  for (int i = 0; i < kMaxAuxPoints; ++i) {
    const GU_DING_DIAN& g = m.points[i];
    const std::string p = "points[" + std::to_string(i) + "].";
    add(p + "numbers", Exact(g.x) + " " + Exact(g.y) + " " + Exact(g.vector_scale) + " " +
                           std::to_string(g.used) + " " + std::to_string(g.screen_x) + " " +
                           std::to_string(g.screen_y) + " " + std::to_string(g.color) + " " +
                           std::to_string(g.vector_form) + " " + std::to_string(g.vector_shown) + " " +
                           std::to_string(g.trail) + " " + std::to_string(g.label_width) + " " +
                           std::to_string(g.font_color) + " " + std::to_string(g.font_height) + " " +
                           std::to_string(g.font_size) + " " + std::to_string(g.font_charset) +
                           std::to_string(g.font_pitch) + std::to_string(g.font_style));
    add(p + "texts", g.name + "|" + g.x_var + "|" + g.y_var + "|" + g.display_text + "|" + g.font_name);
  }
  // Reads the tables through their common base, so the loop needs no knowledge of the record
  // types: each row is the name followed by as many numbers as DoubleCount reports.
  for (ElementTableBase* t : m.ElementTablesInFileOrder()) {
    for (int slot = 0; slot < kMaxElements; ++slot) {
      std::string row = t->Name(slot) + ":";
      for (int v = 0; v < t->DoubleCount(); ++v) row += " " + Exact(t->Value(slot, v));
      add("table" + std::to_string(t->Kind()) + "[" + std::to_string(slot) + "]", row);
    }
  }
  // Registry records and variables are listed up to their current count, unlike the fixed slots
  // above. One added during a run and still there after the stop makes the description longer, and
  // the size check in ExpectSameState catches it.
  for (int i = 0; i < m.registry.Count(); ++i) {
    add("registry[" + std::to_string(i) + "]", m.registry[i].name + " " +
                                                   std::to_string(m.registry[i].enable) + " " +
                                                   std::to_string(m.registry[i].visible));
  }
  for (int i = 0; i < m.variables.count; ++i) {
    add("variables[" + std::to_string(i) + "]",
        m.variables[i].name + " " + m.variables[i].value + " " + m.variables[i].initial);
  }
  // The time is the one setting described, so a change to another setting passes this comparison
  // unnoticed.
  add("t", Exact(m.settings.t));
  return out;
}

// Reports the first difference and returns, since one fault in the restore can change a great many
// lines. The size check comes first because the loop indexes both lists; when it fails it leaves
// this function, not the calling test.
void ExpectSameState(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  ASSERT_EQ(before.size(), after.size());
  for (size_t k = 0; k < before.size(); ++k) {
    if (before[k] != after[k]) {
      ADD_FAILURE() << "before: " << before[k] << "\nafter:  " << after[k];
      return;
    }
  }
}

// A scene that touches every part of the snapshot.
void BuildRichScene(Scene& s) {
  s.settings().use_gravity = 1;
  s.settings().g = 9.8;
  int a = s.AddBall(0, 5, 2, 3, 1.0, 1e-5, 0.1);
  s.m().objects[a].strobe = 1;
  s.m().objects[a].strobe_period = 0.3;
  s.m().objects[a].trail = 1;
  s.m().objects[a].picture_file = "ball.bmp";
  s.AddBall(1, 1, 0, 0, 2.0, -1e-5, 0.2);
  s.AddBall(-2, 3, -1, 0, 0.5, 0, 0.05);
  s.Add(s.m().hanging_springs, HangingSpring{1, 3, 1.5, 40, 0, 1});
  s.Add(s.m().electric_fields, ElectricField{-10, -10, 10, 10, 1.0, 500});
  s.Add(s.m().damping_media, DampingMedium{-5, -5, 5, 5, 0.3, 1, 0});
  s.Add(s.m().hanging_strings, HangingString{-2, 6, 2.5, 1234.5, 1.0, 2});
  s.Add(s.m().gravitation_centres, GravitationCentre{0, -20, 1e12});
  GU_DING_DIAN& p = s.m().points[0];
  p.used = 1;
  p.x = 1.25;
  p.y = -3;
  p.vector_scale = 1;
  p.name = "P1";
  s.Register(kAuxPoint, "P1");
  bl var;
  var.name = "speed";
  var.value = var.initial = "5";
  s.m().variables.Append(var);
}

// The design frame that run and stop prepare puts the moving objects back at
// their initial state; without it what stop leaves is the snapshot alone.
TEST(EngineRun, StopGivesBackEverythingTheSnapshotCovers) {
  Scene s;
  s.host.design_frame_resets_objects = false;
  BuildRichScene(s);
  const std::vector<std::string> before = Describe(s.m());
  s.Run();
  s.Tick(5);
  // What event programs and the run may change meanwhile.
  s.m().points[0].x = 99;
  s.m().points[0].display_text = "moved";
  s.m().electric_fields.rec[0].e = 1;
  s.m().registry.Edit(1).enable = 0;
  s.m().registry.Edit(2).visible = 0;
  s.m().variables[1].value = "7";
  // Ticks again with the edited values in force, so the stop has to undo the edits as well as the
  // motion that followed from them.
  s.Tick(5);
  // Guards the test itself: if nothing had changed by now, the comparison after the stop would
  // pass without proving anything.
  ASSERT_NE(Describe(s.m()), before);
  SpeedButton2Click(s.m(), s.host);
  EXPECT_TRUE(s.Design());
  ExpectSameState(before, Describe(s.m()));
}

TEST(EngineRun, RunDuringARunStartsAgainFromTheSnapshot) {
  Scene s;
  s.host.design_frame_resets_objects = false;
  BuildRichScene(s);
  const std::vector<std::string> before = Describe(s.m());
  s.Run();
  s.Tick(3);
  s.m().points[0].x = 99;
  SpeedButton3Click(s.m(), s.host);  // paused
  s.Run();                           // from paused: a rerun
  EXPECT_TRUE(s.Running());
  // The rerun has to go back to the first snapshot before it starts. If it took a new one from the
  // paused state instead, the time would not be 0, x would still be 99, and the comparison after
  // the final stop would fail too.
  EXPECT_EQ(s.settings().t, 0.0);
  EXPECT_EQ(s.m().points[0].x, 1.25);
  s.Tick(3);
  SpeedButton2Click(s.m(), s.host);
  ExpectSameState(before, Describe(s.m()));
}

TEST(EngineRun, StopLeavesSwitchesOfRecordsMadeDuringTheRun) {
  Scene s;
  s.AddBall(0, 0, 1, 0);
  s.Run();
  // The snapshot was taken by Run and cannot know this record. Stop must put back the switches of
  // the records it saw and leave the later one as it is, neither enabling it nor reading past the
  // saved ones.
  int late = s.Register(kNote, "late");
  s.m().registry.Edit(late).enable = 0;
  SpeedButton2Click(s.m(), s.host);
  EXPECT_EQ(s.m().registry[late].enable, 0);
  EXPECT_EQ(s.m().registry[0].enable, 1);
}

TEST(EngineRun, PausesAtEveryMultipleOfThePauseTime) {
  struct Case {
    double pause_time;
    int substeps_to_pause;  // of 0.0005 s
  };
  // At 0.0005 s a sub-step, 0.5 s is 1000 sub-steps or 10 full ticks. 0.125 s is 250, so the third
  // tick ends halfway, after 50 sub-steps; 0.0005 s ends the tick after its first one.
  const Case cases[] = {{0.5, 1000}, {0.125, 250}, {0.0005, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pause_time);
    Scene s;
    s.settings().pause_time = c.pause_time;
    s.AddBall(0, 0, 1, 0);
    s.Run();
    // The second round shows that the pause time has moved on: a run that kept the old one would
    // pause again at once, or not at all.
    for (int pause = 1; pause <= 2; ++pause) {
      int ticks = 0;
      // The limit turns a run that never pauses into a failed check below instead of an endless
      // loop.
      while (s.Running() && ticks < 100) {
        s.Tick();
        ++ticks;
      }
      ASSERT_TRUE(s.Paused());
      EXPECT_TRUE(s.host.pause_down);
      // Rounds up, because a tick cut short still counts: 250 sub-steps give (250 + 99) / 100 = 3.
      // The count holds for the second pause as well, since the continued run starts with a whole
      // tick.
      EXPECT_EQ(ticks, (c.substeps_to_pause + 99) / 100);
      // The tick ended right after the sub-step that reached the time.
      EXPECT_NEAR(s.settings().t, pause * c.substeps_to_pause * 0.0005, 1e-12);
      EXPECT_NEAR(s.m().engine.next_pause, (pause + 1) * c.pause_time, 1e-12);
      // A paused run does not advance.
      s.Tick(3);
      EXPECT_NEAR(s.settings().t, pause * c.substeps_to_pause * 0.0005, 1e-12);
      // Continuing starts a fresh tick at the paused time.
      SpeedButton3Click(s.m(), s.host);
      ASSERT_TRUE(s.Running());
    }
  }
}

TEST(EngineRun, NoPauseTimeNeverPauses) {
  Scene s;
  s.AddBall(0, 0, 1, 0);
  s.Run();
  s.Tick(60);
  EXPECT_TRUE(s.Running());
  // 60 ticks of 0.05 s make 3 s. The tolerance is wider than in the pause test to leave room for
  // rounding over 6000 sub-steps.
  EXPECT_NEAR(s.settings().t, 3.0, 1e-9);
}

// Each sub-step moves the ball 5 pixels. To the right, 5959 sub-steps give 29995.5 and 5960 give
// 30000.5, the first value beyond the limit. To the left, 6040 give -29999.5, still inside, and
// 6041 give -30004.5. Upwards the origin is at 150, so 6030 give -29999.5 and 6031 are needed.
TEST(EngineRun, RangeStopEndsTheRunInTheSubStepThatLeft) {
  struct Case {
    const char* name;
    double vx, vy;
    int substeps;  // to the first position beyond 30000 pixels
  };
  // Origin (200, 150), 0.1 m per pixel, 0.5 m per sub-step.
  const Case cases[] = {
      {"to the right", 1000, 0, 5960},  // 200 + x / 0.1 + 0.5 > 30000
      {"to the left", -1000, 0, 6041},  // |200 + x / 0.1 + 0.5| > 30000
      {"upwards", 0, 1000, 6031},       // |150 - y / 0.1 + 0.5| > 30000
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.AddBall(0, 0, c.vx, c.vy);
    s.Run();
    int ticks = 0;
    while (s.Running() && ticks < 100) {
      s.Tick();
      ++ticks;
    }
    EXPECT_EQ(ticks, (c.substeps + 99) / 100);
    EXPECT_TRUE(s.Design());
    EXPECT_EQ(s.host.status, "有运动对象已经超越了显示的范围，当前实验已被停止。");
    // The stop sets the time back to 0, so the moment of leaving can be read only from the time
    // the host noted with the message: 5960 sub-steps are 2.98 s. This also requires the message
    // to come before the restore.
    EXPECT_NEAR(s.host.status_t, c.substeps * 0.0005, 1e-9);
    // Stopped as the stop command does: the scene is back at its start.
    EXPECT_EQ(s.settings().t, 0.0);
    EXPECT_EQ(s.m().objects[0].x, 0.0);
    EXPECT_EQ(s.m().objects[0].vx, c.vx);
  }
}

TEST(EngineRun, AStateThatIsNoNumberStopsTheRunWithAMessage) {
  struct Case {
    const char* name;
    double vx0, apply_fx;
    bool relativity;
    std::string message;
  };
  const std::string not_finite = "运动对象的位置或速度已不是有限的数值，当前实验已被停止。";
  const std::string light = "运动对象的速度已达到或超过光速，当前实验已被停止。";
  // The last case starts 1e4 m/s below 3e8 m/s. Even with the mass grown about 122-fold at that
  // speed, 1e12 N on a 1 kg ball adds some 4e6 m/s in one sub-step, so the limit is crossed at
  // once.
  const Case cases[] = {
      {"undefined applied force", 0, kNaN, false, not_finite},
      {"undefined velocity", kNaN, 0, false, not_finite},
      {"at the speed of light", 3e8, 0, true, light},
      {"beyond the speed of light", 4e8, 0, true, light},
      {"pushed past the speed of light", 2.9999e8, 1e12, true, light},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    Scene s;
    // In the first tick an object at 3e8 m/s covers 1.5e7 m. At 0.1 m per pixel that is 1.5e8
    // pixels, and the range stop, with its different message, would come into play.
    s.settings().scale = 1e9;  // keeps fast objects in range
    s.settings().relativity = c.relativity;
    s.AddBall(0, 0, c.vx0, 0);
    s.m().objects[0].apply_fx = c.apply_fx;
    s.Run();
    s.Tick(3);
    EXPECT_TRUE(s.Design());
    EXPECT_EQ(s.host.status, c.message);
    // Exactly one message although three ticks were asked for: once the run has stopped, the
    // remaining ticks must not report again.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.message);
    EXPECT_EQ(ui.messages[0].title, "提示");
    // At the speed of light 1 - v²/c² is 0 and beyond it negative, so a mass worked out from it
    // would be infinite or undefined. No such value may stay in the object after the stop.
    EXPECT_TRUE(std::isfinite(s.m().objects[0].m));
  }
}

TEST(EngineRun, RelativisticMassBelowTheSpeedOfLight) {
  Scene s;
  s.settings().scale = 1e9;
  s.settings().relativity = 1;
  s.AddBall(0, 0, 0.6 * 3e8, 0, 2.0);
  s.Run();
  s.Tick(2);
  EXPECT_TRUE(s.Running());
  // At 0.6 of the speed of light the root of 1 - 0.36 is 0.8, and 2.0 / 0.8 = 2.5.
  EXPECT_NEAR(s.m().objects[0].m, 2.5, 1e-12);
}

TEST(EngineRun, ProgramErrorsDuringATick) {
  struct Case {
    const char* name;
    int code;
    bool editor_stops;
    bool pause_in_the_same_tick;
    bool expect_running, expect_paused;
    int expect_tick_enabled;
  };
  // Code 100 ends the run with a message and without the editor. Other errors open the editor, and
  // its answer decides. A stop wins over a pause reached in the same tick; if the run goes on, the
  // pause still takes effect.
  const Case cases[] = {
      {"unsaved experiment", 100, false, false, false, false, 0},
      {"unsaved experiment, pause time reached too", 100, false, true, false, false, 0},
      {"error, stopped in the editor", 7, true, false, false, false, 0},
      {"error, stopped in the editor, pause time reached too", 7, true, true, false, false, 0},
      {"error, editor left to go on", 7, false, false, true, false, 1},
      {"error, editor left to go on, pause time reached", 7, false, true, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    Scene s;
    // One tick is 0.05 s long, so this pause time falls due in the very tick whose program fails.
    s.settings().pause_time = c.pause_in_the_same_tick ? 0.05 : 0;
    s.AddBall(0, 0, 1, 0);
    s.Run();
    s.host.fail_next_program = true;
    s.host.program_error = {c.code, 0, 2, {}};
    s.host.editor_stops = c.editor_stops;
    s.Tick();
    EXPECT_EQ(s.Running(), c.expect_running);
    EXPECT_EQ(s.Paused(), c.expect_paused);
    EXPECT_EQ(s.Design(), !c.expect_running && !c.expect_paused);
    // Ticks stay enabled in a paused run and are switched off by a stop, so this flag alone does
    // not tell running from paused.
    EXPECT_EQ(s.m().engine.tick_enabled, c.expect_tick_enabled);
    if (c.code == 100) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, "请先保存,当前的实验。");
      EXPECT_TRUE(s.host.editor_calls.empty());
    } else {
      ASSERT_EQ(s.host.editor_calls.size(), 1u);
      EXPECT_EQ(s.host.editor_calls[0].suffix, "(程序中第3行有误)");
      EXPECT_EQ(s.host.editor_running_state, 0);  // ticks during the editor do nothing
    }
  }
}

// The clock program may stop, pause or start the run again itself; what the
// sub-steps reported then no longer applies.
TEST(EngineRun, ClockProgramChangesTheRunInTheTick) {
  enum Action { kStop, kPause, kRerun };
  struct Case {
    const char* name;
    Action action;
    double pause_time;  // 0.05: reached in the first tick
    // At 1e5 m/s a sub-step moves the ball 50 m or 500 pixels. It passes 30000 after 60 of the 100
    // sub-steps, as 200 + 60 * 500 = 30200, so the range stop is already due when the program
    // starts the run again.
    double vx;          // 1e5: out of range in the first tick
    bool expect_running, expect_paused;
  };
  const Case cases[] = {
      {"stop, pause time reached", kStop, 0.05, 1, false, false},
      {"pause, pause time reached", kPause, 0.05, 1, false, true},
      {"run again, pause time reached", kRerun, 0.05, 1, true, false},
      {"run again, object out of range", kRerun, 0, 1e5, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.settings().pause_time = c.pause_time;
    s.AddBall(0, 0, c.vx, 0);
    s.Run();
    bool done = false;
    // Acts on its first call only. Otherwise a clock program executed again after the rerun would
    // start yet another run.
    s.host.during_program = [&] {
      if (done) return;
      done = true;
      if (c.action == kStop) SpeedButton2Click(s.m(), s.host);
      if (c.action == kPause) SpeedButton3Click(s.m(), s.host);
      if (c.action == kRerun) SpeedButton1Click(s.m(), s.host);
    };
    s.Tick();
    EXPECT_EQ(s.Running(), c.expect_running);
    EXPECT_EQ(s.Paused(), c.expect_paused);
    if (c.action == kRerun) {
      EXPECT_EQ(s.settings().t, 0.0);
      // An empty status shows that the range stop found by the old run was dropped and not applied
      // to the new one. The time of 0 shows that the rest of the old tick did not advance the new
      // run either.
      EXPECT_EQ(s.host.status, "");
      EXPECT_EQ(s.m().objects[0].x, 0.0);
    }
  }
}

TEST(EngineRun, TickSources) {
  struct Case {
    const char* name;
    int timer_mode, tick_enabled;
    bool from_timer;
    bool board_busy;
    bool ticks;
  };
  const Case cases[] = {
      {"timer mode, timer event", 1, 1, true, false, true},
      {"timer mode, idle event", 1, 1, false, false, false},
      {"idle mode, idle event", 0, 1, false, false, true},
      {"idle mode, timer event", 0, 1, true, false, false},
      {"ticks disabled, timer", 1, 0, true, false, false},
      {"ticks disabled, idle", 0, 0, false, false, false},
      {"idle mode while the drawing board is busy", 0, 1, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.AddBall(0, 0, 1, 0);
    s.Run();
    s.host.timer_mode = c.timer_mode;
    s.host.board_busy = c.board_busy;
    // Set after Run, so that nothing the start of a run does to this flag can undo the case.
    s.m().engine.tick_enabled = c.tick_enabled;
    bool done = false;
    if (c.from_timer) {
      Timer1Timer(s.m(), s.host);
    } else {
      on_idle(s.m(), s.host, done);
      // Idle handling reports itself done even when it does not tick, in timer mode or with ticks
      // disabled; a busy drawing board is the one case that leaves done false.
      EXPECT_EQ(done, !c.board_busy);
    }
    EXPECT_EQ(s.settings().t > 0, c.ticks);
  }
}

TEST(EngineRun, IdleRebuildsTheDesignFrameOnceAfterADrag) {
  Scene s;
  s.AddBall(0, 0, 1, 0);
  // With the timer as tick source the idle events here cannot advance a run, so only the redraw
  // request is under test.
  s.host.timer_mode = 1;
  s.m().edit.redraw_pending = 1;
  bool done = false;
  on_idle(s.m(), s.host, done);
  on_idle(s.m(), s.host, done);
  // Two idle events but one rebuild: the first clears the request, so the second finds nothing to
  // do.
  EXPECT_EQ(s.host.design_frames, 1);
  EXPECT_EQ(s.m().edit.redraw_pending, 0);
  // While running the drag waits for the stop.
  s.Run();
  // Counted after Run, because starting a run prepares a design frame of its own.
  const int frames = s.host.design_frames;
  s.m().edit.redraw_pending = 1;
  on_idle(s.m(), s.host, done);
  EXPECT_EQ(s.host.design_frames, frames);
}

TEST(EngineRun, TrailsDataWindowAndCurvePoints) {
  Scene s;
  s.settings().output_object = 1;
  // Ten sub-steps make a tick of 0.005 s, so the two ticks below give 20 trail segments and end at
  // t = 0.01.
  s.settings().substeps = 10;
  s.AddBall(0, 0, 0, 0);
  // This ball takes slot 1, the one output_object selects for the data window.
  int b = s.AddBall(0, 0, -2, 0);
  s.m().objects[b].trail = 1;
  s.m().objects[b].on_curve = 1;
  s.m().objects[b].red = 200;
  s.m().objects[b].green = 100;
  s.m().objects[b].blue = 51;
  // The same colour as the three components, packed with red in the lowest byte: 0xC8 is 200, 0x64
  // is 100 and 0x33 is 51. The trail uses this value, and the curve dot one of half the strength.
  s.m().objects[b].color = 0x3364C8;
  s.m().graph_set.x_quantity = 0;  // t
  s.m().graph_set.y_quantity = 4;  // vx
  s.m().graph_set.t_end = 10;
  s.m().graph_set.x_scale = s.m().graph_set.y_scale = 1;
  s.host.curve_window_open = 1;
  s.Run();
  s.Tick(2);
  // One trail segment a sub-step, joined end to start; ball 0 has none.
  ASSERT_EQ(s.host.trail.size(), 20u);
  for (size_t k = 1; k < s.host.trail.size(); ++k) {
    EXPECT_EQ(s.host.trail[k].x1, s.host.trail[k - 1].x2);
  }
  EXPECT_EQ(s.host.trail.back().x2, s.m().objects[b].screen_x);
  EXPECT_EQ(s.host.trail.back().color, 0x3364C8);
  // The data window and the curve get the last sub-step of each tick.
  ASSERT_EQ(s.host.samples.size(), 2u);
  EXPECT_NEAR(s.host.samples[1].t, 0.01, 1e-12);
  EXPECT_EQ(s.host.samples[1].vx, -2.0);
  EXPECT_EQ(s.host.last_texts[6], "0.01");
  EXPECT_EQ(s.host.last_texts[2], "-2");
  EXPECT_EQ(s.host.last_texts[8], "180");  // moving left
  EXPECT_EQ(s.host.last_texts[10], "");    // no acceleration, no angle
  ASSERT_EQ(s.host.dots.size(), 2u);
  EXPECT_EQ(s.host.dots[1].x1, 30);        // trunc(0.01 * 40 + 30)
  EXPECT_EQ(s.host.dots[1].y1, 226 + 80);  // 226 - (-2) * 40
  // Halving rounds down: 51 gives 25 (0x19), 100 gives 50 (0x32) and 200 gives 100 (0x64).
  EXPECT_EQ(s.host.dots[1].x2, 0x193264);  // each component halved
}

TEST(EngineRun, DisabledObjectStaysAtItsStart) {
  Scene s;
  s.settings().use_gravity = 1;
  s.settings().g = 9.8;
  int b = s.AddBall(1, 2, 3, 4);
  s.m().objects[b].enable = 0;
  // An enabled twin with the same start. Its changed height at the end shows that the run did move
  // objects, without which the checks on the disabled ball would prove nothing.
  int free = s.AddBall(1, 2, 3, 4);
  s.Run();
  s.Tick(5);
  const S_OBJ& o = s.m().objects[b];
  EXPECT_EQ(o.x, 1.0);
  EXPECT_EQ(o.y, 2.0);
  EXPECT_EQ(o.vx, 3.0);
  EXPECT_EQ(o.vy, 4.0);
  EXPECT_EQ(o.ax, 0.0);
  EXPECT_NE(s.m().objects[free].y, 2.0);
}

TEST(EngineRun, PlatesAndSlopesNeverGainVerticalVelocity) {
  for (int kind : {kPlate, kSlope}) {
    SCOPED_TRACE(kind);
    Scene s;
    s.settings().use_gravity = 1;
    s.settings().g = 9.8;
    int p = s.AddBall(0, 1, 0.5, 0, 2.0);
    S_OBJ& o = s.m().objects[p];
    o.kind = kind;
    o.width = 2;
    o.height = 0.5;
    o.left_deg = 30;
    o.apply_fy = 100;  // pulls it up harder than its weight holds it
    s.Run();
    s.Tick(3);
    // The weight is 2 * 9.8 = 19.6 N against 100 N upwards, so a free body would rise at about 40
    // m/s². The height has to stay exactly as it was, while the growing x shows that the object is
    // still being moved sideways.
    EXPECT_EQ(s.m().objects[p].vy, 0.0);
    EXPECT_EQ(s.m().objects[p].y, 1.0);
    EXPECT_GT(s.m().objects[p].x, 0.0);
  }
}

// A slider fastened to a plate rides on it at the offset it had when the run
// started, on top of the plate, while the plate slides along.
TEST(EngineRun, FastenedSliderRidesOnItsPlateAtItsStartingOffset) {
  Scene s;
  s.settings().use_gravity = 1;
  s.settings().g = 9.8;
  const int p = s.AddBall(0, 0, 1.0, 0, 5.0);
  S_OBJ& plate = s.m().objects[p];
  plate.kind = kPlate;
  plate.width = 2, plate.height = 0.2;
  const int b = s.AddBall(0.3, 0.2, 1.0, 0, 1.0);
  S_OBJ& slider = s.m().objects[b];
  slider.kind = kSlider;
  slider.width = 0.2, slider.height = 0.2;
  // The support is named by its slot in objects, which is what AddBall returned for the plate.
  slider.support = p;
  slider.fixed = 1;
  slider.fixed_dx = 0.3;  // as the design placement measures it; nothing sets the height yet
  s.Run();
  s.Tick(3);
  const S_OBJ& pl = s.m().objects[p];
  const S_OBJ& sl = s.m().objects[b];
  // Makes sure that the plate has moved; on a resting plate the offsets below would hold even if
  // the slider were never carried along.
  EXPECT_GT(pl.x, 0.05);
  EXPECT_NEAR(sl.x - pl.x, 0.3, 1e-12);
  EXPECT_NEAR(sl.y - pl.y, 0.2, 1e-12);  // resting on the plate's top, not sunk into it
  EXPECT_DOUBLE_EQ(sl.fixed_dy, 0.2);
}

TEST(EngineRun, RunTakesThePendingInPlaceValue) {
  struct Case {
    const char* text;
    bool runs;
  };
  // Blanks around the number and an exponent are accepted, while an empty text is refused just
  // like a word.
  const Case cases[] = {{"2.5", true}, {" -1E3 ", true}, {"abc", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    Scene s;
    s.AddBall(0, 0, 1, 0);
    bl var;
    var.name = "h";
    var.value = var.initial = "1";
    const int v = s.m().variables.Append(var);
    // The pending text belongs to a variable found by name, which is why the run can store it
    // without being given a slot.
    s.m().edit.edit_bl_name = "h";
    s.host.editor_shown = true;
    s.host.editor_text = c.text;
    // Called directly because Scene::Run drops the result, and the result tells whether the run
    // was refused.
    EXPECT_EQ(SpeedButton1Click(s.m(), s.host), c.runs);
    EXPECT_EQ(s.Running(), c.runs);
    if (c.runs) {
      EXPECT_TRUE(ui.messages.empty());
      EXPECT_FALSE(s.host.editor_shown);
      // The text is stored as typed, with the blanks of " -1E3 " still in it.
      EXPECT_EQ(s.m().variables[v].value, c.text);
      EXPECT_EQ(s.m().variables[v].initial, c.text);
    } else {
      EXPECT_TRUE(s.Design());
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, "请输入一个实数。");
      EXPECT_TRUE(s.host.editor_shown);  // stays for the user to mend
      EXPECT_EQ(s.m().variables[v].initial, "1");
    }
  }
}

TEST(EngineRun, AnimationExportSavesEveryFrameUntilStop) {
  Scene s;
  s.AddBall(0, 0, 1, 0);
  s.host.export_frames = 1;
  s.Run();
  s.Tick(3);
  // One frame a tick, numbered from 0. The label below shows the time after three ticks, 3 * 0.05
  // = 0.15.
  EXPECT_EQ(s.host.saved_frames, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(s.host.time_label, "  t = 0.15");
  SpeedButton2Click(s.m(), s.host);
  // Stop ends the export as well: it switches the saving off, sets the numbering back to 0 and
  // starts the builder once.
  EXPECT_EQ(s.host.export_frames, 0);
  EXPECT_EQ(s.host.frame_number, 0);
  EXPECT_EQ(s.host.builder_starts, 1);
  // Nothing ticks after the stop.
  s.Tick();
  EXPECT_EQ(s.host.saved_frames.size(), 3u);
}

TEST(EngineRun, DataWindowAngles) {
  struct Case {
    double x, y;
    std::string text;
  };
  // The angles run from -90 up to 270 degrees, not from -180 to 180: (-1, -1) gives 225, while (1,
  // -1) gives -45. A vertical vector has x = 0, where y / x is of no use, and a zero vector has no
  // direction and so an empty text.
  const Case cases[] = {{1, 1, "45"}, {-1, 1, "135"}, {-1, -1, "225"}, {1, -1, "-45"},
                        {0, 2, "90"}, {0, -2, "-90"}, {0, 0, ""},      {-3, 0, "180"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RealTimeSample v;
    v.vx = c.x;
    v.vy = c.y;
    // Velocity and acceleration get the same vector, so both angle texts must follow the same
    // rule.
    v.ax = c.x;
    v.ay = c.y;
    const auto texts = RealTimeTexts(v, 3);
    EXPECT_EQ(texts[8], c.text);
    EXPECT_EQ(texts[10], c.text);
  }
}

}  // namespace
}  // namespace mech::testing
