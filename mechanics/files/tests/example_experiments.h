#pragma once
// The classroom experiments shipped in examples/, built in code the way the
// editor builds them (elements with their attribute records and variables,
// one note saying what the experiment shows) and saved with our writer.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "mechanics/files/element_variables.h"
#include "mechanics/files/old_conversion.h"
#include "mechanics/model/integrator.h"
#include "mechanics/model/model.h"

namespace mech::examples {

inline constexpr double kPi = 3.141592653589793;

class Builder {
 public:
  explicit Builder(Model& m) : m_(m) {}

  // The axes without the grid: the lines of a grid would run through the
  // note, wherever it stood.
  void View(int origin_x, int origin_y, double metres_per_pixel) {
    m_.settings.origin_x = origin_x;
    m_.settings.origin_y = origin_y;
    m_.settings.scale = metres_per_pixel;
    m_.settings.show_grid = 0;
    m_.settings.show_fine_grid = 0;
  }

  // A ball with its 13 variables; returns its slot.
  int Ball(const std::string& name, double x, double y, double vx, double vy, double mass, double r, int red,
           int green, int blue) {
    const int i = m_.MovingObjectCount();
    S_OBJ& o = m_.objects[i];
    o.kind = kBall;
    o.enable = 1;
    o.visible = 1;
    o.x = o.x0 = x;
    o.y = o.y0 = y;
    o.vx = o.vx0 = vx;
    o.vy = o.vy0 = vy;
    o.m = o.m0 = mass;
    o.r = r;
    o.red = red;
    o.green = green;
    o.blue = blue;
    o.color = red | green << 8 | blue << 16;
    // The design state the object dialog leaves: pixel place and radius, and
    // the drawn ball's picture rectangle about the centre.
    o.screen_x = ScreenX(m_.settings, x);
    o.screen_y = ScreenY(m_.settings, y);
    o.pixel_r = ScreenRadius(m_.settings, r);
    o.pic_left = o.pic_top = -o.pixel_r;
    o.pic_right = o.pic_bottom = o.pixel_r;
    o.pic_back_color = m_.settings.back_color;
    o.transparent = 1;
    o.name = name;
    m_.object_name_counter = i + 1;
    RegisterElementVariables(m_, kMovingObject, name);
    return i;
  }

  // An element in the next slot of its table, with its attribute record and variables.
  template <class R>
  int Element(ElementTable<R>& table, const R& record, const std::string& name) {
    const int slot = table.Count();
    table.rec[slot] = record;
    table.names[slot] = name;
    table.name_counter = slot + 1;
    Register(ElementFields<R>::kKind, name,
             ElementFields<R>::kKind == kMagneticField && IsCircularRegion(table.Value(slot, 4)));
    return slot;
  }

  int Track(const std::string& name, double x1, double y1, double x2, double y2) {
    StraightTrack t;
    t.x1 = x1, t.y1 = y1, t.x2 = x2, t.y2 = y2;
    UpdateTrackLine(t);
    return Element(m_.straight_tracks, t, name);
  }

  int Pulley(const std::string& name, double x, double y) {
    int k = 0;
    while (m_.pulleys[k].used) ++k;
    m_.pulleys[k] = HUA_LUN{1, x, y, 10, name, ""};
    m_.pulley_name_counter = k + 1;
    Register(kPulley, name, false);
    return k;
  }

  // The one-line note that says what the experiment shows, at the top, on
  // the bare background: clear of the axes, their labels and the elements.
  void Note(const std::string& text, int x, int y = 10) {
    ZHU_SHI& n = m_.notes[0];
    n.x = x;
    n.y = y;
    n.frame = 1;
    n.font_charset = 134;
    n.font_color = kWhite;
    n.font_height = -13;
    n.font_size = 10;
    n.text = text;
    n.font_name = "宋体";
    m_.note_name_counter = 1;
  }

  // Strings, ropes and rods as long as the editor makes them from where
  // their ends are: a length stated otherwise would be changed by the next
  // edit, and the file would read as modified.
  void LinkLengthsFromGeometry() { m_.RefreshHangingLengths(); }

  Model& model() { return m_; }

 private:
  void Register(int kind, const std::string& name, bool circular) {
    m_.registry.Add(DefaultAttributes(kind, name));
    RegisterElementVariables(m_, kind, name, circular);
  }
  Model& m_;
};

struct Example {
  const char* file;
  std::function<void(Model&)> build;
};

inline const std::vector<Example>& Examples() {
  static const std::vector<Example> examples = {
      {"free_fall.exp",
       [](Model& m) {
         Builder b(m);
         b.View(150, 460, 0.011);
         m.settings.use_gravity = 1;
         // Landing at t = 0.95 s; the run pauses at 1 s, before strobe
         // images of the ball at rest could stack their labels.
         m.settings.pause_time = 1;
         const int ball = b.Ball("小球", 1, 4.5, 0, 0, 1, 0.1, 255, 64, 64);
         S_OBJ& o = m.objects[ball];
         o.elastic = 1;  // e = 0: it lands and stays
         o.strobe = 1;
         o.strobe_period = 0.2;
         o.strobe_show[kStrobeTime] = 1;
         o.vector_show[kVecVelocity] = 1;
         b.Track("地面", -1, 0, 4, 0);
         b.Note(
             "自由落体：小球从 4.5 m 高处由静止释放，频闪每 0.2 s 记录一次，相邻位移之比为 "
             "1:3:5:7；落地后静止，1 s 时自动暂停。",
             162);
       }},
      {"projectile.exp",
       [](Model& m) {
         Builder b(m);
         b.View(50, 420, 0.03);
         m.settings.use_gravity = 1;
         const int ball = b.Ball("抛体", 0, 1, 6, 6, 0.5, 0.15, 255, 200, 0);
         m.objects[ball].elastic = 1;  // e = 0: it does not bounce
         m.objects[ball].trail = 1;
         m.objects[ball].vector_show[kVecVx] = 1;
         m.objects[ball].vector_show[kVecVy] = 1;
         b.Track("地面", -1, 0, 14, 0);
         b.Track("挡板", 14, 0, 14, 1);
         b.Note(
             "斜抛运动：初速度 6√2 m/s、仰角 45°，水平方向匀速，竖直方向匀变速，轨迹为抛物线；"
             "落地不反弹，沿光滑地面滑行，碰到挡板后停下。",
             76);
       }},
      {"spring_oscillator.exp",
       [](Model& m) {
         Builder b(m);
         b.View(350, 450, 0.01);
         m.settings.use_gravity = 1;
         const int ball = b.Ball("振子", 0, 1.5, 0, 0, 0.5, 0.1, 64, 160, 255);
         m.objects[ball].vector_show[kVecAcceleration] = 1;
         b.Element(m.hanging_springs, HangingSpring{0, 4, 2, 20, 0, double(ball)}, "弹簧");
         b.Note("弹簧振子：k = 20 N/m，m = 0.5 kg，周期 T = 2π√(m/k) ≈ 0.99 s，与振幅无关。", 362);
       }},
      {"rod_pendulum.exp",
       [](Model& m) {
         Builder b(m);
         b.View(350, 400, 0.01);
         m.settings.use_gravity = 1;
         const double l = 2, theta = 10 * kPi / 180;
         const int ball =
             b.Ball("摆球", l * std::sin(theta), 3 - l * std::cos(theta), 0, 0, 1, 0.1, 255, 128, 0);
         m.objects[ball].trail = 1;
         b.Element(m.hanging_rods, HangingRod{0, 3, l, 1, 1, double(ball)}, "摆杆");
         b.LinkLengthsFromGeometry();
         b.Note("单摆：摆长 2 m，摆角 10°，小角度时周期 T = 2π√(l/g) ≈ 2.84 s。", 362);
       }},
      {"atwood_machine.exp",
       [](Model& m) {
         Builder b(m);
         b.View(150, 400, 0.01);
         m.settings.use_gravity = 1;
         // The light body reaches its pulley after 2 m, at t = 1.1 s, with
         // both bodies still in view; the rope then holds them there.
         const int p0 = b.Pulley("滑轮1", -0.5, 2), p1 = b.Pulley("滑轮2", 0.5, 2);
         const int heavy = b.Ball("重物", -0.5, 1.5, 0, 0, 2, 0.12, 200, 60, 60);
         const int light = b.Ball("轻物", 0.5, 0, 0, 0, 1, 0.1, 60, 200, 60);
         // The rope's length is the path over the pulleys, taken below.
         const int rope =
             b.Element(m.connecting_ropes, ConnectingRope{double(heavy), double(light), 0, 1, 1}, "细绳");
         m.rope_pulleys[rope].count = 2;
         m.rope_pulleys[rope].pulleys[0] = p0;
         m.rope_pulleys[rope].pulleys[1] = p1;
         b.LinkLengthsFromGeometry();
         b.Note(
             "阿特伍德机：2 kg 与 1 kg 的物体跨过两个定滑轮，加速度 a = (m1-m2)g/(m1+m2) = g/3；"
             "轻物到达滑轮时两物体停住。",
             162);
       }},
      {"planet_orbit.exp",
       [](Model& m) {
         Builder b(m);
         b.View(350, 250, 0.01);
         const double mass = 1.5e11, r = 2;
         const double v = std::sqrt(m.settings.G * mass / r);
         b.Element(m.gravitation_centres, GravitationCentre{0, 0, mass}, "恒星");
         const int planet = b.Ball("行星", r, 0, 0, v, 1, 0.08, 80, 160, 255);
         m.objects[planet].trail = 1;
         m.objects[planet].vector_show[kVecVelocity] = 1;
         b.Note("行星绕恒星做匀速圆周运动：万有引力提供向心力，v = √(GM/r)。", 362);
       }},
      {"charge_in_magnetic_field.exp",
       [](Model& m) {
         Builder b(m);
         // The field fills the middle: the note stands above it, and no axis
         // runs through either.
         b.View(350, 290, 0.01);
         m.settings.show_axes = 0;
         b.Element(m.magnetic_fields, MagneticField{-3, -2.4, 3, 2.4, -1, 1}, "磁场");
         const int q = b.Ball("带电粒子", 0, -1.5, 1.5, 0, 1, 0.06, 255, 255, 0);
         m.objects[q].q = 1;
         m.objects[q].trail = 1;
         m.objects[q].vector_show[kVecVelocity] = 1;
         m.objects[q].vector_show[static_cast<int>(kVecFirstForce) + kForceLorentz] = 1;
         b.Note("带电粒子在匀强磁场中做匀速圆周运动：洛伦兹力提供向心力，r = mv/(qB) = 1.5 m。", 12);
       }},
      {"ball_on_track.exp",
       [](Model& m) {
         Builder b(m);
         b.View(40, 420, 0.01);
         m.settings.use_gravity = 1;
         b.Track("斜面", 0, 2, 3, 0);
         b.Track("水平面", 3, 0, 5.5, 0);
         b.Track("挡板", 5.5, 0, 5.5, 1);
         // On the incline, 0.3 m from its top, touching it.
         const double len = std::sqrt(13.0), dx = 3 / len, dy = -2 / len, r = 0.1;
         const double along = 0.3, nx = -dy, ny = dx;
         // Each product on its own: clang folds a constant a * b + c as one
         // fused multiply-add, a last bit away from the file as committed.
         const double down_x = along * dx, down_y = along * dy;
         const double off_x = r * nx * 0.999, off_y = r * ny * 0.999;
         const int ball = b.Ball("小球", down_x + off_x, 2 + down_y + off_y, 0, 0, 1, r, 255, 80, 200);
         m.objects[ball].elastic = 1;  // e = 0: it rolls on at the foot and stops at the board
         m.objects[ball].vector_show[kVecVelocity] = 1;
         b.Note("小球沿光滑斜面由静止滑下：加速度 a = g·sinθ，到达水平面后匀速运动，碰到挡板后停下。", 60);
       }},
      {"distance_measurement.exp",
       [](Model& m) {
         Builder b(m);
         b.View(200, 350, 0.02);
         b.Ball("小球A", 0, 0, 0, 0, 1, 0.15, 255, 80, 80);
         b.Ball("小球B", 3, 4, 1, 0, 1, 0.15, 80, 160, 255);
         // A distance measurement between the two balls that defines the variable dAB.
         DU_LIANG& d = m.measurements[0];
         d.kind = 2;
         d.show_line = 1;
         d.label_x = 420;
         d.label_y = 200;
         d.color = kYellow;
         d.ref_type = d.ref_type2 = 1;
         d.object1 = "小球A";
         d.object2 = "小球B";
         d.var_name = "dAB";
         d.description = "d = ";
         d.value = 5;
         d.value_text = "5";
         bl v;
         v.binding = 2;
         v.measure_code = 3;
         v.name = "dAB";
         v.description = "A、B两球的距离";
         v.value = v.initial = "5";
         m.variables.Append(v);
         b.Note("小球B以 1 m/s 匀速运动，测得 A、B 间的距离 d = {dAB} m，t = {t} s。", 212);
       }},
      {"clock_pause.exp",
       [](Model& m) {
         Builder b(m);
         b.View(300, 60, 0.1);
         m.settings.use_gravity = 1;
         b.Ball("小球", 0, 0, 0, 0, 1, 0.3, 255, 160, 0);
         bl v;
         // Not "paused": a line that starts with a keyword is that statement.
         v.name = "flag";
         v.description = "已经暂停过";
         v.value = v.initial = "0";
         m.variables.Append(v);
         // The clock program pauses the run once, when the time reaches 2 s.
         const std::vector<std::string> lines = {
             "// 到 2 s 时暂停一次",
             "if (t >= 1.999 && flag < 1)",
             "flag = 1",
             "pause",
             "endif",
         };
         cx& p = m.programs[0];
         p.line_count = static_cast<int>(lines.size());
         for (size_t i = 0; i < lines.size(); ++i) p.MutableLine(static_cast<int>(i)) = lines[i];
         b.Note("自由落体计时：t = {t} s 时速度 vy = {小球.vy} m/s，程序在 t = 2 s 时暂停。", 312);
       }},
  };
  return examples;
}

}  // namespace mech::examples
