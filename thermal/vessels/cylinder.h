#pragma once
// A straight cylinder drawn from a stock picture, holding pistons. End 1 is
// its open mouth, end 2 its closed bottom; the segment between them runs
// along one outer edge of the picture. Inside, the gas space is 175 pixels
// across between side walls of 16 and a bottom wall of 17.
#include "thermal/partitions/cmpnt.h"
#include "thermal/partitions/shown_picture.h"

namespace thermal {

inline constexpr int kCylinderSideWall = 16;
inline constexpr int kCylinderBottomWall = 17;

class Cylinder : public Cmpnt {
 public:
  Cylinder(const gfx::Bitmap& picture, int x1, int y1, int x2, int y2);

  gfx::Bitmap picture;  // white drawn transparent
  // The part of the picture on the page, kept for the next drawing.
  ShownPicture shown;

  void Draw(gfx::Canvas& canvas) override;
  void BuildOutline() override;
  const gfx::Bitmap* GetPicture() const override { return &picture; }
  const std::vector<Slice>* GetOutline() const override { return nullptr; }
  void Rebuild() override;
  void ApplyForce(const PistonForce& force) override;
  std::unique_ptr<Cmpnt> Clone() const override;
  // Piston t has gas t on its end-2 side and gas t + 1 on its end-1 side
  // (the last one's end-1 side is open); pistons t - 1 and t are neighbours.
  void LinkPartitions() override;
  // The picture's top-left corner: the end with the smaller x (with equal x,
  // the smaller y).
  gfx::Point Corner() const;
};

}  // namespace thermal
