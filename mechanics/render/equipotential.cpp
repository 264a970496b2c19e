#include "mechanics/render/equipotential.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mech {

int ChargeWalk(const Model& model, std::array<ChargePoint, kMaxElements>& out) {
  int n = 0;
  for (int i = 0; i < kMaxElements; ++i) {
    const PointCharge& c = model.point_charges.rec[i];
    if (c.q == 0) break;
    ChargePoint& p = out[n++];
    p.x = c.x;
    p.y = c.y;
    p.q = c.q;
    const int index = model.FindObjectByName(model.point_charges.names[i]);
    p.density = index >= 0 ? model.registry[index].density : 0;
  }
  return n;
}

double EquipotentialValue(const ChargePoint* charges, int count, double k, double x, double y) {
  double sum = 0;
  for (int j = 0; j < count; ++j) {
    const double dx = x - charges[j].x, dy = y - charges[j].y;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r <= 1e-5) {
      sum = 0;
      continue;
    }
    sum += -k * charges[j].q / r;
  }
  return sum;
}

double EquipotentialStep(const Model& model, const ChargePoint* charges, int count, int width, int height) {
  const ExperimentSettings& s = model.settings;
  const int corners[4][2] = {{-1, -1}, {width + 1, -1}, {-1, height + 1}, {width + 1, height + 1}};
  double total = 0;
  for (const auto& c : corners) {
    const double x = (c[0] - s.origin_x) * s.scale, y = (s.origin_y - c[1]) * s.scale;
    total += std::fabs(EquipotentialValue(charges, count, s.k, x, y));
  }
  return total * 0.25 / 128;
}

namespace {

struct Rgb8 {
  int r, g, b;
};

inline Rgb8 ReadPixel(const uint8_t* p, int bits) {
  if (bits == 16) {
    const unsigned v = p[0] | (p[1] << 8);
    return {static_cast<int>(((v >> 11) << 3) & 0xFF), static_cast<int>(((v & 0x7E0) >> 3) & 0xFF),
            static_cast<int>(((v & 0x1F) << 3) & 0xFF)};
  }
  return {p[2], p[1], p[0]};
}

inline void WritePixel(uint8_t* p, int bits, Rgb8 c) {
  if (bits == 16) {
    const unsigned v = ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
    return;
  }
  p[0] = static_cast<uint8_t>(c.b);
  p[1] = static_cast<uint8_t>(c.g);
  p[2] = static_cast<uint8_t>(c.r);
  if (bits == 32) p[3] = 0;
}

// One channel of a line pixel: the line colour scaled by the level byte,
// mixed with what is there by the opacity.
inline int Blend(int level_byte, int line, int under, int opacity) {
  double v;
  if (opacity == 20) {
    v = level_byte * line / 255.0;
  } else {
    const double f = opacity * 0.05;
    v = level_byte * line / 255.0 * f + under * (1 - f);
  }
  // The slider keeps the opacity within 0..20; a stored value outside it
  // must still give a byte.
  return static_cast<int>(std::clamp(std::trunc(v), 0.0, 255.0));
}

// One charge's share of a row of potentials: sum += a / r, or 0 where the
// charge is closer than 1e-5 m. Square root and division are correctly
// rounded either way, so both forms give the same bits.
void AddChargeToRow(double* sum, const double* xs, int width, double cx, double dy2, double a) {
  int sx = 0;
#if defined(__SSE2__)
  const __m128d vcx = _mm_set1_pd(cx), vdy2 = _mm_set1_pd(dy2), va = _mm_set1_pd(a), vmin = _mm_set1_pd(1e-5);
  for (; sx + 2 <= width; sx += 2) {
    const __m128d dx = _mm_sub_pd(_mm_loadu_pd(xs + sx), vcx);
    const __m128d r = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), vdy2));
    const __m128d added = _mm_add_pd(_mm_loadu_pd(sum + sx), _mm_div_pd(va, r));
    _mm_storeu_pd(sum + sx, _mm_andnot_pd(_mm_cmple_pd(r, vmin), added));
  }
#endif
  for (; sx < width; ++sx) {
    const double dx = xs[sx] - cx;
    const double r = std::sqrt(dx * dx + dy2);
    sum[sx] = r <= 1e-5 ? 0.0 : sum[sx] + a / r;
  }
}

}  // namespace

void DrawEquipotentialPixels(const Model& model, const EquipotentialSettings& settings,
                             const ChargePoint* charges, int count, double step, gfx::Bitmap& bitmap) {
  // A zero or non-finite step (all four corner potentials 0, or a charge
  // that is no number) leaves every pixel as it is.
  if (!(step != 0) || !std::isfinite(step)) return;
  const ExperimentSettings& s = model.settings;
  const int bits = bitmap.PixelFormat();
  const int bytes = bits / 8;
  const int width = bitmap.Width(), height = bitmap.Height();
  const int threshold = 250 - 12 * settings.eqline_width;
  const Rgb8 line{gfx::GetR(static_cast<gfx::Color>(settings.eqline_color)),
                  gfx::GetG(static_cast<gfx::Color>(settings.eqline_color)),
                  gfx::GetB(static_cast<gfx::Color>(settings.eqline_color))};

  // Row by row, charge by charge over the whole row: every pixel sums its
  // charges in table order, as EquipotentialValue does, so the values are
  // the same to the last bit.
  std::vector<double> xs(width), sum(width);
  std::vector<uint8_t> near(width);
  std::vector<double> kq(count);
  for (int j = 0; j < count; ++j) kq[j] = -s.k * charges[j].q;
  for (int sx = 0; sx < width; ++sx) xs[sx] = (sx - s.origin_x) * s.scale;

  // A pixel can only lie within 20 pixels of a charge inside a small box
  // around it; the exact test runs there alone (everywhere when the scale
  // gives no such box).
  const bool boxed = s.scale > 0 && std::isfinite(s.scale);
  constexpr double kBox = 22;
  for (int sy = 0; sy < height; ++sy) {
    const double y = (s.origin_y - sy) * s.scale;
    std::fill(sum.begin(), sum.end(), 0.0);
    std::fill(near.begin(), near.end(), 0);
    for (int j = 0; j < count; ++j) {
      const double cx = charges[j].x, dy = y - charges[j].y, dy2 = dy * dy, a = kq[j], sc = s.scale;
      const double* xp = xs.data();
      AddChargeToRow(sum.data(), xp, width, cx, dy2, a);
      int from = 0, to = width;
      if (boxed) {
        const double centre = s.origin_x + cx / sc;
        if (!(std::fabs(dy) / sc < kBox) || !std::isfinite(centre)) continue;
        from = static_cast<int>(std::clamp(std::floor(centre - kBox), 0.0, double(width)));
        to = static_cast<int>(std::clamp(std::ceil(centre + kBox) + 1, 0.0, double(width)));
      }
      for (int sx = from; sx < to; ++sx) {
        const double dx = xp[sx] - cx;
        near[sx] |= static_cast<uint8_t>(std::sqrt(dx * dx + dy2) / sc < 20);
      }
    }
    uint8_t* row = bitmap.ScanLine(sy);
    for (int sx = 0; sx < width; ++sx) {
      if (near[sx]) continue;
      const double level = std::trunc(sum[sx] / step);
      if (!std::isfinite(level)) continue;
      // The level count can exceed any integer type; its remainders are
      // taken on the exact value.
      const double u = std::fabs(level);
      if (std::fmod(u, 255.0) <= threshold) continue;
      const int a = static_cast<int>(std::fmod(u, 256.0));
      uint8_t* p = row + sx * bytes;
      const Rgb8 under = ReadPixel(p, bits);
      WritePixel(p, bits,
                 {Blend(a, line.r, under.r, settings.eqline_opacity),
                  Blend(a, line.g, under.g, settings.eqline_opacity),
                  Blend(a, line.b, under.b, settings.eqline_opacity)});
    }
  }
}

void Draw_deng_shi_mian(Model& model, const EquipotentialSettings& settings, RenderSurfaces& surfaces,
                        int screen_depth) {
  if (model.eqline_given == 0 || model.point_charges.rec[0].q == 0) return;
  gfx::Bitmap& back = surfaces.back_buffer;
  gfx::Bitmap& background = surfaces.background_picture;
  const bool as_background = settings.eqline_as_background == 1;
  if (as_background) {
    background = back;
    gfx::Canvas& c = background.Canvas();
    const gfx::Color fill = static_cast<gfx::Color>(model.settings.back_color);
    c.pen.color = fill;
    c.pen.style = gfx::PenStyle::Solid;
    c.brush.color = fill;
    c.brush.style = gfx::BrushStyle::Solid;
    c.Rectangle(0, 0, background.Width(), background.Height());
  }
  const int bits = screen_depth == 16 || screen_depth == 24 ? screen_depth : 32;
  back.SetPixelFormat(bits);
  background.SetPixelFormat(bits);

  std::array<ChargePoint, kMaxElements> charges;
  const int count = ChargeWalk(model, charges);
  const double step = EquipotentialStep(model, charges.data(), count, back.Width(), back.Height());
  DrawEquipotentialPixels(model, settings, charges.data(), count, step, back);
  if (as_background) DrawEquipotentialPixels(model, settings, charges.data(), count, step, background);
}

}  // namespace mech
