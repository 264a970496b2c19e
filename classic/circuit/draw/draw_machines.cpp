// The electromagnetic devices: coil and magnet, the rod on its rails, the
// AC and DC generators and the DC motor. Each moves on the clock when it is
// drawn. Coordinates are computed as reals and cut toward zero at the end.
#include <cmath>
#include <numbers>
#include <vector>

#include "classic/circuit/draw/painter.h"
#include "platform/text/number.h"
#include "classic/circuit/model/devices.h"
#include "classic/circuit/model/readouts.h"
#include "classic/circuit/pictures/bitmap_picture.h"
#include "platform/sys/clock.h"

namespace volt {

namespace {

// Orientation n from 1 to 8 reads entry n - 1. Outside that range the offset is zero, so the
// picture's corner lands on the part's own point.
Offset HalfOf(const PART_REC& p) {
  return p.orientation >= 1 && p.orientation <= 8 ? p.half_size[size_t(p.orientation - 1)] : Offset{};
}

int T(double v) { return text::TruncToInt(v); }

void Line(gfx::Canvas& c, double x1, double y1, double x2, double y2) {
  c.MoveTo(T(x1), T(y1));
  c.LineTo(T(x2), T(y2));
}

void Polyline(gfx::Canvas& c, std::initializer_list<std::pair<double, double>> points) {
  std::vector<gfx::Point> pts;
  for (const auto& [x, y] : points) pts.push_back({T(x), T(y)});
  c.Polyline(pts);
}

void Circle(gfx::Canvas& c, double cx, double cy, double r) { c.Ellipse(T(cx - r), T(cy - r), T(cx + r), T(cy + r)); }

}  // namespace

// Works from back to front: a white column blots out the space above the coil, then comes the
// magnet, then the coil, whose picture covers the magnet where the two overlap. The method takes
// the part's values as it finds them and changes none.
void VoltPainter::Draw_xianquan_and_citie(int i) {
  const PART_REC& p = S().part_table[size_t(i)];
  gfx::Canvas& c = C();
  const Offset h = HalfOf(p);
  c.pen = {gfx::clWhite, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush = {gfx::clWhite, gfx::BrushStyle::Solid};
  c.Rectangle(p.x - 32, p.y - 195, p.x + 8, p.y - h.dy + 1);
  // value[3] is the height of the magnet's top edge above the part's point: with p.y = 300 and
  // value[3] = 120 the picture starts at y = 180. Zero in value[5] counts as positive and takes
  // slot 47.
  if (const gfx::Bitmap* magnet = Slot(p.value[5] >= 0 ? 47 : 48)) c.Draw(p.x - 32, T(p.y - p.value[3]), *magnet);
  if (const gfx::Bitmap* coil = Slot(p.value[4] >= 0 ? 45 : 46)) c.Draw(p.x - h.dx, p.y - h.dy + 1, *coil);
  PartFrame(p, i);
}

// Draws the rod and moves it in one call, so the order matters: the two pictures use value[3] as
// it stood before AdvanceRod, while the arrows and readouts use the part as it stands after.
void VoltPainter::Draw_qiege_and_jinshugan(int i) {
  PART_REC& p = S().part_table[size_t(i)];
  gfx::Canvas& c = C();
  const Offset h = HalfOf(p);
  const int x = p.x, y = p.y;
  if (const gfx::Bitmap* rails = Slot(p.value[4] >= 0 ? 49 : 50)) c.Draw(x - h.dx, y - h.dy + 1, *rails);
  if (const gfx::Bitmap* rod = Slot(51)) c.Draw(T(x - h.dx + p.value[3]), y - h.dy + 3, *rod);
  AdvanceRod(p, S().clocks.rod_step_clock[size_t(i)], sys::Milliseconds());
  const double r = x - h.dx + p.value[3] + 2;
  c.pen = {gfx::clBlack, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  // Currents within 1e-4 of zero get no arrow. y grows downward, so a positive current puts the
  // tip at y + 15; dir = -1 mirrors the whole arrow about y, with the tip at y - 15 and the barbs
  // at y - 5.
  if (p.current > 1e-4 || p.current < -1e-4) {
    const double dir = p.current > 1e-4 ? 1 : -1;
    Line(c, r - 10, y - 15 * dir, r - 10, y + 15 * dir);
    Line(c, r - 10, y + 15 * dir, r - 13, y + 5 * dir);
    Line(c, r - 10, y + 15 * dir, r - 7, y + 5 * dir);
    c.font = Label6Font();
    c.font.color = gfx::clBlack;
    c.brush.style = gfx::BrushStyle::Clear;
    Text(T(r - 20), y - 5, "I", false);
  }
  const double v = p.value[5], force = RodForce(p);
  const auto readout = [&](int dy, gfx::Color colour, const std::string& text) {
    c.font = Label2Font();
    c.font.color = colour;
    c.brush.style = gfx::BrushStyle::Clear;
    Text(x - h.dx, y - h.dy - dy, text, true);
  };
  // An arrow from (r, y + dy) along the sign of `value`, with its letter.
  const auto arrow = [&](double value, double limit, int dy, gfx::Color colour, const char* letter) {
    // The test is negated, so a NaN returns here as well, and so does a value exactly at the
    // limit. Beyond it only the sign counts: the arrow is 40 pixels long however large the value
    // is.
    if (!(value > limit || value < -limit)) return;
    const double dir = value > limit ? 1 : -1;
    c.pen = {colour, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    c.MoveTo(T(r), y + dy);
    c.LineTo(T(r + 40 * dir), y + dy);
    c.LineTo(T(r + 30 * dir), y + dy - 3);
    Line(c, r + 40 * dir, y + dy, r + 30 * dir, y + dy + 3);
    c.brush.style = gfx::BrushStyle::Clear;
    Text(T(r + 45 * dir), y + dy, letter, false);
  };
  const std::string speed = "金属杆的速度 = " + SignificantNumber(v, 3) + " 米/秒";
  const std::string pull = "金属杆受到的安培力 = " + SignificantNumber(force, 3) + " 牛顿";
  // 1 shows the speed, 2 the force, 3 both, and other values neither. With both, the speed text
  // moves up from 15 to 30 pixels above the picture, which leaves the lower line to the force.
  switch (p.show_value) {
    case 1:
      readout(15, gfx::Rgb(0, 0, 250), speed);
      arrow(v, 1e-5, -10, gfx::Rgb(0, 0, 250), "V");
      break;
    case 2:
      readout(15, gfx::Rgb(200, 0, 0), pull);
      arrow(force, 1e-8, 10, gfx::Rgb(250, 0, 0), "F");
      break;
    case 3:
      readout(30, gfx::Rgb(0, 0, 125), speed);
      arrow(v, 1e-5, -10, gfx::Rgb(0, 0, 250), "V");
      readout(15, gfx::Rgb(200, 0, 0), pull);
      arrow(force, 1e-8, 10, gfx::Rgb(250, 0, 0), "F");
      break;
    default:
      break;
  }
  PartFrame(p, i);
}

// Draws a generator or the motor at the angle in value[3] without changing the part, so the caller
// has to advance it first. Later layers cover earlier ones: magnet, axis, leads, the coil with its
// rings or commutator, then the pole. The coil's sides lie 40 pixels from the axis; at angle 0 the
// red side is on the right and the blue side on the left.
void VoltPainter::DrawMachine(int i, bool dc, bool arrows) {
  const PART_REC& p = S().part_table[size_t(i)];
  gfx::Canvas& c = C();
  const Offset h = HalfOf(p);
  const double x = p.x, y = p.y;
  const double cs = std::cos(p.value[3]), sn = std::sin(p.value[3]);
  if (const gfx::Bitmap* magnet = Slot(52)) c.Draw(p.x - h.dx, p.y - h.dy, *magnet);
  c.pen = {gfx::clBlack, 1, gfx::PenStyle::DashDot, gfx::PenMode::Copy};
  c.brush.color = gfx::clWhite;
  // The axis passes through (x, y) and falls 27 for every 22 to the left. The ring and commutator
  // centres below, such as (-48.4, 59.4) and (-52.8, 64.8), lie on the same line and must move
  // with it.
  Line(c, x - 88, y + 108, x + 33, y - 40.5);
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.width = 2;
  if (dc) {
    Polyline(c, {{x - 46.8, y + 64.8}, {x - 38.8, y + 72.8}, {x + 3.2, y + 72.8}});
    Polyline(c, {{x - 58.8, y + 64.8}, {x - 66.8, y + 72.8}, {x - 66.8, y + 94.4}, {x - 53.4, y + 94.4},
                 {x - 11.4, y + 94.4}});
  } else {
    Polyline(c, {{x - 42.4, y + 59.4}, {x - 34.4, y + 67.4}, {x + 7.6, y + 67.4}});
    Polyline(c, {{x - 61.4, y + 86.4}, {x - 53.4, y + 94.4}, {x - 11.4, y + 94.4}});
  }
  if (S().view_mode == 0) {
    const gfx::Color pen = c.pen.color, brush = c.brush.color;
    c.pen.color = gfx::clBlack;
    c.pen.width = 1;
    c.brush = {gfx::Rgb(255, 255, 0), gfx::BrushStyle::Solid};
    for (const auto* pins : {&p.pin_a, &p.pin_b}) {
      const Offset o = p.orientation >= 1 && p.orientation <= 8 ? (*pins)[size_t(p.orientation - 1)] : Offset{};
      Circle(c, x + o.dx, y + o.dy, 3);
    }
    c.pen.color = pen;
    c.brush.color = brush;
  }
  // The coil's own voltage decides its arrows: for the DC machine the
  // alternating one, not the commutated output.
  const double e = dc ? GeneratorVoltage(p) : p.value[1];
  // The floor of 1e-8 keeps the division from meeting zero when value[4] or value[5] is zero. With
  // value[4] = 2 and value[5] = 5 the peak is 1, so e = 0.5 gives dx = 15.95 and dy = -19.575,
  // half the full arrow, parallel to the axis.
  const double peak = std::max(std::fabs(p.value[4] * p.value[5] * 0.1), 1e-8);
  const double dx = 31.9 * (e / peak), dy = -39.15 * (e / peak);
  const auto current_arrow = [&](int side) {
    if (!arrows || !(e > 1e-8 || e < -1e-8)) return;
    c.pen = {gfx::clBlack, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    // Which end the arrow starts from and how its head turns follow the
    // side and the sign together.
    const bool forward = (e > 1e-8) == (side == 1);
    const double k = side == 1 ? 40 : -40;
    // A forward arrow starts at the lower left end of its side, the other kind at the upper right
    // end. For e equal to the peak, side 1 runs from x - 16.5 to x + 15.4 and side 2 from x + 16.5
    // to x - 15.4 (each shifted by k * cs), so the pair follows the loop round.
    const double px = (forward ? x - 16.5 : x + 16.5) + k * cs, py = (forward ? y + 20.25 : y - 20.25) + k * sn;
    const double tx = px + (side == 1 ? dx : -dx), ty = py + (side == 1 ? dy : -dy);
    const double hx = forward ? -1 : 1;
    Line(c, px, py, tx, ty);
    Line(c, tx, ty, tx + 10 * hx, ty - 6 * hx);
    Line(c, tx, ty, tx + 4 * hx, ty - 11 * hx);
  };
  const auto coil_side = [&](std::initializer_list<std::pair<double, double>> pts, gfx::Color thick, gfx::Color thin) {
    c.pen = {thick, 3, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    Polyline(c, pts);
    c.pen = {thin, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    Polyline(c, pts);
  };
  const auto collector_ring = [&] {
    c.pen = {gfx::clBlack, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    c.brush = {gfx::Rgb(250, 100, 100), gfx::BrushStyle::Solid};
    Circle(c, x - 48.4, y + 59.4, 6);
  };
  const gfx::Color red_thick = gfx::Rgb(200, 50, 50), red_thin = gfx::Rgb(250, 150, 150);
  const gfx::Color blue_thick = gfx::Rgb(50, 50, 180), blue_thin = gfx::Rgb(170, 170, 250);
  if (dc) {
    coil_side({{x - 52.8 + 9 * cs, y + 64.8 + 9 * sn}, {x - 17.6 + 9 * cs, y + 21.6 + 9 * sn},
               {x - 17.6 + 40 * cs, y + 21.6 + 40 * sn}, {x + 17.6 + 40 * cs, y - 21.6 + 40 * sn}, {x + 17.6, y - 21.6}},
              red_thick, red_thin);
    current_arrow(1);
    coil_side({{x - 52.8 - 9 * cs, y + 64.8 - 9 * sn}, {x - 17.6 - 9 * cs, y + 21.6 - 9 * sn},
               {x - 17.6 - 40 * cs, y + 21.6 - 40 * sn}, {x + 17.6 - 40 * cs, y - 21.6 - 40 * sn}, {x + 17.6, y - 21.6}},
              blue_thick, blue_thin);
    current_arrow(2);
    // The commutator: two half rings that turn with the coil.
    c.pen = {gfx::clBlack, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    const double kx = x - 52.8, ky = y + 64.8;
    // The split between the half rings is at right angles to the coil. Pie takes only a direction
    // from its last two points; at 1000 pixels out, cutting them to whole pixels turns the split
    // by less than a tenth of a degree. Swapping the points gives the other half.
    const double ux = std::cos(p.value[3] + std::numbers::pi / 2), uy = std::sin(p.value[3] + std::numbers::pi / 2);
    c.brush = {gfx::Rgb(250, 120, 120), gfx::BrushStyle::Solid};
    c.Pie(T(kx - 9), T(ky - 9), T(kx + 9), T(ky + 9), T(kx + 1000 * ux), T(ky + 1000 * uy), T(kx - 1000 * ux),
          T(ky - 1000 * uy));
    c.brush = {gfx::Rgb(120, 120, 250), gfx::BrushStyle::Solid};
    c.Pie(T(kx - 9), T(ky - 9), T(kx + 9), T(ky + 9), T(kx - 1000 * ux), T(ky - 1000 * uy), T(kx + 1000 * ux),
          T(ky + 1000 * uy));
  } else {
    coil_side({{x - 48.4 + 6 * cs, y + 59.4 + 6 * sn}, {x - 17.6 + 6 * cs, y + 21.6 + 6 * sn},
               {x - 17.6 + 40 * cs, y + 21.6 + 40 * sn}, {x + 17.6 + 40 * cs, y - 21.6 + 40 * sn}, {x + 17.6, y - 21.6}},
              red_thick, red_thin);
    current_arrow(1);
    // The blue lead passes this ring on its way to the larger one. For angles from 0 to below π
    // the lead lies on the upper side of the axis and is drawn over the ring; from π on the ring
    // is drawn after the lead and covers it.
    if (p.value[3] < std::numbers::pi) collector_ring();
    coil_side({{x - 70.4 - 9 * cs, y + 86.4 - 9 * sn}, {x - 17.6 - 9 * cs, y + 21.6 - 9 * sn},
               {x - 17.6 - 40 * cs, y + 21.6 - 40 * sn}, {x + 17.6 - 40 * cs, y - 21.6 - 40 * sn}, {x + 17.6, y - 21.6}},
              blue_thick, blue_thin);
    current_arrow(2);
    if (p.value[3] >= std::numbers::pi) collector_ring();
    c.pen = {gfx::clBlack, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    c.brush = {gfx::Rgb(120, 120, 250), gfx::BrushStyle::Solid};
    Circle(c, x - 70.4, y + 86.4, 9);
  }
  // Comes last so that it covers the coil where the two overlap.
  if (const gfx::Bitmap* pole = Slot(53)) c.Draw(p.x + 18, p.y - h.dy + 1, *pole);
}

void VoltPainter::Draw_JLFDJ(int i) {
  PART_REC& p = S().part_table[size_t(i)];
  // The advance has to precede DrawMachine, which reads the angle and the voltage from the part.
  // Each part index has its own clock, so machines keep separate time.
  AdvanceGenerator(p, S().clocks.ac_generator_clock[size_t(i)], sys::Milliseconds());
  DrawMachine(i, false, p.show_value == 1);
}

void VoltPainter::Draw_ZLFDJ(int i) {
  PART_REC& p = S().part_table[size_t(i)];
  AdvanceGenerator(p, S().clocks.dc_generator_clock[size_t(i)], sys::Milliseconds());
  DrawMachine(i, true, p.show_value == 1);
}

void VoltPainter::Draw_ZLDDJ(int i) {
  PART_REC& p = S().part_table[size_t(i)];
  // The motor shares the DC drawing, commutator included, but passes false for the arrows whatever
  // show_value holds.
  AdvanceMotor(p, S().clocks.motor_step_clock[size_t(i)], sys::Milliseconds());
  DrawMachine(i, true, false);
}

}  // namespace volt
