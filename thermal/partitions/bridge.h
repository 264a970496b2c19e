#pragma once
// A link between two partitions: the base of the connecting rod. What the
// base answers is what a piston sees of a rod that cannot act: no gas beyond
// it, no force, no coupled move.
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/geometry.h"

namespace thermal {

class Air;
class Compart;
class Piston;

class Bridge {
 public:
  virtual ~Bridge() = default;

  bool selected = false;
  void SetName(const std::string& text) { name = text; }
  const std::string& GetName() const { return name; }

  virtual void Draw(gfx::Canvas&) {}
  // Joins the two partitions; false (nothing changed) when it cannot.
  virtual bool Attach(Compart*, Compart*) { return false; }
  // The gas that acts on the piston through the rod chain.
  virtual Air* GasBeyond(Piston*) { return nullptr; }
  // For a drag: the chain's pistons into `chain`, and the bound and the
  // extreme point of the chain on that side.
  virtual void CollectChain(Piston*, gfx::Point&, gfx::Point&, std::vector<Compart*>&) {}
  // The pressure (Pa) the force on the far piston adds on this piston's side.
  virtual double ForcePressure(Piston*) { return 0; }
  // Moves the rest of the chain by the piston's displacement; false when it
  // cannot move.
  virtual bool CoupledMove(Piston*, double) { return false; }
  // Whether CoupledMove with the same displacement would succeed; nothing
  // moves. A stepping piston asks first, so that it never changes its gases
  // for a move the chain refuses.
  virtual bool CanCoupledMove(Piston*, double) { return false; }
  virtual const gfx::Bitmap* GetPicture() const { return nullptr; }
  // Lets go of the partitions it joins, so that none keeps pointing at it.
  virtual void Detach() {}
  // A rod is drawn from its pistons' positions, so it has nothing of its own
  // to keep around a run unless a subclass says otherwise.
  virtual void SaveState() {}
  virtual void RestoreState() {}

  std::string name;
};

}  // namespace thermal
