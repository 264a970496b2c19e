// Frames of the meters: the needle meters' faces (their needles and range
// labels are drawn over them), the digital meters around their display
// window, the multimeter's face with its eighteen knob positions, and the
// meter symbols.
#include <algorithm>
#include <cmath>
#include <string>

#include "circuit/frames/builtin_frames.h"
#include "circuit/frames/frame_art.h"

namespace circuit::art {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr gfx::Color kStrip = gfx::Rgb(214, 214, 218);
constexpr gfx::Color kLight = gfx::Rgb(250, 250, 250);

double DegreesOf(int px, int py, int x, int y) { return std::atan2(py - y, x - px) * 180.0 / kPi; }

// A needle meter's face: the scale from its zero to its full-scale angle
// about the pivot, `majors` labelled divisions, and the meter's letter.
void NeedleFace(Art& a, int px, int py, int zero_x, int zero_y, double sweep, const char* const* labels,
                int majors, const char* letter) {
  const double from = DegreesOf(px, py, zero_x, zero_y);
  const int r = static_cast<int>(std::hypot(px - zero_x, py - zero_y)) - 4;
  a.Arc(px, py, r, from, from - sweep, kInk);
  const int minors = majors * 5;
  for (int i = 0; i <= minors; ++i) {
    const double at = from - sweep * i / minors;
    a.Tick(px, py, r, i % 5 == 0 ? 7 : 3, at, kInk);
  }
  for (int i = 0; i <= majors; ++i) {
    const double at = from - sweep * i / majors;
    const gfx::Point p = Polar(px, py, r - 14, at);
    const std::string label = labels[i];
    a.Text(p.x - a.TextWidth(label, 1) / 2, p.y - 3, label, 1, kInk);
  }
  a.Text(px - 4, py - 26, letter, 2, kInk, 2);
  a.Sector(px, py, 6, 0, 180, kInk);
}

// The needle voltmeter and ammeter: 106 degrees of scale over the pivot at
// (64, 73) from the zero point (16, 38); their terminal marks and range
// labels are drawn on the strip below.
gfx::Bitmap NeedleMeterPicture(const char* letter, const char* const* labels) {
  Art a(128, 114);
  a.Box(0, 0, 128, 111, kCase);
  a.Box(6, 5, 122, 83, kFace);
  a.Box(6, 85, 122, 109, kStrip);
  NeedleFace(a, 64, 73, 16, 38, 106, labels, 3, letter);
  return a.Picture();
}

gfx::Bitmap GalvanometerPicture() {
  Art a(128, 111);
  a.Box(0, 0, 128, 108, kCase);
  a.Box(6, 5, 122, 83, kFace);
  a.Box(6, 85, 122, 106, kStrip);
  const double sweep = 2 * 54.93;
  const char* const labels[] = {"3", "2", "1", "0", "1", "2", "3"};
  const int r = 52;
  a.Arc(63, 73, r, 90 + 54.93, 90 - 54.93, kInk);
  for (int i = 0; i <= 30; ++i) a.Tick(63, 73, r, i % 5 == 0 ? 7 : 3, 90 + 54.93 - sweep * i / 30, kInk);
  for (int i = 0; i <= 6; ++i) {
    const gfx::Point p = Polar(63, 73, r - 14, 90 + 54.93 - sweep * i / 6);
    a.Text(p.x - 2, p.y - 3, labels[i], 1, kInk);
  }
  a.Text(59, 47, "G", 2, kInk, 2);
  a.Sector(63, 73, 6, 0, 180, kInk);
  // The needle swings right for the current its element stores as positive,
  // which enters at terminal 2: that terminal, on the right, is its +.
  a.Circle(26, 95, 6, kInk);
  a.Circle(97, 95, 6, kPlusRed);
  a.Line(26, 101, 26, 104, kInk, 2);
  a.Line(97, 101, 97, 104, kInk, 2);
  a.Text(34, 92, "-", 1, kInk);
  a.Text(85, 92, "+", 1, kPlusRed);
  return a.Picture();
}

// Digital meters: the reading is written into the window (10, 30)-(90, 50).
gfx::Bitmap DigitalMeterPicture(const char* letter, int red_x) {
  Art a(102, 89);
  a.Box(2, 2, 100, 86, gfx::Rgb(236, 200, 60), kInk);
  a.Box(8, 28, 92, 52, gfx::Rgb(60, 60, 64));
  a.Box(10, 30, 90, 50, kLcd, gfx::clNone);
  a.Text(50 - a.TextWidth(letter, 2) / 2, 8, letter, 2, kInk, 2);
  const int black_x = red_x == 19 ? 83 : 19;
  a.Circle(red_x, 78, 5, kPlusRed);
  a.Circle(black_x, 78, 5, kInk);
  a.Line(red_x, 83, red_x, 84, kInk, 2);
  a.Line(black_x, 83, black_x, 84, kInk, 2);
  return a.Picture();
}

// Where the multimeter's knob of each dial position is drawn, and where its
// pointer tip ends.
constexpr gfx::Point kKnobAt[18] = {{87, 204},  {97, 195},  {104, 191}, {103, 191}, {95, 195},  {90, 205},
                                    {87, 214},  {88, 218},  {87, 213},  {91, 206},  {97, 201},  {103, 200},
                                    {103, 200}, {97, 201},  {86, 206},  {79, 210},  {77, 220},  {81, 214}};
constexpr gfx::Point kPointerTip[18] = {{86, 203},  {97, 194},  {109, 190}, {124, 189}, {136, 194}, {148, 203},
                                        {155, 215}, {158, 229}, {155, 243}, {149, 255}, {137, 265}, {124, 270},
                                        {108, 269}, {96, 265},  {85, 255},  {77, 240},  {76, 229},  {78, 215}};
constexpr gfx::Point kDialCentre{117, 230};

gfx::Bitmap MultimeterFacePicture() {
  Art a(240, 280);
  a.Box(2, 2, 238, 278, gfx::Rgb(50, 52, 58));
  a.Box(10, 12, 230, 128, kFace);
  // The scales sweep 61 degrees about the pivot (119, 232), seen through the
  // window above y = 127.
  const double from = DegreesOf(119, 232, 16, 48);
  for (int s = 0; s < 2; ++s) {
    const int r = s == 0 ? 196 : 176;
    a.Arc(119, 232, r, from, from - 61, s == 0 ? kInk : gfx::Rgb(30, 120, 40));
    for (int i = 0; i <= 50; ++i) {
      a.Tick(119, 232, r, i % 5 == 0 ? 7 : 3, from - 61.0 * i / 50, s == 0 ? kInk : gfx::Rgb(30, 120, 40));
    }
  }
  for (int i = 0; i <= 5; ++i) {
    const gfx::Point p = Polar(119, 232, 206, from - 61.0 * i / 5);
    const std::string label = std::to_string(2 * i);
    a.Text(p.x - a.TextWidth(label, 1) / 2, p.y - 7, label, 1, kInk);
  }
  a.Text(112, 88, "Ω", 2, kInk, 2);
  a.Text(40, 150, "V", 2, kLight, 2);
  a.Text(180, 150, "mA", 2, kLight, 2);
  a.Circle(kDialCentre.x, kDialCentre.y, 41, gfx::Rgb(30, 30, 34), kMetal);
  for (const gfx::Point& tip : kPointerTip) a.Circle(tip.x, tip.y, 1, kLight, gfx::clNone);
  // Its direct ranges read positive for current into terminal 2, the lower
  // socket: that one is the + socket.
  a.Circle(214, 210, 6, kInk, kMetal);
  a.Circle(214, 245, 6, kPlusRed);
  a.Line(219, 210, 220, 210, kMetal);
  a.Line(220, 245, 220, 245, kInk);
  a.Text(205, 196, "-", 1, kLight);
  a.Text(205, 231, "+", 1, kPlusRed);
  return a.Picture();
}

// The knob turned to dial position k: a bar through the dial's centre
// pointing at the position's tip, placed where the face draws it.
gfx::Bitmap MultimeterKnobPicture(int k) {
  const gfx::Point at = kKnobAt[k];
  const gfx::Point tip = kPointerTip[k];
  const gfx::Point back{2 * kDialCentre.x - tip.x, 2 * kDialCentre.y - tip.y};
  const int w = std::max({tip.x, back.x, kDialCentre.x}) - at.x + 3;
  const int h = std::max({tip.y, back.y, kDialCentre.y}) - at.y + 3;
  Art a(w, h);
  const gfx::Point t{tip.x - at.x, tip.y - at.y};
  const gfx::Point b{back.x - at.x, back.y - at.y};
  a.Line(t.x, t.y, b.x, b.y, gfx::Rgb(70, 72, 80), 9);
  a.Circle(kDialCentre.x - at.x, kDialCentre.y - at.y, 10, gfx::Rgb(70, 72, 80), gfx::clNone);
  a.Line(t.x, t.y, (t.x + b.x) / 2, (t.y + b.y) / 2, gfx::Rgb(240, 240, 240), 2);
  return a.Picture();
}

// The meter symbol: a circle with the meter's letter, wired to leads at
// x = 0 and 85 (and 71 for the three-terminal meters).
gfx::Bitmap MeterSymbolPicture(const char* letter, bool three_terminals) {
  Art a(86, 34);
  a.Circle(43, 16, 13, gfx::clNone);
  a.Text(43 - a.TextWidth(letter, 2) / 2, 10, letter, 2, kInk, 2);
  a.Path({{30, 16}, {0, 16}, {0, 32}}, kInk);
  a.Path({{56, 16}, {85, 16}, {85, 32}}, kInk);
  if (three_terminals) a.Line(71, 16, 71, 32, kInk);
  return a.Picture();
}

gfx::Bitmap MultimeterSymbolPicture() {
  Art a(87, 46);
  a.Circle(43, 32, 12, gfx::clNone);
  a.Text(39, 26, "Ω", 2, kInk, 2);
  a.Line(1, 32, 31, 32, kInk);
  a.Line(55, 32, 85, 32, kInk);
  return a.Picture();
}

}  // namespace

void AddMeterFrames(std::vector<FrameRecipe>& out) {
  static const char* const kVoltLabels[] = {"0", "1", "2", "3"};
  static const char* const kAmpLabels[] = {"0", "0.2", "0.4", "0.6"};
  out.push_back({"电压表", [] { return NeedleMeterPicture("V", kVoltLabels); }});
  out.push_back({"电压表2", [] { return MeterSymbolPicture("V", true); }});
  out.push_back({"电流表", [] { return NeedleMeterPicture("A", kAmpLabels); }});
  out.push_back({"电流表2", [] { return MeterSymbolPicture("A", true); }});
  out.push_back({"电流计", GalvanometerPicture});
  out.push_back({"电流计2", [] { return MeterSymbolPicture("G", false); }});
  // The voltmeter reads terminal 2's potential less terminal 1's, so its +
  // is terminal 2, on the right; the ammeter reads the current into terminal 1.
  out.push_back({"数字电压表", [] { return DigitalMeterPicture("V", 83); }});
  out.push_back({"数字电流表", [] { return DigitalMeterPicture("A", 83); }});
  out.push_back({"数字欧姆表", [] { return DigitalMeterPicture("Ω", 19); }});
  out.push_back({"电阻计2", [] { return MeterSymbolPicture("Ω", false); }});
  out.push_back({"万用表x", MultimeterFacePicture});
  for (int k = 0; k < 18; ++k) {
    out.push_back({"万用表" + std::to_string(k + 1), [k] { return MultimeterKnobPicture(k); }});
  }
  out.push_back({"万用表0", MultimeterSymbolPicture});
}

}  // namespace circuit::art
