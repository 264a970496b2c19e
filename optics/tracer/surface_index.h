#pragma once
// The nearest surface a ray meets. Testing every surface for every segment
// of every ray costs a 500-edge freehand body half a million tests per
// generation of 70 rays; SurfaceIndex keeps the surfaces in a tree of
// bounding boxes and tests only those whose box the ray can reach, nearest
// boxes first, so it gives the same surface, point and side as testing them
// all in list order (of equal distances the first surface wins).
#include <cstdint>
#include <span>
#include <vector>

#include "optics/geometry/geometry.h"

namespace optics {

struct SurfaceHit {
  const DrawObjectLineDataStruct* surface = nullptr;  // none: the ray meets nothing
  BaseDataStruct point;
  int side = 0;
  float distance = 0;  // from the ray's direction point
  DrawObjectLineDataStruct::HitAngles angles;
};

// Every surface in list order: the plain search.
SurfaceHit NearestByScan(std::span<const DrawObjectLineDataStruct> surfaces, const DrawBaseRayDataStruct& ray);

class SurfaceIndex {
 public:
  // The surfaces must outlive the index.
  explicit SurfaceIndex(std::span<const DrawObjectLineDataStruct> surfaces);
  SurfaceHit Nearest(const DrawBaseRayDataStruct& ray) const;
  // The surfaces tested so far: about the logarithm of their number a ray
  // where they lie apart, every one where a document stacks them.
  uint64_t Tests() const { return tests_; }

 private:
  // A surface's box (or a node's, holding its surfaces' boxes) grown by
  // the margin: how far a hit the intersection reports may stray from the
  // surface and from the ray's line (float rounding of angles and crossings).
  struct Box {
    double x0, y0, x1, y1;
    double margin;
  };
  struct Node {
    Box box;
    uint32_t first;  // leaf: first position in order_; inner: first child (the second follows it)
    uint32_t count;  // leaf: number of surfaces; inner: 0
  };
  // Fills node with the surfaces order_[first, first + count).
  void Build(uint32_t node, uint32_t first, uint32_t count);
  // Tests surface i and keeps it when it is nearer (or as near and earlier).
  void Test(uint32_t i, const DrawBaseRayDataStruct& ray, SurfaceHit& best, uint32_t& best_index) const;

  std::span<const DrawObjectLineDataStruct> surfaces_;
  std::vector<Box> boxes_;        // per surface
  std::vector<uint32_t> order_;   // surface indices, grouped by leaf
  std::vector<Node> nodes_;       // nodes_[0] is the root
  std::vector<uint32_t> always_;  // surfaces without a usable box, tested for every ray
  mutable uint64_t tests_ = 0;
};

}  // namespace optics
