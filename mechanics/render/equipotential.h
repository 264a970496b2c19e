#pragma once
// Equipotential lines of the point charges, written straight into the pixel
// rows of the back buffer (and of the background picture when the lines are
// to survive later frames).
#include <array>
#include <cstdint>

#include "mechanics/model/model.h"
#include "mechanics/render/equipotential_rows.h"
#include "mechanics/render/scene_view.h"
#include "platform/gfx/bitmap.h"

namespace mech {

// The settings of the equipotential dialog. Whether they were confirmed is
// the model's `eqline_given` (reset clears it); these keep their values for
// the whole program run. All 0 at program start.
struct EquipotentialSettings {
  int32_t eqline_color = 0;          // 0x00BBGGRR
  int32_t eqline_width = 0;          // 0..20
  int32_t eqline_opacity = 0;        // 0 transparent .. 20 opaque
  int32_t eqline_update = 0;         // 1: draw again after a charge was moved
  int32_t eqline_as_background = 0;  // 1: also into the background picture
  int32_t eqline_drawing = 0;        // 1 while a drawing runs (set by the callers)
};

// One point charge of the charge walk, with the drawn radius in pixels from
// its common attributes (0 when it has none).
struct ChargePoint {
  double x = 0, y = 0, q = 0;
  int density = 0;
};

// The charges from slot 0 while q is not 0, at most the table's 20 slots.
// Returns how many were written to `out`.
int ChargeWalk(const Model& model, std::array<ChargePoint, kMaxElements>& out);

// Potential of the world point (x, y): the sum of -k q / r; a charge closer
// than 1e-5 m throws away what was summed so far.
double EquipotentialValue(const ChargePoint* charges, int count, double k, double x, double y);

// The level step of a W x H scene: the mean magnitude of the potential at
// the four points one pixel outside its corners, divided by 128.
double EquipotentialStep(const Model& model, const ChargePoint* charges, int count, int width, int height);

// Recolours the pixels of `bitmap` that lie on a potential level (pixels
// within 20 pixels of a charge are left alone). The bitmap must already be
// in 16, 24 or 32 bits per pixel. Nothing changes when the step is 0 or no
// finite number.
// The rows are shared out over the rendering library's worker pool and the
// potentials computed in the widest vector path the processor has; the
// pixels are the same byte for byte whatever the path and thread count.
void DrawEquipotentialPixels(const Model& model, const EquipotentialSettings& settings,
                             const ChargePoint* charges, int count, double step, gfx::Bitmap& bitmap);
// The same with a chosen path and at most `threads` threads (0: the whole
// pool, 1: the calling thread alone), for tests and benchmarks.
void DrawEquipotentialPixels(const Model& model, const EquipotentialSettings& settings,
                             const ChargePoint* charges, int count, double step, gfx::Bitmap& bitmap,
                             EquipotentialPath path, int threads);

// The whole drawing: nothing unless the settings were confirmed and charge
// slot 0 holds a charge; otherwise the background picture is prepared when
// asked for, both bitmaps take the pixel format of the screen depth
// (16 and 24 as such, anything else 32 bits) and the lines are drawn.
void Draw_deng_shi_mian(Model& model, const EquipotentialSettings& settings, RenderSurfaces& surfaces,
                        int screen_depth);
inline void Draw_deng_shi_mian(Model& model, const EquipotentialSettings& settings,
                               RenderSurfaces& surfaces) {
  Draw_deng_shi_mian(model, settings, surfaces, gfx::ScreenColorDepth());
}

}  // namespace mech
