// Frames of the resistors, the resistance box, capacitors, coils, the
// rheostat and its sliders, diodes, the transistor and the mutual inductor.
#include <string>

#include "circuit/frames/builtin_frames.h"
#include "circuit/frames/frame_art.h"

namespace circuit::art {

namespace {

constexpr gfx::Color kLight = gfx::Rgb(250, 250, 250);
constexpr gfx::Color kBeige = gfx::Rgb(226, 200, 150);
constexpr gfx::Color kPorcelain = gfx::Rgb(236, 232, 220);

// The lead is drawn first across the whole width and the body then covers its middle, so the
// painting order is what leaves only the two ends visible.
gfx::Bitmap ResistorPicture() {
  Art a(57, 17);
  a.Line(0, 8, 56, 8, kMetal, 2);
  a.Shape({{14, 3}, {42, 3}, {45, 6}, {45, 11}, {42, 14}, {14, 14}, {11, 11}, {11, 6}}, kBeige);
  const gfx::Color bands[4] = {gfx::Rgb(120, 70, 30), kInk, gfx::Rgb(220, 40, 30), kBrass};
  // Left edges of the bands, each 3 pixels wide, so the first covers 17 to 20. The steps are 5, 5
  // and 10, which sets the fourth band apart from the other three.
  const int at[4] = {17, 22, 27, 37};
  for (int i = 0; i < 4; ++i) a.Box(at[i], 4, at[i] + 3, 14, bands[i], gfx::clNone);
  return a.Picture();
}

gfx::Bitmap ResistorSymbolPicture() {
  Art a(56, 19);
  a.Line(2, 9, 14, 9, kInk);
  a.Box(14, 4, 43, 15, gfx::clNone);
  a.Line(43, 9, 55, 9, kInk);
  return a.Picture();
}

// The base runs to 67, the canvas width, while the right lead stops at 66, the last pixel column.
gfx::Bitmap ResistanceWirePicture() {
  Art a(67, 23);
  a.Box(0, 15, 67, 23, kWood, kDarkWood);
  a.Box(7, 5, 14, 16, kBrass);
  a.Box(54, 5, 61, 16, kBrass);
  a.Line(8, 11, 60, 11, gfx::Rgb(150, 60, 20));
  a.Line(2, 11, 8, 11, kInk);
  a.Line(60, 11, 66, 11, kInk);
  return a.Picture();
}

// Six decade dials; each dial's ten digit marks sit on its knob's rim where
// the box draws the mark of the dial's digit.
gfx::Bitmap ResistanceBoxPicture() {
  Art a(82, 60);
  a.Box(4, 0, 82, 60, kWood, kDarkWood);
  // Corners of the dials, in two rows of three. The last one puts its knob's right edge at 51 + 31
  // = 82, the canvas width, so the columns cannot move right on this canvas.
  const gfx::Point offsets[6] = {{0, 0}, {26, 0}, {51, 0}, {0, 30}, {26, 30}, {51, 30}};
  // Measured from the dial's corner, so one table serves every dial: the first mark of the dial at
  // (26, 30) starts at (46, 39).
  const gfx::Point marks[10] = {{20, 9},  {26, 11}, {29, 16}, {28, 22}, {25, 26},
                                {20, 27}, {16, 26}, {12, 23}, {11, 15}, {15, 11}};
  for (const gfx::Point& o : offsets) {
    a.Oval(o.x + 11, o.y + 8, o.x + 31, o.y + 29, gfx::Rgb(40, 40, 44));
    a.Oval(o.x + 16, o.y + 13, o.x + 26, o.y + 24, kDarkMetal, kInk);
    for (const gfx::Point& m : marks) a.Box(o.x + m.x, o.y + m.y, o.x + m.x + 2, o.y + m.y + 2, kLight, gfx::clNone);
  }
  // The terminals must follow the case, because they overlap its left edge at x 4 by two pixels.
  a.Box(0, 14, 6, 21, kBrass);
  a.Box(0, 44, 6, 51, kBrass);
  return a.Picture();
}

gfx::Bitmap ResistanceBoxSymbolPicture() {
  Art a(53, 35);
  a.Line(1, 17, 12, 17, kInk);
  a.Box(12, 12, 41, 23, gfx::clNone);
  a.Line(41, 17, 52, 17, kInk);
  // The stroke ends on the arrowhead's tip at (42, 5), so the two have to move together. They come
  // last in order to cross over the box.
  a.Line(10, 30, 42, 5, kInk);
  a.Shape({{42, 5}, {35, 7}, {39, 11}}, kInk);
  return a.Picture();
}

gfx::Bitmap CapacitorPicture() {
  Art a(41, 66);
  // Both legs start at y 50, just above the body's lower edge at 51, and are drawn before it so
  // that it hides the joints.
  a.Path({{14, 50}, {14, 62}, {2, 62}}, kMetal, 2);
  a.Path({{27, 50}, {27, 62}, {40, 62}}, kMetal, 2);
  a.Box(8, 4, 34, 51, gfx::Rgb(40, 70, 160));
  // The pale stripe carries the minus sign, which marks the right leg as the negative one.
  a.Box(26, 5, 33, 50, gfx::Rgb(190, 200, 220), gfx::clNone);
  a.Text(28, 14, "-", 1, kInk);
  a.Text(12, 20, "C", 2, kLight, 2);
  return a.Picture();
}

gfx::Bitmap CapacitorSymbolPicture() {
  Art a(58, 45);
  a.Line(1, 22, 26, 22, kInk);
  a.Line(26, 8, 26, 36, kInk, 2);
  a.Line(32, 8, 32, 36, kInk, 2);
  a.Line(32, 22, 57, 22, kInk);
  return a.Picture();
}

gfx::Bitmap CoilPicture() {
  Art a(33, 66);
  a.Path({{5, 50}, {5, 62}, {1, 62}}, kMetal, 2);
  a.Path({{27, 50}, {27, 62}, {32, 62}}, kMetal, 2);
  a.Box(2, 4, 31, 9, kDarkMetal);
  a.Box(2, 45, 31, 50, kDarkMetal);
  a.Box(5, 9, 28, 45, kCopper);
  // Winding turns every 3 pixels from y 11 to 44, twelve in all; the limit keeps them off the
  // lower flange at 45.
  for (int y = 11; y < 45; y += 3) a.Line(5, y, 27, y, gfx::Rgb(150, 75, 25));
  return a.Picture();
}

gfx::Bitmap CoilSymbolPicture() {
  Art a(73, 23);
  a.Line(0, 11, 12, 11, kInk);
  // Centres lie 12 apart, twice the radius, so neighbouring arcs touch. They span 18 - 6 = 12 to
  // 54 + 6 = 60, exactly where the two leads end.
  for (int i = 0; i < 4; ++i) a.Arc(18 + 12 * i, 11, 6, 180, 0, kInk, 2);
  a.Line(60, 11, 72, 11, kInk);
  return a.Picture();
}

// The variable capacitor with `mesh` ninths of its plates in mesh (9: all,
// the largest capacitance), and its two buttons.
gfx::Bitmap VariableCapacitorPicture(int mesh) {
  Art a(58, 56);
  a.Box(16, 16, 27, 32, gfx::Rgb(236, 236, 236));
  a.Text(19, 21, "-", 1, kInk);
  a.Box(45, 16, 54, 32, gfx::Rgb(236, 236, 236));
  a.Text(47, 21, "+", 1, kInk);
  a.Text(30, 20, "C", 1, kInk);
  a.Line(7, 44, 17, 44, kInk);
  a.Line(39, 44, 49, 44, kInk);
  a.Circle(28, 43, 11, gfx::Rgb(236, 236, 240), kDarkMetal);
  a.Sector(28, 43, 10, 90, 270, gfx::Rgb(170, 176, 186), kDarkMetal);
  // The fixed plates fill 90 to 270 degrees and the moving half disc turns away from them as the
  // mesh falls. With mesh 6 it starts at 90 + 180 * 3 / 9 = 150, leaving an overlap of 120
  // degrees, six ninths of the half circle.
  const double from = 90 + 180.0 * (9 - mesh) / 9;
  a.Sector(28, 43, 10, from, from + 180, gfx::Rgb(120, 160, 220), kInk);
  // The dark sector is the overlap of both plate sets. At mesh 0 it would run from 270 to 270, so
  // it is skipped.
  if (mesh > 0) a.Sector(28, 43, 10, from, 270, gfx::Rgb(40, 70, 150), kInk);
  return a.Picture();
}

gfx::Bitmap VariableCapacitorSymbolPicture() {
  Art a(65, 35);
  a.Line(1, 17, 29, 17, kInk);
  a.Line(29, 6, 29, 28, kInk, 2);
  a.Line(35, 6, 35, 28, kInk, 2);
  a.Line(35, 17, 64, 17, kInk);
  a.Line(14, 31, 50, 3, kInk);
  a.Shape({{50, 3}, {43, 5}, {47, 9}}, kInk);
  return a.Picture();
}

// The rheostat without its slider: the rod on top and the winding below.
gfx::Bitmap RheostatPicture() {
  Art a(192, 56);
  a.Box(0, 4, 6, 17, kDarkMetal);
  a.Box(186, 4, 192, 17, kDarkMetal);
  a.Line(1, 10, 191, 10, kMetal, 3);
  a.Box(40, 22, 44, 45, kDarkMetal);
  a.Box(152, 22, 156, 45, kDarkMetal);
  a.Box(44, 22, 152, 45, kPorcelain);
  // Turns run from x 46 to 148, inside the porcelain that ends at 152.
  for (int x = 46; x < 151; x += 3) a.Line(x, 23, x, 44, kCopper);
  a.Line(49, 45, 49, 52, kInk, 2);
  a.Line(144, 45, 144, 52, kInk, 2);
  a.Box(45, 48, 54, 53, kBrass);
  a.Box(140, 48, 149, 53, kBrass);
  return a.Picture();
}

// Drawn to fit RheostatPicture when both share a top edge: the block spans y 4 to 17 like the
// rod's end pieces, and the contact reaches y 22, where the winding begins. A change of height in
// one needs the same change in the other.
gfx::Bitmap RheostatSliderPicture() {
  Art a(9, 23);
  a.Box(0, 4, 9, 17, gfx::Rgb(30, 60, 140));
  a.Line(4, 17, 4, 22, kInk, 2);
  return a.Picture();
}

gfx::Bitmap RheostatSymbolPicture() {
  Art a(171, 33);
  a.Line(0, 2, 170, 2, kInk);
  a.Box(28, 21, 143, 31, gfx::clNone);
  a.Path({{28, 26}, {0, 26}, {0, 32}}, kInk);
  a.Path({{142, 26}, {170, 26}, {170, 31}}, kInk);
  return a.Picture();
}

// Fits RheostatSymbolPicture in the same way: the stem starts at y 2, the row of the upper line,
// and the arrow's tip at y 21 meets the top of the resistor box.
gfx::Bitmap RheostatSymbolSliderPicture() {
  Art a(14, 22);
  a.Line(6, 2, 6, 18, kInk);
  a.Shape({{2, 15}, {11, 15}, {6, 21}}, kInk);
  return a.Picture();
}

// The pale band near the right end marks the cathode, matching the bar on the right of
// DiodeSymbolPicture, so both views conduct from left to right.
gfx::Bitmap DiodePicture() {
  Art a(57, 25);
  a.Line(0, 12, 16, 12, kMetal, 2);
  a.Line(40, 13, 56, 13, kMetal, 2);
  a.Box(16, 6, 41, 19, gfx::Rgb(30, 30, 34));
  a.Box(34, 6, 38, 19, gfx::Rgb(200, 200, 206), gfx::clNone);
  return a.Picture();
}

gfx::Bitmap DiodeSymbolPicture() {
  Art a(31, 33);
  a.Line(1, 16, 9, 16, kInk);
  a.Shape({{9, 6}, {9, 26}, {20, 16}}, kInk);
  a.Line(20, 6, 20, 26, kInk, 2);
  a.Line(21, 16, 30, 16, kInk);
  return a.Picture();
}

gfx::Bitmap LedPicture(bool lit) {
  Art a(60, 24);
  a.Line(0, 8, 16, 8, kMetal, 2);
  a.Line(38, 8, 59, 8, kMetal, 2);
  // Lit and unlit frames share the same shape and size; only this colour and the rays differ.
  const gfx::Color body = lit ? gfx::Rgb(255, 40, 40) : gfx::Rgb(130, 30, 30);
  a.Box(16, 2, 30, 15, body);
  a.Oval(22, 2, 38, 15, body);
  a.Box(14, 1, 18, 16, body);
  if (lit) {
    for (int i = 0; i < 5; ++i) {
      // Five short rays from radius 13 to 18, at 200, 235, 270, 305 and 340 degrees, so they lie
      // symmetrically about 270.
      const gfx::Point p = Polar(28, 9, 13, 200 + 35 * i);
      const gfx::Point q = Polar(28, 9, 18, 200 + 35 * i);
      a.Line(p.x, p.y, q.x, q.y, gfx::Rgb(255, 120, 0), 2);
    }
  }
  return a.Picture();
}

gfx::Bitmap LedSymbolPicture() {
  Art a(59, 45);
  a.Line(1, 26, 22, 26, kInk);
  a.Shape({{22, 16}, {22, 36}, {34, 26}}, kInk);
  a.Line(34, 16, 34, 36, kInk, 2);
  a.Line(35, 26, 58, 26, kInk);
  for (int i = 0; i < 2; ++i) {
    // The second arrow is the first one moved 7 pixels right; stroke and head both hang on x,
    // which keeps them joined.
    const int x = 28 + 7 * i;
    a.Line(x, 13, x + 8, 5, kInk);
    a.Shape({{x + 9, 4}, {x + 3, 6}, {x + 7, 10}}, kInk);
  }
  return a.Picture();
}

// The transistor's legs, collector, base and emitter, end where its leads start.
gfx::Bitmap TransistorPicture() {
  Art a(47, 52);
  a.Line(9, 20, 9, 37, kMetal, 2);
  a.Line(23, 20, 23, 48, kMetal, 2);
  a.Line(37, 20, 37, 39, kMetal, 2);
  // The body goes over the legs, whose upper ends at y 20 disappear behind it.
  a.Sector(23, 20, 17, 0, 180, gfx::Rgb(40, 40, 44));
  a.Box(6, 19, 41, 23, gfx::Rgb(40, 40, 44));
  a.Text(3, 40, "C", 1, kInk);
  a.Text(26, 40, "B", 1, kInk);
  a.Text(40, 43, "E", 1, kInk);
  return a.Picture();
}

gfx::Bitmap TransistorSymbolPicture() {
  Art a(43, 53);
  a.Circle(26, 27, 15, gfx::clNone);
  a.Line(1, 26, 19, 26, kInk);
  a.Line(19, 16, 19, 37, kInk, 2);
  a.Path({{19, 21}, {42, 9}, {42, 2}}, kInk);
  a.Path({{19, 32}, {42, 45}, {42, 52}}, kInk);
  // The head lies on the lower branch with its tip at (36, 42), pointing away from the base, which
  // is the sign of an NPN transistor.
  a.Shape({{36, 42}, {29, 41}, {33, 35}}, kInk);
  return a.Picture();
}

gfx::Bitmap TransformerPicture() {
  Art a(45, 75);
  a.Box(10, 4, 35, 71, gfx::Rgb(110, 110, 118));
  a.Box(16, 12, 29, 63, gfx::clWhite, gfx::clNone);
  for (int side = 0; side < 2; ++side) {
    // The windings cover x 4 to 18 and 27 to 41, each wrapping one upright limb of the core, so
    // they are painted after the core and its window. Their outer edges meet the lead stubs at 4
    // and 41.
    const int x = side == 0 ? 4 : 27;
    a.Box(x, 14, x + 14, 61, kCopper);
    for (int y = 16; y < 61; y += 3) a.Line(x, y, x + 13, y, gfx::Rgb(150, 75, 25));
  }
  a.Line(0, 15, 4, 15, kInk, 2);
  a.Line(0, 59, 4, 59, kInk, 2);
  a.Line(41, 15, 44, 15, kInk, 2);
  a.Line(41, 59, 44, 59, kInk, 2);
  return a.Picture();
}

// Uses the canvas size of TransformerPicture and the same lead rows, 15 and 59, so the connection
// points stay put when the view changes.
gfx::Bitmap TransformerSymbolPicture() {
  Art a(45, 75);
  a.Path({{0, 15}, {10, 15}, {10, 19}}, kInk);
  a.Path({{0, 59}, {10, 59}, {10, 55}}, kInk);
  // With centres at y 23, 32, 41 and 50 and radius 4, the arcs run from 19 to 54 and so close the
  // distance between the lead stubs at 19 and 55.
  for (int i = 0; i < 4; ++i) a.Arc(10, 23 + 9 * i, 4, 90, -90, kInk, 2);
  a.Line(19, 17, 19, 57, kInk, 2);
  a.Line(25, 17, 25, 57, kInk, 2);
  a.Path({{44, 15}, {34, 15}, {34, 19}}, kInk);
  a.Path({{44, 59}, {34, 59}, {34, 55}}, kInk);
  for (int i = 0; i < 4; ++i) a.Arc(34, 23 + 9 * i, 4, 90, 270, kInk, 2);
  return a.Picture();
}

}  // namespace

// Each entry pairs a frame name with the function that draws it, not with a finished bitmap. The
// number suffix follows no common rule: the capacitor's symbol ends in 1, the resistor's in 2, so
// a name cannot be derived from its kind of view.
void AddPassiveFrames(std::vector<FrameRecipe>& out) {
  out.push_back({"普通电阻1", ResistorPicture});
  out.push_back({"普通电阻2", ResistorSymbolPicture});
  out.push_back({"电阻丝", ResistanceWirePicture});
  out.push_back({"电阻箱1", ResistanceBoxPicture});
  out.push_back({"电阻箱2", ResistanceBoxSymbolPicture});
  out.push_back({"固定电容", CapacitorPicture});
  out.push_back({"固定电容1", CapacitorSymbolPicture});
  out.push_back({"固定电感1", CoilPicture});
  out.push_back({"固定电感2", CoilSymbolPicture});
  // Registers the pictures from 9 down to 1. The name ending in 0 belongs to the symbol added
  // below, so the loop must not reach mesh 0.
  for (int mesh = 9; mesh >= 1; --mesh) {
    // The mesh is captured by value because the recipe outlives the loop variable.
    out.push_back({"可变电容" + std::to_string(mesh), [mesh] { return VariableCapacitorPicture(mesh); }});
  }
  out.push_back({"可变电容0", VariableCapacitorSymbolPicture});
  out.push_back({"滑动变阻器1", RheostatPicture});
  out.push_back({"滑动变阻器滑片", RheostatSliderPicture});
  out.push_back({"滑动变阻器2", RheostatSymbolPicture});
  out.push_back({"滑动变阻器滑片2", RheostatSymbolSliderPicture});
  out.push_back({"二极管", DiodePicture});
  out.push_back({"二极管1", DiodeSymbolPicture});
  out.push_back({"发光二极管1", [] { return LedPicture(false); }});
  out.push_back({"发光二极管2", [] { return LedPicture(true); }});
  out.push_back({"发光二极管3", LedSymbolPicture});
  out.push_back({"三极管", TransistorPicture});
  out.push_back({"三极管1", TransistorSymbolPicture});
  out.push_back({"互感元件", TransformerPicture});
  out.push_back({"互感元件1", TransformerSymbolPicture});
}

}  // namespace circuit::art
