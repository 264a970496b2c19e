// The optics tracer on a mirror box: two facing plane mirrors and a
// 70-ray polychromatic beam (ten lines of seven bands) traced to depth 500,
// 35,000 segments. Trace only, and trace with drawing at normal and high
// quality (the page option), as a drag re-traces while running. And tens of
// thousands of point sources before a plane mirror, each marking its image.
// And thirty thousand rays across the drawing in the widest ray pen, whose
// drawing ends at the trace's bound of drawing work (checked: the bound was
// reached, the first beams show and the last are left undrawn).
//
// Each benchmark first checks its answer in two ways. Against the laws of
// optics, worked out below in double precision and apart from the tracer:
// the trace has the number of segments the geometry gives, the first
// segments of every ray end where reflection, Snell's law and the thin-lens
// rule put them, and the drawing shows the rays there. And against the
// plain search: the trace through the surfaces' bounding boxes gives the
// segments, normals, extension lines and images of testing every surface,
// bit for bit, and the drawing has the pixels of drawing every stroke as it
// comes (antialiased: touches the same pixels). Where the scene has point
// sources, their images are where the mirror reflects them, in their order.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "optics/scene/flat_mirror.h"
#include "optics/scene/freehand.h"
#include "optics/scene/glass.h"
#include "optics/scene/ideal_lens.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/tracer/tracer.h"
#include "platform/gfx/fonts.h"

namespace {

// --- The laws of optics, apart from the tracer ----------------------------------

struct Vec {
  double x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
Vec Unit(Vec a) { return a * (1 / std::sqrt(Dot(a, a))); }
Vec Reflected(Vec d, Vec normal) { return d - normal * (2 * Dot(d, normal)); }
// A quarter turn counter-clockwise as seen on the screen, whose y grows downwards.
Vec Left(Vec a) { return {a.y, -a.x}; }

// A straight surface as the laws see it.
struct Law {
  enum Kind { kFrontMirror, kMirror, kGlass, kThinLens } kind;
  Vec a, b;
  Vec outward{};     // glass: unit normal pointing out of the body
  double index = 1;  // glass
  double focal = 0;  // thin lens, converging
};

// A ray drawn from `from` on, along the unit `dir`.
struct LawRay {
  Vec from, dir;
  double index_factor = 1;
};

// A point source: its rays are laws.rays[first] onwards.
struct LawSource {
  Vec at;
  size_t first, count;
};

struct Laws {
  std::vector<Law> surfaces;
  std::vector<LawRay> rays;
  std::vector<LawSource> sources;

  // A mirror from a to b that reflects on its right-hand side as seen going
  // from a to b on the screen (a mirror drawn downwards faces left).
  void FrontMirror(Vec a, Vec b) { surfaces.push_back({Law::kFrontMirror, a, b}); }
  // A closed outline mirrored on both sides.
  void MirrorOutline(std::span<const Vec> v) {
    for (size_t i = 0; i < v.size(); ++i) surfaces.push_back({Law::kMirror, v[i], v[(i + 1) % v.size()]});
  }
  void Glass(std::span<const Vec> v, double index) {
    Vec centre;
    for (const Vec& p : v) centre = centre + p * (1.0 / static_cast<double>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) {
      const Vec a = v[i], b = v[(i + 1) % v.size()];
      Vec n = Unit(Left(b - a));
      if (Dot(n, (a + b) * 0.5 - centre) < 0) n = n * -1;
      surfaces.push_back({Law::kGlass, a, b, n, index});
    }
  }
  void ThinLens(Vec a, Vec b, double focal) { surfaces.push_back({Law::kThinLens, a, b, {}, 1, focal}); }
  // Rays from s through each end, drawn from the end on.
  void PointSource(Vec s, std::span<const Vec> ends) {
    sources.push_back({s, rays.size(), ends.size()});
    for (const Vec& e : ends) rays.push_back({e, Unit(e - s)});
  }
  // A parallel beam from p towards q: line i stacked i * spacing on its
  // counter-clockwise side, each line in every band.
  void Beam(Vec p, Vec q, int lines, double spacing, std::span<const float> bands) {
    const Vec dir = Unit(q - p), side = Left(dir);
    for (int i = 0; i < lines; ++i) {
      for (const float f : bands) rays.push_back({q + side * (i * spacing), dir, f});
    }
  }
};

struct TestScene {
  void (*build)(optics::OpticsScene&);
  Laws (*laws)();
  // Generations compared segment by segment, and how closely: the float
  // trace's directions are good to about 1e-5 rad, so a long segment's far
  // end may stray by a little more than the near one.
  int generations;
  double tolerance;
  // Segments a ray's count may be off by (see the drifting box).
  size_t slack = 0;
};

// Where a ray leaves a surface it meets at `hit` going along d; nothing
// when it ends there (the back of a one-sided mirror).
std::optional<Vec> Leaving(const Law& s, Vec d, Vec hit, double index_factor) {
  const Vec normal = Unit(Left(s.b - s.a));
  switch (s.kind) {
    case Law::kFrontMirror:
      // The right-hand side is where the left normal points away from.
      if (Dot(d, normal) <= 0) return std::nullopt;
      return Reflected(d, normal);
    case Law::kMirror:
      return Reflected(d, normal);
    case Law::kGlass: {
      // Snell's law, n1 sin i = n2 sin t, or total reflection.
      const bool entering = Dot(d, s.outward) < 0;
      const double eta = entering ? 1 / (s.index * index_factor) : s.index * index_factor;
      const Vec facing = entering ? s.outward : s.outward * -1;
      const double cos_i = -Dot(d, facing), k = 1 - eta * eta * (1 - cos_i * cos_i);
      if (k < 0) return Reflected(d, facing);
      return Unit(d * eta + facing * (eta * cos_i - std::sqrt(k)));
    }
    case Law::kThinLens: {
      // Parallel rays meet in the focal plane, where the ray through the
      // centre parallel to them crosses it.
      const Vec centre = (s.a + s.b) * 0.5;
      const Vec axis = Dot(d, normal) > 0 ? normal : normal * -1;
      const double f = s.focal / index_factor;
      return Unit(centre + d * (f / Dot(d, axis)) - hit);
    }
  }
  return std::nullopt;
}

// A ray's path: where its drawing starts, then the end of each segment;
// how many segments end on a surface (each with its normal) and how many
// of those the ray leaves (each with its extension line).
struct Path {
  std::vector<Vec> points;
  size_t hits = 0, leaves = 0;
  const Law* first_hit = nullptr;
};

// Each ray's path to `depth` segments. A ray that meets nothing is drawn
// 1000 px and ends.
std::vector<Path> LawfulPaths(const Laws& laws, int depth) {
  std::vector<Path> paths;
  for (const LawRay& ray : laws.rays) {
    Path path{{ray.from}};
    Vec at = ray.from, d = ray.dir;
    for (int g = 0; g < depth; ++g) {
      const Law* nearest = nullptr;
      double best = INFINITY;
      for (const Law& s : laws.surfaces) {
        // at + t d = a + u (b - a)
        const Vec e = s.b - s.a, w = s.a - at;
        const double det = e.x * d.y - e.y * d.x;
        if (det == 0) continue;
        const double t = (e.x * w.y - e.y * w.x) / det, u = (d.x * w.y - d.y * w.x) / det;
        // Not the point the ray has just left.
        if (u >= 0 && u <= 1 && t > 0.1 && t < best) best = t, nearest = &s;
      }
      if (nearest == nullptr) {
        path.points.push_back(at + d * optics::kFreeRayLength);
        break;
      }
      const Vec hit = at + d * best;
      path.points.push_back(hit);
      if (path.hits++ == 0) path.first_hit = nearest;
      const std::optional<Vec> next = Leaving(*nearest, d, hit, ray.index_factor);
      if (!next) break;
      ++path.leaves;
      at = hit;
      d = *next;
    }
    paths.push_back(std::move(path));
  }
  return paths;
}

// Empty when the trace is the one the laws give: as many segments in all
// (every ray followed to depth 500, give or take the scene's slack a ray),
// a normal for each that ends on a surface and an extension line for each
// the ray leaves, as far as the page draws them; and over the first
// generations of every ray each segment, in drawing order (the tracer draws
// a generation of all rays before the next), within the scene's tolerance
// of its lawful ends.
std::string LawsDiffer(const optics::TraceLog& log, const optics::TNewPage& page, const TestScene& test) {
  const Laws laws = test.laws();
  const std::vector<Path> paths = LawfulPaths(laws, optics::kTraceDepth);
  size_t segments = 0, normals = 0, extensions = 0;
  for (const Path& p : paths) {
    segments += p.points.size() - 1;
    normals += page.DrawNormals ? p.hits : 0;
    extensions += page.DrawExtensionLines ? p.leaves : 0;
  }
  std::vector<optics::TraceLog::Segment> rays;
  size_t traced_normals = 0, traced_extensions = 0;
  for (const auto& s : log.segments) {
    if (s.kind == "ray") rays.push_back(s);
    traced_normals += s.kind == "normal";
    traced_extensions += s.kind == "extension";
  }
  const auto off = [slack = test.slack * paths.size()](size_t traced, size_t lawful) {
    return traced + slack < lawful || traced > lawful + slack;
  };
  if (off(rays.size(), segments) || off(traced_normals, normals) || off(traced_extensions, extensions)) {
    return "the trace has " + std::to_string(rays.size()) + " segments, " + std::to_string(traced_normals) +
           " normals and " + std::to_string(traced_extensions) +
           " extension lines where the geometry gives " + std::to_string(segments) + ", " +
           std::to_string(normals) + " and " + std::to_string(extensions);
  }
  size_t i = 0;
  for (int g = 0; g < test.generations; ++g) {
    for (size_t r = 0; r < paths.size(); ++r) {
      const std::vector<Vec>& path = paths[r].points;
      if (path.size() < static_cast<size_t>(g) + 2) continue;
      const Vec a = path[g], b = path[g + 1];
      const auto& s = rays[i++];
      const double far = test.tolerance + 2e-4 * std::hypot(b.x - a.x, b.y - a.y);
      if (std::hypot(s.a.x - a.x, s.a.y - a.y) > test.tolerance ||
          std::hypot(s.b.x - b.x, s.b.y - b.y) > far) {
        char where[200];
        std::snprintf(where, sizeof where,
                      "segment %d of ray %zu runs (%.3f, %.3f)-(%.3f, %.3f), not (%.3f, %.3f)-(%.3f, %.3f)",
                      g, r, s.a.x, s.a.y, s.b.x, s.b.y, a.x, a.y, b.x, b.y);
        return where;
      }
    }
  }
  return "";
}

// Empty when the trace marks the images the laws give, in order: a point
// source whose rays all leave the front of one plane mirror and meet nothing
// after it has its virtual image where the mirror reflects it, marked once
// for each of its rays with two of them after it.
std::string ImagesDiffer(const optics::TraceLog& log, const Laws& laws) {
  const std::vector<Path> paths = LawfulPaths(laws, optics::kTraceDepth);
  std::vector<Vec> images;
  for (const LawSource& s : laws.sources) {
    const Law* mirror = paths[s.first].first_hit;
    bool once = mirror != nullptr && mirror->kind == Law::kFrontMirror;
    for (size_t r = s.first; r < s.first + s.count; ++r) {
      once = once && paths[r].first_hit == mirror && paths[r].leaves == 1 && paths[r].points.size() == 3;
    }
    if (!once) continue;
    const Vec along = Unit(mirror->b - mirror->a), normal = Left(along);
    const Vec image = s.at - normal * (2 * Dot(s.at - mirror->a, normal));
    for (size_t k = 2; k < s.count; ++k) images.push_back(image);
  }
  if (log.labels.size() != images.size()) {
    return "the trace marks " + std::to_string(log.labels.size()) + " images where the mirror gives " +
           std::to_string(images.size());
  }
  for (size_t i = 0; i < images.size(); ++i) {
    const auto& l = log.labels[i];
    if (l.text != "S'" || l.real || std::hypot(l.at.x - images[i].x, l.at.y - images[i].y) > 0.1) {
      char where[160];
      std::snprintf(where, sizeof where, "image %zu is %s at (%.3f, %.3f), not a virtual S' at (%.3f, %.3f)", i,
                    l.text.c_str(), l.at.x, l.at.y, images[i].x, images[i].y);
      return where;
    }
  }
  return "";
}

// --- The scenes, each with what the laws make of it ------------------------------

Vec At(const optics::BaseDataStruct& p) { return {p.x, p.y}; }

const std::array<float, 7>& Bands() {
  static const std::array<float, 7> bands = optics::ComplexlH(nullptr).IndexFactors;
  return bands;
}
constexpr std::array<float, 1> kOneBand{1.0f};

// A polychromatic beam of `lines` lines from p towards q.
void AppendBeam(optics::OpticsScene& scene, optics::BaseDataStruct p, optics::BaseDataStruct q, int lines,
                float spacing) {
  auto beam = std::make_unique<optics::ComplexlH>(nullptr);
  beam->RayTemplate.start = p;
  beam->RayTemplate.direction = q;
  beam->RayCount = lines;
  beam->RaySpacing = spacing;
  scene.Append(std::move(beam));
}

void AppendMirror(optics::OpticsScene& scene, optics::BaseDataStruct a, optics::BaseDataStruct b) {
  auto mirror = std::make_unique<optics::FlatMirror>(nullptr);
  mirror->Points[0] = a;
  mirror->Points[1] = b;
  scene.Append(std::move(mirror));
}

void MirrorBox(optics::OpticsScene& scene) {
  AppendBeam(scene, {200, 600}, {260, 600}, 10, 20);
  AppendMirror(scene, {1200, 100}, {1200, 900});  // pointing down: its front faces left
  AppendMirror(scene, {100, 900}, {100, 100});    // pointing up: its front faces right
  scene.Page->DrawNormals = 0;
  scene.Page->DrawExtensionLines = 0;
}

// The box's beam aimed at (260, aim_y).
Laws BoxLaws(float aim_y) {
  Laws laws;
  laws.Beam({200, 600}, {260, aim_y}, 10, 20, Bands());
  laws.FrontMirror({1200, 100}, {1200, 900});
  laws.FrontMirror({100, 900}, {100, 100});
  return laws;
}

// Every line of the beam runs level, up the screen from y = 600 in steps of
// 20, between the mirrors 500 times: 35,000 segments.
Laws MirrorBoxLaws() { return BoxLaws(600); }
const TestScene kMirrorBox{MirrorBox, MirrorBoxLaws, optics::kTraceDepth, 0.01};

// The same box with the beam tilted by a thousandth: the paths drift
// about a pixel per crossing, so hardly a stroke repeats and nearly every
// segment, normal and extension line is drawn (the rays leave the box
// through its open ends after a few hundred bounces).
void DriftingMirrorBox(optics::OpticsScene& scene) {
  MirrorBox(scene);
  static_cast<optics::ComplexlH&>(*scene.Objects[0]).RayTemplate.direction = {260, 600.06f};
}

Laws DriftingMirrorBoxLaws() { return BoxLaws(600.06f); }
// Each line climbs 1.1 px a crossing, so its hits step past the mirrors'
// ends at an exact place, some a hair from the end. Over hundreds of
// bounces the float trace drifts by up to half a pixel from the exact path
// and may leave one crossing earlier or later there.
const TestScene kDriftingMirrorBox{DriftingMirrorBox, DriftingMirrorBoxLaws, 20, 0.05, 1};

// A closed irregular body of 500 vertices (a circle of radius 400) with a
// 70-ray polychromatic beam inside it: every ray bounces to depth 500.
optics::BaseDataStruct BodyVertex(int i) {
  return optics::PointAtAngle({600, 500}, 360.0f * i / optics::kMaxFreehandPoints, 400);
}

void IrregularBody(optics::OpticsScene& scene) {
  auto body = std::make_unique<optics::FitfulObject>(nullptr);
  for (int i = 0; i < optics::kMaxFreehandPoints; ++i) body->Vertices[i] = BodyVertex(i);
  body->PointCount = optics::kMaxFreehandPoints;
  scene.Append(std::move(body));
  AppendBeam(scene, {500, 500}, {510, 497}, 10, 8);
  scene.Page->DrawNormals = 0;
  scene.Page->DrawExtensionLines = 0;
}

Laws IrregularBodyLaws() {
  Laws laws;
  std::vector<Vec> outline;
  for (int i = 0; i < optics::kMaxFreehandPoints; ++i) outline.push_back(At(BodyVertex(i)));
  laws.MirrorOutline(outline);
  laws.Beam({500, 500}, {510, 497}, 10, 8, Bands());
  return laws;
}
// Nearly grazing bounces on short sides part float from double paths
// after a few dozen generations; the count holds whatever the rounding.
const TestScene kIrregularBody{IrregularBody, IrregularBodyLaws, 8, 0.05};

// Fifty prisms in a grid and ten beams across them.
std::array<optics::BaseDataStruct, 3> PrismVertices(int i) {
  const float x = 150.0f + 140 * (i % 10), y = 100.0f + 180 * (i / 10);
  return {optics::BaseDataStruct{x, y}, {x - 50, y + 90}, {x + 50, y + 90}};
}

void FiftyPrisms(optics::OpticsScene& scene) {
  for (int i = 0; i < 50; ++i) {
    auto p = std::make_unique<optics::ThreePrism>(nullptr);
    p->V = PrismVertices(i);
    p->Index = 1.5f;
    scene.Append(std::move(p));
  }
  for (int i = 0; i < 10; ++i) {
    auto b = std::make_unique<optics::LampHouse>(nullptr);
    b->RayTemplate.start = {20, 130.0f + 90 * i};
    b->RayTemplate.direction = {60, 135.0f + 90 * i};
    scene.Append(std::move(b));
  }
}

Laws FiftyPrismsLaws() {
  Laws laws;
  for (int i = 0; i < 50; ++i) {
    const auto v = PrismVertices(i);
    const Vec corners[] = {At(v[0]), At(v[1]), At(v[2])};
    laws.Glass(corners, 1.5);
  }
  for (int i = 0; i < 10; ++i) laws.Beam({20, 130.0 + 90 * i}, {60, 135.0 + 90 * i}, 1, 10, kOneBand);
  return laws;
}
const TestScene kFiftyPrisms{FiftyPrisms, FiftyPrismsLaws, optics::kTraceDepth, 0.05};

// What a drag re-traces in a lesson: a polychromatic beam through a prism,
// a converging lens and a plane mirror, redrawn and traced per mouse move.
void Classroom(optics::OpticsScene& scene) {
  AppendBeam(scene, {100, 420}, {160, 400}, 3, 10);
  auto prism = std::make_unique<optics::ThreePrism>(nullptr);
  prism->V = {optics::BaseDataStruct{400, 200}, {250, 460}, {550, 460}};
  prism->Index = 1.5f;
  prism->Filled = 1;
  scene.Append(std::move(prism));
  auto lens = std::make_unique<optics::IdealMagnifier>(nullptr);
  lens->P0 = {800, 150};
  lens->P1 = {800, 750};
  lens->UpdateFocalPoints();
  scene.Append(std::move(lens));
  AppendMirror(scene, {1200, 100}, {1250, 900});
}

Laws ClassroomLaws() {
  Laws laws;
  laws.Beam({100, 420}, {160, 400}, 3, 10, Bands());
  const Vec prism[] = {{400, 200}, {250, 460}, {550, 460}};
  laws.Glass(prism, 1.5);
  laws.ThinLens({800, 150}, {800, 750}, optics::IdealMagnifier(nullptr).FocalLength);
  laws.FrontMirror({1200, 100}, {1250, 900});
  return laws;
}
const TestScene kClassroom{Classroom, ClassroomLaws, optics::kTraceDepth, 0.05};

// Point sources in rows above a plane mirror, each with three rays; every
// other one sends its third ray up and away, so its reflected pair has no
// third partner in the generation and marks no image.
std::array<optics::BaseDataStruct, 4> SourcePoints(int i) {
  const float x = 100.0f + 4 * static_cast<float>(i % 200), y = 50.0f + 2 * static_cast<float>(i / 200 % 150);
  return {optics::BaseDataStruct{x, y}, {x - 40, y + 50}, {x, y + 50}, {x + 50, i % 2 ? y - 50 : y + 50}};
}
const optics::BaseDataStruct kSourceMirror[2] = {{1500, 400}, {-500, 400}};  // pointing left: its front faces up

// The number of sources, set before the scene is built.
int source_count = 0;

void ManySources(optics::OpticsScene& scene) {
  for (int i = 0; i < source_count; ++i) {
    auto s = std::make_unique<optics::PointLampHouse>(nullptr);
    const auto p = SourcePoints(i);
    std::copy(p.begin(), p.end(), s->Points.begin());
    scene.Append(std::move(s));
  }
  AppendMirror(scene, kSourceMirror[0], kSourceMirror[1]);
}

Laws ManySourcesLaws() {
  Laws laws;
  for (int i = 0; i < source_count; ++i) {
    const auto p = SourcePoints(i);
    const Vec ends[] = {At(p[1]), At(p[2]), At(p[3])};
    laws.PointSource(At(p[0]), ends);
  }
  laws.FrontMirror(At(kSourceMirror[0]), At(kSourceMirror[1]));
  return laws;
}
const TestScene kManySources{ManySources, ManySourcesLaws, 2, 0.05};

// --- The checks ---------------------------------------------------------------------

bool SameBits(const optics::BaseDataStruct& a, const optics::BaseDataStruct& b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}

// What the scene's trace draws, found with the given search.
optics::TraceLog Logged(optics::OpticsScene& scene, optics::HitSearch search) {
  optics::TraceLog log;
  optics::TraceScene(scene, log, optics::kTraceDepth, search);
  return log;
}

// Empty when the bounded search traces as the plain one does, else what differs.
std::string TraceDiffers(const optics::TraceLog& fast, const optics::TraceLog& plain) {
  if (fast.segments.size() != plain.segments.size())
    return "a different number of segments than the plain search";
  for (size_t i = 0; i < fast.segments.size(); ++i) {
    const auto& f = fast.segments[i];
    const auto& p = plain.segments[i];
    if (!SameBits(f.a, p.a) || !SameBits(f.b, p.b) || f.kind != p.kind || f.color != p.color) {
      return "segment " + std::to_string(i) + " differs from the plain search";
    }
  }
  if (fast.labels.size() != plain.labels.size()) return "different images than the plain search";
  for (size_t i = 0; i < fast.labels.size(); ++i) {
    const auto& f = fast.labels[i];
    const auto& p = plain.labels[i];
    if (f.text != p.text || !SameBits(f.at, p.at) || f.real != p.real) return "an image differs from the plain search";
  }
  return "";
}

bool Touched(const gfx::Bitmap& drawn, const gfx::Bitmap& untraced, int x, int y) {
  return drawn.Pixel(x, y) != untraced.Pixel(x, y);
}

// Whether the trace drew over the page within a pixel of p.
bool TouchedNear(const gfx::Bitmap& drawn, const gfx::Bitmap& untraced, Vec p) {
  for (int y = static_cast<int>(p.y) - 1; y <= static_cast<int>(p.y) + 1; ++y) {
    for (int x = static_cast<int>(p.x) - 1; x <= static_cast<int>(p.x) + 1; ++x) {
      if (Touched(drawn, untraced, x, y)) return true;
    }
  }
  return false;
}

// Empty when the drawing of the trace, strokes held back, shows every ray
// a quarter of the way along its lawful first segment (clear of the arrow
// head at its middle) and has the pixels of the plain search's trace drawn
// stroke by stroke. Aliased, pixel for pixel; antialiased, where
// overlapping strokes blend differently once a repeat is held back, the
// same pixels touched (and left alone) as stroke by stroke.
std::string DrawingDiffers(const TestScene& test, const optics::TNewPage& page) {
  auto draw = [&](std::optional<optics::HitSearch> search, optics::CanvasTraceOutput::Mode mode) {
    optics::OpticsScene scene(1600, 1000);
    test.build(scene);
    *scene.Page = page;
    scene.RedrawScene();
    if (search) {
      optics::CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page, mode);
      optics::TraceScene(scene, out, optics::kTraceDepth, *search);
      out.Flush();
    }
    return scene.drawing;
  };
  const gfx::Bitmap held = draw(optics::HitSearch::Bounded, optics::CanvasTraceOutput::Mode::Coalesce);
  const gfx::Bitmap untraced = draw(std::nullopt, optics::CanvasTraceOutput::Mode::Immediate);
  for (const Path& p : LawfulPaths(test.laws(), 1)) {
    const Vec on = p.points[0] + (p.points[1] - p.points[0]) * 0.25;
    const bool shown = on.x >= 1 && on.y >= 1 && on.x < held.Width() - 1 && on.y < held.Height() - 1;
    if (shown && !TouchedNear(held, untraced, on)) {
      return "no ray drawn at (" + std::to_string(on.x) + ", " + std::to_string(on.y) +
             "), a quarter of the way along a ray's first segment";
    }
  }
  const gfx::Bitmap plain = draw(optics::HitSearch::EverySurface, optics::CanvasTraceOutput::Mode::Immediate);
  if (!page.HighQuality) {
    return held.ToBmpBytes() == plain.ToBmpBytes()
               ? ""
               : "the drawing differs from drawing the plain trace stroke by stroke";
  }
  for (int y = 0; y < held.Height(); ++y) {
    for (int x = 0; x < held.Width(); ++x) {
      if (Touched(held, untraced, x, y) != Touched(plain, untraced, x, y))
        return "the smooth drawing touches other pixels than the plain trace drawn stroke by stroke";
    }
  }
  return "";
}

// Checks the answer before timing; false (the benchmark skipped with the
// reason) when it is wrong.
bool Checked(benchmark::State& state, const TestScene& test, const optics::TNewPage& page) {
  gfx::EnsureGuiApplication();
  optics::OpticsScene scene(1600, 1000);
  test.build(scene);
  *scene.Page = page;
  const optics::TraceLog fast = Logged(scene, optics::HitSearch::Bounded);
  std::string wrong = LawsDiffer(fast, page, test);
  if (wrong.empty()) wrong = ImagesDiffer(fast, test.laws());
  if (wrong.empty()) wrong = TraceDiffers(fast, Logged(scene, optics::HitSearch::EverySurface));
  if (wrong.empty()) wrong = DrawingDiffers(test, page);
  if (wrong.empty()) return true;
  state.SkipWithError(wrong.c_str());
  return false;
}

// --- The benchmarks --------------------------------------------------------------

struct CountSegments : optics::TraceLog {
  size_t count = 0;
  void RaySegment(const optics::BaseDataStruct&, const optics::BaseDataStruct&,
                  const optics::DrawBaseRayDataStruct&) override {
    ++count;
  }
  void Normal(const optics::BaseDataStruct&, const optics::BaseDataStruct&) override {}
  void Extension(const optics::BaseDataStruct&, const optics::BaseDataStruct&) override {}
};

size_t SegmentCount(optics::OpticsScene& scene) {
  CountSegments log;
  optics::TraceScene(scene, log);
  return log.count;
}

// Traces the scene, counting the segments and drawing nothing.
void TraceCounting(benchmark::State& state, const TestScene& test) {
  optics::OpticsScene scene(1600, 1000);
  test.build(scene);
  if (!Checked(state, test, *scene.Page)) return;
  for (auto _ : state) {
    CountSegments log;
    optics::TraceScene(scene, log);
    benchmark::DoNotOptimize(log.count);
  }
  state.counters["segments"] = static_cast<double>(SegmentCount(scene));
}

// Redraws and traces the scene, as a re-trace does.
void TraceDrawing(benchmark::State& state, optics::OpticsScene& scene) {
  uint64_t drawn = 0;
  for (auto _ : state) {
    scene.RedrawScene();
    optics::CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page);
    optics::TraceScene(scene, out);
    out.Flush();
    drawn = out.DrawWork();
  }
  state.counters["segments"] = static_cast<double>(SegmentCount(scene));
  state.counters["draw_work"] = static_cast<double>(drawn);
}

void BM_TraceOnly(benchmark::State& state) { TraceCounting(state, kMirrorBox); }
BENCHMARK(BM_TraceOnly)->Unit(benchmark::kMillisecond);

// range(0): the page's high-quality option; range(1): normals and
// extension lines drawn as on a new page (1) or switched off (0).
void BM_TraceAndDraw(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  optics::OpticsScene scene(1600, 1000);
  MirrorBox(scene);
  scene.Page->HighQuality = static_cast<uint8_t>(state.range(0));
  scene.Page->DrawNormals = scene.Page->DrawExtensionLines = static_cast<uint8_t>(state.range(1));
  if (!Checked(state, kMirrorBox, *scene.Page)) return;
  TraceDrawing(state, scene);
}
BENCHMARK(BM_TraceAndDraw)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->ArgNames({"high_quality", "normals"})
    ->Unit(benchmark::kMillisecond);

// range(0): the page's high-quality option; normals and extension lines on.
void BM_TraceAndDrawDrifting(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  optics::OpticsScene scene(1600, 1000);
  DriftingMirrorBox(scene);
  scene.Page->HighQuality = static_cast<uint8_t>(state.range(0));
  scene.Page->DrawNormals = scene.Page->DrawExtensionLines = 1;
  if (!Checked(state, kDriftingMirrorBox, *scene.Page)) return;
  TraceDrawing(state, scene);
}
BENCHMARK(BM_TraceAndDrawDrifting)->Arg(0)->Arg(1)->ArgName("high_quality")->Unit(benchmark::kMillisecond);

void BM_IrregularBody500(benchmark::State& state) { TraceCounting(state, kIrregularBody); }
BENCHMARK(BM_IrregularBody500)->Unit(benchmark::kMillisecond);

void BM_FiftyPrisms(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  optics::OpticsScene scene(1600, 1000);
  FiftyPrisms(scene);
  if (!Checked(state, kFiftyPrisms, *scene.Page)) return;
  TraceDrawing(state, scene);
}
BENCHMARK(BM_FiftyPrisms)->Unit(benchmark::kMillisecond);

void BM_ClassroomRetrace(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  optics::OpticsScene scene(1600, 1000);
  Classroom(scene);
  scene.Page->HighQuality = static_cast<uint8_t>(state.range(0));
  if (!Checked(state, kClassroom, *scene.Page)) return;
  int step = 0;
  for (auto _ : state) {
    scene.MoveSelection(3, 0, 0);
    scene.Objects[2]->MoveBy(3, (step++ % 2) ? 1 : -1, 0);  // the lens follows the mouse
    scene.RedrawScene();
    optics::CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page);
    optics::TraceScene(scene, out);
  }
}
BENCHMARK(BM_ClassroomRetrace)->Arg(0)->Arg(1)->ArgName("high_quality")->Unit(benchmark::kMillisecond);

// range(0): point sources before the mirror; twice as many cost about twice
// as much.
void BM_ManySources(benchmark::State& state) {
  source_count = static_cast<int>(state.range(0));
  TraceCounting(state, kManySources);
  state.counters["images"] = static_cast<double>(source_count / 2);
}
BENCHMARK(BM_ManySources)->Arg(15000)->Arg(30000)->ArgName("sources")->Unit(benchmark::kMillisecond);

// The same traced and drawn, as lumora-tool render draws it.
void BM_ManySourcesDrawn(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  source_count = static_cast<int>(state.range(0));
  optics::OpticsScene scene(1600, 1000);
  ManySources(scene);
  if (!Checked(state, kManySources, *scene.Page)) return;
  TraceDrawing(state, scene);
}
BENCHMARK(BM_ManySourcesDrawn)->Arg(15000)->Arg(30000)->ArgName("sources")->Unit(benchmark::kMillisecond);

// Three thousand ten-line beams from the bottom of the drawing to its top,
// each ray a free 1000-px stroke in the widest pen.
void WideBeams(optics::OpticsScene& scene) {
  for (int i = 0; i < 3000; ++i) {
    const float x = static_cast<float>(i % 300), y = 990 - static_cast<float>(i) / 3;
    auto beam = std::make_unique<optics::LampHouse>(nullptr);
    beam->RayTemplate.start = {x, y};
    beam->RayTemplate.direction = {x + 60, y};
    beam->RayCount = 10;
    beam->RaySpacing = 1;
    scene.Append(std::move(beam));
  }
  scene.Page->RayWidth = optics::kMaxPenWidth;
}

void BM_TraceDrawingAtItsBound(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  optics::OpticsScene scene(1600, 1000);
  WideBeams(scene);
  {
    scene.RedrawScene();
    optics::CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page);
    optics::TraceScene(scene, out);
    out.Flush();
    if (!out.DrawingFull() || scene.drawing.Pixel(700, 980) == 0 || scene.drawing.Pixel(700, 100) != 0) {
      state.SkipWithError("the drawing did not end at its bound");
      return;
    }
  }
  TraceDrawing(state, scene);
}
BENCHMARK(BM_TraceDrawingAtItsBound)->Unit(benchmark::kMillisecond);

}  // namespace
