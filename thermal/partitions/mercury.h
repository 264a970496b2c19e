#pragma once
// A mercury column: a run of consecutive slices of a glass vessel's outline.
// It slides slice by slice until the gas behind it plus its own weight
// balances the gas in front; pushed out of an open end it pours out slice by
// slice and disappears. It is drawn by cutting its shape out of the vessel's
// mercury picture.
#include <vector>

#include "platform/gfx/bitmap.h"
#include "thermal/partitions/compart.h"
#include "thermal/partitions/deferred_picture.h"

namespace thermal {

class Mercury : public Compart {
 public:
  // x, y: the glass vessel's position; fill: its mercury picture.
  Mercury(Cmpnt* vessel, const gfx::Bitmap& fill, int x, int y);
  Mercury(Cmpnt* vessel, DeferredPicture fill, int x, int y);

  static constexpr double kArea = 0.0001;  // m²
  static constexpr float kDensity = 13.5951f;
  static constexpr double kGravity = 9.8;

  int32_t spanFirst = 0, spanLast = 0;
  int32_t savedSpanFirst = 0, savedSpanLast = 0;
  double sliceLength = 1.0;  // mm
  float density = kDensity;  // g/cm³
  float travel = 0;          // pixels moved but not yet whole slices
  bool spilling = false;
  bool active = true;
  int32_t pictureX = 0, pictureY = 0;
  std::vector<Slice> slices;
  std::vector<Slice> savedSlices;
  gfx::Bitmap columnPicture;
  DeferredPicture fillPicture;  // the vessel's mercury, 24 bits once drawn

  void Draw(gfx::Canvas& canvas) override;
  void SaveState() override;
  void RestoreState() override;
  void Step() override;
  void Drag(float) override {}
  // Refused (false, nothing changes) for a span that is empty, reversed or
  // reaches outside the outline.
  bool SetSpan(const std::vector<Slice>* outline, int first, int last) override;
  void MoveBy(double dx, double dy) override;
  const std::vector<Slice>* GetSlices() const override { return &slices; }
  float GetForce() const override { return 0; }
  uint8_t GetForceMode() const override { return 0; }
  std::unique_ptr<Compart> Clone(Cmpnt* vessel) const override;

  // Moves the column n slices toward the outline's end (n < 0: its start).
  // A move past an end is refused: true when a gas holds the column there,
  // false when the end is open and the column must pour out.
  bool MoveAlong(const std::vector<Slice>& outline, int n);
  // The column's hydrostatic pressure (Pa): positive when its end lies lower
  // than its start.
  double WeightPressure() const;
  // The picture's polygon, relative to the vessel's position: the first wall
  // forward, then the second wall back to the first slice.
  std::vector<gfx::Point> PicturePolygon() const;

 private:
  void RebuildRegion();
  void RebuildPicture();
  void PourStep();
  void PouredOut();
  bool picture_stale_ = true;
};

}  // namespace thermal
