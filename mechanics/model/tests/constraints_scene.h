/*
 * Builds a blank Model piece by piece, so that a test can place bodies and links, run a routine
 * and read the state back through the accessors. Bodies go in the object array and tracks and
 * links in per-kind tables; both also get a registry record. Adders return an index, which later
 * calls take as support, link end or pulley, so bodies and pulleys must be added before whatever
 * refers to them.
 */
#pragma once
// Small scenes for the contact and link tests: a blank model with balls,
// blocks, tracks, nails, pulleys and links added the way the editor adds
// them (registered under a name, enabled).
#include <cmath>
#include <memory>
#include <string>

#include "mechanics/model/constraints.h"
#include "mechanics/model/model.h"

namespace mech::constraints_test {

inline constexpr double kPi = 3.141592653589793;

struct Scene {
  std::unique_ptr<Model> model = NewModel();

  Model& m() { return *model; }
  S_OBJ& obj(int i) { return model->objects[i]; }
  ForceRecord& forces(int i) { return model->forces[i]; }
  EngineGlobals& engine() { return model->engine; }

  // The enable flag is kept here and not in the element's table: a disabled track still fills its
  // slot there.
  int Register(int kind, const std::string& name, bool enabled = true) {
    SUB_STRUCT r;
    r.kind = kind;
    r.enable = enabled ? 1 : 0;
    r.visible = 1;
    r.name = name;
    return model->registry.Add(r);
  }

  // Start, current and previous state all get the same values, so the first sub-step sees no jump.
  // A test that changes the velocity afterwards has to set vx_prev and vy_prev too if the routine
  // reads them.
  int AddObject(int kind, double x, double y, double vx, double vy, double mass) {
    const int i = model->MovingObjectCount();
    S_OBJ& o = model->objects[i];
    o.kind = kind;
    o.enable = 1;
    o.visible = 1;
    o.x0 = o.x = o.x_prev = x;
    o.y0 = o.y = o.y_prev = y;
    o.vx0 = o.vx = o.vx_prev = vx;
    o.vy0 = o.vy = o.vy_prev = vy;
    o.m0 = o.m = mass;
    o.name = "obj" + std::to_string(i);
    Register(kMovingObject, o.name);
    return i;
  }

  int AddBall(double x, double y, double vx = 0, double vy = 0, double mass = 1.0, double r = 0.05) {
    const int i = AddObject(kBall, x, y, vx, vy, mass);
    obj(i).r = r;
    return i;
  }

  int AddPlate(double x, double y, double w, double h, double mass, double slider_u = 0,
               double ground_u = 0) {
    const int i = AddObject(kPlate, x, y, 0, 0, mass);
    obj(i).width = w, obj(i).height = h, obj(i).slider_u = slider_u, obj(i).ground_u = ground_u;
    return i;
  }

  // A slope with its incline on `side` at `deg` degrees; (x, y) its centroid.
  int AddSlope(double x, double y, double w, double deg, int side, double mass, double slider_u = 0) {
    const int i = AddObject(kSlope, x, y, 0, 0, mass);
    S_OBJ& o = obj(i);
    o.width = w, o.side = side, o.slider_u = slider_u;
    // The angle fixes the height: width 1 at 45 degrees gives height 1, and with side 0 a centroid
    // at (2/3, 1/3) puts the foot of the incline at (0, 0).
    o.height = w * std::tan(deg * kPi / 180);
    (side == 0 ? o.left_deg : o.right_deg) = deg;
    return i;
  }

  // The slider starts at y = 0; tests call deal_mukuai_positoin to set it on its support, then
  // copy x and y into x_prev and y_prev.
  int AddSlider(int support, double x, double w, double h, double mass) {
    const int i = AddObject(kSlider, x, 0, 0, 0, mass);
    obj(i).width = w, obj(i).height = h, obj(i).support = support;
    return i;
  }

  template <class R>
  int Add(ElementTable<R>& table, const R& record, bool enabled = true) {
    const int slot = table.Count();
    table.rec[slot] = record;
    // Table and registry must hold the same name. The kind in it keeps slot 0 of one table
    // distinct from slot 0 of another.
    table.names[slot] = "e" + std::to_string(ElementFields<R>::kKind) + "_" + std::to_string(slot);
    Register(ElementFields<R>::kKind, table.names[slot], enabled);
    return slot;
  }

  int AddTrack(double x1, double y1, double x2, double y2, double u = 0, double u0 = 0, bool enabled = true) {
    StraightTrack t;
    t.x1 = x1, t.y1 = y1, t.x2 = x2, t.y2 = y2, t.u = u, t.u0 = u0;
    // Needs the end points, so it runs after they are set and before the record is copied into the
    // table.
    UpdateTrackLine(t);
    model->settings.present_straight_tracks = 1;
    return Add(model->straight_tracks, t, enabled);
  }

  // Arc of radius r around (cx, cy) from s to e radians.
  int AddArc(double cx, double cy, double r, double s, double e, double u = 0, double u0 = 0) {
    model->settings.present_arc_tracks = 1;
    // The record takes both angles before the radius, unlike the parameters.
    return Add(model->arc_tracks, ArcTrack{cx, cy, s, e, r, u, u0});
  }

  // Takes the first unused slot; unlike a track, a nail gets no registry record.
  int AddNail(double x, double y) {
    int k = 0;
    while (k < kMaxNails && model->nails[k].used) ++k;
    model->nails[k] = DING_ZI{1, x, y, "nail" + std::to_string(k)};
    return k;
  }

  int AddPulley(double x, double y) {
    int k = 0;
    while (k < kMaxPulleys && model->pulleys[k].used) ++k;
    model->pulleys[k].used = 1, model->pulleys[k].x = x, model->pulleys[k].y = y;
    return k;
  }

  int AddString(double x, double y, double l, int object) {
    model->settings.present_hanging_strings = 1;
    return Add(model->hanging_strings, HangingString{x, y, l, 1.0, 1.0, double(object)});
  }

  // Pulleys are listed in path order from o1 to o2, and l spans the whole path: 2 up, 1 across and
  // 2 down need l = 5.
  int AddRope(int o1, int o2, double l, std::initializer_list<int> pulleys = {}) {
    model->settings.present_connecting_ropes = 1;
    const int k = Add(model->connecting_ropes, ConnectingRope{double(o1), double(o2), l, 1.0, 1.0});
    RopePulleyList& list = model->rope_pulleys[k];
    list.count = 0;
    for (int p : pulleys) list.pulleys[list.count++] = p;
    return k;
  }

  // The object is not moved to distance l from the pivot; the caller places it.
  int AddRod(double x, double y, double l, int object) {
    model->settings.present_hanging_rods = 1;
    return Add(model->hanging_rods, HangingRod{x, y, l, 1.0, 1.0, double(object)});
  }

  int AddConnectingRod(int o1, int o2, double l) {
    model->settings.present_connecting_rods = 1;
    return Add(model->connecting_rods, ConnectingRod{double(o1), double(o2), l, 1.0, 1.0});
  }
};

inline bool Finite(const S_OBJ& o) {
  return std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.vx) && std::isfinite(o.vy);
}

}  // namespace mech::constraints_test
