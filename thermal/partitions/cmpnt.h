#pragma once
// A vessel: it owns its gases and the partitions between them, in the order
// in which they alternate from end 2 (a cylinder's closed bottom, a tube's
// first slice) toward end 1 (the mouth): gas 0, partition 0, gas 1, ...
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/region.h"
#include "thermal/gases/air.h"
#include "thermal/gases/environment.h"
#include "thermal/partitions/compart.h"

namespace thermal {

// A gas takes the record's pressure, volume, temperature and temperature
// control, and the amount they make together (kept as it was at 0 K).
void SetGasState(Air& gas, const GasState& state);

class Cmpnt {
 public:
  virtual ~Cmpnt();
  Cmpnt(const Cmpnt&) = delete;
  Cmpnt& operator=(const Cmpnt&) = delete;

  bool selected = false;
  std::string kind;                       // "Cylinder" or "GlassWare"
  std::string pictureName;                // as the document names it
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // end 1 and end 2
  double savedX1 = 0, savedY1 = 0, savedX2 = 0, savedY2 = 0;
  // The partitions step on timer ticks; a piston that leaves the cylinder
  // clears it until the run is stopped.
  bool stepping = true;
  std::string name;
  gfx::Region region;
  std::vector<std::unique_ptr<Compart>> partitions;
  std::vector<std::unique_ptr<Air>> gases;  // a glass vessel may hold empty places
  // The surroundings; the manager points it at its own.
  const Environment* environment = &DefaultEnvironment();

  virtual const gfx::Region& GetRegion() const { return region; }
  virtual void Draw(gfx::Canvas&) {}
  virtual void SaveState();
  virtual void RestoreState();
  virtual void Step();
  virtual void BuildOutline() = 0;
  virtual const gfx::Bitmap* GetPicture() const { return nullptr; }
  virtual const std::vector<Slice>* GetOutline() const = 0;
  // The gas regions from the partitions' positions.
  virtual void Rebuild() = 0;
  virtual void ApplyForce(const PistonForce& force) = 0;
  // A copy for pasting: the same place, kind, names and picture, copies of
  // the gases (empty places kept) and partitions, linked as the document's
  // reader links them; no rods, not selected.
  virtual std::unique_ptr<Cmpnt> Clone() const = 0;
  // Joins gases and partitions by their places in the lists, as a vessel
  // of the document is joined.
  virtual void LinkPartitions() = 0;

  void AddGas(std::unique_ptr<Air> gas) { gases.push_back(std::move(gas)); }
  Compart& AddPartition(std::unique_ptr<Compart> partition);
  void GetPoints(double& px1, double& py1, double& px2, double& py2) const;
  void SetStepping(bool on) { stepping = on; }
  // Upright when the ends share x, level when they share y, each in whole
  // pixels; pistons move along such an axis only.
  bool IsUpright() const;
  bool IsLevel() const;
  void SetName(const std::string& text) { name = text; }

  // Moves the vessel with everything in it.
  void MoveBy(double dx, double dy);
  // 2 when a partition is hit (it is selected; the vessel's own flag stays),
  // else 1 or 0 as the point lies in the vessel (its flag takes that).
  int HitTest(int x, int y);
  // Adds the partitions under the point to those already selected.
  bool GrabPartitions(int x, int y);
  // The property dialog's reads and writes.
  bool GetForceAt(int x, int y, PistonForce& out);
  void ToggleSelectedPistons();
  void GetGasAt(int x, int y, GasState& out);
  Air* GetSelectedGas() const;
  void SetSelectedGasValues(const GasState& state);

  double AmbientPressure() const { return environment->ambient_pressure; }

 protected:
  Cmpnt() = default;
  // Every partition, then every gas (which frames itself when selected).
  void DrawContents(gfx::Canvas& canvas) const;
  // The names, ends, gases and partitions of this vessel into a copy of it,
  // then the copy's links.
  void CopyContentsInto(Cmpnt& copy) const;
};

}  // namespace thermal
