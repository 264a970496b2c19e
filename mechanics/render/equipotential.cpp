#include "mechanics/render/equipotential.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mechanics/render/scene_transform.h"
#include "mechanics/render/worker_pool.h"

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
    // The drawn radius, as the charge is drawn: within the range positions
    // are drawn in, so that a margin of a few pixels on it stays an int.
    p.density = index >= 0 ? gfx::Clip(model.registry[index].density) : 0;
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
    const double x = WorldX(s, c[0]), y = WorldY(s, c[1]);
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

// |level| mod 255 and mod 256 of an integral level count. Below 2^52 the
// count is an exact integer and integer remainders are the exact ones; above
// it the remainders are taken on the double itself.
inline void LevelRemainders(double u, double& mod255, int& mod256) {
  if (u < 4503599627370496.0) {
    const uint64_t v = static_cast<uint64_t>(u);
    mod255 = static_cast<double>(v % 255);
    mod256 = static_cast<int>(v & 255);
    return;
  }
  mod255 = std::fmod(u, 255.0);
  mod256 = static_cast<int>(std::fmod(u, 256.0));
}

}  // namespace

void DrawEquipotentialPixels(const Model& model, const EquipotentialSettings& settings,
                             const ChargePoint* charges, int count, double step, gfx::Bitmap& bitmap) {
  DrawEquipotentialPixels(model, settings, charges, count, step, bitmap, FastestEquipotentialPath(), 0);
}

void DrawEquipotentialPixels(const Model& model, const EquipotentialSettings& settings,
                             const ChargePoint* charges, int count, double step, gfx::Bitmap& bitmap,
                             EquipotentialPath path, int threads) {
  // A zero or non-finite step (all four corner potentials 0, or a charge
  // that is no number) leaves every pixel as it is.
  if (!(step != 0) || !std::isfinite(step)) return;
  const ExperimentSettings& s = model.settings;
  const int bits = bitmap.PixelFormat();
  const int bytes = bits / 8;
  const int width = bitmap.Width(), height = bitmap.Height();
  if (width <= 0 || height <= 0) return;
  const int threshold = 250 - 12 * settings.eqline_width;
  const Rgb8 line{gfx::GetR(static_cast<gfx::Color>(settings.eqline_color)),
                  gfx::GetG(static_cast<gfx::Color>(settings.eqline_color)),
                  gfx::GetB(static_cast<gfx::Color>(settings.eqline_color))};

  std::vector<double> xs(width), kq(count), cx(count);
  for (int j = 0; j < count; ++j) {
    kq[j] = -s.k * charges[j].q;
    cx[j] = charges[j].x;
  }
  for (int sx = 0; sx < width; ++sx) xs[sx] = WorldX(s, sx);
  // The rows are taken here, on the calling thread: the bitmap may detach
  // its pixels on first write access, which must not happen in a worker.
  std::vector<uint8_t*> rows(height);
  for (int sy = 0; sy < height; ++sy) rows[sy] = bitmap.ScanLine(sy);

  // A pixel can only lie within 20 pixels of a charge inside a small box
  // around it; the exact test runs there alone (everywhere when the scale
  // gives no such box).
  const bool boxed = s.scale > 0 && std::isfinite(s.scale);
  constexpr double kBox = 22;

  // Rows are independent: each piece of rows has its own scratch and writes
  // only its own pixels. Every pixel sums its charges in table order, as
  // EquipotentialValue does, so the values are the same to the last bit
  // whatever the path and however the rows are shared out.
  auto draw_rows = [&](int first, int last) {
    std::vector<double> sum(width), dy2(count);
    std::vector<uint8_t> near(width);
    for (int sy = first; sy < last; ++sy) {
      const double y = WorldY(s, sy);
      for (int j = 0; j < count; ++j) {
        const double dy = y - charges[j].y;
        dy2[j] = dy * dy;
      }
      RowPotentials(path, sum.data(), xs.data(), width, cx.data(), dy2.data(), kq.data(), count);
      std::fill(near.begin(), near.end(), 0);
      for (int j = 0; j < count; ++j) {
        const double sc = s.scale, dy = y - charges[j].y;
        int from = 0, to = width;
        if (boxed) {
          const double centre = s.origin_x + cx[j] / sc;
          if (!(std::fabs(dy) / sc < kBox) || !std::isfinite(centre)) continue;
          from = static_cast<int>(std::clamp(std::floor(centre - kBox), 0.0, double(width)));
          to = static_cast<int>(std::clamp(std::ceil(centre + kBox) + 1, 0.0, double(width)));
        }
        for (int sx = from; sx < to; ++sx) {
          const double dx = xs[sx] - cx[j];
          near[sx] |= static_cast<uint8_t>(std::sqrt(dx * dx + dy2[j]) / sc < 20);
        }
      }
      uint8_t* row = rows[sy];
      for (int sx = 0; sx < width; ++sx) {
        if (near[sx]) continue;
        const double level = std::trunc(sum[sx] / step);
        if (!std::isfinite(level)) continue;
        // The level count can exceed any integer type; its remainders are
        // taken on the exact value.
        double mod255;
        int a;
        LevelRemainders(std::fabs(level), mod255, a);
        if (mod255 <= threshold) continue;
        uint8_t* p = row + sx * bytes;
        const Rgb8 under = ReadPixel(p, bits);
        WritePixel(p, bits,
                   {Blend(a, line.r, under.r, settings.eqline_opacity),
                    Blend(a, line.g, under.g, settings.eqline_opacity),
                    Blend(a, line.b, under.b, settings.eqline_opacity)});
      }
    }
  };
  // Pieces of a few rows each: enough of them to even out the load.
  WorkerPool::Shared().ParallelFor(height, 8, draw_rows, threads);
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
