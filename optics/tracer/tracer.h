#pragma once
// The ray tracer: gathers the scene's surfaces and rays and follows the rays
// generation by generation (iteratively, so depth 500 needs no deep stack):
// each ray is drawn to the nearest surface it meets and a child leaves there
// by reflection, refraction or the ideal-lens rule; rays that meet nothing
// are drawn 1000 px. Images of point sources and luminous objects are
// marked. What is drawn goes to a TraceOutput, so one trace can paint the
// window, fill a segment log for tools and tests, or both.
#include <string>
#include <string_view>
#include <vector>

#include "optics/geometry/geometry.h"
#include "optics/scene/optics_scene.h"
#include "platform/base/last_of_equal_queue.h"

namespace optics {

class TraceOutput {
 public:
  virtual ~TraceOutput() = default;
  // A ray's path from a to b in the ray's pen.
  virtual void RaySegment(const BaseDataStruct& a, const BaseDataStruct& b, const DrawBaseRayDataStruct& ray) = 0;
  // One stroke of a ray's arrow head (drawn, not logged).
  virtual void ArrowStroke(const BaseDataStruct& a, const BaseDataStruct& b, const DrawBaseRayDataStruct& ray) = 0;
  virtual void Normal(const BaseDataStruct& a, const BaseDataStruct& b) = 0;
  virtual void Extension(const BaseDataStruct& a, const BaseDataStruct& b) = 0;
  // The image of a point source: a dot and its label ("S'").
  virtual void PointImage(const BaseDataStruct& p, const std::string& label, bool real) = 0;
  // The image arrow of a luminous object from a to b.
  virtual void ObjectImage(const BaseDataStruct& a, const BaseDataStruct& b, bool real, int line_width) = 0;
  // Everything sent so far is in place (the trace ends with it).
  virtual void Flush() {}
};

inline constexpr gfx::Color kRealImageColor = 0xFFFF;
inline constexpr gfx::Color kVirtualImageColor = 0x969696;
inline constexpr int kTraceDepth = 500;
// Ray segments one trace draws at most: a few hundred polychromatic beams
// between two mirrors would draw millions at every re-trace, each held back
// for the drawing. Past them the trace ends after the last generation that
// fits.
inline constexpr uint64_t kMaxTraceSegments = 1'000'000;
// Surfaces one trace tests at most for the nearest hits (a third of a second
// or so): the plain search tests every surface for every ray, the index a
// few unless the surfaces are stacked on one another. The trace ends at the
// ray whose search passes them.
inline constexpr uint64_t kMaxSurfaceTests = 30'000'000;
// What a trace's drawing on a canvas may cost (in pixels of a plain fill,
// as platform/gfx/paint_work.h weighs them), a few tenths of a second: a
// million segments across the drawing in the widest ray pen would take many
// seconds at every re-trace. Thirty thousand point sources before a mirror,
// with their images, draw some 1.6 billion. Distinct strokes are drawn in
// their order until the next would pass it; the rest of the trace, images
// too, is left undrawn.
inline constexpr uint64_t kMaxTraceDrawWork = 2'000'000'000;
inline constexpr float kFreeRayLength = 1000;

// How a ray's nearest surface is found: through the surfaces' bounding
// boxes, or by testing every surface (the plain search the other must
// match: the same hits in the same order, bit for bit).
enum class HitSearch { Bounded, EverySurface };

// What a trace did: the rays it followed, generation by generation, the
// rays it looked at to gather the groups that mark images, and the surfaces
// it tested for hits. Each ray of a source starts a group of at most four,
// found through an index, so the second stays within four per ray however
// many sources share the scene.
struct TraceWork {
  uint64_t rays = 0;
  uint64_t image_partners = 0;
  uint64_t surface_tests = 0;
};

void CollectSurfaces(OpticsScene& scene);
void CollectRays(OpticsScene& scene);
TraceWork TraceRays(const TNewPage& page, std::vector<DrawBaseRayDataStruct> rays,
                    const std::vector<DrawObjectLineDataStruct>& surfaces, int depth, TraceOutput& out,
                    HitSearch search = HitSearch::Bounded);
// Collect and trace the scene with depth 500.
TraceWork TraceScene(OpticsScene& scene, TraceOutput& out, int depth = kTraceDepth,
                     HitSearch search = HitSearch::Bounded);

// Paints on a canvas with the page's pens, smoothly when the page asks for
// high quality (merging rays never).
//
// Strokes are held back and drawn when an image must be drawn or at Flush:
// of identical strokes in such a run only the last is drawn, in the order of
// those last ones, so rays bouncing along one path (facing mirrors) are drawn
// once, not per bounce. Where the strokes are aliased each pixel then ends as
// drawing them all would leave it (its last copy stroke wins, and the merging
// strokes after it are OR-ed, which repeats leave alone). A smooth stroke
// drawn again on itself would darken its soft edges with every bounce until
// they look jagged; held back, it keeps the edges of one smooth stroke.
//
// Merging strokes drawn one after another may be OR-ed in any order, so
// those among them on the same pixels (the bands of a seven-colour beam
// share their path until glass parts them) are drawn once in their colours
// OR-ed together.
class CanvasTraceOutput : public TraceOutput {
 public:
  // Immediate draws each stroke as it comes, however many (the reference).
  enum class Mode { Coalesce, Immediate };
  CanvasTraceOutput(gfx::Canvas& canvas, const TNewPage& page, Mode mode = Mode::Coalesce);
  ~CanvasTraceOutput() override;
  void RaySegment(const BaseDataStruct& a, const BaseDataStruct& b, const DrawBaseRayDataStruct& ray) override;
  void ArrowStroke(const BaseDataStruct& a, const BaseDataStruct& b, const DrawBaseRayDataStruct& ray) override;
  void Normal(const BaseDataStruct& a, const BaseDataStruct& b) override;
  void Extension(const BaseDataStruct& a, const BaseDataStruct& b) override;
  void PointImage(const BaseDataStruct& p, const std::string& label, bool real) override;
  void ObjectImage(const BaseDataStruct& a, const BaseDataStruct& b, bool real, int line_width) override;
  void Flush() override;
  // What the strokes and images drawn so far cost, and whether one was
  // left undrawn for the bound.
  uint64_t DrawWork() const { return drawn_work_; }
  bool DrawingFull() const { return drawing_full_; }

 private:
  enum class Kind : uint8_t { Copy, Merge, Dotted, Smooth };
  // Aliased strokes hold their truncated ends; smooth ones the bits of their
  // float ends, so that only exactly equal strokes count as repeats.
  struct Pending {
    int32_t x1, y1, x2, y2;
    gfx::Color color;
    int width;
    Kind kind;
    friend bool operator==(const Pending&, const Pending&) = default;
  };
  struct PendingHash {
    uint32_t operator()(const Pending& p) const;
  };
  // A run this long is drawn before it takes more than some fifty megabytes.
  // Aliased strokes leave the pixels they would have left; a smooth stroke
  // repeated on both sides of the break is drawn twice, which only a trace
  // of some 200,000 segments can show.
  static constexpr size_t kMaxHeldStrokes = size_t{1} << 20;
  void Stroke(const BaseDataStruct& a, const BaseDataStruct& b, gfx::Color color, bool merge);
  void Queue(const Pending& p);
  // Sends a stroke on in drawing order: merging strokes gather in the run.
  void Emit(const Pending& p);
  void EndMergeRun();
  void Draw(const Pending& p);
  void ImageText(const BaseDataStruct& p, const std::string& text, gfx::Color color);
  void PlainLine(const BaseDataStruct& a, const BaseDataStruct& b);
  // The filled 10-px dot of an image in its colour.
  void ImageDot(const BaseDataStruct& p, bool real);
  gfx::Canvas& canvas_;
  const TNewPage& page_;
  Mode mode_;
  gfx::Pen saved_pen_;
  gfx::Brush saved_brush_;
  // The strokes of the run as they came. Kept from one trace to the next, a
  // re-trace neither grows them nor rehashes.
  struct Buffers {
    base::LastOfEqualQueue<Pending, PendingHash> queued{kMaxHeldStrokes};
    // Merging strokes drawn in a row, their colours OR-ed per path.
    std::vector<Pending> merge_run;
  };
  static Buffers& Spare();
  Buffers buf_;
  // Whether drawing that costs `work` fits what is left of the bound; once
  // one does not, nothing more is drawn.
  bool Fits(uint64_t work);
  uint64_t drawn_work_ = 0;
  bool drawing_full_ = false;
};

// Records what a trace draws.
struct TraceLog : TraceOutput {
  struct Segment {
    BaseDataStruct a, b;
    std::string_view kind;  // "ray", "normal" or "extension"
    gfx::Color color = 0;
  };
  struct Label {
    std::string text;
    BaseDataStruct at;
    bool real = false;
    gfx::Color color = 0;
  };
  std::vector<Segment> segments;
  std::vector<Label> labels;
  // Ray segments only, in drawing order.
  std::vector<Segment> Rays() const;

  void RaySegment(const BaseDataStruct& a, const BaseDataStruct& b, const DrawBaseRayDataStruct& ray) override;
  void ArrowStroke(const BaseDataStruct&, const BaseDataStruct&, const DrawBaseRayDataStruct&) override {}
  void Normal(const BaseDataStruct& a, const BaseDataStruct& b) override;
  void Extension(const BaseDataStruct& a, const BaseDataStruct& b) override;
  void PointImage(const BaseDataStruct& p, const std::string& label, bool real) override;
  void ObjectImage(const BaseDataStruct& a, const BaseDataStruct& b, bool real, int line_width) override;
  // Colours of normals and extensions, from the page.
  gfx::Color normal_color = 0xCACACA;
  gfx::Color extension_color = 0x0000FF;
};

// Sends everything to two outputs (draw and log in one trace).
class TeeTraceOutput : public TraceOutput {
 public:
  TeeTraceOutput(TraceOutput& a, TraceOutput& b) : a_(a), b_(b) {}
  void RaySegment(const BaseDataStruct& p, const BaseDataStruct& q, const DrawBaseRayDataStruct& r) override {
    a_.RaySegment(p, q, r);
    b_.RaySegment(p, q, r);
  }
  void ArrowStroke(const BaseDataStruct& p, const BaseDataStruct& q, const DrawBaseRayDataStruct& r) override {
    a_.ArrowStroke(p, q, r);
    b_.ArrowStroke(p, q, r);
  }
  void Normal(const BaseDataStruct& p, const BaseDataStruct& q) override {
    a_.Normal(p, q);
    b_.Normal(p, q);
  }
  void Extension(const BaseDataStruct& p, const BaseDataStruct& q) override {
    a_.Extension(p, q);
    b_.Extension(p, q);
  }
  void PointImage(const BaseDataStruct& p, const std::string& l, bool real) override {
    a_.PointImage(p, l, real);
    b_.PointImage(p, l, real);
  }
  void ObjectImage(const BaseDataStruct& p, const BaseDataStruct& q, bool real, int w) override {
    a_.ObjectImage(p, q, real, w);
    b_.ObjectImage(p, q, real, w);
  }
  void Flush() override {
    a_.Flush();
    b_.Flush();
  }

 private:
  TraceOutput& a_;
  TraceOutput& b_;
};

}  // namespace optics
