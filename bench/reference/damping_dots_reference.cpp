/*
 * Counts a medium's dots from its pixel area and density, then draws each as a tiny rectangle at a
 * position taken from the caller's generator. Nothing is drawn, and no random number used, when
 * the medium has no registry entry or its style3 is not 1.
 */
#include "bench/reference/damping_dots_reference.h"

#include <cmath>

#include "mechanics/render/scene_transform.h"

namespace mech::reference {

void DrawDampingDotsOneByOne(gfx::Canvas& c, sys::Random& random, const Model& model, int medium, int scene_width,
                             int scene_height) {
  const ExperimentSettings& s = model.settings;
  const DampingMedium& m = model.damping_media.rec[medium];
  const int index = model.FindObjectByName(model.damping_media.Name(medium));
  if (index < 0 || model.registry[index].style3 != 1) return;
  const SUB_STRUCT* a = &model.registry[index];
  double w = m.left / s.scale - m.right / s.scale, h = m.bottom / s.scale - m.top / s.scale;
  // A 780 by 580 pixel medium gives 452,400 × 0.0001 = 45.24 dots per unit of clipped density,
  // capped below at one per scene pixel.
  double dots = std::fabs(w * h) * 0.001 * 0.05 * Clip(a->density) * 2;
  const double most = double(scene_width) * scene_height;
  long n = dots > most ? static_cast<long>(most) : (dots > 0 ? static_cast<long>(dots) : 0);
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.width = 1;
  c.pen.color = static_cast<gfx::Color>(a->color3);
  c.brush.style = gfx::BrushStyle::Solid;
  c.brush.color = static_cast<gfx::Color>(a->color3);
  const double lx = s.origin_x + m.left / s.scale, ty = s.origin_y - m.top / s.scale;
  for (long k = 0; k < n; ++k) {
    // Each dot draws four numbers in this order; reordering them changes every later dot.
    int rx = random.NextInt(Trunc(std::fabs(m.left / s.scale - m.right / s.scale)));
    int ry = random.NextInt(Trunc(std::fabs(m.bottom / s.scale - m.top / s.scale) - 1));
    int ex = random.NextInt(2);
    int ey = random.NextInt(2);
    c.Rectangle(Trunc(lx + rx), Trunc(ty + ry), Trunc(ex + lx + rx + 1), Trunc(ey + ty + ry + 1));
  }
}

}  // namespace mech::reference
