/*
 * Draws a motor and a generator whose coil turns with the model's angle. Each Draw replaces the
 * work image with a white picture carrying two leads, paints the parts from back to front, and
 * then hands over to the common drawing. Magnet frame 0 goes first, the two coil halves over it,
 * magnet frame 1 over those and the rings last; this order is what makes the coil seem to pass
 * between the magnets. No angle is kept here: it is read from the model at every drawing.
 */
#include "circuit/pictures/machine_pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "circuit/engine/machines.h"
#include "circuit/pictures/device_drawing.h"
#include "circuit/pictures/drawing.h"

namespace circuit {

namespace {

// Blue is the high byte and red the low one, so 0xFF0000 is blue and 0x6464FF a light red.
constexpr gfx::Color kCoilBlue = 0xFF0000;
constexpr gfx::Color kCoilLightBlue = 0xFFD20C;
constexpr gfx::Color kCoilLightRed = 0x6464FF;
constexpr gfx::Color kCoilOrange = 0x50D7FF;
constexpr gfx::Color kRingBlue = 0xFF780C;

// Centres the coil's corners turn about, on an axis slanting up to the right: kA at the rings, kB
// at the coil's near end, kC at its far end.
constexpr gfx::Point kA{33, 130};
constexpr gfx::Point kB{67, 88};
constexpr gfx::Point kC{104, 45};

// A white picture of the machine's size with its two brush leads.
void StartPicture(gfx::Bitmap& work, int width, int height, std::initializer_list<gfx::Point> lead1,
                  std::initializer_list<gfx::Point> lead2) {
  work = gfx::Bitmap(width, height);
  work.Fill(gfx::clWhite);
  gfx::Canvas& c = work.Canvas();
  c.pen = {gfx::clBlack, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.Polyline(std::vector<gfx::Point>(lead1));
  c.Polyline(std::vector<gfx::Point>(lead2));
}

// Magnet frame k at (x, 0), white left out.
void Magnet(Graphics_Entity& picture, size_t k, int x) {
  // A picture with fewer frames is drawn without this magnet.
  if (k >= picture.PictureFrames().size()) return;
  // The frame belongs to the catalogue's cache, so transparency is set on a copy.
  gfx::Bitmap magnet = *picture.PictureFrames()[k];
  magnet.transparent = true;
  magnet.transparent_color = gfx::clWhite;
  picture.WorkImage().Canvas().Draw(x, 0, magnet);
}

// One side of the coil: a wide dark stroke under a narrow light one.
void CoilSide(gfx::Canvas& c, std::initializer_list<gfx::Point> path, gfx::Color dark, gfx::Color light) {
  const std::vector<gfx::Point> points(path);
  // The light stroke must come second: one pixel narrower, it leaves a dark edge showing.
  for (const auto& [colour, width] : {std::pair{dark, 3}, std::pair{light, 2}}) {
    c.pen = {colour, width, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    c.Polyline(points);
  }
}

// Leaves its pen and brush set on the canvas; the motor's Pie relies on that for its outline.
void Disc(gfx::Canvas& c, const gfx::Rect& r, gfx::Color fill) {
  c.pen = {gfx::clBlack, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush = {fill, gfx::BrushStyle::Solid};
  c.Ellipse(r);
}

double AngleDegrees(double radians) { return radians * 180 / std::numbers::pi; }

}  // namespace

// Angle 0 points left and growing angles run clockwise on the screen. Adding 0.5 before truncating
// rounds coordinates from 0 up to the nearest pixel: kB with r 39 gives (28, 88) at 0 degrees and
// (67, 49) at 90.
gfx::Point RotatedPoint(const gfx::Point& centre, double r, double degrees) {
  const double phi = degrees * std::numbers::pi / 180;
  return {text::TruncToInt(centre.x - r * std::cos(phi) + 0.5),
          text::TruncToInt(centre.y - r * std::sin(phi) + 0.5)};
}

// ---------------------------------------------------------------- G_dcmotor

void G_dcmotor::Draw(gfx::Canvas& canvas) {
  const auto* machine = dynamic_cast<const DC_Motor*>(GetModel());
  // Without a DC_Motor model the coil rests at angle 0.
  const double t = machine != nullptr ? AngleDegrees(machine->GetAngle()) : 0.0;
  StartPicture(WorkImage(), 186, 162, {{24, 129}, {10, 129}, {10, 158}, {144, 158}},
               {{35, 129}, {52, 129}, {52, 142}, {166, 142}});
  // The halves use the same radii half a turn apart; p3 and p4 lie a quarter turn off the coil
  // ends and divide the commutator.
  const gfx::Point p1 = RotatedPoint(kA, 9, t), p2 = RotatedPoint(kA, 9, t + 180);
  const gfx::Point p3 = RotatedPoint(kA, 9, t + 90), p4 = RotatedPoint(kA, 9, t + 270);
  const gfx::Point p5 = RotatedPoint(kB, 9, t), p6 = RotatedPoint(kB, 9, t + 180);
  const gfx::Point p7 = RotatedPoint(kB, 39, t), p8 = RotatedPoint(kB, 39, t + 180);
  const gfx::Point p9 = RotatedPoint(kC, 39, t), p10 = RotatedPoint(kC, 39, t + 180);
  Magnet(*this, 0, 0);
  gfx::Canvas& c = WorkImage().Canvas();
  // Each half runs along the axis at radius 9, out to 39 at kB, along to kC and in to the axis,
  // where the two meet.
  CoilSide(c, {p1, p5, p7, p9, kC}, kCoilBlue, kCoilLightBlue);
  CoilSide(c, {kC, p10, p8, p6, p2}, kCoilLightRed, kCoilOrange);
  Magnet(*this, 1, 103);
  // The commutator: two half rings that turn with the coil.
  Disc(c, {25, 122, 42, 140}, kRingBlue);
  c.brush.color = kCoilLightRed;
  c.Pie(25, 122, 42, 140, p3.x, p3.y, p4.x, p4.y);
  Graphics_Entity::Draw(canvas);
}

Graphics_Impl* G_dcmotor::Clone() const { return CopyAs<G_dcmotor>(); }

// ------------------------------------------------------------- G_AcGenerator

void G_AcGenerator::Draw(gfx::Canvas& canvas) {
  const auto* machine = dynamic_cast<const AC_Generator*>(GetModel());
  const double t = machine != nullptr ? AngleDegrees(machine->GetAngle()) : 0.0;
  StartPicture(WorkImage(), 186, 199, {{37, 134}, {45, 142}, {146, 142}}, {{11, 173}, {19, 181}, {146, 181}});
  const gfx::Point q1 = RotatedPoint({7, 165}, std::sqrt(82.0), t), q2 = RotatedPoint(kA, 7, t + 180);
  const gfx::Point q3 = RotatedPoint(kB, 7, t), q4 = RotatedPoint(kB, 8, t + 180);
  const gfx::Point q5 = RotatedPoint(kB, 39, t), q6 = RotatedPoint(kB, 39, t + 180);
  const gfx::Point q7 = RotatedPoint(kC, 39, t), q8 = RotatedPoint(kC, 39, t + 180);
  Magnet(*this, 0, 0);
  gfx::Canvas& c = WorkImage().Canvas();
  CoilSide(c, {q1, q3, q5, q7, kC}, kCoilBlue, kCoilLightBlue);
  CoilSide(c, {kC, q8, q6, q4, q2}, kCoilLightRed, kCoilOrange);
  if (arrows && machine != nullptr) {
    // Along both long sides of the coil, as long as the EMF is large.
    const double e = std::clamp(machine->GetInducedEmf(), -7.0, 7.0);
    const auto arrow = [&c, e](const gfx::Point& from, const gfx::Point& towards) {
      // The length is |e| / 5 of the side: half of it at 2.5, all at 5, and at most 1.4 times it
      // because of the clamp.
      const gfx::Point to{text::TruncToInt(from.x + (towards.x - from.x) * std::fabs(e) * 0.2),
                          text::TruncToInt(from.y + (towards.y - from.y) * std::fabs(e) * 0.2)};
      ArrowHead head{from, from, from, from};
      ArrowHeadPoints(from.x, from.y, to.x, to.y, head);
      c.pen = {gfx::clBlack, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
      c.brush = {gfx::clBlack, gfx::BrushStyle::Solid};
      c.Polygon(head);
      c.MoveTo(from.x, from.y);
      c.LineTo(head[0].x, head[0].y);
    };
    // One arrow goes away from kB and the other back, so both follow the same way round the loop;
    // the sign of the EMF reverses both.
    if (e > 0) {
      arrow(q5, q7);
      arrow(q8, q6);
    } else {
      arrow(q7, q5);
      arrow(q6, q8);
    }
  }
  Magnet(*this, 1, 103);
  // Whole rings at fixed places, over the coil ends q2 and q1, since a slip ring looks the same at
  // every angle.
  Disc(c, {27, 123, 40, 136}, kRingBlue);
  Disc(c, {0, 156, 16, 174}, kCoilLightRed);
  Graphics_Entity::Draw(canvas);
}

Graphics_Impl* G_AcGenerator::Clone() const {
  auto* copy = CopyAs<G_AcGenerator>();
  // CopyAs carries only the common state, so a field of this class has to be copied here.
  copy->arrows = arrows;
  return copy;
}

}  // namespace circuit
