/*
 * Empties the model for a new experiment and, for a scene already in the tables, derives the
 * values that follow from its initial state. ResetExperiment writes the defaults and frees the
 * slots of the tables. RestoreInitialObjectState copies the objects' initial state into the
 * current one, and RefreshHangingLengths measures strings, ropes and rods between the things they
 * join. These two read x0 and y0, not the current place, so neither needs the other to run first.
 * Both stop at the first free record, so used records must stand without gaps.
 */
#include <algorithm>
#include <cmath>

#include "mechanics/model/integrator.h"
#include "mechanics/model/model.h"
#include "platform/sys/random.h"

namespace mech {

namespace {

// Clears all the slots, not just the leading Count() ones, so nothing is left behind a gap.
// ClearSlot does not touch the name counter, hence the separate reset.
void ResetElementTable(ElementTableBase& table) {
  for (int slot = 0; slot < kMaxElements; ++slot) table.ClearSlot(slot);
  table.NameCounter() = 0;
}

// Works field by field, so a field added to S_OBJ survives a reset until it is listed here.
void ResetMovingObject(S_OBJ& o) {
  // The current state, the fastening offset, the picture rectangle and its
  // background colour, and the switches not listed here keep their values.
  o.anim_speed = 10;
  o.strobe_period = 1.0;
  o.name.clear();
  o.picture_file.clear();
  o.kind = 0;
  o.width = o.height = o.ground_u = o.slider_u = o.left_deg = o.right_deg = 0;
  o.support = o.side = o.contact = o.fixed = o.gif_mode = o.enable = o.visible = 0;
  o.elastic = o.m = o.q = o.x0 = o.y0 = o.vx0 = o.vy0 = o.m0 = 0;
  o.apply_fx = o.apply_fy = o.r = 0;
  o.x_prev = o.y_prev = o.vx_prev = o.vy_prev = o.ax_est = o.ay_est = 0;
  o.on_curve = 0;
  o.screen_x = o.screen_y = o.pixel_r = o.color = o.red = o.green = o.blue = o.trail = 0;
  o.has_picture = o.transparent = 0;
  o.strobe = 0;
  // SpeedButton1Click sets this to strobe_period at the start of a run.
  o.strobe_next = 0;
  for (int s :
       {kStrobeTime, kStrobeX, kStrobeSpeed, kStrobeAccel, kStrobeVelocityVector, kStrobeAccelVector}) {
    o.strobe_show[s] = 0;
  }
  o.vector_show[kVecVelocity] = 0;
  o.vector_show[kVecAcceleration] = 0;
  // Covers indexes 6 to 16, the end of the 17 switches; the component switches 1, 2, 4 and 5 are
  // left alone.
  for (int f = 0; f < kForceCount; ++f) o.vector_show[kVecFirstForce + f] = 0;
}

void ResetForceRecord(ForceRecord& f) {
  // electric, lorentz and the tension angles stay until the integrator next
  // writes them.
  const Vec2 electric = f.electric;
  const Vec2 lorentz = f.lorentz;
  const double angle0 = f.tension[0].angle;
  const double angle1 = f.tension[1].angle;
  // Clearing the whole record keeps the arrays in step with written and the spring slot masks: a
  // mask zeroed without its arrays would let old forces escape the next clearing.
  f = ForceRecord{};
  f.electric = electric;
  f.lorentz = lorentz;
  f.tension[0].angle = angle0;
  f.tension[1].angle = angle1;
}

}  // namespace

// The sys:: prefix is needed: an unqualified call here would name this member and recurse.
void Model::SeedRandom() { sys::SeedRandom(); }

// Settings not assigned here, such as epsilon_r, the vector scales and colours, the grid switches
// and sensor_setting, keep their values. Of the engine globals it writes next_pause itself, not
// the run state.
void Model::ResetExperiment() {
  ExperimentSettings& s = settings;
  // 1-3
  edit.cut_in_progress = 0;
  s.zoom = 1.0;
  s.G = 6.672e-11;
  s.k = 9e9;
  s.g = 9.8;
  s.c = 3e8;
  s.use_gravity = s.mutual_gravitation = s.mutual_coulomb = s.relativity = s.collisions = 0;
  // The switches of strings, ropes and rods are recomputed before every run.
  s.present_damping_media = s.present_gravitation_centres = s.present_point_charges = 0;
  s.present_electric_fields = s.present_magnetic_fields = 0;
  s.present_hanging_springs = s.present_connecting_springs = 0;
  s.present_straight_tracks = s.present_arc_tracks = 0;
  // -1 means no object; 0 would name the first one, and SpeedButton1Click would then open the
  // real-time window.
  s.output_object = -1;
  s.dt = 0.0005;
  engine.next_pause = 0;
  // 0 means never pause; a run copies this value into next_pause when it starts.
  s.pause_time = 0;
  s.substeps = 100;
  s.t = 0;
  s.origin_x = 200;
  s.origin_y = 150;
  s.scale = 0.1;
  s.digits = 3;
  s.show_axes = 1;
  // 4
  background_picture_file.clear();
  background_present = 0;
  s.back_color = kBlack;
  s.axis_color = kWhite;
  s.line_width = 1;
  edit.current_tool = 0;
  edit.new_element = 0;
  edit.selected_kind = 0;
  copy_buffer.kind = 0;
  copy_buffer.index = 0;
  copy_buffer.texts.clear();
  // 5
  ResetVariableTable(variables);
  programs.Clear();
  // 6
  eqline_given = 0;
  fieldline_given = 0;
  // kind 0 is what frees a slot; label place, colour, quantity and reference types stay in it.
  for (DU_LIANG& d : measurements) {
    d.kind = 0;
    d.show_line = 1;
    d.value_text.clear();
    d.value = 0;
    // A free slot must not carry the names of an old experiment: compacting
    // the measurements deletes the variable a free slot names.
    d.var_name.clear();
    d.description.clear();
    d.object1.clear();
    d.object2.clear();
    d.object3.clear();
  }
  // 7
  for (ZHU_SHI_S& n : multi_notes) {
    n.used = 0;
    n.lines.clear();
  }
  multi_note_name_counter = 0;
  // 8
  for (GU_DING_DIAN& p : points) {
    p.used = 0;
    p.name.clear();
    p.vector_scale = 1.0;
    p.color = kCyan;
    // The text "0", not an empty one, stands for no variable.
    p.x_var = "0";
    p.y_var = "0";
    p.vector_form = 0;
    p.vector_shown = 0;
    p.display_text.clear();
  }
  point_name_counter = 0;
  // 9-11
  for (S_OBJ& o : objects) ResetMovingObject(o);
  for (ForceRecord& f : forces) ResetForceRecord(f);
  object_name_counter = 0;
  // 12
  for (ElementTableBase* table : ElementTablesInFileOrder()) ResetElementTable(*table);
  for (StringWrapRecord& w : string_wraps) {
    // These unnamed bytes belong to the stored image, so they are carried over the clearing.
    const auto spare = w.spare;
    w = StringWrapRecord{};
    w.spare = spare;
  }
  for (RopePulleyList& l : rope_pulleys) l = RopePulleyList{};
  // 13
  for (DING_ZI& n : nails) {
    n.used = 0;
    n.x = n.y = 0;
    n.name.clear();
  }
  nail_name_counter = 0;
  for (HUA_LUN& p : pulleys) {
    p.used = 0;
    p.x = p.y = 0;
    p.name.clear();
    p.caption.clear();
    p.size = 0;
  }
  pulley_name_counter = 0;
  // 14
  registry.Clear();
  // 15
  graph_set.name = "未命名曲线";
  graph_set.t_start = 0;
  graph_set.t_end = 10;
  graph_set.x_quantity = 0;
  graph_set.x_origin = 0;
  graph_set.x_scale = 1;
  graph_set.y_quantity = 1;
  graph_set.y_origin = 0;
  graph_set.y_scale = 1;
  // 16: centre and transparency stay.
  for (FUN_GRAPH& f : fun_graphs) {
    f.used = 0;
    f.x_scale = f.y_scale = 1.0;
    f.origin_px = f.origin_py = 120.0;
    f.back_color = kWhite;
    f.axis_color = kBlack;
    for (int c = 0; c < kFunGraphCurves; ++c) {
      f.series_colors[c] = kNavy;
      f.x_vars[c].clear();
      f.y_vars[c].clear();
      f.prev_x[c] = f.cur_x[c] = f.prev_y[c] = f.cur_y[c] = 0;
      f.further_x[c] = f.further_y[c] = 0;
    }
  }
  // 17
  for (ZHU_SHI& n : notes) {
    // frame doubles as the used mark of a one-line note: 0 is free.
    n.frame = 0;
    n.text.clear();
    n.name.clear();
  }
  note_name_counter = 0;
  // 18
  SeedRandom();
}

// Each switch follows the strength, size or line coefficients in slot 0 alone, whereas
// SetKindPresentSwitches goes by the first name. The switches for damping media, strings, ropes
// and rods are not written here, nor are the objects' previous state and accelerations.
void Model::RestoreInitialObjectState() {
  ExperimentSettings& s = settings;
  s.present_gravitation_centres = gravitation_centres.rec[0].m != 0;
  s.present_point_charges = point_charges.rec[0].q != 0;
  s.present_electric_fields = electric_fields.rec[0].e != 0;
  s.present_magnetic_fields = magnetic_fields.rec[0].b != 0;
  s.present_straight_tracks = straight_tracks.rec[0].a != 0 || straight_tracks.rec[0].b != 0;
  s.present_arc_tracks = arc_tracks.rec[0].r != 0;
  s.present_hanging_springs = hanging_springs.rec[0].k != 0;
  s.present_connecting_springs = connecting_springs.rec[0].k != 0;
  for (int i = 0; i < kMaxMovingObjects && objects[i].kind != 0; ++i) {
    S_OBJ& o = objects[i];
    o.x = o.x0;
    o.y = o.y0;
    o.vx = o.vx0;
    o.vy = o.vy0;
    o.m = o.m0;
    // The screen values depend on the settings, so origin and scale must be in place before this
    // call.
    o.screen_x = ScreenX(s, o.x0);
    o.screen_y = ScreenY(s, o.y0);
    o.pixel_r = ScreenRadius(s, o.r);
  }
}

namespace {

// Shortens strings and ropes by one part in 10^8: a distance of 5 gives 4.99999995, so the ends
// start slightly farther apart than the length allows. Rods take the exact distance.
constexpr double kSlack = 0.99999999;

double Dist(double x1, double y1, double x2, double y2) {
  const double dx = x1 - x2, dy = y1 - y2;
  return std::sqrt(dx * dx + dy * dy);
}

// The moving object a link names, or nullptr when the reference names no
// used object (a damaged file): the link then keeps its length.
const S_OBJ* LinkedObject(const Model& m, double ref) {
  // Links are stored as doubles. The negated form also rejects NaN, and testing before the cast
  // keeps out values that an int conversion could not hold; 2.7 becomes index 2.
  if (!(ref >= 0 && ref < kMaxMovingObjects)) return nullptr;
  const S_OBJ& o = m.objects[static_cast<int>(ref)];
  return o.kind != 0 ? &o : nullptr;
}

const HUA_LUN* Pulley(const Model& m, int index) {
  if (index < 0 || index >= kMaxPulleys) return nullptr;
  return &m.pulleys[index];
}

}  // namespace

// Overwrites the stored lengths from the initial places. A run calls it after taking or restoring
// the snapshot, so the lengths match the scene even if the snapshot held others.
void Model::RefreshHangingLengths() {
  for (int i = 0; i < kMaxElements && hanging_strings.rec[i].active != 0; ++i) {
    HangingString& h = hanging_strings.rec[i];
    if (const S_OBJ* o = LinkedObject(*this, h.object)) h.l = Dist(h.x, h.y, o->x0, o->y0) * kSlack;
    // Any non-zero mark is normalised to 1, also when the link named no object and the length was
    // kept.
    h.active = 1.0;
  }
  for (int i = 0; i < kMaxElements && connecting_ropes.rec[i].active != 0; ++i) {
    ConnectingRope& rope = connecting_ropes.rec[i];
    const S_OBJ* a = LinkedObject(*this, rope.object1);
    const S_OBJ* b = LinkedObject(*this, rope.object2);
    // The pulley lists run parallel to the ropes: slot i belongs to rope i.
    const RopePulleyList& list = rope_pulleys[i];
    // Bounds the loop by the list's capacity whatever count holds; a negative count is treated as
    // a rope without pulleys.
    const int count = std::clamp(list.count, 0, kMaxRopePulleys);
    if (a && b) {
      if (count == 0) {
        rope.l = Dist(a->x0, a->y0, b->x0, b->y0) * kSlack;
      } else {
        double length = 0;
        // The committed (initial) places, like the rope without pulleys.
        double px = a->x0, py = a->y0;
        bool ok = true;
        for (int k = 0; k < count && ok; ++k) {
          const HUA_LUN* p = Pulley(*this, list.pulleys[k]);
          if (!p) {
            ok = false;
            break;
          }
          // Adds the stretch from the previous point, then moves on to this pulley. With a at
          // (0,0), a pulley at (0,3) and b at (4,3) the sum is 3, the last stretch adds 4, and l
          // becomes 6.99999993. Pulley size is not counted.
          length += Dist(p->x, p->y, px, py);
          px = p->x;
          py = p->y;
        }
        // One bad pulley index discards the partial sum, and the rope keeps its old length.
        if (ok) rope.l = (length + Dist(b->x0, b->y0, px, py)) * kSlack;
      }
    }
    rope.active = 1.0;
  }
  for (int i = 0; i < kMaxElements && hanging_rods.rec[i].active != 0; ++i) {
    HangingRod& h = hanging_rods.rec[i];
    if (const S_OBJ* o = LinkedObject(*this, h.object)) h.l = Dist(h.x, h.y, o->x0, o->y0);
  }
  // Only the whole part of active counts here: 0.5 ends the walk, 1.5 does not.
  for (int i = 0; i < kMaxElements && std::trunc(connecting_rods.rec[i].active) != 0; ++i) {
    ConnectingRod& rod = connecting_rods.rec[i];
    const S_OBJ* a = LinkedObject(*this, rod.object1);
    const S_OBJ* b = LinkedObject(*this, rod.object2);
    if (a && b) rod.l = Dist(a->x0, a->y0, b->x0, b->y0);
  }
}

}  // namespace mech
