/*
 * Places a cylinder's picture by its two ends and derives the gas spaces from where the pistons
 * stand. LinkPartitions ties pistons to gases and to each other by list order, and Rebuild relies
 * on the same order: gas t fills the space between piston t and the piston before it, or the
 * bottom wall for the first. BuildOutline reads the ends and the picture size, so it has to run
 * after both are set.
 */
#include "thermal/vessels/cylinder.h"

#include "platform/text/number.h"
#include "thermal/gases/selection_frame.h"

namespace thermal {

using text::TruncToInt;

Cylinder::Cylinder(const gfx::Bitmap& stock, int px1, int py1, int px2, int py2) : picture(stock) {
  picture.transparent = true;
  picture.transparent_color = gfx::clWhite;
  kind = "Cylinder";
  x1 = px1;
  y1 = py1;
  x2 = px2;
  y2 = py2;
  BuildOutline();
}

std::unique_ptr<Cmpnt> Cylinder::Clone() const {
  auto copy = std::make_unique<Cylinder>(picture, 0, 0, 0, 0);
  CopyContentsInto(*copy);
  return copy;
}

void Cylinder::LinkPartitions() {
  for (size_t t = 0; t < partitions.size(); ++t) {
    Compart& p = *partitions[t];
    p.SetGasA(t < gases.size() ? gases[t].get() : nullptr);
    // Side B stays empty unless the next pass fills it with the following piston's gas, which
    // leaves the last piston open.
    p.SetGasB(nullptr);
    if (t >= 1) {
      Compart& before = *partitions[t - 1];
      before.SetGasB(p.GetGasA());
      before.SetNeighbourB(&p);
      p.SetNeighbourA(&before);
    }
  }
}

gfx::Point Cylinder::Corner() const { return CornerOf(x1, y1, x2, y2); }

void Cylinder::BuildOutline() {
  const gfx::Point c = Corner();
  region = gfx::Region::FromRect({c.x, c.y, c.x + picture.Width(), c.y + picture.Height()});
}

void Cylinder::Draw(gfx::Canvas& canvas) {
  const gfx::Point c = Corner();
  shown.Draw(canvas, c.x, c.y, picture);
  if (selected) DrawSelectionFrame(canvas, c.x, c.y, picture.Width(), picture.Height());
  DrawContents(canvas);
}

void Cylinder::Rebuild() {
  const Compart* previous = nullptr;
  for (size_t t = 0; t < partitions.size(); ++t) {
    const Compart& p = *partitions[t];
    if (t < gases.size() && gases[t]) {
      std::vector<gfx::Point> poly;
      if (x1 != x2) {
        const gfx::Point a{TruncToInt(p.x2), TruncToInt(p.y2)};
        gfx::Point q;
        if (previous) {
          q = {TruncToInt(previous->x1), TruncToInt(previous->y1)};
        } else {
          // The side on which point 2 lies tells where the bottom is: with end 2 at x 200 and
          // point 2 left of point 1, the gas starts at 217.
          q = {TruncToInt(p.x2 >= p.x1 ? x2 - kCylinderBottomWall : x2 + kCylinderBottomWall), a.y};
        }
        poly = {a, q, {q.x, a.y + 175}, {a.x, a.y + 175}};
      } else {
        const int bottom = TruncToInt(p.y2);
        gfx::Point c;
        if (previous) {
          c = {TruncToInt(previous->x1), TruncToInt(previous->y1)};
        } else {
          c = {TruncToInt(x2 + kCylinderSideWall),
               TruncToInt(p.y2 > p.y1 ? y2 - kCylinderBottomWall : y2 + kCylinderBottomWall)};
        }
        // With end 2 at (100, 600) and a first piston from y 300 to 310, this spans x 116 to 291
        // and y 310 to 583.
        poly = {c, {c.x + 175, c.y}, {c.x + 175, bottom}, {c.x, bottom}};
      }
      gases[t]->SetRegion(gfx::Region::FromPolygon(poly));
    }
    // Kept even when this piston has no gas, because the next gas still begins at this piston.
    previous = &p;
  }
}

void Cylinder::ApplyForce(const PistonForce& force) {
  for (const auto& p : partitions) {
    if (p->selected) {
      p->SetForce(force.mode, force.force);
      return;
    }
  }
}

}  // namespace thermal
