#pragma once
// Electric field lines of the point charges, traced from a start pixel one
// pixel at a time along the field and against it.
#include <cstdint>
#include <functional>

#include "mechanics/model/model.h"
#include "mechanics/render/scene_view.h"

namespace mech {

// The settings of the field-line dialog. Whether they were confirmed is the
// model's `fieldline_given` (reset clears it). All 0 at program start.
struct FieldLineSettings {
  int32_t fieldline_color = 0;          // 0x00BBGGRR
  int32_t fieldline_density = 0;        // lines per charge, 0..20
  int32_t fieldline_width = 0;          // 0 thin, 1 and 2 thicker: pen width + 1
  int32_t fieldline_update = 0;         // 1: draw again after a charge was moved
  int32_t fieldline_as_background = 0;  // 1: also into the background picture
  int32_t fieldline_drawing = 0;        // 1 while a fan drawing runs; Esc clears it
};

// The field at world point (x, y), summed over the charge walk with k and
// epsilon_r of the settings; `blocked` is set when some charge lies within
// its drawn radius + 1 pixel of the point.
struct FieldSample {
  double ex = 0, ey = 0;
  bool blocked = false;
};

// What a fan drawing asks of the window between lines and between charges.
struct FieldLineEvents {
  std::function<void()> repaint;           // after every line: show the scene image
  std::function<void()> process_messages;  // after every charge (Esc may clear fieldline_drawing)
};

// Traces and draws the line through the screen point (sx, sy). Each of the
// two passes ends when it comes within a charge's radius + 1 pixel, leaves
// the scene, moves less than 5 pixels each way over 50 steps, reaches a
// position that is no finite number, or has taken more steps than any line
// across the scene needs.
void Draw_dianlixian(const Model& model, const FieldLineSettings& settings, RenderSurfaces& surfaces, int sx,
                     int sy);

// n lines from every charge, started three pixels outside its drawn circle;
// stops after the charge in progress once fieldline_drawing is 0. Sets the
// current tool back to select.
void Auto_Draw_dianlixian(Model& model, FieldLineSettings& settings, RenderSurfaces& surfaces, int n,
                          const FieldLineEvents& events = {});

}  // namespace mech
