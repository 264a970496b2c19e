// Pictures of the meters, the level instruments and the electromagnetic
// devices. The needle meters' scales are drawn around the pivot their
// drawing routines turn the needle on, at the angles the readings give.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "classic/circuit/pictures/art.h"
#include "classic/circuit/pictures/artwork.h"

namespace volt {

namespace {

using namespace art;

constexpr gfx::Color kBlack = gfx::Rgb(30, 30, 34);
constexpr gfx::Color kGlassEdge = gfx::Rgb(120, 150, 180);

double Rad(double degrees) { return degrees * std::numbers::pi / 180; }

// A point at `radius` from the pivot in the direction `degrees` (0 to the
// right, counter-clockwise on the screen).
gfx::Point Polar(int px, int py, double radius, double degrees) {
  return {px + int(std::lround(radius * std::cos(Rad(degrees)))),
          py - int(std::lround(radius * std::sin(Rad(degrees))))};
}

void Tick(Art& a, int px, int py, double r1, double r2, double degrees, gfx::Color colour = kInk) {
  const gfx::Point p = Polar(px, py, r1, degrees), q = Polar(px, py, r2, degrees);
  a.Line(p.x, p.y, q.x, q.y, colour);
}

// An arc of the scale from `from` to `to` degrees with `major` labelled
// divisions and `minor` ticks within each.
void Scale(Art& a, int px, int py, int radius, double from, double to, const std::vector<std::string>& labels,
           int minor, int label_radius, gfx::Color colour = kInk) {
  const int major = int(labels.size()) - 1;
  for (int k = 0; k <= major * minor; ++k) {
    const double deg = from + (to - from) * k / (major * minor);
    Tick(a, px, py, radius, radius + (k % minor == 0 ? 7 : 4), deg, colour);
  }
  for (int k = 0; k <= major; ++k) {
    const gfx::Point p = Polar(px, py, label_radius, from + (to - from) * k / major);
    a.TextCentred(p.x, p.y - 5, labels[size_t(k)], colour, 10);
  }
}

// The case of a needle meter with a face above the pivot.
void NeedleCase(Art& a, int pivot_x, int pivot_y) {
  a.Box(2, 2, a.W() - 2, a.H() - 2, kCase, kCaseDark);
  a.Box(8, 6, a.W() - 8, pivot_y + 12, kFace, kCaseDark);
  a.Disc(pivot_x, pivot_y, 4, kBlack);
}

void Posts(Art& a, std::initializer_list<std::pair<int, const char*>> posts, int y) {
  for (const auto& [x, label] : posts) {
    const bool plus = std::string(label) != "-";
    a.Disc(x, y, 4, plus ? kRed : kBlack);
    a.TextCentred(x, y - 17, label, plus ? kRed : kInk, 10, true);
  }
}

// Digital voltmeter, ammeter and ohmmeter, 72 x 70; the read-out is drawn
// over the window at (8, 29)-(64, 46); posts at (20, 64) and (54, 64).
gfx::Bitmap DigitalMeter(const char* letter, const char* left, const char* right) {
  Art a(72, 70);
  a.Box(2, 2, 70, 69, kCase, kCaseDark);
  a.Box(5, 25, 67, 50, gfx::Rgb(70, 74, 80));
  a.TextCentred(36, 4, letter, kInk, 18, true);
  for (const auto& [x, label] : {std::pair{20, left}, std::pair{54, right}}) {
    const bool plus = std::string(label) == "+";
    a.Disc(x, 63, 4, plus ? kRed : kBlack);
    a.Text(x + (x < 36 ? 6 : -13), 53, label, plus ? kRed : kInk, 10, true);
  }
  return a.Take();
}

// Dual-range meters, 120 x 108: needle pivot at (59, 70); 0 at 143.664
// degrees and full scale at 36.336; posts at the bottom under the three
// terminals of the orientation.
gfx::Bitmap DualMeter(bool ammeter, bool mirrored) {
  Art a(120, 108);
  NeedleCase(a, 59, 70);
  const double zero = 143.664, full = 36.336;
  if (ammeter) {
    Scale(a, 59, 70, 50, zero, full, {"0", "0.2", "0.4", "0.6"}, 5, 63);
    Scale(a, 59, 70, 36, zero, full, {"0", "1", "2", "3"}, 5, 30, kBlue);
  } else {
    Scale(a, 59, 70, 50, zero, full, {"0", "1", "2", "3"}, 5, 63);
    Scale(a, 59, 70, 36, zero, full, {"0", "5", "10", "15"}, 5, 30, kBlue);
  }
  a.TextCentred(59, 48, ammeter ? "A" : "V", kInk, 14, true);
  if (!ammeter && !mirrored) Posts(a, {{23, "-"}, {66, "3"}, {93, "15"}}, 100);
  if (!ammeter && mirrored) Posts(a, {{93, "-"}, {53, "3"}, {23, "15"}}, 100);
  if (ammeter && !mirrored) Posts(a, {{23, "-"}, {93, "3"}, {66, "0.6"}}, 100);
  if (ammeter && mirrored) Posts(a, {{93, "-"}, {23, "3"}, {52, "0.6"}}, 100);
  return a.Take();
}

// Galvanometer, 120 x 108: centre-zero scale around the pivot (59, 69);
// posts at (24, 103) and (94, 103).
gfx::Bitmap Galvanometer(bool mirrored) {
  Art a(120, 108);
  NeedleCase(a, 59, 69);
  Scale(a, 59, 69, 48, 150, 30, {"3", "2", "1", "0", "1", "2", "3"}, 2, 60);
  a.TextCentred(59, 44, "G", kInk, 14, true);
  Posts(a, {{24, mirrored ? "-" : "+"}, {94, mirrored ? "+" : "-"}}, 101);
  return a.Take();
}

// Milliammeter, 120 x 108: an unlabelled scale around the pivot (59, 69)
// (the scale's numbers and unit are drawn with the reading); posts at
// (24, 103) and (94, 103).
gfx::Bitmap Milliammeter() {
  Art a(120, 108);
  NeedleCase(a, 59, 69);
  for (int k = 0; k <= 30; ++k) {
    const double deg = 144.744 - k * (144.744 - 37.416) / 30;
    Tick(a, 59, 69, 48, k % 10 == 0 ? 56 : 52, deg);
  }
  Posts(a, {{24, "+"}, {94, "-"}}, 101);
  return a.Take();
}

// Multimeter, 312 x 320: the needle turns about (144, 192) below its
// window; the selector knob is centred at (144, 245); posts at (304, 245)
// ("+") and (304, 280) ("COM").
gfx::Bitmap Multimeter() {
  Art a(312, 320);
  a.Box(0, 0, 312, 319, gfx::Rgb(50, 52, 58), kInk);
  a.Box(10, 8, 302, 138, kFace, kCaseDark);
  const int px = 144, py = 192;
  // Resistance along the outer arc: R = Ri (90 / D - 1), Ri = 14.8 on "×1".
  for (double r : {0.0, 2.0, 5.0, 10.0, 15.0, 20.0, 30.0, 50.0, 100.0, 300.0}) {
    const double d = 90 * 14.8 / (14.8 + r);
    Tick(a, px, py, 168, 176, 135 - d, kRed);
    const gfx::Point p = Polar(px, py, 160, 135 - d);
    if (r != 15 && r != 30 && r != 2) a.TextCentred(p.x, p.y - 5, r == 0 ? "0" : std::to_string(int(r)), kRed, 10);
  }
  Tick(a, px, py, 168, 176, 135, kRed);
  const gfx::Point inf = Polar(px, py, 160, 135);
  a.TextCentred(inf.x, inf.y - 6, "∞", kRed, 11);
  a.Text(24, 14, "Ω", kRed, 13, true);
  Scale(a, px, py, 136, 135, 45, {"0", "2", "4", "6", "8", "10"}, 5, 128);
  const char* fifties[] = {"0", "50", "100", "150", "200", "250"};
  for (int k = 0; k <= 5; ++k) {
    const gfx::Point p = Polar(px, py, 115, 135 - 18 * k);
    a.TextCentred(p.x, p.y - 5, fifties[k], kBlue, 9);
  }
  a.Text(24, 110, "V  mA", kInk, 11, true);
  a.TextCentred(px, 142, "万用表", gfx::clWhite, 13, false, "宋体");
  // The selector's positions, clockwise from the top.
  const char* positions[] = {"×10", "×1", "100mA", "10V", "50V", "250V", "OFF", "×100"};
  for (int m = 0; m < 8; ++m) {
    const double phi = m * 2 * std::numbers::pi * 0.125 + std::numbers::pi / 2 + std::numbers::pi;
    const int x = px + int(std::lround(56 * std::cos(phi))), y = 245 + int(std::lround(56 * std::sin(phi)));
    a.TextCentred(x, y - 6, positions[m], gfx::clWhite, 10);
  }
  a.Disc(px, 245, 36, gfx::Rgb(120, 124, 132), gfx::Rgb(200, 200, 200));
  a.Disc(px, 245, 26, gfx::Rgb(150, 154, 162), gfx::Rgb(90, 90, 96));
  a.Disc(304, 245, 6, kRed);
  a.Disc(304, 280, 6, kBlack, gfx::Rgb(200, 200, 200));
  a.Text(270, 236, "+", kRed, 14, true);
  a.Text(262, 274, "COM", gfx::clWhite, 10, true);
  return a.Take();
}

// Water-level gauge, 104 x 144: glass walls around an open interior (the
// water is drawn beneath it), two electrodes hanging from the posts at
// (29, 2) and (74, 2), a scale on the left wall.
gfx::Bitmap WaterLevelGauge() {
  Art a(104, 144);
  a.Box(0, 30, 2, 144, kGlassEdge, kGlassEdge);
  a.Box(102, 30, 104, 144, kGlassEdge, kGlassEdge);
  a.Box(0, 142, 104, 144, kGlassEdge, kGlassEdge);
  a.Box(8, 0, 96, 8, kWood, kBoardDark);
  for (int x : {29, 74}) a.Box(x - 1, 8, x + 2, 76, kMetal, kCaseDark);
  for (int y = 40; y < 140; y += 10) a.Line(3, y, y % 50 == 40 ? 12 : 8, y, kInk);
  a.Post(29, 3);
  a.Post(74, 3);
  return a.Take();
}

// The gauge's float, 100 x 12, riding on the surface.
gfx::Bitmap Float() {
  Art a(100, 12);
  a.Box(38, 1, 62, 11, gfx::Rgb(230, 140, 60));
  return a.Take();
}

// Thermometer, 106 x 276: a tube whose open bore (x 32..45, down to y 230)
// shows the column drawn beneath it; the contacts' posts at (104, 27) and
// (104, 251).
gfx::Bitmap Thermometer() {
  Art a(106, 276);
  a.Box(4, 4, 96, 272, gfx::Rgb(236, 226, 200), kBoardDark);
  a.Box(29, 34, 49, 234, kGlass, kGlassEdge);
  a.Box(32, 36, 46, 234, gfx::clWhite, gfx::clWhite);
  a.Disc(39, 246, 13, kBlack, kGlassEdge);
  a.Box(32, 228, 46, 240, kBlack, kBlack);
  // Degrees from -20 at the bottom of the bore to 100 near its top.
  for (int t = -20; t <= 100; t += 10) {
    const int y = 230 - (t + 20) * 182 / 120;
    a.Line(t % 20 == 0 ? 18 : 22, y, 28, y, kInk);
    if (t % 20 == 0) a.Text(t < 0 ? 3 : (t < 100 ? 7 : 2), y - 6, std::to_string(t), kInk, 9);
  }
  a.Text(54, 8, "°C", kInk, 12, true);
  a.Line(104, 27, 60, 27, kCopper, 2);
  a.Line(60, 27, 47, 60, kCopper, 2);
  a.Line(104, 251, 52, 251, kCopper, 2);
  a.Post(100, 27);
  a.Post(100, 251);
  return a.Take();
}

// Coil, 90 x 88: a bobbin whose windings run one way or the other; leads
// to the posts at (85, 12) and (85, 65).
gfx::Bitmap Coil(bool reversed) {
  Art a(90, 88);
  a.Box(4, 2, 62, 8, kBoardDark);
  a.Box(4, 80, 62, 86, kBoardDark);
  a.Box(8, 8, 58, 80, gfx::Rgb(230, 150, 90), kCopper);
  for (int y = 10; y < 80; y += 4) a.Line(8, y + (reversed ? 3 : 0), 58, y + (reversed ? 0 : 3), kCopper);
  a.Line(58, 10, 85, 12, kCopper, 2);
  a.Line(58, 77, 85, 65, kCopper, 2);
  a.Post(85, 12);
  a.Post(85, 65);
  return a.Take();
}

// Bar magnet, 40 x 110: north pole red, south pole blue; the lower pole
// is N unless the magnet is reversed.
gfx::Bitmap Magnet(bool reversed) {
  Art a(40, 110);
  const gfx::Color top = reversed ? kRed : kBlue, bottom = reversed ? kBlue : kRed;
  a.Box(2, 0, 38, 55, top);
  a.Box(2, 54, 38, 109, bottom);
  a.TextCentred(20, 20, reversed ? "N" : "S", gfx::clWhite, 16, true);
  a.TextCentred(20, 74, reversed ? "S" : "N", gfx::clWhite, 16, true);
  return a.Take();
}

// Rails in a field, 270 x 88: the rails at y 4 and y 83 end in posts at
// (261, 4) and (261, 83); crosses mark a field into the picture, dots one
// out of it.
gfx::Bitmap Rails(bool out_of_picture) {
  Art a(270, 88);
  a.Box(0, 2, 266, 7, kMetal, kCaseDark);
  a.Box(0, 81, 266, 86, kMetal, kCaseDark);
  const gfx::Color field = gfx::Rgb(90, 110, 190);
  for (int y = 20; y <= 68; y += 24) {
    for (int x = 14; x <= 254; x += 24) {
      if (out_of_picture) {
        a.Disc(x, y, 2, field, field);
      } else {
        a.Line(x - 3, y - 3, x + 4, y + 4, field);
        a.Line(x - 3, y + 3, x + 4, y - 4, field);
      }
    }
  }
  a.Text(2, 36, "B", field, 12, true);
  a.Post(261, 4);
  a.Post(261, 83);
  return a.Take();
}

// The sliding rod, 8 x 84.
gfx::Bitmap Rod() {
  Art a(8, 84);
  a.Box(1, 0, 7, 84, kCopper, gfx::Rgb(120, 60, 20));
  return a.Take();
}

// The field magnet behind the machines' coil, 166 x 114: the N pole on the
// left, the yoke, and the back of the S pole, whose face in front of the
// coil is a picture of its own; both are slim enough to leave the turning
// coil in sight.
gfx::Bitmap FieldMagnet() {
  Art a(166, 114);
  a.Box(0, 0, 166, 14, gfx::Rgb(110, 114, 124));
  a.Box(2, 0, 28, 100, kRed);
  a.Box(136, 0, 166, 44, gfx::Rgb(60, 90, 180));
  a.TextCentred(15, 42, "N", gfx::clWhite, 16, true);
  return a.Take();
}

gfx::Bitmap PolePiece() {
  Art a(34, 60);
  a.Box(2, 0, 32, 56, kBlue);
  a.TextCentred(17, 20, "S", gfx::clWhite, 16, true);
  return a.Take();
}

}  // namespace

namespace art_detail {

gfx::Bitmap MeterPicture(int slot) {
  switch (slot) {
    case 13:
    case 14:
      return DualMeter(false, slot == 14);
    case 15:
    case 16:
      return DualMeter(true, slot == 16);
    case 17:
    case 18:
      return Galvanometer(slot == 18);
    case 19:
      return DigitalMeter("V", "-", "+");
    case 20:
      return DigitalMeter("V", "+", "-");
    case 21:
      return DigitalMeter("A", "-", "+");
    case 22:
      return DigitalMeter("A", "+", "-");
    case 23:
      return DigitalMeter("Ω", "", "");
    case 24:
      return Multimeter();
    case 25:
      return Milliammeter();
    case 42:
      return WaterLevelGauge();
    case 43:
      return Float();
    case 44:
      return Thermometer();
    case 45:
    case 46:
      return Coil(slot == 46);
    case 47:
    case 48:
      return Magnet(slot == 48);
    case 49:
    case 50:
      return Rails(slot == 50);
    case 51:
      return Rod();
    case 52:
      return FieldMagnet();
    case 53:
      return PolePiece();
    default:
      return gfx::Bitmap();
  }
}

}  // namespace art_detail

}  // namespace volt
