// Sliders on plates and slopes. A slider always rests on its support (a
// plate or a slope, which move only horizontally on the ground); these
// routines give it the support's normal force and static or sliding
// friction, pass the reactions back to the support, add the ground friction
// of the support, and keep the slider on the support surface.
#include <cmath>
#include <numbers>

#include "mechanics/model/constraints.h"
#include "mechanics/model/integrator.h"

namespace mech {
namespace {

constexpr double kPi = std::numbers::pi;

// Index of slider i's support when it is a plate or slope, else -1.
int SupportOf(const Model& model, int i) {
  // A support index outside the table, or one naming the slider itself, counts as no support, so
  // the callers can index objects with the result once they have ruled out -1.
  const int p = model.objects[i].support;
  if (p < 0 || p >= kMaxMovingObjects || p == i) return -1;
  const int kind = model.objects[p].kind;
  return kind == kPlate || kind == kSlope ? p : -1;
}

// A slope's triangle around the reference point (x, y), with the incline
// angle of its chosen side.
struct SlopeShape {
  // side 0 has the incline's foot on the left and side 1 on the right; c, s and t are the cosine,
  // sine and tangent of theta, yb is the height of the base and xl the x of the foot.
  int side = 0;
  double theta = 0, c = 1, s = 0, t = 0;
  double x = 0, w = 0, yb = 0, xl = 0;

  SlopeShape(const S_OBJ& slope, double x_ref, double y_ref) {
    side = slope.side;
    theta = (side == 0 ? slope.left_deg : slope.right_deg) * (1.0 / 180.0) * kPi;
    c = std::cos(theta), s = std::sin(theta), t = std::tan(theta);
    x = x_ref, w = slope.width;
    // The reference point lies a third of the height above the base and two thirds of the width
    // from the foot. With side 0, width 3 and height 3 around (0, 0), the base is at y = -1, the
    // foot at x = -2 and the upright edge at x = 1.
    yb = y_ref - slope.height / 3;
    xl = side == 0 ? x_ref - 2 * w / 3 : x_ref + 2 * w / 3;
  }
  // Any other side has been computed as if it were the right one, so callers check this before
  // they use the shape.
  bool Valid() const { return side == 0 || side == 1; }
  double Surface(double xp) const { return side == 0 ? yb + (xp - xl) * t : yb + (xl - xp) * t; }
  // Height of the centre of a slider of height h resting at x.
  double Rest(double xp, double h) const { return Surface(xp) + (h / 2) / c; }
  // The point of the incline under the slider's centre, found by going back h/2 along the normal.
  // It is this point, not the centre, that has to lie on the slope.
  double BottomCentre(double xp, double h) const { return side == 0 ? xp + (h / 2) * s : xp - (h / 2) * s; }
  bool OnBase(double bc) const {
    return side == 0 ? (xl <= bc && bc <= x + w / 3) : (x - w / 3 <= bc && bc <= xl);
  }
  // Nx and Ny form the unit normal pointing out of the incline.
  double Nx() const { return side == 0 ? -s : s; }
  double Ny() const { return c; }
  // Direction of the way up the incline, measured from the positive x axis: 30 degrees gives 30
  // for side 0 and 150 for side 1.
  double InclineAngle() const { return side == 0 ? theta : kPi - theta; }
};

SlopeShape ShapeNow(const S_OBJ& slope) { return SlopeShape(slope, slope.x, slope.y); }

// Sets o.contact to -1 (off the plate), 0 (sliding) or 1 (riding with it), and returns -1 once the
// slider has left. The normal force goes only into the force record: o.fy keeps the full downward
// force, because PlateReactions and ApplyPlateGroundFriction read the slider's load from it.
int SliderOnPlate(Model& model, int i, int p) {
  S_OBJ& o = model.objects[i];
  const S_OBJ& plate = model.objects[p];
  ForceRecord& fr = model.forces[i];
  const double fx0 = o.fx, fy0 = o.fy, vx0 = o.vx;
  const double top = plate.y + plate.height / 2;
  // The centre may pass the plate's edge by a fifth of the slider's width: on a plate of width 10
  // centred at 0, a slider of width 1 is off beyond 5.2. Its bottom may miss the plate's top by 5%
  // of its height.
  const bool out = o.x < plate.x - plate.width / 2 - 0.2 * o.width ||
                   o.x > plate.x + plate.width / 2 + 0.2 * o.width ||
                   std::fabs((o.y - o.height / 2) - top) > 0.05 * o.height;
  if (o.fixed != 1 && (out || o.vy > 1e-12 || fy0 > 0)) {
    o.contact = -1;
    return -1;
  }
  // A slider that was off and is now pressed onto the plate comes back as sliding; the code below
  // decides whether it sticks.
  if (fy0 <= 0 && !out && o.contact == -1 && o.fixed != 1) o.contact = 0;
  fr.written |= kWroteSupports;
  fr.support_y[p] = -fy0;
  fr.own.y += -fy0;
  const double mu = plate.slider_u;
  const double f = std::fabs(fy0 * mu);
  if (o.fixed == 1) {
    o.contact = 1;
    return 0;
  }
  // Friction follows the speed relative to the plate, not to the ground.
  const double rel = o.vx - plate.vx;
  if (rel > 0)
    fr.friction.x = -f;
  else if (rel < 0)
    fr.friction.x = f;
  fr.friction.y = 0;
  fr.friction_angle = 0;
  fr.friction_state = 1;
  // A slider held by a link is not switched to riding by the friction tests below, since the link
  // also acts on its motion.
  const bool held = IsHeldByLink(model, i) != 0;
  // No relative motion: static friction cancels the applied force up to f and leaves the rest.
  // With f = 3, an applied -5 becomes -2, while an applied 2 becomes 0 and the recorded friction
  // is -2.
  if (std::fabs(rel) < 1e-10 && mu > 1e-10) {
    if (std::fabs(fx0 / o.m0) < 1e-10 && !held) {
      o.contact = 1;
      fr.friction_state = 1;
      fr.friction.x = 0;
      return 0;
    }
    if (model.engine.engine_running == 0 && !held) o.contact = 1;
    if (o.fx <= 0 && o.fx + f < 0) {
      o.fx += f;
      fr.friction.x = f;
    } else if (o.fx > 0 && o.fx - f > 0) {
      o.fx -= f;
      fr.friction.x = -f;
    } else {
      fr.friction.x = -fx0;
      o.fx = 0;
      if (!held) o.contact = 1;
    }
    fr.friction_state = 1;
    return 3;
  }
  const double dt = model.settings.dt;
  // Speed after one step under the applied force alone. If that already reverses the sliding, no
  // friction is added to the force in this step.
  const double v1 = (o.fx / o.m) * dt + vx0;
  if ((rel < 0 && v1 - plate.vx > 0) || (rel > 0 && v1 - plate.vx < 0)) {
    fr.friction_state = 2;
    return 3;
  }
  const double fric = rel < 0 ? std::fabs(fy0 * mu) : rel > 0 ? -std::fabs(fy0 * mu) : 0.0;
  o.fx += fric;
  fr.friction = {fric, 0};
  fr.friction_angle = 0;
  fr.friction_state = 1;
  // Looks eight steps ahead with friction included. At a relative speed of 0.5 on a resting plate,
  // with a net acceleration of -10 and dt = 0.01, it gives 0.5 - 0.8 = -0.3: sliding is about to
  // end, so the slider gets its force without friction back and rides from here on.
  const double v8 = (8 * o.fx / o.m) * dt + vx0;
  if (((rel < 0 && v8 - plate.vx > 0) || (rel > 0 && v8 - plate.vx < 0)) && !held) {
    o.fx = fx0;
    o.contact = 1;
    fr.friction_state = 2;
  } else if (rel != 0) {
    o.contact = 0;
  }
  return 0;
}

// Uses the same contact values as SliderOnPlate, but adds the normal force and sliding friction to
// o.fx and o.fy. A slider that sticks gets its original forces back, because SlopeReactions then
// hands them whole to the slope.
int SliderOnSlope(Model& model, int i, int sl) {
  S_OBJ& o = model.objects[i];
  const S_OBJ& slope = model.objects[sl];
  ForceRecord& fr = model.forces[i];
  const SlopeShape g = ShapeNow(slope);
  if (!g.Valid()) return 0;
  const double fx0 = o.fx, fy0 = o.fy, vy0 = o.vy;
  const bool touching =
      g.OnBase(g.BottomCentre(o.x, o.height)) && std::fabs(o.y - g.Rest(o.x, o.height)) <= 0.05 * o.height;
  if (!touching) {
    o.contact = -1;
    return -1;
  }
  const double nx = g.Nx(), ny = g.Ny();
  // Moving away from the face faster than rounding error, measured against the slope's own motion,
  // ends the contact.
  if ((o.vx - slope.vx) * nx + (o.vy - slope.vy) * ny > 1e-12) {
    o.contact = -1;
    return -1;
  }
  fr.friction_angle = g.InclineAngle();
  const double as = slope.ax_est;
  // The normal force that keeps the slider on a face accelerating sideways by as. With the slope
  // at rest, no horizontal force, a vertical force of -10 and a 60 degree incline, n = 0.5 * 10 =
  // 5.
  const double n =
      g.side == 0 ? fx0 * g.s - g.c * (g.t * as * o.m + fy0) : -fx0 * g.s - g.c * (-g.t * as * o.m + fy0);
  fr.written |= kWroteSupports;
  // A negative n would mean that the face pulls the slider, so the contact ends. The zeros are
  // stored so that no earlier normal force stays in the record.
  if (n < 0) {
    fr.normal_x[sl] = 0, fr.normal_y[sl] = 0;
    o.contact = -1;
    return -1;
  }
  fr.normal_x[sl] = n * nx, fr.normal_y[sl] = n * ny;
  fr.own.x += n * nx, fr.own.y += n * ny;
  if (n > 0 && o.contact == -1 && o.fixed != 1) o.contact = 0;
  // Kept for SlopeReactions, with the friction stored further down. There is one value for each
  // slope, not for each slider.
  model.engine.slope_normal_force[sl] = n;
  o.fx += n * nx, o.fy += n * ny;
  model.engine.block_vertical_force[i] = o.fy;
  const double mu = slope.slider_u;
  const bool held = IsHeldByLink(model, i) != 0;
  // The slope moves only horizontally, so a vertical speed of zero means no sliding along the
  // face. Both sides of the test below are vertical components: at 30 degrees under a weight of
  // 10, n is 8.66 and o.fy is -2.5, so the slider holds from mu = 0.577, the tangent of 30
  // degrees.
  if (std::fabs(o.vy) < 1e-12) {
    const double fmax = std::fabs(n * mu);
    if (std::fabs(o.fy) <= g.s * fmax && !held) {
      o.fx = fx0, o.fy = fy0;
      o.contact = 1;
      fr.friction_state = 2;
      return 0;
    }
  }
  const double dt = model.settings.dt;
  const double v1 = (o.fy / o.m) * dt + vy0;
  if ((vy0 < 0 && v1 > 0) || (vy0 > 0 && v1 < 0)) {
    fr.friction_state = 2;
    return 3;
  }
  // Signed along the way up the incline: negative while the slider climbs, positive while it
  // descends or is just starting to slide. The slope receives the opposite sign.
  const double fric = vy0 > 0 ? -std::fabs(n * mu) : std::fabs(n * mu);
  model.engine.slope_friction_force[sl] = -fric;
  const double ux = g.side == 0 ? g.c : -g.c;
  o.fx += fric * ux, o.fy += fric * g.s;
  fr.friction = {fric * ux, fric * g.s};
  fr.friction_angle = g.InclineAngle();
  fr.friction_state = 1;
  const double v8 = (0.8 * o.fy / o.m) * dt + vy0;
  if (((vy0 > 0 && v8 < 0) || (vy0 < 0 && v8 > 0)) && !held) {
    o.fx = fx0, o.fy = fy0;
    o.contact = 1;
    fr.friction_state = 2;
  } else if (vy0 != 0) {
    o.contact = 0;
  }
  return 0;
}

// Adds to the plate's m and fx instead of setting them, so a second call without a reset counts
// the riders twice. It relies on the contact, fy and friction that SliderOnPlate leaves behind.
void PlateReactions(Model& model, int p) {
  S_OBJ& plate = model.objects[p];
  double friction_sum = 0;
  // The first free slot ends the scan, which therefore needs the table to be without gaps.
  for (int j = 0; j < kMaxMovingObjects && model.objects[j].kind != 0; ++j) {
    const S_OBJ& s = model.objects[j];
    if (s.kind != kSlider || s.support != p || j == p) continue;
    if (s.contact == 0) {
      const double rel = s.vx - plate.vx;
      if (rel > 1e-10)
        friction_sum += std::fabs(s.fy * plate.slider_u);
      else if (rel < -1e-10)
        friction_sum -= std::fabs(s.fy * plate.slider_u);
    } else if (s.contact == 1) {
      // A riding slider moves as one body with the plate, so its mass joins. A fastened one passes
      // on its whole horizontal force, a loose one only the reaction to its friction.
      plate.m += s.m;
      if (s.fixed == 1)
        plate.fx += s.fx;
      else
        plate.fx -= model.forces[j].friction.x;
    }
  }
  plate.fx += friction_sum;
}

// Acts on the first slider found touching the slope and then returns, since the engine keeps a
// single normal and friction force per slope.
void SlopeReactions(Model& model, int sl) {
  S_OBJ& slope = model.objects[sl];
  const SlopeShape g = ShapeNow(slope);
  for (int j = 0; j < kMaxMovingObjects && model.objects[j].kind != 0; ++j) {
    const S_OBJ& s = model.objects[j];
    if (s.kind != kSlider || s.support != sl || j == sl) continue;
    if (s.contact == 0) {
      if (!g.Valid()) return;
      const double n = model.engine.slope_normal_force[sl], ff = model.engine.slope_friction_force[sl];
      if (g.side == 0) {
        // The opposite of what SliderOnSlope gave the slider: the normal force reversed, and ff,
        // already stored with its sign turned, along the incline.
        slope.fx += n * g.s + ff * g.c;
        slope.fy += -n * g.c + ff * g.s;
      } else {
        slope.fx += -n * g.s - ff * g.c;
        slope.fy += -n * g.c + ff * g.s;
      }
      return;
    }
    if (s.contact == 1) {
      slope.m += s.m;
      slope.fx += s.fx;
      slope.fy += s.fy;
      return;
    }
  }
}

}  // namespace

// Returns what the slider's routine returns, so -1 means that it left its support in this call;
// plates and slopes give 0.
int ApplyBlockContactForces(Model& model, int i) {
  const S_OBJ& o = model.objects[i];
  if (o.kind == kSlider) {
    const int p = SupportOf(model, i);
    if (p < 0) return 0;
    return model.objects[p].kind == kPlate ? SliderOnPlate(model, i, p) : SliderOnSlope(model, i, p);
  }
  if (o.kind == kPlate)
    PlateReactions(model, i);
  else if (o.kind == kSlope)
    SlopeReactions(model, i);
  return 0;
}

// Call after ApplyBlockContactForces, which may still change the support's fx, fy and m. Returns
// -1 without friction when the net vertical force points up.
int ApplyPlateGroundFriction(Model& model, int i) {
  S_OBJ& o = model.objects[i];
  if (o.kind != kPlate && o.kind != kSlope) return 0;
  double load = 0;
  // Only a plate needs its sliders' load summed here; SlopeReactions has already put it into the
  // slope's fy.
  if (o.kind == kPlate) {
    for (int j = 0; j < kMaxMovingObjects; ++j) {
      const S_OBJ& s = model.objects[j];
      if (s.kind == kSlider && s.support == i && j != i && s.contact != -1) load += s.fy;
    }
  }
  const double ground = o.fy + load;
  if (ground > 0) return -1;
  const double f = std::fabs(ground * o.ground_u);
  const double vx0 = o.vx;
  if (std::fabs(vx0) >= 1e-20) {
    if (vx0 > 0)
      o.fx -= f;
    else
      o.fx += f;
    // Friction may stop the support but not drive it backwards. With vx = 0.1, fx / m = -20 after
    // friction and dt = 0.01, the new speed would be -0.1, so force and speed become zero and
    // stop_flag is raised.
    if (((o.fx / o.m) * model.settings.dt + vx0) * vx0 < -1e-100) {
      o.fx = 0;
      o.vx = 0;
      model.engine.stop_flag = 1;
    }
  } else if (o.fx <= 0) {
    // At rest, friction takes away at most the applied force: with f = 3, -5 becomes -2 and -2
    // becomes 0.
    o.fx = o.fx + f < 0 ? o.fx + f : 0;
  } else {
    o.fx = o.fx - f > 0 ? o.fx - f : 0;
  }
  return 0;
}

// Handles the first slider found overlapping slider i and returns, so one call resolves at most
// one collision.
int CollideBlocksOnPlate(Model& model, int i) {
  S_OBJ& a = model.objects[i];
  if (a.kind != kSlider || a.fixed == 1) return 0;
  const int p = SupportOf(model, i);
  if (p < 0 || model.objects[p].kind != kPlate) return 0;
  S_OBJ& plate = model.objects[p];
  auto on_plate = [&](int j) {
    const S_OBJ& s = model.objects[j];
    return s.kind == kSlider && s.support == p && j != p;
  };
  // Uses m0, because the contact routines add riders' masses to a plate's m.
  const double mi = a.m0;
  for (int j = 0; j < kMaxMovingObjects && model.objects[j].kind != 0; ++j) {
    if (j == i || !on_plate(j)) continue;
    S_OBJ& b = model.objects[j];
    double mj = b.m0;
    if (b.fixed == 1) {
      // A fastened slider hits with its plate and everything fastened to it.
      mj = plate.m0;
      for (int k = 0; k < kMaxMovingObjects && model.objects[k].kind != 0; ++k)
        if (on_plate(k) && model.objects[k].fixed == 1) mj += model.objects[k].m0;
    }
    const double d = b.x - a.x;
    // Centres in the same place are skipped, as they give no side to which the other slider could
    // be pushed.
    if (!(std::fabs(d) < (a.width + b.width) / 2 && std::fabs(d) > 1e-50)) continue;
    if (a.fixed != 1) a.contact = 0;
    if (b.fixed != 1) b.contact = 0;
    // elastic works as a loss: 0 for both sliders gives e = 1, a full bounce, and 1 for either
    // gives e = 0, a common speed afterwards.
    const double e = std::fabs((1 - a.elastic) * (1 - b.elastic));
    const double vi = a.vx, vj = b.vx;
    // Keeps the momentum and turns the approach speed into e times that speed of separation. Equal
    // masses with vi = 2 and vj = 0 end at 0 and 2 for e = 1, and both at 1 for e = 0.
    const double vj2 = (mi * vi + mj * vj + e * mi * (vi - vj)) / (mi + mj);
    const double vi2 = vj2 + e * (vj - vi);
    a.vx = a.vx_prev = vi2;
    b.vx = b.vx_prev = vj2;
    const double old_x = b.x;
    // Puts b edge to edge with a on the side where it was, then moves it one step on, so that the
    // same overlap is not met again at once.
    b.x = a.x + (d >= 0 ? 1.0 : -1.0) * (a.width + b.width) / 2;
    b.x += vj2 * model.settings.dt;
    // A fastened slider cannot move alone: the plate takes its speed and place, and the other
    // fastened sliders shift by the same distance.
    if (b.fixed == 1) {
      plate.vx = plate.vx_prev = vj2;
      plate.x = b.x - b.fixed_dx;
      const double shift = b.x - old_x;
      for (int k = 0; k < kMaxMovingObjects && model.objects[k].kind != 0; ++k)
        if (k != j && on_plate(k) && model.objects[k].fixed == 1) model.objects[k].x += shift;
    }
    return 0;
  }
  return 0;
}

// Mode 0 places the starting position x0, y0 while editing and copies it to x, y; other modes put
// a slider in contact back on the surface during motion.
int deal_mukuai_positoin(Model& model, int i, int mode) {
  S_OBJ& o = model.objects[i];
  if (o.kind != kSlider) return 0;
  const int p = SupportOf(model, i);
  if (p < 0) return 0;
  const S_OBJ& sup = model.objects[p];
  const double h = o.height;
  if (mode == 0) {
    // When the support itself is being edited, the slider follows it by the stored offset;
    // otherwise the slider may have been moved, and the offset is taken anew.
    const bool editing_support = model.edit.selected_kind == kMovingObject && model.edit.current_element == p;
    if (sup.kind == kPlate) {
      o.y0 = sup.y0 + sup.height / 2 + h / 2;
      if (editing_support)
        o.x0 = sup.x0 + o.fixed_dx;
      else
        o.fixed_dx = o.x0 - sup.x0;
      // Keeps the centre over the plate: at width 10 around 0, a slider of width 1 set to x0 = 6
      // lands at 4.98.
      if (o.x0 < sup.x0 - sup.width / 2) o.x0 = sup.x0 - sup.width / 2 + 0.02 * o.width;
      if (o.x0 > sup.x0 + sup.width / 2) o.x0 = sup.x0 + sup.width / 2 - 0.02 * o.width;
    } else {
      const SlopeShape g(sup, sup.x0, sup.y0);
      if (!g.Valid()) return 0;
      if (editing_support) {
        o.x0 = sup.x0 + o.fixed_dx;
        o.y0 = sup.y0 + o.fixed_dy;
      } else {
        o.fixed_dx = o.x0 - sup.x0;
      }
      // Horizontal distance between the slider's centre and the point under it on the face. The
      // limits apply to that point, so the lift is taken off or added again when x0 is set.
      const double lift = (h / 2) * g.s;
      const double right = sup.x0 + sup.width / 3, left = sup.x0 - sup.width / 3;
      if (g.side == 0) {
        const double c = o.x0 + lift;
        if (c < g.xl) o.x0 = g.xl + 0.01 * o.width - lift;
        if (c > right) o.x0 = right - 0.01 * o.width - lift;
      } else {
        const double c = o.x0 - lift;
        if (c < left) o.x0 = left + 0.01 * o.width + lift;
        if (c > g.xl) o.x0 = g.xl - 0.01 * o.width + lift;
      }
      o.y0 = g.Rest(o.x0, h);
      o.fixed_dy = o.y0 - sup.y0;
    }
    const ExperimentSettings& st = model.settings;
    o.screen_x = ScreenX(st, o.x0);
    o.screen_y = ScreenY(st, o.y0);
    o.x = o.x0, o.y = o.y0;
    return 0;
  }
  if (o.contact == -1) return 0;
  if (sup.kind == kPlate) {
    o.y = sup.y + sup.height / 2 + h / 2;
    return 0;
  }
  const SlopeShape g = ShapeNow(sup);
  if (!g.Valid()) return 0;
  const double deg = g.theta * 180.0 / kPi;
  if (deg >= 45) {
    // Steep faces: x follows y, so that the small tan never divides.
    const double run = ((o.y - g.yb) - (h / 2) / g.c) / g.t;
    o.x = g.side == 0 ? g.xl + run : g.xl - run;
  } else {
    o.y = g.Rest(o.x, h);
  }
  return 0;
}

// Removes the part of the velocity that would carry the slider into its support. Mode 0 works from
// the starting speeds, other modes from the current ones.
int deal_mukuai_sudu(Model& model, int i, int mode) {
  S_OBJ& o = model.objects[i];
  if (o.kind != kSlider) return 0;
  const int p = SupportOf(model, i);
  if (p < 0) return 0;
  const S_OBJ& sup = model.objects[p];
  if (sup.kind == kPlate) {
    if (o.vy < 0 && (mode == 0 || o.contact != -1)) o.vy = 0;
    return 0;
  }
  const SlopeShape g = ShapeNow(sup);
  if (!g.Valid()) return 0;
  const double ux = std::cos(g.InclineAngle()), uy = std::sin(g.InclineAngle());
  const bool touching = (o.vx - sup.vx) * g.Nx() + (o.vy - sup.vy) * g.Ny() <= 1e-12;
  if (mode == 0) {
    if (touching) {
      // Projects the velocity relative to the slope onto the incline, then adds the slope's speed
      // back. On a resting 30 degree slope of side 0, (1, 0) gives q = 0.866 and becomes (0.75,
      // 0.433).
      const double q = (o.vx0 - sup.vx0) * ux + o.vy0 * uy;
      o.vx = q * ux + sup.vx0;
      o.vy = q * uy;
    }
    return 0;
  }
  if (o.contact == -1) return 0;
  if (g.side == 0 && !touching) {
    o.contact = -1;
    return 0;
  }
  const double q = (o.vx - sup.vx) * ux + o.vy * uy;
  o.vx = q * ux + sup.vx;
  o.vy = q * uy;
  if (!touching) o.contact = -1;
  return 0;
}

}  // namespace mech
