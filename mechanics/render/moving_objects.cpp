// Moving objects: design-time drawing, the shaded ball picture, the pictures
// of run frames and the selection marks.
#include <cmath>
#include <cstdlib>

#include "mechanics/render/scene_transform.h"
#include "mechanics/render/scene_view.h"
#include "platform/gfx/raster.h"

namespace mech {

namespace {
bool NearOne(double zoom) { return std::fabs(zoom - 1) < 0.1; }
}  // namespace

// A picture drawn smaller than it is would have every frame pick its pixels
// out of the whole picture, a few nanoseconds each and a cache miss apart;
// it is drawn instead from a copy stretched once to the drawn size, the
// same plain way (each pixel the picture's pixel at the same place), so the
// frame shows the same pixels. The copy is made again only when the picture
// or the size changes (a zoom, a new picture, the next frame of an animated
// one). A copy is never larger than the picture nor than the scene; a
// picture drawn larger than it is costs a frame only the pixels it shows.
void SceneRenderer::StretchObjectPicture(int i, const gfx::Rect& r, const gfx::Bitmap& b) {
  gfx::Canvas& c = BackCanvas();
  const int64_t w = int64_t{r.right} - r.left, h = int64_t{r.bottom} - r.top;
  const bool smaller =
      w > 0 && h > 0 && w <= b.Width() && h <= b.Height() && w * h < int64_t{b.Width()} * b.Height();
  if (!smaller || w * h > int64_t{SceneWidth()} * SceneHeight() || gfx::PaintingOff()) {
    c.StretchDraw(r, b);
    return;
  }
  RenderSurfaces::StretchedPicture& copy = surfaces_.obj_stretched[size_t(i)];
  const int64_t key = b.ContentKey();
  if (copy.source != key || copy.bitmap.Width() != w || copy.bitmap.Height() != h) {
    gfx::Bitmap whole = b;  // shares the pixels; the key colour is copied too
    whole.transparent = false;
    copy.bitmap = gfx::Bitmap();
    copy.bitmap.SetPixelFormat(b.PixelFormat());
    copy.bitmap.SetSize(static_cast<int>(w), static_cast<int>(h));
    copy.bitmap.Canvas().StretchDraw({0, 0, static_cast<int>(w), static_cast<int>(h)}, whole);
    copy.source = key;
    surfaces_.stretched_pixels += static_cast<uint64_t>(w * h);
  }
  // The picture's own key colour, not the copy's bottom-left pixel.
  copy.bitmap.transparent = b.transparent;
  copy.bitmap.transparent_color = b.TransparentKey();
  c.Draw(r.left, r.top, copy.bitmap);
}

// The copies of slots no object holds any more (deleted, or another
// experiment opened) are let go rather than kept until the slot is used again.
void SceneRenderer::ReleaseStretchedPictures(int count) {
  for (int i = count; i < kMaxMovingObjects; ++i) {
    RenderSurfaces::StretchedPicture& copy = surfaces_.obj_stretched[size_t(i)];
    if (copy.bitmap.Empty()) continue;
    copy.bitmap = gfx::Bitmap();
    copy.source = 0;
  }
}

void SceneRenderer::SelectionMark(int i, int X, int Y) {
  if (!Selected(kMovingObject, i)) return;
  const S_OBJ& o = model_.objects[i];
  const ExperimentSettings& s = model_.settings;
  gfx::Canvas& c = BackCanvas();
  const double z = s.zoom;
  c.pen.color = HighlightColor(s);
  c.brush.style = gfx::BrushStyle::Clear;
  switch (o.kind) {
    case kBall:
      c.Ellipse(X - Clip(o.pixel_r), Y - Clip(o.pixel_r), X + Clip(o.pixel_r), Y + Clip(o.pixel_r));
      break;
    case kPlate: {
      int l = Trunc(X + Clip(o.pic_left) / z), t = Trunc(Y + Clip(o.pic_top) / z);
      int r = Trunc(X + Clip(o.pic_right) / z), b = Trunc(Y + Clip(o.pic_bottom) / z);
      c.Rectangle(l, t, r, b);
      DrawCornerHandles(c, l, t, r, b);
      break;
    }
    case kSlope: {
      gfx::Point p[3] = {{X + Clip(o.pic_left), Y + Clip(o.pic_bottom)},
                         {X + Clip(o.pic_right), Y + Clip(o.pic_bottom)},
                         {o.side == 0 ? X + Clip(o.pic_right) : X + Clip(o.pic_left), Y + Clip(o.pic_top)}};
      c.Polygon(p);
      for (const gfx::Point& q : p) DrawHandle(c, q.x, q.y);
      break;
    }
    case kSlider: {
      const S_OBJ& sup = model_.objects[o.support];
      double l = X + Clip(o.pic_left) / z, t = Y + Clip(o.pic_top) / z;
      double rr = X + Clip(o.pic_right) / z, bb = Y + Clip(o.pic_bottom) / z;
      if (sup.kind == kPlate) {
        c.Rectangle(Trunc(l - 1), Trunc(t - 1), Trunc(rr + 1), Trunc(bb + 1));
      } else if (o.side == 0 || o.side == 1) {
        double w = o.width / s.scale, h = o.height / s.scale;
        double a = (o.side == 0 ? o.left_deg : o.right_deg) * M_PI / 180.0;
        double sa = std::sin(a), ca = std::cos(a);
        gfx::Point p[4];
        if (o.side == 0) {
          p[0] = {Trunc(l), Trunc(t + w * sa)};
          p[1] = {Trunc(l + w * ca), Trunc(t)};
          p[2] = {Trunc(rr), Trunc(t + h * ca)};
          p[3] = {Trunc(l + h * sa), Trunc(bb)};
        } else {
          p[0] = {Trunc(l), Trunc(t + w * ca)};
          p[1] = {Trunc(l + w * sa), Trunc(t)};
          p[2] = {Trunc(rr), Trunc(t + h * sa)};
          p[3] = {Trunc(l + h * ca), Trunc(bb)};
        }
        c.Polygon(p);
      } else {
        // A face side other than left or right: the bounding rectangle.
        c.Rectangle(Trunc(l), Trunc(t), Trunc(rr), Trunc(bb));
      }
      break;
    }
    default:
      break;
  }
}

void SceneRenderer::Draw_obj() {
  const ExperimentSettings& s = model_.settings;
  gfx::Canvas& c = BackCanvas();
  PenStyleGuard guard(c);
  const double z = s.zoom;
  auto place = [&](int i) {
    S_OBJ& o = model_.objects[i];
    o.screen_x = ObjX(s, o.x0);
    o.screen_y = ObjY(s, o.y0);
    o.x = o.x0;
    o.y = o.y0;
  };
  auto centred = [&](const gfx::Bitmap& b, int X, int Y) {
    return gfx::Rect{Trunc(X - (b.Width() / 2) / z), Trunc(Y - (b.Height() / 2) / z),
                     Trunc(X + (b.Width() / 2) / z), Trunc(Y + (b.Height() / 2) / z)};
  };
  const int count = model_.MovingObjectCount();
  ReleaseStretchedPictures(count);

  // Plates and slopes first, so that balls and sliders lie on top of them.
  for (int i = 0; i < count; ++i) {
    S_OBJ& o = model_.objects[i];
    if (o.visible == 0 || o.kind == kBall || o.kind == kSlider) continue;
    place(i);
    gfx::Bitmap& b = surfaces_.obj_bitmap[i];
    const int X = Clip(o.screen_x), Y = Clip(o.screen_y), W = b.Width(), H = b.Height();
    if (o.kind == kSlope) {
      b.transparent_color = gfx::clWhite;
      b.transparent = true;
      double cx, cy;
      if (o.side == 0)
        TriangleCentroid(W, H, 0, H, W, 0, cx, cy);
      else
        TriangleCentroid(W, H, 0, H, 0, 0, cx, cy);
      o.pic_left = Trunc(-cx / z);
      o.pic_top = Trunc(-cy / z);
      o.pic_right = Trunc((W - cx) / z);
      o.pic_bottom = Trunc((H - cy) / z);
    }
    if (NearOne(z))
      c.Draw(X + Clip(o.pic_left), Y + Clip(o.pic_top), b);
    else if (o.kind == kSlope)
      StretchObjectPicture(
          i, {X + Clip(o.pic_left), Y + Clip(o.pic_top), X + Clip(o.pic_right), Y + Clip(o.pic_bottom)}, b);
    else
      StretchObjectPicture(i, centred(b, X, Y), b);
    SelectionMark(i, X, Y);
  }
  for (int i = 0; i < count; ++i) {
    S_OBJ& o = model_.objects[i];
    if (o.visible == 0 || o.kind == kSlider || o.kind == kPlate || o.kind == kSlope) continue;
    place(i);
    const gfx::Bitmap& b = surfaces_.obj_bitmap[i];
    if (NearOne(z))
      c.Draw(Clip(o.screen_x) + Clip(o.pic_left), Clip(o.screen_y) + Clip(o.pic_top), b);
    else
      StretchObjectPicture(i, centred(b, Clip(o.screen_x), Clip(o.screen_y)), b);
    SelectionMark(i, Clip(o.screen_x), Clip(o.screen_y));
  }
  for (int i = 0; i < count; ++i) {
    S_OBJ& o = model_.objects[i];
    if (o.visible == 0 || o.kind != kSlider) continue;
    if (o.support < 0 || o.support >= kMaxMovingObjects) continue;
    const int support_kind = model_.objects[o.support].kind;
    if (support_kind != kPlate && support_kind != kSlope) continue;
    host_.SeatSlider(model_, i);
    place(i);
    const gfx::Bitmap& b = surfaces_.obj_bitmap[i];
    const int X = Clip(o.screen_x), Y = Clip(o.screen_y);
    if (NearOne(z)) {
      c.Draw(X + Clip(o.pic_left), Y + Clip(o.pic_top), b);
    } else if (support_kind == kPlate) {
      int a = (b.Width() + 1) / 2, bb = (b.Height() + 1) / 2;
      StretchObjectPicture(
          i, {Trunc(X - a / z - 1), Trunc(Y - bb / z + 1), Trunc(X + a / z - 1), Trunc(Y + bb / z + 1)}, b);
    } else {
      StretchObjectPicture(i, centred(b, X, Y), b);
    }
    SelectionMark(i, X, Y);
  }
}

void DrawBallPicture(const Model& model, int i, gfx::Bitmap& b) {
  const S_OBJ& o = model.objects[i];
  int R = Trunc(o.r / model.settings.scale + 1);
  if (R < 3) R = 3;
  // A ball larger than any scene (a scale of 0 from a file, say) is drawn
  // no larger than 2048 pixels across.
  if (R > 1024) R = 1024;
  b.SetSize(2 * R, 2 * R);
  b.Fill(gfx::clBlack);
  gfx::Canvas& c = b.Canvas();
  c.pen.mode = gfx::PenMode::Copy;
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.width = 1;
  c.brush.style = gfx::BrushStyle::Solid;
  c.brush.color = gfx::Rgb(10, 10, 10);
  c.pen.color = gfx::Rgb(100, 100, 100);
  c.Ellipse(0, 0, 2 * R, 2 * R);
  const int s = R / 5, hx = R - s, D = R + s;
  const int channel[3] = {o.red, o.green, o.blue};
  int k[3];
  for (int ch = 0; ch < 3; ++ch) k[ch] = channel[ch] / D;
  c.Flush();
  // Row by row: a ball up to 2048 pixels across has four million pixels, and
  // an experiment may open fifty of them.
  const int bits = b.PixelFormat();
  for (int py = 0; py < 2 * R; ++py) {
    uint8_t* row = b.ScanLine(py);
    for (int px = 0; px < 2 * R; ++px) {
      if (gfx::raster::ReadPixel(row, bits, px) == gfx::clBlack) continue;
      double d = std::sqrt(double(px - hx) * (px - hx) + double(py - hx) * (py - hx));
      int out[3];
      for (int ch = 0; ch < 3; ++ch) {
        int v = Trunc(channel[ch] - k[ch] * d);
        if (v <= 0) v = 0;
        v += 48;
        out[ch] = v > 255 ? 255 : v;
      }
      gfx::raster::WritePixel(row, bits, px, gfx::Rgb(out[0], out[1], out[2]));
    }
  }
}

void SceneRenderer::Draw_obj_d() {
  gfx::Canvas& c = BackCanvas();
  c.pen.color = gfx::clWhite;
  for (int i = 0; i < kMaxMovingObjects && model_.objects[i].kind != 0; ++i) {
    const S_OBJ& o = model_.objects[i];
    if (o.visible == 0 || (o.vx0 == 0 && o.vy0 == 0)) continue;
    const int X = Clip(o.screen_x), Y = Clip(o.screen_y), r = Clip(o.pixel_r);
    if (o.vx0 == 0) {
      int sgn = o.vy0 > 0 ? -1 : 1;
      Line(c, X, Y, X, Y + sgn * (r + 50));
      Line(c, X, Y + sgn * (r + 50), X - 4, Y + sgn * (r + 35));
      Line(c, X, Y + sgn * (r + 50), X + 4, Y + sgn * (r + 35));
    } else if (o.vy0 == 0) {
      int sgn = o.vx0 > 0 ? 1 : -1;
      Line(c, X, Y, X + sgn * (r + 50), Y);
      Line(c, X + sgn * (r + 50), Y, X + sgn * (r + 35), Y + 4);
      Line(c, X + sgn * (r + 50), Y, X + sgn * (r + 35), Y - 4);
    } else {
      double th = std::atan(o.vy0 / o.vx0) + (o.vx0 < 0 ? M_PI : 0.0);
      int ex = Trunc(X + (r + 50) * std::cos(th)), ey = Trunc(Y - (r + 50) * std::sin(th));
      const double a20 = 20 * M_PI / 180;
      Line(c, X, Y, ex, ey);
      Line(c, ex, ey, Trunc(ex - 15 * std::cos(th + a20)), Trunc(ey + 15 * std::sin(th + a20)));
      Line(c, ex, ey, Trunc(ex - 15 * std::cos(th - a20)), Trunc(ey + 15 * std::sin(th - a20)));
    }
  }
}

void SceneRenderer::DrawObjectPictures() {
  const ExperimentSettings& s = model_.settings;
  gfx::Canvas& c = BackCanvas();
  const int count = model_.MovingObjectCount();
  ReleaseStretchedPictures(count);
  for (int i = 0; i < count; ++i) {
    const S_OBJ& o = model_.objects[i];
    if (o.visible == 0) continue;
    gfx::Bitmap& b = surfaces_.obj_bitmap[i];
    const gfx::GifImage* gif = surfaces_.obj_gif[i].get();
    if (gif && o.gif_mode != 0 && gif->FrameCount() > 1 && PictureFileType(o.picture_file) == "gif") {
      uint32_t now = host_.Clock();
      double d = gif->FirstDelay() * 10.0;
      double e =
          static_cast<double>(static_cast<int64_t>(now) - static_cast<int64_t>(surfaces_.gif_clock[i]));
      if (!(d >= e * o.anim_speed * 0.1)) {
        int& frame = surfaces_.gif_frame[i];
        if (frame >= gif->FrameCount() || frame < 0) frame = 0;
        // The frame shown is let go first: the next is then drawn on its
        // screen rather than on a copy of the whole of it, unless another
        // object (of this scene or of a page's other controls) shows it.
        // So a frame that cannot be composed (no memory for a screen) leaves
        // the object without a picture until one can: keeping the last frame
        // through the composing would hold its screen, and every frame would
        // then be drawn on a copy of the whole screen.
        b = gfx::Bitmap();
        b = gif->Frame(frame);
        b.transparent = o.transparent != 0;
        b.transparent_color = static_cast<gfx::Color>(o.pic_back_color);
        ++frame;
        surfaces_.gif_clock[i] = now;
      }
    }
    const ObjectPicturePlace at = ObjectPictureRect(s, o, b, Clip(o.screen_x), Clip(o.screen_y));
    if (!at.drawn) continue;
    if (at.unscaled)
      c.Draw(at.rect.left, at.rect.top, b);
    else
      StretchObjectPicture(i, at.rect, b);
  }
}

ObjectPicturePlace ObjectPictureRect(const ExperimentSettings& s, const S_OBJ& o, const gfx::Bitmap& b, int X,
                                     int Y) {
  const double z = s.zoom;
  const int W = b.Width(), H = b.Height();
  if (NearOne(z)) {
    const int left = X + Clip(o.pic_left), top = Y + Clip(o.pic_top);
    return {{left, top, left + W, top + H}, true, true};
  }
  switch (o.kind) {
    case kBall:
    case kPlate:
      return {
          {Trunc(X - (W / 2) / z), Trunc(Y - (H / 2) / z), Trunc(X + (W / 2) / z), Trunc(Y + (H / 2) / z)},
          false,
          true};
    case kSlider: {
      const int a = (W + 1) / 2, bb = (H + 1) / 2;
      return {{Trunc(X - a / z - 1), Trunc(Y - bb / z + 1), Trunc(X + a / z - 1), Trunc(Y + bb / z + 1)},
              false,
              true};
    }
    case kSlope:
      return {{X + Clip(o.pic_left), Y + Clip(o.pic_top), X + Clip(o.pic_right), Y + Clip(o.pic_bottom)},
              false,
              true};
    default:
      return {{}, false, false};
  }
}

}  // namespace mech
