#pragma once
// The sliding rheostat's picture: a body (or, in the symbol view, a
// symbol) with its slider drawn on it. The slider is grabbed and dragged
// along its track; each pixel of drag moves the model's slider by 1/100 of
// the winding at zoom 1. Set from elsewhere (dialog, record, repair), the
// model's ratio is shown by UpdateSlider. It never turns.
#include "circuit/pictures/graphics_entity.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/geometry.h"

namespace circuit {

class Graphics_Potentiometer : public Graphics_Entity {
 public:
  // The two bodies and the two sliders are the catalogue's frames, shared.
  Graphics_Potentiometer(const gfx::Bitmap* base_picture, const gfx::Bitmap* base_symbol,
                         const gfx::Bitmap* picture_slider, const gfx::Bitmap* symbol_slider);

  // The slider (a little around it) is hit before the rest of the picture.
  bool HitTest(int x, int y) override;
  // A grabbed slider moves along its track (dy is not used) and the
  // model's slider with it; otherwise the picture moves as any picture.
  void MoveBy(int dx, int dy) override;
  void Zoom(float factor) override;
  void Rotate90() override {}
  // The copy's sliders stand where its model's ratio puts them.
  Graphics_Impl* Clone() const override;

  // The shown view's slider to the model's ratio.
  void UpdateSlider();
  bool SliderGrabbed() const { return grabbed_; }

  // Zoomed geometry (pixels in the picture): the two tracks, the two
  // sliders and their far corners; the plain slider positions are where
  // the sliders are drawn on the unzoomed bodies.
  gfx::Point picture_track_start{46, 0}, picture_track_end{147, 0}, picture_slider{96, 0};
  gfx::Point symbol_track_start{29, 0}, symbol_track_end{130, 0}, symbol_slider{79, 0};
  gfx::Point picture_plain{96, 0}, symbol_plain{79, 0};
  gfx::Point picture_corner{104, 22}, symbol_corner{92, 21};

 private:
  void RebuildPicture();
  void RebuildSymbol();
  // Both sliders to the model's ratio, whichever view is shown.
  void PlaceSliders();

  bool grabbed_ = false;
  const gfx::Bitmap* base_picture_;
  const gfx::Bitmap* base_symbol_;
  const gfx::Bitmap* picture_slider_source_;
  const gfx::Bitmap* symbol_slider_source_;
  gfx::Bitmap picture_slider_image_;  // the sliders with white left out
  gfx::Bitmap symbol_slider_image_;
  gfx::Bitmap working_picture_;  // the body with its slider: the frames shown
  gfx::Bitmap working_symbol_;
};

}  // namespace circuit
