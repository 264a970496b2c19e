/*
 * Draws pictures in memory: steel bars, arrows, cylinders and glass tubes with their mercury, the
 * last two sized from the coordinates they are given. Cylinders and glass have their name and
 * geometry checked first; then one process-wide cache is asked under a text key built from what
 * decides the pixels, and a drawing routine runs only on a miss. The deferred variants work out
 * the size at once and leave the drawing for later, through the same cache. The refusal functions
 * put the size and direction limits into words.
 */
#include "thermal/document/builtin_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/text/number.h"

namespace thermal {

namespace {

constexpr gfx::Color kSteel = gfx::Rgb(88, 92, 104);
constexpr gfx::Color kSteelLight = gfx::Rgb(170, 176, 190);
constexpr gfx::Color kSteelDark = gfx::Rgb(40, 42, 50);
constexpr gfx::Color kWall = gfx::Rgb(120, 124, 136);
constexpr gfx::Color kInside = gfx::Rgb(228, 238, 250);
constexpr gfx::Color kGlass = gfx::Rgb(60, 110, 160);
constexpr gfx::Color kMercury = gfx::Rgb(140, 142, 152);
constexpr gfx::Color kArrow = gfx::Rgb(220, 30, 30);
// Pictures larger than this are not drawn: no scene needs them.
constexpr int kMaxSide = 8192;

// Made in its final format: a new picture starts white.
gfx::Bitmap Blank(int w, int h, gfx::Color fill) {
  gfx::Bitmap b;
  b.SetPixelFormat(24);
  b.SetSize(w, h);
  if (fill != gfx::clWhite) b.Fill(fill);
  return b;
}

// Pictures once drawn, for the next piston or document that asks for the
// same: a copy shares the pixels until it is written to, so the pistons of
// a scene, and a document read again and again, cost no drawing.
class Drawn {
 public:
  template <class Make>
  std::optional<gfx::Bitmap> Get(const std::string& key, Make make) {
    // Held while `make` runs too, so two threads asking for one key draw it once. `make` must
    // therefore not call Get on the same cache: the mutex is not recursive and would deadlock.
    const std::lock_guard<std::mutex> lock(mutex_);
    if (const auto it = kept_.find(key); it != kept_.end()) return it->second;
    std::optional<gfx::Bitmap> made = make();
    // A name that draws nothing is not remembered, and takes no room in the cache.
    if (!made) return made;
    const int64_t pixels = int64_t{made->Width()} * made->Height();
    // Over the bound the whole cache is dropped, not just its oldest picture: with 3,900,000
    // pixels kept, a 207 by 1000 cylinder (207,000) empties it and is then kept alone. Bitmaps
    // already handed out are the callers' own copies.
    if (pixels_ + pixels > kMaxPixels) {
      kept_.clear();
      pixels_ = 0;
    }
    // A picture over the bound by itself is returned but not kept. The key is known to be absent,
    // since the lock has been held from the lookup on, so `pixels_` stays the sum of what is in
    // the map.
    if (pixels <= kMaxPixels) {
      kept_.emplace(key, *made);
      pixels_ += pixels;
    }
    return made;
  }

 private:
  static constexpr int64_t kMaxPixels = 4'000'000;
  std::mutex mutex_;
  std::map<std::string, gfx::Bitmap> kept_;
  int64_t pixels_ = 0;
};

// One cache serves all three kinds of picture; the prefixes "stock:", "cylinder:" and "glass:"
// keep their keys apart.
Drawn& Kept() {
  static Drawn kept;
  return kept;
}

// `right` and `bottom` lie just outside the box: w - 1 to w is a single column.
void FillBox(gfx::Bitmap& b, int left, int top, int right, int bottom, gfx::Color c) {
  gfx::Canvas& canvas = b.Canvas();
  canvas.brush = {c, gfx::BrushStyle::Solid};
  canvas.FillRect({left, top, right, bottom});
}

// A steel bar along x (or along y when `upright`), lit from the top-left.
gfx::Bitmap Bar(int length, int thickness, bool upright) {
  const int w = upright ? thickness : length, h = upright ? length : thickness;
  gfx::Bitmap b = Blank(w, h, kSteel);
  if (upright) {
    FillBox(b, 0, 0, 2, h, kSteelLight);
    FillBox(b, w - 1, 0, w, h, kSteelDark);
  } else {
    FillBox(b, 0, 0, w, 2, kSteelLight);
    FillBox(b, 0, h - 1, w, h, kSteelDark);
  }
  return b;
}

// A red arrow on white (which is drawn transparent): a shaft and a head,
// pointing the way `dx`, `dy` say.
gfx::Bitmap Arrow(int dx, int dy) {
  const bool upright = dx == 0;
  const int w = upright ? 24 : 48, h = upright ? 48 : 24;
  gfx::Bitmap b = Blank(w, h, gfx::clWhite);
  gfx::Canvas& c = b.Canvas();
  c.pen = {kArrow, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush = {kArrow, gfx::BrushStyle::Solid};
  // Drawn pointing right, then turned by mapping each point.
  auto map = [&](int along, int across) -> gfx::Point {
    if (dx > 0) return {along, across};
    if (dx < 0) return {w - 1 - along, across};
    if (dy > 0) return {across, along};
    return {across, h - 1 - along};
  };
  // The shaft ends at 28 and the head starts at 26, so they overlap and leave no gap. The tip, 47
  // along and 12 across, lands on (0, 12) for a left arrow and on (12, 0) for an up arrow.
  const gfx::Point shaft[] = {map(0, 9), map(28, 9), map(28, 15), map(0, 15)};
  const gfx::Point head[] = {map(26, 1), map(47, 12), map(26, 23)};
  c.Polygon(shaft);
  c.Polygon(head);
  return b;
}


std::optional<gfx::Bitmap> DrawStock(const std::string& name) {
  if (name == "piston_hori") return Bar(175, 10, false);
  if (name == "piston_vert") return Bar(175, 10, true);
  if (name == "arrow_up") return Arrow(0, -1);
  if (name == "arrow_down") return Arrow(0, 1);
  if (name == "arrow_left") return Arrow(-1, 0);
  if (name == "arrow_right") return Arrow(1, 0);
  if (name == "Pole_hori") return Bar(60, 7, false);
  if (name == "Pole_vert") return Bar(60, 7, true);
  return std::nullopt;
}


// The length of a built-in cylinder between those ends, 0 when there is none.
int CylinderLength(const std::string& name, int x1, int y1, int x2, int y2) {
  if (name != "cylinder") return 0;
  const bool upright = x1 == x2;
  if (!upright && y1 != y2) return 0;
  // Widened before subtracting, so ends far apart cannot overflow an int. Two equal ends count as
  // upright with a span of 0, which the lower limit turns away.
  const int64_t span = upright ? std::llabs(int64_t{y2} - y1) : std::llabs(int64_t{x2} - x1);
  if (span < 40 || span > kMaxSide) return 0;
  return static_cast<int>(span);
}

// The 175 pixels of a piston's length between two walls of 16, 207 in all. DrawCylinder's wall
// boxes rely on the same 16.
constexpr int kCylinderAcross = 175 + 2 * 16;

// A leading capital M marks the mercury picture of the tube named after it, so "Mtube" goes with
// "tube". The match is case-sensitive.
bool IsBuiltinGlass(const std::string& name) {
  const bool mercury = !name.empty() && name[0] == 'M';
  const std::string glass = mercury ? name.substr(1) : name;
  return glass == "tube" || glass == "tube_closed_start" || glass == "tube_closed_end" || glass == "tube_closed";
}

// The picture size of a built-in glass vessel for that outline, or nothing.
std::optional<std::pair<int, int>> GlassSize(const std::string& name, const std::vector<Slice>& outline) {
  if (!IsBuiltinGlass(name) || outline.empty()) return std::nullopt;
  // Starting from 0, negative coordinates never shrink the picture; they fall outside it.
  int max_x = 0, max_y = 0;
  for (const Slice& s : outline) {
    max_x = std::max({max_x, s.xa, s.xb});
    max_y = std::max({max_y, s.ya, s.yb});
  }
  if (max_x > kMaxSide || max_y > kMaxSide) return std::nullopt;
  // The 8 spare pixels leave room for the 3-pixel wall line at the largest coordinate: an outline
  // reaching x = 100 gives a width of 108.
  return std::pair{max_x + 8, max_y + 8};
}

}  // namespace

// Returns "" both for a cylinder that can be drawn and for a name that is not built in, so an
// empty answer alone does not mean a picture exists.
std::string BuiltinCylinderRefusal(const std::string& name, int x1, int y1, int x2, int y2) {
  if (name != "cylinder" || CylinderLength(name, x1, y1, x2, y2) != 0) return "";
  if (x1 != x2 && y1 != y2) return "内置的汽缸图片只能竖放或横放";
  const int64_t span = x1 == x2 ? std::llabs(int64_t{y2} - y1) : std::llabs(int64_t{x2} - x1);
  return text::CFormat("内置的汽缸图片长 %lld 像素，不在 40 到 %d 之间", static_cast<long long>(span), kMaxSide);
}

// Names the first slice past the limit by its index. An empty outline yields no refusal here,
// though GlassSize gives no picture for it.
std::optional<GlassRefusal> BuiltinGlassRefusal(const std::string& name, const std::vector<Slice>& outline) {
  if (!IsBuiltinGlass(name)) return std::nullopt;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Slice& s = outline[i];
    if (std::max({s.xa, s.xb, s.ya, s.yb}) > kMaxSide) {
      return GlassRefusal{i, text::CFormat("轮廓线伸到 %d 像素以外，内置的玻璃管图片最多 %d 像素见方",
                                           std::max({s.xa, s.xb, s.ya, s.yb}), kMaxSide)};
    }
  }
  return std::nullopt;
}

// Pixels the picture would take, found without drawing it: 300 long gives 62,100, and 0 means
// there is no such picture.
int64_t BuiltinCylinderArea(const std::string& name, int x1, int y1, int x2, int y2) {
  return int64_t{CylinderLength(name, x1, y1, x2, y2)} * kCylinderAcross;
}


namespace {

std::optional<gfx::Bitmap> DrawCylinder(int length, bool upright, bool mouth_first) {
  const int across = kCylinderAcross;
  // Laid out with the mouth at the top, then turned to the ends' way.
  gfx::Bitmap b = Blank(upright ? across : length, upright ? length : across, kInside);
  // With the mouth at the far end the distances are mirrored: at length 200, the closed end's 183
  // to 200 becomes 0 to 17.
  auto box = [&](int a0, int a1, int l0, int l1, gfx::Color c) {
    // a: across the axis, l: along it from the mouth.
    const int from = mouth_first ? l0 : length - l1, to = mouth_first ? l1 : length - l0;
    if (upright) {
      FillBox(b, a0, from, a1, to, c);
    } else {
      FillBox(b, from, a0, to, a1, c);
    }
  };
  // Later boxes paint over earlier ones, so the walls come first and their dark edges after. The
  // inner edges stop at length - 15, where the closed end's own edge line stops, so they do not
  // run on through its wall. The mouth gets no box and stays open.
  box(0, 16, 0, length, kWall);
  box(across - 16, across, 0, length, kWall);
  box(0, across, length - 17, length, kWall);
  box(0, 2, 0, length, kSteelDark);
  box(across - 2, across, 0, length, kSteelDark);
  box(14, 16, 0, length - 15, kSteelDark);
  box(across - 16, across - 14, 0, length - 15, kSteelDark);
  box(14, across - 14, length - 17, length - 15, kSteelDark);
  box(0, across, length - 2, length, kSteelDark);
  return b;
}

// Needs a built-in name and an outline that is not empty, as GlassSize has checked: the first
// character and the first and last slices are read unchecked.
std::optional<gfx::Bitmap> DrawGlass(const std::string& name, const std::vector<Slice>& outline,
                                     std::pair<int, int> size) {
  const bool mercury = name[0] == 'M';
  const std::string glass = mercury ? name.substr(1) : name;
  const bool cap_start = glass == "tube_closed_start" || glass == "tube_closed";
  const bool cap_end = glass == "tube_closed_end" || glass == "tube_closed";
  if (mercury) return Blank(size.first, size.second, kMercury);
  gfx::Bitmap b = Blank(size.first, size.second, gfx::clWhite);
  gfx::Canvas& c = b.Canvas();
  std::vector<gfx::Point> first, second, inside;
  for (const Slice& s : outline) {
    first.push_back({s.xa, s.ya});
    second.push_back({s.xb, s.yb});
  }
  inside = first;
  // The second side is added backwards so that the polygon runs down one side and back up the
  // other instead of crossing itself. It is filled before the walls, which are drawn over its
  // edges.
  inside.insert(inside.end(), second.rbegin(), second.rend());
  c.pen = {kInside, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush = {kInside, gfx::BrushStyle::Solid};
  c.Polygon(inside);
  c.pen = {kGlass, 3, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.Polyline(first);
  c.Polyline(second);
  auto cap = [&](const Slice& s) {
    c.MoveTo(s.xa, s.ya);
    c.LineTo(s.xb, s.yb);
  };
  if (cap_start) cap(outline.front());
  if (cap_end) cap(outline.back());
  return b;
}

}  // namespace

std::optional<gfx::Bitmap> BuiltinStockPicture(const std::string& name) {
  return Kept().Get("stock:" + name, [&] { return DrawStock(name); });
}

std::optional<gfx::Bitmap> BuiltinCylinderPicture(const std::string& name, int x1, int y1, int x2, int y2) {
  const int length = CylinderLength(name, x1, y1, x2, y2);
  if (length == 0) return std::nullopt;
  const bool upright = x1 == x2;
  const bool mouth_first = upright ? y1 < y2 : x1 < x2;  // end 1 at the smaller coordinate
  // Holds no position, so cylinders of one length and direction share a drawing: ends (80, 50) and
  // (80, 250) give "cylinder:200u1". The name can be left out because only "cylinder" gets this
  // far.
  const std::string key = "cylinder:" + std::to_string(length) + (upright ? "u" : "l") + (mouth_first ? "1" : "2");
  return Kept().Get(key, [&] { return DrawCylinder(length, upright, mouth_first); });
}

std::optional<DeferredPicture> BuiltinCylinderPictureDeferred(const std::string& name, int x1, int y1, int x2, int y2) {
  const int length = CylinderLength(name, x1, y1, x2, y2);
  if (length == 0) return std::nullopt;
  const bool upright = x1 == x2;
  // This size must agree with the one DrawCylinder makes. The arguments are captured by value, so
  // the drawing may run after the caller's are gone.
  return DeferredPicture(upright ? kCylinderAcross : length, upright ? length : kCylinderAcross, [=] {
    std::optional<gfx::Bitmap> drawn = BuiltinCylinderPicture(name, x1, y1, x2, y2);
    return drawn ? std::move(*drawn) : gfx::Bitmap();
  });
}

std::optional<gfx::Bitmap> BuiltinGlassPicture(const std::string& name, const std::vector<Slice>& outline) {
  const auto size = GlassSize(name, outline);
  if (!size) return std::nullopt;
  // The mercury is one colour: its size is all that tells two apart.
  std::string key = "glass:" + name + ":" + std::to_string(size->first) + "x" + std::to_string(size->second);
  // Two clear tubes of equal size can still bend differently, so the bytes of the whole outline
  // join the key; a std::string holds zero bytes without being cut short.
  if (name[0] != 'M') key.append(reinterpret_cast<const char*>(outline.data()), outline.size() * sizeof(Slice));
  return Kept().Get(key, [&] { return DrawGlass(name, outline, *size); });
}

std::optional<DeferredPicture> BuiltinGlassPictureDeferred(const std::string& name, const std::vector<Slice>& outline) {
  const auto size = GlassSize(name, outline);
  if (!size) return std::nullopt;
  // The outline is copied whole, since drawing needs all its slices and not just the size.
  return DeferredPicture(size->first, size->second, [name, outline] {
    std::optional<gfx::Bitmap> drawn = BuiltinGlassPicture(name, outline);
    return drawn ? std::move(*drawn) : gfx::Bitmap();
  });
}

}  // namespace thermal
