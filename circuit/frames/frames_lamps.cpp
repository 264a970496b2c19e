// Frames of the bulb (ten brightness levels and burnt), the bell, the signal
// lamp, the photoelectric cell and the two magnets the machines are drawn
// between.
#include <string>

#include "circuit/frames/builtin_frames.h"
#include "circuit/frames/frame_art.h"

namespace circuit::art {

namespace {

// The glass of a lamp that is off, shared by the bulb, the signal lamp and the photocell's lamp.
constexpr gfx::Color kDarkGlass = gfx::Rgb(200, 204, 210);

// Level 0 dark, 1 to 9 brighter and brighter; -1 burnt.
gfx::Bitmap BulbPicture(int level) {
  Art a(39, 60);
  a.Box(2, 34, 37, 58, kWood, kDarkWood);
  a.Box(0, 29, 8, 36, kBrass);
  a.Box(31, 29, 39, 36, kBrass);
  a.Box(12, 27, 27, 38, kMetal);
  for (int y = 29; y < 38; y += 3) a.Line(12, y, 26, y, kDarkMetal);
  gfx::Color glass = kDarkGlass;
  // Blue falls from 138 at level 1 to 42 at level 9, which deepens the yellow. A level above 12
  // would make it negative.
  if (level > 0) glass = gfx::Rgb(255, 255, 150 - 12 * level);
  if (level < 0) glass = gfx::Rgb(150, 150, 156);
  a.Circle(19, 15, 12, glass, kDarkMetal);
  if (level > 4) {
    // The glow grows by integer halves, from radius 8 at level 5 to 10 at level 9, and so stays
    // inside the glass of radius 12. It is drawn before the wires, which would otherwise be
    // hidden.
    a.Circle(19, 15, 6 + level / 2, gfx::Rgb(255, 236, 40), gfx::clNone);
  }
  const gfx::Color wire = level > 0 ? gfx::Rgb(255, 140, 0) : kInk;
  a.Path({{15, 27}, {15, 18}}, kInk);
  a.Path({{23, 27}, {23, 18}}, kInk);
  if (level < 0) {
    // The burnt filament is two stubs ending at (18, 16) and (22, 14), with a gap between them.
    a.Path({{15, 18}, {17, 14}, {18, 16}}, kInk);
    a.Path({{23, 18}, {22, 14}}, kInk);
  } else {
    a.Path({{15, 18}, {16, 12}, {18, 18}, {20, 12}, {22, 18}, {23, 18}}, wire);
  }
  return a.Picture();
}

gfx::Bitmap BulbSymbolPicture() {
  Art a(53, 39);
  a.Line(1, 19, 14, 19, kInk);
  // No fill, just the outline. The circle spans x = 14 to 38, which is where the two leads meet
  // it.
  a.Circle(26, 19, 12, gfx::clNone);
  a.Line(18, 11, 34, 27, kInk);
  a.Line(18, 27, 34, 11, kInk);
  a.Line(38, 19, 51, 19, kInk);
  return a.Picture();
}

gfx::Bitmap BellPicture(bool ringing) {
  Art a(75, 70);
  a.Box(6, 2, 70, 68, kWood, kDarkWood);
  a.Box(10, 3, 18, 11, kBrass);
  a.Box(66, 3, 74, 11, kBrass);
  a.Path({{14, 7}, {24, 7}, {24, 16}}, kInk, 2);
  a.Path({{70, 7}, {52, 7}, {52, 16}}, kInk, 2);
  a.Box(22, 16, 30, 34, kCopper);
  a.Box(46, 16, 54, 34, kCopper);
  a.Box(22, 34, 54, 38, kDarkMetal);
  a.Sector(38, 62, 16, 0, 180, kBrass);
  // Both states share everything drawn above, so switching between them changes just the clapper
  // and the sound arcs.
  if (ringing) {
    a.Line(38, 38, 32, 44, kDarkMetal, 2);
    // The ball's centre is about 18.4 from the bell's centre (38, 62), so with its radius of 3 it
    // reaches into the dome of radius 16. At rest it ends at y = 45, just above the dome's top at
    // 46.
    a.Circle(31, 45, 3, kInk);
    // The arcs come in pairs mirrored about x = 38: 40 to 60 degrees on the right answers 120 to
    // 140 on the left.
    a.Arc(38, 56, 22, 40, 60, kInk);
    a.Arc(38, 56, 22, 120, 140, kInk);
    a.Arc(38, 56, 27, 35, 60, kInk);
    a.Arc(38, 56, 27, 120, 145, kInk);
  } else {
    a.Line(38, 38, 38, 40, kDarkMetal, 2);
    a.Circle(38, 42, 3, kInk);
  }
  return a.Picture();
}

gfx::Bitmap BellSymbolPicture() {
  Art a(74, 40);
  a.Line(1, 27, 22, 27, kInk);
  a.Line(52, 27, 71, 27, kInk);
  a.Arc(37, 27, 15, 0, 180, kInk, 2);
  a.Line(22, 27, 52, 27, kInk, 2);
  return a.Picture();
}

// Frame 0 unlit; frame c + 1 lit in lamp colour c.
gfx::Bitmap SignalLampPicture(int color) {
  Art a(80, 39);
  a.Box(4, 24, 76, 37, gfx::Rgb(60, 64, 70));
  a.Box(0, 15, 8, 23, kBrass);
  a.Box(72, 15, 80, 23, kBrass);
  a.Line(1, 19, 14, 19, kInk, 2);
  a.Line(66, 19, 79, 19, kInk, 2);
  a.Box(28, 22, 52, 26, kMetal);
  // A negative colour means off; otherwise it indexes the seven lamp colours and must not pass 6.
  const gfx::Color glass = color < 0 ? kDarkGlass : kLampColors[color];
  a.Sector(40, 22, 14, 0, 180, glass, kDarkMetal);
  if (color >= 0) {
    // Five rays at 20, 55, 90, 125 and 160 degrees, even about the vertical. They run from radius
    // 16 to 20, clear of the glass at 14.
    for (int i = 0; i < 5; ++i) a.Tick(40, 22, 20, 4, 20 + 35 * i, glass, 2);
  }
  return a.Picture();
}

// Frame 0 with the lamp off; frame c with the lamp on in colour c - 1.
gfx::Bitmap PhotocellPicture(int color) {
  Art a(112, 56);
  a.Box(0, 24, 15, 49, gfx::Rgb(236, 236, 236));
  a.Box(4, 30, 11, 43, color < 0 ? kDarkMetal : gfx::Rgb(40, 170, 40));
  a.Box(2, 8, 22, 20, gfx::Rgb(60, 64, 70));
  // From -90 to 90 degrees is the right half of the circle, so the lamp faces the cell.
  a.Sector(22, 14, 7, -90, 90, color < 0 ? kDarkGlass : kLampColors[color], kDarkMetal);
  if (color >= 0) {
    // The beam has to come before the glass: it runs on to x = 50, while the glass begins at 42
    // and covers its end.
    a.Shape({{29, 11}, {50, 22}, {50, 34}, {29, 17}}, kLampColors[color], gfx::clNone);
  }
  a.Circle(64, 28, 22, kGlass, kDarkMetal);
  // The arc bulges to the left, towards the lamp, and opens towards the straight electrode at x =
  // 76.
  a.Arc(70, 28, 13, 110, 250, kDarkMetal, 3);
  a.Line(76, 20, 76, 36, kInk, 2);
  a.Path({{70, 16}, {70, 9}, {110, 9}}, kInk, 2);
  a.Path({{76, 36}, {90, 36}, {90, 31}, {110, 31}}, kInk, 2);
  return a.Picture();
}

gfx::Bitmap PhotocellSymbolPicture() {
  Art a(78, 45);
  a.Circle(39, 22, 14, gfx::clNone);
  a.Arc(43, 22, 7, 100, 260, kInk, 2);
  a.Line(33, 22, 33, 22, kInk);
  a.Circle(33, 22, 1, kInk);
  a.Line(1, 31, 29, 31, kInk);
  a.Line(49, 31, 77, 31, kInk);
  // Two parallel arrows 6 pixels apart. Each head's tip lies one pixel beyond its shaft, at (24,
  // 12) for the shaft ending at (23, 11).
  for (int i = 0; i < 2; ++i) {
    const int x = 14 + 6 * i;
    a.Line(x, 2, x + 9, 11, kInk);
    a.Shape({{x + 10, 12}, {x + 4, 10}, {x + 8, 6}}, kInk);
  }
  return a.Picture();
}

// The machines' pole pieces: the north pole behind the coil, the south pole
// in front of it.
gfx::Bitmap MagnetPicture(bool north) {
  // The two poles differ in picture size as well as in place and colour, so each branch makes its
  // own Art.
  if (north) {
    Art a(70, 80);
    a.Shape({{6, 26}, {44, 4}, {60, 28}, {22, 52}}, gfx::Rgb(210, 40, 40));
    a.Text(26, 20, "N", 2, gfx::Rgb(250, 250, 250), 2);
    return a.Picture();
  }
  Art a(83, 130);
  a.Shape({{18, 92}, {58, 70}, {74, 94}, {34, 118}}, gfx::Rgb(40, 80, 210));
  a.Text(40, 86, "S", 2, gfx::Rgb(250, 250, 250), 2);
  return a.Picture();
}

}  // namespace

void AddLampFrames(std::vector<FrameRecipe>& out) {
  // Names count from 1 and levels from 0, so "灯泡1" is dark and "灯泡10" is level 9. The lambda
  // copies i because it runs after the loop has ended.
  for (int i = 1; i <= 10; ++i) out.push_back({"灯泡" + std::to_string(i), [i] { return BulbPicture(i - 1); }});
  out.push_back({"灯泡(烧坏)", [] { return BulbPicture(-1); }});
  out.push_back({"灯泡--1", BulbSymbolPicture});
  out.push_back({"电铃", [] { return BellPicture(false); }});
  out.push_back({"电铃(响)", [] { return BellPicture(true); }});
  out.push_back({"电铃1", BellSymbolPicture});
  // The order must match kLampColors, since the same index picks both the name and the colour
  // drawn.
  const char* colors[7] = {"红", "橙", "黄", "绿", "青", "蓝", "紫"};
  out.push_back({"信号灯（熄灭）", [] { return SignalLampPicture(-1); }});
  for (int c = 0; c < 7; ++c) {
    out.push_back({std::string("信号灯（") + colors[c] + "）", [c] { return SignalLampPicture(c); }});
  }
  out.push_back({"磁铁N", [] { return MagnetPicture(true); }});
  out.push_back({"磁铁S", [] { return MagnetPicture(false); }});
  out.push_back({"光电效应1", [] { return PhotocellPicture(-1); }});
  for (int c = 0; c < 7; ++c) {
    // The name is put together here, so the stored lambda needs nothing but its copy of c and not
    // the local array.
    out.push_back({std::string("光电效应（") + colors[c] + "）", [c] { return PhotocellPicture(c); }});
  }
  out.push_back({"光电效应2", PhotocellSymbolPicture});
}

}  // namespace circuit::art
