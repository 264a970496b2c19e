#pragma once
// The nearest face a trace ray meets. A ray trapped between two mirrors is
// advanced up to 300 times, and testing every face of a full surface table
// at each of those hits is what a re-trace spent its time on. FaceIndex
// keeps the faces in a tree of bounding boxes and tests only those whose
// box the ray can reach, nearest boxes first; it finds the same face, point
// and distance as testing every face in table order (of equal distances the
// earlier face wins).
#include <cstdint>
#include <span>
#include <vector>

#include "classic/optics/geometry.h"
#include "classic/optics/tables.h"
#include "platform/gfx/box_tree.h"

namespace light {

// The surface kinds a ray meets on the arc of their record, not the chord.
bool IsArcKind(int32_t kind);

// The faces as the run's surface table holds them, with the arc of each
// arc face (where has_arc says it could be worked out). All three spans
// have one entry per face.
struct FaceSet {
  std::span<const SurfaceRecord> faces;
  std::span<const ArcSpec> arcs;
  std::span<const bool> has_arc;
};

struct FaceHit {
  int face = -1;       // -1: nothing lies ahead
  float distance = 0;  // from the ray's start, model units
  ModelPoint point;
};

// Whether the ray meets face i more than one model unit ahead of its start:
// nearer than that it is the face the ray has just left, or a corner it is
// passing.
bool MeetFace(const FaceSet& set, int i, const TraceRayRecord& ray, const RayHeading& heading, FaceHit& hit);

// Every face in table order: the plain search the index must agree with.
FaceHit NearestFaceByScan(const FaceSet& set, const TraceRayRecord& ray);

class FaceIndex {
 public:
  // The faces of `set` as they are now; Nearest must be given the same set.
  void Build(const FaceSet& set);
  FaceHit Nearest(const FaceSet& set, const TraceRayRecord& ray) const;
  // Faces tested since the index was built, and the points on arcs whose
  // angle had to be worked out, for the tests' work bounds.
  mutable uint64_t faces_tested = 0;
  mutable uint64_t arc_angles = 0;

 private:
  struct Pending {
    double at;  // no hit of the face lies nearer than this, less the ray's margin
    uint32_t face;
  };
  void Test(const FaceSet& set, uint32_t i, const TraceRayRecord& ray, const RayHeading& heading,
            FaceHit& best) const;
  bool Meet(const FaceSet& set, uint32_t i, const TraceRayRecord& ray, const RayHeading& heading,
            FaceHit& hit) const;
  // How near face i of the tree can come to the ray's start, by its circle
  // or its line (less the margins of its box and of the ray).
  double Gap(const FaceSet& set, uint32_t i, const TraceRayRecord& ray) const;

  bool scan_ = true;  // too few faces for the tree to pay
  size_t faces_ = 0;  // the faces the index was built over
  // Each face's box grown by the margin: how far a hit the face tests
  // report may lie from the face's own box and from the ray's line (the
  // half-unit a hit near a face's end may be moved onto it, and float
  // rounding). An arc's box holds the part of its circle it spans.
  gfx::BoxTree tree_;
  std::vector<uint32_t> always_;  // faces no box can vouch for, tested for every ray
  // Per face: the arc made ready for testing (arc faces only).
  std::vector<ArcSpan> spans_;
  // Per face: a point of a segment's line and its unit normal (0 for a
  // segment of no length, and for arcs).
  struct Line {
    double x = 0, y = 0, nx = 0, ny = 0;
  };
  std::vector<Line> lines_;
  // The faces of the tree the search has come to, waiting to be tested.
  mutable std::vector<Pending> pending_;
  // Arcs kept by their circles instead of boxes, tested after the tree
  // unless their circle lies beyond what it found.
  struct Ring {
    double cx, cy, radius, margin;
    uint32_t face;
  };
  std::vector<Ring> rings_;
};

}  // namespace light
