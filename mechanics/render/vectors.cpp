// Velocity, acceleration and force arrows at the moving objects.
#include <cmath>

#include "mechanics/render/force_groups.h"
#include "mechanics/render/scene_transform.h"
#include "mechanics/render/scene_view.h"

namespace mech {

namespace {

struct Arrows {
  gfx::Canvas& c;
  int X, Y;

  void Full(double L, double th) const {
    double ex = X + L * std::cos(th), ey = Y - L * std::sin(th);
    Line(c, X, Y, Trunc(ex + 0.5), Trunc(ey + 0.5));
    for (double side : {th + 0.27, th - 0.27})
      Line(c, Trunc(ex), Trunc(ey), Trunc(ex - 14 * std::cos(side) + 0.5),
           Trunc(ey + 14 * std::sin(side) + 0.5));
  }
  void XComponent(double L, double th) const {
    double Lx = L * std::cos(th);
    Line(c, X, Y, Trunc(X + Lx + 0.5), Y);
    if (Lx > 1e-10 || Lx < -1e-10) {
      double back = Lx > 0 ? -14 : 14;
      Line(c, Trunc(X + Lx), Y, Trunc(X + Lx + back), Y - 4);
      Line(c, Trunc(X + Lx), Y, Trunc(X + Lx + back), Y + 4);
    }
  }
  void YComponent(double L, double th) const {
    double Ly = L * std::sin(th);
    Line(c, X, Y, X, Trunc(Y - Ly));
    if (Ly > 1e-10 || Ly < -1e-10) {
      double back = Ly > 0 ? 14 : -14;
      Line(c, X, Trunc(Y - Ly), X - 4, Trunc(Y - Ly + back));
      Line(c, X, Trunc(Y - Ly), X + 4, Trunc(Y - Ly + back));
    }
  }
};

double Capped(double L) { return L > 1200 ? 1200 : L; }

}  // namespace

// The arrows are drawn from the force record as the last engine sub-step
// left it; nothing is written back, so any number of redraws between two
// sub-steps shows the same arrows.
void SceneRenderer::Draw_obj_v(int mode) {
  const ExperimentSettings& s = model_.settings;
  gfx::Canvas& c = BackCanvas();
  PenStyleGuard guard(c);
  const bool running = Running();
  // A paused run shows its arrows where the objects stand now, as a running
  // one does; only the design frame draws them at the start.
  const bool at_current = running || model_.engine.snapshot_held == 1;
  auto pen = [&](int color) {
    c.pen.mode = mode == 1 ? gfx::PenMode::Xor : gfx::PenMode::Copy;
    c.pen.color = static_cast<gfx::Color>(mode == 1 ? (color ^ s.back_color) : color) & 0xFFFFFFu;
    c.pen.width = s.line_width;
  };
  auto done = [&] { c.pen.mode = gfx::PenMode::Copy; };

  for (int i = 0; i < kMaxMovingObjects && model_.objects[i].kind != 0; ++i) {
    const S_OBJ& o = model_.objects[i];
    if (o.enable == 0 || o.visible == 0) continue;
    const Arrows arrows{c, at_current ? ObjX(s, o.x) : ObjX(s, o.x0), at_current ? ObjY(s, o.y) : ObjY(s, o.y0)};
    const auto& on = o.vector_show;

    auto kinematic = [&](double vx, double vy, double scale, int color, int first) {
      if (!on[first] && !on[first + 1] && !on[first + 2]) return;
      pen(color);
      double mag = std::sqrt(vx * vx + vy * vy);
      if (mag > 1e-50) {
        double L = Capped(mag / scale * 50), th = ArrowAngle(vx, vy);
        if (on[first]) arrows.Full(L, th);
        if (on[first + 1]) arrows.XComponent(L, th);
        if (on[first + 2]) arrows.YComponent(L, th);
      }
      done();
    };
    kinematic(o.vx, o.vy, s.v_scale, s.v_color, kVecVelocity);
    kinematic(o.ax, o.ay, s.a_scale, s.a_color, kVecAcceleration);
    if (o.kind != kBall && o.kind != kSlider) continue;

    const ForceRecord& f = model_.forces[i];
    auto length = [&](double fx, double fy) { return Capped(std::sqrt(fx * fx + fy * fy) / s.f_scale * 50); };
    auto force = [&](double fx, double fy, bool drawn) {
      if (drawn) arrows.Full(length(fx, fy), ArrowAngle(fx, fy));
    };
    auto group = [&](ForceIndex which, auto&& body) {
      if (!on[int(kVecFirstForce) + int(which)]) return;
      pen(s.force_colors[which]);
      body();
      done();
    };
    ForEachForceGroup(s, o, f, group, force, length);
    group(kForceResultant, [&] {
      double rx, ry;
      if (!running) {
        // The own force with the friction included, and the tensions in use.
        rx = f.own.x + f.friction.x;
        ry = f.own.y + f.friction.y;
        for (const TensionSlot& t : f.tension) {
          if (t.used == 1) {
            rx += t.force.x;
            ry += t.force.y;
          }
        }
      } else {
        rx = o.m * o.ax;
        ry = o.m * o.ay;
      }
      force(rx, ry, length(rx, ry) > 1);
    });
  }
}

}  // namespace mech
