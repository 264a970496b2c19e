// Frames of the cells, batteries, power supplies and the signal source.
// Terminal 1 of every source is its positive pole, so the "+" marks stand
// beside the first lead.
#include <cmath>

#include "circuit/frames/builtin_frames.h"
#include "circuit/frames/frame_art.h"

namespace circuit::art {

namespace {

constexpr gfx::Color kLight = gfx::Rgb(250, 250, 250);
constexpr gfx::Color kCellBlue = gfx::Rgb(30, 90, 170);
constexpr gfx::Color kAcid = gfx::Rgb(50, 50, 56);

// A dry cell lying with its positive cap (red, as the + pole of every
// source is marked) at x0.
void DryCell(Art& a, int x0, int top, int bottom, int length) {
  // Integer division rounds down: top 3 and bottom 22 give 12, so the cap spans y 8 to 17.
  const int mid = (top + bottom) / 2;
  a.Box(x0, mid - 4, x0 + 6, mid + 5, kPlusRed);
  // Neighbouring parts overlap by one pixel, the body over the cap and the end plate over the
  // body, so no gap shows at any length. The signs are placed from the two ends and need a length
  // that keeps them apart.
  a.Box(x0 + 5, top, x0 + length - 5, bottom, kCellBlue);
  a.Box(x0 + length - 6, top + 1, x0 + length, bottom - 1, kMetal);
  a.Text(x0 + 8, mid - 3, "+", 1, kLight);
  a.Text(x0 + length - 14, mid - 3, "-", 1, kLight);
}

// The circuit symbol of one cell: the long (positive) plate at x, the short
// one four pixels to its right.
void CellSymbol(Art& a, int x, int y) {
  // The symbol takes the columns from x up to x + 7, so callers resume the wire at x + 7: a cell
  // at 9 continues at 16, one at 38 at 45.
  a.Line(x, y - 8, x, y + 8, kInk, 2);
  a.Box(x + 4, y - 4, x + 7, y + 5, kInk);
}

gfx::Bitmap DryCellPicture() {
  Art a(82, 25);
  // The length equals the canvas width, so the cell itself reaches both edges and needs no lead
  // stubs.
  DryCell(a, 0, 3, 22, 82);
  a.Text(30, 9, "1.5V", 1, kLight);
  return a.Picture();
}

gfx::Bitmap CellSymbolPicture() {
  Art a(23, 19);
  a.Line(0, 9, 9, 9, kInk);
  CellSymbol(a, 9, 9);
  a.Line(16, 9, 22, 9, kInk);
  a.Text(1, 0, "+", 1, kPlusRed);
  return a.Picture();
}

gfx::Bitmap DryCellPackPicture() {
  Art a(93, 35);
  a.Box(2, 5, 91, 30, kCase);
  // Both cells point the same way, the second one's cap next to the first one's end plate, which
  // shows them in series. They cover 6 to 46 and 47 to 87, and the stubs below start from those
  // outer ends.
  DryCell(a, 6, 9, 26, 40);
  DryCell(a, 47, 9, 26, 40);
  a.Line(0, 17, 6, 17, kMetal, 2);
  a.Line(87, 17, 92, 17, kMetal, 2);
  return a.Picture();
}

gfx::Bitmap CellPackSymbolPicture() {
  Art a(59, 19);
  a.Line(0, 9, 14, 9, kInk);
  CellSymbol(a, 14, 9);
  a.Line(21, 9, 38, 9, kInk);
  CellSymbol(a, 38, 9);
  a.Line(45, 9, 58, 9, kInk);
  a.Text(4, 0, "+", 1, kPlusRed);
  return a.Picture();
}

gfx::Bitmap NineVoltPicture() {
  Art a(40, 64);
  a.Box(4, 12, 36, 63, gfx::Rgb(40, 40, 44));
  a.Box(6, 24, 34, 54, gfx::Rgb(232, 150, 20));
  a.Text(9, 33, "9V", 2, kInk, 2);
  a.Box(9, 9, 16, 14, kMetal);
  // The round stud is the positive contact and the six-sided one the negative, as on a real 9 V
  // block; the signs beneath them have to agree.
  a.Circle(12, 7, 4, kMetal);
  a.Shape({{22, 7}, {25, 2}, {30, 2}, {33, 7}, {30, 12}, {25, 12}}, kMetal);
  a.Text(7, 15, "+", 1, kPlusRed);
  a.Text(28, 15, "-", 1, kLight);
  return a.Picture();
}

gfx::Bitmap PowerSupplyPicture() {
  Art a(78, 50);
  a.Box(2, 10, 76, 49, kCase);
  a.Box(6, 16, 72, 45, gfx::Rgb(90, 100, 125));
  a.Box(10, 20, 42, 34, kLcd);
  // The reading is painted into the frame itself as fixed text.
  a.Text(13, 24, "12.0", 1, kInk);
  a.Circle(58, 28, 8, kMetal);
  a.Line(58, 28, 58, 21, kInk, 2);
  a.Box(7, 1, 14, 11, kPlusRed);
  a.Box(64, 2, 71, 11, kInk);
  a.Text(9, 37, "+", 1, kPlusRed);
  a.Text(64, 37, "-", 1, kLight);
  return a.Picture();
}

gfx::Bitmap PowerSupplySymbolPicture() {
  Art a(61, 29);
  a.Box(16, 4, 47, 25, gfx::clNone);
  // Both wires pass through the box outline to the cell plates at 28 and 35, so the box stays
  // unfilled.
  a.Line(2, 14, 28, 14, kInk);
  CellSymbol(a, 28, 14);
  a.Line(35, 14, 60, 14, kInk);
  a.Text(19, 6, "+", 1, kPlusRed);
  return a.Picture();
}

// The primary cell in its beaker: copper (positive) and zinc plates in the
// electrolyte; the fresh cell has clean plates down in clear liquid.
gfx::Bitmap PrimaryCellPicture(bool fresh) {
  Art a(84, 66);
  a.Box(24, 22, 81, 63, kGlass, kDarkMetal);
  a.Box(25, 34, 80, 62, fresh ? gfx::Rgb(160, 200, 240) : gfx::Rgb(186, 196, 160), gfx::clNone);
  // The liquid begins at y 34, so the plates reach 22 pixels below its surface in the fresh cell
  // and 10 in the other. Their tops stay at y 10 in both states.
  const int bottom = fresh ? 56 : 44;
  a.Box(30, 10, 37, bottom, kCopper);
  // Outside the fresh state this plate is duller and one pixel narrower, 6 instead of 7, with the
  // loss on its inner side.
  a.Box(fresh ? 67 : 68, 10, 74, bottom, fresh ? kMetal : gfx::Rgb(120, 124, 118));
  // The wires do not depend on the state, so the connection points at (21, 6) and (82, 6) stay the
  // same in both frames.
  a.Path({{21, 6}, {33, 6}, {33, 10}}, kInk, 2);
  a.Path({{82, 6}, {71, 6}, {71, 10}}, kInk, 2);
  a.Text(40, 12, "+", 1, kPlusRed);
  a.Text(58, 12, "-", 1, kInk);
  if (!fresh) {
    for (int i = 0; i < 4; ++i) a.Circle(62 - 3 * i, 40 - 6 * i, 1, gfx::clNone, kDarkMetal);
  }
  return a.Picture();
}

gfx::Bitmap AccumulatorPicture() {
  Art a(65, 45);
  a.Box(4, 14, 61, 44, kAcid);
  a.Box(2, 10, 63, 16, gfx::Rgb(80, 80, 90));
  a.Box(5, 2, 12, 11, kPlusRed);
  a.Box(58, 7, 65, 14, kInk);
  a.Text(7, 20, "+", 2, kPlusRed, 2);
  a.Text(44, 20, "-", 2, kLight, 2);
  a.Text(24, 30, "2V", 1, kLight);
  return a.Picture();
}

gfx::Bitmap AccumulatorPackPicture() {
  Art a(81, 50);
  a.Box(16, 8, 47, 49, kAcid);
  a.Box(49, 8, 79, 49, kAcid);
  // The metal strap bridges the gap between the two cases, from 47 to 49, and is drawn after them
  // because it overlaps their tops at y 8.
  a.Box(40, 4, 56, 10, kMetal);
  a.Box(12, 21, 17, 30, kPlusRed);
  a.Box(76, 6, 81, 14, kInk);
  a.Text(20, 30, "+", 2, kPlusRed, 2);
  a.Text(62, 30, "-", 2, kLight, 2);
  return a.Picture();
}

gfx::Bitmap SignalSourcePicture() {
  Art a(186, 92);
  a.Box(1, 1, 184, 91, gfx::Rgb(205, 210, 215), kDarkMetal);
  a.Box(9, 7, 113, 49, gfx::Rgb(20, 44, 32));
  // The screen grid has lines at x 22 to 100 and y 14, 28 and 42; the limits keep it inside the
  // screen box.
  for (int x = 22; x < 113; x += 13) a.Line(x, 8, x, 47, gfx::Rgb(40, 84, 60));
  for (int y = 14; y < 49; y += 14) a.Line(10, y, 111, y, gfx::Rgb(40, 84, 60));
  // Three pairs, one for each of the letters A, F and Q above them. Within a pair the minus button
  // comes first, and the label choice by even or odd index relies on that order.
  const gfx::Rect buttons[6] = {{5, 77, 13, 86}, {31, 77, 38, 86}, {50, 77, 57, 86},
                                {76, 77, 83, 86}, {93, 77, 100, 86}, {119, 77, 126, 86}};
  for (int i = 0; i < 6; ++i) {
    const gfx::Rect& r = buttons[i];
    a.Box(r.left, r.top, r.right, r.bottom, gfx::Rgb(236, 236, 236));
    a.Text((r.left + r.right) / 2 - 2, r.top + 1, i % 2 == 0 ? "-" : "+", 1, kInk);
  }
  a.Text(18, 62, "A", 2, kInk, 2);
  a.Text(63, 62, "F", 2, kInk, 2);
  a.Text(106, 62, "Q", 2, kInk, 2);
  a.Box(153, 73, 182, 87, kDarkMetal);
  a.Text(130, 58, "~", 2, kInk, 2);
  // The red terminal is the lower one, at y 42, and the dark one sits above it at y 16.
  a.Circle(177, 42, 4, kPlusRed);
  a.Circle(177, 16, 4, kInk);
  a.Line(181, 42, 184, 42, kInk, 2);
  a.Line(181, 16, 184, 16, kInk, 2);
  return a.Picture();
}

gfx::Bitmap SignalSourceSymbolPicture() {
  Art a(87, 45);
  a.Circle(43, 22, 14, gfx::clNone);
  std::vector<gfx::Point> wave;
  for (int x = 33; x <= 53; ++x) {
    // One full sine period over 20 steps. The value is subtracted because y grows downward: x 38
    // gives 22 - 6 = 16, the crest, and x 48 gives 28, the trough. Rounding to the nearest pixel
    // keeps both halves alike, where truncation would flatten them.
    wave.push_back({x, 22 - static_cast<int>(std::lround(6 * std::sin((x - 33) / 20.0 * 2 * 3.14159265358979)))});
  }
  a.Path(wave, kInk);
  // At y 32, ten below the centre, a circle of radius 14 is about 9.8 wide on either side of x 43,
  // so leads ending at 33 and 53 just meet it.
  a.Line(1, 32, 33, 32, kInk);
  a.Line(53, 32, 85, 32, kInk);
  return a.Picture();
}

}  // namespace

// Every name goes with a drawing function that takes no arguments; PrimaryCellPicture needs one,
// so lambdas fix its state.
void AddSourceFrames(std::vector<FrameRecipe>& out) {
  out.push_back({"干电池1", DryCellPicture});
  out.push_back({"电池2", CellSymbolPicture});
  out.push_back({"干电池组1", DryCellPackPicture});
  out.push_back({"电池组2", CellPackSymbolPicture});
  out.push_back({"9V电池", NineVoltPicture});
  out.push_back({"超级电源", PowerSupplyPicture});
  out.push_back({"超级电源1", PowerSupplySymbolPicture});
  out.push_back({"原电池", [] { return PrimaryCellPicture(false); }});
  // The name ending in "down" is the fresh cell with its plates lowered, and the plain name is the
  // other state. Swapping the flags would show each state under the other's name.
  out.push_back({"原电池down", [] { return PrimaryCellPicture(true); }});
  out.push_back({"蓄电池", AccumulatorPicture});
  out.push_back({"蓄电池组", AccumulatorPackPicture});
  out.push_back({"信号源", SignalSourcePicture});
  out.push_back({"信号源1", SignalSourceSymbolPicture});
}

}  // namespace circuit::art
