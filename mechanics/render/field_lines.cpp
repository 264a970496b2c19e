/*
 * Draws electric field lines by walking from a start pixel in steps of one pixel, turning at each
 * step to the direction of the charges' summed field. A single line is one short-lived Tracer,
 * which collects the charges, sets the pens, runs a pass each way and resets the pen width when
 * destroyed. The fan drawing starts such lines around the charges in turn and calls the window's
 * callbacks in between.
 */
#include "mechanics/render/field_lines.h"

#include <cmath>
#include <numbers>

#include "mechanics/render/equipotential.h"
#include "mechanics/render/scene_transform.h"

namespace mech {

namespace {

class Tracer {
 public:
  Tracer(const Model& model, const FieldLineSettings& settings, RenderSurfaces& surfaces)
      : s_(model.settings),
        back_(surfaces.back_buffer.Canvas()),
        background_(settings.fieldline_as_background == 1 ? &surfaces.background_picture.Canvas() : nullptr),
        width_(surfaces.back_buffer.Width()),
        height_(surfaces.back_buffer.Height()) {
    count_ = ChargeWalk(model, charges_);
    // No line across the scene needs more one-pixel steps than this; the
    // stall test catches the usual traps, this catches everything else.
    max_steps_ = 64L * (width_ + height_) + 10000;
    for (gfx::Canvas* c : {&back_, background_}) {
      if (!c) continue;
      c->pen.width = settings.fieldline_width + 1;
      c->pen.color = static_cast<gfx::Color>(settings.fieldline_color);
    }
  }
  ~Tracer() {
    back_.pen.width = 1;
    if (background_) background_->pen.width = 1;
  }

  FieldSample Field(double x, double y) const {
    FieldSample f;
    for (int j = 0; j < count_; ++j) {
      const ChargePoint& c = charges_[j];
      const double dx = x - c.x, dy = y - c.y;
      const double r = std::sqrt(dx * dx + dy * dy);
      // r / scale is the distance in pixels: with density 5 the point is blocked below 6 pixels.
      if (r / s_.scale < c.density + 1) f.blocked = true;
      // At the charge itself there is no direction and the division would be by 0, so that charge
      // adds nothing to the field.
      if (r >= 1e-20) {
        const double w = s_.k * c.q / (r * r * s_.epsilon_r);
        f.ex += w * dx / r;
        f.ey += w * dy / r;
      }
    }
    return f;
  }

  void Line(int sx, int sy) {
    const double x0 = WorldX(s_, sx), y0 = WorldY(s_, sy);
    const FieldSample seed = Field(x0, y0);
    const double d0 = VectorAngle(-seed.ex, -seed.ey);
    Pass(x0, y0, d0, 1.0);
    Pass(x0, y0, d0, -1.0);
  }

 private:
  void MoveTo(double x, double y) {
    const int X = ScreenX(s_, x), Y = ScreenY(s_, y);
    back_.MoveTo(X, Y);
    if (background_) background_->MoveTo(X, Y);
  }
  void LineTo(double x, double y) {
    const int X = ScreenX(s_, x), Y = ScreenY(s_, y);
    back_.LineTo(X, Y);
    if (background_) background_->LineTo(X, Y);
  }

  // One pass; sign 1 along the field, -1 against it.
  void Pass(double x, double y, double d0, double sign) {
    MoveTo(x, y);
    // d0 is the angle of the reversed field, so this nudge of 0.02 pixel goes opposite to the
    // steps that follow.
    x += sign * 0.02 * s_.scale * std::cos(d0);
    y += sign * 0.02 * s_.scale * std::sin(d0);
    double mark_x = 0, mark_y = 0;
    int i = 0;
    // For a scene of 800 by 600 pixels the bound is 64 * 1400 + 10000 = 99600 steps.
    for (long steps = 0; steps < max_steps_; ++steps) {
      const FieldSample f = Field(x, y);
      if (f.blocked) return;
      // Only the direction is used: the step is one pixel long however strong the field is.
      const double th = VectorAngle(f.ex, f.ey);
      x += sign * s_.scale * std::cos(th);
      y += sign * s_.scale * std::sin(th);
      const double px = ExactScreenX(s_, x), py = ExactScreenY(s_, y);
      // A position that is no number would never leave the scene nor stall.
      if (!std::isfinite(px) || !std::isfinite(py)) return;
      LineTo(x, y);
      // Tested after LineTo, so the line is drawn right up to the edge.
      if (px + 0.5 < 0 || px + 0.5 > width_ || py + 0.5 < 0 || py + 0.5 > height_) return;
      if (i == 0) {
        mark_x = px;
        mark_y = py;
      }
      // Positions are remembered at steps 0, 51, 102 and compared at steps 50, 101, 152.
      if (i == 50) {
        if (std::fabs(px - mark_x) < 5 && std::fabs(py - mark_y) < 5) return;
        i = -1;  // the position is remembered again at the next step
      }
      ++i;
    }
  }

  const ExperimentSettings& s_;
  gfx::Canvas& back_;
  gfx::Canvas* background_;
  int width_, height_;
  std::array<ChargePoint, kMaxElements> charges_;
  int count_ = 0;
  long max_steps_ = 0;
};

}  // namespace

void Draw_dianlixian(const Model& model, const FieldLineSettings& settings, RenderSurfaces& surfaces, int sx,
                     int sy) {
  Tracer(model, settings, surfaces).Line(sx, sy);
}

void Auto_Draw_dianlixian(Model& model, FieldLineSettings& settings, RenderSurfaces& surfaces, int n,
                          const FieldLineEvents& events) {
  const ExperimentSettings& s = model.settings;
  std::array<ChargePoint, kMaxElements> charges;
  // The start points come from this list, taken once, while each line's Tracer walks the model
  // again.
  const int count = ChargeWalk(model, charges);
  for (int i = 0; i < count; ++i) {
    const ChargePoint& c = charges[i];
    for (int j = 0; j < n; ++j) {
      const double th = 2 * std::numbers::pi / n * (j + 1);
      // With density 5 the lines start 8 pixels from the centre; truncating to whole pixels still
      // leaves them beyond the 6 pixels where Field blocks.
      const double R = (c.density + 3) * s.scale;
      const int sx = Trunc(s.origin_x + (c.x + R * std::cos(th)) / s.scale);
      const int sy = Trunc(s.origin_y - (c.y + R * std::sin(th)) / s.scale);
      Draw_dianlixian(model, settings, surfaces, sx, sy);
      if (events.repaint) events.repaint();
    }
    if (events.process_messages) events.process_messages();
    // The flag is only read here, so the caller sets it beforehand; even at 0 the first charge
    // gets its whole fan.
    if (settings.fieldline_drawing == 0) break;
  }
  model.edit.current_tool = 0;
}

}  // namespace mech
