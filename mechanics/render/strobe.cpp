#include "mechanics/render/strobe.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "mechanics/render/force_groups.h"
#include "mechanics/render/scene_transform.h"
#include "platform/text/number.h"

namespace mech {

namespace {

// The picture's weight in a strobe image.
constexpr double kStrobeOpacity = 0.55;

uint8_t BlendChannel(double factor, int under, int picture) {
  const double v = std::trunc((1 - factor) * under + factor * picture);
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

int TouMing(int dx, int dy, double factor, gfx::Bitmap& picture, gfx::Bitmap& under) {
  picture.SetPixelFormat(32);
  under.SetPixelFormat(32);
  if (!std::isfinite(factor)) return 0;
  const gfx::Color key = picture.TransparentKey();
  const int kr = gfx::GetR(key), kg = gfx::GetG(key), kb = gfx::GetB(key);
  const int uw = under.Width(), uh = under.Height();
  for (int r = 0; r < picture.Height(); ++r) {
    if (r + dy < 0 || r + dy >= uh) continue;
    uint8_t* p = picture.ScanLine(r);
    const uint8_t* u = under.ScanLine(r + dy);
    for (int i = 0; i < picture.Width(); ++i, p += 4) {
      if (i + dx < 0 || i + dx >= uw) continue;
      if (picture.transparent && p[2] == kr && p[1] == kg && p[0] == kb) continue;
      const uint8_t* q = u + (i + dx) * 4;
      for (int ch = 0; ch < 3; ++ch) p[ch] = BlendChannel(factor, q[ch], p[ch]);
    }
  }
  return 0;
}

namespace {

// The two products of the strobe's blend for every channel value: the blend
// of under u and picture p is trunc(kUnder[u] + kPicture[p]), each product
// rounded as the blend rounds it.
struct BlendProducts {
  double under[256], picture[256];
};

const BlendProducts& StrobeProducts() {
  static const BlendProducts products = [] {
    BlendProducts b{};
    const double under_weight = 1 - kStrobeOpacity;
    for (int v = 0; v < 256; ++v) {
      b.under[v] = under_weight * v;
      b.picture[v] = kStrobeOpacity * v;
    }
    return b;
  }();
  return products;
}

// Blue, green and red of pixel x of a row of B bytes a pixel (2: red 5,
// green 6, blue 5 bits, little-endian, widened as the bitmaps widen them).
template <int B>
void ReadBgr(const uint8_t* row, int64_t x, uint8_t* bgr) {
  if constexpr (B == 2) {
    const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
    bgr[0] = static_cast<uint8_t>((v & 0x1F) << 3);
    bgr[1] = static_cast<uint8_t>((v & 0x7E0) >> 3);
    bgr[2] = static_cast<uint8_t>((v >> 11) << 3);
  } else {
    const uint8_t* q = row + B * x;
    bgr[0] = q[0];
    bgr[1] = q[1];
    bgr[2] = q[2];
  }
}

// Pixel x of a row of B bytes a pixel as storing the colour would leave it.
template <int B>
void PixelBytes(const uint8_t* bgr, uint8_t* out) {
  if constexpr (B == 2) {
    const unsigned v = ((bgr[2] >> 3) << 11) | ((bgr[1] >> 2) << 5) | (bgr[0] >> 3);
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
  } else {
    out[0] = bgr[0];
    out[1] = bgr[1];
    out[2] = bgr[2];
  }
}

// Where the picture lands on the layer, which of its pixels each drawn pixel
// shows and what lies under each.
struct StampPlace {
  int left, top;             // the drawn picture's top-left pixel on the layer
  int64_t c0, c1;            // drawn columns [c0, c1) and
  int64_t r0, r1;            // rows [r0, r1) land inside the layer's clip
  std::vector<int> under_x;  // per landing column, the layer column under it; -1: its own pixel
  std::vector<int> pic_x;    // per landing column, the picture's column drawn there
  std::vector<int> pic_y;    // per landing row, the picture's row drawn there
  std::vector<int> under_y;  // per landing row, the layer row under it; -1: its own pixel
};

// Drawn index i of n picked from a picture side of `side` pixels, as the
// canvas stretches it (nearest pixel; mirrored when the drawn side runs
// backwards).
int PicturePixel(int64_t i, int64_t n, int64_t side, bool mirrored) {
  const int64_t k = (2 * i + 1) * side / (2 * n);
  return static_cast<int>(mirrored ? side - 1 - k : k);
}

// The picture drawn into `drawn` (its own size, or stretched to another) as
// the frame draws it, and under it the copy of the layer that the blend
// takes, from a rectangle one pixel narrower or lower when the drawn side is
// odd, stretched over it. Only what lands inside the layer's clip.
StampPlace PlaceStamp(const gfx::Bitmap& picture, const gfx::Rect& drawn, const gfx::Bitmap& layer,
                      const gfx::Rect& clip) {
  const int64_t dw = int64_t{drawn.right} - drawn.left, dh = int64_t{drawn.bottom} - drawn.top;
  const int64_t w = std::abs(dw), h = std::abs(dh);
  const int left = std::min(drawn.left, drawn.right), top = std::min(drawn.top, drawn.bottom);
  StampPlace at{left,
                top,
                std::max<int64_t>(0, int64_t{clip.left} - left),
                std::min<int64_t>(w, int64_t{clip.right} - left),
                std::max<int64_t>(0, int64_t{clip.top} - top),
                std::min<int64_t>(h, int64_t{clip.bottom} - top),
                {},
                {},
                {},
                {}};
  if (at.c0 >= at.c1 || at.r0 >= at.r1) return at;
  const int64_t sw = 2 * (w / 2), sh = 2 * (h / 2);
  for (int64_t c = at.c0; c < at.c1; ++c) {
    const int64_t sx = sw == 0 ? -1 : left + (2 * c + 1) * sw / (2 * w);
    at.under_x.push_back(sx >= 0 && sx < layer.Width() ? int(sx) : -1);
    at.pic_x.push_back(PicturePixel(c, w, picture.Width(), dw < 0));
  }
  for (int64_t r = at.r0; r < at.r1; ++r) {
    const int64_t sy = sh == 0 ? -1 : top + (2 * r + 1) * sh / (2 * h);
    at.under_y.push_back(sy >= 0 && sy < layer.Height() ? int(sy) : -1);
    at.pic_y.push_back(PicturePixel(r, h, picture.Height(), dh < 0));
  }
  return at;
}

// Drawn columns [c_begin, c_end) of picture row `pic` onto layer row y,
// with `under` the layer row the copy under them came from (nullptr: the
// picture's own pixels). Right to left, so that a pixel read is never one
// this stamp has written (the copy under a pixel lies at or left of it).
// The layer columns changed widen [changed_lo, changed_hi).
template <int PB, int LB>
uint64_t StampRow(const StampPlace& at, const uint8_t* pic, const uint8_t* under, gfx::Bitmap& layer, int y,
                  int64_t c_begin, int64_t c_end, bool keyed, const uint8_t* key, int& changed_lo,
                  int& changed_hi) {
  const BlendProducts& w = StrobeProducts();
  // Both products lie in [0, 140.25], so their sum truncates into a byte.
  auto blend = [&w](int u, int p) {
    return static_cast<uint8_t>(static_cast<int>(w.under[u] + w.picture[p]));
  };
  const uint8_t* cur = static_cast<const gfx::Bitmap&>(layer).ScanLine(y);
  uint8_t* out = nullptr;
  uint64_t blended = 0;
  for (int64_t c = c_end - 1; c >= c_begin; --c) {
    const size_t k = size_t(c - at.c0);
    const int pc = at.pic_x[k];
    uint8_t p[3], u[3], v[3];
    ReadBgr<PB>(pic, pc, p);
    if (keyed && p[0] == key[0] && p[1] == key[1] && p[2] == key[2]) continue;
    ++blended;
    const int ux = at.under_x[k];
    if (under && ux >= 0) {
      ReadBgr<LB>(under, ux, u);
      if constexpr (PB == 2) {
        // The copy under a 16-bit picture holds the layer's colours as 16 bits do.
        u[0] &= 0xF8;
        u[1] &= 0xFC;
        u[2] &= 0xF8;
      }
    } else {
      std::copy(p, p + 3, u);
    }
    v[0] = blend(u[0], p[0]);
    v[1] = blend(u[1], p[1]);
    v[2] = blend(u[2], p[2]);
    // A blend that comes out as the key colour is left out like the key.
    if (keyed && v[0] == key[0] && v[1] == key[1] && v[2] == key[2]) continue;
    uint8_t bytes[4];
    PixelBytes<LB>(v, bytes);
    // A 32-bit picture drawn whole gives the layer its fourth byte too.
    const bool fourth = LB == 4 && PB == 4 && !keyed;
    if (fourth) bytes[3] = pic[4 * pc + 3];
    const int x = static_cast<int>(at.left + c);
    const uint8_t* q = cur + LB * x;
    bool same = q[0] == bytes[0] && q[1] == bytes[1];
    if constexpr (LB > 2) same = same && q[2] == bytes[2];
    if (fourth) same = same && q[3] == bytes[3];
    if (same) continue;
    if (!out) out = layer.ScanLine(y);
    uint8_t* o = out + LB * x;
    o[0] = bytes[0];
    o[1] = bytes[1];
    if constexpr (LB > 2) o[2] = bytes[2];
    if (fourth) o[3] = bytes[3];
    changed_lo = std::min(changed_lo, x);
    changed_hi = std::max(changed_hi, x + 1);
  }
  return blended;
}

template <int PB, int LB>
uint64_t StampRows(const StampPlace& at, const gfx::Bitmap& picture, gfx::Bitmap& layer, const RowHulls* only,
                   RowHulls& changed) {
  const gfx::Color key_colour = picture.TransparentKey();
  const uint8_t key[3] = {uint8_t(gfx::GetB(key_colour)), uint8_t(gfx::GetG(key_colour)),
                          uint8_t(gfx::GetR(key_colour))};
  const bool keyed = picture.transparent;
  const gfx::Bitmap& view = layer;  // reading leaves the layer's content key as it is
  int64_t r0 = at.r0, r1 = at.r1;
  if (only) {
    r0 = std::max<int64_t>(r0, int64_t{only->top} - at.top);
    r1 = std::min<int64_t>(r1, int64_t{only->bottom} - at.top);
  }
  uint64_t blended = 0;
  // Bottom up, for the same reason as right to left within a row.
  for (int64_t r = r1 - 1; r >= r0; --r) {
    const int y = static_cast<int>(at.top + r);
    int64_t c_begin = at.c0, c_end = at.c1;
    if (only) {
      if (only->lo[size_t(y)] >= only->hi[size_t(y)]) continue;
      c_begin = std::max<int64_t>(c_begin, int64_t{only->lo[size_t(y)]} - at.left);
      c_end = std::min<int64_t>(c_end, int64_t{only->hi[size_t(y)]} - at.left);
      if (c_begin >= c_end) continue;
    }
    const int sy = at.under_y[size_t(r - at.r0)];
    const uint8_t* under = sy >= 0 ? view.ScanLine(sy) : nullptr;
    int changed_lo = INT_MAX, changed_hi = INT_MIN;
    blended += StampRow<PB, LB>(at, picture.ScanLine(at.pic_y[size_t(r - at.r0)]), under, layer, y, c_begin,
                                c_end, keyed, key, changed_lo, changed_hi);
    if (changed_lo < changed_hi) changed.Add(y, changed_lo, changed_hi);
  }
  return blended;
}

template <int PB>
uint64_t StampRowsInto(const StampPlace& at, const gfx::Bitmap& picture, gfx::Bitmap& layer,
                       const RowHulls* only, RowHulls& changed) {
  switch (layer.PixelFormat()) {
    case 16:
      return StampRows<PB, 2>(at, picture, layer, only, changed);
    case 24:
      return StampRows<PB, 3>(at, picture, layer, only, changed);
    default:
      return StampRows<PB, 4>(at, picture, layer, only, changed);
  }
}

// Stamps `picture`, drawn as `at` places it, onto `layer` exactly as
// blending that drawn copy over a copy of the layer under it and drawing
// the result (leaving out its key colour) does, but only where the layer's
// clip shows it and, given `only`, on the layer pixels that asks for. Where
// the copy's source lies off the layer the picture is blended with itself.
// Returns the pixels blended; the rows and columns it changed go to
// `changed`.
uint64_t StampInto(const gfx::Bitmap& picture, const StampPlace& at, gfx::Bitmap& layer, const RowHulls* only,
                   RowHulls& changed) {
  if (at.c0 >= at.c1 || at.r0 >= at.r1) return 0;
  switch (picture.PixelFormat()) {
    case 16:
      return StampRowsInto<2>(at, picture, layer, only, changed);
    case 24:
      return StampRowsInto<3>(at, picture, layer, only, changed);
    default:
      return StampRowsInto<4>(at, picture, layer, only, changed);
  }
}

// The layer pixels a repeated stamp blends: of each landing row, the columns
// `pending` holds there and in the row above, one column wider to the right
// (a pixel's copy under it may come from its left or upper neighbour).
void RepeatRegion(const StampPlace& at, const RowHulls& pending, RowHulls& region) {
  const int64_t r0 = std::max<int64_t>(at.r0, int64_t{pending.top} - at.top);
  const int64_t r1 = std::min<int64_t>(at.r1, int64_t{pending.bottom} + 1 - at.top);
  for (int64_t r = r0; r < r1; ++r) {
    const int y = static_cast<int>(at.top + r);
    int lo = INT_MAX, hi = INT_MIN;
    for (int row : {y - 1, y}) {
      if (row < pending.top || row >= pending.bottom || pending.lo[size_t(row)] >= pending.hi[size_t(row)])
        continue;
      lo = std::min(lo, pending.lo[size_t(row)]);
      hi = std::max(hi, pending.hi[size_t(row)] + 1);
    }
    lo = static_cast<int>(std::max<int64_t>(lo, at.left + at.c0));
    hi = static_cast<int>(std::min<int64_t>(hi, at.left + at.c1));
    region.Add(y, lo, hi);
  }
}

// The arrows of a strobe image, drawn alike on the back buffer and, through
// `layer`, on the static layer.
struct StrobeArrows {
  gfx::Canvas& a;
  const std::function<void(int, int, int, int)>& layer;
  int X, Y;

  void Seg(int x1, int y1, int x2, int y2) const {
    Line(a, x1, y1, x2, y2);
    layer(x1, y1, x2, y2);
  }
  // Head strokes at theta +- spread; force arrows take their ends half-up.
  void Full(double L, double th, double spread, bool half_up) const {
    const double ex = X + L * std::cos(th), ey = Y - L * std::sin(th);
    const double h = half_up ? 0.5 : 0.0;
    Seg(X, Y, Trunc(ex + 0.5), Trunc(ey + 0.5));
    for (double side : {th + spread, th - spread})
      Seg(Trunc(ex), Trunc(ey), Trunc(ex - 14 * std::cos(side) + h), Trunc(ey + 14 * std::sin(side) + h));
  }
  void XComponent(double L, double th) const {
    const double Lx = L * std::cos(th);
    Seg(X, Y, Trunc(X + Lx + 0.5), Y);
    if (Lx > 1e-10 || Lx < -1e-10) {
      const double back = Lx > 0 ? -14 : 14;
      Seg(Trunc(X + Lx), Y, Trunc(X + Lx + back), Y - 4);
      Seg(Trunc(X + Lx), Y, Trunc(X + Lx + back), Y + 4);
    }
  }
  void YComponent(double L, double th) const {
    const double Ly = L * std::sin(th);
    Seg(X, Y, X, Trunc(Y - Ly));
    if (Ly > 1e-10 || Ly < -1e-10) {
      const double back = Ly > 0 ? 14 : -14;
      Seg(X, Trunc(Y - Ly), X - 4, Trunc(Y - Ly + back));
      Seg(X, Trunc(Y - Ly), X + 4, Trunc(Y - Ly + back));
    }
  }
};

double Magnitude(double x, double y) { return std::sqrt(x * x + y * y); }

// The general format with |digits| significant digits; the format takes the
// magnitude itself, which also holds for the most negative stored count.
std::string Num(const Model& model, double v) { return text::FormatGeneral(v, model.settings.digits); }

}  // namespace

void Strobe::draw_flash() {
  const double t = model_.settings.t, dt = model_.settings.dt;
  for (int i = 0; i < kMaxMovingObjects && model_.objects[i].kind != 0; ++i) {
    S_OBJ& o = model_.objects[i];
    if (o.strobe != 1) continue;
    if (!(std::fabs(o.strobe_next - t) < 0.001 * dt || t == 0)) continue;
    TakeImage(i);
  }
}

void Strobe::program_flash(const std::string& name) {
  for (int i = 0; i < kMaxMovingObjects && model_.objects[i].kind != 0; ++i)
    if (model_.objects[i].name == name) TakeImage(i);
  if (!draw_hanging_string) return;
  gfx::Canvas& c = surfaces_.run_background.Canvas();
  PenStyleGuard guard(c);
  for (int i = 0; i < kMaxElements && !model_.hanging_strings.names[i].empty(); ++i) {
    if (model_.hanging_strings.names[i] != name) continue;
    c.pen.mode = gfx::PenMode::Copy;
    draw_hanging_string(c, i);
  }
}

void Strobe::TakeImage(int i) {
  const ExperimentSettings& s = model_.settings;
  S_OBJ& o = model_.objects[i];
  if (s.t != 0) o.strobe_next += o.strobe_period;

  const bool running = model_.engine.engine_running != 0;
  // Kept within the drawable range: labels and force arrows have no range
  // test and offset the point, which must stay an int.
  const int X = ObjX(s, running ? o.x : o.x0), Y = ObjY(s, running ? o.y : o.y0);

  gfx::Canvas& back = surfaces_.back_buffer.Canvas();
  gfx::Canvas& layer = Layer().Canvas();
  PenStyleGuard back_guard(back), layer_guard(layer);

  if (-200 < X && X < 2000 && -200 < Y && Y < 2000) StampPicture(i, X, Y);

  // What the arrows and labels draw on the layer is noted for the memos.
  CheckLayer();
  drawn_.Reset(Layer().Height());

  // Velocity and acceleration arrows: pen width and mode as the canvases have them.
  const std::function<void(int, int, int, int)> segment = [this](int x1, int y1, int x2, int y2) {
    LayerSegment(x1, y1, x2, y2);
  };
  const StrobeArrows arrows{back, segment, X, Y};
  const auto& on = o.strobe_show;
  auto kinematic = [&](double vx, double vy, double scale, int color, int first) {
    if (!on[first] && !on[first + 1] && !on[first + 2]) return;
    back.pen.color = layer.pen.color = static_cast<gfx::Color>(color);
    const double mag = Magnitude(vx, vy);
    double L = mag / scale * 50;
    if (L > 1600) L = 1600;
    if (!(mag > 1e-80) || !std::isfinite(L) || !(-10 < X && X < 1600 && -10 < Y && Y < 1200)) return;
    const double th = ArrowAngle(vx, vy);
    if (on[first]) arrows.Full(L, th, 0.22, false);
    if (on[first + 1]) arrows.XComponent(L, th);
    if (on[first + 2]) arrows.YComponent(L, th);
  };
  kinematic(o.vx, o.vy, s.v_scale, s.v_color, kStrobeVelocityVector);
  kinematic(o.ax, o.ay, s.a_scale, s.a_color, kStrobeAccelVector);

  AppendData(o);
  DrawLabels(i, X, Y);
  if (o.kind == kBall || o.kind == kSlider) DrawForces(i, X, Y, segment);
  NoteDrawn(drawn_);
  // Over what it drew, a later stamp cannot put back what it kept.
  if (!drawn_.Empty())
    for (StampMemo& memo : memos_) memo.since_broken = true;
}

gfx::Bitmap& Strobe::Layer() { return surfaces_.run_background; }

void Strobe::CheckLayer() {
  const int64_t key = Layer().ContentKey();
  if (key == layer_key_) return;
  for (StampMemo& memo : memos_) Forget(memo);
  layer_key_ = key;
}

void Strobe::NoteDrawn(const RowHulls& changed) {
  if (!changed.Empty())
    for (StampMemo& memo : memos_)
      if (memo.valid) memo.pending.Add(changed);
  layer_key_ = Layer().ContentKey();
}

void Strobe::LayerSegment(int x1, int y1, int x2, int y2) {
  gfx::Canvas& c = Layer().Canvas();
  Line(c, x1, y1, x2, y2);
  // Noted as boxes around short pieces of the segment, wide enough for the
  // pen: a long arrow does not make its whole bounding box pending.
  const int64_t margin = int64_t{std::max(c.pen.width, 1)} + 2;
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  // Arrows are at most 1600 pixels long; a longer segment gets longer pieces.
  const int64_t pieces = std::min<int64_t>(std::max(std::abs(dx), std::abs(dy)) / 16 + 1, 128);
  for (int64_t k = 0; k < pieces; ++k) {
    const int64_t ax = x1 + dx * k / pieces, ay = y1 + dy * k / pieces;
    const int64_t bx = x1 + dx * (k + 1) / pieces, by = y1 + dy * (k + 1) / pieces;
    drawn_.Add(gfx::Rect{Clip(std::min(ax, bx) - margin), Clip(std::min(ay, by) - margin),
                         Clip(std::max(ax, bx) + margin + 1), Clip(std::max(ay, by) + margin + 1)});
  }
}

void Strobe::LayerText(int x, int y, const std::string& text) {
  gfx::Canvas& c = Layer().Canvas();
  c.TextOut(x, y, text);
  // Glyphs may reach past their cell; a cell's height on every side holds them.
  const gfx::Canvas::Size size = c.TextExtent(text);
  const int64_t margin = size.cy + 2;
  drawn_.Add(gfx::Rect{Clip(x - margin), Clip(y - margin), Clip(int64_t{x} + size.cx + margin),
                       Clip(int64_t{y} + size.cy + margin)});
}

void RowHulls::Reset(int height) {
  if (static_cast<int>(lo.size()) != height) {
    lo.assign(size_t(height), INT_MAX);
    hi.assign(size_t(height), INT_MIN);
  } else {
    for (int y = top; y < bottom; ++y) {
      lo[size_t(y)] = INT_MAX;
      hi[size_t(y)] = INT_MIN;
    }
  }
  top = height;
  bottom = 0;
}

void RowHulls::Add(int y, int x0, int x1) {
  if (y < 0 || y >= static_cast<int>(lo.size()) || x0 >= x1) return;
  lo[size_t(y)] = std::min(lo[size_t(y)], x0);
  hi[size_t(y)] = std::max(hi[size_t(y)], x1);
  top = std::min(top, y);
  bottom = std::max(bottom, y + 1);
}

void RowHulls::Add(const gfx::Rect& r) {
  const int y0 = std::max(r.top, 0), y1 = std::min(r.bottom, static_cast<int>(lo.size()));
  for (int y = y0; y < y1; ++y) Add(y, r.left, r.right);
}

void RowHulls::Add(const RowHulls& other) {
  for (int y = other.top; y < other.bottom; ++y) Add(y, other.lo[size_t(y)], other.hi[size_t(y)]);
}

namespace {

// Whether every row of `inner` lies within that row of `outer`.
bool Within(const RowHulls& inner, const RowHulls& outer) {
  for (int y = inner.top; y < inner.bottom; ++y) {
    if (inner.lo[size_t(y)] >= inner.hi[size_t(y)]) continue;
    if (y < outer.top || y >= outer.bottom || outer.lo[size_t(y)] > inner.lo[size_t(y)] ||
        outer.hi[size_t(y)] < inner.hi[size_t(y)])
      return false;
  }
  return true;
}

// Calls at(y, span_bytes, part_offset) for each row of `part`, where
// span_bytes points at that row's span in `bytes` (spans of `whole` laid
// out row after row, `pixel` bytes a pixel) and part_offset is where the
// row of `part` starts within it; `part` lies within `whole`.
template <typename Byte, typename Fn>
void ForEachKeptRow(const RowHulls& whole, Byte* bytes, int pixel, const RowHulls& part, Fn&& at) {
  size_t offset = 0;
  for (int y = whole.top; y < whole.bottom; ++y) {
    const int lo = whole.lo[size_t(y)], hi = whole.hi[size_t(y)];
    if (lo >= hi) continue;
    if (y >= part.top && y < part.bottom && part.lo[size_t(y)] < part.hi[size_t(y)])
      at(y, bytes + offset, size_t(part.lo[size_t(y)] - lo) * size_t(pixel));
    offset += size_t(hi - lo) * size_t(pixel);
  }
}

}  // namespace

void Strobe::Forget(StampMemo& memo) {
  memo.valid = false;
  memo.settled = false;
  memo.since.clear();
  memo.before.clear();
  memo.since_broken = memo.before_broken = true;
  if (memo.kept.Empty() && memo.kept_bytes.empty()) return;
  kept_bytes_ -= memo.kept_bytes.size();
  memo.kept = RowHulls();
  memo.kept_bytes = std::vector<uint8_t>();
  memo.last_changed = RowHulls();
}

bool Strobe::CanPutBack(const StampMemo& memo, const RowHulls& region) {
  if (!memo.settled || memo.since_broken || memo.before_broken || memo.since != memo.before) return false;
  for (const Between& b : memo.since)
    if (!b.settled) return false;
  return !memo.kept.Empty() && Within(region, memo.kept);
}

void Strobe::KeepRegion(StampMemo& memo, const RowHulls& region) {
  const gfx::Bitmap& layer = Layer();
  const int pixel = layer.PixelFormat() / 8;
  // What this stamp left on its region against what the memo kept there.
  bool same = !memo.kept.Empty() && Within(region, memo.kept);
  if (same) {
    ForEachKeptRow(memo.kept, memo.kept_bytes.data(), pixel, region,
                   [&](int y, const uint8_t* span, size_t at) {
                     const size_t n = size_t(region.hi[size_t(y)] - region.lo[size_t(y)]) * size_t(pixel);
                     same = same && std::equal(span + at, span + at + n,
                                               layer.ScanLine(y) + size_t(region.lo[size_t(y)]) * pixel);
                   });
  }
  memo.settled = same;
  size_t need = 0;
  for (int y = region.top; y < region.bottom; ++y)
    if (region.lo[size_t(y)] < region.hi[size_t(y)])
      need += size_t(region.hi[size_t(y)] - region.lo[size_t(y)]);
  need *= size_t(pixel);
  const size_t budget = 4 * size_t(layer.BytesPerLine()) * size_t(layer.Height());
  kept_bytes_ -= memo.kept_bytes.size();
  if (kept_bytes_ + need > budget) {
    // Too much kept already: this object's stamps blend.
    memo.kept = RowHulls();
    memo.kept_bytes = std::vector<uint8_t>();
    memo.settled = false;
    return;
  }
  memo.kept_bytes.resize(need);
  kept_bytes_ += need;
  memo.kept.Reset(layer.Height());
  memo.kept.Add(region);
  ForEachKeptRow(memo.kept, memo.kept_bytes.data(), pixel, region, [&](int y, uint8_t* span, size_t) {
    const uint8_t* row = layer.ScanLine(y) + size_t(region.lo[size_t(y)]) * pixel;
    std::copy(row, row + size_t(region.hi[size_t(y)] - region.lo[size_t(y)]) * pixel, span);
  });
  memo.last_changed.Reset(layer.Height());
  memo.last_changed.Add(changed_);
}

void Strobe::NoteStamp(int i, bool wrote) {
  if (wrote) {
    for (int j = 0; j < kMaxMovingObjects; ++j) {
      StampMemo& other = memos_[size_t(j)];
      if (j == i || !other.valid || other.since_broken) continue;
      const bool again = std::any_of(other.since.begin(), other.since.end(),
                                     [i](const Between& b) { return b.object == i; });
      if (again)
        other.since_broken = true;
      else
        other.since.push_back({i, memos_[size_t(i)].settled});
    }
  }
  StampMemo& memo = memos_[size_t(i)];
  memo.before.swap(memo.since);
  memo.since.clear();
  memo.before_broken = memo.since_broken;
  memo.since_broken = false;
}

void Strobe::StampPicture(int i, int X, int Y) {
  const gfx::Bitmap& picture = surfaces_.obj_bitmap[i];
  if (picture.Empty() || gfx::PaintingOff()) return;
  const ObjectPicturePlace drawn = ObjectPictureRect(model_.settings, model_.objects[i], picture, X, Y);
  if (!drawn.drawn) return;
  gfx::Bitmap& layer = Layer();
  CheckLayer();
  const gfx::Rect clip = layer.Canvas().ClipRect();
  const StampParams params{picture.ContentKey(), drawn.rect, clip, picture.transparent,
                           picture.TransparentKey()};
  StampMemo& memo = memos_[size_t(i)];
  const bool known = memo.valid && memo.params == params;
  if (known && memo.pending.Empty()) return;
  const StampPlace at = PlaceStamp(picture, drawn.rect, layer, clip);
  changed_.Reset(layer.Height());
  if (!known) {
    Forget(memo);
    blended_pixels_ += StampInto(picture, at, layer, nullptr, changed_);
  } else {
    region_.Reset(layer.Height());
    RepeatRegion(at, memo.pending, region_);
    if (CanPutBack(memo, region_)) {
      // The layer under it is as it was at the last stamp: so is the result.
      const int pixel = layer.PixelFormat() / 8;
      ForEachKeptRow(memo.kept, memo.kept_bytes.data(), pixel, region_,
                     [&](int y, const uint8_t* span, size_t from) {
                       const size_t n = size_t(region_.hi[size_t(y)] - region_.lo[size_t(y)]) * size_t(pixel);
                       std::copy(span + from, span + from + n,
                                 layer.ScanLine(y) + size_t(region_.lo[size_t(y)]) * pixel);
                     });
      changed_.Add(memo.last_changed);
    } else if (!region_.Empty()) {
      blended_pixels_ += StampInto(picture, at, layer, &region_, changed_);
      KeepRegion(memo, region_);
    }
  }
  NoteDrawn(changed_);
  NoteStamp(i, !changed_.Empty());
  // What this stamp left unchanged is settled for its next one.
  memo.valid = true;
  memo.params = params;
  memo.pending.Reset(layer.Height());
  memo.pending.Add(changed_);
}

const std::vector<std::string>& Strobe::FullRecordNotice() {
  static const std::vector<std::string> notice{
      " ", "闪照数据已达上限（" + std::to_string(kMaxRecordedImages) + " 次），", "此后的闪照不再记录数据。"};
  return notice;
}

void Strobe::AppendData(const S_OBJ& o) {
  constexpr size_t kFull = kMaxRecordedImages * kLinesPerImage;
  if (data_lines.size() >= kFull) {
    // Said once, where the teacher reads and saves the data; a message box
    // would stop the class at every image.
    if (data_lines.size() == kFull) {
      const std::vector<std::string>& notice = FullRecordNotice();
      data_lines.insert(data_lines.end(), notice.begin(), notice.end());
    }
    return;
  }
  data_lines.push_back(" ");
  data_lines.push_back(o.name);
  auto num = [&](double v) { return Num(model_, v); };
  data_lines.push_back("T = " + num(model_.settings.t));
  data_lines.push_back("x = " + num(o.x) + "   y = " + num(o.y));
  data_lines.push_back("vx = " + num(o.vx) + "   vy = " + num(o.vy));
  data_lines.push_back("ax = " + num(o.ax) + "   ay = " + num(o.ay));
}

std::vector<StrobeLabel> StrobeLabels(const Model& model, int i) {
  const S_OBJ& o = model.objects[i];
  const auto& on = o.strobe_show;
  auto num = [&](double v) { return Num(model, v); };
  auto degrees = [](double x, double y) { return ArrowAngle(x, y) * 180 / M_PI; };
  struct Line {
    int first, second;  // switch indexes; second -1 for a line of one part
    std::string a, b;
  };
  const Line lines[] = {
      {kStrobeTime, -1, "T = " + num(model.settings.t), ""},
      {kStrobeX, kStrobeY, "x = " + num(o.x), "   y = " + num(o.y)},
      {kStrobeVx, kStrobeVy, "vx = " + num(o.vx), "   vy = " + num(o.vy)},
      {kStrobeSpeed, kStrobeVDeg, "|v| = " + num(Magnitude(o.vx, o.vy)),
       "   v_θ = " + num(degrees(o.vx, o.vy)) + "°"},
      {kStrobeAx, kStrobeAy, "ax = " + num(o.ax), "   ay = " + num(o.ay)},
      {kStrobeAccel, kStrobeADeg, "|a| = " + num(Magnitude(o.ax, o.ay)),
       "   a_θ = " + num(degrees(o.ax, o.ay)) + "°"},
  };
  std::vector<StrobeLabel> out;
  int dy = -20;
  for (const Line& line : lines) {
    const bool first = on[line.first] != 0, second = line.second >= 0 && on[line.second] != 0;
    if (!first && !second) continue;
    out.push_back({dy, (first ? line.a : "") + (second ? line.b : "")});
    dy += 15;
  }
  return out;
}

void Strobe::DrawLabels(int i, int X, int Y) {
  gfx::Canvas& back = surfaces_.back_buffer.Canvas();
  gfx::Canvas& layer = Layer().Canvas();
  for (gfx::Canvas* c : {&back, &layer}) {
    c->font = surfaces_.measure_font;
    c->font.color = static_cast<gfx::Color>(model_.objects[i].color);
    c->brush.style = gfx::BrushStyle::Clear;
  }
  for (const StrobeLabel& label : StrobeLabels(model_, i)) {
    back.TextOut(X + 15, Y + label.dy, label.text);
    LayerText(X + 15, Y + label.dy, label.text);
  }
}

void Strobe::DrawForces(int i, int X, int Y, const std::function<void(int, int, int, int)>& segment) {
  const ExperimentSettings& s = model_.settings;
  const S_OBJ& o = model_.objects[i];
  const ForceRecord& f = model_.forces[i];
  const auto& on = o.strobe_show;
  gfx::Canvas& back = surfaces_.back_buffer.Canvas();
  gfx::Canvas& layer = Layer().Canvas();
  const StrobeArrows arrows{back, segment, X, Y};

  auto length = [&](double fx, double fy) {
    const double L = Magnitude(fx, fy) / s.f_scale * 50;
    return L > 1200 ? 1200 : L;
  };
  auto force = [&](double fx, double fy, bool drawn) {
    const double L = length(fx, fy);
    if (drawn && std::isfinite(L)) arrows.Full(L, ArrowAngle(fx, fy), 0.27, true);
  };
  auto group = [&](ForceIndex which, auto&& body) {
    if (!on[int(kStrobeFirstForce) + int(which)]) return;
    for (gfx::Canvas* c : {&back, &layer}) {
      c->pen.mode = gfx::PenMode::Copy;
      c->pen.width = s.line_width;
      c->pen.color = static_cast<gfx::Color>(s.force_colors[which]);
    }
    body();
    back.pen.mode = layer.pen.mode = gfx::PenMode::Copy;
  };
  ForEachForceGroup(s, o, f, group, force, length);
  // The friction is not added into the own-force pair here: the live vector
  // drawing sums the two itself, so a strobe image must leave the record as
  // the engine wrote it or the next design frame would count the friction twice.
  group(kForceResultant, [&] {
    const double rx = o.m * o.ax, ry = o.m * o.ay;
    force(rx, ry, length(rx, ry) > 1);
  });
}

}  // namespace mech
