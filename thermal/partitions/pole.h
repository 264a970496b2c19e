#pragma once
// A connecting rod: it joins two pistons rigidly, either neighbours in one
// cylinder or the outermost pistons of two cylinders whose mouths face each
// other on one axis. Rods chain: a piston takes at most one rod on each
// side. A stepping piston asks its rod for the gas and the force beyond the
// chain and has the rest of the chain moved with it; a dragged piston asks
// for the chain and how far it may go.
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "thermal/partitions/bridge.h"
#include "thermal/partitions/piston.h"

namespace thermal {

// A rod picture runs at most this many pixels: further apart no two pistons
// of a scene lie.
inline constexpr int kMaxRodLength = 8192;

// The rod picture sized to the gap between its pistons: `length` pixels
// along the rod (at least 1: pistons closer than the rod's own width still
// get a picture), lengthened by repeating its first row (upright) or column,
// or cut.
void SizeRodPicture(gfx::Bitmap& picture, bool upright, int length);
// What SizeRodPicture makes of `length`: the picture's pixels along the rod.
inline int RodPictureLength(int length) { return length < 1 ? 1 : length > kMaxRodLength ? kMaxRodLength : length; }

class Pole : public Bridge {
 public:
  // The gas between the pistons when they share a cylinder (not owned); the
  // rod keeps its own copy of the picture.
  Pole(Air* gas, const gfx::Bitmap& picture);

  Piston* first = nullptr;
  Piston* second = nullptr;
  Air* gas = nullptr;
  std::string picture_name;
  gfx::Bitmap picture;

  // Both must be pistons with a free slot on the side the rod takes, of one
  // cylinder with orders one apart, or the outermost of two cylinders with
  // equal orders lying on one axis (the second cylinder is moved onto the
  // first one's axis). A fixed piston fixes the other.
  bool Attach(Compart* p, Compart* q) override;
  Air* GasBeyond(Piston* x) override;
  double ForcePressure(Piston* x) override;
  void CollectChain(Piston* x, gfx::Point& bound, gfx::Point& extreme, std::vector<Compart*>& chain) override;
  bool CoupledMove(Piston* x, double d) override;
  bool CanCoupledMove(Piston* x, double d) override;
  void Draw(gfx::Canvas& canvas) override;
  const gfx::Bitmap* GetPicture() const override { return &picture; }

  // The other end seen from one end; none for a piston that is neither.
  Piston* Other(const Piston* p) const;
  // Lets go of both pistons: the slots that hold this rod are emptied.
  void Detach() override;

 private:
  // The chain from x through this rod to its far end.
  struct Chain {
    std::vector<Piston*> pistons;  // beyond x, nearest first; the last ends the chain
    const Pole* last = nullptr;    // the rod that reaches the end
    bool free_side_b = false;      // the end's side away from the chain is its end-1 side
  };
  bool Walk(Piston* x, Chain& chain) const;
  bool Couple(Piston* x, double d, bool move);
};

}  // namespace thermal
