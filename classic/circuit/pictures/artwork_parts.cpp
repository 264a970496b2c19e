// Pictures of the sources, resistors, switches, lamps and the small parts.
// Coordinates are the picture's own; the comments name where the
// component's terminals fall, so the posts sit under the terminal dots.
#include <cmath>

#include "classic/circuit/pictures/art.h"
#include "classic/circuit/pictures/artwork.h"

namespace volt {

namespace {

using namespace art;

constexpr gfx::Color kCellRed = gfx::Rgb(200, 50, 40);
constexpr gfx::Color kCellBlue = gfx::Rgb(40, 70, 160);
constexpr gfx::Color kBlack = gfx::Rgb(30, 30, 34);

// Resistor, 58 x 20; terminals at the two ends of the leads.
gfx::Bitmap Resistor() {
  Art a(58, 20);
  a.Line(0, 10, 58, 10, kMetal, 2);
  a.Box(13, 4, 45, 17, gfx::Rgb(222, 196, 150));
  const gfx::Color bands[] = {gfx::Rgb(150, 90, 40), kBlack, kRed, kBrass};
  for (int k = 0; k < 4; ++k) a.Box(18 + 6 * k, 5, 21 + 6 * k, 16, bands[k], bands[k]);
  return a.Take();
}

// Sliding rheostat body, 193 x 68: the slider bar's ends at (2, 11) and
// (191, 11), the coil's ends at (50, 53) and (144, 53).
gfx::Bitmap RheostatBody() {
  Art a(193, 68);
  a.Box(20, 28, 174, 60, gfx::Rgb(236, 230, 214));  // the ceramic tube
  for (int x = 24; x < 170; x += 3) a.Line(x, 29, x + 2, 59, kCopper);
  a.Box(0, 4, 16, 66, kCase, kCaseDark);
  a.Box(177, 4, 193, 66, kCase, kCaseDark);
  a.Box(4, 9, 190, 14, kMetal, kCaseDark);  // the slider bar
  a.Post(8, 11);
  a.Post(185, 11);
  a.Post(50, 53);
  a.Post(144, 53);
  return a.Take();
}

// The rheostat's slider, 14 x 26: a clamp on the bar and a spring finger on the coil.
gfx::Bitmap RheostatSlider() {
  Art a(14, 26);
  a.Box(1, 1, 13, 12, kBrass);
  a.Box(5, 12, 9, 25, kCopper);
  a.Line(3, 4, 11, 4, kInk);
  return a.Take();
}

// Resistance wire on a board, 70 x 22; posts at (7, 11) and (62, 11).
gfx::Bitmap ResistanceWire() {
  Art a(70, 22);
  a.Box(1, 3, 69, 20, kWood, kBoardDark);
  gfx::Canvas& c = a.C();
  c.pen = {kCopper, 1};
  c.MoveTo(11, 11);
  for (int x = 12; x <= 58; ++x) c.LineTo(x, 11 + int(std::lround(4 * std::sin((x - 11) * 0.9))));
  a.Post(7, 11);
  a.Post(62, 11);
  return a.Take();
}

// Resistance box, 86 x 64; posts on the left at (7, 17) and (7, 47).
gfx::Bitmap ResistanceBox() {
  Art a(86, 64);
  a.Box(0, 0, 86, 64, gfx::Rgb(120, 74, 40));
  a.Box(3, 3, 83, 61, gfx::Rgb(40, 40, 44), gfx::Rgb(40, 40, 44));
  const char* decades[] = {"×100", "×10", "×1", "×0.1"};
  for (int k = 0; k < 4; ++k) {
    const int cx = 34 + (k % 2) * 30, cy = 18 + (k / 2) * 28;
    a.Disc(cx, cy, 9, gfx::Rgb(90, 90, 96), kMetal);
    a.Line(cx, cy, cx, cy - 8, gfx::clWhite, 2);
    a.TextCentred(cx, cy + 9, decades[k], gfx::Rgb(230, 230, 230), 8);
  }
  a.Post(7, 17);
  a.Post(7, 47);
  return a.Take();
}

// Student power supply, 82 x 72; posts on top at (10, 2) ("-") and (68, 2) ("+").
gfx::Bitmap PowerSupply() {
  Art a(82, 72);
  a.Box(1, 8, 81, 71, kCase, kCaseDark);
  a.Box(6, 16, 50, 40, kFace, kCaseDark);  // the voltage window
  a.Text(10, 20, "0-12V", kInk, 11, true);
  a.Disc(64, 28, 10, gfx::Rgb(70, 70, 76));
  a.Line(64, 28, 70, 20, gfx::clWhite, 2);
  a.TextCentred(41, 48, "学生电源", kInk, 12, false, "宋体");
  for (const auto& [x, colour] : {std::pair{10, kBlack}, std::pair{68, kRed}}) {
    a.Box(x - 2, 3, x + 3, 9, kMetal);
    a.Disc(x, 3, 3, colour);
  }
  a.Text(18, 1, "-", kInk, 11, true);
  a.Text(54, 0, "+", kRed, 11, true);
  return a.Take();
}

// Dry cell lying down, 84 x 26; the flat "-" end left, the "+" nub right.
gfx::Bitmap DryCell() {
  Art a(84, 26);
  a.Box(1, 2, 77, 24, kCellRed, kInk);
  a.Box(1, 2, 24, 24, kCellBlue, kInk);
  a.Box(77, 9, 84, 17, kMetal);
  a.Text(30, 6, "1.5V", gfx::clWhite, 12, true);
  a.Text(66, 5, "+", gfx::clWhite, 12, true);
  return a.Take();
}

// Accumulator, 80 x 76; posts on the lid near (11, 4) ("-") and (67, 4)
// ("+"), wide enough to stay under the terminals when it is turned over.
gfx::Bitmap Accumulator() {
  Art a(80, 76);
  a.Box(3, 14, 77, 75, gfx::Rgb(60, 64, 72), kInk);
  a.Box(1, 9, 79, 16, gfx::Rgb(90, 94, 102), kInk);
  a.Box(8, 0, 16, 10, kBlack);
  a.Box(64, 0, 72, 10, kRed);
  // No lettering: turning the accumulator over mirrors its picture.
  a.Disc(40, 12, 4, kCaseDark);
  for (int y = 28; y < 70; y += 8) a.Line(12, y, 68, y, gfx::Rgb(80, 84, 92));
  a.Box(30, 40, 50, 56, gfx::Rgb(230, 190, 60));
  return a.Take();
}

// Two dry cells in a holder, 94 x 36; leads at both ends, "+" to the right.
gfx::Bitmap DryCellPack() {
  Art a(94, 36);
  a.Box(2, 4, 92, 33, kBlack);
  for (int x : {6, 49}) {
    a.Box(x, 8, x + 34, 29, kCellRed);
    a.Box(x, 8, x + 11, 29, kCellBlue);
    a.Box(x + 34, 14, x + 39, 23, kMetal);
  }
  a.Line(0, 18, 6, 18, kMetal, 2);
  a.Line(88, 18, 94, 18, kMetal, 2);
  a.Text(79, 0, "+", kRed, 11, true);
  return a.Take();
}

// Accumulator pack, 100 x 98: three cells under one lid; the "-" post near
// (15, 21), the "+" post near (80, 6).
gfx::Bitmap AccumulatorPack() {
  Art a(100, 98);
  a.Box(3, 26, 97, 97, gfx::Rgb(60, 64, 72), kInk);
  a.Box(1, 22, 99, 29, gfx::Rgb(90, 94, 102), kInk);
  for (int x : {34, 65}) a.Line(x, 30, x, 96, kInk);
  a.Box(12, 14, 20, 24, kBlack);
  a.Box(76, 2, 84, 24, kRed);
  for (int x : {18, 49, 81}) a.Disc(x, 36, 3, kCaseDark);
  for (int x : {8, 39, 70}) a.Box(x, 56, x + 22, 72, gfx::Rgb(230, 190, 60));
  return a.Take();
}

// 9 V block, 40 x 80; snaps on top at (12, 6) ("-", hexagonal) and (28, 6) ("+").
gfx::Bitmap Battery9V() {
  Art a(40, 80);
  a.Box(3, 10, 37, 79, gfx::Rgb(40, 40, 46));
  a.Box(3, 10, 37, 24, gfx::Rgb(220, 190, 40));
  a.TextCentred(20, 40, "9V", gfx::clWhite, 14, true);
  a.C().pen = {kInk, 1};
  a.C().brush = {kMetal, gfx::BrushStyle::Solid};
  const gfx::Point hex[] = {{8, 6}, {10, 2}, {14, 2}, {16, 6}, {14, 10}, {10, 10}};
  a.C().Polygon(hex);
  a.Disc(28, 6, 4, kMetal);
  a.Text(31, 11, "+", kRed, 10, true);
  return a.Take();
}

// Knife switch, 94 x 56; posts at (11, 43) and (80, 43).
gfx::Bitmap Switch(bool closed) {
  Art a(94, 56);
  a.Box(2, 30, 92, 54, kWood, kBoardDark);
  a.Box(18, 30, 30, 40, kMetal);  // hinge
  a.Box(64, 30, 76, 40, kMetal);  // clip
  a.Line(11, 43, 24, 35, kCopper, 2);
  a.Line(80, 43, 70, 35, kCopper, 2);
  const int tip_x = closed ? 72 : 62, tip_y = closed ? 34 : 4;
  a.Line(24, 34, tip_x, tip_y, kCopper, 3);
  a.Disc(tip_x + (closed ? 4 : 3), tip_y - (closed ? 6 : 2), 4, kBlack);  // the handle
  a.Disc(24, 34, 2, kInk);
  a.Post(11, 43);
  a.Post(80, 43);
  return a.Take();
}

// Single-pole double-throw switch, 106 x 68; posts at (5, 43), (53, 61)
// (the blade's pivot) and (99, 43); the blade raised, left or right.
gfx::Bitmap Spdt(int position) {
  Art a(106, 68);
  a.Box(0, 30, 106, 68, kWood, kBoardDark);
  a.Box(8, 32, 20, 42, kMetal);
  a.Box(86, 32, 98, 42, kMetal);
  a.Box(47, 42, 59, 54, kMetal);
  const gfx::Point tips[] = {{72, 6}, {14, 36}, {92, 36}};
  const gfx::Point tip = tips[position];
  a.Line(53, 47, tip.x, tip.y, kCopper, 3);
  a.Disc(tip.x + (tip.x < 53 ? -4 : 4), tip.y - 4, 4, kBlack);
  a.Disc(53, 47, 2, kInk);
  a.Post(5, 43);
  a.Post(53, 61);
  a.Post(99, 43);
  return a.Take();
}

// Signal lamp on a small board, 82 x 38; leads to (0, 19) and (81, 19).
gfx::Bitmap SignalLamp(bool lit) {
  Art a(82, 38);
  a.Box(8, 24, 74, 37, kWood, kBoardDark);
  a.Line(0, 19, 12, 19, kMetal, 2);
  a.Line(70, 19, 82, 19, kMetal, 2);
  a.Line(12, 19, 30, 28, kMetal, 2);
  a.Line(70, 19, 52, 28, kMetal, 2);
  a.Box(32, 20, 50, 30, kMetal);
  if (lit) {
    for (int k = 0; k < 8; ++k) {
      const double t = k * 3.14159265 / 7;
      a.Line(41 + int(12 * std::cos(t)), 12 - int(12 * std::sin(t)), 41 + int(17 * std::cos(t)),
             12 - int(17 * std::sin(t)), gfx::Rgb(250, 170, 40), 1);
    }
  }
  a.Disc(41, 12, 9, lit ? gfx::Rgb(255, 60, 40) : gfx::Rgb(150, 60, 60));
  if (lit) a.Disc(38, 9, 3, gfx::Rgb(255, 220, 160), gfx::Rgb(255, 220, 160));
  return a.Take();
}

// Electric bell, 86 x 90; posts on its board at (15, 7) and (73, 7).
gfx::Bitmap Bell(bool ringing) {
  Art a(86, 90);
  a.Box(2, 1, 84, 14, kWood, kBoardDark);
  a.Box(26, 16, 36, 36, kCopper);  // the electromagnet's two coils
  a.Box(50, 16, 60, 36, kCopper);
  a.Line(15, 7, 31, 16, kCopper, 1);
  a.Line(73, 7, 55, 16, kCopper, 1);
  a.Disc(43, 64, 22, kBrass);  // the gong
  a.Disc(43, 64, 4, kCaseDark);
  const int hx = ringing ? 58 : 43, hy = ringing ? 44 : 40;
  a.Line(43, 36, hx, hy, kInk, 2);
  a.Disc(hx, hy, 4, kInk);
  if (ringing) {
    gfx::Canvas& c = a.C();
    c.pen = {kRed, 1};
    c.brush.style = gfx::BrushStyle::Clear;
    for (int r : {28, 33}) c.Arc(43 - r, 64 - r, 43 + r, 64 + r, 80, 30, 86, 80);
    for (int r : {28, 33}) c.Arc(43 - r, 64 - r, 43 + r, 64 + r, 0, 80, 6, 30);
  }
  a.Post(15, 7);
  a.Post(73, 7);
  return a.Take();
}

// Fuse in a glass tube, 68 x 14; caps at the terminals (6, 7) and (62, 7).
gfx::Bitmap Fuse(bool blown) {
  Art a(68, 14);
  a.Box(10, 2, 58, 13, kGlass, kCaseDark);
  a.Box(2, 1, 13, 14, kMetal);
  a.Box(55, 1, 66, 14, kMetal);
  if (!blown) {
    a.Line(13, 7, 55, 7, kInk);
  } else {
    a.Line(13, 7, 28, 7, kInk);
    a.Line(40, 7, 55, 7, kInk);
    a.Disc(34, 7, 4, gfx::Rgb(90, 80, 70), gfx::Rgb(90, 80, 70));
  }
  return a.Take();
}

// Diode, 66 x 16; the anode lead at (7, 8), the banded cathode at (61, 8).
gfx::Bitmap Diode() {
  Art a(66, 16);
  a.Line(0, 8, 66, 8, kMetal, 2);
  a.Box(20, 3, 47, 14, kBlack);
  a.Box(40, 3, 44, 14, kMetal, kMetal);
  return a.Take();
}

// Relay, 86 x 58: the coil's posts at (8, 53) and (33, 53), the contact's
// at (82, 27) and (82, 41); the armature up (released) or down (pulled in).
gfx::Bitmap Relay(bool pulled_in) {
  Art a(86, 58);
  a.Box(0, 46, 60, 58, kWood, kBoardDark);
  a.Box(60, 20, 86, 48, kWood, kBoardDark);
  a.Box(12, 18, 30, 46, kCopper);  // the coil on its core
  a.Box(18, 14, 24, 18, kMetal);
  a.Line(12, 46, 8, 53, kCopper);
  a.Line(30, 46, 33, 53, kCopper);
  // The armature, hinged at the left; its end drives the moving contact.
  if (pulled_in)
    a.Line(6, 12, 66, 12, kCaseDark, 3);
  else
    a.Line(6, 10, 64, 2, kCaseDark, 3);
  a.Line(6, 10, 6, 46, kCaseDark, 3);
  a.Line(82, 27, 66, 27, kMetal, 2);  // the fixed contact
  if (pulled_in)
    a.Line(82, 41, 66, 30, kCopper, 2);
  else
    a.Line(82, 41, 66, 36, kCopper, 2);
  a.Post(8, 53);
  a.Post(33, 53);
  a.Post(82, 27);
  a.Post(82, 41);
  return a.Take();
}

// Lead-out line, 84 x 12; ring lugs at (6, 6) and (78, 6).
gfx::Bitmap LeadOutLine() {
  Art a(84, 12);
  a.Line(6, 6, 78, 6, kRed, 3);
  a.Ring(6, 6, 4, kMetal, 2);
  a.Ring(78, 6, 4, kMetal, 2);
  return a.Take();
}

}  // namespace

gfx::Bitmap BulbPicture(int image) {
  Art a(kBulbPictureWidth, kBulbPictureHeight);
  if (image < 1 || image > kBulbPictures) image = 1;
  a.Box(0, 30, 40, 42, kWood, kBoardDark);
  a.Post(3, 33);
  a.Post(37, 33);
  a.Line(3, 33, 15, 28, kMetal);
  a.Line(37, 33, 25, 28, kMetal);
  a.Box(14, 21, 27, 31, kMetal);
  for (int y = 23; y < 30; y += 2) a.Line(14, y, 27, y, kCaseDark);
  const bool burnt = image == 11;
  // Brightness 2..10 warms the glass from pale yellow to a full glow.
  const int level = burnt ? 0 : image - 1;
  const gfx::Color glass = burnt ? gfx::Rgb(170, 160, 140)
                           : level == 0
                               ? kGlass
                               : gfx::Rgb(255, 255 - 4 * level, 200 - 20 * level);
  if (level >= 5) {
    for (int k = 0; k < 12; ++k) {
      const double t = k * 3.14159265 / 6;
      const int r1 = 12, r2 = 13 + level / 2;
      a.Line(20 + int(r1 * std::cos(t)), 12 - int(r1 * std::sin(t)), 20 + int(r2 * std::cos(t)),
             12 - int(r2 * std::sin(t)), gfx::Rgb(250, 200, 40));
    }
  }
  a.Disc(20, 12, 10, glass, burnt ? kCaseDark : gfx::Rgb(150, 150, 150));
  a.Line(16, 21, 17, 14, kCaseDark);
  a.Line(24, 21, 23, 14, kCaseDark);
  if (!burnt) {
    const gfx::Color filament = level == 0 ? kCaseDark : gfx::Rgb(220, 90 + 15 * level / 2, 20);
    gfx::Canvas& c = a.C();
    c.pen = {filament, 1};
    const gfx::Point coil[] = {{17, 14}, {18, 10}, {19, 14}, {20, 10}, {21, 14}, {22, 10}, {23, 14}};
    c.Polyline(coil);
  }
  return a.Take();
}

namespace art_detail {

gfx::Bitmap PartPicture(int slot) {
  switch (slot) {
    case 2:
      return Resistor();
    case 3:
      return RheostatBody();
    case 4:
      return RheostatSlider();
    case 5:
      return ResistanceWire();
    case 6:
      return ResistanceBox();
    case 7:
      return DryCell();
    case 8:
      return Accumulator();
    case 9:
      return DryCellPack();
    case 10:
      return AccumulatorPack();
    case 11:
      return Battery9V();
    case 12:
      return PowerSupply();
    case 26:
    case 27:
      return Switch(slot == 27);
    case 28:
    case 29:
    case 30:
      return Spdt(slot - 28);
    case 32:
    case 33:
      return SignalLamp(slot == 33);
    case 34:
    case 35:
      return Bell(slot == 35);
    case 36:
    case 37:
      return Fuse(slot == 37);
    case 38:
      return Diode();
    case 39:
    case 40:
      return Relay(slot == 40);
    case 41:
      return LeadOutLine();
    default:
      return gfx::Bitmap();
  }
}

}  // namespace art_detail

}  // namespace volt
