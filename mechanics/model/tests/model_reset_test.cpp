/*
 * Checks which parts of a Model an experiment reset rewrites and which it leaves alone, and how
 * two related refreshes derive their data. DirtyModel writes marker values through settings,
 * records and tables; the first two tests reset such a model and divide its fields between cleared
 * and kept. The third makes models after dirty ones were freed, because a field that the reset
 * keeps would otherwise carry leftovers into a new experiment. The remaining tests start from
 * NewModel and check how initial object state is copied and placed on screen, and how strings,
 * ropes and rods are measured from object positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "mechanics/model/model.h"
#include "platform/sys/random.h"

namespace mech {
namespace {

// A model whose every field of interest holds something a reset must clear
// (or keep).
std::unique_ptr<Model> DirtyModel() {
  // The values below are chosen to differ from what the tests expect after a reset. A marker equal
  // to the default would let a forgotten assignment pass, so a new field needs a value that is
  // neither its default nor zero.
  auto m = NewModel();
  ExperimentSettings& s = m->settings;
  s.digits = -4, s.zoom = 2.5, s.G = 1, s.k = 2, s.g = 3, s.c = 4, s.epsilon_r = 1.0;
  s.origin_x = 11, s.origin_y = 12, s.scale = 0.7, s.t = 5, s.dt = 0.1, s.pause_time = 3;
  s.show_axes = 0, s.show_grid = 0, s.show_fine_grid = 1, s.axis_color = 5, s.line_width = 2;
  s.back_color = 7, s.substeps = 9, s.output_object = 4;
  s.use_gravity = s.mutual_gravitation = s.mutual_coulomb = s.relativity = s.collisions = 1;
  s.present_damping_media = s.present_gravitation_centres = s.present_point_charges = 1;
  s.present_electric_fields = s.present_magnetic_fields = s.present_hanging_springs = 1;
  s.present_connecting_springs = s.present_straight_tracks = s.present_arc_tracks = 1;
  s.present_hanging_strings = s.present_connecting_ropes = s.present_hanging_rods = 1;
  s.present_connecting_rods = 1;
  s.v_scale = 3, s.v_color = 8;
  m->engine.next_pause = 4;
  m->edit.cut_in_progress = 1, m->edit.current_tool = 14, m->edit.new_element = 1, m->edit.selected_kind = 2;
  m->background_picture_file = "b.jpg", m->background_present = 1;
  m->eqline_given = 1, m->fieldline_given = 1;
  m->copy_buffer.kind = 2, m->copy_buffer.index = 3, m->copy_buffer.texts = {"x"};
  m->variables.count = 3, m->variables[1].name = "v", m->variables[2].value = "7";
  m->programs.count = 4, m->programs[2].line_count = 5;
  // Cleared and kept members are filled side by side: label_x stays 33 through a reset while the
  // rest of the record goes back to its defaults. The same holds for x in multi_notes (44) and in
  // notes (70).
  for (DU_LIANG& d : m->measurements) {
    d.kind = 1, d.show_line = 0, d.value_text = "9", d.value = 9, d.var_name = "speed", d.label_x = 33;
  }
  for (ZHU_SHI_S& n : m->multi_notes) n.used = 1, n.lines = {"a", "b"}, n.x = 44;
  m->multi_note_name_counter = 5;
  for (GU_DING_DIAN& p : m->points) {
    p.used = 1, p.name = "p", p.vector_scale = 4, p.color = 1, p.x_var = "a", p.y_var = "b";
    p.vector_form = 1, p.vector_shown = 1, p.display_text = "d";
    p.screen_x = 21, p.trail = 1, p.label_width = 22, p.font_name = "Arial", p.font_height = 13;
  }
  m->point_name_counter = 6;
  for (S_OBJ& o : m->objects) {
    o.kind = kSlider, o.width = o.height = o.ground_u = o.slider_u = o.left_deg = o.right_deg = 1;
    o.support = o.side = o.contact = o.fixed = o.gif_mode = o.enable = o.visible = 1;
    o.elastic = o.m = o.q = o.x0 = o.y0 = o.vx0 = o.vy0 = o.m0 = o.apply_fx = o.apply_fy = o.r = 1;
    o.x_prev = o.y_prev = o.vx_prev = o.vy_prev = o.ax_est = o.ay_est = 1;
    o.on_curve = 1, o.screen_x = o.screen_y = o.pixel_r = o.color = o.red = o.green = o.blue = o.trail = 1;
    o.has_picture = o.transparent = o.strobe = 1, o.strobe_next = 1, o.anim_speed = 3, o.strobe_period = 2;
    o.name = "o", o.picture_file = "o.bmp";
    o.x = 2, o.y = 3, o.vx = 4, o.vy = 5, o.ax = 6, o.ay = 7, o.fx = 8, o.fy = 9;
    o.fixed_dx = 10, o.fixed_dy = 11, o.pic_left = 12, o.pic_top = 13, o.pic_right = 14, o.pic_bottom = 15;
    o.pic_back_color = 16;
    o.strobe_show.fill(1);
    o.vector_show.fill(1);
  }
  m->object_name_counter = 7;
  for (ForceRecord& f : m->forces) {
    // A reset treats the members of one ForceRecord differently. The own force, the friction pair
    // and the force and used parts of a tension are cleared, while electric, lorentz and the
    // tension angles 2.5 and 3.5 survive, so both groups need non-zero values.
    f.own = {1, 2}, f.hanging_spring_x[3] = 4, f.electric = {5, 6}, f.lorentz = {7, 8};
    f.friction_angle = 9, f.friction_state = 1, f.tension[0] = {{1, 1}, 2.5, 1},
    f.tension[1] = {{1, 1}, 3.5, 1};
  }
  // Element tables are filled through their base class by slot and value index, not by named
  // field. The reset test walks them the same way, so a table added to ElementTablesInFileOrder is
  // covered by both loops without a change here.
  for (ElementTableBase* t : m->ElementTablesInFileOrder()) {
    for (int slot = 0; slot < kMaxElements; ++slot) {
      t->Name(slot) = "e";
      for (int i = 0; i < t->DoubleCount(); ++i) t->Value(slot, i) = 1.5;
    }
    t->NameCounter() = 8;
  }
  for (StringWrapRecord& w : m->string_wraps) w.depth = 2, w.nails[0] = 3, w.angle = 1, w.level_angle[5] = 2;
  for (RopePulleyList& l : m->rope_pulleys) l.count = 2, l.pulleys[1] = 4, l.further[3] = 5;
  for (DING_ZI& n : m->nails) n.used = 1, n.x = n.y = 1, n.name = "n";
  m->nail_name_counter = 9;
  for (HUA_LUN& p : m->pulleys) p.used = 1, p.x = p.y = 1, p.name = "p", p.caption = "c", p.size = 2;
  m->pulley_name_counter = 10;
  // The registry entry is separate from the nail records filled above. It gives the name "n"
  // something to resolve to, which the reset test later expects FindObjectByName to miss.
  SUB_STRUCT r;
  r.kind = kNail, r.name = "n";
  m->registry.Add(r);
  // The values go in by position, so reordering the members of GRAPH_SET changes which one
  // receives which number.
  m->graph_set = {"g", 1, 2, 3, 4, 5, 6, 7, 8};
  for (FUN_GRAPH& f : m->fun_graphs) {
    f.used = 1, f.x_scale = f.y_scale = 3, f.origin_px = f.origin_py = 4, f.back_color = 5, f.axis_color = 6;
    f.series_colors.fill(7), f.x_vars.fill("x"), f.y_vars.fill("y"), f.prev_x.fill(1), f.cur_x.fill(1);
    f.prev_y.fill(1), f.cur_y.fill(1), f.further_x.fill(1), f.further_y.fill(1);
    f.center_x = 50, f.center_y = 60, f.transparent = 1;
  }
  for (ZHU_SHI& n : m->notes) n.frame = 2, n.text = "t", n.name = "n", n.x = 70;
  m->note_name_counter = 11;
  // A single non-zero mark inside the block: a reset must leave it in place, yet a newly made
  // model must show 0 there.
  m->reserved_block[7] = 0x5A;
  return m;
}

// Covers the cleared half of the split. A field that is filled in DirtyModel but missing here
// should be looked for in KeepsWhatItDoesNotOwn, since leaving a value alone is part of the
// expected behaviour as well.
TEST(ModelReset, SetsEveryDefault) {
  auto m = DirtyModel();
  // The seed is set after DirtyModel and directly before the reset, so nothing done while building
  // the model can disturb the known value that the last check compares with.
  sys::DefaultRandom().Seed(12345);
  m->ResetExperiment();
  const ExperimentSettings& s = m->settings;
  EXPECT_EQ(s.digits, 3);
  EXPECT_EQ(s.zoom, 1.0);
  EXPECT_EQ(s.G, 6.672e-11);
  EXPECT_EQ(s.k, 9e9);
  EXPECT_EQ(s.g, 9.8);
  EXPECT_EQ(s.c, 3e8);
  EXPECT_EQ(s.origin_x, 200);
  EXPECT_EQ(s.origin_y, 150);
  EXPECT_EQ(s.scale, 0.1);
  EXPECT_EQ(s.t, 0);
  EXPECT_EQ(s.dt, 0.0005);
  EXPECT_EQ(s.pause_time, 0);
  EXPECT_EQ(s.substeps, 100);
  EXPECT_EQ(s.output_object, -1);
  EXPECT_EQ(s.show_axes, 1);
  EXPECT_EQ(s.axis_color, kWhite);
  EXPECT_EQ(s.back_color, kBlack);
  EXPECT_EQ(s.line_width, 1);
  // One sum stands for five switches: each was set to 1, so a single switch left on makes the
  // result 1 instead of 0. This works only while no switch can be negative.
  EXPECT_EQ(s.use_gravity + s.mutual_gravitation + s.mutual_coulomb + s.relativity + s.collisions, 0);
  // Nine presence switches are summed, not thirteen. Hanging strings, connecting ropes, hanging
  // rods and connecting rods are left out on purpose of the split, since a reset keeps them at 1.
  EXPECT_EQ(s.present_damping_media + s.present_gravitation_centres + s.present_point_charges +
                s.present_electric_fields + s.present_magnetic_fields + s.present_hanging_springs +
                s.present_connecting_springs + s.present_straight_tracks + s.present_arc_tracks,
            0);
  EXPECT_EQ(m->engine.next_pause, 0);
  EXPECT_EQ(m->edit.cut_in_progress, 0);
  EXPECT_EQ(m->edit.current_tool, 0);
  EXPECT_EQ(m->edit.new_element, 0);
  EXPECT_EQ(m->edit.selected_kind, 0);
  EXPECT_EQ(m->background_picture_file, "");
  EXPECT_EQ(m->background_present, 0);
  EXPECT_EQ(m->eqline_given, 0);
  EXPECT_EQ(m->fieldline_given, 0);
  EXPECT_EQ(m->copy_buffer.kind, 0);
  EXPECT_EQ(m->copy_buffer.index, 0);
  EXPECT_TRUE(m->copy_buffer.texts.empty());
  // Variables and programs.
  EXPECT_EQ(m->variables.count, 1);
  // Record 0 belongs to the clock "t", so a count of 1 means that no other variable exists.
  EXPECT_EQ(m->variables.find_bl("t"), 0);
  EXPECT_EQ(m->variables[0].description, "Time");
  EXPECT_EQ(m->variables.find_bl("v"), -1);
  // Record 2 lies beyond the new count of 1, yet its text "7" must be gone too: the reset cleans
  // records past the count, not just those in use.
  EXPECT_EQ(m->variables[2].value, "0");
  EXPECT_EQ(m->programs.count, 1);
  EXPECT_EQ(m->programs[2].line_count, 0);
  EXPECT_EQ(m->programs[0].head[0], 3);
  for (const DU_LIANG& d : m->measurements) {
    EXPECT_EQ(d.kind, 0);
    EXPECT_EQ(d.show_line, 1);
    EXPECT_EQ(d.value_text, "");
    EXPECT_EQ(d.value, 0);
    EXPECT_EQ(d.var_name, "");
  }
  for (const ZHU_SHI_S& n : m->multi_notes) {
    EXPECT_EQ(n.used, 0);
    EXPECT_TRUE(n.lines.empty());
  }
  EXPECT_EQ(m->multi_note_name_counter, 0);
  for (const GU_DING_DIAN& p : m->points) {
    EXPECT_EQ(p.used, 0);
    EXPECT_EQ(p.name, "");
    EXPECT_EQ(p.vector_scale, 1.0);
    EXPECT_EQ(p.color, kCyan);
    EXPECT_EQ(p.x_var, "0");
    EXPECT_EQ(p.y_var, "0");
    EXPECT_EQ(p.vector_form, 0);
    EXPECT_EQ(p.vector_shown, 0);
    EXPECT_EQ(p.display_text, "");
  }
  EXPECT_EQ(m->point_name_counter, 0);
  for (const S_OBJ& o : m->objects) {
    EXPECT_EQ(o.kind, 0);
    EXPECT_EQ(o.anim_speed, 10);
    EXPECT_EQ(o.strobe_period, 1.0);
    EXPECT_EQ(o.name, "");
    EXPECT_EQ(o.picture_file, "");
    // The braced list copies the fields, so a failure prints only the wrong value and not the name
    // of its field. All entries must have the type double, or the element type of the list can't
    // be deduced.
    for (double v :
         {o.width, o.height, o.ground_u, o.slider_u, o.left_deg, o.right_deg, o.elastic,  o.m,
          o.q,     o.x0,     o.y0,       o.vx0,      o.vy0,      o.m0,        o.apply_fx, o.apply_fy,
          o.r,     o.x_prev, o.y_prev,   o.vx_prev,  o.vy_prev,  o.ax_est,    o.ay_est,   o.strobe_next}) {
      EXPECT_EQ(v, 0);
    }
    // The braces in int{o.on_curve} and int{o.strobe} convert these two fields to int, because a
    // braced list in a range-for needs one common element type.
    for (int v : {o.support, o.side, o.contact, o.fixed, o.gif_mode, o.enable, o.visible, o.screen_x,
                  o.screen_y, o.pixel_r, o.color, o.red, o.green, o.blue, o.trail, o.has_picture,
                  o.transparent, int{o.on_curve}, int{o.strobe}}) {
      EXPECT_EQ(v, 0);
    }
    // Only these six strobe switches are cleared. The others, such as kStrobeY and the component
    // vectors, keep their value and are checked in the next test.
    for (int sw :
         {kStrobeTime, kStrobeX, kStrobeSpeed, kStrobeAccel, kStrobeVelocityVector, kStrobeAccelVector}) {
      EXPECT_EQ(o.strobe_show[sw], 0) << sw;
    }
    EXPECT_EQ(o.vector_show[kVecVelocity], 0);
    EXPECT_EQ(o.vector_show[kVecAcceleration], 0);
    // The switches of the forces lie in one run that starts at kVecFirstForce, so force f is found
    // at kVecFirstForce + f. The four component switches for velocity and acceleration are not
    // part of what gets cleared.
    for (int f = 0; f < kForceCount; ++f) EXPECT_EQ(o.vector_show[kVecFirstForce + f], 0);
  }
  EXPECT_EQ(m->object_name_counter, 0);
  for (const ForceRecord& f : m->forces) {
    EXPECT_EQ(f.own.x, 0);
    EXPECT_EQ(f.hanging_spring_x[3], 0);
    EXPECT_EQ(f.friction_angle, 0);
    EXPECT_EQ(f.friction_state, 0);
    EXPECT_EQ(f.tension[0].force.x, 0);
    EXPECT_EQ(f.tension[1].used, 0);
  }
  for (ElementTableBase* t : m->ElementTablesInFileOrder()) {
    EXPECT_EQ(t->NameCounter(), 0);
    // All slots are visited, used or not, because a later element could take over a slot whose 1.5
    // had been left behind. Kind() is printed to tell which table failed.
    for (int slot = 0; slot < kMaxElements; ++slot) {
      EXPECT_EQ(t->Name(slot), "");
      for (int i = 0; i < t->DoubleCount(); ++i) EXPECT_EQ(t->Value(slot, i), 0) << t->Kind();
    }
  }
  for (const StringWrapRecord& w : m->string_wraps) {
    EXPECT_EQ(w.depth, 0);
    EXPECT_EQ(w.nails[0], 0);
    EXPECT_EQ(w.angle, 0);
    EXPECT_EQ(w.level_angle[5], 0);
  }
  for (const RopePulleyList& l : m->rope_pulleys) {
    EXPECT_EQ(l.count, 0);
    EXPECT_EQ(l.pulleys[1], 0);
    EXPECT_EQ(l.further[3], 0);
  }
  for (const DING_ZI& n : m->nails) EXPECT_TRUE(n.used == 0 && n.x == 0 && n.y == 0 && n.name.empty());
  EXPECT_EQ(m->nail_name_counter, 0);
  for (const HUA_LUN& p : m->pulleys) {
    EXPECT_TRUE(p.used == 0 && p.x == 0 && p.y == 0 && p.size == 0 && p.name.empty() && p.caption.empty());
  }
  EXPECT_EQ(m->pulley_name_counter, 0);
  EXPECT_EQ(m->registry.Count(), 0);
  EXPECT_EQ(m->FindObjectByName("n"), -1);
  const GRAPH_SET& g = m->graph_set;
  EXPECT_EQ(g.name, "未命名曲线");
  EXPECT_EQ(g.t_start, 0);
  // The graph defaults are not all zero: the time range runs from 0 to 10, both scales are 1, and
  // the two axes start with different quantities, 0 for x and 1 for y.
  EXPECT_EQ(g.t_end, 10);
  EXPECT_EQ(g.x_quantity, 0);
  EXPECT_EQ(g.x_origin, 0);
  EXPECT_EQ(g.x_scale, 1);
  EXPECT_EQ(g.y_quantity, 1);
  EXPECT_EQ(g.y_origin, 0);
  EXPECT_EQ(g.y_scale, 1);
  for (const FUN_GRAPH& f : m->fun_graphs) {
    EXPECT_EQ(f.used, 0);
    EXPECT_EQ(f.x_scale, 1.0);
    EXPECT_EQ(f.y_scale, 1.0);
    EXPECT_EQ(f.origin_px, 120.0);
    EXPECT_EQ(f.origin_py, 120.0);
    EXPECT_EQ(f.back_color, kWhite);
    EXPECT_EQ(f.axis_color, kBlack);
    for (int c = 0; c < kFunGraphCurves; ++c) {
      EXPECT_EQ(f.series_colors[c], kNavy);
      EXPECT_EQ(f.x_vars[c], "");
      EXPECT_EQ(f.y_vars[c], "");
      // The four values were 1 each, so an untouched curve would give 4; a curve with one
      // forgotten member would give 1.
      EXPECT_EQ(f.prev_x[c] + f.cur_x[c] + f.prev_y[c] + f.cur_y[c], 0);
      EXPECT_EQ(f.further_x[c] + f.further_y[c], 0);
    }
  }
  for (const ZHU_SHI& n : m->notes) EXPECT_TRUE(n.frame == 0 && n.text.empty() && n.name.empty());
  EXPECT_EQ(m->note_name_counter, 0);
  // The random generator was seeded again.
  EXPECT_NE(sys::DefaultRandom().State(), 12345u);
}

// Covers the kept half of the split. Clearing one of these fields in ResetExperiment, even to a
// sensible default, changes what carries over from one experiment to the next and fails here.
TEST(ModelReset, KeepsWhatItDoesNotOwn) {
  auto m = DirtyModel();
  m->ResetExperiment();
  const ExperimentSettings& s = m->settings;
  // Settings with start values only, and the four link switches.
  EXPECT_EQ(s.show_grid, 0);
  EXPECT_EQ(s.show_fine_grid, 1);
  EXPECT_EQ(s.v_scale, 3);
  EXPECT_EQ(s.v_color, 8);
  EXPECT_EQ(s.present_hanging_strings + s.present_connecting_ropes + s.present_hanging_rods +
                s.present_connecting_rods,
            4);
  EXPECT_EQ(m->measurements[0].label_x, 33);
  EXPECT_EQ(m->multi_notes[0].x, 44);
  const GU_DING_DIAN& p = m->points[0];
  EXPECT_EQ(p.screen_x, 21);
  EXPECT_EQ(p.trail, 1);
  EXPECT_EQ(p.label_width, 22);
  EXPECT_EQ(p.font_name, "Arial");
  EXPECT_EQ(p.font_height, 13);
  // The running values of an object stay, although its kind and its initial values x0, y0, vx0 and
  // vy0 are cleared. A slot with kind 0 may therefore still hold an old place, velocity and force.
  const S_OBJ& o = m->objects[49];
  EXPECT_EQ(o.x, 2);
  EXPECT_EQ(o.y, 3);
  EXPECT_EQ(o.vx, 4);
  EXPECT_EQ(o.vy, 5);
  EXPECT_EQ(o.ax, 6);
  EXPECT_EQ(o.ay, 7);
  EXPECT_EQ(o.fx, 8);
  EXPECT_EQ(o.fy, 9);
  EXPECT_EQ(o.fixed_dx, 10);
  EXPECT_EQ(o.fixed_dy, 11);
  // The four picture edges are compared as one sum, 54, which is enough to notice that one of them
  // was cleared.
  EXPECT_EQ(o.pic_left + o.pic_top + o.pic_right + o.pic_bottom, 12 + 13 + 14 + 15);
  EXPECT_EQ(o.pic_back_color, 16);
  for (int sw : {kStrobeY, kStrobeVx, kStrobeVy, kStrobeVDeg, kStrobeAx, kStrobeAy, kStrobeADeg,
                 kStrobeVxVector, kStrobeVyVector, kStrobeAxVector, kStrobeAyVector, kStrobeFirstForce}) {
    EXPECT_EQ(o.strobe_show[sw], 1) << sw;
  }
  for (int sw : {kVecVx, kVecVy, kVecAx, kVecAy}) EXPECT_EQ(o.vector_show[sw], 1) << sw;
  const ForceRecord& f = m->forces[0];
  EXPECT_EQ(f.electric.x, 5);
  EXPECT_EQ(f.lorentz.y, 8);
  // Only the angle of a tension is kept; the force and the used flag in the same record are
  // cleared by the reset.
  EXPECT_EQ(f.tension[0].angle, 2.5);
  EXPECT_EQ(f.tension[1].angle, 3.5);
  const FUN_GRAPH& fg = m->fun_graphs[0];
  EXPECT_EQ(fg.center_x, 50);
  EXPECT_EQ(fg.center_y, 60);
  EXPECT_EQ(fg.transparent, 1);
  EXPECT_EQ(m->notes[0].x, 70);
  EXPECT_EQ(m->reserved_block[7], 0x5A);
}

// Freed models' memory is handed to the next models; what a reset keeps
// must still come from a new model's start values, never from the
// experiment that lived there before.
TEST(ModelReset, AModelMadeWhereAnotherWasFreedKeepsNothingOfIt) {
  std::vector<std::unique_ptr<Model>> dirty;
  // Five models are alive at once so that clear() releases five separate blocks, which gives the
  // allocator several dirty places to hand out again.
  for (int i = 0; i < 5; ++i) dirty.push_back(DirtyModel());
  dirty.clear();
  for (int i = 0; i < 5; ++i) {
    auto m = NewModel();
    // The expected value comes from a default-made ExperimentSettings and not from a literal, so
    // the check follows a change of the start value. The dirty models held 3.
    EXPECT_EQ(m->settings.v_scale, ExperimentSettings{}.v_scale);
    EXPECT_EQ(m->measurements[0].label_x, 0);
    EXPECT_EQ(m->multi_notes[0].x, 0);
    EXPECT_EQ(m->points[0].font_name, "");
    EXPECT_EQ(m->objects[49].fixed_dx, 0);
    EXPECT_EQ(m->objects[49].strobe_show[kStrobeY], 0);
    EXPECT_EQ(m->forces[0].tension[1].angle, 0);
    EXPECT_EQ(m->fun_graphs[0].center_x, 0);
    EXPECT_EQ(m->notes[0].x, 0);
    EXPECT_EQ(m->reserved_block[7], 0);
    EXPECT_EQ(m->variables.find_bl("v"), -1);
    // Keeping each model alive forces the next NewModel to use a different block. If m were freed
    // at the end of the round, the same memory could serve all five rounds.
    dirty.push_back(std::move(m));
  }
}

// Three effects are checked: the presence switches are worked out from the first record of their
// table, the initial values overwrite the running ones, and screen place and radius follow from
// origin (200, 150) and scale 0.1. The object loop ends at the first free slot.
TEST(ModelReset, RestoreInitialObjectState) {
  auto m = NewModel();
  m->gravitation_centres.rec[0].m = 5;
  m->straight_tracks.rec[0].b = 1;
  m->connecting_springs.rec[0].k = 2;
  // Set to 1 beforehand to show that the switch is worked out afresh and can also go back to 0.
  m->settings.present_point_charges = 1;  // first charge has q 0
  S_OBJ& a = m->objects[0];
  a.kind = kBall, a.x0 = 1.0, a.y0 = -2.0, a.vx0 = 3, a.vy0 = 4, a.m0 = 2, a.r = 0.01;
  // 99 differs from each initial value, so equality afterwards proves that the copy took place.
  a.x = a.y = a.vx = a.vy = a.m = 99;
  S_OBJ& b = m->objects[1];
  b.kind = kBall, b.x0 = -30.04, b.y0 = 0, b.r = 0.5, b.m0 = 1;
  // Slot 2 stays free, so slot 3 lies behind a gap and must not be restored even though it has a
  // kind and an x0 of 7.
  S_OBJ& after_gap = m->objects[3];
  after_gap.kind = kBall, after_gap.x0 = 7, after_gap.x = 0;
  m->RestoreInitialObjectState();
  const ExperimentSettings& s = m->settings;
  EXPECT_EQ(s.present_gravitation_centres, 1);
  EXPECT_EQ(s.present_point_charges, 0);
  EXPECT_EQ(s.present_straight_tracks, 1);
  EXPECT_EQ(s.present_arc_tracks, 0);
  EXPECT_EQ(s.present_connecting_springs, 1);
  EXPECT_EQ(s.present_hanging_springs, 0);
  EXPECT_EQ(a.x, 1.0);
  EXPECT_EQ(a.y, -2.0);
  EXPECT_EQ(a.vx, 3);
  EXPECT_EQ(a.vy, 4);
  EXPECT_EQ(a.m, 2);
  EXPECT_EQ(a.screen_x, 210);  // 200 + 10 + 0.5
  EXPECT_EQ(a.screen_y, 170);  // 150 + 20 + 0.5
  EXPECT_EQ(a.pixel_r, 3);     // 0.1 pixel raised to 3
  EXPECT_EQ(b.screen_x, -99);  // 200 - 300.4 + 0.5 = -99.9, cut toward zero
  // 0.5 divided by the scale 0.1 gives 5 pixels, above the minimum of 3 that applies to the first
  // ball.
  EXPECT_EQ(b.pixel_r, 5);
  EXPECT_EQ(after_gap.x, 0);  // beyond the first free slot
}

// Lengths are measured from the initial places x0 and y0. Strings and ropes get the distance times
// 0.99999999, rods the plain distance. Strings and ropes also have active set to 1.0, while a
// hanging rod keeps its 3.0.
TEST(ModelReset, RefreshHangingLengths) {
  auto m = NewModel();
  auto ball = [&](int i, double x0, double y0, double x, double y) {
    S_OBJ& o = m->objects[i];
    o.kind = kBall, o.m0 = 1, o.x0 = x0, o.y0 = y0, o.x = x, o.y = y;
  };
  // Initial and running place differ widely, so using the wrong one shows: from the origin, (3, 4)
  // gives 5 but (100, 100) gives about 141.4.
  ball(0, 3, 4, 100, 100);
  ball(1, 0, 0, 0, 0);
  ball(2, 6, 8, 6, 8);
  auto& strings = m->hanging_strings.rec;
  strings[0] = {0, 0, 1, 7.0, 1, 0};  // hangs object 0 from the origin: 5 m
  strings[1] = {3, 4, 1, 2.0, 1, 0};  // object at its fixed end: 0 m
  strings[3] = {0, 0, 1, 1.0, 1, 0};  // after an inactive slot: untouched
  auto& ropes = m->connecting_ropes.rec;
  ropes[0] = {1, 2, 0, 1.0, 1};  // straight, between initial positions: 10 m
  ropes[1] = {0, 1, 0, 1.0, 1};  // over two pulleys, from the initial positions too
  m->pulleys[0] = {1, 100, 0, 0, "p0", ""};
  m->pulleys[1] = {1, 0, 100, 0, "p1", ""};
  // Rope 1 takes its pulleys from the list with the same index. The order in that list is the
  // order along the rope, so swapping the two entries would give another length.
  m->rope_pulleys[1].count = 2;
  m->rope_pulleys[1].pulleys = {0, 1};
  auto& rods = m->hanging_rods.rec;
  rods[0] = {0, 0, 1, 3.0, 1, 2};
  auto& crods = m->connecting_rods.rec;
  crods[0] = {0, 2, 1, 0.5, 1};  // integer part 0 ends the loop
  m->RefreshHangingLengths();
  constexpr double f = 0.99999999;
  EXPECT_DOUBLE_EQ(strings[0].l, 5 * f);
  EXPECT_EQ(strings[0].active, 1.0);
  EXPECT_EQ(strings[1].l, 0);
  EXPECT_EQ(strings[1].active, 1.0);
  EXPECT_EQ(strings[3].l, 1);
  EXPECT_DOUBLE_EQ(ropes[0].l, 10 * f);
  EXPECT_EQ(ropes[0].active, 1.0);
  // (3,4) -> (100,0) -> (0,100) -> (0,0); the running place (100,100) is not used.
  EXPECT_DOUBLE_EQ(ropes[1].l, (std::sqrt(97.0 * 97 + 4 * 4) + std::sqrt(2.0) * 100 + 100) * f);
  EXPECT_DOUBLE_EQ(rods[0].l, 10);
  EXPECT_EQ(rods[0].active, 3.0);
  EXPECT_EQ(crods[0].l, 1);
  // Idempotent for a given geometry.
  const double before = ropes[1].l;
  // A second call gives the same length because the result is measured from the places again;
  // scaling the stored length would shrink it by the factor each time.
  m->RefreshHangingLengths();
  EXPECT_EQ(ropes[1].l, before);
  // A connecting rod whose active value has a non-zero integer part is measured exactly.
  crods[0].active = 1.5;
  m->RefreshHangingLengths();
  // From (3, 4) to (6, 8) is exactly 5, without the factor used for strings and ropes.
  EXPECT_DOUBLE_EQ(crods[0].l, 5);
}

// A link that names a missing object or pulley keeps its old length 2, and no index outside the
// arrays may be followed.
TEST(ModelReset, RefreshHangingLengthsLeavesLinksToMissingObjectsAlone) {
  auto m = NewModel();
  m->objects[0].kind = kBall;
  m->hanging_strings.rec[0] = {0, 0, 2, 1, 1, 7};  // object 7 does not exist
  m->hanging_rods.rec[0] = {0, 0, 2, 1, 1, -1};
  // Both ends are object 0, which exists, so the pulley index 55 alone is the reason why this rope
  // is left as it is.
  m->connecting_ropes.rec[0] = {0, 0, 2, 1, 1};
  m->rope_pulleys[0].count = 1;
  m->rope_pulleys[0].pulleys[0] = 55;  // no such pulley
  m->RefreshHangingLengths();
  EXPECT_EQ(m->hanging_strings.rec[0].l, 2);
  EXPECT_EQ(m->hanging_rods.rec[0].l, 2);
  EXPECT_EQ(m->connecting_ropes.rec[0].l, 2);
}

}  // namespace
}  // namespace mech
