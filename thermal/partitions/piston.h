#pragma once
// The partition of a cylinder. On every tick a free piston moves one step
// toward the place where the pressures on its faces, with an optional
// constant force, balance; the gases on both sides change volume as it
// moves. A piston lies on a horizontal or a vertical axis.
#include <optional>

#include "platform/gfx/bitmap.h"
#include "thermal/partitions/compart.h"

namespace thermal {

// The fixed size of a piston's hit region across and along its axis; it does
// not follow the picture.
inline constexpr int kPistonSpan = 175;
inline constexpr int kPistonThickness = 10;

class Piston : public Compart {
 public:
  // Points, area (m²) and length step (m) as the document gives them.
  Piston(Cmpnt* vessel, const gfx::Bitmap& picture, const gfx::Bitmap& arrow_inward,
         const gfx::Bitmap& arrow_outward, int px1, int py1, int px2, int py2, double area,
         double length_step);

  bool free = true;  // a fixed piston neither steps nor follows a drag
  float force = 0;   // N
  uint8_t forceMode = 0;
  gfx::Bitmap picture;
  gfx::Bitmap arrowInward;
  gfx::Bitmap arrowOutward;

  void Draw(gfx::Canvas& canvas) override;
  void SetForce(uint8_t mode, float value) override {
    forceMode = mode;
    force = value;
  }
  void SaveState() override;
  void RestoreState() override;
  void Step() override;
  void Drag(float d) override;
  void MoveBy(double dx, double dy) override;
  const std::vector<Slice>* GetSlices() const override { return nullptr; }
  float GetForce() const override { return force; }
  uint8_t GetForceMode() const override { return forceMode; }
  std::unique_ptr<Compart> Clone(Cmpnt* vessel) const override;

  bool IsFree() const { return free; }
  void Fix() { free = false; }
  const gfx::Bitmap& GetPicture() const { return picture; }
  // Where the picture's top-left corner goes: the point with the smaller
  // coordinate along the axis.
  gfx::Point Corner() const;
  // The scene pixels that one step or one pixel of dragging moves for a
  // volume change: one pixel is one millimetre of travel.
  static constexpr double kMetresPerPixel = 0.001;

 private:
  void BuildRegion();
  void FreeStep();
  void CoupledStep();
  // Moves both points by `distance` pixels toward end 1 (sign +1) or end 2
  // (-1) along the vessel's axis. A move that would carry point 2 past the
  // mouth stops the vessel instead; answers the displacement of the last
  // axis moved, or nothing when the move was refused.
  std::optional<double> MoveAlongVessel(double sign, double distance);
  // One step's volume changes to the gases on the two sides and the move
  // that goes with them, cut short where there is less room (Room).
  std::optional<double> MoveToward(double sign, Air* side_a, Air* side_b, bool check_a, bool check_b);
  // The pixels one step moves, or nothing for a piston that cannot move.
  std::optional<double> StepDistance() const;
  // One step's volume changes, `share` of a whole step: side A gains in the
  // direction `sign`.
  void ChangeSides(double sign, Air* side_a, Air* side_b, double share);
  // The displacement MoveAlongVessel would make, or nothing when the piston
  // would leave the cylinder; nothing moves.
  std::optional<double> PlannedMove(double sign, double distance) const;
  // The pixels the piston may move in that direction before point 2 meets
  // neighbour A (or the closed end) or point 1 meets neighbour B. A side
  // that a rod couples is not checked: its partner moves along.
  double Room(double sign, bool check_a, bool check_b) const;
  void DragFree(float d);
  void DragCoupled(float d);
};

}  // namespace thermal
