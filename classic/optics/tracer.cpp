/*
 * Traces light rays through a scene of mirrors, lenses and glass bodies, draws their paths, and
 * finds the images where rays of luminous objects meet. A run turns the scene's pixel records into
 * a table of faces and a table of rays in model coordinates, then follows one ray at a time from
 * hit to hit. Each hit takes the nearest face, works out the leaving angle and writes the new
 * start and direction back into the ray's record, where the next hit reads them. For luminous
 * objects the pieces between hits are kept as well, and after the last ray they are grouped and
 * intersected to give image points and link lines. The pen is shared by all this drawing, so a
 * step that changes its width or style puts them back.
 */
#include "classic/optics/tracer.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <tuple>

#include "classic/optics/scene_drawing.h"

namespace light {

namespace {

// The same value in all three bytes, so the order of the colour channels does not matter.
constexpr uint32_t kPartialGrey = 150 | (150 << 8) | (150 << 16);

// The index a body has for a ray: its refractive index times the ray's
// value. A product that is not a positive finite number (a value of 0, say)
// counts as air, so the body bends nothing rather than dividing by zero.
double EffectiveIndex(double refractive_index, double ray_value) {
  const double nk = refractive_index * ray_value;
  // The inverse is tested too: a tiny product can be finite while one divided by it overflows, and
  // the ratio of two media divides by this number.
  return nk > 0 && std::isfinite(nk) && std::isfinite(1 / nk) ? nk : 1.0;
}

// One number for a glass body across the four body tables.
int32_t BodyOf(int32_t kind, int32_t index) {
  // The curved and flat faces of an arc body must give the same number, or a ray entering by the
  // arc and leaving by a flat side would seem to enter a second body. The numbers stay apart as
  // long as a table index is below 1000.
  const int32_t k = kind == kArcBlockFlat ? kArcBlock : kind == kArcSlabFlat ? kArcSlab : kind;
  return k * 1000 + index;
}

// The normal turned toward the ray's travel, then wrapped once.
double Orient(double n, double a) {
  const double gap = std::abs(n - a);
  // The normal of a face may point to either side, so it is turned by half a circle when it lies
  // more than a quarter turn from the ray. With n = pi/2 and a = 3pi/2 the gap is pi and n becomes
  // 3pi/2. Gaps above 3pi/2 are small angles measured across zero and need no turn.
  if (kHalfPi < gap && gap < kThreeHalfPi) n += kPi;
  if (n < 0) {
    n += kTwoPi;
  } else if (n >= kTwoPi) {
    n -= kTwoPi;
  }
  return n;
}

// A construction line through a point, in the shape of a trace ray.
TraceRayRecord RayLine(float x, float y, float angle) {
  TraceRayRecord r;
  r.x = x;
  r.y = y;
  r.angle = angle;
  // A nearly vertical line has no usable slope, so slope and intercept then keep their defaults.
  if (!NearVerticalAngle(angle)) LineFromPointAngle(x, y, angle, r.slope, r.intercept);
  return r;
}

// A construction line through two points, in the shape of a face.
SurfaceRecord FaceLine(ModelPoint a, ModelPoint b) {
  SurfaceRecord s;
  s.x1 = a.x;
  s.y1 = a.y;
  s.x2 = b.x;
  s.y2 = b.y;
  s.angle = ModelVectorAngle(a.x, a.y, b.x, b.y);
  if (!NearVerticalAngle(s.angle)) LineThroughPoints(a.x, a.y, b.x, b.y, s.slope, s.intercept);
  return s;
}

// Normalised into (0, 2pi] as the meeting test of two pieces counts.
double PieceAngle(float angle) {
  double v = std::fmod(static_cast<double>(angle), kTwoPi);
  // The remainder of an infinite angle is not a number; it is given a value inside the range so
  // that the comparisons after it still work.
  if (!std::isfinite(v)) return kTwoPi;
  // Zero becomes a full turn, and -pi/2 becomes 3pi/2.
  if (v <= 0) v += kTwoPi;
  return v;
}

}  // namespace

// Searches from the innermost body outwards and returns its position, or -1 when the ray is not in
// that body.
int Tracer::BodyStack::Find(int32_t b) const {
  for (int i = n - 1; i >= 0; --i) {
    if (body[static_cast<size_t>(i)] == b) return i;
  }
  return -1;
}

void Tracer::BodyStack::Push(int32_t b, int32_t m, double i) {
  // Dropping the oldest entry first also keeps the write below inside the arrays.
  if (n == kDepth) Remove(0);  // deeper nesting than this keeps the innermost bodies
  body[static_cast<size_t>(n)] = b;
  marker[static_cast<size_t>(n)] = m;
  index[static_cast<size_t>(n)] = i;
  ++n;
}

// Closes the gap and keeps the order of the rest, since bodies that overlap need not be left in
// the reverse order of entering. The position must be that of an entry in use.
void Tracer::BodyStack::Remove(int i) {
  for (int k = i; k + 1 < n; ++k) {
    body[static_cast<size_t>(k)] = body[static_cast<size_t>(k + 1)];
    marker[static_cast<size_t>(k)] = marker[static_cast<size_t>(k + 1)];
    index[static_cast<size_t>(k)] = index[static_cast<size_t>(k + 1)];
  }
  --n;
}

Tracer::Tracer(ObjectTables& t, LightPainter& p) : t_(t), p_(p) {}
Tracer::~Tracer() = default;

// ---- Building the tables ----

void Tracer::AddFace(float x1, float y1, float x2, float y2, int32_t kind, int32_t index) {
  SurfaceRecord s;
  s.x1 = frame_.ModelX(x1);
  s.y1 = frame_.ModelY(y1);
  s.x2 = frame_.ModelX(x2);
  s.y2 = frame_.ModelY(y2);
  // The angle comes from the pixel ends and the slope from the model ends. The direction from the
  // first end to the second is kept, because it decides which side of a plane mirror reflects.
  s.angle = VectorAngle(x1, y1, x2, y2);
  if (!NearVerticalAngle(s.angle)) LineThroughPoints(s.x1, s.y1, s.x2, s.y2, s.slope, s.intercept);
  s.kind = kind;
  s.index = index;
  SurfaceTable.Append(s);  // a scene with more faces than the table holds loses the rest
}

void Tracer::BuildSurfaceTable() {
  // AddFace and ArcOf convert through this frame, so it must be current before the first face is
  // added.
  frame_ = FrameOf(t_);
  SurfaceTable.count = 0;
  int32_t i = 0;
  for (const PlaneMirrorRecord& r : t_.PlaneMirrorTable) AddFace(r.x1, r.y1, r.x2, r.y2, kPlaneMirror, i++);
  i = 0;
  for (const GlassBlockRecord& r : t_.GlassBlockTable) {
    // The order of the two ends is free for the faces of glass, as Refract turns their normals
    // toward the ray.
    AddFace(r.x1, r.y1, r.x2, r.y1, kGlassBlock, i);
    AddFace(r.x2, r.y2, r.x2, r.y1, kGlassBlock, i);
    AddFace(r.x1, r.y2, r.x2, r.y2, kGlassBlock, i);
    AddFace(r.x1, r.y2, r.x1, r.y1, kGlassBlock, i);
    ++i;
  }
  i = 0;
  for (const PrismRecord& r : t_.PrismTable) {
    AddFace(r.x1, r.y1, r.x2, r.y2, kPrism, i);
    AddFace(r.x1, r.y1, r.x3, r.y3, kPrism, i);
    AddFace(r.x3, r.y3, r.x2, r.y2, kPrism, i);
    ++i;
  }
  i = 0;
  for (const LensRecord& r : t_.ConvexLensTable) AddFace(r.x1, r.y1, r.x2, r.y2, kConvexLens, i++);
  i = 0;
  for (const LensRecord& r : t_.ConcaveLensTable) AddFace(r.x1, r.y1, r.x2, r.y2, kConcaveLens, i++);
  i = 0;
  for (const SphericalMirrorRecord& r : t_.ConvexMirrorTable)
    AddFace(r.x1, r.y1, r.x2, r.y2, kConvexMirror, i++);
  i = 0;
  for (const SphericalMirrorRecord& r : t_.ConcaveMirrorTable)
    AddFace(r.x1, r.y1, r.x2, r.y2, kConcaveMirror, i++);
  i = 0;
  for (const ArcBlockRecord& r : t_.ArcBlockTable) {
    // An arc body adds its chord twice: under the arc kind, where the arc itself is looked up
    // afterwards, and as the flat side.
    AddFace(r.x1, r.y1, r.x2, r.y2, kArcBlock, i);
    AddFace(r.x1, r.y1, r.x2, r.y2, kArcBlockFlat, i);
    ++i;
  }
  i = 0;
  for (const ArcSlabRecord& r : t_.ArcSlabTable) {
    AddFace(r.x1, r.y1, r.x2, r.y2, kArcSlab, i);
    // The slab's curved side runs between points 1 and 2; the other three sides are flat.
    AddFace(r.x1, r.y1, r.x3, r.y3, kArcSlabFlat, i);
    AddFace(r.x2, r.y2, r.x4, r.y4, kArcSlabFlat, i);
    AddFace(r.x3, r.y3, r.x4, r.y4, kArcSlabFlat, i);
    ++i;
  }
  for (int f = 0; f < SurfaceTable.count; ++f) {
    const SurfaceRecord& s = SurfaceTable.records[static_cast<size_t>(f)];
    // An arc entry may be read only where this flag is set. For other faces it can still hold the
    // arc of an earlier scene, because ArcOf is not called for them or leaves it alone when it
    // fails.
    SurfaceHasArc[static_cast<size_t>(f)] =
        IsArcKind(s.kind) && ArcOf(s, SurfaceArcs[static_cast<size_t>(f)]);
  }
  // The search structure is built from the arcs as well as the faces, so it has to come last.
  faces_.Build(FacesOfTable());
}

FaceSet Tracer::FacesOfTable() const {
  // The spans look into the tables without copying, so they describe the faces as they are at the
  // time of the call.
  const size_t n = static_cast<size_t>(std::clamp(SurfaceTable.count, 0, kSurfaceCapacity));
  return {std::span(SurfaceTable.records.data(), n), std::span(SurfaceArcs.data(), n),
          std::span(SurfaceHasArc.data(), n)};
}

Tracer::Inside Tracer::InsideTest(float px, float py) const {
  Inside in;
  // The first body of a table that holds the point; a later table's wins.
  auto scan = [&](const auto& table, int32_t kind, auto&& holds) {
    // The return below leaves this one scan and not InsideTest, so the later tables are still
    // searched. A point in both glass block 2 and prism 0 ends up in the prism.
    int32_t i = 0;
    for (const auto& r : table) {
      if (holds(r)) {
        in = {kind, BodyOf(kind, i), r.refractive_index};
        return;
      }
      ++i;
    }
  };
  const int x = trunc32(px), y = trunc32(py);
  auto arc = [](const auto& r) { return ArcSpec{r.cx, r.cy, r.start_angle, r.end_angle, r.radius}; };
  // The test runs in pixels, on the scene's own records. A point exactly on a block's edge counts
  // as outside.
  scan(t_.GlassBlockTable, kGlassBlock,
       [&](const GlassBlockRecord& r) { return r.x1 < px && px < r.x2 && r.y1 < py && py < r.y2; });
  scan(t_.PrismTable, kPrism, [&](const PrismRecord& r) {
    return PointInTriangle(frame_, trunc32(r.x1), trunc32(r.y1), trunc32(r.x2), trunc32(r.y2), trunc32(r.x3),
                           trunc32(r.y3), x, y);
  });
  scan(t_.ArcBlockTable, kArcBlock, [&](const ArcBlockRecord& r) { return ArcHit(frame_, arc(r), x, y); });
  scan(t_.ArcSlabTable, kArcSlab, [&](const ArcSlabRecord& r) {
    return InQuadrilateralOutsideSector(frame_, arc(r), trunc32(r.x1), trunc32(r.y1), trunc32(r.x3),
                                        trunc32(r.y3), trunc32(r.x4), trunc32(r.y4), trunc32(r.x2),
                                        trunc32(r.y2), x, y);
  });
  return in;
}

void Tracer::AddTraceRay(const LightRayRecord& ray, const Inside& inside, int32_t luminous, bool guide) {
  TraceRayRecord r;
  // A ray starts at its second point; the first one gives the direction it comes from.
  r.x = frame_.ModelX(ray.x2);
  r.y = frame_.ModelY(ray.y2);
  r.indexFactor = ray.ray_value;
  r.angle = VectorAngle(ray.x1, ray.y1, ray.x2, ray.y2);
  r.luminousIndex = luminous;
  if (guide && t_.ShowGuideLines == 1) {
    const int x0 = trunc32(ray.x1), y0 = trunc32(ray.y1);
    p_.SetPenColor(ColorOf(ray));
    p_.SetPenStyle(gfx::PenStyle::Dot);
    p_.SetPenWidth(1);
    // The guide runs 500 pixels backwards from the first point. The sine is added because pixel y
    // grows downwards while angles count upwards.
    p_.Segment(x0, y0, trunc32(x0 - 500 * std::cos(static_cast<double>(r.angle))),
               trunc32(y0 + 500 * std::sin(static_cast<double>(r.angle))), SegmentKind::Guide);
    p_.SetPenStyle(gfx::PenStyle::Solid);
    p_.SetPenWidth(t_.LineWidth);
  }
  if (!NearVerticalAngle(r.angle)) LineFromPointAngle(r.x, r.y, r.angle, r.slope, r.intercept);
  r.red = ray.red;
  r.green = ray.green;
  r.blue = ray.blue;
  r.insideMarker = inside.marker;
  const int32_t index = TraceRayTable.count;
  // A full table drops the ray before its body stack is touched, so stacks and rays keep the same
  // indices.
  if (!TraceRayTable.Append(r)) return;
  if (bodies_.size() <= static_cast<size_t>(index)) bodies_.resize(static_cast<size_t>(index) + 1);
  BodyStack& bodies = bodies_[static_cast<size_t>(index)];
  // The vector outlives a run, so the bodies of whichever ray had this index before must be
  // cleared.
  bodies = BodyStack{};
  // A ray that begins inside glass starts with that body on its stack; its first hit on the body
  // is then a coming out, with the index of the way out.
  if (inside.body >= 0) bodies.Push(inside.body, inside.marker, EffectiveIndex(inside.index, ray.ray_value));
}

void Tracer::BuildRayTable() {
  frame_ = FrameOf(t_);
  TraceRayTable.count = 0;
  // An upper bound used just for reserving: light source rays that find no slot are counted here
  // too.
  int rays = t_.LightRayTable.count;
  for (const LightSourceRecord& source : t_.LightSourceTable)
    rays += std::clamp(source.ray_count, 0, kSourceRayCapacity);
  for (const LuminousObjectRecord& o : t_.LuminousObjectTable)
    rays += std::clamp(o.ray_count, 0, kLuminousRayCapacity);
  bodies_.reserve(static_cast<size_t>(std::min(rays, kTraceRayCapacity)));
  for (const LightRayRecord& ray : t_.LightRayTable) AddTraceRay(ray, InsideTest(ray.x2, ray.y2), -1, true);
  // The light sources' rays go where the ray table has free slots, for this
  // run only; those that find no slot are not traced.
  int staged = 0;
  const int own = t_.LightRayTable.count;
  const int slots = decltype(t_.LightRayTable)::kCapacity;
  for (const LightSourceRecord& source : t_.LightSourceTable) {
    for (int k = 0; k < source.ray_count && k < kSourceRayCapacity; ++k) {
      // Leaves the loop over one source; later sources stop here at once as well. With 3 free
      // slots and a source of 10 rays, its first 3 are traced.
      if (own + staged >= slots) break;
      const LightRayRecord& ray = source.rays[static_cast<size_t>(k)];
      AddTraceRay(ray, InsideTest(ray.x2, ray.y2), -1, true);
      ++staged;
    }
  }
  int32_t l = 0;
  for (const LuminousObjectRecord& o : t_.LuminousObjectTable) {
    // The body is looked up once, at the object's own point, and shared by all its rays. The index
    // l given to them is what later ties their pieces to this object.
    const Inside inside = InsideTest(o.x, o.y);
    for (int k = 0; k < o.ray_count && k < kLuminousRayCapacity; ++k) {
      AddTraceRay(o.rays[static_cast<size_t>(k)], inside, l, false);
    }
    ++l;
  }
}

// ---- One hit ----

bool Tracer::ArcOf(const SurfaceRecord& s, ArcSpec& arc) const {
  auto take = [&](const auto& table) {
    // A face whose record is not in the table has no arc, and the output is left as it was.
    if (s.index < 0 || s.index >= table.count) return false;
    const auto& r = table.records[static_cast<size_t>(s.index)];
    // Centre and radius are brought to model units, while the angles do not change with scale.
    arc = {frame_.ModelX(r.cx), frame_.ModelY(r.cy), r.start_angle, r.end_angle,
           static_cast<float>(static_cast<double>(r.radius) * frame_.Scale)};
    return true;
  };
  switch (s.kind) {
    case kArcBlock:
      return take(t_.ArcBlockTable);
    case kArcSlab:
      return take(t_.ArcSlabTable);
    case kConvexMirror:
      return take(t_.ConvexMirrorTable);
    case kConcaveMirror:
      return take(t_.ConcaveMirrorTable);
    default:
      return false;
  }
}

float Tracer::RefractiveIndexOf(const SurfaceRecord& s) const {
  auto of = [&](const auto& table) {
    // An index of 1 for a face without a record makes it count as air.
    return s.index >= 0 && s.index < table.count
               ? table.records[static_cast<size_t>(s.index)].refractive_index
               : 1.0f;
  };
  switch (s.kind) {
    case kGlassBlock:
      return of(t_.GlassBlockTable);
    case kPrism:
      return of(t_.PrismTable);
    case kArcBlock:
    case kArcBlockFlat:
      return of(t_.ArcBlockTable);
    case kArcSlab:
    case kArcSlabFlat:
      return of(t_.ArcSlabTable);
    default:
      return 1.0f;
  }
}

float Tracer::FocalLengthOf(const SurfaceRecord& s) const {
  // Any kind but the convex lens reads the concave table, so this is meant for lens faces. A
  // record out of range gives a focal length of 0.
  const auto& table = s.kind == kConvexLens ? t_.ConvexLensTable : t_.ConcaveLensTable;
  return s.index >= 0 && s.index < table.count ? table.records[static_cast<size_t>(s.index)].focal_length
                                               : 0.0f;
}

void Tracer::ModelSegment(double x, double y, double direction, double pixels, SegmentKind kind) {
  // Skips just the drawing work; the path of the ray does not depend on it.
  if (!p_.LinesWanted()) return;
  const double len = pixels * frame_.Scale;
  const double ex = x + len * std::cos(direction), ey = y + len * std::sin(direction);
  p_.Segment(frame_.PixelX(x), frame_.PixelY(y), frame_.PixelX(ex), frame_.PixelY(ey), kind);
}

void Tracer::LogHit(int rayIndex, int surface, const SurfaceRecord& f, const ModelPoint& h, int side,
                    double angle) {
  // Finish calls this after the ray has been updated, so angle and body marker are those of the
  // leaving ray. An absorbed ray is logged with side 0 and the angle it came with.
  if (log == nullptr) return;
  const TraceRayRecord& ray = TraceRayTable.records[static_cast<size_t>(rayIndex)];
  log->hits.push_back({rayIndex, call_, surface, f.kind, frame_.PixelX(h.x), frame_.PixelY(h.y), side,
                       static_cast<float>(angle), ray.insideMarker});
}

// Takes one ray to its next face. The result is the face's index when the ray goes on, -1 when it
// met nothing or was absorbed, and -2 when the run was stopped. For a ray that goes on, side is 1
// if it was reflected and 2 if it passed through.
int Tracer::NextRayHit(int rayIndex, ModelPoint& work, int& side) {
  TraceRayRecord& ray = TraceRayTable.records[static_cast<size_t>(rayIndex)];
  const double a = ray.angle;
  const FaceHit nearest = search == FaceSearch::Indexed ? faces_.Nearest(FacesOfTable(), ray)
                                                        : NearestFaceByScan(FacesOfTable(), ray);
  const int face = nearest.face;
  const ModelPoint hit = nearest.point;
  const uint32_t color = PackColor(ray.red, ray.green, ray.blue);
  const double sx = frame_.PixelX(ray.x), sy = frame_.PixelY(ray.y);
  p_.SetPenColor(color);
  if (face < 0) {
    ModelSegment(ray.x, ray.y, a, 500, SegmentKind::Ray);
    if (FirstSegment == 0 && p_.LinesWanted()) {
      // There is no end point to halve the distance to, so the arrowhead sits 50 pixels along the
      // ray.
      Arrowhead(p_, sx + 50 * std::cos(a), sy - 50 * std::sin(a), a, kArrowAngle, true);
    }
    return -1;
  }
  work = hit;
  const SurfaceRecord& f = SurfaceTable.records[static_cast<size_t>(face)];
  const double hx = frame_.PixelX(hit.x), hy = frame_.PixelY(hit.y);
  if (p_.LinesWanted()) {
    p_.Segment(sx, sy, hx, hy, SegmentKind::Ray);
    if (FirstSegment == 0) Arrowhead(p_, (sx + hx) * 0.5, (sy + hy) * 0.5, a, kArrowAngle, true);
  }
  // Arrowheads are drawn while this is 0, so the piece from the ray's start to its first hit has
  // none and the later ones do. Run sets it to 1 again for the next ray.
  FirstSegment = 0;
  if (t_.ShowIncidentExtensions == 1) {
    p_.SetPenWidth(1);
    p_.SetPenStyle(gfx::PenStyle::Dot);
    // The extension carries on in the old direction beyond the hit, still in the ray's colour.
    ModelSegment(hit.x, hit.y, a, 500, SegmentKind::Incident);
    p_.SetPenStyle(gfx::PenStyle::Solid);
    p_.SetPenWidth(t_.LineWidth);
  }
  const bool arc_face = IsArcKind(f.kind) && SurfaceHasArc[static_cast<size_t>(face)];
  const ArcSpec& arc = SurfaceArcs[static_cast<size_t>(face)];
  // On an arc the normal points from the centre through the hit, which the curved mirrors below
  // rely on to tell inside from outside. A flat face takes its own direction plus a quarter turn,
  // which can pass a full turn; Orient wraps it.
  const double n = arc_face ? ModelVectorAngle(arc.cx, arc.cy, hit.x, hit.y) : f.angle + kHalfPi;
  if (t_.ShowNormals == 1) {
    // The pen keeps this colour afterwards, which is why Finish sets the ray's colour again for
    // its extension.
    p_.SetPenColor(static_cast<uint32_t>(t_.NormalColor));
    if (p_.LinesWanted()) {
      const double len = 50.0 * frame_.Scale;
      const double ax = hit.x + len * std::cos(n), ay = hit.y + len * std::sin(n);
      const double bx = hit.x - len * std::cos(n), by = hit.y - len * std::sin(n);
      p_.Segment(frame_.PixelX(ax), frame_.PixelY(ay), frame_.PixelX(bx), frame_.PixelY(by),
                 SegmentKind::Normal);
    }
  }
  if (options_.after_hit) {
    // The wait shows the picture: what the hit drew must be on it.
    p_.FlushLines();
    // Asked once a hit, before the ray is bent or logged, so a stopped ray still has its old start
    // and angle.
    if (!options_.after_hit()) return -2;
  }

  double leaving = a;
  int how = 0;
  switch (f.kind) {
    case kPlaneMirror: {
      // Reflects on the right-hand side of its direction only.
      const double s = f.angle;
      // Absorbed are the directions in the half turn clockwise from s, and that range crosses zero
      // when s is at most pi, hence two forms. With s = pi a ray going down, a = 3pi/2, leaves at
      // 2pi - 3pi/2 = pi/2, straight up, while one going up is absorbed.
      const bool absorbed =
          s > kPi ? (s - kPi < a && a < s) : ((s + kPi < a && a <= kTwoPi) || (0 <= a && a < s));
      if (!absorbed) {
        leaving = 2 * s - a;
        how = 1;
      }
      break;
    }
    case kConvexMirror:
    case kConcaveMirror: {
      const float d = static_cast<float>(std::abs(n - a));
      // The same gap measured the other way round the circle. For n = 0.1 and a = 6.2, d is 6.1
      // but d2 is about 0.18, and the ray really runs along the normal. A convex mirror absorbs
      // rays travelling outwards, a concave one those travelling inwards.
      const float d2 = static_cast<float>(std::abs(kTwoPi - d));
      const bool absorbed =
          f.kind == kConvexMirror ? (d < kHalfPi || d2 < kHalfPi) : (d > kHalfPi && d2 > kHalfPi);
      if (!absorbed) {
        const double tangent = n + kHalfPi;
        // Mirrors the direction in the tangent. With n = 0 and a = pi the tangent is pi/2, so the
        // ray leaves at 0, back the way it came.
        leaving = tangent - (a - tangent);
        how = 1;
      }
      break;
    }
    case kGlassBlock:
    case kPrism:
    case kArcBlock:
    case kArcBlockFlat:
    case kArcSlab:
    case kArcSlabFlat:
      how = Refract(rayIndex, f, face, hit, n, a, leaving);
      break;
    case kConvexLens:
      leaving = ConvexLens(ray, f, hit, n, a);
      how = 2;
      break;
    case kConcaveLens:
      leaving = ConcaveLens(ray, f, hit, n, a);
      how = 2;
      break;
    default:
      break;
  }
  // An absorbed ray, or a face of a kind not listed above, ends the ray here.
  if (how == 0) {
    LogHit(rayIndex, face, f, hit, 0, a);
    return -1;
  }
  side = how;
  return Finish(rayIndex, face, hit, leaving, how);
}

int Tracer::Refract(int rayIndex, const SurfaceRecord& f, int surface, const ModelPoint& h, double n,
                    double a, double& leaving) {
  TraceRayRecord& ray = TraceRayTable.records[static_cast<size_t>(rayIndex)];
  // A trace ray made without the ray table's building starts in air.
  if (bodies_.size() <= static_cast<size_t>(rayIndex)) bodies_.resize(static_cast<size_t>(rayIndex) + 1);
  BodyStack& bodies = bodies_[static_cast<size_t>(rayIndex)];
  const int32_t body = BodyOf(f.kind, f.index);
  const int at = bodies.Find(body);
  const bool coming_out = at >= 0;
  // The relative index of the media on either side: this body's index
  // (times the ray's value) against the medium the ray is in, coming in;
  // the medium it returns to against this body, coming out. Between two
  // bodies and air that is the body's index or its inverse.
  BodyStack after = bodies;
  // Worked out on a copy, because a total reflection must leave the ray's stack of bodies
  // unchanged.
  if (coming_out) {
    after.Remove(at);
  } else {
    after.Push(body, surface, EffectiveIndex(RefractiveIndexOf(f), ray.indexFactor));
  }
  // From air into an index of 1.5 this is 1.5, and 0.667 on the way out. From a body of 1.5 into
  // an overlapping one of 2.0 it is 1.333.
  float ratio = static_cast<float>(after.Medium() / bodies.Medium());
  if (!std::isfinite(ratio) || !(ratio > 0)) ratio = 1.0f;

  n = Orient(n, a);
  const double delta = std::abs(n - a);
  // After Orient the gap is at most a quarter turn or, measured across zero, at least three
  // quarters; the latter is folded back to give the angle of incidence.
  const float i = static_cast<float>(delta > kThreeHalfPi ? kTwoPi - delta : delta);
  const double tangent = n + kHalfPi;
  const double mirrored = tangent - (a - tangent);
  // Snell's law gives the sine of the refracted angle. Coming in at 30 degrees with ratio 1.5 it
  // is 0.333, about 19.5 degrees. Going out at 45 degrees with ratio 0.667 it is 1.06, which no
  // angle has, so the ray is reflected.
  const double q = std::sin(static_cast<double>(i)) / ratio;
  if (q >= 1) {
    // Totally reflected: a ray inside stays inside this body; one outside
    // (only possible for an index below 1) stays outside.
    leaving = mirrored;
    if (coming_out) {
      bodies.marker[static_cast<size_t>(at)] = surface;
      ray.insideMarker = surface;
    }
    return 1;
  }
  if (t_.ShowPartialReflection == 1) {
    // The weak reflection, 100 pixels with its arrowhead half way.
    p_.SetPenColor(kPartialGrey);
    if (p_.LinesWanted()) {
      const double len = 100.0 * frame_.Scale;
      const double x1 = frame_.PixelX(h.x), y1 = frame_.PixelY(h.y);
      const double x2 = frame_.PixelX(h.x + len * std::cos(mirrored)),
                   y2 = frame_.PixelY(h.y + len * std::sin(mirrored));
      p_.Segment(x1, y1, x2, y2, SegmentKind::Partial);
      Arrowhead(p_, (x1 + x2) * 0.5, (y1 + y2) * 0.5, mirrored, kArrowAngle, true);
    }
  }
  const float r = static_cast<float>(std::asin(q));
  double out;
  // The ray stays on the side of the normal it came from. The first two cases are those where ray
  // and normal lie on either side of zero and plain comparison would choose the wrong side. With n
  // = 10 and a = 350 degrees, n - r is right although n is the smaller. In the plain case n = 90,
  // a = 60 and r = 19.5 give 70.5 degrees.
  if (a > kThreeHalfPi && 0 <= n && n < kHalfPi) {
    out = n - r;
  } else if (n > kThreeHalfPi && 0 <= a && a < kHalfPi) {
    out = n + r;
  } else if (n > a) {
    out = n - r;
  } else {
    out = n + r;
  }
  if (f.kind != kPrism && std::abs(out) < 1e-6) out = 0;
  // The change of medium takes effect here, once it is certain that the ray passes. Coming out,
  // the marker goes back to that of the body the ray is still in, if there is one.
  bodies = after;
  ray.insideMarker = coming_out ? bodies.TopMarker() : surface;
  leaving = out;
  return 2;
}

double Tracer::ConvexLens(const TraceRayRecord& ray, const SurfaceRecord& f, const ModelPoint& h, double n,
                          double a) {
  // With the normal turned along the ray, adding to the centre along n leads to the far side of
  // the lens and subtracting leads to the near side.
  n = Orient(n, a);
  const ModelPoint c{(f.x1 + f.x2) * 0.5f, (f.y1 + f.y2) * 0.5f};
  const double fs = static_cast<double>(FocalLengthOf(f)) * frame_.Scale;
  const ModelPoint f1{static_cast<float>(c.x + fs * std::cos(n)), static_cast<float>(c.y + fs * std::sin(n))};
  // A ray parallel to the axis goes through the far focal point, and needs no image.
  if (AngleGap(a, n) < 1e-6) return ModelVectorAngle(h.x, h.y, f1.x, f1.y);
  // Finds the image of a point on the ray and sends the ray toward it. The line through the point
  // parallel to the axis bends at q through the focus, and the one through the centre goes
  // straight; they cross at the image. With focal length 60 and a point 90 in front, that is 180
  // behind the lens. A point exactly in the focal plane makes the two lines parallel, so the
  // second pass tries one 10 units further back on the same ray.
  for (int pass = 1; pass <= 2; ++pass) {
    const ModelPoint p = pass == 1 ? ModelPoint{ray.x, ray.y}
                                   : ModelPoint{static_cast<float>(ray.x - 10 * std::cos(a)),
                                                static_cast<float>(ray.y - 10 * std::sin(a))};
    ModelPoint q = p;
    LineIntersection(f, RayLine(p.x, p.y, static_cast<float>(n)), q);
    const double dist = PointDistance(p.x, p.y, q.x, q.y);
    const SurfaceRecord focal = FaceLine(q, f1);
    const TraceRayRecord chief = RayLine(p.x, p.y, ModelVectorAngle(p.x, p.y, c.x, c.y));
    ModelPoint image;
    if (LineIntersection(focal, chief, image) == 1) {
      double out = ModelVectorAngle(h.x, h.y, image.x, image.y);
      // For a point nearer than the focal length the image lies in front of the lens, and the ray
      // must leave away from it. With focal length 60 and distance 30 it is 60 in front.
      if (dist < fs) out += kPi;  // a virtual image on the side the ray comes from
      return out;
    }
  }
  // Without an image in either pass the ray goes on unbent.
  return a;
}

double Tracer::ConcaveLens(const TraceRayRecord& ray, const SurfaceRecord& f, const ModelPoint& h, double n,
                           double a) {
  n = Orient(n, a);
  const ModelPoint c{(f.x1 + f.x2) * 0.5f, (f.y1 + f.y2) * 0.5f};
  const double fs = static_cast<double>(FocalLengthOf(f)) * frame_.Scale;
  // The focal point on the near side: a diverging lens sends parallel rays out as if they came
  // from there.
  const ModelPoint f2{static_cast<float>(c.x - fs * std::cos(n)), static_cast<float>(c.y - fs * std::sin(n))};
  if (AngleGap(a, n) < 1e-6) return ModelVectorAngle(h.x, h.y, f2.x, f2.y) + kPi;
  const ModelPoint p{ray.x, ray.y};
  ModelPoint q = p;
  LineIntersection(f, RayLine(p.x, p.y, static_cast<float>(n)), q);
  // The same construction as for the convex lens, with the line drawn back to the near focus. With
  // focal length 60 and a point 120 in front, the lines cross 40 in front of the lens.
  const SurfaceRecord focal = FaceLine(q, f2);
  const TraceRayRecord chief = RayLine(p.x, p.y, ModelVectorAngle(p.x, p.y, c.x, c.y));
  ModelPoint image;
  if (LineIntersection(focal, chief, image) == 0) return a;
  double out = ModelVectorAngle(h.x, h.y, image.x, image.y);
  const double gap = std::abs(out - a);
  if (kHalfPi < gap && gap < kThreeHalfPi) out += kPi;  // keeps going away from the virtual image
  return out;
}

int Tracer::Finish(int rayIndex, int surface, const ModelPoint& h, double leaving, int side) {
  TraceRayRecord& ray = TraceRayTable.records[static_cast<size_t>(rayIndex)];
  // The hit becomes the start of the next piece. RecordPieces and the next search read the ray
  // from the table, so this has to be done before returning.
  ray.x = h.x;
  ray.y = h.y;
  ray.angle = WrapAngle(leaving);
  LineFromPointAngle(h.x, h.y, ray.angle, ray.slope, ray.intercept);
  if ((side == 1 && t_.ShowReflectedExtensions == 1) || (side == 2 && t_.ShowRefractedExtensions == 1)) {
    p_.SetPenWidth(1);
    p_.SetPenStyle(gfx::PenStyle::Dot);
    p_.SetPenColor(PackColor(ray.red, ray.green, ray.blue));
    // Both forms point straight back from the leaving direction, to where a virtual image would be
    // seen.
    ModelSegment(h.x, h.y, side == 1 ? ray.angle + kPi : ray.angle - kPi, 500, SegmentKind::Extension);
    p_.SetPenStyle(gfx::PenStyle::Solid);
    p_.SetPenWidth(t_.LineWidth);
  }
  LogHit(rayIndex, surface, SurfaceTable.records[static_cast<size_t>(surface)], h, side, ray.angle);
  return surface;
}

// ---- The run ----

void Tracer::RecordPieces(int rayIndex, int surface, int side, int step, int& last_forward) {
  const TraceRayRecord& ray = TraceRayTable.records[static_cast<size_t>(rayIndex)];
  RayPathRecord piece;
  piece.x1 = ray.x;
  piece.y1 = ray.y;
  // State 2 is a piece still without an end; it becomes 1 when the next hit of the same ray gives
  // the end point.
  piece.state = 2;
  piece.luminousIndex = ray.luminousIndex;
  piece.step = step;
  piece.surface = surface;
  // The backward piece is stored under the same settings that draw it, so virtual images are
  // looked for only while those extensions are shown.
  if ((side == 1 && t_.ShowReflectedExtensions == 1) || (side == 2 && t_.ShowRefractedExtensions == 1)) {
    piece.angle = ray.angle + static_cast<float>(kPi);
    if (piece.angle > kTwoPi) piece.angle = static_cast<float>(piece.angle - kTwoPi);
    piece.side = side;
    RayPathTable.Append(piece);
  }
  piece.angle = ray.angle;
  piece.side = 0;
  const int index = RayPathTable.count;
  const bool kept = RayPathTable.Append(piece);
  // The previous forward piece ends where this one starts. It is found by
  // its own index, so pieces the full table dropped close nothing wrong.
  if (step > 0 && last_forward >= 0) {
    RayPathRecord& previous = RayPathTable.records[static_cast<size_t>(last_forward)];
    previous.x2 = ray.x;
    previous.y2 = ray.y;
    previous.state = 1;
  }
  // If this piece was dropped, the next hit must not give its end to an older one.
  last_forward = kept ? index : -1;
}

RunEnd Tracer::Run(const RunOptions& options) {
  options_ = options;
  // A ray trapped between two mirrors goes over the same few lines at each
  // of its hundreds of hits: they are held back and each drawn once.
  struct Held {
    LightPainter& p;
    explicit Held(LightPainter& painter) : p(painter) { p.HoldLines(true); }
    // Being a destructor, this also releases the held lines when a stopped run returns early.
    ~Held() { p.HoldLines(false); }
  } held(p_);
  BuildSurfaceTable();
  BuildRayTable();
  t_.RunState = 0;
  RayPathTable.count = 0;
  t_.ImagePointTable.count = 0;
  t_.ImageLinkLineTable.count = 0;
  RunEnd end = RunEnd::Complete;
  // One ray is followed to its end before the next begins, so the pieces of a ray lie in the table
  // in order of step.
  for (int i = 0; i < TraceRayTable.count; ++i) {
    FirstSegment = 1;
    int last_forward = -1;
    int r = -1;
    for (int calls = 0;; ++calls) {
      if (calls == kMaxCallsPerRay) {
        // Trapped (between two mirrors, say): this ray ends here, the
        // others and the images still follow.
        end = RunEnd::Limit;
        break;
      }
      call_ = calls;
      ModelPoint work;
      int side = 0;
      r = NextRayHit(i, work, side);
      // A stopped run looks for no images, and their tables stay empty as cleared above.
      if (r == -2) return RunEnd::Stopped;
      if (r < 0) break;
      if (TraceRayTable.records[static_cast<size_t>(i)].luminousIndex >= 0) {
        RecordPieces(i, r, side, calls, last_forward);
      }
    }
  }
  if (RayPathTable.count == 0) return end;
  FindImagePoints();
  FindImageLinkLines();
  // Otherwise the images stay in the tables after the run, where a later repaint can draw them.
  if (!options.dynamic_run_down) {
    DrawImages();
    t_.ImagePointTable.count = 0;
    t_.ImageLinkLineTable.count = 0;
  }
  return end;
}

// Finds where two pieces meet, returning 1 and the point, or 0 when they are parallel or the
// crossing of their lines is not on both pieces.
int Tracer::IntersectRays(RayPathRecord first, RayPathRecord second, ModelPoint& point) {
  const double na = PieceAngle(first.angle), nb = PieceAngle(second.angle);
  const double ra = na > kPi ? na - kPi : na, rb = nb > kPi ? nb - kPi : nb;
  {
    const double d = std::abs(ra - rb);
    // Directions are compared without regard to which way they point. The second term catches two
    // nearly level lines of which one reduces to just above 0 and the other to just below pi.
    if (std::min(d, kPi - d) < 1e-6) return 0;
  }
  float ka = 0, ba = 0, kb = 0, bb = 0;
  LineFromPointAngle(first.x1, first.y1, static_cast<float>(na), ka, ba);
  LineFromPointAngle(second.x1, second.y1, static_cast<float>(nb), kb, bb);
  double x, y;
  // A vertical line has no slope, so its x is taken and put into the equation of the other line.
  if (VerticalBySine(na)) {
    x = first.x1;
    y = static_cast<double>(kb) * x + bb;
  } else if (VerticalBySine(nb)) {
    x = second.x1;
    y = static_cast<double>(ka) * x + ba;
  } else {
    const double dk = static_cast<double>(kb) - ka;
    if (std::abs(dk) <= 1e-6) return 0;
    x = (static_cast<double>(ba) - bb) / dk;
    y = ba + (static_cast<double>(ba) - bb) * ka / dk;
  }
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  // The meeting point must lie on each piece, ahead of its start within
  // half a radian (behind the real ray for a backward extension).
  for (const auto& [piece, angle] : {std::pair{first, na}, std::pair{second, nb}}) {
    // A closed piece reaches no further than its end; an open one has no limit of length.
    if (piece.state == 1 &&
        PointDistance(piece.x1, piece.y1, fx, fy) > PointDistance(piece.x1, piece.y1, piece.x2, piece.y2)) {
      return 0;
    }
    if (piece.state == 1 || piece.state == 2) {
      // The y values are negated because VectorAngle expects them to grow downwards. The
      // difference is checked both ways round, since directions of 0.1 and 6.2 are nearly the
      // same.
      const double v = std::abs(VectorAngle(piece.x1, -piece.y1, fx, -fy) - angle);
      if (v > 0.5 && kTwoPi - v > 0.5) return 0;
    }
  }
  point = {fx, fy};
  return 1;
}

void Tracer::FindImagePoints() {
  frame_ = FrameOf(t_);
  // Each group (luminous object, step, side) is scanned in table order; the
  // pieces are sorted into their groups once rather than the whole table
  // being scanned again for every step of a ray trapped between mirrors.
  std::vector<int>& order = image_order_;
  order.clear();
  for (int i = 0; i < RayPathTable.count; ++i) {
    const int32_t side = RayPathTable.records[static_cast<size_t>(i)].side;
    if (side >= 0 && side <= 2) order.push_back(i);  // the groups have sides 0 to 2
  }
  const auto group_of = [&](int i) {
    const RayPathRecord& r = RayPathTable.records[static_cast<size_t>(i)];
    return std::tuple(r.luminousIndex, r.step, r.side);
  };
  // A stable sort keeps table order within a group, so its first piece, the reference, is the
  // earliest one recorded.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return group_of(a) < group_of(b); });
  for (size_t begin = 0; begin < order.size();) {
    size_t end = begin + 1;
    while (end < order.size() && group_of(order[end]) == group_of(order[begin])) ++end;
    const std::span<const int> group(order.data() + begin, end - begin);
    // Moved on before the checks below, whose continue would otherwise repeat this group for ever.
    begin = end;
    const auto [l, s, side] = group_of(group.front());
    if (l < 0 || l >= t_.LuminousObjectTable.count) continue;
    const LuminousObjectRecord& o = t_.LuminousObjectTable.records[static_cast<size_t>(l)];
    // The group's first piece is the reference the others must meet.
    const RayPathRecord& reference = RayPathTable.records[static_cast<size_t>(group.front())];
    int count = 1;
    ModelPoint image;
    for (const int i : group.subspan(1)) {
      const RayPathRecord& r = RayPathTable.records[static_cast<size_t>(i)];
      // A piece from another face is passed over without being counted, so the group then falls
      // short of the count needed for an image.
      if (r.surface != reference.surface) continue;
      ++count;
      ModelPoint p;
      if (IntersectRays(reference, r, p) == 0) {
        --count;
        break;
      }
      if (count == 2) {
        // The first meeting point is the image; each later ray must meet the reference within the
        // object's ray_value of it.
        image = p;
      } else if (PointDistance(image.x, image.y, p.x, p.y) > o.ray_value) {
        --count;
        break;
      }
    }
    // Every ray of the object has to take part. With 3 rays the count goes from 1 to 3; if one
    // misses, it stays at 2 and there is no image. A single ray has nothing to meet.
    if (count != o.ray_count || count < 2) continue;
    ImagePointRecord ip;
    ip.label = o.label + "'";
    // Image points are kept in pixels, like the records of the scene, and unlike the pieces they
    // were found from.
    ip.x = frame_.PixelX(image.x);
    ip.y = frame_.PixelY(image.y);
    ip.red = o.red;
    ip.green = o.green;
    ip.blue = o.blue;
    ip.arrowFlag = o.arrow;
    ip.imageSide = side;
    ip.surface = reference.surface;
    ip.step = s;
    ip.luminousIndex = l;
    t_.ImagePointTable.Append(ip);
  }
}

// Joins the images of the two objects named by a link. It reads the image points, so it has to
// follow FindImagePoints.
void Tracer::FindImageLinkLines() {
  auto name_of = [&](const ImagePointRecord& ip) -> const std::string* {
    if (ip.luminousIndex < 0 || ip.luminousIndex >= t_.LuminousObjectTable.count) return nullptr;
    return &t_.LuminousObjectTable.records[static_cast<size_t>(ip.luminousIndex)].name;
  };
  for (int k = 0; k < t_.ImageLinkTable.count; ++k) {
    const ImageLinkRecord& link = t_.ImageLinkTable.records[static_cast<size_t>(k)];
    for (const ImagePointRecord& a : t_.ImagePointTable) {
      const std::string* na = name_of(a);
      // Names need not be unique: every image whose object has the name is tried, so one link can
      // give several lines.
      if (na == nullptr || *na != link.first_name) continue;
      for (const ImagePointRecord& b : t_.ImagePointTable) {
        const std::string* nb = name_of(b);
        if (nb == nullptr || *nb != link.second_name) continue;
        // Both images must come from the same face, at the same step and side. The image of one
        // object after its first hit is not joined to that of the other after its second.
        if (a.surface != b.surface || a.step != b.step || a.imageSide != b.imageSide) continue;
        ImageLinkLineRecord line;
        line.x1 = a.x;
        line.y1 = a.y;
        line.x2 = b.x;
        line.y2 = b.y;
        line.red = link.red;
        line.green = link.green;
        line.blue = link.blue;
        line.linkIndex = k;
        line.imageSide = a.imageSide;
        line.surface = a.surface;
        line.step = a.step;
        t_.ImageLinkLineTable.Append(line);
      }
    }
  }
}

// Reads both image tables, so Run calls it before emptying them.
void Tracer::DrawImages() {
  for (const ImagePointRecord& r : t_.ImagePointTable) DrawImagePoint(t_, p_, r, false);
  for (const ImageLinkLineRecord& r : t_.ImageLinkLineTable) DrawImageLinkLine(t_, p_, r, false);
}

}  // namespace light
