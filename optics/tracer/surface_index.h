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
#include "platform/gfx/box_tree.h"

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
  // Tests surface i and keeps it when it is nearer (or as near and earlier).
  void Test(uint32_t i, const DrawBaseRayDataStruct& ray, SurfaceHit& best, uint32_t& best_index) const;

  std::span<const DrawObjectLineDataStruct> surfaces_;
  // Each surface's box grown by the margin: how far a hit the intersection
  // reports may stray from the surface and from the ray's line (float
  // rounding of angles and crossings).
  gfx::BoxTree tree_;
  std::vector<uint32_t> always_;  // surfaces without a usable box, tested for every ray
  mutable uint64_t tests_ = 0;
};

}  // namespace optics
