/*
 * Turns typed values and chosen pictures into what a moving object stores and is drawn with.
 * Nothing here keeps state between calls: results are returned or written to the arguments.
 * Doubles pass through one range-checked truncation before becoming pixel coordinates, and each
 * caller picks its own fallback when that fails. Scene pictures take two steps. MakeScenePicture
 * builds the whole result without touching the object, then ApplyScenePicture moves it in. For a
 * ball without a chosen picture, DrawBallPreview has to run first, because the scene bitmap is cut
 * from its centre.
 */
#include "mechanics/dialogs/moving_object_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/gfx/canvas.h"
#include "platform/gfx/region.h"
#include "mechanics/files/picture_budget.h"
#include "platform/io/files.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Truncation toward zero of a value that may be no number or out of range.
bool TruncChecked(double v, int& out) {
  // The lower bound is -2147483649, not -2147483648, because -2147483648.5 still truncates to the
  // smallest int. On failure out is left untouched, so callers use the return value to choose a
  // fallback.
  if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0) return false;
  out = static_cast<int>(v);
  return true;
}
}  // namespace

// ---- polar and cartesian entry ---------------------------------------------

PolarValue ToPolar(double x, double y) {
  PolarValue p;
  p.magnitude = std::sqrt(x * x + y * y);
  // The vertical axis is handled apart because y / x would divide by zero; the zero vector gets 0
  // degrees.
  if (x == 0) {
    p.degrees = y == 0 ? 0 : y > 0 ? 90 : 270;
    return p;
  }
  double d = std::atan(y / x) * 180 / kPi;
  // atan only covers -90 to 90, so the left half-plane is turned by 180 and what is still negative
  // by 360. For example (-1, -1) gives 45 and then 225, while (1, -1) gives -45 and then 315.
  if (x < 0) d += 180;
  if (d < 0) d += 360;
  p.degrees = d;
  return p;
}

void FromPolar(double magnitude, double degrees, double& x, double& y) {
  x = magnitude * std::cos(degrees * kPi / 180);
  y = magnitude * std::sin(degrees * kPi / 180);
  // kPi is rounded, so sin of 180 degrees comes out as a tiny nonzero number. The listed angles
  // are snapped to an exact 0; other equivalents such as 450 keep the residue.
  if (degrees == 0 || degrees == 180 || degrees == 360 || degrees == -180) y = 0;
  if (degrees == 90 || degrees == 270 || degrees == -90 || degrees == -270) x = 0;
}

// ---- the radius edit ---------------------------------------------------------

RadiusResult CheckRadius(std::string_view text, double scale) {
  RadiusResult r;
  // An empty text skips the parse and stays an accepted 0. A failed or infinite parse resets the
  // radius to 0, whereas the too-large and negative results below keep the value that was typed.
  if (!text.empty() && (!text::TryStrToFloat(text, r.radius) || !std::isfinite(r.radius))) {
    r.check = RadiusCheck::NotANumber;
    r.radius = 0;
    return r;
  }
  // The limit is in pixels, so it moves with the scale: at 0.5 metres per pixel 50 m is exactly
  // 100 and accepted, 51 m is 102 and refused.
  if (r.radius / scale > 100) {
    r.check = RadiusCheck::TooLarge;
  } else if (r.radius < 0) {
    r.check = RadiusCheck::Negative;
  }
  return r;
}

std::string RadiusLimitMessage(double scale) {
  return sys::Tr(304, "在当前坐标设置中,运动对象的半径必需小于") + text::FloatToStr(100 * scale) +
         sys::Tr(305, "米");
}

// ---- geometry written on OK --------------------------------------------------

int PixelPositionX(const ExperimentSettings& s, double x0) {
  int v = 0;
  // Adding 0.5 rounds to the nearest pixel for sums above zero: origin 300, scale 0.5 and x0 =
  // 10.3 give 321.1, so 321. Negative sums truncate toward zero, so -3.2 becomes -2.
  return TruncChecked(s.origin_x + x0 / s.scale + 0.5, v) ? v : 65535;
}

int PixelPositionY(const ExperimentSettings& s, double y0) {
  int v = 0;
  // The value is subtracted because screen rows grow downwards while y0 grows upwards.
  return TruncChecked(s.origin_y - y0 / s.scale + 0.5, v) ? v : 65535;
}

int PixelRadius(double radius, double scale) {
  int v = 0;
  if (!TruncChecked(radius / scale + 0.5, v)) return 3;
  // A minimum of 3 also absorbs zero and negative radii, so a tiny ball still has a visible size.
  return std::max(v, 3);
}

// Reads the positions, angles and support already in the model, so these must hold their new
// values before the call. An object that names itself as carrier is ignored.
void SeatSliderOnCarrier(Model& model, int i) {
  if (i < 0 || i >= kMaxMovingObjects) return;
  S_OBJ& o = model.objects[i];
  if (o.kind != kSlider) return;
  const int c = o.support;
  if (c < 0 || c >= kMaxMovingObjects || c == i) return;
  const S_OBJ& carrier = model.objects[c];
  if (carrier.kind == kPlate) {
    // On a plate only the horizontal offset is recorded; y0 and fixed_dy stay as they were.
    o.fixed_dx = o.x0 - carrier.x0;
  } else if (carrier.kind == kSlope) {
    o.fixed_dx = o.x0 - carrier.x0;
    const double X = carrier.x0, Y = carrier.y0, W = carrier.width, H = carrier.height;
    // The slope's x0, y0 is the centroid of its right triangle, so the base lies H / 3 below it
    // and the sharp toe 2W / 3 to the side.
    const double base = Y - H / 3;
    const double h = o.height;
    if (o.side == 0) {
      const double a = o.left_deg * kPi / 180;
      // The face height above the toe, plus half the slider's height measured along the normal,
      // which is (h / 2) / cos(a) vertically. With X = Y = 0, W = H = 3, 45 degrees, x0 = 0 and h
      // = 1.414, this is -1 + 2 + 1 = 2.
      o.y0 = base + std::tan(a) * (o.x0 - (X - 2 * W / 3)) + (h / 2) / std::cos(a);
    } else if (o.side == 1) {
      const double a = o.right_deg * kPi / 180;
      o.y0 = base + std::tan(a) * ((X + 2 * W / 3) - o.x0) + (h / 2) / std::cos(a);
    }
    // Taken after y0 has been replaced, otherwise the offset would describe the old height. With a
    // side other than 0 or 1, y0 is kept and the offset is still recorded.
    o.fixed_dy = o.y0 - carrier.y0;
  }
}

// ---- previews ----------------------------------------------------------------

void DrawBallPreview(gfx::Bitmap& image, double radius, double scale, int r, int g, int b, gfx::Color background) {
  const int W = image.Width(), H = image.Height();
  const int cx = W / 2, cy = H / 2;
  int R = 0;
  // Unusable or huge radii become 4096, and the lower bound of 3 also keeps the divisor d below
  // from being zero.
  if (!TruncChecked(radius / scale + 1, R) || R > 4096) R = 4096;
  if (R < 3) R = 3;
  image.Fill(background);
  // The brightest point sits a fifth of the radius up and left of the centre, and colour fades
  // with distance from it.
  const int hx = cx - R / 5, hy = cy - R / 5;
  const int d = R + R / 5;
  const int channel[3] = {r, g, b};
  int k[3];
  // Integer division, so the fade is coarse: with R = 50, d is 60 and a channel of 255 loses 4 per
  // pixel, while a channel of 50 loses nothing and stays flat.
  for (int ch = 0; ch < 3; ++ch) k[ch] = channel[ch] / d;
  // The disc is first painted in a colour that differs from the background, and the loop then
  // shades just the pixels holding it. This lets the ellipse routine decide the ball's edge.
  const gfx::Color mask = background == gfx::Rgb(255, 0, 0) ? gfx::Rgb(0, 0, 255) : gfx::Rgb(255, 0, 0);
  gfx::Canvas& c = image.Canvas();
  c.pen.color = mask;
  c.pen.width = 1;
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.mode = gfx::PenMode::Copy;
  c.brush.color = mask;
  c.brush.style = gfx::BrushStyle::Solid;
  c.Ellipse(cx - R, cy - R, cx + R, cy + R);
  c.Flush();
  // Clipping to the image keeps coordinates valid and bounds the work even for a radius of 4096.
  for (int y = std::max(0, cy - R); y <= std::min(H - 1, cy + R); ++y) {
    for (int x = std::max(0, cx - R); x <= std::min(W - 1, cx + R); ++x) {
      if (image.Pixel(x, y) != mask) continue;
      const double dist = std::sqrt(double(x - hx) * (x - hx) + double(y - hy) * (y - hy));
      int out[3];
      for (int ch = 0; ch < 3; ++ch) {
        int v = text::TruncToInt(channel[ch] - k[ch] * dist);
        if (v <= 0) v = 0;
        // The lift of 50 keeps every ball channel within 50 to 255, so the dark side never reaches
        // black.
        v += 50;
        out[ch] = v > 255 ? 255 : v;
      }
      image.SetPixel(x, y, gfx::Rgb(out[0], out[1], out[2]));
    }
  }
}

int GifPreviewInterval(int first_delay, int speed) {
  const int d = first_delay <= 1 ? 10 : first_delay;
  const int p = std::clamp(speed, 1, 20);
  // A delay of 10 at speed 10 gives 100 ms, at speed 20 it gives 50 ms. Clamping the speed to at
  // least 1 keeps the divisor above zero.
  const int ms = text::TruncToInt(d * 10 / (p * 0.1));
  return std::max(ms, 10);
}

ChosenPicture DecodeObjectPicture(const ChosenPictureFile& file) {
  ChosenPicture out;
  const std::vector<uint8_t>& bytes = file.bytes;
  if (file.type == gfx::PictureType::Gif) {
    auto gif = std::make_unique<gfx::GifImage>();
    // The first frame is inspected only after loading succeeded and a frame exists. On failure the
    // type stays Unknown and only the error is filled.
    if (gif->LoadFromBytes(bytes) && gif->FrameCount() > 0 && !gif->Frame(0).Empty()) {
      out.bitmap = gif->Frame(0);
      out.gif = std::move(gif);
      out.type = file.type;
      return out;
    }
    out.error = UndecodedPictureWords(file.type);
    return out;
  }
  DecodedStill still = DecodeChosenStill(file);
  if (!still.bitmap) {
    out.error = std::move(still.refusal);
    return out;
  }
  out.bitmap = std::move(*still.bitmap);
  out.type = file.type;
  return out;
}

// ---- the scene picture ---------------------------------------------------------

int PicturePixels(double metres, double scale, double zoom) {
  int v = 0;
  // Truncated without the 0.5 used for positions: 0.99 m at scale 0.1 and zoom 1 is 9 pixels.
  return TruncChecked(metres / scale * zoom, v) ? v : 0;
}

PictureRect CentredRect(int width, int height) {
  // The odd pixel goes to the right and bottom, so the size is preserved: a width of 7 spans -3 to
  // 4.
  return {-(width / 2), -(height / 2), width - width / 2, height - height / 2};
}

TextureReader ProgramTextures(const std::string& program_folder) {
  // The folder is captured by value, so the reader may outlive the argument. A bitmap that loads
  // but is empty counts as unreadable.
  return [program_folder](const std::string& stored) -> std::optional<gfx::Bitmap> {
    gfx::Bitmap b;
    if (!b.LoadFromFile(program_folder + io::FromStoredPath(stored)) || b.Empty()) return std::nullopt;
    return b;
  };
}

namespace {

// Bounds each side of a made picture, since sizes come from typed dimensions and the zoom;
// negative sizes become 0.
int Side(int v) { return std::clamp(v, 0, kMaxMadePictureSide); }

void FillWhite(gfx::Bitmap& b, std::initializer_list<gfx::Point> corners) {
  gfx::Canvas& c = b.Canvas();
  c.brush.color = gfx::clWhite;
  c.brush.style = gfx::BrushStyle::Solid;
  c.FillRegion(gfx::Region::FromPolygon({corners.begin(), corners.size()}));
}

// The texture's top-left part over a bitmap of w x h (kept: its transparency).
void CutTexture(gfx::Bitmap& target, const gfx::Bitmap& texture, int w, int h) {
  target.SetSize(w, h);
  gfx::Canvas& c = target.Canvas();
  gfx::Bitmap tex = texture;
  c.CopyRect({0, 0, w, h}, tex.Canvas(), {0, 0, w, h});
}

}  // namespace

// Three outcomes: nullopt when a needed texture is unreadable, a result with change false when the
// object keeps its picture, and change true when the result is to be applied. The object itself is
// only read.
std::optional<ScenePicture> MakeScenePicture(const S_OBJ& o, const S_OBJ* carrier, const gfx::Bitmap& current,
                                             const ExperimentSettings& s, const ScenePictureInputs& in,
                                             const TextureReader& textures) {
  ScenePicture p;
  const double zoom = s.zoom;
  auto px = [&](double v) { return PicturePixels(v, s.scale, zoom); };
  switch (o.kind) {
    case kBall: {
      p.change = true;
      // All three are needed; with the picture page open but no picture loaded, the ball falls
      // through to the shaded version.
      if (in.picture_page && !in.picture_file.empty() && in.preview_bitmap) {
        p.use_picture = 1;
        p.set_file = true;
        p.picture_file = in.picture_file;
        p.rect = in.rect;
        p.set_key = true;
        p.key_color = static_cast<int>(in.key_color);
        p.pic_transparent = in.pic_transparent;
        if (in.preview_gif && in.preview_gif->FrameCount() > 0) {
          p.replace_gif = true;
          // The frames are copied, so the object's animation does not depend on the dialog's
          // preview.
          p.gif = std::make_unique<gfx::GifImage>(*in.preview_gif);
          p.bitmap = in.preview_gif->Frame(0);
          p.bitmap.transparent = in.pic_transparent != 0;
        } else {
          p.bitmap = *in.preview_bitmap;
          p.bitmap.transparent = in.pic_transparent == 1;
          // A still picture leaves no animation of an earlier one behind.
          p.replace_gif = true;
        }
        p.bitmap.transparent_color = in.key_color;
        return p;
      }
      // The shaded ball of the preview, at the picture scale.
      const int r = PixelRadius(o.r, s.scale);
      int side = 0;
      // One pixel of margin on each side of the diameter, then the zoom: r = 10 at zoom 1.5 gives
      // 22 x 1.5 = 33. The copy below stretches the same 22-pixel square from the preview's
      // centre.
      if (!TruncChecked((2.0 * r + 2) * zoom, side)) side = 2 * r + 2;
      side = Side(side);
      p.bitmap = gfx::Bitmap(side, side);
      p.bitmap.Fill(gfx::clBlack);
      if (in.ball_preview && !in.ball_preview->Empty()) {
        gfx::Bitmap ball = *in.ball_preview;
        const int w1 = ball.Width(), h1 = ball.Height();
        p.bitmap.Canvas().CopyRect({0, 0, side, side}, ball.Canvas(),
                                   {w1 / 2 - r - 1, h1 / 2 - r - 1, w1 / 2 + r + 1, h1 / 2 + r + 1});
      }
      p.bitmap.transparent = true;
      // The corners around the ball vanish only where the preview was drawn over this same
      // background colour.
      p.bitmap.transparent_color = static_cast<gfx::Color>(s.back_color);
      p.set_key = true;
      p.key_color = s.back_color;
      p.pic_transparent = 1;
      p.set_file = true;
      p.picture_file.clear();
      p.use_picture = 0;
      p.rect = {-r, -r, r, r};
      return p;
    }
    case kSlider: {
      const auto texture = textures(kSliderTexture);
      if (!texture) return std::nullopt;
      if (!carrier) return p;  // keeps its picture
      // Starting from the current bitmap carries its transparency settings over; the pixels are
      // redrawn below.
      p.bitmap = current;
      if (carrier->kind == kPlate) {
        const int W = Side(px(o.width)), H = Side(px(o.height));
        CutTexture(p.bitmap, *texture, W, H);
        p.rect = CentredRect(W, H);
      } else if (carrier->kind == kSlope) {
        if (o.side != 0 && o.side != 1) return p;
        const double a = (o.side == 0 ? o.left_deg : o.right_deg) * kPi / 180;
        const double w = o.width, h = o.height;
        // The box around the tilted rectangle. For 41 x 21 pixels at 30 degrees, W is 35.5 + 10.5
        // = 46 and H is 20.5 + 18.2 = 38 after truncation.
        const int W = Side(px(w * std::cos(a) + h * std::sin(a)));
        const int H = Side(px(w * std::sin(a) + h * std::cos(a)));
        p.bitmap.SetSize(W, H);
        p.bitmap.Canvas().Draw(0, 0, *texture);
        const int wc = px(w * std::cos(a)), ws = px(w * std::sin(a));
        const int hs = px(h * std::sin(a)), hc = px(h * std::cos(a));
        // Four white triangles cut the box down to the tilted slider. On side 0 the remaining top
        // edge runs from (0, ws) up to (wc, 0); side 1 is its mirror image. White is then made the
        // transparent colour.
        if (o.side == 0) {
          FillWhite(p.bitmap, {{0, 0}, {wc, 0}, {0, ws}});
          FillWhite(p.bitmap, {{0, ws}, {0, H}, {hs, H}});
          FillWhite(p.bitmap, {{hs, H}, {W, H}, {W, hc}});
          FillWhite(p.bitmap, {{wc, 0}, {W, 0}, {W, hc}});
        } else {
          FillWhite(p.bitmap, {{0, 0}, {hs, 0}, {0, hc}});
          FillWhite(p.bitmap, {{0, hc}, {0, H}, {wc, H}});
          FillWhite(p.bitmap, {{wc, H}, {W, H}, {W, ws}});
          FillWhite(p.bitmap, {{hs, 0}, {W, 0}, {W, ws}});
        }
        p.bitmap.transparent = true;
        p.bitmap.transparent_color = gfx::clWhite;
        p.rect = CentredRect(W, H);
      } else {
        return p;
      }
      // Reached only once the picture is complete. The file name and key flags stay unset, so
      // applying leaves those fields of the object alone.
      p.change = true;
      p.use_picture = 1;
      return p;
    }
    case kPlate: {
      const auto texture = textures(kPlateTexture);
      if (!texture) return std::nullopt;
      p.bitmap = current;
      const int W = Side(px(o.width)), H = Side(px(o.height));
      CutTexture(p.bitmap, *texture, W, H);
      p.rect = CentredRect(W, H);
      p.change = true;
      p.use_picture = 1;
      return p;
    }
    case kSlope: {
      const auto texture = textures(kPlateTexture);
      if (!texture) return std::nullopt;
      p.bitmap = current;
      const int W = Side(px(o.width)), H = Side(px(o.height));
      p.bitmap.SetSize(W, H);
      p.bitmap.Canvas().Draw(0, 0, *texture);
      // The filled corner is the one the slope's face cuts away.
      gfx::Point filled[3] = {{0, 0}, {W, 0}, {0, H}};
      // Side 0 keeps the triangle with its right angle at the bottom right, the other side the one
      // with it at the bottom left, matching the faces SeatSliderOnCarrier uses.
      if (o.side != 0) filled[2] = {W, H};
      FillWhite(p.bitmap, {filled[0], filled[1], filled[2]});
      p.bitmap.transparent = true;
      p.bitmap.transparent_color = gfx::clWhite;
      double cx = 0, cy = 0;
      // Reflecting the filled corners through the box's centre yields the corners that remain. For
      // W = 90, H = 60 and side 0 their centroid is (60, 40), so the rectangle becomes -60, -40,
      // 30, 20 and the object's position falls on the centroid.
      TriangleCentroid(W - filled[0].x, H - filled[0].y, W - filled[1].x, H - filled[1].y, W - filled[2].x,
                       H - filled[2].y, cx, cy);
      p.rect = {-text::TruncToInt(cx), -text::TruncToInt(cy), text::TruncToInt(W - cx), text::TruncToInt(H - cy)};
      p.change = true;
      p.use_picture = 1;
      return p;
    }
    default:
      return p;
  }
}

void ApplyScenePicture(ScenePicture&& p, S_OBJ& o, gfx::Bitmap& bitmap, std::unique_ptr<gfx::GifImage>& gif) {
  if (!p.change) return;
  bitmap = std::move(p.bitmap);
  // A null gif with replace_gif set clears the old animation. The fields written next do not use
  // the moved bitmap or frames.
  if (p.replace_gif) gif = std::move(p.gif);
  ApplyScenePictureFields(p, o);
}

void ApplyScenePictureFields(const ScenePicture& p, S_OBJ& o) {
  if (!p.change) return;
  o.has_picture = p.use_picture;
  // An empty name is written too, which is how a shaded ball drops its earlier picture file.
  if (p.set_file) o.picture_file = p.picture_file;
  o.pic_left = p.rect.left;
  o.pic_top = p.rect.top;
  o.pic_right = p.rect.right;
  o.pic_bottom = p.rect.bottom;
  if (p.set_key) {
    o.pic_back_color = p.key_color;
    o.transparent = p.pic_transparent;
  }
}

}  // namespace mech
