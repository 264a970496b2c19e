// Bitwise comparison of two models' motion state, so that a benchmark can
// show that a faster tick computes exactly what the reference computes.
#include <cstring>
#include <string>

#include "bench/reference/tick_reference.h"

namespace mech::reference {
namespace {

// Compares the eight bytes, not the values: 0.0 and -0.0 count as different though == calls them
// equal, and a NaN matches a NaN with the same bits though == never would.
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <size_t N>
bool Same(const std::array<double, N>& a, const std::array<double, N>& b) {
  for (size_t i = 0; i < N; ++i)
    if (!Same(a[i], b[i])) return false;
  return true;
}

bool Same(const Vec2& a, const Vec2& b) { return Same(a.x, b.x) && Same(a.y, b.y); }

// Goes field by field, since one memcmp over the whole record would also read any padding between
// its members.
bool Same(const ForceRecord& a, const ForceRecord& b) {
  if (!Same(a.own, b.own) || !Same(a.electric, b.electric) || !Same(a.lorentz, b.lorentz) ||
      !Same(a.friction, b.friction) || !Same(a.friction_angle, b.friction_angle) ||
      a.friction_state != b.friction_state)
    return false;
  if (!Same(a.hanging_spring_x, b.hanging_spring_x) || !Same(a.hanging_spring_y, b.hanging_spring_y) ||
      !Same(a.connecting_spring_x, b.connecting_spring_x) ||
      !Same(a.connecting_spring_y, b.connecting_spring_y) || !Same(a.track_x, b.track_x) ||
      !Same(a.track_y, b.track_y) || !Same(a.arc_x, b.arc_x) || !Same(a.arc_y, b.arc_y) ||
      !Same(a.support_x, b.support_x) || !Same(a.support_y, b.support_y) || !Same(a.normal_x, b.normal_x) ||
      !Same(a.normal_y, b.normal_y))
    return false;
  // ClearForceRecord carries the tension angles over from one sub-step to the next, so a mismatch
  // here may stem from an earlier sub-step.
  for (int k = 0; k < 2; ++k) {
    const TensionSlot &s = a.tension[k], &t = b.tension[k];
    if (!Same(s.force, t.force) || !Same(s.angle, t.angle) || s.used != t.used) return false;
  }
  return true;
}

bool Same(const StringWrapRecord& a, const StringWrapRecord& b) {
  return a.depth == b.depth && a.nails == b.nails && Same(a.angle, b.angle) &&
         Same(a.prev_angle, b.prev_angle) && Same(a.nail_angle, b.nail_angle) &&
         Same(a.nail_diff, b.nail_diff) && Same(a.prev_nail_angle, b.prev_nail_angle) &&
         Same(a.prev_nail_diff, b.prev_nail_diff) && Same(a.level_angle, b.level_angle);
}

}  // namespace

// Returns an empty string when everything compared is equal. Settings other than t and the engine
// fields are not looked at.
std::string FirstDifference(const Model& a, const Model& b) {
  if (!Same(a.settings.t, b.settings.t)) return "time";
  // Runs over all slots without stopping at kind 0, so a stray write to an unused object is
  // reported too.
  for (int i = 0; i < kMaxMovingObjects; ++i) {
    const S_OBJ &p = a.objects[i], &q = b.objects[i];
    // The message gives the position in this list: "object 2, number 4" is ax of the third object.
    // Both lists must keep the same order and length, as the loop takes its bound from pv alone.
    const double* pv[] = {&p.x, &p.y,      &p.vx,     &p.vy,      &p.ax,      &p.ay,     &p.fx,    &p.fy,
                          &p.m, &p.x_prev, &p.y_prev, &p.vx_prev, &p.vy_prev, &p.ax_est, &p.ay_est};
    const double* qv[] = {&q.x, &q.y,      &q.vx,     &q.vy,      &q.ax,      &q.ay,     &q.fx,    &q.fy,
                          &q.m, &q.x_prev, &q.y_prev, &q.vx_prev, &q.vy_prev, &q.ax_est, &q.ay_est};
    for (size_t k = 0; k < std::size(pv); ++k)
      if (!Same(*pv[k], *qv[k])) return "object " + std::to_string(i) + ", number " + std::to_string(k);
    if (p.contact != q.contact || p.screen_x != q.screen_x || p.screen_y != q.screen_y)
      return "object " + std::to_string(i) + ", contact or screen position";
    if (!Same(a.forces[i], b.forces[i])) return "force record " + std::to_string(i);
  }
  // Reached only when all objects agree, so a winding difference that has already moved an object
  // is reported under that object.
  for (int s = 0; s < kMaxElements; ++s)
    if (!Same(a.string_wraps[s], b.string_wraps[s])) return "string winding " + std::to_string(s);
  return {};
}

}  // namespace mech::reference
