#pragma once
// The ray-tracing run: every optical face of the scene becomes a straight
// surface record in model coordinates, every ray a trace ray; each trace ray
// is advanced hit by hit (reflection, refraction, total reflection, ideal
// lenses, absorption) and draws its pieces; the recorded pieces of luminous
// objects' rays give the image points, and image links join them.
//
// What the run draws goes through the painter (and its log); every hit is
// also logged with its side and the leaving direction, apart from drawing.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "classic/optics/face_index.h"
#include "classic/optics/geometry.h"
#include "classic/optics/painter.h"
#include "classic/optics/tables.h"

namespace light {

// A ray ends after this many hits; one that would need more is cut there.
inline constexpr int kMaxCallsPerRay = 300;

struct HitLog {
  int ray = 0;         // trace-ray index
  int call = 0;        // 0-based per ray
  int surface = 0;     // SurfaceTable index
  int kind = 0;        // surface kind
  float x = 0, y = 0;  // the hit in pixels
  int side = 0;        // 1 reflected, 2 refracted or lens, 0 absorbed
  float angle = 0;     // leaving direction, or the incoming one when absorbed
  int inside = -1;     // insideMarker after the hit
};

struct TraceLog {
  std::vector<HitLog> hits;
};

enum class RunEnd {
  Complete,  // every ray traced to its end
  Limit,     // some ray was cut after its 300th hit (the others went on)
  Stopped,   // the slow-run wait reported a stop
  Refused,   // asked for while another run waited after a hit: nothing traced
};

struct RunOptions {
  // Dynamic run keeps the image points in their tables for the repaint;
  // otherwise the run draws them and empties the tables.
  bool dynamic_run_down = true;
  // Called after each hit is drawn (the slow-run wait); false stops the run.
  std::function<bool()> after_hit;
};

class Tracer {
 public:
  Tracer(ObjectTables& t, LightPainter& p);
  ~Tracer();

  // Where hits are logged (nullptr: nowhere).
  TraceLog* log = nullptr;
  // How the nearest face is found: through the faces' boxes, or by testing
  // every face in table order (the plain search the index must agree with).
  enum class FaceSearch { Indexed, EveryFace };
  FaceSearch search = FaceSearch::Indexed;

  // The whole run (the run button's work).
  RunEnd Run(const RunOptions& options);

  // Its stages, for tests.
  void BuildSurfaceTable();
  void BuildRayTable();
  // Advances trace ray `rayIndex` by one hit: the surface index (>= 0) when
  // it goes on, -1 when nothing is ahead or the face absorbed it, -2 when
  // the after-hit wait stopped the run. `side` is set when >= 0.
  int NextRayHit(int rayIndex, ModelPoint& work, int& side);
  static int IntersectRays(RayPathRecord first, RayPathRecord second, ModelPoint& point);
  void FindImagePoints();
  void FindImageLinkLines();
  // The image points and image link lines of the tables, drawn over the
  // picture as a run outside dynamic run draws them.
  void DrawImages();

  RunTable<SurfaceRecord, kSurfaceCapacity> SurfaceTable;
  // The arc (in model units) of each arc face of the table, worked out when
  // the table is built: a ray trapped between mirrors meets them hundreds
  // of times in one run.
  std::array<ArcSpec, kSurfaceCapacity> SurfaceArcs{};
  std::array<bool, kSurfaceCapacity> SurfaceHasArc{};
  // The table's faces in boxes, built with the table.
  const FaceIndex& Faces() const { return faces_; }
  RunTable<TraceRayRecord, kTraceRayCapacity> TraceRayTable;
  RunTable<RayPathRecord, kRayPathCapacity> RayPathTable;
  uint8_t FirstSegment = 0;

 private:
  // The glass bodies a trace ray is inside, innermost last, each with the
  // marker it entered with and the index it has for this ray. A ray meeting
  // a face of a body it is not in is entering that body, whatever other body
  // it is in; the medium around it is the innermost body it is in, or air.
  struct BodyStack {
    static constexpr int kDepth = 4;
    int n = 0;
    std::array<int32_t, kDepth> body{};
    std::array<int32_t, kDepth> marker{};
    std::array<double, kDepth> index{};
    int Find(int32_t b) const;
    void Push(int32_t b, int32_t m, double i);
    void Remove(int i);
    int32_t TopMarker() const { return n > 0 ? marker[static_cast<size_t>(n - 1)] : -1; }
    double Medium() const { return n > 0 ? index[static_cast<size_t>(n - 1)] : 1.0; }
  };

  struct Inside {
    int32_t marker = -1;  // kind code of the body, -1 outside
    int32_t body = -1;
    float index = 1;  // the body's refractive index
  };
  Inside InsideTest(float px, float py) const;
  void AddFace(float x1, float y1, float x2, float y2, int32_t kind, int32_t index);
  void AddTraceRay(const LightRayRecord& ray, const Inside& inside, int32_t luminous, bool guide);
  bool ArcOf(const SurfaceRecord& s, ArcSpec& arc) const;
  float RefractiveIndexOf(const SurfaceRecord& s) const;
  float FocalLengthOf(const SurfaceRecord& s) const;

  // The rules after the hit at h; each gives the leaving direction and
  // Refract also the side (1 totally reflected, 2 refracted).
  int Refract(int rayIndex, const SurfaceRecord& f, int surface, const ModelPoint& h, double n, double a,
              double& leaving);
  double ConvexLens(const TraceRayRecord& ray, const SurfaceRecord& f, const ModelPoint& h, double n,
                    double a);
  double ConcaveLens(const TraceRayRecord& ray, const SurfaceRecord& f, const ModelPoint& h, double n,
                     double a);
  int Finish(int rayIndex, int surface, const ModelPoint& h, double leaving, int side);
  void LogHit(int rayIndex, int surface, const SurfaceRecord& f, const ModelPoint& h, int side, double angle);

  // Model point -> pixels, and a line of `pixels` length from a model point.
  void ModelSegment(double x, double y, double direction, double pixels, SegmentKind kind);
  void RecordPieces(int rayIndex, int surface, int side, int step, int& last_forward);

  FaceSet FacesOfTable() const;

  ObjectTables& t_;
  LightPainter& p_;
  FaceIndex faces_;
  ModelFrame frame_;
  RunOptions options_;
  int call_ = 0;  // the hit number of the current ray
  // One per trace ray of the run, grown as rays are added: a small scene
  // does not pay for the capacity's worth.
  std::vector<BodyStack> bodies_;
  std::vector<int> image_order_;  // the ray-path records grouped for the image search
};

}  // namespace light
