#include "circuit/dialogs/dialog_pictures.h"

#include <array>
#include <string>

#include "circuit/frames/builtin_frames.h"
#include "circuit/frames/frame_art.h"
#include "platform/gfx/canvas.h"

namespace circuit {

namespace {

using art::Art;

// Where the dialog's pointers turn: the same figures as its hit test.
constexpr std::array<gfx::Point, 6> kFaceOrigins{
    {{0, 0}, {121, 0}, {238, 0}, {0, 116}, {121, 116}, {238, 116}}};
constexpr gfx::Point kFaceCentre{59, 61};

}  // namespace

gfx::Bitmap ResistanceBoxFaces() {
  Art a(360, 240);
  a.Box(0, 0, 360, 240, gfx::Rgb(58, 52, 48), gfx::clNone);
  const char* factors[6] = {"×1", "×10", "×100", "×1K", "×10K", "×100K"};
  for (size_t i = 0; i < kFaceOrigins.size(); ++i) {
    const int cx = kFaceOrigins[i].x + kFaceCentre.x;
    const int cy = kFaceOrigins[i].y + kFaceCentre.y;
    a.Circle(cx, cy, 57, art::kFace, art::kInk);
    for (int digit = 0; digit < 10; ++digit) {
      // Clockwise from the top, where the dialog's pointer tips lie.
      const double angle = 90 - 36.0 * digit;
      const gfx::Point at = art::Polar(cx, cy, 50, angle);
      a.Text(at.x - 4, at.y - 6, std::to_string(digit), 2, art::kInk, 1);
    }
    a.Circle(cx, cy, 36, art::kMetal, art::kInk);
    a.Circle(cx, cy, 24, gfx::Rgb(34, 34, 38), art::kInk);
  }
  gfx::Bitmap picture = a.Picture();
  gfx::Canvas& c = picture.Canvas();
  c.brush.style = gfx::BrushStyle::Clear;
  c.font.name = "Arial";
  c.font.SetSize(8);
  c.font.color = gfx::clWhite;
  for (size_t i = 0; i < kFaceOrigins.size(); ++i) {
    const int cx = kFaceOrigins[i].x + kFaceCentre.x;
    const int cy = kFaceOrigins[i].y + kFaceCentre.y;
    const int w = c.TextWidth(factors[i]);
    c.TextOut(cx - w / 2, cy + 10, factors[i]);
  }
  return picture;
}

gfx::Bitmap RheostatDialogPicture() {
  gfx::Bitmap picture(119, 42);
  gfx::Canvas& c = picture.Canvas();
  c.brush = {gfx::clWhite, gfx::BrushStyle::Solid};
  c.FillRect({0, 0, 119, 42});
  if (auto body = BuiltInFrame("滑动变阻器1")) c.StretchDraw({0, 0, 119, 35}, *body);
  if (auto slider = BuiltInFrame("滑动变阻器滑片")) {
    slider->transparent = true;
    slider->transparent_color = gfx::clWhite;
    c.StretchDraw({57, 2, 63, 17}, *slider);
  }
  return picture;
}

gfx::Bitmap WiringPicture(bool reversed, bool voltmeter) {
  Art a(96, 64);
  a.Circle(48, 26, 20, art::kFace, art::kCase);
  a.Text(46, 18, voltmeter ? "V" : "A", 2, art::kInk, 2);
  const int plus_x = reversed ? 80 : 16;
  const int minus_x = reversed ? 16 : 80;
  a.Line(28, 26, 4, 26, art::kInk, 2);
  a.Line(68, 26, 92, 26, art::kInk, 2);
  a.Text(plus_x - 4, 40, "+", 2, art::kPlusRed, 2);
  a.Text(minus_x - 4, 40, "-", 2, art::kInk, 2);
  // The current's way through the meter, from + to -.
  const int from = reversed ? 84 : 12, to = reversed ? 12 : 84;
  a.Line(from, 58, to, 58, art::kCopper, 2);
  const int head = reversed ? 6 : -6;
  a.Path({{to + head, 54}, {to, 58}, {to + head, 62}}, art::kCopper, 2);
  return a.Picture();
}

gfx::Bitmap SignalLampPreview(int colour) {
  static const char* names[7] = {"红", "橙", "黄", "绿", "青", "蓝", "紫"};
  if (colour < 0 || colour > 6) colour = 0;
  if (auto frame = BuiltInFrame(std::string("信号灯（") + names[colour] + "）")) return *frame;
  return gfx::Bitmap(80, 39);
}

}  // namespace circuit
