// Pictures of the moving objects the editor makes or reshapes: balls drawn
// from their colour, plates, slopes and sliders cut from the wood textures.
#include <algorithm>
#include <cmath>

#include "mechanics/edit/scene_editor.h"
#include "mechanics/files/picture_budget.h"
#include "mechanics/model/integrator.h"
#include "mechanics/render/wood_texture.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/region.h"
#include "platform/io/files.h"
#include "platform/text/number.h"

namespace mech::edit {

namespace {

// Places from stored numbers, within the range positions are drawn in.
int T(double v) { return Trunc(v); }
// A side of a picture the editor makes: at least a pixel, and no larger than
// the object dialog makes one, whatever size the object stores.
int Side(double pixels) { return std::clamp(text::TruncToInt(pixels), 1, kMaxMadePictureSide); }

// The texture file beside the program, or the same grain drawn here when it
// cannot be read: plates and slopes still get a wooden face.
std::unique_ptr<gfx::Bitmap> LoadTexture(const std::string& folder, const char* name, Wood wood) {
  // With no program folder there is no path to try, and the drawn grain is used at once.
  if (!folder.empty()) {
    if (auto loaded = gfx::LoadPictureFile(io::JoinPath(io::JoinPath(folder, "res"), name)))
      return std::make_unique<gfx::Bitmap>(std::move(*loaded));
  }
  return std::make_unique<gfx::Bitmap>(WoodTexture(wood));
}

// The part of `texture` that fits copied 1:1 at the top-left of `b`.
void CopyTexture(gfx::Bitmap& b, const gfx::Bitmap* texture) {
  const int W = b.Width(), H = b.Height();
  // Filled first because the texture may be smaller than the picture: a 300 by 20 plate with a 200
  // by 200 texture gets 200 columns of grain, and the last 100 keep this flat colour.
  b.Fill(gfx::Rgb(200, 160, 110));
  if (!texture) return;
  const int w = std::min(W, texture->Width()), h = std::min(H, texture->Height());
  // The cast is needed just to reach the canvas; the texture is copied from and not drawn on.
  auto& src = const_cast<gfx::Bitmap&>(*texture);
  b.Canvas().CopyRect({0, 0, w, h}, src.Canvas(), {0, 0, w, h});
}

}  // namespace

// Each texture is loaded once and kept in surfaces_, so the builders can call this every time. It
// has to run before they read the bitmaps. The second one is loaded only when asked for.
void SceneEditor::EnsureWoodTextures(bool both) {
  if (!surfaces_.wood_bitmap1)
    surfaces_.wood_bitmap1 = LoadTexture(host_.ProgramFolder(), "muwen1.bmp", Wood::kLight);
  if (both && !surfaces_.wood_bitmap2)
    surfaces_.wood_bitmap2 = LoadTexture(host_.ProgramFolder(), "muwen2.bmp", Wood::kDark);
}

void SceneEditor::BuildPlatePicture(S_OBJ& o, gfx::Bitmap& b) {
  EnsureWoodTextures(false);
  const ExperimentSettings& s = S();
  // Stored size over scale gives pixels at zoom 1, and the zoom then enlarges them.
  const int W = Side(o.width / s.scale * s.zoom), H = Side(o.height / s.scale * s.zoom);
  b.SetSize(W, H);
  b.transparent = false;
  CopyTexture(b, surfaces_.wood_bitmap1.get());
  // The right and bottom offsets take the remainder, so an odd size is not cut: a width of 101
  // gives -50 and 51.
  o.pic_left = -(W / 2), o.pic_top = -(H / 2), o.pic_right = W - W / 2, o.pic_bottom = H - H / 2;
  o.has_picture = 1;
}

void SceneEditor::BuildSlopePicture(S_OBJ& o, gfx::Bitmap& b) {
  EnsureWoodTextures(true);
  const ExperimentSettings& s = S();
  const int W = Side(o.width / s.scale * s.zoom), H = Side(o.height / s.scale * s.zoom);
  b.SetSize(W, H);
  CopyTexture(b, surfaces_.wood_bitmap1.get());
  gfx::Canvas& c = b.Canvas();
  c.brush.color = gfx::clWhite;
  c.brush.style = gfx::BrushStyle::Solid;
  // The half of the rectangle above the incline: the upper left for side 0, whose apex is at the
  // right, the upper right otherwise. Painted white, it vanishes through the transparent colour
  // set below.
  const gfx::Point outside0[3] = {{0, 0}, {W, 0}, {0, H}};
  const gfx::Point outside1[3] = {{0, 0}, {W, 0}, {W, H}};
  c.FillRegion(gfx::Region::FromPolygon(o.side == 0 ? outside0 : outside1, gfx::FillMode::Alternate));
  b.transparent_color = gfx::clWhite;
  b.transparent = true;
  double cx, cy;
  if (o.side == 0)
    TriangleCentroid(0, H, W, H, W, 0, cx, cy);
  else
    TriangleCentroid(0, H, W, H, 0, 0, cx, cy);
  // A slope's place is its centroid, not the middle of its box. For side 0 with W = 90 and H = 60
  // the centroid is (60, 40), giving offsets -60, -40, 30 and 20.
  o.pic_left = T(-cx), o.pic_top = T(-cy), o.pic_right = T(W - cx), o.pic_bottom = T(H - cy);
  o.has_picture = 1;
}

void SceneEditor::BuildSliderPicture(int i) {
  EnsureWoodTextures(true);
  S_OBJ& o = model_.objects[i];
  const ExperimentSettings& s = S();
  gfx::Bitmap& b = surfaces_.obj_bitmap[i];
  const double k = s.zoom / s.scale;
  // The range test goes before the lookup, as support may hold no valid index.
  const bool on_slope = o.support >= 0 && o.support < kMaxMovingObjects && model_.objects[o.support].kind == kSlope;
  if (!on_slope) {
    const int W = Side(o.width * k), H = Side(o.height * k);
    b.SetSize(W, H);
    CopyTexture(b, surfaces_.wood_bitmap2.get());
    o.pic_left = -(W / 2), o.pic_top = -(H / 2), o.pic_right = W - W / 2, o.pic_bottom = H - H / 2;
  } else {
    // The slider's rectangle turned to lie on the incline.
    const double a = (o.side == 0 ? o.left_deg : o.right_deg) * M_PI / 180;
    const double c = std::cos(a), sn = std::sin(a);
    // The box around the turned rectangle. A width of 50 and height of 30 at 37 degrees with k = 1
    // give W = 57 and H = 54, and below wc = 39, ws = 30, hs = 18 and hc = 23.
    const int W = Side((o.width * c + o.height * sn) * k);
    const int H = Side((o.width * sn + o.height * c) * k);
    const int wc = T(o.width * c * k), ws = T(o.width * sn * k), hs = T(o.height * sn * k), hc = T(o.height * c * k);
    b.SetSize(W, H);
    CopyTexture(b, surfaces_.wood_bitmap2.get());
    gfx::Canvas& cv = b.Canvas();
    cv.brush.color = gfx::clWhite;
    cv.brush.style = gfx::BrushStyle::Solid;
    // The turned rectangle touches the box at (wc, 0), (0, ws), (hs, H) and (W, hc). These are the
    // four triangles left over around it, laid out for an incline that rises to the right.
    std::array<std::array<gfx::Point, 3>, 4> corners = {{{{{0, 0}, {wc, 0}, {0, ws}}},
                                                          {{{0, ws}, {0, H}, {hs, H}}},
                                                          {{{hs, H}, {W, H}, {W, hc}}},
                                                          {{{wc, 0}, {W, 0}, {W, hc}}}}};
    for (auto& tri : corners) {
      if (o.side == 1)
        for (gfx::Point& p : tri) p.x = W - p.x;  // mirrored left to right
      cv.FillRegion(gfx::Region::FromPolygon(tri, gfx::FillMode::Alternate));
    }
    // Offsets already set are kept; equal left and right mean there are none yet, and the picture
    // is then centred on the slider's place.
    if (o.pic_right == o.pic_left)
      o.pic_left = -(W / 2), o.pic_top = -(H / 2), o.pic_right = W - W / 2, o.pic_bottom = H - H / 2;
  }
  b.transparent_color = gfx::clWhite;
  b.transparent = true;
  o.has_picture = 1;
}

void SceneEditor::BuildObjectPicture(int i) {
  S_OBJ& o = model_.objects[i];
  gfx::Bitmap& b = surfaces_.obj_bitmap[i];
  switch (o.kind) {
    case kBall: {
      DrawBallPicture(model_, i, b);
      b.transparent = true;
      b.transparent_color = gfx::clBlack;
      o.transparent = 1;
      o.pic_back_color = 0;
      // Read after the drawing, since the offsets must match the size the ball's bitmap has then.
      const int W = b.Width(), H = b.Height();
      o.pic_left = -(W / 2), o.pic_top = -(H / 2), o.pic_right = W - W / 2, o.pic_bottom = H - H / 2;
      o.pixel_r = ScreenRadius(S(), o.r);
      break;
    }
    case kPlate:
      BuildPlatePicture(o, b);
      break;
    case kSlope:
      BuildSlopePicture(o, b);
      SlopeFollowUp(i);
      break;
    case kSlider:
      if (o.support >= 0 && o.support < kMaxMovingObjects && model_.objects[o.support].kind == kSlope) {
        // Side and angle are taken over from the slope before the picture is built, because
        // BuildSliderPicture reads them from the slider itself.
        const S_OBJ& sl = model_.objects[o.support];
        o.side = sl.side;
        (o.side == 0 ? o.left_deg : o.right_deg) = sl.side == 0 ? sl.left_deg : sl.right_deg;
      }
      BuildSliderPicture(i);
      break;
    default:
      break;
  }
  // Done for every kind, so the screen place follows x0 and y0 even where no picture was made.
  o.screen_x = T(ScreenXOf(S(), o.x0));
  o.screen_y = T(ScreenYOf(S(), o.y0));
}

}  // namespace mech::edit
