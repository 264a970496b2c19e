/*
 * Shows a rheostat whose slider can be dragged, by pasting a slider bitmap onto a body bitmap for
 * the picture view and for the symbol view. Each slider has two positions: the slider points are
 * in zoomed pixels and serve hit tests and tracks, while the plain points are for zoom 1 and serve
 * the pasting. HitTest decides whether the slider is grabbed, and MoveBy then moves either the
 * slider and the model's ratio or the whole picture. UpdateSlider works the other way, from the
 * model's ratio to the slider.
 */
#include "circuit/pictures/rheostat_picture.h"

#include <cstdint>
#include <cstdlib>

#include "circuit/engine/rheostat.h"
#include "circuit/pictures/device_drawing.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

// Works on a copy, so the source keeps its own settings. A missing source gives an empty bitmap,
// which Compose skips.
gfx::Bitmap Transparent(const gfx::Bitmap* source) {
  gfx::Bitmap b = source != nullptr ? *source : gfx::Bitmap();
  b.transparent = true;
  b.transparent_color = gfx::clWhite;
  return b;
}

// The body with the slider drawn at `at`.
void Compose(gfx::Bitmap& out, const gfx::Bitmap* body, const gfx::Bitmap& slider, const gfx::Point& at) {
  // Starting from the clean body each time removes the slider from its former place.
  out = body != nullptr ? *body : gfx::Bitmap();
  out.transparent = false;
  if (!out.Empty() && !slider.Empty()) out.Canvas().Draw(at.x, at.y, slider);
}

// The right and bottom edges are outside.
bool Inside(int64_t left, int64_t top, int64_t right, int64_t bottom, int x, int y) {
  return x >= left && x < right && y >= top && y < bottom;
}

gfx::Point ScaledPoint(const gfx::Point& p, double f) { return {Scaled(p.x, f), Scaled(p.y, f)}; }

}  // namespace

// The bodies are kept as pointers and read again at every rebuild, and Clone passes all four
// sources on, so the bitmaps have to outlive this picture and its copies.
Graphics_Potentiometer::Graphics_Potentiometer(const gfx::Bitmap* base_picture,
                                               const gfx::Bitmap* base_symbol,
                                               const gfx::Bitmap* picture_slider,
                                               const gfx::Bitmap* symbol_slider)
    : base_picture_(base_picture),
      base_symbol_(base_symbol),
      picture_slider_source_(picture_slider),
      symbol_slider_source_(symbol_slider),
      picture_slider_image_(Transparent(picture_slider)),
      symbol_slider_image_(Transparent(symbol_slider)) {
  Compose(working_picture_, base_picture_, picture_slider_image_, picture_plain);
  Compose(working_symbol_, base_symbol_, symbol_slider_image_, symbol_plain);
  // The frames are registered by the address of members of this object; later rebuilds change
  // their contents in place.
  AddPictureFrame(&working_picture_);
  AddSymbolFrame(&working_symbol_);
}

// Renews the frame but does not render it: callers follow with RenderImage or with the common
// zoom.
void Graphics_Potentiometer::RebuildPicture() {
  Compose(working_picture_, base_picture_, picture_slider_image_, picture_plain);
  SetCurrentPicture(&working_picture_);
}

void Graphics_Potentiometer::RebuildSymbol() {
  Compose(working_symbol_, base_symbol_, symbol_slider_image_, symbol_plain);
  SetCurrentSymbol(&working_symbol_);
}

bool Graphics_Potentiometer::HitTest(int x, int y) {
  const gfx::Point at = GetPosition();
  const double z = ZoomFactor();
  const gfx::Point& slider = IsSymbolView() ? symbol_slider : picture_slider;
  const int width = IsSymbolView() ? 13 : 8;
  const int height = IsSymbolView() ? 21 : 22;
  // In 64 bits: a text may put the picture, and its values the slider,
  // at either end of the int range.
  const int64_t left = int64_t{at.x} + slider.x - 5, top = int64_t{at.y} + slider.y - 5;
  // The box starts 5 pixels left of and above the slider and ends at its zoomed size. With the
  // picture slider at x 50 and zoom 1, x from 45 to 57 grabs it. The result stays in force for
  // MoveBy until the next hit test.
  grabbed_ = Inside(left, top, static_cast<int64_t>(left + z * width + 5),
                    static_cast<int64_t>(top + z * height + 5), x, y);
  const bool hit = grabbed_ || Graphics_Entity::HitTest(x, y);
  SetSelected(hit);
  return hit;
}

void Graphics_Potentiometer::MoveBy(int dx, int dy) {
  if (!grabbed_) {
    Graphics_Entity::MoveBy(dx, dy);
    return;
  }
  const double z = ZoomFactor();
  bool moved = false;
  // Each view's slider stays on its own track.
  const int64_t p = int64_t{picture_slider.x} + dx;
  // A step that would leave the track is dropped, not shortened: on a track from 46 to 147 a
  // slider at 140 stays there for a dx of 10.
  if (picture_track_start.x <= p && p < picture_track_end.x) {
    picture_slider.x = static_cast<int>(p);
    // Back to zoom 1, rounded to the nearest pixel: 101 at zoom 2 gives 51.
    picture_plain.x = text::TruncToInt(p / z + 0.5);
    RebuildPicture();
    moved = true;
  }
  const int64_t s = int64_t{symbol_slider.x} + dx;
  // Here the start is excluded and the end included, the reverse of the picture's track.
  if (symbol_track_start.x < s && s <= symbol_track_end.x) {
    symbol_slider.x = static_cast<int>(s);
    symbol_plain.x = text::TruncToInt(s / z + 0.5);
    RebuildSymbol();
    moved = true;
  }
  // With both sliders at their limits the model must not move either.
  if (!moved) return;
  RenderImage();
  // A hundred unzoomed pixels are the whole range, so a dx of 50 at zoom 2 changes the ratio by
  // 0.25.
  if (auto* rheostat = dynamic_cast<Potentiometer*>(GetModel())) rheostat->MoveSlider(dx / (z * 100));
}

// Sets only the slider of the view now shown; PlaceSliders covers both. A ratio of 0.5 on a track
// from 46 to 147 gives 96.5, cut to 96.
void Graphics_Potentiometer::UpdateSlider() {
  const auto* rheostat = dynamic_cast<const Potentiometer*>(GetModel());
  if (rheostat == nullptr) return;
  const double r = rheostat->GetSliderRatio();
  const double z = ZoomFactor();
  if (IsSymbolView()) {
    symbol_slider.x =
        text::TruncToInt(r * std::abs(symbol_track_end.x - symbol_track_start.x) + symbol_track_start.x);
    symbol_plain.x = text::TruncToInt(symbol_slider.x / z + 0.5);
    RebuildSymbol();
  } else {
    picture_slider.x =
        text::TruncToInt(r * std::abs(picture_track_end.x - picture_track_start.x) + picture_track_start.x);
    picture_plain.x = text::TruncToInt(picture_slider.x / z + 0.5);
    RebuildPicture();
  }
  RenderImage();
}

void Graphics_Potentiometer::PlaceSliders() {
  const bool symbol = IsSymbolView();
  // The hidden view goes first, so that the last rendering is made with the original view showing
  // again.
  SetSymbolView(!symbol);
  UpdateSlider();
  SetSymbolView(symbol);
  UpdateSlider();
}

void Graphics_Potentiometer::Zoom(float factor) {
  // Only where the common zoom follows: otherwise the track would scale
  // while the picture stays (and a factor of 0 would divide the sliders by
  // zero).
  if (!ZoomAllowed(ZoomFactor(), factor)) return;
  // After a view change the tracks restart from their zoom 1 values, so the factor counts as the
  // whole zoom here. The sliders are divided by it because the loop below multiplies them again,
  // which leaves them where they were but for truncation.
  if (ViewChanged()) {
    picture_track_start = {46, 0};
    picture_track_end = {147, 0};
    symbol_track_start = {29, 0};
    symbol_track_end = {130, 0};
    picture_slider = {text::TruncToInt(picture_slider.x / factor),
                      text::TruncToInt(picture_slider.y / factor)};
    symbol_slider = {text::TruncToInt(symbol_slider.x / factor), text::TruncToInt(symbol_slider.y / factor)};
    picture_corner = {text::SaturatingPlus(picture_slider.x, 8), text::SaturatingPlus(picture_slider.y, 22)};
    symbol_corner = {text::SaturatingPlus(symbol_slider.x, 13), text::SaturatingPlus(symbol_slider.y, 21)};
    ClearViewChanged();
  }
  // The plain positions do not change with the zoom; both frames are renewed before the common
  // zoom uses them.
  RebuildPicture();
  RebuildSymbol();
  for (gfx::Point* p : {&picture_track_start, &picture_track_end, &picture_slider, &picture_corner,
                        &symbol_track_start, &symbol_track_end, &symbol_slider, &symbol_corner}) {
    *p = ScaledPoint(*p, factor);
  }
  Graphics_Entity::Zoom(factor);
}

Graphics_Impl* Graphics_Potentiometer::Clone() const {
  auto* copy =
      new Graphics_Potentiometer(base_picture_, base_symbol_, picture_slider_source_, symbol_slider_source_);
  // The copy gets its own model, so moving one slider leaves the other picture alone.
  copy->SetModel(GetModel() != nullptr ? GetModel()->Clone() : nullptr);
  const gfx::Point at = GetPosition();
  copy->SetPosition(at.x, at.y);
  copy->SetLabels(NameLabel(), NumberLabel());
  copy->SetTerminalTexts(PictureTerminalText(), SymbolTerminalText());
  copy->ParseTerminals(PictureTerminalText());
  // The copy is new, so the whole zoom is applied as a single step. View and lead lengths are set
  // afterwards.
  copy->Zoom(static_cast<float>(ZoomFactor()));
  if (IsSymbolView()) copy->ToggleView();
  std::vector<int> leads;
  for (int k = 1; k <= TerminalCount(); ++k) leads.push_back(LeadLength(k));
  copy->OffsetTerminals(leads);
  // Slider positions are not copied but worked out from the cloned model's ratio, which needs the
  // tracks already zoomed; hence this comes last.
  copy->PlaceSliders();
  return copy;
}

}  // namespace circuit
