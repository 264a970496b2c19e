#include "optics/tracer/tracer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <utility>

#include "optics/draw/gdi_plus_canvas.h"
#include "optics/tracer/surface_index.h"
#include "platform/base/open_table.h"
#include "platform/gfx/paint_work.h"

namespace optics {

namespace {

constexpr double kRad = 3.14159265358979323846 / 180.0;

double SinDeg(double a) { return std::sin(a * kRad); }
double AsinDeg(double v) { return std::asin(v) / kRad; }

float Wrap(double a) {
  double w = std::fmod(a, 360.0);
  if (w < 0) w += 360;
  return static_cast<float>(w >= 360 ? w - 360 : w);
}

bool Finite(const BaseDataStruct& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool SameBits(const BaseDataStruct& a, const BaseDataStruct& b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// The direction of the ray leaving a thin lens at hit, or nothing.
std::optional<float> LensDirection(const DrawBaseRayDataStruct& ray, const DrawObjectLineDataStruct& lens,
                                   const BaseDataStruct& hit) {
  if (!(ray.index_factor > 0) || !std::isfinite(ray.index_factor)) return std::nullopt;
  const BaseDataStruct o = Midpoint(lens.start, lens.end);
  const int k = SideOfSegment(lens, ray.start);
  const BaseDataStruct f = PerpendicularFoot(ray.start, lens.start, lens.end);
  const bool first = (k == 1 && lens.orientation == 1) || (k == 2 && lens.orientation == 2);
  const BaseDataStruct focal = first ? lens.point1 : lens.point2;
  const BaseDataStruct x = PointAtAngle(o, LineAngle(o, focal), PointDistance(o, focal) / ray.index_factor);
  BaseDataStruct image;
  bool found = MakeLine(ray.start, o, kUnboundedLine).IntersectSegment(MakeLine(f, x, kUnboundedLine), &image) != 0;
  if (!found || !Finite(image)) {
    // The two construction lines are parallel: a source on the lens axis,
    // or in the focal plane. The ray then leaves towards the point where the
    // line through the centre parallel to it meets the focal plane (at
    // infinity when the source lies in the focal plane: parallel rays).
    const float axis = LineAngle(o, x);
    const BaseDataStruct plane_a = x, plane_b = PointAtAngle(x, axis + 90, 100);
    const BaseDataStruct chief_b = PointAtAngle(o, ray.angle, 100);
    found = MakeLine(o, chief_b, kUnboundedLine).IntersectSegment(MakeLine(plane_a, plane_b, kUnboundedLine), &image) != 0;
    if (!found || !Finite(image)) return ray.angle;
  }
  if (PointDistance(hit, image) < 1e-3f) return ray.angle;
  if (SideOfSegment(lens, image) == k) return LineAngle(image, hit);
  return LineAngle(hit, image);
}

// The crossing of the unbounded lines of two rays.
std::optional<BaseDataStruct> Cross(const DrawBaseRayDataStruct& a, const DrawBaseRayDataStruct& b) {
  BaseDataStruct p;
  if (!MakeLine(a.start, a.direction, kUnboundedLine).IntersectSegment(MakeLine(b.start, b.direction, kUnboundedLine), &p))
    return std::nullopt;
  if (!Finite(p)) return std::nullopt;
  return p;
}

bool IsReal(const DrawBaseRayDataStruct& ray0, const BaseDataStruct& p) {
  return AngleDifference(LineAngle(ray0.start, p), LineAngle(ray0.start, ray0.direction)) <= 1;
}

// The image groups of one generation. The group of a ray is that ray and
// the rays after it in the list that come from the same source and left the
// same surface; each such ray is linked to the next one of its group, so a
// group is gathered in as many steps as it has rays, however long the list
// and however many of its groups stay short of partners.
class ImageGroups {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  void Link(const std::vector<DrawBaseRayDataStruct>& rays) {
    next_.assign(rays.size(), kNone);
    size_t tracked = 0;
    for (const DrawBaseRayDataStruct& r : rays) tracked += r.source_kind > 0;
    if (tracked == 0) return;
    // Each key's latest ray seen going backwards, which is the next one for
    // the ray met after it. The table is the trace's, emptied per generation.
    latest_.Clear();
    latest_.Reserve(tracked);
    for (size_t i = rays.size(); i-- > 0;) {
      const DrawBaseRayDataStruct& r = rays[i];
      if (r.source_kind <= 0) continue;
      const uint64_t key = base::PackWords(static_cast<uint32_t>(r.last_serial), static_cast<uint32_t>(r.source_group));
      const auto [latest, first] = latest_.Insert(key, static_cast<uint32_t>(i));
      if (!first) next_[i] = std::exchange(*latest, static_cast<uint32_t>(i));
    }
  }
  uint32_t Next(size_t i) const { return next_[i]; }

 private:
  std::vector<uint32_t> next_;
  base::OpenTable<uint64_t, uint32_t> latest_;
};

// Image of the group that starts at rays[first]. Only point sources (3 rays)
// and luminous objects (4) form images; a stored kind beyond them draws none.
void DrawImage(const std::vector<DrawBaseRayDataStruct>& rays, const ImageGroups& groups, size_t first,
               TraceOutput& out, uint64_t& partners) {
  const DrawBaseRayDataStruct& e = rays[first];
  if (e.source_kind != 1 && e.source_kind != 2) return;
  const size_t want = static_cast<size_t>(e.source_kind) + 2;
  const DrawBaseRayDataStruct* group[4] = {};
  size_t n = 0;
  for (uint32_t j = static_cast<uint32_t>(first); j != ImageGroups::kNone && n < want; j = groups.Next(j)) {
    group[n++] = &rays[j];
    ++partners;
  }
  if (n < want) return;
  if (e.source_kind == 1) {
    const auto p = Cross(*group[0], *group[1]);
    const auto q = Cross(*group[0], *group[2]);
    if (!p || !q) return;
    if (std::fabs(p->x - q->x) < 0.1f && std::fabs(p->y - q->y) < 0.1f) {
      out.PointImage(*p, group[0]->label, IsReal(*group[0], *p));
    }
    return;
  }
  std::optional<BaseDataStruct> a, b;
  for (size_t j = 1; j < 4 && !a; ++j) {
    if (group[j]->label == group[0]->label) a = Cross(*group[0], *group[j]);
  }
  for (size_t j = 1; j < 4; ++j) {
    for (size_t m = j + 1; m < 4; ++m) {
      if (group[j]->label != group[0]->label && group[m]->label != group[0]->label) {
        if (auto c = Cross(*group[j], *group[m])) b = c;
      }
    }
  }
  // A group without both pairs has no image to draw.
  if (!a || !b) return;
  out.ObjectImage(*a, *b, IsReal(*group[0], *a), group[0]->line_width);
}

// The heading of the angle asked last, kept: the bands of a beam travel
// together, meet the same surface at the same point and ask the same
// angles one after the other.
class HeadingMemo {
 public:
  const Heading& Of(float angle_deg) {
    const uint32_t bits = std::bit_cast<uint32_t>(angle_deg);
    if (!valid_ || bits != bits_) {
      heading_ = HeadingOf(angle_deg);
      bits_ = bits;
      valid_ = true;
    }
    return heading_;
  }

 private:
  bool valid_ = false;
  uint32_t bits_ = 0;
  Heading heading_;
};

struct Headings {
  HeadingMemo arrow_left, arrow_right, normal, leaving;
};

void Arrow(TraceOutput& out, const BaseDataStruct& m, float angle, const DrawBaseRayDataStruct& ray, Headings& h) {
  out.ArrowStroke(m, PointAlong(m, h.arrow_left.Of(angle + 150), 10), ray);
  out.ArrowStroke(m, PointAlong(m, h.arrow_right.Of(angle - 150), 10), ray);
}

}  // namespace

void CollectSurfaces(OpticsScene& scene) {
  scene.SurfaceList.clear();
  for (const ObjectPtr& o : scene.Objects) o->GetSurfaces(scene.SurfaceList);
}

void CollectRays(OpticsScene& scene) {
  scene.RayList.clear();
  for (const ObjectPtr& o : scene.Objects) o->GetRays(scene.RayList);
}

namespace {

void TraceGenerations(const TNewPage& page, std::vector<DrawBaseRayDataStruct> rays,
                      const std::vector<DrawObjectLineDataStruct>& surfaces, int depth, TraceOutput& out,
                      HitSearch search, TraceWork& work) {
  std::vector<DrawBaseRayDataStruct> next;
  const SurfaceIndex index(surfaces);
  Headings headings;
  ImageGroups groups;
  uint64_t scanned = 0;
  for (; !rays.empty() && depth > 0; --depth) {
    // A generation draws a segment for each of its rays at most; the one
    // that would pass the trace's segments is left untraced.
    if (work.rays + rays.size() > kMaxTraceSegments) return;
    work.rays += rays.size();
    if (surfaces.empty()) {
      for (const DrawBaseRayDataStruct& r : rays) {
        out.RaySegment(r.direction, PointAtAngle(r.direction, r.angle, kFreeRayLength), r);
      }
      return;
    }
    next.clear();
    // The hit depends on the ray's start and direction point only: bands of
    // a beam that travel together share it.
    BaseDataStruct asked_start, asked_direction;
    SurfaceHit found;
    bool asked = false;
    for (DrawBaseRayDataStruct& ray : rays) {
      // The nearest hit; of equal distances the first surface wins.
      if (!asked || !SameBits(ray.start, asked_start) || !SameBits(ray.direction, asked_direction)) {
        if (search == HitSearch::Bounded) {
          found = index.Nearest(ray);
        } else {
          found = NearestByScan(surfaces, ray);
          scanned += surfaces.size();
        }
        asked_start = ray.start;
        asked_direction = ray.direction;
        asked = true;
        // Surfaces a document stacks on one another are all tested for each
        // ray that meets them: the trace ends when its tests pass the bound.
        work.surface_tests = index.Tests() + scanned;
        if (work.surface_tests > kMaxSurfaceTests) return;
      }
      const DrawObjectLineDataStruct* surface = found.surface;
      const BaseDataStruct hit = found.point;
      const int side = found.side;
      if (surface == nullptr) {
        const BaseDataStruct e = PointAtAngle(ray.direction, ray.angle, kFreeRayLength);
        out.RaySegment(ray.direction, e, ray);
        const float a = LineAngle(ray.direction, e);
        Arrow(out, PointAtAngle(ray.direction, a, 50), a, ray, headings);
        continue;
      }
      const DrawObjectLineDataStruct& s = *surface;
      float surface_angle;
      float centre_angle = 0;
      // The intersection has worked out the angles at the hit already.
      if (s.GeometryKind == kArc) {
        centre_angle = found.angles.surface;
        surface_angle = Wrap(s.orientation == 2 ? centre_angle + 90.0 : centre_angle - 90.0);
      } else {
        surface_angle = found.angles.surface;
      }
      const float r = found.angles.ray;
      const float mirror = Wrap(2.0 * surface_angle - r);
      out.RaySegment(ray.direction, hit, ray);
      Arrow(out, Midpoint(ray.direction, hit), r, ray, headings);
      if (page.DrawNormals) {
        const Heading& normal = headings.normal.Of(s.GeometryKind == kArc ? centre_angle : surface_angle + 90);
        out.Normal(PointAlong(hit, normal, 70), PointAlong(hit, normal, -70));
      }
      std::optional<float> n;
      bool keep_tracking = true;
      if (s.SurfaceType == kReflecting) {
        if (s.orientation == 3) {
          n = mirror;
          keep_tracking = false;
        } else if (side == 1) {
          n = mirror;
        }
      } else if (s.SurfaceType == kRefracting) {
        const double index = static_cast<double>(s.index) * ray.index_factor;
        if (index > 0 && std::isfinite(index)) {
          double d = r - surface_angle;
          if (d < 0) d += 360;
          if (side == 1) {
            const double i = d - 90;
            const double q = SinDeg(std::fabs(i)) / index;
            if (q > 1) {
              n = mirror;  // a less dense medium beyond the critical angle reflects
            } else {
              const double t = AsinDeg(q);
              n = Wrap(i <= 0 ? surface_angle + 90 - t : surface_angle + 90 + t);
            }
          } else {
            const double i = d - 270;
            const double q = SinDeg(std::fabs(i)) * index;
            if (q - 1 > 0) {
              n = Wrap(surface_angle + 90 - i);
            } else {
              const double t = AsinDeg(std::min(q, 1.0));
              n = Wrap(i <= 0 ? surface_angle + 270 - t : surface_angle + 270 + t);
            }
          }
        }
      } else if (s.SurfaceType == kIdealLens) {
        n = LensDirection(ray, s, hit);
      }
      if (!n || !std::isfinite(*n)) continue;
      const Heading& leaving = headings.leaving.Of(*n);
      if (page.DrawExtensionLines) out.Extension(hit, PointAlong(hit, leaving, -500));
      if (!keep_tracking) ray.source_kind = 0;
      DrawBaseRayDataStruct child = RayFromPoint(ray, hit, leaving);
      if (ray.source_kind > 0) child.last_serial = s.serial;
      next.push_back(std::move(child));
    }
    groups.Link(next);
    for (size_t i = 0; i < next.size(); ++i) {
      if (next[i].source_kind > 0) DrawImage(next, groups, i, out, work.image_partners);
    }
    rays.swap(next);
  }
}

}  // namespace

TraceWork TraceRays(const TNewPage& page, std::vector<DrawBaseRayDataStruct> rays,
                    const std::vector<DrawObjectLineDataStruct>& surfaces, int depth, TraceOutput& out,
                    HitSearch search) {
  TraceWork work;
  TraceGenerations(page, std::move(rays), surfaces, depth, out, search, work);
  out.Flush();
  return work;
}

TraceWork TraceScene(OpticsScene& scene, TraceOutput& out, int depth, HitSearch search) {
  CollectSurfaces(scene);
  CollectRays(scene);
  return TraceRays(*scene.Page, scene.RayList, scene.SurfaceList, depth, out, search);
}

// --- CanvasTraceOutput -------------------------------------------------------------

CanvasTraceOutput::CanvasTraceOutput(gfx::Canvas& canvas, const TNewPage& page, Mode mode)
    : canvas_(canvas), page_(page), mode_(mode), saved_pen_(canvas.pen), saved_brush_(canvas.brush),
      buf_(std::move(Spare())) {}

CanvasTraceOutput::Buffers& CanvasTraceOutput::Spare() {
  thread_local Buffers spare;
  return spare;
}

uint32_t CanvasTraceOutput::PendingHash::operator()(const Pending& k) const {
  auto pair = [](int32_t a, int32_t b) { return base::PackWords(static_cast<uint32_t>(a), static_cast<uint32_t>(b)); };
  const uint64_t style = pair(static_cast<int32_t>(k.color), k.width) ^ uint64_t{static_cast<uint8_t>(k.kind)} << 61;
  return base::HashWords({pair(k.x1, k.y1), pair(k.x2, k.y2), style});
}

CanvasTraceOutput::~CanvasTraceOutput() {
  Flush();
  canvas_.pen = saved_pen_;
  canvas_.brush = saved_brush_;
  Spare() = std::move(buf_);
}

void CanvasTraceOutput::Queue(const Pending& p) {
  if (mode_ == Mode::Immediate) {
    Draw(p);
    return;
  }
  if (buf_.queued.Full()) Flush();
  buf_.queued.Push(p);
}

void CanvasTraceOutput::Flush() {
  if (buf_.queued.Empty()) return;
  buf_.queued.Flush([this](const Pending& p) { Emit(p); });
  EndMergeRun();
}

void CanvasTraceOutput::Emit(const Pending& p) {
  if (p.kind != Kind::Merge) {
    EndMergeRun();
    Draw(p);
    return;
  }
  // A run of merging strokes is searched back only so far: one that is not
  // joined to its twin is drawn on its own, which leaves the same pixels.
  constexpr size_t kLookBack = 32;
  std::vector<Pending>& run = buf_.merge_run;
  const size_t from = run.size() > kLookBack ? run.size() - kLookBack : 0;
  for (size_t i = run.size(); i-- > from;) {
    Pending& q = run[i];
    if (q.x1 == p.x1 && q.y1 == p.y1 && q.x2 == p.x2 && q.y2 == p.y2 && q.width == p.width) {
      q.color = gfx::ColorToRgb(q.color) | gfx::ColorToRgb(p.color);
      return;
    }
  }
  run.push_back(p);
}

void CanvasTraceOutput::EndMergeRun() {
  for (const Pending& p : buf_.merge_run) Draw(p);
  buf_.merge_run.clear();
}

bool CanvasTraceOutput::Fits(uint64_t work) {
  work = std::min(work, UINT64_MAX - gfx::paint_work::kCall) + gfx::paint_work::kCall;
  // The reference draws every stroke, however many.
  const bool bounded = mode_ == Mode::Coalesce;
  if (drawing_full_ || (bounded && work > kMaxTraceDrawWork - drawn_work_)) {
    drawing_full_ = true;
    return false;
  }
  drawn_work_ = std::min(drawn_work_, UINT64_MAX - work) + work;
  return true;
}

void CanvasTraceOutput::Draw(const Pending& p) {
  const gfx::Rect frame = gfx::PaintWork().frame;
  if (p.kind == Kind::Smooth) {
    const gfx::PointF ends[2] = {{std::bit_cast<float>(p.x1), std::bit_cast<float>(p.y1)},
                                 {std::bit_cast<float>(p.x2), std::bit_cast<float>(p.y2)}};
    if (!Fits(gfx::paint_work::SmoothStroke(ends, false, p.width, frame))) return;
  } else {
    const gfx::Point ends[2] = {{p.x1, p.y1}, {p.x2, p.y2}};
    if (!Fits(gfx::paint_work::Stroke(ends, false, p.kind == Kind::Dotted ? 1 : p.width, frame))) return;
  }
  if (p.kind == Kind::Smooth) {
    TGDIPlusCanvas gdi(canvas_);
    gdi.GetPen().SetWidth(static_cast<float>(p.width));
    gdi.GetPen().SetHoldDefaultColor(false);
    gdi.GetPen().SetColor(p.color);
    gdi.Brush().Clear = true;
    gdi.Line(std::bit_cast<float>(p.x1), std::bit_cast<float>(p.y1), std::bit_cast<float>(p.x2),
             std::bit_cast<float>(p.y2));
    return;
  }
  canvas_.pen.width = p.width;
  canvas_.pen.color = p.color;
  canvas_.pen.mode = p.kind == Kind::Merge ? gfx::PenMode::Merge : gfx::PenMode::Copy;
  if (p.kind == Kind::Dotted) {
    canvas_.pen.style = gfx::PenStyle::Dot;
    canvas_.brush.style = gfx::BrushStyle::Clear;
  } else {
    canvas_.pen.style = gfx::PenStyle::Solid;
  }
  canvas_.MoveTo(p.x1, p.y1);
  canvas_.LineTo(p.x2, p.y2);
}

void CanvasTraceOutput::Stroke(const BaseDataStruct& a, const BaseDataStruct& b, gfx::Color color, bool merge) {
  if (!Finite(a) || !Finite(b)) return;
  if (page_.HighQuality && !merge) {
    Queue({std::bit_cast<int32_t>(a.x), std::bit_cast<int32_t>(a.y), std::bit_cast<int32_t>(b.x),
           std::bit_cast<int32_t>(b.y), color, page_.RayWidth, Kind::Smooth});
    return;
  }
  Queue({Trunc(a.x), Trunc(a.y), Trunc(b.x), Trunc(b.y), color, page_.RayWidth, merge ? Kind::Merge : Kind::Copy});
}

void CanvasTraceOutput::RaySegment(const BaseDataStruct& a, const BaseDataStruct& b,
                                   const DrawBaseRayDataStruct& ray) {
  Stroke(a, b, static_cast<gfx::Color>(ray.color), ray.merge != 0);
}

void CanvasTraceOutput::ArrowStroke(const BaseDataStruct& a, const BaseDataStruct& b,
                                    const DrawBaseRayDataStruct& ray) {
  Stroke(a, b, static_cast<gfx::Color>(ray.color), ray.merge != 0);
}

void CanvasTraceOutput::Normal(const BaseDataStruct& a, const BaseDataStruct& b) {
  Stroke(a, b, page_.NormalColor, false);
}

void CanvasTraceOutput::Extension(const BaseDataStruct& a, const BaseDataStruct& b) {
  if (!Finite(a) || !Finite(b)) return;
  Queue({Trunc(a.x), Trunc(a.y), Trunc(b.x), Trunc(b.y), page_.ExtensionColor, 1, Kind::Dotted});
}

void CanvasTraceOutput::ImageText(const BaseDataStruct& p, const std::string& text, gfx::Color color) {
  canvas_.brush.style = gfx::BrushStyle::Clear;
  canvas_.font.name = "Arial";
  canvas_.font.SetSize(8);
  canvas_.font.color = color;
  canvas_.TextOut(Trunc(p.x + 8), Trunc(p.y + 8), text);
}

void CanvasTraceOutput::ImageDot(const BaseDataStruct& p, bool real) {
  const gfx::Color c = real ? kRealImageColor : kVirtualImageColor;
  canvas_.pen.color = c;
  canvas_.pen.width = 1;
  canvas_.pen.style = gfx::PenStyle::Solid;
  canvas_.pen.mode = gfx::PenMode::Copy;
  canvas_.brush.style = gfx::BrushStyle::Solid;
  canvas_.brush.color = c;
  canvas_.Ellipse(Trunc(p.x - 5), Trunc(p.y - 5), Trunc(p.x + 5), Trunc(p.y + 5));
}

namespace {
// An image's dot and its label.
uint64_t ImageWork(size_t label_bytes) {
  const gfx::Rect frame = gfx::PaintWork().frame;
  gfx::Font font;
  font.SetSize(8);
  return gfx::paint_work::Ellipse(10, 10, 1, true, false, frame) +
         gfx::paint_work::Text(label_bytes + 1, font.Height(), 1 << 20, 1 << 20, frame);
}
}  // namespace

void CanvasTraceOutput::PointImage(const BaseDataStruct& p, const std::string& label, bool real) {
  Flush();
  if (!Fits(ImageWork(label.size()))) return;
  ImageDot(p, real);
  ImageText(p, label + "'", real ? kRealImageColor : kVirtualImageColor);
}

void CanvasTraceOutput::ObjectImage(const BaseDataStruct& a, const BaseDataStruct& b, bool real, int line_width) {
  Flush();
  // The width a beam's ray stores comes with it unchecked.
  const int arrow_width = static_cast<int>(std::clamp<int64_t>(3 * int64_t{line_width}, 1, 100));
  const gfx::Point ends[2] = {{Trunc(a.x), Trunc(a.y)}, {Trunc(b.x), Trunc(b.y)}};
  if (!Fits(2 * ImageWork(2) + gfx::paint_work::Stroke(ends, false, arrow_width, gfx::PaintWork().frame)))
    return;
  const gfx::Color c = real ? kRealImageColor : kVirtualImageColor;
  ImageDot(a, real);
  canvas_.brush.style = gfx::BrushStyle::Clear;
  canvas_.pen.width = arrow_width;
  PlainLine(a, b);
  canvas_.pen.width = 2;
  const float angle = LineAngle(a, b);
  PlainLine(b, PointAtAngle(b, angle + 150, 10));
  PlainLine(b, PointAtAngle(b, angle - 150, 10));
  ImageText(a, "A'", c);
  ImageText(b, "B'", c);
}

void CanvasTraceOutput::PlainLine(const BaseDataStruct& a, const BaseDataStruct& b) {
  canvas_.MoveTo(Trunc(a.x), Trunc(a.y));
  canvas_.LineTo(Trunc(b.x), Trunc(b.y));
}

// --- TraceLog ------------------------------------------------------------------------

std::vector<TraceLog::Segment> TraceLog::Rays() const {
  std::vector<Segment> out;
  for (const Segment& s : segments) {
    if (s.kind == "ray") out.push_back(s);
  }
  return out;
}

void TraceLog::RaySegment(const BaseDataStruct& a, const BaseDataStruct& b, const DrawBaseRayDataStruct& ray) {
  segments.push_back({a, b, "ray", static_cast<gfx::Color>(ray.color)});
}

void TraceLog::Normal(const BaseDataStruct& a, const BaseDataStruct& b) {
  segments.push_back({a, b, "normal", normal_color});
}

void TraceLog::Extension(const BaseDataStruct& a, const BaseDataStruct& b) {
  segments.push_back({a, b, "extension", extension_color});
}

void TraceLog::PointImage(const BaseDataStruct& p, const std::string& label, bool real) {
  labels.push_back({label + "'", p, real, real ? kRealImageColor : kVirtualImageColor});
}

void TraceLog::ObjectImage(const BaseDataStruct& a, const BaseDataStruct& b, bool real, int) {
  const gfx::Color c = real ? kRealImageColor : kVirtualImageColor;
  labels.push_back({"A'", a, real, c});
  labels.push_back({"B'", b, real, c});
}

}  // namespace optics
