#include "mechanics/render/strobe.h"

#include <cmath>

#include "mechanics/render/force_groups.h"
#include "mechanics/render/scene_transform.h"
#include "platform/text/number.h"

namespace mech {

int TouMing(int dx, int dy, double factor, gfx::Bitmap& picture, gfx::Bitmap& under) {
  picture.SetPixelFormat(32);
  under.SetPixelFormat(32);
  if (!std::isfinite(factor)) return 0;
  const gfx::Color key = picture.TransparentKey();
  const int kr = gfx::GetR(key), kg = gfx::GetG(key), kb = gfx::GetB(key);
  const int uw = under.Width(), uh = under.Height();
  for (int r = 0; r < picture.Height(); ++r) {
    if (r + dy < 0 || r + dy >= uh) continue;
    uint8_t* p = picture.ScanLine(r);
    const uint8_t* u = under.ScanLine(r + dy);
    for (int i = 0; i < picture.Width(); ++i, p += 4) {
      if (i + dx < 0 || i + dx >= uw) continue;
      if (picture.transparent && p[2] == kr && p[1] == kg && p[0] == kb) continue;
      const uint8_t* q = u + (i + dx) * 4;
      for (int ch = 0; ch < 3; ++ch) {
        const double v = std::trunc((1 - factor) * q[ch] + factor * p[ch]);
        p[ch] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
      }
    }
  }
  return 0;
}

namespace {

// The arrows of a strobe image, drawn alike on the back buffer and on the
// static layer.
struct StrobeArrows {
  gfx::Canvas& a;
  gfx::Canvas& b;
  int X, Y;

  void Seg(int x1, int y1, int x2, int y2) const {
    Line(a, x1, y1, x2, y2);
    Line(b, x1, y1, x2, y2);
  }
  // Head strokes at theta +- spread; force arrows take their ends half-up.
  void Full(double L, double th, double spread, bool half_up) const {
    const double ex = X + L * std::cos(th), ey = Y - L * std::sin(th);
    const double h = half_up ? 0.5 : 0.0;
    Seg(X, Y, Trunc(ex + 0.5), Trunc(ey + 0.5));
    for (double side : {th + spread, th - spread})
      Seg(Trunc(ex), Trunc(ey), Trunc(ex - 14 * std::cos(side) + h), Trunc(ey + 14 * std::sin(side) + h));
  }
  void XComponent(double L, double th) const {
    const double Lx = L * std::cos(th);
    Seg(X, Y, Trunc(X + Lx + 0.5), Y);
    if (Lx > 1e-10 || Lx < -1e-10) {
      const double back = Lx > 0 ? -14 : 14;
      Seg(Trunc(X + Lx), Y, Trunc(X + Lx + back), Y - 4);
      Seg(Trunc(X + Lx), Y, Trunc(X + Lx + back), Y + 4);
    }
  }
  void YComponent(double L, double th) const {
    const double Ly = L * std::sin(th);
    Seg(X, Y, X, Trunc(Y - Ly));
    if (Ly > 1e-10 || Ly < -1e-10) {
      const double back = Ly > 0 ? 14 : -14;
      Seg(X, Trunc(Y - Ly), X - 4, Trunc(Y - Ly + back));
      Seg(X, Trunc(Y - Ly), X + 4, Trunc(Y - Ly + back));
    }
  }
};

double Magnitude(double x, double y) { return std::sqrt(x * x + y * y); }

// The general format with |digits| significant digits; the format takes the
// magnitude itself, which also holds for the most negative stored count.
std::string Num(const Model& model, double v) { return text::FormatGeneral(v, model.settings.digits); }

}  // namespace

void Strobe::draw_flash() {
  const double t = model_.settings.t, dt = model_.settings.dt;
  for (int i = 0; i < kMaxMovingObjects && model_.objects[i].kind != 0; ++i) {
    S_OBJ& o = model_.objects[i];
    if (o.strobe != 1) continue;
    if (!(std::fabs(o.strobe_next - t) < 0.001 * dt || t == 0)) continue;
    TakeImage(i);
  }
}

void Strobe::program_flash(const std::string& name) {
  for (int i = 0; i < kMaxMovingObjects && model_.objects[i].kind != 0; ++i)
    if (model_.objects[i].name == name) TakeImage(i);
  if (!draw_hanging_string) return;
  gfx::Canvas& c = surfaces_.run_background.Canvas();
  PenStyleGuard guard(c);
  for (int i = 0; i < kMaxElements && !model_.hanging_strings.names[i].empty(); ++i) {
    if (model_.hanging_strings.names[i] != name) continue;
    c.pen.mode = gfx::PenMode::Copy;
    draw_hanging_string(c, i);
  }
}

void Strobe::TakeImage(int i) {
  const ExperimentSettings& s = model_.settings;
  S_OBJ& o = model_.objects[i];
  if (s.t != 0) o.strobe_next += o.strobe_period;

  const bool running = model_.engine.engine_running != 0;
  // Kept within the drawable range: labels and force arrows have no range
  // test and offset the point, which must stay an int.
  const int X = ObjX(s, running ? o.x : o.x0), Y = ObjY(s, running ? o.y : o.y0);

  gfx::Canvas& back = surfaces_.back_buffer.Canvas();
  gfx::Canvas& layer = surfaces_.run_background.Canvas();
  PenStyleGuard back_guard(back), layer_guard(layer);

  if (-200 < X && X < 2000 && -200 < Y && Y < 2000) StampPicture(i, X, Y);

  // Velocity and acceleration arrows: pen width and mode as the canvases have them.
  const StrobeArrows arrows{back, layer, X, Y};
  const auto& on = o.strobe_show;
  auto kinematic = [&](double vx, double vy, double scale, int color, int first) {
    if (!on[first] && !on[first + 1] && !on[first + 2]) return;
    back.pen.color = layer.pen.color = static_cast<gfx::Color>(color);
    const double mag = Magnitude(vx, vy);
    double L = mag / scale * 50;
    if (L > 1600) L = 1600;
    if (!(mag > 1e-80) || !std::isfinite(L) || !(-10 < X && X < 1600 && -10 < Y && Y < 1200)) return;
    const double th = ArrowAngle(vx, vy);
    if (on[first]) arrows.Full(L, th, 0.22, false);
    if (on[first + 1]) arrows.XComponent(L, th);
    if (on[first + 2]) arrows.YComponent(L, th);
  };
  kinematic(o.vx, o.vy, s.v_scale, s.v_color, kStrobeVelocityVector);
  kinematic(o.ax, o.ay, s.a_scale, s.a_color, kStrobeAccelVector);

  AppendData(o);
  DrawLabels(i, X, Y);
  if (o.kind == kBall || o.kind == kSlider) DrawForces(i, X, Y);
}

void Strobe::StampPicture(int i, int X, int Y) {
  const gfx::Bitmap& picture = surfaces_.obj_bitmap[i];
  const int W = picture.Width(), H = picture.Height();
  if (W == 0 || H == 0) return;
  const int hw = W / 2, hh = H / 2;
  gfx::Bitmap P = picture;
  gfx::Bitmap U = picture;
  U.Canvas().CopyRect(gfx::Rect{0, 0, W, H}, surfaces_.run_background.Canvas(),
                      gfx::Rect{X - hw, Y - hh, X + hw, Y + hh});
  TouMing(0, 0, 0.55, P, U);
  P.transparent = picture.transparent;
  P.transparent_color = picture.transparent_color;
  surfaces_.run_background.Canvas().Draw(X - hw, Y - hh, P);
}

const std::vector<std::string>& Strobe::FullRecordNotice() {
  static const std::vector<std::string> notice{
      " ", "闪照数据已达上限（" + std::to_string(kMaxRecordedImages) + " 次），", "此后的闪照不再记录数据。"};
  return notice;
}

void Strobe::AppendData(const S_OBJ& o) {
  constexpr size_t kFull = kMaxRecordedImages * kLinesPerImage;
  if (data_lines.size() >= kFull) {
    // Said once, where the teacher reads and saves the data; a message box
    // would stop the class at every image.
    if (data_lines.size() == kFull) {
      const std::vector<std::string>& notice = FullRecordNotice();
      data_lines.insert(data_lines.end(), notice.begin(), notice.end());
    }
    return;
  }
  data_lines.push_back(" ");
  data_lines.push_back(o.name);
  auto num = [&](double v) { return Num(model_, v); };
  data_lines.push_back("T = " + num(model_.settings.t));
  data_lines.push_back("x = " + num(o.x) + "   y = " + num(o.y));
  data_lines.push_back("vx = " + num(o.vx) + "   vy = " + num(o.vy));
  data_lines.push_back("ax = " + num(o.ax) + "   ay = " + num(o.ay));
}

std::vector<StrobeLabel> StrobeLabels(const Model& model, int i) {
  const S_OBJ& o = model.objects[i];
  const auto& on = o.strobe_show;
  auto num = [&](double v) { return Num(model, v); };
  auto degrees = [](double x, double y) { return ArrowAngle(x, y) * 180 / M_PI; };
  struct Line {
    int first, second;  // switch indexes; second -1 for a line of one part
    std::string a, b;
  };
  const Line lines[] = {
      {kStrobeTime, -1, "T = " + num(model.settings.t), ""},
      {kStrobeX, kStrobeY, "x = " + num(o.x), "   y = " + num(o.y)},
      {kStrobeVx, kStrobeVy, "vx = " + num(o.vx), "   vy = " + num(o.vy)},
      {kStrobeSpeed, kStrobeVDeg, "|v| = " + num(Magnitude(o.vx, o.vy)),
       "   v_θ = " + num(degrees(o.vx, o.vy)) + "°"},
      {kStrobeAx, kStrobeAy, "ax = " + num(o.ax), "   ay = " + num(o.ay)},
      {kStrobeAccel, kStrobeADeg, "|a| = " + num(Magnitude(o.ax, o.ay)),
       "   a_θ = " + num(degrees(o.ax, o.ay)) + "°"},
  };
  std::vector<StrobeLabel> out;
  int dy = -20;
  for (const Line& line : lines) {
    const bool first = on[line.first] != 0, second = line.second >= 0 && on[line.second] != 0;
    if (!first && !second) continue;
    out.push_back({dy, (first ? line.a : "") + (second ? line.b : "")});
    dy += 15;
  }
  return out;
}

void Strobe::DrawLabels(int i, int X, int Y) {
  gfx::Canvas& back = surfaces_.back_buffer.Canvas();
  gfx::Canvas& layer = surfaces_.run_background.Canvas();
  for (gfx::Canvas* c : {&back, &layer}) {
    c->font = surfaces_.measure_font;
    c->font.color = static_cast<gfx::Color>(model_.objects[i].color);
    c->brush.style = gfx::BrushStyle::Clear;
  }
  for (const StrobeLabel& label : StrobeLabels(model_, i)) {
    back.TextOut(X + 15, Y + label.dy, label.text);
    layer.TextOut(X + 15, Y + label.dy, label.text);
  }
}

void Strobe::DrawForces(int i, int X, int Y) {
  const ExperimentSettings& s = model_.settings;
  const S_OBJ& o = model_.objects[i];
  const ForceRecord& f = model_.forces[i];
  const auto& on = o.strobe_show;
  gfx::Canvas& back = surfaces_.back_buffer.Canvas();
  gfx::Canvas& layer = surfaces_.run_background.Canvas();
  const StrobeArrows arrows{back, layer, X, Y};

  auto length = [&](double fx, double fy) {
    const double L = Magnitude(fx, fy) / s.f_scale * 50;
    return L > 1200 ? 1200 : L;
  };
  auto force = [&](double fx, double fy, bool drawn) {
    const double L = length(fx, fy);
    if (drawn && std::isfinite(L)) arrows.Full(L, ArrowAngle(fx, fy), 0.27, true);
  };
  auto group = [&](ForceIndex which, auto&& body) {
    if (!on[int(kStrobeFirstForce) + int(which)]) return;
    for (gfx::Canvas* c : {&back, &layer}) {
      c->pen.mode = gfx::PenMode::Copy;
      c->pen.width = s.line_width;
      c->pen.color = static_cast<gfx::Color>(s.force_colors[which]);
    }
    body();
    back.pen.mode = layer.pen.mode = gfx::PenMode::Copy;
  };
  ForEachForceGroup(s, o, f, group, force, length);
  // The friction is not added into the own-force pair here: the live vector
  // drawing sums the two itself, so a strobe image must leave the record as
  // the engine wrote it or the next design frame would count the friction twice.
  group(kForceResultant, [&] {
    const double rx = o.m * o.ax, ry = o.m * o.ay;
    force(rx, ry, length(rx, ry) > 1);
  });
}

}  // namespace mech
